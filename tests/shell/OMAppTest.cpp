// The application object: the main window it makes from the saved settings,
// its menus in the no-document mode, the start-up action, its own commands,
// and the end of the run.

#include "shell/OMApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "framework/Command.h"
#include "framework/Document.h"
#include "framework/Failure.h"
#include "framework/List.h"
#include "framework/MemDesc.h"
#include "framework/View.h"
#include "shell/OMAboutCommand.h"
#include "shell/StatusBox.h"
#include "tests/shell/OMAppFixture.h"
#include "text/FontManager.h"

namespace {

bool Enabled(int32_t command) {
    bool checked = false, enabled = false;
    MBGetMenuItemState(command, &checked, &enabled, nullptr, 0);
    return enabled;
}

std::string Name(OMApp* app, int32_t command, int size = 256) {
    char name[256] = "";
    app->CommandToName(command, name, size);
    return name;
}

TEST_F(OMAppTest, TheMainWindowShowsTheFullMenuBarInTheNoDocumentModeAndOpensAnUntitledDocument) {
    ASSERT_TRUE(Start());
    app->DoStartupAction();

    QMainWindow* main = MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Veltrane"));
    EXPECT_FALSE(main->windowIcon().isNull());
    EXPECT_EQ(main->minimumSize(), QSize(300, 200));
    QStringList titles;
    for (QAction* a : main->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Text", "&Layout", "&Pattern", "L&ines", "&Symbols",
                                   "Spe&cial", "&Help"}));

    // Until the first document is there, the menus are in the no-document mode.
    const std::vector<int32_t> off = {302, 304, 305, 307, 309, 310, 311, 343, 347, 351, 460, 469, 716, 399, 466};
    for (int32_t on : {300, 301, 10}) EXPECT_TRUE(Enabled(on)) << on;
    for (int32_t c : off) EXPECT_FALSE(Enabled(c)) << c;
    EXPECT_FALSE(Enabled(718));
    // When a menu opens, Options comes on and everything else stays.
    app->SetupTheMenus(0);
    for (int32_t on : {300, 301, 10, 718}) EXPECT_TRUE(Enabled(on)) << on;
    for (int32_t c : off) EXPECT_FALSE(Enabled(c)) << c;
    for (QAction* help : main->menuBar()->actions().back()->menu()->actions()) EXPECT_TRUE(help->isEnabled());

    // The start-up asked for a new document, which the queue makes.
    Turns();
    EXPECT_EQ(log, (std::vector<std::string>{"new 300"}));
    ASSERT_EQ(app->fDocuments->Size(), 1);
    auto* document = dynamic_cast<OMDocument*>(app->fDocuments->At(1));
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->fTitle.GetString(), "Untitled 1");
    EXPECT_EQ(document->GetChangeCount(), 0);
    VView* front = app->GetFrontWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetDocument(), document);
    EXPECT_NE(dynamic_cast<OMChartWindow*>(front), nullptr);
    // Its chart window brings the chart's commands with it.
    app->SetupTheMenus(0);
    for (int32_t on : {302, 310, 460, 716, 718}) EXPECT_TRUE(Enabled(on)) << on;
    // And its defaults came from the INI file, which now holds them all.
    EXPECT_NE(home.readIni().find("[VLTDocumentDefaults]\nPenThickness=1\n"), std::string::npos);

    EXPECT_EQ(idApp, app->fInstance);
    EXPECT_EQ(gScreenBounds.right, 1024);
    EXPECT_EQ(gScreenBounds.bottom, 768);
    std::set<uint32_t> cursors = {VLT_CURSOR_CROSS_AUTO, VLT_CURSOR_SYMBOL_DRAG, VLT_CURSOR_ARROW_AUTO,
                                  VLT_CURSOR_ARROW_MANUAL, VLT_CURSOR_CROSS_MANUAL, VLT_CURSOR_RENUMBERING,
                                  VLT_CURSOR_WE_ARROW, VLT_CURSOR_NS_ARROW, VLT_CURSOR_NE_ARROW,
                                  VLT_CURSOR_NW_ARROW, VLT_CURSOR_MOVE_SYM};
    EXPECT_EQ(cursors.size(), 11u);
    EXPECT_EQ(cursors.count(0), 0u);
    EXPECT_NE(gClipboard, nullptr);
    EXPECT_NE(gShapeManagerTable[4], nullptr);
    EXPECT_NE(gBrushManager, nullptr);
    EXPECT_EQ(gFontTypeCheck, 0x464F4E54u);
    EXPECT_EQ(gPrinterTypeCheck, 0x50524E54u);
}

