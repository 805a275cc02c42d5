// Times a pointer move over the crowded chart of 10,000 symbols and 5,000
// routed lines with context-sensitive cursors on: each move hit-tests the
// chart to choose the cursor, and moves the ruler marks. Over empty canvas
// (every symbol and line is asked), over a symbol, and over a line.
#include <benchmark/benchmark.h>

#include "bench/CrowdedChart.h"
#include "editor/HitTestStruct.h"
#include "shell/ToolPalette.h"

namespace {

using namespace benchchart;

TDocRoot* Root() { return TheChart().doc->GetDocRoot(); }

// A canvas point in the window, and what lies under it, checked once.
bool Place(OMChartWindow* w, int16_t h, int16_t v, UPoint& out, bool& hit, bool& line) {
    out = UPoint{h, v};
    if (!UWNDCONVERTPT(gClient, w->fInstance, &out, ucoord::Canvas, ucoord::Content)) return false;
    VDrawInfo info;
    const UId graf = w->StartDrawing(0, &info);
    if (!graf) return false;
    hitTestStruct record;
    hit = w->DoHitTestAllSymbolsFirst(record, graf, tagPOINT{out.x, out.y}, 0, nullptr);
    line = hit && record.isLine;
    w->StopDrawing(graf, &info);
    return true;
}

void BM_PointerMoveWithContextCursors(benchmark::State& state) {
    OMChartWindow* w = TheChart().window;
    if (!w) {
        state.SkipWithError("the chart window could not be made");
        return;
    }
    OMDefaultRec* d = Root()->LockDefaults();
    d->contextCursor = 1;
    Root()->UnlockDefaults();
    gLastSymbolHit = 0;
    // 0: between two rows, where no line runs; 1: inside a symbol; 2: on the
    // line that joins the first two symbols of a row, found along it.
    UPoint at{};
    bool hit = false, line = false;
    bool placed = false;
    const int kind = static_cast<int>(state.range(0));
    if (kind == 0) placed = Place(w, 55, 50, at, hit, line) && !hit;
    if (kind == 1) placed = Place(w, 27, 25, at, hit, line) && hit && !line;
    if (kind == 2)
        for (int16_t v = 10; v <= 40 && !placed; ++v) placed = Place(w, 57, v, at, hit, line) && line;
    if (!placed) {
        state.SkipWithError("no point with that under it");
        return;
    }
    // Two points a pixel apart, so that every move moves the marks.
    const tagPOINT points[2] = {{at.x, at.y}, {static_cast<int16_t>(at.x + 1), at.y}};
    int n = 0;
    for (auto _ : state) {
        w->DoMouseMove(points[n], 0, nullptr);
        n ^= 1;
    }
}
BENCHMARK(BM_PointerMoveWithContextCursors)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
