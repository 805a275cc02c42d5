// The tool palette in the running program, worked by real input: which
// clicks choose a cell, the modifier keys kept for the chart window, the
// faces, and its place beside the main window.
#include <QtCore/Qt>

#include "document/TDocRoot.h"
#include "framework/List.h"
#include "platform/toolkit/Graphics.h"
#include "shell/ToolPalette.h"
#include "tests/shell/OMAppFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

using toolkit::testing::MouseKind;

class ToolPaletteTest : public OMAppTest {
protected:
    void Begin() {
        ASSERT_TRUE(Start());
        app->DoStartupAction();
        Turns();
        ASSERT_NE(gPaletteID, 0u);
        gLastClickShifted = gLastClickOptioned = false;
    }
    void CloseDocuments() {
        while (app->fDocuments && app->fDocuments->Size() > 0) {
            auto* doc = static_cast<VDocument*>(app->fDocuments->At(1));
            doc->SetChangeCount(0);
            doc->CloseAndFree();
        }
        Turns();
    }
    // A click released at (x, y) of the palette's content.
    void Click(int x, int y, int button = Qt::LeftButton, int mods = 0) {
        toolkit::testing::injectMouse(gPaletteID, MouseKind::Press, x, y, button, button, mods);
        toolkit::testing::injectMouse(gPaletteID, MouseKind::Release, x, y, button, 0, mods);
        Turns();
    }
    PixelImage Face() {
        UWNDUPDATE(gClient, gPaletteID);
        int width = 0, height = 0;
        toolkit::testing::imageSize(gPaletteID, &width, &height);
        PixelImage image(width, height, 0);
        std::vector<uint32_t> pixels;
        toolkit::testing::imageBytes(gPaletteID, &pixels);
        image.pixels = pixels;
        return image;
    }
    tagPOINT Relative() {
        URect p{}, a{};
        UWNDGETCONTENT(gClient, gPaletteID, &p, ucoord::Screen);
        UWNDGETCONTENT(gClient, idApp, &a, ucoord::Screen);
        return tagPOINT{static_cast<int16_t>(p.left - a.left), static_cast<int16_t>(p.top - a.top)};
    }
};

