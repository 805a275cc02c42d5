// Routing grows with the drawing: the routes of many random symbol pairs,
// and routed lines linked into a drawing of 10,000 symbols.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "document/ConnectionEnds.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TConnectArray.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ConnectionPrimitives.h"
#include "editor/LineRouter.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"

namespace {

constexpr int16_t kChart = TDocRoot::kChartDrawing;
const QDRect kDrawing{0, 0, 6000, 6000};

struct Pair {
    QDRect a, b;
    int16_t type;
};

std::vector<Pair> RandomPairs(int n) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(20, 80), place(0, 5900), type(1, 12);
    std::vector<Pair> pairs(n);
    auto frame = [&] {
        const int top = place(random), left = place(random);
        return QDRect{int16_t(top), int16_t(left), int16_t(top + size(random)), int16_t(left + size(random))};
    };
    for (Pair& p : pairs) p = Pair{frame(), frame(), int16_t(type(random))};
    return pairs;
}

void BM_RouteRandomPairs(benchmark::State& state) {
    const std::vector<Pair> pairs = RandomPairs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int64_t points = 0;
        for (const Pair& p : pairs) {
            QDPoint out[8];
            int16_t count = 0;
            RouteLine(p.a, p.b, p.type, kDrawing, count, out, true, 36);
            points += count;
        }
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RouteRandomPairs)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// 10,000 symbols on a grid; 5,000 routed lines between neighbours, made and
// then taken out again each round.
void BM_LinkRoutedLines(benchmark::State& state) {
    auto* doc = new OMDocument;
    doc->IOMDocument(nullptr);
    doc->DoInitialState();
    TDocRoot* root = doc->GetDocRoot();
    OMDwgRec* dwg = root->GetDwgPtr(kChart);
    dwg->drawingWidth = dwg->drawingHeight = 6000;
    std::vector<int16_t> symbols;
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 100; ++c) {
            TObjArray* objects = root->GetDwgPtr(kChart)->objects;
            const int16_t i = objects->InsertObject();
            OMObjectRec* o = objects->GetObjectPtr(i);
            o->shape = 4;
            o->visible = 1;
            o->bounds = QDRect{int16_t(r * 60 + 10), int16_t(c * 60 + 5), int16_t(r * 60 + 40), int16_t(c * 60 + 50)};
            symbols.push_back(i);
        }
    std::vector<tyConnectSpec> made(5000);
    for (auto _ : state) {
        for (int k = 0; k < 5000; ++k) {
            const int16_t from = symbols[2 * k], to = symbols[2 * k + 1];
            TObjArray* objects = root->GetDwgPtr(kChart)->objects;
            const QDRect a = objects->GetObjectPtr(from)->bounds, b = objects->GetObjectPtr(to)->bounds;
            QDPoint points[8];
            int16_t count = 0;
            const int16_t type = int16_t(1 + k % 12);
            RouteLine(a, b, type, kDrawing, count, points, true, 8);
            CreateLineFromPoints(root, kChart, type, points, count, made[k], from, to);
        }
        state.PauseTiming();
        for (tyConnectSpec& s : made) root->RemoveConnection(s, kChart);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
    doc->SetChangeCount(0);
    doc->CloseAndFree();
}
BENCHMARK(BM_LinkRoutedLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char home[] = "/tmp/veltrane-bench-XXXXXX";
    if (mkdtemp(home)) setenv("VELTRANE_HOME", home, 1);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::quick_exit(0);
}
