// The tool palette in the running program, worked by real input: which
// clicks choose a cell, the modifier keys kept for the chart window, the
// faces, and its place beside the main window.
#include <QtCore/Qt>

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
