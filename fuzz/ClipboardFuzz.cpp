// Pastes arbitrary bytes from the clipboard in each format the program
// takes: the first byte chooses the format, the rest are its data. The
// clipboard object's takers must stay within what they are given, and a
// Paste into a chart (which, with no window to select in, always ends by
// taking out what it read) must leave the chart as it was.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes inputs of our own
// into DIR, for use as its starting corpus.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/OMDwgRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TLineArray.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "imaging/PictEnvelope.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Scripts.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Clipboard.h"
#include "shell/CutCopyAndPasteCmd.h"
#include "shell/ProgramSettings.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/SampleDocuments.h"

namespace {

const char* const kFormats[] = {
    "text/plain;charset=utf-8", "application/x-veltrane-textstyles", "application/x-veltrane-private",
    "image/png", "image/x-wmf", "image/bmp",
};
constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

UId gGraf = 0;
std::string gHome;

struct Census {
    int32_t objects = 0, ends = 0, connections = 0, vertices = 0;
    bool operator==(const Census&) const = default;
};

Census Take(TDocRoot* root) {
    OMDwgRec* d = root->GetDwgPtr(2);
    return Census{d->objects ? d->objects->Size() : 0, d->ends ? d->ends->Size() : 0,
                  d->connections ? d->connections->Size() : 0, d->vertices ? d->vertices->Size() : 0};
}

void Put(const std::string& folder, const std::string& name, uint8_t format, const std::string& bytes) {
    std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << char(format) << bytes;
}

// Metafile records word by word behind their header, ended by the end
// record.
std::string Metafile(const std::vector<std::vector<uint16_t>>& records) {
    std::vector<uint16_t> words = {1, 9, 0x300, 0, 0, 8, 64, 0, 0};
    for (const auto& r : records) {
        const uint32_t n = uint32_t(r.size()) + 2;
        words.push_back(uint16_t(n)), words.push_back(uint16_t(n >> 16));
        words.insert(words.end(), r.begin(), r.end());
    }
    words.push_back(3), words.push_back(0), words.push_back(0);
    std::string bytes;
    for (uint16_t w : words) bytes += char(w & 0xFF), bytes += char(w >> 8);
    return bytes;
}

void WriteSeeds(const char* folder) {
    std::filesystem::create_directories(folder);
    Put(folder, "text", 0, "Hello\r\nWorld \xC3\xA9");
    std::string runs(2 + 20 * 2, '\0');
    runs[0] = 2;
    runs[2 + 20] = 3;
    Put(folder, "styles", 1, runs);
    docbytes::Document doc = SampleChart();
    doc.bigEndian = false;
    const docbytes::Bytes image = doc.Build();
    Put(folder, "private-block", 2, "B" + std::string(image.begin(), image.end()));
    std::string file(kClipFileBlockSize, '\0');
    file[0] = 'F';
    const std::string path = gHome + "/CLIPBORD.CLP";
    file.replace(1, path.size(), path);
    Put(folder, "private-file", 2, file);
    Put(folder, "png", 3,
        toolkit::testing::encodePng(3, 2, {0xFFFF0000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF00FF00u, 0xFF000000u, 0xFFFFFFFFu}));
    // Map mode, window origin and extent, a rectangle.
    Put(folder, "metafile", 4, Metafile({{0x0103, 8}, {0x020B, 0, 0}, {0x020C, 40, 60}, {0x041B, 30, 50, 5, 5}}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    gHome = "/tmp/veltrane-clipboard-fuzz-home-" + std::to_string(getpid());
    std::filesystem::create_directories(gHome);
    setenv("VELTRANE_HOME", gHome.c_str(), 1);
    static TestFontManager* fonts = new TestFontManager({"Arial", "Courier New", "Times New Roman"});
    (void)fonts;
    InitVLTColors();
    InitBrushMgr();
    InitSymbolManager();
    gClipboard = new Clipboard;
    gClipboard->IClipboard();
    gClipboardPathName.predefined = false;
    gClipboardPathName.path = gHome.c_str();
    std::strcpy(gClipboardFileName, "CLIPBORD.CLP");
    gGraf = UGRAFOPENIMAGE(gClient, 0, 64, 64, 32);
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gHome, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1 << 20)) return 0;
    const char* format = kFormats[data[0] % kFormatCount];
    toolkit::testing::setClipboard({{format, std::string(reinterpret_cast<const char*>(data + 1), size - 1)}});

    // Every taker stays within what it is given, with room to spare marked.
    Clipboard& clip = *gClipboard;
    bool opened = true;
    if (!clip.OpenClipForRead(&opened)) std::abort();
    const int32_t textSize = clip.GetText(nullptr);
    if (textSize < 0 || textSize > kClipMaxText + 1) std::abort();
    if (textSize > 0) {
        std::vector<char> buffer(size_t(textSize) + 16, '#');
        const int32_t length = clip.GetText(buffer.data(), textSize);
        if (length < 0 || length >= textSize || buffer[size_t(length)] != '\0' || buffer[size_t(textSize)] != '#')
            std::abort();
    }
    const int32_t stylesSize = clip.GetStyles(nullptr);
    if (stylesSize > 0) {
        std::vector<char> buffer(size_t(stylesSize) + 16, '#');
        const int32_t got = clip.GetStyles(buffer.data(), stylesSize);
        if (got < 0 || got > stylesSize || buffer[size_t(stylesSize)] != '#') std::abort();
    }
    UId script = 0;
    clip.GetScript(&script);
    if (script) {
        QDRect frame{};
        if (VMemDesc* envelope = BuildScriptPICTHandle(gGraf, script, &frame)) VMemFreeHandle(envelope);
    }
    QDRect frame{};
    if (VMemDesc* picture = clip.GetNativeDIB(&frame)) VMemFreeHandle(picture);
    UId block = 0;
    clip.GetHandle(&block);
    if (block) {
        Client c;
        UMEMFREE(c, block);
    }
    clip.CloseClip();

    // A paste into a chart of its own.
    auto* root = new TDocRoot;
    root->IDocRoot(nullptr);
    if (!root->IUsingDefaults()) std::abort();
    const Census before = Take(root);
    auto* paste = new CutCopyAndPasteCmd;
    Protect(
        [&] {
            paste->ICutCopyAndPasteCmd(CutCopyAndPasteCmd::kPaste, root, 2);
            paste->fOffset = QDPoint{int16_t(data[0]), int16_t(size)};
            paste->DoIt();
        },
        [](TryHandler& h) { h.propagate = false; });
    if (const Census after = Take(root); !(after == before)) {
        std::fprintf(stderr, "the paste left records: %d objects, %d ends, %d connections, %d vertices\n",
                     after.objects, after.ends, after.connections, after.vertices);
        std::abort();
    }
    if (clip.fState != Clipboard::kClosed) std::abort();
    paste->Free();
    root->Free();
    return 0;
}
