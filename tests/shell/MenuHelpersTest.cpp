#include "shell/MenuHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tests/shell/MenuBarFixture.h"

namespace {

class MenuHelpers : public MenuBarTest {
protected:
    // The numbers of the checked items of the menu, as Qt shows them.
    std::set<int32_t> Checked(const std::string& menu, int32_t base) {
        std::set<int32_t> out;
        QMenu* m = QtMenu(menu);
        for (int i = 0; m && i < m->actions().size(); ++i)
            if (m->actions()[i]->isChecked()) out.insert(base + i);
        return out;
    }
    void CheckEvery(const std::string& menu, int32_t base) {
        QMenu* m = QtMenu(menu);
        for (int i = 0; m && i < m->actions().size(); ++i) MBCheckByCommandNumber(base + i, true);
    }
};

TEST_F(MenuHelpers, EachValueChecksItsItemAndTheFamiliesThatMayGoStaleUncheckFirst) {
    const struct {
        const char* what;
        const char* menu;
        int32_t base;       // the number of the menu's first position
        bool startChecked;  // every item checked before, else none
        std::function<void()> call;
        std::set<int32_t> checked;
    } cases[] = {
        {"fill colour 2", "Fill Pattern Color", 601, true, [] { MBCheckFillColor(2); }, {602}},
        {"fill colour 0", "Fill Pattern Color", 601, true, [] { MBCheckFillColor(0); }, {602}},
        {"fill colour 1", "Fill Pattern Color", 601, true, [] { MBCheckFillColor(1); }, {601}},
        {"fill colour 8", "Fill Pattern Color", 601, true, [] { MBCheckFillColor(8); }, {608}},
        {"pen colour 1", "Pen Pattern Color", 540, true, [] { MBCheckPenColor(1); }, {540}},
        {"pen colour 0", "Pen Pattern Color", 540, true, [] { MBCheckPenColor(0); }, {540}},
        {"pen colour 9", "Pen Pattern Color", 540, true, [] { MBCheckPenColor(9); }, {540}},
        {"pen colour 3", "Pen Pattern Color", 540, true, [] { MBCheckPenColor(3); }, {542}},
        {"text colour 3", "Color", 442, false, [] { MBCheckTextColor(3); }, {444}},
        {"text colour 0", "Color", 442, false, [] { MBCheckTextColor(0); }, {442}},
        {"background transparent", "Background", 454, false, [] { MBCheckBackground(true); }, {454}},
        {"background white", "Background", 454, false, [] { MBCheckBackground(false); }, {455}},
        {"justification right", "Justification", 436, false, [] { MBCheckJust(-1); }, {438}},
        {"justification 2", "Justification", 436, false, [] { MBCheckJust(2); }, {}},
        {"size 12", "Size", 408, false, [] { MBCheckSize(12); }, {410}},
        {"size 11", "Size", 408, true, [] { MBCheckSize(11); }, {417}},
        {"style bold", "Style", 423, false, [] { MBCheckStyle(1); }, {424}},
        {"style underline", "Style", 423, false, [] { MBCheckStyle(3); }, {426}},
        {"style shadow: no item", "Style", 423, false, [] { MBCheckStyle(5); }, {}},
        {"style 0", "Style", 423, true, [] { MBCheckStyle(0); }, {423}},
        {"styles bold and italic", "Style", 423, true, [] { MBQDCheckStyle(3, true); }, {424, 425}},
        {"styles of a mixed selection", "Style", 423, true, [] { MBQDCheckStyle(3, false); }, {}},
        {"plain style", "Style", 423, true, [] { MBQDCheckStyle(0, true); }, {423}},
        {"view 75", "View", 483, false, [] { MBCheckView(75); }, {484}},
        {"view reduced to fit", "View", 483, false, [] { MBCheckView(-1); }, {486}},
        {"view 33", "View", 483, true, [] { MBCheckView(33); }, {}},
        {"no arrows", "Arrow Direction", 651, false, [] { MBCheckArrows(0); }, {651}},
        {"arrow left", "Arrow Direction", 651, false, [] { MBCheckArrows(1); }, {653}},
        {"arrow right", "Arrow Direction", 651, false, [] { MBCheckArrows(2); }, {652}},
        {"arrows both", "Arrow Direction", 651, false, [] { MBCheckArrows(3); }, {654}},
        {"hairline", "Pen Thickness", 659, false, [] { MBCheckPenSize(0x41); }, {659}},
        {"3 points", "Pen Thickness", 659, false, [] { MBCheckPenSize(3); }, {662}},
        {"2 points dashed", "Pen Thickness", 659, false, [] { MBCheckPenSize(0x22); }, {661}},
        {"no thickness", "Pen Thickness", 659, false, [] { MBCheckPenSize(0); }, {}},
        {"line path 2, second column", "Line Path", 631, false, [] { MBCheckLinePath(2); }, {637}},
        {"line path 11", "Line Path", 631, false, [] { MBCheckLinePath(11); }, {636}},
        {"line path 13", "Line Path", 631, true, [] { MBCheckLinePath(13); }, {}},
        {"size of a selection", "Size", 408, true, [] { MBQDCheckSize(14, true); }, {411}},
        {"size of a mixed selection", "Size", 408, true, [] { MBQDCheckSize(14, false); }, {}},
        {"justification of a selection", "Justification", 436, true, [] { MBQDCheckJust(1, true); }, {437}},
        {"colour of a selection", "Color", 442, true, [] { MBQDCheckColor(5, true); }, {446}},
        {"background of a selection", "Background", 454, true, [] { MBQDCheckBackground(false, true); }, {455}},
        {"font, case ignored", "Recent Fonts", 10000, true, [] { MBQDCheckFont("times NEW roman", true); }, {10002}},
        {"font not listed", "Recent Fonts", 10000, false, [] { MBCheckFont("Helvetica"); }, {}},
        {"dashed", "Lines", 616, false, [] { MBCheckDashed(); }, {621}},
        {"make backup", "File", 300, false, [] { MBCheckMakeBackup(); }, {307}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        QMenu* menu = QtMenu(t.menu);
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->actions().size(); ++i) MBCheckByCommandNumber(t.base + i, false);
        if (t.startChecked) CheckEvery(t.menu, t.base);
        t.call();
        EXPECT_EQ(Checked(t.menu, t.base), t.checked);
        EXPECT_FALSE(gAffectingMenus);
    }
    // The picture of path type 2 is the one checked.
    EXPECT_EQ(UMENUFINDITEM(gClient, MBFindMenuIDByCommandNo(616), 632), 637 - 631);
}

TEST_F(MenuHelpers, ItemsWithTwoTextsAreSetAndToggled) {
    const struct {
        int32_t item;
        void (*set)(bool);
        void (*toggle)();
        const char* first;
        const char* second;
    } cases[] = {
        {460, MBSetRuler, MBToggleRuler, "Hide &Rulers", "Show &Rulers"},
        {461, MBSetPageBreaks, MBTogglePageBreaks, "Hide &Page Breaks", "Show &Page Breaks"},
        {463, MBSetGridLines, MBToggleGridLines, "Hide Grid &Lines", "Show Grid &Lines"},
        {464, MBSetGrid, MBToggleGrid, "Turn Grid Snap &Off\tCtrl+'", "Turn Grid Snap &On\tCtrl+'"},
        {716, MBSetShadow, MBToggleShadow, "&Shadow All", "&Shadow Levels"},
        {676, MBSetNotecard, MBToggleNotecard, "Create &Notecard\tCtrl+T", "Open &Notecard\tCtrl+T"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.item);
        t.set(true);
        EXPECT_EQ(QtItemOf(t.item)->text().toStdString(), t.first);
        t.set(false);
        EXPECT_EQ(QtItemOf(t.item)->text().toStdString(), t.second);
        t.toggle();
        EXPECT_EQ(QtItemOf(t.item)->text().toStdString(), t.first);
        t.toggle();
        EXPECT_EQ(QtItemOf(t.item)->text().toStdString(), t.second);
        MBSetItemByCommandNumber(t.item, "Something Else");
        t.toggle();  // not the first text: it becomes the first
        EXPECT_EQ(QtItemOf(t.item)->text().toStdString(), t.first);
    }
    // An Open Notecard item is always one to choose.
    MBEnableByCommandNumber(676, false);
    MBSetNotecard(true);
    EXPECT_FALSE(QtItemOf(676)->isEnabled());
    MBSetNotecard(false);
    EXPECT_TRUE(QtItemOf(676)->isEnabled());
}

TEST_F(MenuHelpers, EnablingGoesByItemOrByWholeSubmenu) {
    MBEditEnable(true, false, true, false, true);
    const bool edit[] = {true, false, true, false, true};
    const int32_t items[] = {343, 345, 346, 347, 348};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(QtItemOf(items[i])->isEnabled(), edit[i]) << items[i];

    MBEnableByCommandNumber(10, false);
    MBEnableByCommandNumber(300, false);
    MBEnableQuit();
    MBEnableNew();
    EXPECT_TRUE(QtItemOf(10)->isEnabled());
    EXPECT_TRUE(QtItemOf(300)->isEnabled());

    const struct {
        void (*enable)(bool);
        const char* menu;
    } submenus[] = {
        {MBEnableFontMenu, "Recent Fonts"}, {MBEnableSizeMenu, "Size"},
        {MBEnableStyleMenu, "Style"}, {MBEnableJustificationMenu, "Justification"},
        {MBEnableTextColorMenu, "Color"}, {MBEnableBackgroundMenu, "Background"},
        {MBEnableViewMenu, "View"}, {MBEnablePenPatternMenu, "Pen Pattern"},
        {MBEnablePenColorMenu, "Pen Pattern Color"}, {MBEnableFillPatternMenu, "Fill Pattern"},
        {MBEnableFillColorMenu, "Fill Pattern Color"}, {MBEnableLinePathMenu, "Line Path"},
        {MBEnableArrowDirectionMenu, "Arrow Direction"}, {MBEnablePenThicknessMenu, "Pen Thickness"},
        {MBEnableBoundTextMenu, "Bound Text"}, {MBEnableLineDistanceMenu, "Line Distance"},
        {MBEnableOrderSymbolsMenu, "Order Symbols"}, {MBEnableNumberSymbolsMenu, "Number Symbols"},
    };
    for (const auto& s : submenus) {
        SCOPED_TRACE(s.menu);
        s.enable(false);
        EXPECT_FALSE(QtMenu(s.menu)->menuAction()->isEnabled());
        EXPECT_TRUE(QtMenu(s.menu)->actions()[0]->isEnabled());  // its items stay as they are
        s.enable(true);
        EXPECT_TRUE(QtMenu(s.menu)->menuAction()->isEnabled());
    }
}

TEST_F(MenuHelpers, WholeMenusAreDisabledAndUnchecked) {
    const UId text = MBFindMenuIDByCommandNo(753);
    MBCheckByCommandNumber(410, true);   // Size 12
    MBCheckByCommandNumber(396, true);   // Attributes
    MBCheckByCommandNumber(10000, true); // the first font
    MBUncheckDisableFor(text, 3);        // Attributes, the separator, the fonts
    EXPECT_FALSE(QtItemOf(396)->isEnabled());
    EXPECT_FALSE(QtItemOf(396)->isChecked());
    EXPECT_FALSE(QtMenu("Recent Fonts")->menuAction()->isEnabled());
    EXPECT_FALSE(QtMenu("Recent Fonts")->actions()[0]->isChecked());
    EXPECT_FALSE(QtMenu("Recent Fonts")->actions()[0]->isEnabled());
    EXPECT_TRUE(QtMenu("Size")->menuAction()->isEnabled());  // past the count
    EXPECT_TRUE(QtItemOf(410)->isChecked());

    MBUncheckDisableFor(text, 0);
    EXPECT_FALSE(QtMenu("Size")->menuAction()->isEnabled());
    EXPECT_FALSE(QtItemOf(410)->isChecked());
    EXPECT_FALSE(QtItemOf(410)->isEnabled());
    EXPECT_FALSE(gAffectingMenus);

    const UId file = MBFindMenuIDByCommandNo(751);
    MBCheckByCommandNumber(307, true);
    MBDisableUncheckItems(file);
    for (QAction* item : QtMenu("File")->actions()) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(item->isChecked());
    }
    ASSERT_TRUE(MBAppendCommandItem(file, "Last", 325));
    EXPECT_EQ(QtMenu("File")->actions().back()->text(), QStringLiteral("Last"));
    EXPECT_EQ(UMENUFINDITEM(gClient, file, 325), 14);
}

TEST(MenuFamilies, NumbersBelongToTheirFamiliesUpToTheEdges) {
    const struct {
        bool (*is)(int32_t);
        int32_t first, last;
    } families[] = {
        {MBIsPenPatCommand, 499, 534},       {MBIsFillPatCommand, 556, 591},
        {MBIsPenColorCommand, 540, 547},     {MBIsFillColorCommand, 601, 608},
        {MBIsViewCommand, 483, 487},         {MBIsLinePathCommand, 631, 642},
        {MBIsArrowCommand, 651, 654},        {MBIsPenThicknessCommand, 659, 663},
        {MBIsPenSizeCommand, 659, 663},      {MBIsBoundTextCommand, 666, 667},
        {MBIsWindowCommand, 9000, 9999},     {MBIsFontCommand, 10001, INT32_MAX},
    };
    for (const auto& f : families) {
        EXPECT_FALSE(f.is(f.first - 1)) << f.first;
        EXPECT_TRUE(f.is(f.first)) << f.first;
        EXPECT_TRUE(f.is(f.last)) << f.last;
        if (f.last < INT32_MAX) {
            EXPECT_FALSE(f.is(f.last + 1)) << f.last;
        }
    }
}

}  // namespace
