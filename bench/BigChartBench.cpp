// One big document from end to end: the crowded chart with text (10,000
// symbols with a text and a number in each that can hold them, 5,000 routed
// lines), written by our writer to big.VLT, then
//   1. opened as File, Open reads it (the document class with its file
//      stream, the checks before the read, the reader);
//   2. drawn whole at reduce-to-fit and one window at 100 % in the opened
//      document's chart window;
//   3. saved as File, Save saves it (the safe save with its temporary file,
//      flush and rename), and written alone by the writer, which is what
//      the save costs above the disk;
//   4. printed to PDF through Print Drawing, with the peak memory;
//   5. and the real executable: `veltrane big.VLT` from its start to its end
//      when idle, beside the start with no document, and `veltrane /p big.VLT`
//      printing into VELTRANE_PRINT_TO, with its peak memory.
// Each case's label gives its target on the build machine; run the Release
// build with repetitions for the medians.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/CrowdedChart.h"
#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Windows.h"
#include "tests/support/FontManagerHome.h"

extern char** environ;

namespace {

using namespace benchchart;
namespace fs = std::filesystem;

std::string gHome;

fs::path BigChartPath() { return fs::path(gHome) / "big.VLT"; }

bool WriteBigChart(const fs::path& path) {
    TDocRoot* root = TheChart(true).doc->GetDocRoot();
    std::ofstream(path, std::ios::binary);
    auto* file = new VFile(new VFileSpec(0, path.c_str()));
    file->FreeSpecOnDestroy(true);
    VFileStream* stream = NewFileStream(file, kStreamWrite);
    const bool written = root->WriteDocument(stream);
    stream->Close();
    stream->KillStream();
    stream->Free();
    return written;
}

// The big chart's file, written once for every case.
const fs::path& BigChart() {
    static const fs::path path = [] {
        const fs::path p = BigChartPath();
        if (!WriteBigChart(p)) {
            std::fprintf(stderr, "the big chart could not be written to %s\n", p.c_str());
            std::exit(1);
        }
        return p;
    }();
    return path;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A document of the program on the file, read as File, Open reads it;
// nullptr when the read failed.
OMDocument* ReadBigChart(const fs::path& path) {
    auto* doc = new OMDocument;
    doc->IOMDocument(new VFileSpec(0, path.c_str()));
    bool read = false;
    Protect([&] {
        doc->ReadDocument(false);
        read = true;
    }, [](TryHandler& h) { h.propagate = false; });
    if (read) return doc;
    doc->Free();
    return nullptr;
}

void BM_OpenBigChart(benchmark::State& state) {
    const fs::path& path = BigChart();
    for (auto _ : state) {
        OMDocument* doc = ReadBigChart(path);
        if (!doc) {
            state.SkipWithError("the big chart could not be read");
            break;
        }
        state.PauseTiming();
        doc->Free();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.SetLabel("target: under 10 ms");
}
BENCHMARK(BM_OpenBigChart)->Unit(benchmark::kMillisecond);

// The big chart opened with its chart window, kept for the drawing and
// saving cases; its file is a copy of its own, so that saving it leaves the
// others theirs.
Chart& OpenedChart() {
    static Chart chart;
    if (chart.doc) return chart;
    const fs::path copy = fs::path(gHome) / "opened.VLT";
    fs::copy_file(BigChart(), copy, fs::copy_options::overwrite_existing);
    chart.doc = ReadBigChart(copy);
    if (!chart.doc) return chart;
    chart.doc->DoMakeViews(false);
    chart.doc->DoPostMakeViews(false);
    chart.window = chart.doc->GetDocRoot()->GetChartWindowFor(kChart);
    UWNDUPDATE(gClient, chart.window->fInstance);
    return chart;
}

void DrawOpened(benchmark::State& state, int16_t zoom, const char* target) {
    Chart& chart = OpenedChart();
    if (!chart.window) {
        state.SkipWithError("the big chart could not be opened");
        return;
    }
    SetChartZoom(chart, zoom);
    for (auto _ : state) RedrawChart(chart.window);
    state.SetLabel(target);
}

void BM_DrawBigChartReducedToFit(benchmark::State& state) {
    DrawOpened(state, -1, "target: under 50 ms");
}
BENCHMARK(BM_DrawBigChartReducedToFit)->Unit(benchmark::kMillisecond);

void BM_DrawBigChartOneWindowAt100(benchmark::State& state) {
    DrawOpened(state, 100, "target: under 5 ms");
}
BENCHMARK(BM_DrawBigChartOneWindowAt100)->Unit(benchmark::kMillisecond);

void BM_SaveBigChart(benchmark::State& state) {
    Chart& chart = OpenedChart();
    if (!chart.doc) {
        state.SkipWithError("the big chart could not be opened");
        return;
    }
    for (auto _ : state) {
        bool saved = false;
        Protect([&] {
            chart.doc->SaveDocument(304);
            saved = true;
        }, [](TryHandler& h) { h.propagate = false; });
        if (!saved) {
            state.SkipWithError("the big chart could not be saved");
            break;
        }
    }
    state.SetLabel("target: under 10 ms");
}
BENCHMARK(BM_SaveBigChart)->Unit(benchmark::kMillisecond);

// The writer alone onto a file stream, as the save writes its temporary
// file; creating the file and closing the stream (its last buffer load and
// the flush) are left out.
void BM_WriteBigChart(benchmark::State& state) {
    Chart& chart = OpenedChart();
    if (!chart.doc) {
        state.SkipWithError("the big chart could not be opened");
        return;
    }
    const fs::path path = fs::path(gHome) / "written.VLT";
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary);
        auto* file = new VFile(new VFileSpec(0, path.c_str()));
        file->FreeSpecOnDestroy(true);
        state.ResumeTiming();
        // The stream as a document's own: its buffer, then open.
        auto* stream = new VFileStream;
        stream->InitFileStream(true, file);
        stream->SetBufferSize(kDocumentStreamBuffer);
        stream->Open(kStreamWrite);
        const bool written = chart.doc->GetDocRoot()->WriteDocument(stream);
        state.PauseTiming();
        stream->Close();
        stream->KillStream();
        stream->Free();
        if (!written) state.SkipWithError("the big chart could not be written");
        state.ResumeTiming();
        if (!written) break;
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.SetLabel("target: under 10 ms");
}
BENCHMARK(BM_WriteBigChart)->Unit(benchmark::kMillisecond);

void BM_PrintBigChartToPdf(benchmark::State& state) {
    Chart& chart = OpenedChart();
    if (!chart.window) {
        state.SkipWithError("the big chart could not be opened");
        return;
    }
    const fs::path pdf = fs::path(gHome) / "printed.pdf";
    setenv("VELTRANE_PRINT_TO", pdf.c_str(), 1);
    const double before = PeakRssMb();
    for (auto _ : state) {
        chart.window->DoMenuCommand(310);
        state.PauseTiming();
        std::error_code missing;
        const auto size = fs::file_size(pdf, missing);
        if (missing || size == 0) state.SkipWithError("no PDF was written");
        fs::remove(pdf, missing);
        state.ResumeTiming();
    }
    unsetenv("VELTRANE_PRINT_TO");
    state.counters["peak_rss_MB"] = PeakRssMb();
    state.counters["peak_rss_growth_MB"] = PeakRssMb() - before;
    state.SetLabel("target: under 800 ms and 100 MB");
}
BENCHMARK(BM_PrintBigChartToPdf)->Unit(benchmark::kMillisecond);

// ---- The real executable ----

struct Run {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
};

// Runs the program with the arguments on the offscreen platform, in a fresh
// home of its own, to its end; ok when it ended with status 0 in time.
Run RunProgram(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& extra) {
    Run run;
    const fs::path home = fs::path(gHome) / "program-home";
    std::error_code ignored;
    fs::remove_all(home, ignored);
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all, ignored);
    std::map<std::string, std::string> settings = {{"QT_QPA_PLATFORM", "offscreen"},
                                                   {"VELTRANE_HOME", home.string()},
                                                   {"VELTRANE_EXIT_WHEN_IDLE", "1"},
                                                   {"VELTRANE_TIMEOUT", "60"},
                                                   {"XDG_RUNTIME_DIR", (home / "runtime").string()}};
    for (const auto& [name, value] : extra) settings[name] = value;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("VELTRANE_", 0) == 0 || name == "DISPLAY" || name == "WAYLAND_DISPLAY" ||
            settings.count(name))
            continue;
        env.push_back(entry);
    }
    for (const auto& [name, value] : settings) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The program is started by a small helper, this benchmark started
    // afresh: a process spawned straight from this one would count this
    // one's memory as its own peak.
    const fs::path measured = fs::path(gHome) / "measured.txt";
    fs::remove(measured, ignored);
    std::vector<std::string> args = {"/proc/self/exe", "--measure_program=" + measured.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    std::ifstream in(measured);
    long peakKb = 0;
    int programStatus = -1;
    if (!(in >> run.ms >> peakKb >> programStatus)) return run;
    run.peakMb = static_cast<double>(peakKb) / 1024.0;
    run.ok = programStatus == 0;
    return run;
}

