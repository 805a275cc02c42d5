// Fonts missing on this system: the window that lists them with their
// substitutes, worked through the dialog script, the choices applied to the
// document's table and remembered in OMFonts.INI as asked, and the ways the
// step ends without them.

#include "text/MissingFonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "framework/Startup.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/CensusBytes.h"
#include "tests/support/FileText.h"
#include "tests/support/FontManagerHome.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramHome.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"

namespace {

using censusbytes::Census;
using Line = std::vector<std::string>;

// The installed fonts are Arial, Courier New and Times New Roman, in that
// order in the installed-fonts list.
class MissingFonts : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        savedResFile_ = idResFile;
        idResFile = URESOPENMODULE(gClient, toolkit::testing::moduleId(), 1);
        ASSERT_NE(idResFile, 0u);
    }
    void TearDown() override {
        if (table) table->Free();
        DestroyMissingFontDlg();
        toolkit::testing::setFailureSetting(nullptr);
        URESCLOSE(gClient, idResFile, 0);
        idResFile = savedResFile_;
        AppTest::TearDown();
    }

    // The table a document naming these Macintosh fonts gets when it is read.
    void Read(const std::vector<censusbytes::Font>& fonts) {
        const censusbytes::Bytes bytes = Census{"VZen", true, fonts}.Build();
        VMemDesc* block = VMemAllocHandle(static_cast<uint32_t>(bytes.size()));
        std::memcpy(VMemLock(block), bytes.data(), bytes.size());
        VMemUnlock(block);
        table = gFontManager->VZInspectSystem(block, nullptr, nullptr);
        VMemFreeHandle(block);
    }
    // Runs the step; the failure it ends with, 0 when none.
    int16_t Show(bool* renumber = nullptr) {
        int16_t error = 0;
        Protect(
            [&] {
                const bool r = gFontManager->VZShowMissingFonts(table);
                if (renumber) *renumber = r;
            },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
        return error;
    }
    std::string Shown(int32_t number) {
        VStr255 name;
        FontManager::FMGetFontName(table, number, &name);
        return name.GetString();
    }
    std::vector<Line> Dialogs() {
        std::vector<Line> out;
        for (const Line& l : seams.lines())
            if (!l.empty() && l[0] == "dialog") out.push_back(l);
        return out;
    }
    void WriteFontIni(const std::string& text) { writeAll(home.folder() / "OMFonts.INI", text); }
    std::string FontIni() const { return readAll(home.folder() / "OMFonts.INI"); }
    bool IniHas(const std::string& line) const { return FontIni().find(line + "\n") != std::string::npos; }

    ProgramHome home;
    TestFontManager fonts{{"Arial", "Courier New", "Times New Roman"}};
    FontMapper* table = nullptr;
    UId savedResFile_ = 0;
};

TEST_F(MissingFonts, ChosenSubstitutesAreAppliedAndRememberedWhenAsked) {
    Read({{21, "Helvetica"}, {22, "Geneva"}, {3, "Chicago"}});
    // Lines in name order: Chicago, Geneva, Helvetica; each shown by Arial.
    seams.script(
        "dialog 8998 select 1651 2; select 1650 2; select 1651 1; select 1650 1; check 12001 1; click 11001\n");
    bool renumber = true;
    EXPECT_EQ(Show(&renumber), 0);
    EXPECT_FALSE(renumber);  // every font kept its number
    EXPECT_EQ(Dialogs(), (std::vector<Line>{{"dialog", "8998", "1", "script"}}));
    EXPECT_EQ(Shown(21), "Times New Roman");
    EXPECT_EQ(Shown(22), "Courier New");
    EXPECT_EQ(Shown(3), "Arial");
    EXPECT_EQ(gMissingFontWindow, 0u);
    EXPECT_EQ(gMissingFontList, 0u);

    EXPECT_TRUE(IniHas("Helvetica=Times New Roman")) << FontIni();
    EXPECT_TRUE(IniHas("Geneva=Courier New")) << FontIni();
    EXPECT_TRUE(IniHas("Chicago=Arial")) << FontIni();
    EXPECT_TRUE(IniHas("Times New Roman=Helvetica")) << FontIni();
    EXPECT_TRUE(IniHas("Helvetica=21")) << FontIni();
    EXPECT_TRUE(IniHas("Geneva=22")) << FontIni();
    // A font numbered 3 gets no number in the file.
    EXPECT_EQ(FontIni().find("Chicago=3"), std::string::npos) << FontIni();

    // The next document naming them finds the mappings.
    table->Free();
    table = nullptr;
    Read({{21, "Helvetica"}, {22, "Geneva"}});
    EXPECT_EQ(Shown(21), "Times New Roman");
    EXPECT_EQ(Shown(22), "Courier New");
}

