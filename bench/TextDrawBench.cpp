// Drawing a large chart's text: 10,000 short labels, each with its symbol's
// frame, into a 2000 x 1500 image, as a full redraw of a crowded drawing
// does. The whole round should stay well under 50 ms in a release build.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/internal/Grafs.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1500;
constexpr int kTexts = 10000;
// What a round draws (the benchmark's argument): the frames, the labels, or both.
constexpr int64_t kFrames = 1, kLabels = 2, kBoth = kFrames | kLabels;

struct Label {
    std::string text;
    int16_t x, y;
    URect frame;
    int font;  // 0 or 1
};

std::vector<Label> labels() {
    std::vector<Label> out;
    out.reserve(kTexts);
    const char* words[] = {"Start", "Read card", "Decision", "Print total", "Sort", "End", "Loop", "Merge"};
    for (int i = 0; i < kTexts; ++i) {
        Label l;
        l.text = std::string(words[i % 8]) + " " + std::to_string(i);
        l.x = static_cast<int16_t>((i * 97) % (kWidth - 120));
        l.y = static_cast<int16_t>(20 + (i * 37) % (kHeight - 40));
        l.frame = URect{static_cast<int16_t>(l.x - 4), static_cast<int16_t>(l.y - 16), static_cast<int16_t>(l.x + 110),
                        static_cast<int16_t>(l.y + 6)};
        l.font = i % 5 == 0 ? 1 : 0;
        out.push_back(l);
    }
    return out;
}

void BM_DrawChartText(benchmark::State& state) {
    auto g = std::make_unique<toolkit::Graf>();
    g->kind = toolkit::GrafKind::Bitmap;
    g->ownImage = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
    g->ownImage->fill(0xFFFFFFFF);
    g->image = g->ownImage.get();
    g->baseClip = g->clip = QRegion(0, 0, kWidth, kHeight);
    toolkit::Graf* raw = g.get();
    const UId graf = toolkit::openGraf(std::move(g));

    UFontDesc desc{};
    std::strcpy(desc.face, "Arial");
    desc.size = kUFontSizeInPoints | 10;
    const UId body = UFONTCREATE(gClient, 4, graf, &desc, 0x102);
    desc.size = kUFontSizeInPoints | 12;
    desc.weight = 700;
    const UId heading = UFONTCREATE(gClient, 4, graf, &desc, 0x90102);
    const UId fonts[2] = {body, heading};
    const std::vector<Label> all = labels();

    for (auto _ : state) {
        for (const Label& l : all) {
            if (state.range(0) & kFrames) UGRAFDRAWRECT(gClient, graf, &l.frame, uverb::Frame);
            UGrafText text{};
            text.font = fonts[l.font];
            UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Text, 0x8, &text);
            raw->current = QPoint(l.x, l.y);
            if (state.range(0) & kLabels) {
                UGRAFDRAWTEXT(gClient, graf, l.text.data(), static_cast<int32_t>(l.text.size()), 0);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    if (gClient.code != 0) state.SkipWithError("a drawing call failed");
    UFONTRELEASE(gClient, body);
    UFONTRELEASE(gClient, heading);
    toolkit::closeGraf(graf);
}
BENCHMARK(BM_DrawChartText)->Arg(kBoth)->Arg(kLabels)->Arg(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    UModInitBCCP(gClient, 74, 0);
    UFONTINIT(gClient, 54, 0);
    UGRAFINIT(gClient, 95, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