// The helper: runs the program with the arguments and this environment, and
// writes its wall time in ms, its peak resident size in KB and its exit
// status (-1 when it did not exit) to the file.
int MeasureProgram(const char* out, int argc, char** argv) {
    std::vector<char*> args = {const_cast<char*>(VELTRANE_PROGRAM)};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The platform's notes on standard error would bury the figures; the
    // exit status tells whether the run went well.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return 1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(out) << ms << " " << usage.ru_maxrss << " " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
                       << "\n";
    return 0;
}

// `veltrane big.VLT` from start to exit, each time beside the start with no
// document; the case's time is the big chart's run.
void BM_ProgramOpensBigChartAndExits(benchmark::State& state) {
    const fs::path& path = BigChart();
    double empty = 0, above = 0;
    for (auto _ : state) {
        const Run bare = RunProgram({}, {});
        const Run big = RunProgram({path.string()}, {});
        if (!bare.ok || !big.ok) {
            state.SkipWithError("the program did not end well");
            break;
        }
        state.SetIterationTime(big.ms / 1000.0);
        empty += bare.ms;
        above += big.ms - bare.ms;
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["empty_start_ms"] = empty / n;
        state.counters["above_empty_ms"] = above / n;
    }
    state.SetLabel("target: under 30 ms above the empty start");
}
BENCHMARK(BM_ProgramOpensBigChartAndExits)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ProgramPrintsBigChart(benchmark::State& state) {
    const fs::path& path = BigChart();
    const fs::path pdf = fs::path(gHome) / "program.pdf";
    double peak = 0;
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove(pdf, ignored);
        const Run run = RunProgram({"/p", path.string()}, {{"VELTRANE_PRINT_TO", pdf.string()}});
        std::error_code missing;
        if (!run.ok || fs::file_size(pdf, missing) == 0 || missing) {
            state.SkipWithError("the program did not print the big chart");
            break;
        }
        state.SetIterationTime(run.ms / 1000.0);
        peak = std::max(peak, run.peakMb);
    }
    state.counters["peak_rss_MB"] = peak;
    state.SetLabel("target: under 800 ms and 100 MB");
}
BENCHMARK(BM_ProgramPrintsBigChart)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strncmp(argv[1], "--measure_program=", 18) == 0)
        return MeasureProgram(argv[1] + 18, argc - 2, argv + 2);
    gHome = StartFramework(argc, argv);
    // Reading matches the document's fonts with the installed ones.
    TestFontManager fonts;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(gHome, ignored);
    std::quick_exit(0);
}
