// Drawing a large chart's worth of symbols into a window-sized backing image:
// 10,000 pattern-filled, outlined rounded rectangles, each with a short text,
// on a 2,000 x 1,500 bitmap graf.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"

namespace {

constexpr int kSymbols = 10000;
constexpr int16_t kWidth = 2000, kHeight = 1500;

void BM_PatternRoundRectsWithText(benchmark::State& state) {
    Client c;
    UId screen = UWNDOPENSCREENDC(c);
    URect frame{0, 0, kWidth, kHeight};
    UId graf = UGRAFOPENBITMAP(c, screen, &frame);
    uint16_t rows[8];
    for (int r = 0; r < 8; ++r) rows[r] = static_cast<uint16_t>(((r % 2) ? 0x88 : 0x22) * 0x0101);
    UId brush = UGRAFCREATEMONOPATTERN(c, 8, 8, rows, 0, 4);
    UFontDesc desc{"Arial", kUFontSizeInPoints | 9, 400, 0};
    UId font = UFONTCREATE(c, 4, graf, &desc, 0x90102);
    if (!graf || !brush || !font) {
        state.SkipWithError("the graf, brush or font could not be made");
        return;
    }
    UGrafFill fill{ugrafstyle::Pattern, 0, ugrafmode::Copy, UGrafColor{0xDD, 0x08, 0x06, 0}, brush};
    UGrafPen pen{ugrafstyle::Solid, 0, ugrafmode::Copy, UGrafColor{0, 0, 0, 0}, 0, 1};
    UGrafText text{4, 2, UGrafColor{0, 0, 0xD4, 0}, font, 0, 0};
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Fill, 0x1D, &fill);
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Pen, 0x2F, &pen);
    UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0xF, &text);
    char label[16];
    for (auto _ : state) {
        for (int i = 0; i < kSymbols; ++i) {
            // A grid of 100 x 100 symbols of 60 x 30, overlapping a little.
            const int16_t x = static_cast<int16_t>((i % 100) * 19), y = static_cast<int16_t>((i / 100) * 14);
            URect box{x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 30)};
            UGRAFDRAWROUNDRECT(c, graf, &box, 16, 16, uverb::PaintFrame);
            const int n = std::snprintf(label, sizeof label, "Step %d", i);
            UGRAFMOVETO(c, graf, x + 6, y + 19);
            UGRAFDRAWTEXT(c, graf, label, n, 0);
        }
    }
    if (c.code != 0) state.SkipWithError("a drawing call failed");
    UFONTRELEASE(c, font);
    UGRAFRELEASE(c, brush);
    UGRAFRELEASE(c, UGRAFCLOSEBITMAP(c, graf));
    UWNDCLOSESCREENDC(c, screen);
}
BENCHMARK(BM_PatternRoundRectsWithText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    toolkit::testing::stopQt();
    return 0;
}
