// Text commands on a world of 32,000 characters in 1,000 style runs: cutting
// all of it (the text and runs saved for undo and put on a clipboard kept in
// memory), undoing the cut, redoing it, and typing 1,000 characters one at a
// time into one typing command at the middle of a text of 31,000. Measured with the
// fixed fake fonts. Targets in a release build: cut, undo and redo under
// 20 ms each, a key under 0.2 ms. These time the commands' work on the world
// (saving, restoring and the world's own relayout); the chart window's
// repainting around them is left out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "text/FontMapper.h"
#include "text/TextCCPDCommand.h"
#include "text/TextClipboard.h"
#include "text/TextTypingCommand.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"

namespace {

constexpr int32_t kChars = 32000, kRuns = 1000;

class MemoryClipboard : public TextClipboard {
public:
    std::string text;
    std::vector<char> styles;
    bool OpenClipForWrite() override {
        text.clear();
        styles.clear();
        return true;
    }
    bool OpenClipForRead() override { return true; }
    void CloseClip() override {}
    bool PutText(const char* t, int32_t n) override {
        text.assign(t, static_cast<size_t>(n));
        return true;
    }
    bool PutStyles(const void* runs, int32_t size) override {
        styles.assign(static_cast<const char*>(runs), static_cast<const char*>(runs) + size);
        return true;
    }
    bool HasText() override { return !text.empty(); }
    bool HasStyles() override { return !styles.empty(); }
    int32_t GetText(char*, int32_t) override { return 0; }
    int32_t GetStyles(void*, int32_t) override { return 0; }
};

MemoryClipboard gMemoryClipboard;
UId gDC = 0;
FontMapper* gMapper = nullptr;

std::string Words() {
    static const char* words[] = {"flow", "chart", "decision", "process", "a", "terminator", "of", "connector"};
    std::string s;
    for (int i = 0; static_cast<int32_t>(s.size()) < kChars; ++i) {
        s += words[i % 8];
        s += i % 37 == 36 ? '\r' : ' ';
    }
    s.resize(kChars);
    return s;
}

// The world holds at most 32,767 characters: the one typed into starts
// 1,000 short, so that every key lands.
UId Build(int32_t length = kChars) {
    static const std::string text = Words();
    static const std::vector<tagUEtxtMultifontAttrs> runs = [] {
        static const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
        std::vector<tagUEtxtMultifontAttrs> r(kRuns);
        for (int i = 0; i < kRuns; ++i) {
            tagUEtxtMultifontAttrs& a = r[static_cast<size_t>(i)];
            a.mask = twattr::FontGroup | twattr::Colour;
            a.start = i * (kChars / kRuns);
            a.font = twdesc::Size | twdesc::Style | twdesc::Face;
            a.size = static_cast<int16_t>(9 + i % 4 * 3);
            a.style = static_cast<int16_t>(i % 3 == 0 ? twstyle::Bold : 0);
            a.colour = UGrafColor{static_cast<uint8_t>(i % 2 * 200), 0, 0, 0};
            std::strncpy(a.face, faces[i % 3], sizeof a.face - 1);
        }
        return r;
    }();
    TWCreateInfo info{};
    info.view = URect{0, 0, 400, 400};
    info.text = text.data();
    info.textLength = length;
    int32_t count = 0;
    while (count < kRuns && runs[static_cast<size_t>(count)].start < length) ++count;
    info.styles = runs.data();
    info.styleBytes = count * kTWAttrsBytes;
    return UTWNEW(gClient, 0, gDC, &info, 0, 0);
}

int32_t Length(UId tw) {
    return static_cast<int32_t>(UTWSEND(gClient, tw, gDC, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
}

// A cut of the whole text, done as the window's cut command does it.
TextCCPDCommand* Cut(UId tw) {
    auto* c = new TextCCPDCommand;
    c->ITextCCPDCommand(kTextCut, nullptr, gMapper);
    UTWSEND(gClient, tw, gDC, twmsg::SetSel, TWRange(0, kChars), nullptr, 0);
    int16_t s = 0, e = 0;
    c->GetSelection(&s, &e, tw, gDC);
    c->SaveRange(kBeforeRange, s, e, tw, gDC);
    c->ApplyCommand(kTextCut, tw, gDC);
    int16_t s2 = 0, e2 = 0;
    c->GetSelection(&s2, &e2, tw, gDC);
    c->SaveRange(kAfterRange, s2, e2, tw, gDC);
    return c;
}

// step 0 cut, 1 undo, 2 redo.
void BM_CutUndoRedo(benchmark::State& state) {
    const auto step = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        const UId tw = Build();
        TextCCPDCommand* c = nullptr;
        if (step > 0) {
            c = Cut(tw);
            if (step > 1) c->RestoreRange(kBeforeRange, tw, gDC);
        }
        state.ResumeTiming();
        if (step == 0)
            c = Cut(tw);
        else
            c->RestoreRange(step == 1 ? kBeforeRange : kAfterRange, tw, gDC);
        state.PauseTiming();
        const int32_t expected = step == 1 ? kChars : 0;
        if (Length(tw) != expected || (step == 0 && gMemoryClipboard.text.size() != size_t(kChars))) {
            state.SkipWithError("the cut did not do what it should");
        }
        c->Free();
        UTWDESTROY(gClient, tw, 0);
        state.ResumeTiming();
    }
}
// Each iteration builds the world afresh outside the timing: a few suffice.
BENCHMARK(BM_CutUndoRedo)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

// One key per iteration, all into one typing command.
void BM_TypeIntoOneCommand(benchmark::State& state) {
    constexpr int32_t kStart = kChars - 1000;
    const UId tw = Build(kStart);
    UTWSEND(gClient, tw, gDC, twmsg::SetSel, TWRange(kStart / 2, kStart / 2), nullptr, 0);
    auto* typing = new TextTypingCommand;
    typing->ITextTypingCommand(kTypingCommand, nullptr, gMapper);
    int32_t keys = 0;
    for (auto _ : state) {
        if (!typing->CanStillType(tw, gDC, 'k', 'K', 0)) {
            state.SkipWithError("a key at the end of the typed text left the command");
            break;
        }
        typing->DoKeyDown(tw, gDC, 'k', 'K', 0);
        ++keys;
    }
    if (Length(tw) != kStart + keys) state.SkipWithError("the keys did not all land");
    typing->Free();
    UTWDESTROY(gClient, tw, 0);
}
BENCHMARK(BM_TypeIntoOneCommand)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELTRANE_FAKE_FONTS", "1", 1);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    gDC = UWNDOPENSCREENDC(gClient);
    benchmark::Initialize(&argc, argv);
    if (!gDC) {
        std::fprintf(stderr, "no measuring context\n");
        return 1;
    }
    gTextClipboard = &gMemoryClipboard;
    gMapper = new FontMapper;
    gMapper->IFontMapper(fontsort::ByNumber | 8);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gMapper->Free();
    gTextClipboard = nullptr;
    UWNDCLOSESCREENDC(gClient, gDC);
    return 0;
}
