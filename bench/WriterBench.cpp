// Saving a document: a chart of n symbols with text joined by n / 2 routed
// lines of six vertices each, read once, then written again and again
// through the writer onto a file stream, as a save writes its temporary
// file. The time runs from opening the stream to the end of the write; the
// close, which drains the last buffer load and flushes the file to disk, is
// left out. Reported beside it: the file's size.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/TDocRoot.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/LargeChart.h"

namespace {

std::string gFolder;

VFileStream* StreamOn(const std::string& path, int32_t mode) {
    auto* file = new VFile(new VFileSpec(0, path.c_str()));
    file->FreeSpecOnDestroy(true);
    return NewFileStream(file, mode);
}

void Kill(VFileStream* stream) {
    stream->Close();
    stream->KillStream();
    stream->Free();
}

// The chart read into a document root, as an open document holds it.
TDocRoot* OpenChart(int symbols) {
    const std::string path = gFolder + "/chart-" + std::to_string(symbols) + ".vlt";
    docbytes::Bytes bytes = LargeChart(symbols).Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto* root = new TDocRoot;
    root->IDocRoot(nullptr);
    VFileStream* stream = StreamOn(path, kStreamRead);
    bool read = root->ReadDocument(stream);
    Kill(stream);
    std::filesystem::remove(path);
    if (!read) {
        root->Free();
        return nullptr;
    }
    return root;
}

void BM_SaveDocument(benchmark::State& state) {
    const int symbols = static_cast<int>(state.range(0));
    TDocRoot* root = OpenChart(symbols);
    if (!root) {
        state.SkipWithError("the chart could not be read");
        return;
    }
    const std::string path = gFolder + "/saved.vlt";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary);
        state.ResumeTiming();
        VFileStream* stream = StreamOn(path, kStreamWrite);
        bool written = root->WriteDocument(stream);
        state.PauseTiming();
        Kill(stream);
        if (!written) {
            state.SkipWithError("the document could not be written");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.SetComplexityN(symbols);
    std::filesystem::remove(path);
    root->Free();
}
BENCHMARK(BM_SaveDocument)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    gFolder = pattern;
    // Reading matches a document's fonts with the installed ones; the font
    // INI files stay in the benchmark's folder.
    setenv("VELTRANE_HOME", gFolder.c_str(), 1);
    TestFontManager fonts{{"Arial", "Courier New", "Times New Roman"}};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(gFolder);
    return 0;
}