TEST_F(MissingFonts, WithoutRememberOnlyMappingsTheFileLacksAreAdded) {
    WriteFontIni("[MacToWindowsNames]\nHelvetica=Courier New\n");
    Read({{21, "Helvetica"}, {22, "Geneva"}});
    EXPECT_EQ(Shown(21), "Courier New");  // the file's mapping shows it at first
    seams.script("dialog 8998 select 1651 1; select 1650 2; click 11001\n");
    EXPECT_EQ(Show(), 0);
    EXPECT_EQ(Shown(21), "Times New Roman");
    EXPECT_EQ(Shown(22), "Arial");
    EXPECT_TRUE(IniHas("Helvetica=Courier New")) << FontIni();
    EXPECT_FALSE(IniHas("Helvetica=Times New Roman")) << FontIni();
    EXPECT_TRUE(IniHas("Geneva=Arial")) << FontIni();
    EXPECT_TRUE(IniHas("Helvetica=21")) << FontIni();
}

TEST_F(MissingFonts, WithRememberEveryMappingIsWrittenReplacingOlderOnes) {
    WriteFontIni("[MacToWindowsNames]\nHelvetica=Courier New\n[MacFontNumbers]\nGeneva=9\n");
    Read({{21, "Helvetica"}, {22, "Geneva"}});
    seams.script("dialog 8998 select 1651 1; select 1650 2; check 12001 1; click 11001\n");
    EXPECT_EQ(Show(), 0);
    EXPECT_TRUE(IniHas("Helvetica=Times New Roman")) << FontIni();
    EXPECT_FALSE(IniHas("Helvetica=Courier New")) << FontIni();
    EXPECT_TRUE(IniHas("Geneva=22")) << FontIni();
}

TEST_F(MissingFonts, ADocumentWithEveryFontInstalledShowsNoWindow) {
    Read({{21, "Arial"}, {3, "Times New Roman"}});
    bool renumber = false;
    EXPECT_EQ(Show(&renumber), 0);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(renumber);
    EXPECT_EQ(FontIni(), "");  // nothing to remember
}

TEST_F(MissingFonts, WithoutATableTheStepSaysSo) {
    bool renumber = true;
    EXPECT_EQ(Show(&renumber), 0);
    EXPECT_FALSE(renumber);
    bool shown = false;
    for (const Line& l : seams.lines())
        if (l.size() >= 4 && l[0] == "msgbox" && l[2] == "Missing Font Error" && l[3] == "No Font List") shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(MissingFonts, ClosingTheWindowEndsTheStepQuietlyAndChangesNothing) {
    Read({{21, "Helvetica"}});
    // The close box, pressed as soon as the window shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == "Missing Fonts") {
                closer.stop();
                w->close();
            }
        }
    });
    closer.start(0);
    seams.script("dialog 8998 select 1651 0; select 1650 2\n");
    EXPECT_EQ(Show(), 1);
    EXPECT_EQ(gLastMessage, 1);
    EXPECT_EQ(Shown(21), "Arial");
    EXPECT_EQ(gMissingFontWindow, 0u);
    EXPECT_EQ(FontIni(), "");
}

TEST_F(MissingFonts, AWindowThatCannotBeMadeFailsWithTheToolkitsError) {
    Read({{21, "Helvetica"}});
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UINSTLOAD:5122");
    EXPECT_EQ(Show(), 5122);
    EXPECT_EQ(gMissingFontWindow, 0u);
    EXPECT_EQ(gMissingFontList, 0u);
}

