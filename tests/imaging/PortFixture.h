// A shown window with a graf on its backing image, the document colours, the
// pattern brushes from the program's resources and a toolkit port ready to
// be pointed at the graf. The previous current port comes back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/Globals.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "imaging/DocumentColours.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/platform/InstanceFixture.h"

class PortTest : public InstanceTest {
protected:
    static constexpr uint32_t kWhitePixel = 0xFFFFFFFF, kBlackPixel = 0xFF000000;

    void SetUp() override {
        InstanceTest::SetUp();
        setenv("VELTRANE_CLOCK", "manual", 1);
        savedModule = gClient.module;
        gClient.module = toolkit::testing::moduleId();
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        ASSERT_NE(idResFile, 0u);
        InitVLTColors();
        ASSERT_TRUE(InitBrushMgr());
        savedPort = imgGetPort();

        app = MakeApp();
        ASSERT_NE(app, 0u);
        UMSGSEND(c, app, umsg::Show, 1, 1);
        window = MakeWindow(app, URect{0, 0, 320, 360});
        ASSERT_NE(window, 0u);
        UMSGSEND(c, window, umsg::Show, 1, 1);
        Drain();
        graf = UWNDOPENDC(c, window, 1);
        ASSERT_NE(graf, 0u);

        port = new imgPortUCS;
        port->IImgPortUCS(nullptr, 0, 0, 240, 180);
    }

    void TearDown() override {
        imgSetPort(savedPort);
        if (port) port->Free();
        for (imgPortUCS* p : extraPorts) p->Free();
        if (graf) UWNDCLOSEDC(c, window, graf, 0);
        DestroyBrushMgr();
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        gClient.module = savedModule;
        toolkit::testing::clearResourceSources();
        InstanceTest::TearDown();
        unsetenv("VELTRANE_CLOCK");
    }

    // The port drawing on the window's graf, current.
    void FocusOnWindow(imgPortUCS* p = nullptr) {
        if (!p) p = port;
        p->SetDC(graf, window);
        p->Focus(1);
    }

    imgPortUCS* AnotherPort() {
        auto* p = new imgPortUCS;
        p->IImgPortUCS(nullptr, 0, 0, 240, 180);
        extraPorts.push_back(p);
        return p;
    }

    // What the graf holds now.
    UGrafPen GrafPen() {
        UGrafPen r{};
        UGRAFGETATTRS(c, graf, 0, ugrafattr::Pen, 63, &r);
        return r;
    }
    UGrafFill GrafFill() {
        UGrafFill r{};
        UGRAFGETATTRS(c, graf, 0, ugrafattr::Fill, 31, &r);
        return r;
    }
    UGrafBack GrafBack() {
        UGrafBack r{};
        UGRAFGETATTRS(c, graf, 0, ugrafattr::Back, 15, &r);
        return r;
    }
    UGrafText GrafText() {
        UGrafText r{};
        UGRAFGETATTRS(c, graf, 0, ugrafattr::Text, 63, &r);
        return r;
    }

    // The window's pixels so far (drawing through the graf shows at once).
    uint32_t Pixel(int x, int y) { return toolkit::testing::pixelAt(window, x, y); }

    static uint32_t PixelOf(tagUGrafColor c) {
        return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    }

    // Whether the toolkit cannot make pattern brushes yet.
    bool PatternBrushesPending() {
        const uint16_t rows[8] = {};
        Client probe;
        UId brush = UGRAFCREATEMONOPATTERN(probe, 8, 8, rows, 0, 4);
        if (brush) UGRAFRELEASE(probe, brush);
        return probe.code == ustatus::kGrafCannotMake;
    }

    bool LinesPending() {
        Client probe;
        UGRAFMOVETO(probe, graf, 0, 0);
        return probe.code == ustatus::kGrafCannotMake;
    }

    bool TextPending() {
        Client probe;
        int16_t w = 0, h = 0;
        UGRAFMEASURETEXT(probe, graf, "a", 1, &w, &h, 0, 0);
        return probe.code == ustatus::kGrafCannotMake;
    }

    bool PolygonsPending() {
        Client probe;
        const UPoint points[3] = {{0, 0}, {4, 0}, {0, 4}};
        UId polygon = UGRAFCREATEPOLY(probe, points, 3, 0, 1);
        if (polygon) UGRAFRELEASE(probe, polygon);
        return probe.code == ustatus::kGrafCannotMake;
    }

    UId app = 0, window = 0, graf = 0;
    imgPortUCS* port = nullptr;
    std::vector<imgPortUCS*> extraPorts;
    imgPort* savedPort = nullptr;
    uint32_t savedModule = 0;
};
