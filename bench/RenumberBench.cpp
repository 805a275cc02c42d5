// Times automatic renumbering of the crowded chart's 10,000 symbols (each
// with a text and a number) through the document, as the menu runs it: the
// command's DoIt with its start-number dialog answered by a script, then its
// undo and its redo. Each repaints every symbol it renumbers. Leaves out
// opening the chart and the commit, which frees the command's list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/CrowdedChart.h"
#include "editor/AutoRenumberCommand.h"
#include "editor/SymbolNumber.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/Script.h"

namespace {

using namespace benchchart;

// Answers the next start-number dialog with the number.
void ScriptStart(int start) {
    static const std::string path = [] {
        const char* home = std::getenv("VELTRANE_HOME");
        return std::string(home ? home : "/tmp") + "/renumber-script.txt";
    }();
    std::ofstream(path, std::ios::binary) << "dialog 1113 text 11001 \"" << start << "\"; click 10001\n";
    setenv("VELTRANE_SCRIPT", path.c_str(), 1);
    toolkit::testing::reloadScript();
}

void UndoOrRedo(OMDocument* doc) {
    auto* cmd = new VUndoRedoCommand;
    cmd->IUndoRedoCommand(343, doc);
    doc->PerformCommand(cmd);
}

// Arg 0 times the renumbering, 1 its undo, 2 its redo.
void BM_AutoRenumber(benchmark::State& state) {
    Chart& chart = TheChart(true);
    OMDocument* doc = chart.doc;
    TDocRoot* root = doc->GetDocRoot();
    const int16_t first = root->GetDwgPtr(kChart)->objects->head;
    const int part = static_cast<int>(state.range(0));
    int start = 1;
    for (auto _ : state) {
        state.PauseTiming();
        start = start == 1 ? 2 : 1;
        ScriptStart(start);
        auto* cmd = new AutoRenumberCommand;
        cmd->IAutoRenumberCommand(711, doc, kChart);
        if (part != 0) {
            doc->PerformCommand(cmd);
            if (part == 2) UndoOrRedo(doc);
            state.ResumeTiming();
            UndoOrRedo(doc);
        } else {
            state.ResumeTiming();
            doc->PerformCommand(cmd);
        }
        state.PauseTiming();
        const int expected = part == 1 ? -1 : start;
        const int got = GetTheSymbolNumber(root->GetDwgPtr(kChart)->objects->GetObjectPtr(first));
        if (doc->GetLastCommand() == nullptr || (expected > 0 && got != expected)) {
            state.SkipWithError("the renumbering did not run: no command kept or the first symbol's number wrong");
            break;
        }
        doc->CommitLastCommand();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AutoRenumber)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
