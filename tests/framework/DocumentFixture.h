// Documents, their windows and commands on a test application with the
// program's resources, a menu bar holding the Undo item, and commands named
// through the program's message maps as the program's application names
// them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Command.h"
#include "framework/Document.h"
#include "framework/List.h"
#include "framework/Startup.h"
#include "framework/StrListEntry.h"
#include "framework/Window.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Resources.h"
#include "shell/MenuBar.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/ProgramHome.h"

// A command that writes down what happens to it.
class LoggedCommand : public VCommand {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    int16_t failDo = 0, failUndo = 0, failRedo = 0, failCommit = 0;
    bool undoable = true;  // what CanBeUndone answers from now on

    LoggedCommand(std::vector<std::string>* l, std::string n, int32_t number, VEvtHandler* handler, bool canUndo,
                  bool causesChange)
        : log(l), name(std::move(n)) {
        ICommand(number, handler, canUndo, causesChange);
        undoable = canUndo;
    }
    void DoIt() override { Step("do", failDo); }
    void UndoIt() override { Step("undo", failUndo); }
    void RedoIt() override { Step("redo", failRedo); }
    void Commit() override { Step("commit", failCommit); }
    void Completed() override { log->push_back("completed " + name); }
    bool CanBeUndone() override { return undoable; }
    void Free() override {
        log->push_back("free " + name);
        VCommand::Free();
    }

private:
    void Step(const char* what, int16_t fail) {
        log->push_back(std::string(what) + " " + name);
        if (fail) Failure(fail, 0);
    }
};

// The program's application as far as these tests need it: its instance has
// the menu bar of its layout with its menus registered, and commands are
// named through message maps 3 to 5 with string list 258.
class NamingApplication : public TestApplication {
public:
    void InitializeMenus() override { MBStartup(); }
    bool CreateInstance() override {
        UFilterRec filter{};
        CreateFilter(&filter);
        UAppCreate create{};
        create.flags = 0x0000301E;
        create.title = gAppTitle;
        create.resFile = idResFile;
        LoadMenus(&create);
        UInstRec rec{ucomptype::Application, reinterpret_cast<intptr_t>(static_cast<VInstance*>(this)), &create, 0};
        idApp = fInstance = UINSTCREATE(gClient, 0, &rec, &filter, 0);
        return fInstance != 0;
    }
    void CommandToName(int32_t command, char* name, int size) override {
        VStrListSpec spec;
        const char* found = spec.LookupCommand(command, 3);
        _UDSSPRINTF(gClient, name, size, "%s", found ? found : "Unknown");
    }
};

class LoggedDocument : public VDocument {
public:
    std::vector<std::string>* log = nullptr;
    bool logSaves = true;  // false: the framework's own SaveDocument
    void SaveDocument(int32_t command) override {
        if (!logSaves) return VDocument::SaveDocument(command);
        log->push_back("save " + std::to_string(command));
    }
    void Free() override {
        log->push_back("free document");
        VDocument::Free();
    }
};

class LoggedWindow : public VWindow {
public:
    std::vector<std::string>* log = nullptr;
    void Free() override {
        if (log) log->push_back("free window");
        VWindow::Free();
    }
};

class DocumentTest : public AppTest {
protected:
    ProgramHome home_;  // starting the menus writes the font settings here
    // The menu bar: a File and an Edit menu, as the program's has them.
    static constexpr const char* kMenuBar = R"({"id": 750, "kind": "menubar", "items": [
      {"id": 751, "kind": "menu", "title": "&File", "items": [{"id": 304, "kind": "item", "text": "&Save"}]},
      {"id": 752, "kind": "menu", "title": "&Edit", "items": [
        {"id": 343, "kind": "item", "text": "&Undo\tCtrl+Z", "shortcut": {"vk": 90, "mods": ["Ctrl"]}},
        {"id": 345, "kind": "item", "text": "Cu&t"}]}]})";

    void SetUp() override {
        savedModule_ = gClient.module;
        gClient.module = toolkit::testing::moduleId();
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        ASSERT_NE(idResFile, 0u);
        toolkit::testing::setResourceSource("layouts/2000.json", kMenuBar);
        setenv("VELTRANE_CLOCK", "manual", 1);
        RegisterFrameworkProcs();
        gLowResourcesShown = gCriticalResourcesShown = false;
        gExitApplication = false;
        app = new NamingApplication;
        app->log = &log;
        gApplication = app;
        ASSERT_TRUE(app->IApplication(nullptr, 2000));
        UMSGSEND(gClient, app->fInstance, umsg::Show, 1, 1);
        ASSERT_NE(UMENUGETMENUBAR(gClient, idApp), 0u);
    }

    void TearDown() override {
        // What a test leaves open is closed without asking.
        while (app && app->fDocuments && app->fDocuments->Size() > 0) {
            auto* doc = static_cast<VDocument*>(app->fDocuments->At(1));
            doc->SetChangeCount(0);
            doc->CloseAndFree();
        }
        MBEnd();
        AppTest::TearDown();
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        gClient.module = savedModule_;
        toolkit::testing::clearResourceSources();
    }

    LoggedDocument* NewDocument() {
        auto* doc = new LoggedDocument;
        doc->log = &log;
        doc->IDocument(nullptr);
        return doc;
    }

    LoggedWindow* NewWindow(VDocument* doc, tagRECT frame = tagRECT{20, 20, 260, 200}, bool show = true) {
        auto* w = new LoggedWindow;
        w->log = &log;
        w->IWindow(doc, frame, "Chart", true, show, nullptr);
        return w;
    }

    LoggedCommand* NewCommand(const std::string& name, int32_t number, VEvtHandler* handler, bool canUndo = true,
                              bool causesChange = true) {
        return new LoggedCommand(&log, name, number, handler, canUndo, causesChange);
    }

    // The Edit menu's Undo item as the menus would show now.
    std::string UndoText() {
        app->SetupTheMenus(0);
        UId menu = 0;
        int32_t at = UndoItem(menu);
        char text[256] = "";
        UMENUGETITEMTEXT(gClient, menu, at, text, sizeof text);
        return text;
    }
    bool UndoEnabled() {
        UId menu = 0;
        int32_t at = UndoItem(menu);
        return (UMENUGETITEMFLAGS(gClient, menu, at) & umenuflag::Enabled) != 0;
    }
    int32_t UndoItem(UId& menu) {
        const UId bar = UMENUGETMENUBAR(gClient, idApp);
        menu = UINSTGETREL(gClient, UINSTGETREL(gClient, bar, urel::FirstChild), urel::NextSibling);
        return UMENUFINDITEM(gClient, menu, 343);
    }

    // Chooses Undo as the user would, and lets the loop run it.
    void ChooseUndo() {
        app->SetTarget(target);
        app->DoActionMsg(343, nullptr);
        Turns();
    }

    int OpenDocuments() const { return app->fDocuments ? app->fDocuments->Size() : -1; }

    VEvtHandler* target = nullptr;

private:
    uint32_t savedModule_ = 0;
};
