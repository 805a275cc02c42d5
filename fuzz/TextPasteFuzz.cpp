// Pastes arbitrary text and "VLT(Text Styles)" bytes through the program's
// clipboard into the text of a symbol being edited, then writes that text
// back into the symbol's record as closing the editing does. The input's
// first two bytes give the length of the text (little-endian, cut to what is
// there), the text follows and the rest are the style runs' bytes; with none
// left, the clipboard holds text alone.
//
// What must hold: the paste never reaches outside what the clipboard gave,
// the text around the insertion point stays as it was, the pasted part is no
// longer than the clipboard's text, and a record written back reads as one
// whose text is the world's and whose runs lie in order within it.
//
// With VELTRANE_FUZZ_SEEDS=DIR the target first writes inputs of our own
// into DIR, for use as its starting corpus.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ObjectUtilities.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "imaging/TextAttributes.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Clipboard.h"
#include "tests/support/FontManagerHome.h"
#include "text/TextCCPDCommand.h"
#include "text/TextClipboard.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

namespace {

constexpr int16_t kDrawing = 2;
constexpr const char* kAround = "<>";  // the edited text; the caret between

UId gGraf = 0;
std::string gHome;

std::string Input(const std::string& text, const std::string& styles) {
    const auto n = static_cast<uint16_t>(text.size());
    return std::string{char(n & 0xFF), char(n >> 8)} + text + styles;
}

// A run section: the count, then each run's start and face (20 bytes each).
std::string Runs(int16_t count, const std::vector<std::pair<int32_t, uint8_t>>& runs) {
    std::string out(2 + 20 * runs.size(), '\0');
    std::memcpy(out.data(), &count, 2);
    for (size_t i = 0; i < runs.size(); ++i) {
        tyScrpSTElement r{};
        r.start = runs[i].first;
        r.lineHeight = 16;
        r.ascent = 12;
        r.font = 3;
        r.size = 12;
        r.face = runs[i].second;
        std::memcpy(out.data() + 2 + 20 * i, &r, sizeof r);
    }
    return out;
}

void WriteSeeds(const char* folder) {
    std::filesystem::create_directories(folder);
    auto put = [&](const char* name, const std::string& bytes) {
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << bytes;
    };
    put("plain", Input("Hello\r\nWorld", ""));
    put("two-runs", Input("Bold plain", Runs(2, {{0, 1}, {5, 0}})));
    put("count-past-block", Input("Short", Runs(40, {{0, 1}})));
    put("starts-out-of-order", Input("Mixed up", Runs(2, {{4, 2}, {1, 0}})));
    put("runs-past-text", Input("ab", Runs(3, {{0, 1}, {1, 4}, {900, 2}})));
}

std::string WorldText(UId tw) {
    const auto n = static_cast<int32_t>(UTWSEND(gClient, tw, gGraf, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) UTWSEND(gClient, tw, gGraf, twmsg::GetText, TWRange(kTWWholeText, 0), s.data(), 0);
    return s;
}

// A symbol of the chart with the empty text a new symbol gets, and its text
// open in a world as in-place editing opens it, holding kAround with the
// caret in the middle.
UId OpenEdited(TDocRoot* root, int16_t* object) {
    OMDwgRec* d = root->GetDwgPtr(kDrawing);
    const int16_t i = d->objects->InsertObject();
    OMObjectRec* o = d->objects->GetObjectPtr(i);
    o->shape = 4;
    o->bounds = QDRect{20, 20, 120, 260};
    o->visible = 1;
    o->drawing = kDrawing;
    Util_CreateVarText(root, kDrawing, i);
    *object = i;
    o = d->objects->GetObjectPtr(i);
    const UId tw = BuildTWFromVarTextHandle(root->fontMapper, o, o->text, gGraf, 0);
    if (!tw) std::abort();
    // The stored empty text is one zero byte; the edited one is empty.
    UTWSEND(gClient, tw, gGraf, twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
    UTWSEND(gClient, tw, gGraf, twmsg::DeleteSel, 0, nullptr, 0);
    UTWSEND(gClient, tw, gGraf, twmsg::ReplaceSel, TWRange(0, 2), const_cast<char*>(kAround), 0);
    UTWSEND(gClient, tw, gGraf, twmsg::SetSel, TWRange(1, 1), nullptr, 0);
    if (WorldText(tw) != kAround) std::abort();
    return tw;
}

// The record written back reads whole: its text is the world's, its runs
// are counted within their section and start in order inside the text.
void CheckWrittenBack(TDocRoot* root, int16_t object, UId tw) {
    OMObjectRec* o = root->GetDwgPtr(kDrawing)->objects->GetObjectPtr(object);
    int32_t size = 0;
    bool resized = false;
    QDRect bounds{};
    VMemDesc* record = nullptr;
    Protect([&] { record = BuildVarTextHandleFromTW(root->fontMapper, o->text, tw, gGraf, &size, o, &resized, &bounds); },
            [](TryHandler& h) {
                // A text the record cannot hold is refused, never stored.
                if (gLastError == kVarTextTooLargeError) h.propagate = false;
            });
    if (!record) return;
    if (size <= 0 || size > static_cast<int32_t>(VMemGetHandleSize(record))) std::abort();
    {
        VVarText written(record);
        int32_t length = 0;
        const uint8_t* text = written.GetSymbolText(&length);
        const std::string world = WorldText(tw);
        if (!text || length < static_cast<int32_t>(world.size()) ||
            std::memcmp(text, world.data(), world.size()) != 0)
            std::abort();
        int32_t bytes = 0;
        const uint8_t* runs = written.GetSymbolStyleHandle(&bytes);
        if (!runs || bytes < 2) std::abort();
        int16_t count = 0;
        std::memcpy(&count, runs, 2);
        if (count < 1 || bytes < 2 + 20 * count) std::abort();
        int32_t previous = -1;
        for (int16_t i = 0; i < count; ++i) {
            tyScrpSTElement run;
            std::memcpy(&run, runs + 2 + 20 * i, sizeof run);
            if (run.start <= previous || run.start < 0 || run.start > length) std::abort();
            previous = run.start;
        }
    }
    VMemFreeHandle(record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    toolkit::testing::startQt(*argc, *argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    gHome = "/tmp/veltrane-text-paste-fuzz-home-" + std::to_string(getpid());
    std::filesystem::create_directories(gHome);
    setenv("VELTRANE_HOME", gHome.c_str(), 1);
    static TestFontManager* fonts = new TestFontManager({"Arial", "Courier New", "Times New Roman"});
    (void)fonts;
    InitVLTColors();
    InitBrushMgr();
    InitSymbolManager();
    gClipboard = new Clipboard;
    gClipboard->IClipboard();
    if (gTextClipboard != gClipboard) std::abort();
    gGraf = UGRAFOPENIMAGE(gClient, 0, 400, 400, 32);
    UTWINIT(gClient);
    if (const char* seeds = getenv("VELTRANE_FUZZ_SEEDS")) WriteSeeds(seeds);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gHome, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1 << 20)) return 0;
    const size_t wanted = size_t(data[0]) | size_t(data[1]) << 8;
    const size_t textLength = wanted < size - 2 ? wanted : size - 2;
    const std::string text(reinterpret_cast<const char*>(data + 2), textLength);
    const std::string styles(reinterpret_cast<const char*>(data + 2 + textLength), size - 2 - textLength);
    std::vector<std::pair<std::string, std::string>> formats{{"text/plain;charset=utf-8", text}};
    if (!styles.empty()) formats.emplace_back("application/x-veltrane-textstyles", styles);
    toolkit::testing::setClipboard(formats);

    auto* root = new TDocRoot;
    root->IDocRoot(nullptr);
    if (!root->IUsingDefaults()) std::abort();
    int16_t object = 0;
    const UId tw = OpenEdited(root, &object);

    // The clipboard's text as the paste will take it.
    int32_t offered = 0;
    bool opened = true;
    if (gClipboard->OpenClipForRead(&opened)) {
        offered = gClipboard->GetText(nullptr);
        gClipboard->CloseClip();
    }

    auto* paste = new TextCCPDCommand;
    Protect(
        [&] {
            paste->ITextCCPDCommand(kTextPaste, nullptr, root->fontMapper);
            paste->ApplyCommand(kTextPaste, tw, gGraf);
        },
        [](TryHandler& h) { h.propagate = false; });
    paste->Free();
    if (gClipboard->fState != Clipboard::kClosed) std::abort();

    const std::string after = WorldText(tw);
    if (after.size() < 2 || after.front() != kAround[0] || after.back() != kAround[1]) std::abort();
    if (static_cast<int64_t>(after.size()) - 2 > (offered > 0 ? offered : 0)) std::abort();
    CheckWrittenBack(root, object, tw);

    UTWDESTROY(gClient, tw, 0);
    root->Free();
    return 0;
}
