// Text worlds: building a world of 32,000 characters in 1,000 style runs at a
// line width of 400, typing 100 characters one at a time into its middle,
// and laying out one word of 32,000 characters. Measured with the fixed
// fake fonts, so the figures do not depend on the fonts installed. Targets
// in a release build: building under 30 ms, a key under 0.5 ms, the long word
// under 30 ms. These time layout and the store alone.
//
// Drawing: a world of the same text, 1,000 wide, on a window of 1,000 x 800
// whose view shows the middle of the text; drawing the whole view, and
// typing 100 characters at the middle, each key with its relayout and the
// redraw of what it invalidated. Targets: the view under 5 ms, a key under
// 1 ms, invalidating one line while left-aligned text does not rewrap.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

namespace {

constexpr int32_t kChars = 32000, kRuns = 1000;
constexpr int16_t kWidth = 400;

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

std::vector<tagUEtxtMultifontAttrs> Runs() {
    static const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    std::vector<tagUEtxtMultifontAttrs> runs(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        tagUEtxtMultifontAttrs& r = runs[static_cast<size_t>(i)];
        r.mask = twattr::FontGroup | twattr::Colour;
        r.start = i * (kChars / kRuns);
        r.font = twdesc::Size | twdesc::Style | twdesc::Face;
        r.size = static_cast<int16_t>(9 + i % 4 * 3);
        r.style = static_cast<int16_t>(i % 3 == 0 ? twstyle::Bold : 0);
        r.colour = UGrafColor{static_cast<uint8_t>(i % 2 * 200), 0, 0, 0};
        std::strncpy(r.face, faces[i % 3], sizeof r.face - 1);
    }
    return runs;
}

UId Build(UId dc, const std::string& text, const std::vector<tagUEtxtMultifontAttrs>& runs) {
    TWCreateInfo info{};
    info.view = URect{0, 0, kWidth, 400};
    info.text = text.data();
    info.textLength = static_cast<int32_t>(text.size());
    info.styles = runs.empty() ? nullptr : runs.data();
    info.styleBytes = static_cast<int32_t>(runs.size()) * kTWAttrsBytes;
    return UTWNEW(gClient, 0, dc, &info, 0, 0);
}

UId gDC = 0;

void BM_BuildWorld(benchmark::State& state) {
    const std::string text = Words();
    const auto runs = Runs();
    for (auto _ : state) {
        const UId w = Build(gDC, text, runs);
        if (!w || UTWSEND(gClient, w, gDC, twmsg::GetText, 0xFFFE, nullptr, 0) != kChars) {
            state.SkipWithError("the world could not be built");
            return;
        }
        state.PauseTiming();
        UTWDESTROY(gClient, w, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildWorld)->Unit(benchmark::kMillisecond);

void BM_TypeInTheMiddle(benchmark::State& state) {
    const std::string text = Words();
    const auto runs = Runs();
    const UId w = Build(gDC, text, runs);
    if (!w) {
        state.SkipWithError("the world could not be built");
        return;
    }
    UTWSEND(gClient, w, gDC, twmsg::SetSel, (kChars / 2) | ((kChars / 2) << 16), nullptr, 0);
    int typed = 0;
    for (auto _ : state) {
        char key = static_cast<char>('a' + typed % 26);
        if (typed % 7 == 6) key = ' ';
        if (UTWSEND(gClient, w, gDC, twmsg::ReplaceSel, 1 << 16, &key, 0) != 1) {
            state.SkipWithError("a key was not taken");
            break;
        }
        // A hundred keys, then start again from the same text.
        if (++typed % 100 == 0) {
            state.PauseTiming();
            UTWSEND(gClient, w, gDC, twmsg::SetSel, (kChars / 2) | ((kChars / 2 + 100) << 16), nullptr, 0);
            UTWSEND(gClient, w, gDC, twmsg::DeleteSel, 0, nullptr, 0);
            state.ResumeTiming();
        }
    }
    UTWDESTROY(gClient, w, 0);
}
BENCHMARK(BM_TypeInTheMiddle)->Unit(benchmark::kMicrosecond);

void BM_OneLongWord(benchmark::State& state) {
    const std::string word(kChars, 'w');
    for (auto _ : state) {
        const UId w = Build(gDC, word, {});
        const auto lines = w ? UTWSEND(gClient, w, gDC, twmsg::LineCount, 0, nullptr, 0) : 0;
        if (lines < 2) {
            state.SkipWithError("the word was not laid out");
            return;
        }
        state.counters["lines"] = static_cast<double>(lines);
        state.PauseTiming();
        UTWDESTROY(gClient, w, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneLongWord)->Unit(benchmark::kMillisecond);

// A window of 1,000 x 800 hosting one world: its draws go to the world, and
// the height of each draw's rectangle is noted.
constexpr int16_t kViewWidth = 1000, kViewHeight = 800;
UId gApp = 0, gWindow = 0, gHosted = 0;
int32_t gDrawnHeight = 0;

int32_t HostFilter(UMsg* m, intptr_t) {
    if (m->type != 1237 || !gHosted) return 1;
    const auto* rec = reinterpret_cast<const UDrawRec*>(m->p2);
    if (rec) gDrawnHeight = rec->rect.bottom - rec->rect.top;
    UTWSEND(gClient, gHosted, static_cast<UId>(m->p1), twmsg::Draw, 0, reinterpret_cast<void*>(m->p2), 0);
    return 0;
}

bool MakeHost() {
    if (gWindow) return true;
    UAppCreate app{};
    app.flags = 0x301E;
    app.minWidth = 300;
    app.minHeight = 200;
    app.title = "Veltrane";
    UInstRec appRec{ucomptype::Application, 0, &app, 0};
    gApp = UINSTCREATE(gClient, 0, &appRec, nullptr, 0);
    if (!gApp) return false;
    UWndCreate create{};
    create.style = 0x301C;  // a window of its own, no title bar
    create.frame = URect{0, 0, kViewWidth, kViewHeight};
    create.cursor = kUCursorArrow;
    UInstRec rec{ucomptype::Window, 0, &create, 0};
    UFilterRec filter{};
    filter.proc = &HostFilter;
    gWindow = UINSTCREATE(gClient, gApp, &rec, &filter, 0);
    URect content{};
    return gWindow && UWNDGETCONTENT(gClient, gWindow, &content, 1) && content.right >= kViewWidth &&
           content.bottom >= kViewHeight;
}

void Pump() {
    UMsg msg;
    while (UMSGGET(gClient, &msg, 0, 0)) UMSGDISPATCH(gClient, &msg);
}

// The world on the host window, its destination moved up so that the view
// shows the middle of the text; answers the position at the view's middle.
int32_t HostWorld(const std::string& text, const std::vector<tagUEtxtMultifontAttrs>& runs) {
    if (!MakeHost()) return -1;
    const UId dc = UWNDOPENDC(gClient, gWindow, 0);
    TWCreateInfo info{};
    info.flags = twflag::Active;
    info.view = URect{0, 0, kViewWidth, kViewHeight};
    info.text = text.data();
    info.textLength = static_cast<int32_t>(text.size());
    info.styles = runs.data();
    info.styleBytes = static_cast<int32_t>(runs.size()) * kTWAttrsBytes;
    gHosted = UTWNEW(gClient, gWindow, dc, &info, 0, 0);
    URect dest{};
    if (!gHosted || !UTWGETATTR(gClient, gHosted, dc, 8, &dest, sizeof dest)) {
        UWNDCLOSEDC(gClient, gWindow, dc, 0);
        return -1;
    }
    const int32_t height = dest.bottom - dest.top;
    TWRectsInfo rects{};
    rects.flags = 1;
    rects.dest = URect{0, static_cast<int16_t>(kViewHeight / 2 - height / 2), kViewWidth, kViewHeight};
    UTWSEND(gClient, gHosted, dc, twmsg::Resize, 0, &rects, 0);
    const auto middle = static_cast<int32_t>(
        UTWSEND(gClient, gHosted, dc, twmsg::LocToChar, (kViewWidth / 2) | ((kViewHeight / 2) << 16), nullptr, 0));
    UWNDCLOSEDC(gClient, gWindow, dc, 0);
    Pump();
    return middle;
}

void DropWorld() {
    if (gHosted) UTWDESTROY(gClient, gHosted, 0);
    gHosted = 0;
}

void BM_DrawTheView(benchmark::State& state) {
    if (HostWorld(Words(), Runs()) < 0) {
        state.SkipWithError("the host window or its world could not be made");
        DropWorld();
        return;
    }
    for (auto _ : state) {
        gDrawnHeight = 0;
        UWNDINVALIDATERECT(gClient, gWindow, nullptr);
        UWNDUPDATE(gClient, gWindow);
        if (gDrawnHeight != kViewHeight) {
            state.SkipWithError("the view was not drawn");
            break;
        }
    }
    DropWorld();
}
BENCHMARK(BM_DrawTheView)->Unit(benchmark::kMillisecond);

void BM_TypeAndRedraw(benchmark::State& state) {
    const std::string text = Words();
    const int32_t middle = HostWorld(text, Runs());
    if (middle < 0) {
        state.SkipWithError("the host window or its world could not be made");
        DropWorld();
        return;
    }
    const UId dc = UWNDOPENDC(gClient, gWindow, 0);
    UTWSEND(gClient, gHosted, dc, twmsg::SetSel, middle | (middle << 16), nullptr, 0);
    int typed = 0, oneLine = 0, steady = 0;
    for (auto _ : state) {
        // Whether the key rewraps: the next line's start moves on by more or
        // less than the one character typed.
        state.PauseTiming();
        const auto sel = static_cast<int32_t>(UTWSEND(gClient, gHosted, dc, twmsg::GetSel, 0, nullptr, 0) & 0xFFFF);
        const auto line = UTWSEND(gClient, gHosted, dc, twmsg::CharToLine, sel, nullptr, 0);
        const auto next = UTWSEND(gClient, gHosted, dc, twmsg::LineStart, line + 1, nullptr, 0);
        state.ResumeTiming();
        UMsg key{};
        key.type = twmsg::Key;
        key.p1 = 'a' + typed % 26;
        key.p2 = 0x41 + typed % 26;
        UTWHANDLEMSG(gClient, gHosted, gWindow, dc, &key);
        gDrawnHeight = 0;
        UWNDUPDATE(gClient, gWindow);
        state.PauseTiming();
        const bool rewrapped = UTWSEND(gClient, gHosted, dc, twmsg::LineStart, line + 1, nullptr, 0) != next + 1;
        URect box{};
        UTWSEND(gClient, gHosted, dc, twmsg::LineRect, line, &box, 0);
        const int32_t lineHeight = box.bottom - box.top;
        state.ResumeTiming();
        if (!rewrapped) {
            ++steady;
            if (gDrawnHeight == lineHeight) ++oneLine;
        }
        // A hundred keys, then start again from the same text.
        if (++typed % 100 == 0) {
            state.PauseTiming();
            UTWSEND(gClient, gHosted, dc, twmsg::SetSel, middle | ((middle + 100) << 16), nullptr, 0);
            UTWSEND(gClient, gHosted, dc, twmsg::DeleteSel, 0, nullptr, 0);
            UWNDUPDATE(gClient, gWindow);
            state.ResumeTiming();
        }
    }
    // Of the keys that did not rewrap, the share that invalidated one line.
    state.counters["one line"] = benchmark::Counter(static_cast<double>(oneLine) / std::max(1, steady));
    state.counters["rewrapped"] = benchmark::Counter(static_cast<double>(typed - steady) / std::max(1, typed));
    UWNDCLOSEDC(gClient, gWindow, dc, 0);
    DropWorld();
}
BENCHMARK(BM_TypeAndRedraw)->Unit(benchmark::kMicrosecond);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gWindow) UINSTDESTROY(gClient, gWindow, 1);
    if (gApp) UINSTDESTROY(gClient, gApp, 1);
    UWNDCLOSESCREENDC(gClient, gDC);
    return 0;
}
