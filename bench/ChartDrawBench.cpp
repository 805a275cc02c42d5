// Drawing a crowded chart in its chart window: 10,000 symbols in a grid and
// 5,000 routed lines between neighbours (about as many vertices as a
// drawing's vertex array holds), into the window's backing image at
// reduce-to-fit (the whole drawing) and at 100 % (only what the window
// shows is painted; every object is still walked). And the census of 10,000
// selected symbols. Targets on the build machine: under 100 ms for the whole
// drawing, under 10 ms for one window at 100 %, under 5 ms for the census.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/CrowdedChart.h"
#include "document/ConnectionEnds.h"
#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineRouter.h"
#include "editor/OMChartWindow.h"
#include "editor/SelectionCensus.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/Globals.h"
#include "framework/InstanceCallbacks.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"

namespace {

using namespace benchchart;

void BM_DrawWholeChartReducedToFit(benchmark::State& state) {
    Chart& chart = TheChart();
    SetChartZoom(chart, -1);
    for (auto _ : state) RedrawChart(chart.window);
    state.SetItemsProcessed(state.iterations() * (kRows * kColumns + kRows * kLinesPerRow));
}
BENCHMARK(BM_DrawWholeChartReducedToFit)->Unit(benchmark::kMillisecond);

void BM_DrawOneWindowAt100(benchmark::State& state) {
    Chart& chart = TheChart();
    SetChartZoom(chart, 100);
    for (auto _ : state) RedrawChart(chart.window);
}
BENCHMARK(BM_DrawOneWindowAt100)->Unit(benchmark::kMillisecond);

void BM_CensusOfTenThousandSymbols(benchmark::State& state) {
    Chart& chart = TheChart();
    TDocRoot* root = chart.doc->GetDocRoot();
    TObjArray* objects = root->GetDwgPtr(kChart)->objects;
    for (int16_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i) {
        OMObjectRec* o = objects->GetObjectPtr(i);
        if (objects->IsItemInUse(o)) o->selected = 1;
    }
    for (auto _ : state) {
        OMDwgRec* dwg = root->GetDwgPtr(kChart);
        TakeCensus(&dwg->census, dwg);
        benchmark::DoNotOptimize(dwg->census.symbolsSelected);
    }
    if (root->GetCountOfSymbolsSelected(kChart) != kRows * kColumns) state.SkipWithError("the census miscounted");
    for (int16_t i = objects->GetLowBound(); i < objects->GetHighBound(); ++i) {
        OMObjectRec* o = objects->GetObjectPtr(i);
        if (objects->IsItemInUse(o)) o->selected = 0;
    }
}
BENCHMARK(BM_CensusOfTenThousandSymbols)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