TEST_F(MissingFonts, ChoosingALineShowsItsSubstituteAndChoosingAFontChangesOnlyTheSelectedLine) {
    const UId window = CreateMissingFontDlg();
    ASSERT_NE(window, 0u);
    UId installed = 0;
    for (UId child = UINSTGETREL(gClient, window, urel::FirstChild); child;
         child = UINSTGETREL(gClient, child, urel::NextSibling)) {
        int32_t id = 0;
        UINSTGETATTR(gClient, child, uattr::ItemId, &id, sizeof id);
        if (id == kInstalledFontsList) installed = child;
    }
    ASSERT_NE(installed, 0u);
    for (const char* font : {"Arial", "Courier New", "Times New Roman"}) {
        UListItem row{0, font, nullptr};
        UMSGSEND(gClient, installed, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&row));
    }
    for (auto [missing, substitute] : {std::pair{"Geneva", "Times New Roman"}, std::pair{"Helvetica", "Arial"}}) {
        UListItem row{0, missing, substitute};
        UMSGSEND(gClient, gMissingFontList, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&row));
    }
    auto send = [](UId to, int32_t type, intptr_t p1) {
        UMsg msg{};
        msg.type = type;
        msg.inst = to;
        msg.phase = 2;
        msg.p1 = p1;
        return msg;
    };
    auto cell = [](UId list, int32_t row, int32_t column) {
        char text[64] = "";
        UListText at{row, column, text, sizeof text};
        UMSGSEND(gClient, list, umsg::GetText, 0, reinterpret_cast<intptr_t>(&at));
        return std::string(text);
    };

    UMSGSEND(gClient, gMissingFontList, umsg::Click, 0, 0);
    UMsg chosen = send(gMissingFontList, umsg::Selected, 0);
    MISSINGFONTLISTFILTER(&chosen, 0);
    EXPECT_EQ(UMSGSEND(gClient, installed, umsg::GetState, 0, 0), 2);  // Times New Roman

    UMSGSEND(gClient, gMissingFontList, umsg::Click, 1, 0);
    UMsg picked = send(installed, umsg::Selected, 1);
    EXPECT_EQ(MISSINGFONTDLGFILTER(&picked, 0), 0);
    EXPECT_EQ(cell(gMissingFontList, 1, 1), "Courier New");
    EXPECT_EQ(cell(gMissingFontList, 0, 1), "Times New Roman");

    // The window stands centred over the application window.
    URect app{}, dialog{};
    ASSERT_TRUE(UWNDGETCONTENT(gClient, idApp, &app, ucoord::Screen));
    ASSERT_TRUE(UWNDGETCONTENT(gClient, window, &dialog, ucoord::Screen));
    const int appMiddle = (app.left + app.right) / 2, dialogMiddle = (dialog.left + dialog.right) / 2;
    if (app.right - app.left >= dialog.right - dialog.left) EXPECT_NEAR(dialogMiddle, appMiddle, 12);
}

// Long font names are shown whole in both lists of the window, never cut to
// the width of a column.
TEST_F(MissingFonts, BothListsShowLongNamesWhole) {
    const UId window = CreateMissingFontDlg();
    ASSERT_NE(window, 0u);
    UId installed = 0;
    for (UId child = UINSTGETREL(gClient, window, urel::FirstChild); child;
         child = UINSTGETREL(gClient, child, urel::NextSibling)) {
        int32_t id = 0;
        UINSTGETATTR(gClient, child, uattr::ItemId, &id, sizeof id);
        if (id == kInstalledFontsList) installed = child;
    }
    ASSERT_NE(installed, 0u);
    for (const char* font : {"Liberation Sans", "Liberation Sans Narrow", "DejaVu Serif Condensed"}) {
        UListItem row{0, font, nullptr};
        UMSGSEND(gClient, installed, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&row));
    }
    UListItem missing{0, "Helvetica Neue Condensed Black", "Liberation Sans Narrow"};
    UMSGSEND(gClient, gMissingFontList, umsg::InsertRow, -1, reinterpret_cast<intptr_t>(&missing));
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(toolkit::testing::listTextWhole(installed, row, 0)) << row;
    EXPECT_TRUE(toolkit::testing::listTextWhole(gMissingFontList, 0, 0));
    EXPECT_TRUE(toolkit::testing::listTextWhole(gMissingFontList, 0, 1));
}

TEST_F(MissingFonts, TheExclamationSignIsDrawnInItsItem) {
    const UId window = CreateMissingFontDlg();
    ASSERT_NE(window, 0u);
    UMSGSEND(gClient, window, umsg::Show, 1, 0);
    Turns();
    UId icon = 0;
    for (UId child = UINSTGETREL(gClient, window, urel::FirstChild); child;
         child = UINSTGETREL(gClient, child, urel::NextSibling)) {
        int32_t id = 0;
        UINSTGETATTR(gClient, child, uattr::ItemId, &id, sizeof id);
        if (id == kExclamationIcon) icon = child;
    }
    ASSERT_NE(icon, 0u);
    int width = 0, height = 0;
    ASSERT_TRUE(toolkit::testing::imageSize(icon, &width, &height));
    PixelImage image(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.at(x, y) = toolkit::testing::pixelAt(icon, x, y) | 0xFF000000u;
    EXPECT_MATCHES_GOLDEN("missing-fonts-exclamation", image);
}

}  // namespace
