// Draws arbitrary bytes as a Macintosh picture, as a Windows picture
// envelope, and as the metafile of a "META" envelope. None may read outside
// the bytes given or hang, and the graf must come out with its scale and
// origin as they were.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes pictures and
// envelopes of our own into DIR, for use as its starting corpus.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "imaging/CDIB.h"
#include "imaging/DocumentColours.h"
#include "imaging/MacPictReader.h"
#include "imaging/PictEnvelope.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Scripts.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/windows/Kernel.h"
#include "tests/imaging/PictFixtures.h"

namespace {

UId gGraf = 0;

// Metafile records written word by word, ended by the end record, behind
// their header.
struct MetafileBytes {
    std::vector<uint16_t> words;
    void record(uint16_t function, const std::vector<uint16_t>& params) {
        const uint32_t n = uint32_t(params.size()) + 3;
        words.push_back(uint16_t(n)), words.push_back(uint16_t(n >> 16)), words.push_back(function);
        words.insert(words.end(), params.begin(), params.end());
    }
    std::vector<uint8_t> finish() const {
        std::vector<uint16_t> all = {1, 9, 0x300, 0, 0, 8, 64, 0, 0};
        all.insert(all.end(), words.begin(), words.end());
        all.push_back(3), all.push_back(0), all.push_back(0);
        std::vector<uint8_t> bytes;
        for (uint16_t w : all) bytes.push_back(uint8_t(w)), bytes.push_back(uint8_t(w >> 8));
        return bytes;
    }
};

std::vector<uint8_t> BytesOf(VMemDesc* h) {
    const auto* p = static_cast<const uint8_t*>(VMemLock(h));
    std::vector<uint8_t> out(p, p + VMemGetHandleSize(h));
    VMemUnlock(h);
    VMemFreeHandle(h);
    return out;
}

VMemDesc* HandleOf(const uint8_t* data, size_t size) {
    VMemDesc* h = VMemAllocHandle(uint32_t(size));
    if (!h) return nullptr;
    if (size) std::memcpy(VMemLock(h), data, size);
    VMemUnlock(h);
    return h;
}

void WriteSeeds(const char* folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(fs::path(folder) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    for (PictFixture& f : pictfixtures::All()) put("pict-" + f.name, f.bytes.finish());
    // A picture of a DIB, as a pasted bitmap becomes one.
    {
        std::vector<uint8_t> dib(40 + 16 * 4 + 12 * 6, 0);
        BITMAPINFOHEADER bi{};
        bi.biSize = 40, bi.biWidth = 24, bi.biHeight = 6, bi.biPlanes = 1, bi.biBitCount = 4;
        std::memcpy(dib.data(), &bi, 40);
        for (size_t i = 40; i < dib.size(); ++i) dib[i] = uint8_t(i * 29);
        const HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, uint32_t(dib.size()));
        std::memcpy(GlobalLock(g), dib.data(), dib.size());
        GlobalUnlock(g);
        auto* cdib = new CDIB;
        if (cdib->CreateFromDIBHandle(g)) {
            QDRect frame{};
            put("pict-dib", BytesOf(cdib->GetPixMap(&frame)));
        }
        cdib->Free();
        // The same DIB in a "DIB " envelope.
        std::vector<uint8_t> e(30, 0);
        e[0] = 14, e[10] = 0x11, e[11] = 0x01, e[12] = 0xFF, e[14] = 1;
        std::memcpy(e.data() + 16, "DIB ", 4);
        const uint32_t a = 40 + 64, b = uint32_t(dib.size()) - a;
        std::memcpy(e.data() + 22, &a, 4), std::memcpy(e.data() + 26, &b, 4);
        e.insert(e.end(), dib.begin(), dib.end());
        put("envelope-dib", e);
        GlobalFree(g);
    }
    // A metafile of every kind of record the player knows, for the third
    // way the bytes are drawn.
    {
        MetafileBytes w;
        w.record(0x0103, {8});
        w.record(0x020B, {0, 0});
        w.record(0x020C, {100, 200});
        w.record(0x001E, {});
        w.record(0x0201, {0x00FF, 0x00FF});
        w.record(0x0209, {0x0000, 0x00FF});
        w.record(0x02FA, {0, 3, 0, 0x00FF, 0});
        w.record(0x02FC, {0, 0xFF00, 0, 0});
        w.record(0x02FB, {uint16_t(-20), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l'});
        w.record(0x012D, {0}), w.record(0x012D, {1}), w.record(0x012D, {2});
        w.record(0x041B, {50, 90, 10, 10});
        w.record(0x0418, {90, 190, 40, 100});
        w.record(0x061C, {10, 20, 95, 60, 55, 5});
        w.record(0x0324, {3, 10, 10, 60, 20, 30, 70});
        w.record(0x0325, {3, 100, 10, 150, 60, 190, 5});
        w.record(0x0538, {2, 3, 3, 0, 0, 20, 0, 0, 20, 30, 30, 50, 30, 30, 50});
        w.record(0x0817, {0, 100, 50, 200, 90, 190, 10, 110});
        w.record(0x081A, {50, 200, 0, 100, 90, 190, 10, 110});
        w.record(0x0830, {90, 150, 10, 150, 90, 190, 10, 110});
        w.record(0x0214, {5, 5}), w.record(0x0213, {95, 195});
        w.record(0x0521, {2, 'O' | 'K' << 8, 80, 20});
        w.record(0x0A32, {60, 120, 3, 0, 'a' | 'b' << 8, 'c'});
        w.record(0x0104, {6});
        w.record(0x061D, {0x0009, 0x0055, 20, 20, 40, 40});
        w.record(0x0416, {80, 180, 20, 20});
        w.record(0x0127, {uint16_t(-1)});
        w.record(0x01F0, {0});
        put("metafile-shapes", w.finish());
    }
    // A bitmap envelope and a metafile one.
    {
        std::vector<uint8_t> bits(8 * 20, 0x5A);
        const UId image = UGRAFCREATEMONOIMAGE(gClient, 60, 20, bits.data(), 0, 4);
        QDRect frame{};
        if (image) put("envelope-bmp", BytesOf(BuildBitmapPICTHandle(image, &frame)));
        const URect r{0, 0, 40, 30};
        const UId recording = UGRAFOPENSCRIPT(gClient, &r, 0);
        const URect box{4, 4, 30, 20};
        UGRAFDRAWELLIPSE(gClient, recording, &box, uverb::Frame);
        const UId script = UGRAFCLOSESCRIPT(gClient, recording);
        if (script) put("envelope-meta", BytesOf(BuildScriptPICTHandle(gGraf, script, &frame)));
    }
}

// The graf's scale and origin.
struct Mapping {
    UPoint origin;
    UGrafCoords coords;
};
Mapping MappingNow() {
    Mapping m{};
    UGRAFGETORIGIN(gClient, gGraf, &m.origin);
    UGRAFGETATTRS(gClient, gGraf, 0, ugrafattr::Coords, 7, &m.coords);
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
    VMemInit();
    InitVLTColors();
    PP_Init();
    gPictureLevel = 3;
    gGraf = UGRAFOPENIMAGE(gClient, 0, 160, 120, 24);
    if (!gGraf) std::abort();
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 18)) return 0;
    const Mapping before = MappingNow();
    const QDRect destination{5, 5, 115, 155};
    // Exactly the bytes given, in a block of their own each time.
    auto draw = [&](auto&& how, const uint8_t* bytes, size_t n) {
        VMemDesc* h = HandleOf(bytes, n);
        if (!h) return;
        try {
            how(h);
        } catch (const VFailure&) {
            // Memory failures of colour images pass on; nothing else may.
        }
        VMemFreeHandle(h);
    };
    draw([&](VMemDesc* h) { DrawMacPicture(h, destination, gGraf); }, data, size);
    draw([&](VMemDesc* h) { DrawPICTHandle(gGraf, destination, 8, h); }, data, size);
    // The bytes as the metafile of a "META" envelope.
    std::vector<uint8_t> meta(38, 0);
    meta[0] = 14, meta[10] = 0x11, meta[11] = 0x01, meta[12] = 0xFF, meta[14] = 1;
    std::memcpy(meta.data() + 16, "META", 4);
    const uint32_t n = uint32_t(size);
    std::memcpy(meta.data() + 34, &n, 4);
    meta.insert(meta.end(), data, data + size);
    draw([&](VMemDesc* h) { DrawPICTHandle(gGraf, destination, 8, h); }, meta.data(), meta.size());
    const Mapping after = MappingNow();
    if (after.origin.x != before.origin.x || after.origin.y != before.origin.y ||
        after.coords.hScale != before.coords.hScale || after.coords.vScale != before.coords.vScale)
        std::abort();
    return 0;
}
