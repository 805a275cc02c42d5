#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CanvasDescription.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/Windows.h"
#include "shell/WindowPlacement.h"
#include "tests/framework/DocumentFixture.h"
#include "tests/framework/Raised.h"

namespace {

using Log = std::vector<std::string>;

class Windows : public DocumentTest {
protected:
    URect Area() {
        URect area{};
        UWNDGETCONTENT(gClient, idApp, &area, ucoord::Content);
        return area;
    }
    URect Frame(VWindow* w) {
        URect frame{};
        UWNDGETFRAME(gClient, w->GetInst(), &frame, ucoord::Parent);
        return frame;
    }
    int AppWindows() const { return app->fWindows->Size(); }
};

TEST_F(Windows, AWindowIsKeptInsideTheApplicationsArea) {
    const URect area = Area();
    ASSERT_GT(area.right, 300);
    ASSERT_GT(area.bottom, 200);
    const int16_t w = area.right, h = area.bottom;
    const struct {
        const char* what;
        tagRECT frame;
        int16_t left, top;
    } cases[] = {
        {"inside", {30, 40, 230, 190}, 30, 40},
        {"past the right and bottom", {int16_t(w - 50), int16_t(h - 20), int16_t(w + 150), int16_t(h + 130)},
         int16_t(w - 200), int16_t(h - 150)},
        {"before the left and top", {-80, -60, 120, 90}, 0, 0},
        {"larger than the area", {-50, -40, int16_t(w + 200), int16_t(h + 300)}, 0, 0},
    };
    for (const auto& t : cases) {
        LoggedWindow* window = NewWindow(nullptr, t.frame);
        const URect frame = Frame(window);
        EXPECT_EQ(frame.left, t.left) << t.what;
        EXPECT_EQ(frame.top, t.top) << t.what;
        // Sized to the frame: the size asked for is the frame's less one
        // pixel each way, which the toolkit counts to the last pixel.
        EXPECT_EQ(frame.right - frame.left, t.frame.right - t.frame.left) << t.what;
        EXPECT_EQ(frame.bottom - frame.top, t.frame.bottom - t.frame.top) << t.what;
        EXPECT_TRUE(UWNDISVISIBLE(gClient, window->GetInst())) << t.what;
        EXPECT_EQ(UWNDGETACTIVE(gClient), window->GetInst()) << t.what;
        window->CloseAndFree();
    }

    // A window made from a layout is kept inside too.
    toolkit::testing::setResourceSource("layouts/30400.json", R"({"id": 30400, "kind": "window", "title": "Big",
                                         "rect": [-100, -100, 4000, 3000]})");
    auto* big = new LoggedWindow;
    ASSERT_TRUE(big->IWindow(nullptr, 30400));
    EXPECT_EQ(Frame(big).left, 0);
    EXPECT_EQ(Frame(big).top, 0);
    big->CloseAndFree();

    // An all-zero frame is left where the toolkit puts windows, at its size.
    UWndCreate create{};
    create.style = 0x2004301E;
    UInstRec rec{ucomptype::Window, 0, &create, 0};
    const UId plain = UINSTCREATE(gClient, idApp, &rec, nullptr, 0);
    URect plainFrame{};
    UWNDGETFRAME(gClient, plain, &plainFrame, ucoord::Parent);
    UINSTDESTROY(gClient, plain, 1);
    LoggedWindow* unplaced = NewWindow(nullptr, tagRECT{}, false);
    const URect frame = Frame(unplaced);
    EXPECT_EQ(frame.right - frame.left, plainFrame.right - plainFrame.left);
    EXPECT_EQ(frame.bottom - frame.top, plainFrame.bottom - plainFrame.top);
    EXPECT_FALSE(UWNDISVISIBLE(gClient, unplaced->GetInst()));
    unplaced->CloseAndFree();
}

