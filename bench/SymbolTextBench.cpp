// Redrawing a 2,000 x 1,500 view of 2,000 symbols, each with a text of two
// lines in two fonts (bold Arial over italic Times New Roman), through a
// drawing port as the chart window draws its objects (the window itself is
// held to the screen's size, so the view is a bitmap). Every symbol's text is drawn by a widget
// made for the one drawing, so what this times is mostly the making of those
// widgets and their fonts. Target on the build machine: under 50 ms a redraw
// in a release build. Opening the document and laying the texts out are left
// out.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/CrowdedChart.h"
#include "editor/SymbolTextRecord.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"
#include "text/FontManager.h"

namespace {

using namespace benchchart;

constexpr int kTextColumns = 40, kTextRows = 50;

// One symbol's two lines, each in its own run.
void GiveStyledText(TDocRoot* root, int16_t object, int n) {
    Util_CreateVarText(root, kChart, object);
    OMObjectRec* o = root->GetDwgPtr(kChart)->objects->GetObjectPtr(object);
    const std::string first = "Step " + std::to_string(n) + "\r";
    const std::string words = first + "check";
    VVarText text(o->text);
    text.SetSymbolText(words.data(), static_cast<int32_t>(words.size()));
    tyScrpSTElement runs[2]{};
    runs[0].font = static_cast<int16_t>(FontManager::FMGetFontNumber(root->fontMapper, "Arial"));
    runs[0].face = 1;
    runs[0].size = 9;
    runs[1].start = static_cast<int32_t>(first.size());
    runs[1].font = static_cast<int16_t>(FontManager::FMGetFontNumber(root->fontMapper, "Times New Roman"));
    runs[1].face = 2;
    runs[1].size = 9;
    runs[1].color = QDRGBColor{0xFF00, 0, 0};
    uint8_t section[2 + sizeof runs];
    const int16_t count = 2;
    std::memcpy(section, &count, 2);
    std::memcpy(section + 2, runs, sizeof runs);
    text.SetSymbolStyleHandle(section, count);
    o = root->GetDwgPtr(kChart)->objects->GetObjectPtr(object);
    o->dataSize = VMemGetHandleSize(o->text);
}

Chart& TextChart() {
    static Chart chart;
    if (chart.doc) return chart;
    auto* doc = new OMDocument;
    doc->IOMDocument(nullptr);
    doc->DoInitialState();
    TDocRoot* root = doc->GetDocRoot();
    OMDwgRec* dwg = root->GetDwgPtr(kChart);
    dwg->drawingWidth = 2100;
    dwg->drawingHeight = 1600;
    for (int r = 0; r < kTextRows; ++r)
        for (int c = 0; c < kTextColumns; ++c) {
            TObjArray* objects = root->GetDwgPtr(kChart)->objects;
            const int16_t i = objects->InsertObject();
            OMObjectRec* o = objects->GetObjectPtr(i);
            o->shape = 4;
            o->bounds = QDRect{static_cast<int16_t>(r * 30), static_cast<int16_t>(c * 50),
                               static_cast<int16_t>(r * 30 + 28), static_cast<int16_t>(c * 50 + 48)};
            o->visible = 1;
            o->lineAttr = 1;
            o->penPattern = 12;
            o->penColor = kVLTBlack;
            o->fillPattern = 2;
            o->fillColor = kVLTWhite;
            o->textBackground = 1;
            GiveStyledText(root, i, r * kTextColumns + c + 1);
        }
    dwg = root->GetDwgPtr(kChart);
    dwg->windowRect = QDRect{0, 0, 1500, 2000};
    doc->DoMakeViews(false);
    doc->DoPostMakeViews(false);
    chart.doc = doc;
    chart.window = root->GetChartWindowFor(kChart);
    return chart;
}

void BM_RedrawStyledSymbolText(benchmark::State& state) {
    Chart& chart = TextChart();
    TDocRoot* root = chart.doc->GetDocRoot();
    // The whole view at once: a 2,000 x 1,500 bitmap of the screen's kind,
    // drawn through a drawing port as the chart window draws its objects.
    const UId screen = UWNDOPENSCREENDC(gClient);
    URect frame{0, 0, 2000, 1500};
    const UId bitmap = UGRAFOPENBITMAP(gClient, screen, &frame);
    if (!bitmap) {
        state.SkipWithError("no bitmap to draw on");
        return;
    }
    imgPort* saved = imgGetPort();
    auto* port = new imgPortUCS;
    port->IImgPortUCS(nullptr, 0, 0, 2000, 1500);
    port->SetDC(bitmap, screen);
    port->Focus(1);
    SetSymManDocRoot(root, kChart);
    TObjArray* objects = root->GetDwgPtr(kChart)->objects;
    auto drawAll = [&] {
        objects->ForEachVisibleObject(
            [](void* item, intptr_t) {
                auto* o = static_cast<OMObjectRec*>(item);
                LookupSymManager(o)->Draw(o, false);
                return true;
            },
            0);
    };
    for (auto _ : state) drawAll();
    state.SetItemsProcessed(state.iterations() * kTextRows * kTextColumns);
    if (gClient.code != 0) state.SkipWithError("a drawing call failed");
    imgSetPort(saved);
    port->Free();
    UGRAFRELEASE(gClient, UGRAFCLOSEBITMAP(gClient, bitmap));
    UWNDCLOSESCREENDC(gClient, screen);
}
BENCHMARK(BM_RedrawStyledSymbolText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string home = StartFramework(argc, argv);
    FMInitFontManager(0, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::quick_exit(0);
}
