// A chart document on the program's own menu bar: the application of the
// tests with the program's resources and menus, the symbol managers, the
// document colours and pattern brushes, and a new document whose chart the
// tests fill and open in its chart window.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/OMDocument.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/CanvasDescription.h"
#include "framework/Failure.h"
#include "framework/List.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "imaging/Geometry.h"
#include "shell/ToolPalette.h"
#include "tests/editor/ChartRecords.h"
#include "tests/shell/MenuBarFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramHome.h"
#include "tests/support/SeamFiles.h"

class ChartWindowTest : public MenuBarTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.ok());
        MenuBarTest::SetUp();
        RegisterChartWindowProcs();
        UMSGSEND(gClient, idApp, umsg::Show, 1, 1);
        InitVLTColors();
        ASSERT_TRUE(InitBrushMgr());
        ASSERT_TRUE(InitSymbolManager());
        gLastSymbolHit = 0;
        gUntitledDocCounter = 0;
    }

    void TearDown() override {
        while (app->fDocuments && app->fDocuments->Size() > 0) {
            auto* doc = static_cast<VDocument*>(app->fDocuments->At(1));
            doc->SetChangeCount(0);
            doc->CloseAndFree();
        }
        DestroySymbolManager();
        DestroyBrushMgr();
        MenuBarTest::TearDown();
    }

    // A new document with its root set up, no window yet.
    OMDocument* NewDocument() {
        auto* doc = new OMDocument;
        doc->IOMDocument(nullptr);
        doc->DoInitialState();
        return doc;
    }
    TDocRoot* Root(OMDocument* doc) { return doc->GetDocRoot(); }

    // Opens the chart's window at the frame, shown, and lets it draw. The
    // window is made as the document makes it, but without the page setup,
    // so the chart keeps the size and pages the test gave it.
    OMChartWindow* Open(OMDocument* doc, tagRECT frame = tagRECT{0, 0, 420, 320}) {
        OMDwgRec* d = chart::Dwg(Root(doc));
        imgPreferredToImgRect(frame, d->windowRect);
        Root(doc)->MakeChartWindowFor(chart::kChart);
        doc->DoPostMakeViews(false);
        OMChartWindow* w = Root(doc)->GetChartWindowFor(chart::kChart);
        if (w) UWNDUPDATE(gClient, w->fInstance);
        return w;
    }

    PixelImage Picture(OMChartWindow* w) {
        UWNDUPDATE(gClient, w->fInstance);
        int width = 0, height = 0;
        toolkit::testing::imageSize(w->fInstance, &width, &height);
        PixelImage image(width, height, 0);
        std::vector<uint32_t> pixels;
        toolkit::testing::imageBytes(w->fInstance, &pixels);
        image.pixels = pixels;
        return image;
    }

    // The item's check, enabled state and text, read back from the menu bar.
    struct Item {
        bool checked = false, enabled = false;
        std::string text;
    };
    Item ItemOf(int32_t command) {
        Item item;
        char text[256] = "";
        MBGetMenuItemState(command, &item.checked, &item.enabled, text, sizeof text);
        item.text = text;
        return item;
    }

    ProgramHome home;
    SeamFiles seams;
};

// A chart window test on a new document of its own, made before each test;
// the document's last command is committed after it, so that what the
// command still holds is freed.
class ChartDocumentTest : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
    }
    void TearDown() override {
        doc->CommitLastCommand();
        ChartWindowTest::TearDown();
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
};

// The error a body raises, 0 when it raises none; the failure stops here.
inline int16_t RaisedBy(const std::function<void()>& body) {
    int16_t error = 0;
    Protect(body, [&](TryHandler& h) {
        error = gLastError;
        h.propagate = false;
    });
    return error;
}