TEST_F(ToolPaletteTest, AClickChoosesTheCellUnderItAndTheDocumentTakesTheTool) {
    Begin();
    auto* doc = app->fDocuments && app->fDocuments->Size() > 0 ? dynamic_cast<OMDocument*>(static_cast<VObject*>(app->fDocuments->At(1))) : nullptr;
    ASSERT_NE(doc, nullptr);
    const struct {
        int x, y, button;
        int16_t cell;
    } cases[] = {
        {10, 19, Qt::LeftButton, 1}, {10, 18, Qt::LeftButton, 0}, {10, 5 * 19 + 3, Qt::LeftButton, 5},
        {0, 100, Qt::LeftButton, 5}, {29, 100, Qt::LeftButton, 5}, {10, 0, Qt::LeftButton, 5},
        {10, 100, Qt::RightButton, 5}, {28, 15 * 19 + 18, Qt::LeftButton, 15}, {1, 40, Qt::LeftButton, 2},
    };
    for (const auto& t : cases) {
        Click(t.x, t.y, t.button);
        EXPECT_EQ(gLastSymbolHit, t.cell) << t.x << "," << t.y;
        if (doc) EXPECT_EQ(doc->GetCurrentTool(), t.cell) << t.x << "," << t.y;
    }
    // Shift and Alt held at a click are kept for the chart window, until read with clearing.
    Click(10, 4 * 19 + 5, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(gLastSymbolHit, 4);
    EXPECT_TRUE(WasLastPaletteClickShifted(true));
    EXPECT_FALSE(WasLastPaletteClickShifted(false));
    Click(10, 19 + 5, Qt::LeftButton, Qt::AltModifier);
    EXPECT_FALSE(WasLastPaletteClickShifted(false));
    EXPECT_TRUE(WasLastPaletteClickOptioned(false));
}



TEST_F(ToolPaletteTest, WhatThePaletteIsToldOrTypedGoesToTheFrontDocumentWindow) {
    Begin();
    auto* doc = dynamic_cast<OMDocument*>(static_cast<VObject*>(app->fDocuments->At(1)));
    ASSERT_NE(doc, nullptr);
    OMChartWindow* window = doc->GetDocRoot()->GetChartWindowFor(TDocRoot::kChartDrawing);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(UINSTGETREL(gClient, idApp, urel::FirstChild), gPaletteID);
    app->SetTarget(app);
    EXPECT_EQ(UMSGSEND(gClient, gPaletteID, umsg::Action, kFirstToolCommand + 6, 0), 0);
    Turns();
    EXPECT_EQ(app->GetTarget(), static_cast<VEvtHandler*>(window));
    app->SetTarget(app);
    toolkit::testing::injectKey(gPaletteID, Qt::Key_A, 0, "a", true);
    Turns();
    EXPECT_EQ(app->GetTarget(), static_cast<VEvtHandler*>(window));
}

TEST_F(ToolPaletteTest, BothFacesAreDrawnWithTheCurrentCellInverted) {
    Begin();
    PaletteSetCurrent(gPaletteID, 2, false);
    UWNDINVALIDATERECT(gClient, gPaletteID, nullptr);
    EXPECT_MATCHES_GOLDEN("palette-colour", Face());
    // A one-bit image takes the black and white face.
    Client c;
    const UId mono = UGRAFOPENIMAGE(c, 0, kPaletteWidth, kPaletteHeight, 1);
    ASSERT_NE(mono, 0u);
    EXPECT_FALSE(Has4BitColor(mono));
    PaletteDraw(gPaletteID, mono);
    PixelImage bw(kPaletteWidth, kPaletteHeight, 0);
    ASSERT_TRUE(toolkit::testing::grafPixels(mono, &bw.width, &bw.height, &bw.pixels));
    EXPECT_MATCHES_GOLDEN("palette-bw", bw);
    UGRAFCLOSEIMAGE(c, mono);
}

TEST_F(ToolPaletteTest, ThePaletteFollowsTheMainWindowAndHidesWhileItIsIconized) {
    Begin();
    CloseDocuments();  // no document window to bring in scroll bars
    gMovePaletteWithApp = true;
    UMSGSEND(gClient, idApp, umsg::Size, 0, 0);
    UMSGSEND(gClient, idApp, umsg::Move, UPackPoint(10, 10), 0);
    UMSGSEND(gClient, idApp, umsg::Size, UPackPoint(599, 399), 3);
    Turns();
    URect app{};
    UWNDGETCONTENT(gClient, idApp, &app, ucoord::Screen);
    // Anchored right: the main window widens by 50, the palette moves 50.
    UMSGSEND(gClient, gPaletteID, umsg::Move, UPackPoint(500, 40), 0);
    Turns();
    const tagPOINT before = Relative();
    UMSGSEND(gClient, idApp, umsg::Size, UPackPoint(649, 399), 3);
    Turns();
    URect wider{};
    UWNDGETCONTENT(gClient, idApp, &wider, ucoord::Screen);
    ASSERT_EQ(wider.right - wider.left, app.right - app.left + 50);
    EXPECT_EQ(gPaletteLock, 2);
    EXPECT_EQ(Relative().x, before.x + 50);
    EXPECT_EQ(Relative().y, before.y);
    // Iconized: hidden; restored: shown again at its place.
    UMSGSEND(gClient, idApp, umsg::Size, 1, 0);
    Turns();
    EXPECT_FALSE(UWNDISVISIBLE(gClient, gPaletteID));
    UMSGSEND(gClient, idApp, umsg::Size, 0, 0);
    Turns();
    EXPECT_TRUE(UWNDISVISIBLE(gClient, gPaletteID));
    EXPECT_EQ(Relative().x, before.x + 50);
    EXPECT_EQ(Relative().y, before.y);
    gMovePaletteWithApp = false;
}

TEST_F(ToolPaletteTest, KeptOnTheScreenItGoesBackToItsPlaceOnceThereIsRoom) {
    Begin();
    CloseDocuments();
    gMovePaletteWithApp = true;
    gForcePalette2Screen = true;
    ASSERT_GT(gScreenBounds.right, 0);
    UMSGSEND(gClient, idApp, umsg::Size, 0, 0);
    UMSGSEND(gClient, idApp, umsg::Move, UPackPoint(10, 10), 0);
    UMSGSEND(gClient, idApp, umsg::Size, UPackPoint(399, 299), 3);
    Turns();
    UMSGSEND(gClient, gPaletteID, umsg::Move, UPackPoint(300, 30), 0);
    Turns();
    const tagPOINT wanted = Relative();
    // Moved so far right that the palette would leave the screen: it stops
    // at the screen's edge.
    UMSGSEND(gClient, idApp, umsg::Move, UPackPoint(gScreenBounds.right - 200, 10), 0);
    Turns();
    URect palette{};
    UWNDGETFRAME(gClient, gPaletteID, &palette, ucoord::Screen);
    EXPECT_EQ(palette.right, gScreenBounds.right);
    EXPECT_LT(Relative().x, wanted.x);
    // Back again: the place it was pushed from.
    UMSGSEND(gClient, idApp, umsg::Move, UPackPoint(10, 10), 0);
    Turns();
    EXPECT_EQ(Relative().x, wanted.x);
    EXPECT_EQ(Relative().y, wanted.y);
    gForcePalette2Screen = false;
    gMovePaletteWithApp = false;
}

TEST_F(ToolPaletteTest, StartedIconizedThenRestoredTheNextStartIsNormalWhereItWasLeft) {
    gAppMode = 1;  // the show command's minimised start
    Begin();
    EXPECT_TRUE(MainWindow()->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(UWNDISVISIBLE(gClient, gPaletteID)) << "made hidden while the main window is iconized";
    UMSGSEND(gClient, idApp, umsg::Size, 0, 0);
    UMSGSEND(gClient, idApp, umsg::Move, UPackPoint(70, 60), 0);
    Turns();
    EXPECT_TRUE(UWNDISVISIBLE(gClient, gPaletteID));
    const QRect left = MainWindow()->frameGeometry();
    ASSERT_TRUE(Quit());
    EXPECT_NE(home.readIni().find("MakeBackup=Normal\n"), std::string::npos);
    End();
    gAppMode = 0;
    Begin();
    EXPECT_FALSE(MainWindow()->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(MainWindow()->frameGeometry(), left);
}

TEST_F(ToolPaletteTest, MovedThenQuitTheNextStartPutsThePaletteWhereItWasLeft) {
    Begin();
    UMSGSEND(gClient, gPaletteID, umsg::Move, UPackPoint(120, 70), 0);
    Turns();
    const tagPOINT left = Relative();
    ASSERT_TRUE(Quit());
    End();
    gAppMode = 0;
    Begin();
    EXPECT_EQ(Relative().x, left.x);
    EXPECT_EQ(Relative().y, left.y);
}

}  // namespace
