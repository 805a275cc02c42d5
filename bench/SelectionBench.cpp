// Times the selection work that grows with the drawing, on the crowded chart
// of 10,000 symbols and 5,000 routed lines: a hit test at an empty point
// (every symbol and line is asked), a marquee over the whole drawing (every
// symbol and line selected, their handles drawn and the census taken), and
// a region over every symbol built pairwise and drawn, then set as the
// clip, at scale 1 and at scale 4 (the printer's, and 4 x 100 %), and the
// Select All command with the window (every symbol and line selected, their
// handles drawn, the census taken). Leaves out opening the chart, which the
// drawing benchmark times.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/CrowdedChart.h"
#include "document/OMObjectRec.h"
#include "editor/HitTestStruct.h"
#include "editor/MarqueeCommand.h"
#include "editor/SelectCmd.h"
#include "editor/SymbolManager.h"
#include "platform/toolkit/Graphics.h"

namespace {

using namespace benchchart;

TDocRoot* Root() { return TheChart().doc->GetDocRoot(); }

void Deselect() {
    OMChartWindow* w = TheChart().window;
    VDrawInfo info;
    const UId graf = w->StartDrawing(0, &info);
    Root()->SelectAllSymbols(kChart, 1, 0);
    Root()->SelectAllLines(kChart, 1, 0);
    if (graf) w->StopDrawing(graf, &info);
}

void BM_HitTestAtAnEmptyPoint(benchmark::State& state) {
    OMChartWindow* w = TheChart().window;
    Deselect();
    // Between two rows of symbols, where no line runs.
    UPoint p{55, 50};
    if (!UWNDCONVERTPT(gClient, w->fInstance, &p, ucoord::Canvas, ucoord::Content)) {
        state.SkipWithError("the point could not be placed in the window");
        return;
    }
    VDrawInfo info;
    const UId graf = w->StartDrawing(0, &info);
    if (!graf) {
        state.SkipWithError("no graf on the chart window");
        return;
    }
    for (auto _ : state) {
        hitTestStruct hit;
        if (w->DoHitTestAll(hit, graf, tagPOINT{p.x, p.y}, 0, nullptr)) {
            state.SkipWithError("the empty point hit something");
            break;
        }
    }
    w->StopDrawing(graf, &info);
}
BENCHMARK(BM_HitTestAtAnEmptyPoint)->Unit(benchmark::kMicrosecond);

void BM_MarqueeOverEverything(benchmark::State& state) {
    OMChartWindow* w = TheChart().window;
    const OMDwgRec* dwg = Root()->GetDwgPtr(kChart);
    const tagRECT all{0, 0, static_cast<int16_t>(dwg->drawingWidth), static_cast<int16_t>(dwg->drawingHeight)};
    for (auto _ : state) {
        state.PauseTiming();
        Deselect();
        state.ResumeTiming();
        MarqueeCommand command;
        command.IMarqueeCommand(TheChart().doc, kChart, Root(), all, w);
        command.DoIt();
        state.PauseTiming();
        if (Root()->GetCountOfSymbolsSelected(kChart) != kRows * kColumns ||
            Root()->GetCountOfLinesSelected(kChart) != kRows * kLinesPerRow) {
            state.SkipWithError("the marquee did not select everything");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    Deselect();
}
BENCHMARK(BM_MarqueeOverEverything)->Unit(benchmark::kMillisecond);

void BM_SelectAllCommand(benchmark::State& state) {
    OMChartWindow* w = TheChart().window;
    for (auto _ : state) {
        state.PauseTiming();
        Deselect();
        state.ResumeTiming();
        SelectCmd command;
        command.ISelectAll(Root(), kChart, w);
        command.DoIt();
        state.PauseTiming();
        if (Root()->GetCountOfSymbolsSelected(kChart) != kRows * kColumns ||
            Root()->GetCountOfLinesSelected(kChart) != kRows * kLinesPerRow) {
            state.SkipWithError("Select All did not select everything");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    Deselect();
}
BENCHMARK(BM_SelectAllCommand)->Unit(benchmark::kMillisecond);

// The union of every symbol's region, two by two.
UId SelectionRegion(UId graf) {
    std::vector<UId> parts;
    std::pair<std::vector<UId>*, UId> out{&parts, graf};
    SymManContext context(Root(), kChart);
    Root()->GetDwgPtr(kChart)->objects->ForEachObject(
        [](void* item, intptr_t data) {
            auto* obj = static_cast<OMObjectRec*>(item);
            auto* out = reinterpret_cast<std::pair<std::vector<UId>*, UId>*>(data);
            if (SymbolManager* m = LookupSymManager(obj))
                if (const UId r = m->GetRgn(obj, out->second)) out->first->push_back(r);
            return true;
        },
        reinterpret_cast<intptr_t>(&out));
    while (parts.size() > 1) {
        size_t out = 0;
        for (size_t i = 0; i < parts.size(); i += 2) {
            if (i + 1 < parts.size()) {
                UGRAFCOMBINERGN(gClient, parts[i], parts[i], parts[i + 1], 2);
                UGRAFRELEASE(gClient, parts[i + 1]);
            }
            parts[out++] = parts[i];
        }
        parts.resize(out);
    }
    return parts.empty() ? 0 : parts.front();
}

void BM_SelectionRegionBuiltAndDrawn(benchmark::State& state) {
    OMChartWindow* w = TheChart().window;
    const UId graf = UWNDOPENDC(gClient, w->fInstance, 0);
    if (!graf) {
        state.SkipWithError("no graf on the chart window");
        return;
    }
    const UFixed scale = static_cast<UFixed>(state.range(0)) << 16;
    UGrafCoords coords{0, scale, scale};
    UGRAFSETATTRS(gClient, graf, 0, ugrafattr::Coords, 7, &coords);
    for (auto _ : state) {
        const UId region = SelectionRegion(graf);
        if (!region) {
            state.SkipWithError("no region was made");
            break;
        }
        UGRAFDRAWRGN(gClient, graf, region, uverb::Invert);
        UGRAFDRAWRGN(gClient, graf, region, uverb::Invert);
        UGRAFSETCLIPRGN(gClient, graf, region);
        UGRAFSETCLIPRGN(gClient, graf, 0);
        UGRAFRELEASE(gClient, region);
    }
    UWNDCLOSEDC(gClient, w->fInstance, graf, 0);
}
BENCHMARK(BM_SelectionRegionBuiltAndDrawn)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
