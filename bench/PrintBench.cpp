// Printing a crowded chart to PDF: 10,000 symbols in a grid and 5,000
// routed lines between neighbours, over the pages of the PDF device (about a
// hundred pages), through the chart window's Print Drawing; without text and
// with a text and a number in every symbol. Target on the build machine:
// under 2 s and under 200 MB of memory for the whole job.
//
// With --save_chart=FILE the program only writes the chart with text to a
// document file, for timing the program's own print mode on it.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/Printer.h"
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


void PrintChart(benchmark::State& state, Chart& chart) {
    const std::string pdf = std::string(std::getenv("VELTRANE_HOME")) + "/chart.pdf";
    setenv("VELTRANE_PRINT_TO", pdf.c_str(), 1);
    for (auto _ : state) {
        chart.window->DoMenuCommand(310);
        state.PauseTiming();
        std::error_code ignored;
        const auto size = std::filesystem::file_size(pdf, ignored);
        if (ignored || size == 0) state.SkipWithError("no PDF was written");
        state.counters["pdf_bytes"] = static_cast<double>(size);
        std::filesystem::remove(pdf, ignored);
        state.ResumeTiming();
    }
    VPrinter* printer = chart.doc->GetDocRoot()->GetPrinter();
    state.counters["pages"] = static_cast<double>(printer->fPagesAcross) * printer->fPagesDown;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PrintChartToPdf(benchmark::State& state) { PrintChart(state, TheChart()); }
BENCHMARK(BM_PrintChartToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintChartWithTextToPdf(benchmark::State& state) { PrintChart(state, TheChart(true)); }
BENCHMARK(BM_PrintChartWithTextToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

bool SaveChart(const char* path) {
    TDocRoot* root = TheChart(true).doc->GetDocRoot();
    std::ofstream(path, std::ios::binary);
    auto* file = new VFile(new VFileSpec(0, path));
    file->FreeSpecOnDestroy(true);
    VFileStream* stream = NewFileStream(file, kStreamWrite);
    const bool written = root->WriteDocument(stream);
    stream->Close();
    stream->KillStream();
    stream->Free();
    if (!written) std::fprintf(stderr, "the chart could not be written to %s\n", path);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save_chart=", 13) != 0) continue;
        const std::string home = benchchart::StartFramework(argc, argv);
        const bool saved = SaveChart(argv[i] + 13);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        std::quick_exit(saved ? 0 : 1);
    }
    return benchchart::RunBenchmarks(argc, argv);
}
