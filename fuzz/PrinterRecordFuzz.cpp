// Feeds arbitrary bytes to the readers of saved printer records: the
// printer's record from a document, and the toolkit's saved setup inside it.
// Neither may read outside the bytes given, and a printer must come out of
// any record with a working session and a sane page.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes into DIR the records
// our printer saves, as set up fresh and after a page setup, each also as the
// toolkit's setup alone.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "framework/Printer.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/TestSeams.h"

namespace {

VPrinter* printer() {
    static VPrinter* p = [] {
        auto* made = new VPrinter;
        made->fTargetDevice = kUPrPdfDevice;
        made->IPrinter(0, kMeasureScreen);
        return made;
    }();
    return p;
}

void Put(const std::filesystem::path& file, const void* bytes, size_t size) {
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// The printer's saved record and the toolkit's setup inside it, named after
// what the printer was set to.
void PutRecords(const char* folder, const std::string& name) {
    VPrinter* p = printer();
    std::vector<uint8_t> record(static_cast<size_t>(p->GetSavedPrinterInfo(nullptr)));
    if (record.empty() || p->GetSavedPrinterInfo(record.data()) == 0) std::abort();
    Put(std::filesystem::path(folder) / (name + ".printer"), record.data(), record.size());
    Client c;
    UId setup = UPRSAVE(c, p->fSession);
    if (!setup) std::abort();
    if (const void* at = UMEMLOCK(c, setup)) {
        Put(std::filesystem::path(folder) / (name + ".setup"), at, UMEMGETSIZE(c, setup));
        UMEMUNLOCK(c, setup);
    }
    UMEMFREE(c, setup);
}

void WriteSeeds(const char* folder) {
    std::filesystem::create_directories(folder);
    PutRecords(folder, "fresh");
    // The page setup answered from a script, as the page dialog would be.
    const std::filesystem::path script = std::filesystem::path(folder) / "page-setup.script";
    std::ofstream(script) << "pagesetup ok paper=A4 orientation=landscape\n";
    setenv("VELTRANE_SCRIPT", script.c_str(), 1);
    Client c;
    bool set = UPRPAGEDIALOG(c, printer()->fSession, 0, 0, 0);
    unsetenv("VELTRANE_SCRIPT");
    std::filesystem::remove(script);
    if (!set) std::abort();
    PutRecords(folder, "landscape");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    VPrinter* p = printer();

    // The record as a document hands it over: exactly its own bytes.
    std::vector<uint8_t> record(data, data + size);
    p->SetSavedPrinterInfo(record.data(), static_cast<int32_t>(size));
    if (!p->HasValidPrinter() || p->fPageWidth <= 0 || p->fPageHeight <= 0) std::abort();

    // The same bytes as a toolkit setup on its own.
    Client c;
    UId block = UMEMALLOC(c, 0x100, static_cast<uint32_t>(size));
    if (!block) return 0;
    if (void* at = UMEMLOCK(c, block)) {
        if (size) std::memcpy(at, data, size);
        UMEMUNLOCK(c, block);
    }
    bool taken = UPRRESTORE(c, p->fSession, block);
    if (!taken && c.code != ustatus::kPrBadSetup) std::abort();
    UMEMFREE(c, block);
    UPrAttrs attrs;
    if (!UPRGETATTRS(c, p->fSession, &attrs, kUPrInfo) || attrs.resX <= 0 ||
        attrs.printable.right <= 0 || attrs.printable.bottom <= 0)
        std::abort();
    return 0;
}
