// Text worlds: building a world of 32,000 characters in 1,000 style runs at a
// line width of 400, typing 100 characters one at a time into its middle,
// and laying out one word of 32,000 characters. Measured with the fixed
// fake fonts, so the figures do not depend on the fonts installed. Targets
// in a release build: building under 30 ms, a key under 0.5 ms, the long word
// under 30 ms. Drawing is left out: these time layout and the store alone.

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
    UWNDCLOSESCREENDC(gClient, gDC);
    return 0;
}
