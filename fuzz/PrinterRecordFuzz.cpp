// Feeds arbitrary bytes to the readers of saved printer records: the
// printer's record from a document, and the toolkit's saved setup inside it.
// Neither may read outside the bytes given, and a printer must come out of
// any record with a working session and a sane page.

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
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
