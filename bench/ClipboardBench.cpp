// Times Copy and Paste of the whole selection on charts of 1,000 to 10,000
// symbols with text, in rows of a hundred, and half as many routed lines
// between neighbours: Copy without pictures (the chart data go through the
// clipboard file, as data of this size do), Paste of what was copied, and
// Copy of 1,000 symbols with both pictures. Leaves out building and opening
// the charts, selecting, and taking pasted items out again between runs. A
// copy that leaves no chart data, or a paste that adds the wrong number of
// symbols, stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/CrowdedChart.h"
#include "document/OMDefaultRec.h"
#include "document/TObjArray.h"
#include "framework/UndoRedoCommand.h"
#include "shell/Clipboard.h"
#include "shell/CutCopyAndPasteCmd.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"
#include "tests/support/FontManagerHome.h"

namespace {

using namespace benchchart;

constexpr int kPerRow = 100;

// A chart of rows of symbols with text and a line between each pair, in its
// window, every symbol selected.
struct SizedChart {
    OMDocument* doc = nullptr;
    OMChartWindow* window = nullptr;
    int symbols = 0;
};

SizedChart& ChartOf(int symbols) {
    static std::map<int, SizedChart> charts;
    SizedChart& chart = charts[symbols];
    if (chart.doc) return chart;
    auto* doc = new OMDocument;
    doc->IOMDocument(nullptr);
    doc->DoInitialState();
    TDocRoot* root = doc->GetDocRoot();
    const int rows = symbols / kPerRow;
    OMDwgRec* dwg = root->GetDwgPtr(kChart);
    dwg->drawingWidth = kPerRow * kPitch;
    dwg->drawingHeight = static_cast<int16_t>(2 * rows * kPitch);
    std::vector<int16_t> index(static_cast<size_t>(symbols), 0);
    for (int n = 0; n < symbols; ++n) {
        const int r = n / kPerRow, c = n % kPerRow;
        TObjArray* objects = root->GetDwgPtr(kChart)->objects;
        const int16_t i = objects->InsertObject();
        OMObjectRec* o = objects->GetObjectPtr(i);
        o->shape = 4;
        o->bounds = QDRect{static_cast<int16_t>(r * kPitch + 10), static_cast<int16_t>(c * kPitch + 5),
                           static_cast<int16_t>(r * kPitch + 40), static_cast<int16_t>(c * kPitch + 50)};
        o->visible = 1;
        o->selected = 1;
        o->lineAttr = 1;
        o->penPattern = 12;
        o->penColor = kVLTBlack;
        o->fillPattern = 2;
        o->fillColor = kVLTWhite;
        index[size_t(n)] = i;
        GiveText(root, i, n + 1);
    }
    const QDRect drawing{0, 0, dwg->drawingHeight, dwg->drawingWidth};
    for (int n = 0; n + 1 < symbols; n += 2) {
        TObjArray* objects = root->GetDwgPtr(kChart)->objects;
        const QDRect a = objects->GetObjectPtr(index[size_t(n)])->bounds;
        const QDRect b = objects->GetObjectPtr(index[size_t(n) + 1])->bounds;
        QDPoint points[8];
        int16_t count = 0;
        const int16_t type = static_cast<int16_t>(1 + (n / 2) % 12);
        RouteLine(a, b, type, drawing, count, points, true, 8);
        tyConnectSpec spec{};
        CreateLineFromPoints(root, kChart, type, points, count, spec, index[size_t(n)], index[size_t(n) + 1]);
    }
    root->UpdateSelection(kChart);
    root->GetDwgPtr(kChart)->windowRect = QDRect{0, 0, 600, 800};
    doc->DoMakeViews(false);
    doc->DoPostMakeViews(false);
    chart.doc = doc;
    chart.window = root->GetChartWindowFor(kChart);
    chart.symbols = symbols;
    return chart;
}

void SetUpClipboard(bool pictures) {
    if (!gClipboard) {
        gClipboard = new Clipboard;
        gClipboard->IClipboard();
        gClipboardPathName.predefined = false;
        gClipboardPathName.path = getenv("VELTRANE_HOME");
        std::strcpy(gClipboardFileName, "CLIPBORD.CLP");
        // The large-copy question is not asked of a benchmark.
        VPrefSetInt(gSystemGroup, "WarnBeforeCopyOfXNumSymbols", 1 << 30);
        VPrefSetInt(gSystemGroup, "WarnBeforeCopyOfXNumPixels", 1 << 30);
    }
    VPrefSetBool(gSystemGroup, "ShouldCutOrCopyImages", pictures ? 1 : 0);
}

void Run(OMDocument* doc, int32_t command, QDPoint offset = QDPoint{0, 0}) {
    auto* c = new CutCopyAndPasteCmd;
    c->ICutCopyAndPasteCmd(command, doc->GetDocRoot(), kChart);
    c->fOffset = offset;
    doc->PerformCommand(c);
}

bool Copied() {
    return !toolkit::testing::clipboardBytes("application/x-veltrane-private").empty();
}

void Copy(benchmark::State& state, bool pictures) {
    SizedChart& chart = ChartOf(static_cast<int>(state.range(0)));
    SetUpClipboard(pictures);
    for (auto _ : state) {
        state.PauseTiming();
        toolkit::testing::setClipboard({});
        state.ResumeTiming();
        Run(chart.doc, CutCopyAndPasteCmd::kCopy);
        if (!Copied()) {
            state.SkipWithError("the copy left no chart data");
            break;
        }
        if (pictures && toolkit::testing::clipboardBytes("image/png").empty()) {
            state.SkipWithError("the copy left no pictures");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_CopyWithoutPictures(benchmark::State& state) { Copy(state, false); }
BENCHMARK(BM_CopyWithoutPictures)
    ->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_CopyWithPictures(benchmark::State& state) { Copy(state, true); }
BENCHMARK(BM_CopyWithPictures)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Paste(benchmark::State& state) {
    SizedChart& chart = ChartOf(static_cast<int>(state.range(0)));
    SetUpClipboard(false);
    Run(chart.doc, CutCopyAndPasteCmd::kCopy);
    if (!Copied()) {
        state.SkipWithError("the copy left no chart data");
        return;
    }
    TDocRoot* root = chart.doc->GetDocRoot();
    const int16_t before = root->GetDwgPtr(kChart)->objects->Size();
    for (auto _ : state) {
        Run(chart.doc, CutCopyAndPasteCmd::kPaste, QDPoint{0, 0});
        state.PauseTiming();
        const int16_t after = root->GetDwgPtr(kChart)->objects->Size();
        // Taken out again: undone, then committed.
        auto* undo = new VUndoRedoCommand;
        undo->IUndoRedoCommand(343, chart.doc);
        chart.doc->PerformCommand(undo);
        chart.doc->CommitLastCommand();
        // What was pasted is the selection now; the next copy wants it all.
        root->SelectAllSymbols(kChart, 0, 1);
        state.ResumeTiming();
        if (after - before != chart.symbols) {
            state.SkipWithError("the paste did not add every symbol");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Paste)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

// Pasting reads the copied texts' fonts, which the font manager matches with
// installed ones; its INI files stay in the benchmark's folder.
int main(int argc, char** argv) {
    const std::string home = StartFramework(argc, argv);
    TestFontManager fonts{{"Arial", "Courier New", "Times New Roman"}};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::quick_exit(0);
}