TEST_F(OMAppTest, EachNewDocumentGetsTheNextUntitledName) {
    ASSERT_TRUE(Start());
    VDocument* first = app->OpenNew(300);
    VDocument* second = app->OpenNew(300);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string a = static_cast<OMDocument*>(first)->fTitle.GetString();
    const std::string b = static_cast<OMDocument*>(second)->fTitle.GetString();
    EXPECT_EQ(a.rfind("Untitled ", 0), 0u);
    EXPECT_EQ(std::stoi(b.substr(9)), std::stoi(a.substr(9)) + 1);
    EXPECT_EQ(app->fDocuments->Size(), 2);
}

TEST_F(OMAppTest, CtrlHeldAtStartAsksForADocumentToOpenAndArgumentsAskForNeither) {
    toolkit::testing::setModifiers(0x02);
    ASSERT_TRUE(Start());
    app->DoStartupAction();
    Turns();
    EXPECT_EQ(log, (std::vector<std::string>{"choose 301"}));
    EXPECT_EQ(app->fCommandQueue->Size(), 0);  // nothing was chosen, nothing to open
    End();

    log.clear();
    toolkit::testing::clearModifiers();
    Arguments({"veltrane", "Chart.VLT"});
    ASSERT_TRUE(Start());
    app->DoStartupAction();
    Turns();
    EXPECT_TRUE(log.empty());
}

