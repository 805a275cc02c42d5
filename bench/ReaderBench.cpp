// Opening a document: a chart of n symbols with text joined by n / 2 routed
// lines of six vertices each (10,000 symbols and 5,000 lines fill the
// vertex array to 30,000 of its 32,766 items), read from its file through the
// status box into a fresh document root, then freed. Reported beside the
// time: the file's size, the memory the open document holds and the
// process's peak resident size.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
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
#include "tests/support/DocumentBytes.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/LargeChart.h"

namespace {

std::string gFolder;

std::string WriteChart(int symbols) {
    std::string path = gFolder + "/chart-" + std::to_string(symbols) + ".vlt";
    docbytes::Bytes bytes = LargeChart(symbols).Build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool Open(const std::string& path, TDocRoot* root) {
    auto* file = new VFile(new VFileSpec(0, path.c_str()));
    file->FreeSpecOnDestroy(true);
    VFileStream* stream = NewFileStream(file, kStreamRead);
    bool read = root->ReadDocument(stream);
    stream->Close();
    stream->KillStream();
    stream->Free();
    return read;
}

void BM_OpenDocument(benchmark::State& state) {
    const int symbols = static_cast<int>(state.range(0));
    const std::string path = WriteChart(symbols);
    size_t held = 0;
    for (auto _ : state) {
        auto* root = new TDocRoot;
        root->IDocRoot(nullptr);
        size_t before = mallinfo2().uordblks;
        if (!Open(path, root)) {
            state.SkipWithError("the document could not be read");
            root->Free();
            break;
        }
        held = mallinfo2().uordblks - before;
        state.PauseTiming();
        root->Free();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    // The whole process at its peak, the toolkit and Qt included.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
    state.SetComplexityN(symbols);
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenDocument)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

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
