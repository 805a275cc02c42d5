// Adding symbols one by one, as paste, duplicate and the undo of a large
// deletion add them: 20,000 process symbols, each with its empty text, made
// in a fresh drawing of a document without windows. The time covers the
// symbols only; making and freeing the document is left out. Target on the
// build machine: under 50 ms.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/CrowdedChart.h"
#include "document/OMDocument.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/ObjectUtilities.h"

namespace {

constexpr int16_t kProcess = 4;

void BM_AddSymbolsOneByOne(benchmark::State& state) {
    const int symbols = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* doc = new OMDocument;
        doc->IOMDocument(nullptr);
        doc->DoInitialState();
        TDocRoot* root = doc->GetDocRoot();
        state.ResumeTiming();
        for (int i = 0; i < symbols; ++i) {
            const auto top = static_cast<int16_t>((i / 150) * 60), left = static_cast<int16_t>((i % 150) * 60);
            const QDRect r{top, left, static_cast<int16_t>(top + 40), static_cast<int16_t>(left + 50)};
            Util_Create1Object(root, benchchart::kChart, kProcess, false, r);
        }
        state.PauseTiming();
        const int16_t made = root->GetDwgPtr(benchchart::kChart)->objects->Size();
        doc->Free();
        state.ResumeTiming();
        if (made != symbols) {
            state.SkipWithError("the drawing does not hold every symbol added");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * symbols);
}
BENCHMARK(BM_AddSymbolsOneByOne)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchchart::RunBenchmarks(argc, argv); }
