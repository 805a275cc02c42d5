// The program's application object on the real toolkit, in a private
// Windows directory, with the program's exported procedures and resources,
// and a log of the document requests that reach it. Qt is read back to see
// what the user would see.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <string>
#include <vector>

#include "document/OMDocument.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Application.h"
#include "framework/BufferedStream.h"
#include "framework/Globals.h"
#include "framework/InstanceCallbacks.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "framework/Startup.h"
#include "imaging/BrushManager.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/System.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Clipboard.h"
#include "shell/CommandLine.h"
#include "shell/ExportedProcs.h"
#include "shell/MenuBar.h"
#include "shell/MenuModes.h"
#include "shell/OMApp.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"
#include "shell/WindowMenu.h"
#include "shell/WindowPlacement.h"
#include "tests/support/ProgramHome.h"
#include "tests/support/SeamFiles.h"
#include "text/FontManager.h"
#include "text/RecentFonts.h"

class LoggedApp : public OMApp {
public:
    std::vector<std::string>* log = nullptr;
    VDocument* OpenNew(int32_t command) override {
        Note("new " + std::to_string(command));
        return OMApp::OpenNew(command);
    }
    bool ChooseDocument(int32_t command, VFileSpec* chosen) override {
        Note("choose " + std::to_string(command));
        return OMApp::ChooseDocument(command, chosen);
    }
    void Note(const std::string& s) {
        if (log) log->push_back(s);
    }
};

class OMAppTest : public ::testing::Test {
protected:
    ProgramHome home;
    SeamFiles seams;
    LoggedApp* app = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        ASSERT_TRUE(home.ok());
        setenv("VELTRANE_CLOCK", "manual", 1);
        Client c;
        int32_t count = 0;
        const char* const* args = nullptr;
        USYSGETARGS(c, &count, &args);
        for (int32_t i = 0; i < count; ++i) savedArgs_.push_back(args[i]);
        Arguments({"veltrane"});
        savedImages_ = gImgDisplayInfo;
        savedMeasure_ = gWhatDC2UseForMeasure;
        gAppMode = 0;
        gExitApplication = false;
        gAffectingMenus = false;
        gIsOpeningForPrint = 0;
        gPrintFailed = false;
        gShouldIconize = false;
        gLastMenuMode = 0;
        gUntitledDocCounter = 0;  // a fresh start names its first new document "Untitled 1"
        gRecentFontCount = 0;     // a fresh start reads its length of the recent-fonts list
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        ASSERT_NE(idResFile, 0u);
        RegisterProgramProcs();
    }

    void TearDown() override {
        End();
        toolkit::testing::clearModifiers();
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        Arguments(savedArgs_);
        gImgDisplayInfo = savedImages_;
        gWhatDC2UseForMeasure = savedMeasure_;
        gAppMode = 0;
        gExitApplication = false;
        gIsOpeningForPrint = 0;
        gPrintFailed = false;
        gShouldIconize = false;
        unsetenv("VELTRANE_CLOCK");
    }

    // After the program ended itself (UMODEXIT under the test exit hook):
    // the toolkit is back for the tests that follow; the application's
    // instance and the menus' table went with it.
    void RestartAfterExit() {
        InitToolkitModules();
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        VMemInit();
        VPrInit();
        // The ended run's memory went with the toolkit: a handle kept of it
        // names nothing now.
        gBufferedStreamHandle = 0;
        ForgetObject(&gClipboard);
        DestroySymbolManager();
        DestroyBrushMgr();
        FMDestroyFontManager();
        gMenuCommandAssoc = nullptr;
        gMenuAssocCount = 0;
        MBFreeWindowList();
        app->fInstance = 0;
        app->Free();
        app = nullptr;
        gApplication = nullptr;
        idApp = 0;
    }

    // The command line the program sees.
    static void Arguments(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        toolkit::recordArguments(static_cast<int>(argv.size()), argv.data());
    }

    // Builds and initialises the application as the main function does.
    bool Start() {
        app = new LoggedApp;
        app->log = &log;
        gApplication = app;
        return app->IOMApp(nullptr);
    }

    // Quits what is still running (the documents closed) and frees the
    // application.
    void End() {
        if (!app) return;
        if (!quit_ && !app->Quit()) app->TermApp();
        const UId inst = app->fInstance;
        app->Free();
        if (inst) UINSTDESTROY(gClient, inst, 1);
        app = nullptr;
        gApplication = nullptr;
        idApp = 0;
        quit_ = false;
    }

    // Quits as the user would (closing every document); answers the quit's result.
    bool Quit() {
        const bool closed = app->Quit();
        quit_ = closed;
        return closed;
    }

    // Dispatches whatever is ready and runs the queue, as the main loop's turns do.
    void Turns() {
        UMsg msg;
        while (UMSGGET(gClient, &msg, 0, 0)) {
            if (UMSGMAP(gClient, 0, &msg, 0)) UMSGDISPATCH(gClient, &msg);
            app->ProcessCommands();
        }
        app->ProcessCommands();
    }

    static QMainWindow* MainWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
        return nullptr;
    }

    std::vector<std::string> Transcript(const char* kind) const {
        std::vector<std::string> out;
        for (const auto& line : seams.lines()) {
            if (line.empty() || line[0] != kind) continue;
            std::string joined;
            for (size_t i = 1; i < line.size(); ++i) joined += (i > 1 ? " " : "") + line[i];
            out.push_back(joined);
        }
        return out;
    }

private:
    std::vector<std::string> savedArgs_;
    tyImgDisplayInfo savedImages_;
    int16_t savedMeasure_ = 2;
    bool quit_ = false;
};