TEST_F(OMAppTest, TheSavedFrameIsRaisedToTheSmallestSizeAndAnEmptyOneIsLeftToTheToolkit) {
    home.writeIni("[VLTSystemUseOnly]\nAppLeft=10\nAppTop=10\nAppRight=100\nAppBottom=50\n");
    ASSERT_TRUE(Start());
    // The frame stands at the saved corner; the window keeps its smallest size.
    EXPECT_EQ(MainWindow()->frameGeometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(MainWindow()->size(), QSize(300, 200));
    End();

    home.writeIni("[VLTSystemUseOnly]\nAppLeft=0\nAppTop=0\nAppRight=0\nAppBottom=0\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(MainWindow()->geometry(), QRect(40, 40, 800, 560));
    End();

    // At the far end of the coordinates the frame moves back instead of wrapping.
    home.writeIni("[VLTSystemUseOnly]\nAppLeft=32700\nAppTop=32760\nAppRight=32710\nAppBottom=32767\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(MainWindow()->frameGeometry().topLeft(), QPoint(32467, 32567));
    EXPECT_EQ(MainWindow()->size(), QSize(300, 200));
}

TEST_F(OMAppTest, ASavedIconizedStateIconizesTheWindowOnceItIsShown) {
    home.writeIni("[VLTSystemUseOnly]\nMakeBackup=Iconized\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(gShouldIconize);
    EXPECT_FALSE(MainWindow()->windowState() & Qt::WindowMinimized);
    app->DoStartupAction();
    EXPECT_TRUE(MainWindow()->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(gShouldIconize);
    EXPECT_EQ(gAppMode, 1);  // and so it is saved
}

TEST_F(OMAppTest, PrintModeIgnoresTheSavedStateShowsNothingAndEndsTheRun) {
    home.writeIni("[VLTSystemUseOnly]\nMakeBackup=Zoomed\n");
    Arguments({"veltrane", "/p", "a.VLT", "/P", "b.VLT"});
    ASSERT_TRUE(Start());
    EXPECT_EQ(gIsOpeningForPrint, 3);  // the last print switch counts
    EXPECT_FALSE(MainWindow()->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    EXPECT_FALSE(gShouldIconize);
    // Neither file is there: each is reported, and the start-up itself ends
    // the run with the status of a failed print.
    int code = -1;
    try {
        app->DoStartupAction();
    } catch (const toolkit::testing::TestExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(gExitApplication);
    EXPECT_FALSE(MainWindow() && MainWindow()->isVisible());
    EXPECT_TRUE(log.empty());
    RestartAfterExit();
}

TEST_F(OMAppTest, TenOpenDocumentsDisableNewAndOpen) {
    ASSERT_TRUE(Start());
    std::vector<VDocument*> documents;
    auto openDocuments = [&](size_t n) {
        while (documents.size() < n) {
            auto* d = new VDocument;
            d->IDocument(nullptr);
            documents.push_back(d);
        }
        app->SetupTheMenus(0);
    };
    openDocuments(1);
    for (int32_t on : {300, 301, 310, 716, 718}) EXPECT_TRUE(Enabled(on)) << on;
    openDocuments(9);
    EXPECT_TRUE(Enabled(300));
    EXPECT_TRUE(Enabled(301));
    openDocuments(10);
    EXPECT_FALSE(Enabled(300));
    EXPECT_FALSE(Enabled(301));
    EXPECT_TRUE(Enabled(718));
    for (VDocument* d : documents) d->Free();
    app->SetupTheMenus(0);
    for (int32_t on : {300, 301, 718}) EXPECT_TRUE(Enabled(on)) << on;
    for (int32_t off : {310, 716}) EXPECT_FALSE(Enabled(off)) << off;
}

TEST_F(OMAppTest, CommandsAreNamedByTheirFamilyAndAnUnnamedOneIsUnknown) {
    ASSERT_TRUE(Start());
    const std::string fill = Name(app, 556), pen = Name(app, 499), font = Name(app, 398);
    for (const std::string& n : {fill, pen, font}) EXPECT_NE(n, "Unknown");
    const struct { int32_t command; std::string name; } cases[] = {
        {570, fill}, {591, fill}, {534, pen}, {520, pen}, {10001, font}, {12000, font},
        {0x7FFF0000, font}, {9, "Unknown"}, {-1, "Unknown"},
    };
    for (const auto& k : cases) EXPECT_EQ(Name(app, k.command), k.name) << k.command;
    EXPECT_EQ(Name(app, 9, 4), "Unk");
    // A failed command is reported under its name.
    gLastCommand = 580;
    app->ShowError(5, 2);
    EXPECT_EQ(Transcript("msgbox").back(), "0x1010 VLT Could not complete the " + fill + " command (5). 1");
}

TEST_F(OMAppTest, TheApplicationsOwnCommands) {
    ASSERT_TRUE(Start());
    app->DoMenuCommand(2);
    ASSERT_EQ(app->fCommandQueue->Size(), 1);
    auto* about = dynamic_cast<OMAboutCommand*>(app->fCommandQueue->At(1));
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->fCanUndo);
    EXPECT_FALSE(about->fCausesChange);
    Turns();
    EXPECT_EQ(app->fCommandQueue->Size(), 0);

    app->DoMenuCommand(1);
    app->DoMenuCommand(759);
    EXPECT_EQ(Transcript("help"), (std::vector<std::string>{"VLT.HLP 3", "VLT.HLP 3"}));

    app->DoMenuCommand(300);
    app->DoMenuCommand(301);
    Turns();
    EXPECT_EQ(log, (std::vector<std::string>{"choose 301", "new 300"}));

    for (int32_t command : {469, 470, 718, 9000, 9999}) app->DoMenuCommand(command);
    Turns();
    EXPECT_EQ(gClient.code, 0);
    EXPECT_FALSE(gExitApplication);
    app->DoMenuCommand(10);
    EXPECT_TRUE(gExitApplication);
}

TEST_F(OMAppTest, QuittingHidesTheWindowSavesTheSettingsAndStopsTheServices) {
    ASSERT_TRUE(Start());
    app->DoStartupAction();
    Turns();
    ASSERT_TRUE(Quit());
    EXPECT_FALSE(MainWindow()->isVisible());
    const std::string ini = home.readIni();
    for (const char* key : {"ClipboardFileName=CLIPBORD.CLP", "AppTop=", "MakeBackup=Normal", "PaletteLockedLeft=",
                            "MinWindowSizeX=340", "PreferedCopyImg=Metafiles", "MeasurementType=Virtual"})
        EXPECT_NE(ini.find(key), std::string::npos) << key;
    EXPECT_EQ(Transcript("help"), (std::vector<std::string>{"VLT.HLP 2"}));
    EXPECT_EQ(gClipboard, nullptr);
    EXPECT_EQ(gShapeManagerTable[4], nullptr);
    EXPECT_EQ(gBrushManager, nullptr);
    EXPECT_EQ(gMenuCommandAssoc, nullptr);
}

TEST_F(OMAppTest, CancellingTheSaveOfAChangedDocumentKeepsTheProgramRunningAndSavesNothing) {
    ASSERT_TRUE(Start());
    app->DoStartupAction();
    Turns();
    auto* d = new VDocument;
    d->IDocument(nullptr);
    d->SetChangeCount(1);
    seams.script("msgbox cancel\n");
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Transcript("msgbox"), (std::vector<std::string>{"0x33 Veltrane Do you wish to save this document? 2"}));
    EXPECT_TRUE(MainWindow()->isVisible());
    // The new document wrote its defaults; the program's settings are not saved.
    EXPECT_EQ(home.readIni().find("[VLTSystemUseOnly]"), std::string::npos);
    EXPECT_NE(gClipboard, nullptr);
    d->SetChangeCount(0);
    d->Free();
}

TEST_F(OMAppTest, ASecondStartReadsThePlaceAndStateTheFirstSaved) {
    home.writeIni("[VLTSystemUseOnly]\nAppLeft=60\nAppTop=50\nAppRight=700\nAppBottom=500\nMakeBackup=Zoomed\n");
    ASSERT_TRUE(Start());
    app->DoStartupAction();
    Turns();
    EXPECT_TRUE(MainWindow()->windowState() & Qt::WindowMaximized);
    ASSERT_TRUE(Quit());
    const std::string saved = home.readIni();
    for (const char* key : {"AppLeft=60\n", "AppTop=50\n", "AppRight=700\n", "AppBottom=500\n", "MakeBackup=Zoomed\n"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    End();

    gAppMode = 0;
    ASSERT_TRUE(Start());
    tagRECT normal{};
    ASSERT_TRUE(GetNormWindowRect(idApp, &normal));
    EXPECT_EQ(std::vector<int>({normal.left, normal.top, normal.right, normal.bottom}),
              std::vector<int>({60, 50, 700, 500}));
    EXPECT_TRUE(MainWindow()->windowState() & Qt::WindowMaximized);
    ASSERT_TRUE(Quit());
    EXPECT_EQ(home.readIni(), saved);
}

TEST_F(OMAppTest, EachTurnEndsByClosingAStatusBoxLeftOpenAndClearingTheDeactivationHold) {
    ASSERT_TRUE(Start());
    DoStatusAlert("Opening...", false);
    ASSERT_NE(gStatusAlert, 0u);
    gShouldIgnoreWindowDeactivate = true;
    app->TailMainLoop();
    EXPECT_EQ(gStatusAlert, 0u);
    EXPECT_FALSE(gShouldIgnoreWindowDeactivate);
}

TEST_F(OMAppTest, TheExitFlagEndsTheProgramOnceTheQueueIsEmptyWithoutSavingTheSettings) {
    ASSERT_TRUE(Start());
    app->DoMenuCommand(2);
    gExitApplication = true;
    app->TailMainLoop();  // a command still waits: the program goes on
    app->ProcessCommands();
    int code = -1;
    try {
        app->TailMainLoop();
    } catch (const toolkit::testing::TestExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(toolkit::isStarted(ucomp::Application));
    // No program settings: the file holds only the fonts the font manager
    // and the recent-fonts list write back at start when they are missing.
    EXPECT_EQ(home.readIni(), "[VLTDefaults]\nSystemFont=Arial\nApplicationFont=Arial\nRecentFonts=10\n");
    // The toolkit is back for the tests that follow, started as the
    // program's start does it; what the program kept of the ended run goes,
    // the font manager with its menu's table, so that the next start makes
    // its own.
    RestartAfterExit();
}

}  // namespace