TEST_F(Windows, LayoutWindowsAreTheirObjectsAndRefusedLayoutsSaySo) {
    toolkit::testing::setResourceSource("layouts/30401.json",
                                        R"({"id": 30401, "kind": "window", "title": "Options", "rect": [10, 10, 300, 200]})");
    LoggedDocument* doc = NewDocument();
    auto* window = new LoggedWindow;
    window->log = &log;
    ASSERT_TRUE(window->IWindow(doc, 30401));
    EXPECT_EQ(window->fLayout, 30401);
    EXPECT_EQ(reinterpret_cast<VInstance*>(UINSTGETUSERDATA(gClient, window->GetInst())), window);
    char title[32];
    UMSGSEND(gClient, window->GetInst(), umsg::GetText, sizeof title - 1, reinterpret_cast<intptr_t>(title));
    EXPECT_STREQ(title, "Options");
    EXPECT_EQ(doc->fWindows->At(1), window);
    EXPECT_EQ(window->fNextHandler, doc);

    // The close box reaches the object: the document closes with it.
    toolkit::testing::closeBox(window->GetInst());
    Turns();
    EXPECT_EQ(log, (Log{"free window", "free document"}));

    // No such layout: no window. A malformed one: the toolkit's status, and -3.
    auto* missing = new LoggedWindow;
    EXPECT_FALSE(missing->IWindow(nullptr, 30499));
    EXPECT_EQ(missing->GetInst(), 0u);
    EXPECT_EQ(AppWindows(), 1);
    missing->Free();
    EXPECT_EQ(AppWindows(), 0);
    toolkit::testing::setResourceSource("layouts/30402.json", R"({"kind": "window", "rect": [0, 0, 10]})");
    auto* malformed = new LoggedWindow;
    const Raised r = RaisedBy([&] { malformed->IWindow(nullptr, 30402); });
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.error, -3);
    EXPECT_EQ(gClient.code, ustatus::kInstLayout);
    malformed->Free();
}

TEST_F(Windows, ClosingByTheUser) {
    const struct {
        const char* what;
        bool withDocument;
        bool closesDocument;
        Log expected;
        int windowsLeft;
    } cases[] = {
        {"no document", false, true, {"free window"}, 0},
        {"closes its document", true, true, {"free window", "free window", "free document"}, 0},
        {"one of two", true, false, {"free window"}, 1},
    };
    for (const auto& t : cases) {
        log.clear();
        LoggedDocument* doc = t.withDocument ? NewDocument() : nullptr;
        LoggedWindow* window = NewWindow(doc);
        window->fClosesDocument = t.closesDocument;
        LoggedWindow* second = doc ? NewWindow(doc) : nullptr;
        toolkit::testing::closeBox(window->GetInst());
        Turns();
        EXPECT_EQ(log, t.expected) << t.what;
        if (doc && t.windowsLeft) {
            EXPECT_EQ(doc->fWindows->Size(), 1) << t.what;
            EXPECT_EQ(doc->fWindows->At(1), second) << t.what;
            doc->CloseAndFree();
        }
        EXPECT_EQ(AppWindows(), 0) << t.what;
    }

    // Cancel at the save prompt leaves the window and its document open and
    // shows nothing more.
    seams.script("msgbox cancel\n");
    LoggedDocument* doc = NewDocument();
    LoggedWindow* window = NewWindow(doc);
    doc->SetChangeCount(1);
    log.clear();
    toolkit::testing::closeBox(window->GetInst());
    Turns();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0][2], "Do you wish to save this document?");
    EXPECT_EQ(doc->fWindows->Size(), 1);
    EXPECT_TRUE(UWNDISVISIBLE(gClient, window->GetInst()));
    doc->SetChangeCount(0);
    doc->CloseAndFree();
}

