// The crowded chart the drawing and printing benchmarks share: 10,000
// symbols in a grid and 5,000 routed lines between neighbours, opened once
// in a chart window of 800 x 600; and the same chart with a line of text and
// a number in every symbol that can hold them.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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
#include "editor/ObjectUtilities.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/Globals.h"
#include "framework/InstanceCallbacks.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "document/ShapePredicates.h"
#include "imaging/DocumentColours.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "text/VarText.h"

namespace benchchart {

constexpr int16_t kChart = TDocRoot::kChartDrawing;
constexpr int kRows = 100, kColumns = 100, kPitch = 60;
constexpr int kLinesPerRow = 50;
constexpr int16_t kShapes[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct Chart {
    OMDocument* doc = nullptr;
    OMChartWindow* window = nullptr;
};

// Gives the symbol a text of its own and a number.
inline void GiveText(TDocRoot* root, int16_t object, int n) {
    Util_CreateVarText(root, kChart, object);
    OMObjectRec* o = root->GetDwgPtr(kChart)->objects->GetObjectPtr(object);
    const std::string words = "Step " + std::to_string(n) + ": check the order";
    VVarText text(o->text);
    text.SetSymbolText(words.data(), static_cast<int32_t>(words.size()));
    text.SetSymbolNumber(n);
    o = root->GetDwgPtr(kChart)->objects->GetObjectPtr(object);
    o->dataSize = VMemGetHandleSize(o->text);
}

inline Chart& TheChart(bool withText = false) {
    static Chart plain, texts;
    Chart& chart = withText ? texts : plain;
    if (chart.doc) return chart;
    auto* doc = new OMDocument;
    doc->IOMDocument(nullptr);
    doc->DoInitialState();
    TDocRoot* root = doc->GetDocRoot();
    OMDwgRec* dwg = root->GetDwgPtr(kChart);
    dwg->drawingWidth = kColumns * kPitch;
    dwg->drawingHeight = kRows * kPitch;
    OMDefaultRec* d = root->LockDefaults();
    d->showRulers = 1;
    root->UnlockDefaults();

    int16_t index[kRows][kColumns];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TObjArray* objects = root->GetDwgPtr(kChart)->objects;
            const int16_t i = objects->InsertObject();
            OMObjectRec* o = objects->GetObjectPtr(i);
            o->shape = static_cast<uint8_t>(kShapes[(r * kColumns + c) % 12]);
            o->bounds = QDRect{static_cast<int16_t>(r * kPitch + 10), static_cast<int16_t>(c * kPitch + 5),
                               static_cast<int16_t>(r * kPitch + 40), static_cast<int16_t>(c * kPitch + 50)};
            o->visible = 1;
            o->lineAttr = 1;
            o->penPattern = 12;
            o->penColor = kVLTBlack;
            o->fillPattern = 2;
            o->fillColor = kVLTWhite;
            o->textBackground = 1;
            index[r][c] = i;
            if (withText && ShapeCanHaveText(o->shape)) GiveText(root, i, r * kColumns + c + 1);
        }
    const QDRect drawing{0, 0, static_cast<int16_t>(kRows * kPitch), static_cast<int16_t>(kColumns * kPitch)};
    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < kLinesPerRow; ++k) {
            const int16_t from = index[r][2 * k], to = index[r][2 * k + 1];
            TObjArray* objects = root->GetDwgPtr(kChart)->objects;
            const QDRect a = objects->GetObjectPtr(from)->bounds, b = objects->GetObjectPtr(to)->bounds;
            QDPoint points[8];
            int16_t count = 0;
            const int16_t type = static_cast<int16_t>(1 + (r + k) % 12);
            RouteLine(a, b, type, drawing, count, points, true, 8);
            tyConnectSpec spec{};
            CreateLineFromPoints(root, kChart, type, points, count, spec, from, to);
        }

    OMDwgRec* chartRec = root->GetDwgPtr(kChart);
    chartRec->windowRect = QDRect{0, 0, 600, 800};
    doc->DoMakeViews(false);
    doc->DoPostMakeViews(false);
    chart.doc = doc;
    chart.window = root->GetChartWindowFor(kChart);
    UWNDUPDATE(gClient, chart.window->fInstance);
    return chart;
}

// Draws the whole chart window again into its backing image.
inline void RedrawChart(OMChartWindow* w) {
    UWNDINVALIDATERECT(gClient, w->fInstance, nullptr);
    UWNDUPDATE(gClient, w->fInstance);
}

// Shows the chart at reduce-to-fit (zoom -1, the whole drawing in the window)
// or at the zoom given, somewhere in the middle of the drawing.
inline void SetChartZoom(Chart& chart, int16_t zoom) {
    TDocRoot* root = chart.doc->GetDocRoot();
    OMDwgRec* dwg = root->GetDwgPtr(kChart);
    dwg->zoom = zoom;
    OMChartWindow* w = chart.window;
    if (zoom == -1) {
        w->fCanvas->SetMargins(tagRECT{0, 0, 0, 0});
        URect content{};
        UWNDGETCONTENT(gClient, w->fInstance, &content, ucoord::Content);
        const int32_t f = CalcReduceToFitPercent(dwg, content.right, content.bottom);
        w->fCanvas->SetScales(f, f);
    } else {
        w->fCanvas->SetMargins(tagRECT{16, 16, 0, 0});
        w->fCanvas->SetScales(ScaleForZoom(zoom), ScaleForZoom(zoom));
        w->fCanvas->SetOrigin(2400, 2400);
    }
}

// Starts the program's framework on the offscreen platform, with its INI
// files in a scratch folder, which it answers.
inline std::string StartFramework(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char home[] = "/tmp/veltrane-bench-XXXXXX";
    if (!mkdtemp(home)) {
        std::perror("no scratch folder for the benchmark");
        std::exit(1);
    }
    setenv("VELTRANE_HOME", home, 1);
    toolkit::testing::startQt(argc, argv);
    InitToolkitModules();
    gClient.module = toolkit::testing::moduleId();
    idResFile = URESOPENMODULE(gClient, gClient.module, 1);
    RegisterFrameworkProcs();
    RegisterChartWindowProcs();
    auto* app = new VApplication;
    gApplication = app;
    app->IApplication(nullptr, 2000);
    UMSGSEND(gClient, app->fInstance, umsg::Show, 1, 1);
    InitVLTColors();
    InitBrushMgr();
    InitSymbolManager();
    return home;
}

// Starts the framework, runs the benchmarks and ends without tearing down
// the charts they share.
inline int RunBenchmarks(int argc, char** argv) {
    const std::string home = StartFramework(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    std::quick_exit(0);
}

}  // namespace benchchart
