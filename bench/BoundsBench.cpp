// Moving every symbol of the crowded chart, all selected, with their lines:
// the move, its undo and its redo.
#include <benchmark/benchmark.h>

#include "bench/CrowdedChart.h"
#include "editor/MoveCommand.h"
#include "document/OMConnectRec.h"
#include "document/TConnectArray.h"
#include "framework/UndoRedoCommand.h"

namespace {

// The crowded chart keeps its first 3,000 lines, so that a copy of each
// still fits the vertex array; every symbol is selected.
void Prepare(TDocRoot* root) {
    OMDwgRec* d = root->GetDwgPtr(benchchart::kChart);
    int kept = 0;
    for (int32_t i = d->connections->GetLowBound(); i < d->connections->GetHighBound(); ++i) {
        const OMConnectRec* c = d->connections->GetConnPtr(static_cast<int16_t>(i));
        if (c->free) continue;
        if (++kept > 3000) root->RemoveConnection(benchchart::kChart, static_cast<int16_t>(i));
        d = root->GetDwgPtr(benchchart::kChart);
    }
    for (int32_t i = d->objects->GetLowBound(); i < d->objects->GetHighBound(); ++i) {
        OMObjectRec* o = d->objects->GetObjectPtr(static_cast<int16_t>(i));
        if (!o->free) o->selected = 1;
    }
    root->UpdateSelection(benchchart::kChart);
}

void Flip(OMDocument* doc) {
    auto* cmd = new VUndoRedoCommand;
    cmd->IUndoRedoCommand(343, doc);
    doc->PerformCommand(cmd);
}

void BM_MoveUndoRedo(benchmark::State& state) {
    benchchart::Chart& chart = benchchart::TheChart();
    if (!chart.doc || !chart.window) {
        state.SkipWithError("the crowded chart could not be opened");
        return;
    }
    OMDocument* doc = chart.doc;
    TDocRoot* root = doc->GetDocRoot();
    static bool prepared = false;
    if (!prepared) Prepare(root);
    prepared = true;
    const int phase = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        doc->CommitLastCommand();
        auto* move = new MoveCommand(benchchart::kChart);
        move->IMoveCommand(805, doc, true, true, QDPoint{1, 1});
        if (phase > 0) {
            doc->PerformCommand(move);
            if (phase > 1) Flip(doc);
            state.ResumeTiming();
            Flip(doc);
        } else {
            state.ResumeTiming();
            doc->PerformCommand(move);
        }
    }
    doc->CommitLastCommand();
}
// 0 the move, 1 its undo, 2 its redo.
BENCHMARK(BM_MoveUndoRedo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