TEST_F(Windows, DocumentsListsAndTheTarget) {
    LoggedDocument* a = NewDocument();
    LoggedDocument* b = NewDocument();
    LoggedWindow* window = NewWindow(a);
    EXPECT_EQ(window->GetDocument(), a);
    EXPECT_EQ(a->fWindows->Size(), 1);
    EXPECT_EQ(AppWindows(), 0);

    window->BeInDocument(b);
    EXPECT_EQ(a->fWindows->Size(), 0);
    EXPECT_EQ(b->fWindows->Size(), 1);
    EXPECT_EQ(window->fNextHandler, b);
    EXPECT_EQ(window->GetDocument(), b);

    window->BeInDocument(nullptr);
    EXPECT_EQ(b->fWindows->Size(), 0);
    EXPECT_EQ(AppWindows(), 1);
    EXPECT_EQ(window->fNextHandler, app);
    EXPECT_EQ(window->GetDocument(), nullptr);

    window->BeInDocument(a);
    EXPECT_EQ(AppWindows(), 0);
    app->SetTarget(window);
    log.clear();
    window->CloseAndFree();
    EXPECT_EQ(log, (Log{"free window"}));
    EXPECT_EQ(app->GetTarget(), a);
    EXPECT_EQ(a->fWindows->Size(), 0);

    // A window whose instance goes away under it leaves its document too.
    LoggedWindow* gone = NewWindow(a);
    EXPECT_EQ(a->fWindows->Size(), 1);
    UINSTDESTROY(gClient, gone->GetInst(), 1);
    EXPECT_EQ(a->fWindows->Size(), 0);
    a->CloseAndFree();
    b->CloseAndFree();
}

TEST_F(Windows, SelectingShowingAndTitles) {
    LoggedWindow* window = NewWindow(nullptr, tagRECT{10, 10, 300, 200}, false);
    const UId inst = window->GetInst();
    EXPECT_FALSE(UWNDISVISIBLE(gClient, inst));
    window->ShowHide(true);
    EXPECT_TRUE(UWNDISVISIBLE(gClient, inst));
    window->ShowHide(true);
    EXPECT_TRUE(UWNDISVISIBLE(gClient, inst));

    UMSGSEND(gClient, inst, umsg::Size, 1, 0);  // minimise
    ASSERT_EQ(GetWindowState(inst), 1);
    window->Select();
    EXPECT_EQ(GetWindowState(inst), 0);
    EXPECT_EQ(UWNDGETACTIVE(gClient), inst);

    window->SetTitle("Untitled 1");
    char title[32];
    UMSGSEND(gClient, inst, umsg::GetText, sizeof title - 1, reinterpret_cast<intptr_t>(title));
    EXPECT_STREQ(title, "Untitled 1");

    window->Close();
    EXPECT_FALSE(UWNDISVISIBLE(gClient, inst));
    window->CloseAndFree();
    EXPECT_EQ(GetWindowState(inst), -1);
    EXPECT_EQ(GetWindowState(0), -1);
}

TEST_F(Windows, ZoomStepsSetBothScales) {
    auto* canvas = new VCanvasDescription;
    canvas->ICanvasDescription(true, true, 2);
    canvas->SetExtent(4000, 3000);
    auto* window = new LoggedWindow;
    window->IWindow(nullptr, tagRECT{0, 0, 300, 200}, "Chart", true, true, canvas);
    const struct {
        int32_t command;
        UFixed scale;
    } cases[] = {{484, 0x0000C000}, {483, 0x00010000}, {485, 0x00008000}, {487, 0x00020000}, {486, 0x00010000},
                 {485, 0x00008000}, {0, 0x00010000}};
    for (const auto& t : cases) {
        canvas->SetOrigin(100, 50);
        EXPECT_TRUE(window->Scale(t.command));
        UCanvasRec rec{};
        ASSERT_TRUE(UINSTGETATTR(gClient, window->GetInst(), uattr::Canvas, &rec, sizeof rec));
        EXPECT_EQ(rec.hScale, t.scale) << t.command;
        EXPECT_EQ(rec.vScale, t.scale) << t.command;
        EXPECT_EQ(rec.originX, 0) << t.command;
        EXPECT_EQ(rec.originY, 0) << t.command;
    }
    window->CloseAndFree();
}

}  // namespace
