// A small application of the tests' own on the real toolkit, with a
// transcript of the message boxes it shows, and views made from records.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/CanvasDescription.h"
#include "framework/Command.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/InstanceCallbacks.h"
#include "framework/View.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/support/SeamFiles.h"

class TestApplication : public VApplication {
public:
    std::vector<std::string>* log = nullptr;
    int tails = 0;
    void TailMainLoop() override {
        ++tails;
        VApplication::TailMainLoop();
    }
    void DoMenuCommand(int32_t command) override {
        if (log) log->push_back("app " + std::to_string(command));
        VApplication::DoMenuCommand(command);
    }
};

// A view on a document window of the application, made from records.
class TestView : public VView {
public:
    std::vector<std::string>* log = nullptr;
    UWndCreate create{};
    uint32_t style = 0x0000301E;

    bool Make(VEvtHandler* next, VCanvasDescription* canvas = nullptr) {
        return IView(next, 0, tagRECT{}, canvas);
    }
    void FillInstStruct(UInstRec* rec, VInstInfo*) override {
        create = UWndCreate{};
        create.style = style | (fCanvas ? 0x4000u : 0u);
        if (fCanvas) create.canvas = fCanvas->fCanvas;
        create.frame = URect{0, 0, 240, 180};
        create.cursor = kUCursorArrow;
        create.title = "View";
        rec->component = ucomptype::Window;
        rec->create = &create;
    }
    void CreateFilter(UFilterRec* filter) override {
        VView::CreateFilter(filter);
        filter->word[0] |= 0x003EF289;  // close, activate, target, draw, keys, mouse
    }
    bool DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg*) override {
        Note("key " + std::to_string(ch) + " " + std::to_string(vkey) + " " + std::to_string(modifiers));
        return true;
    }
    bool DoMouseDown(tagPOINT pt, int32_t, UMsg*) override {
        Note("down " + std::to_string(pt.x) + "," + std::to_string(pt.y));
        return true;
    }
    bool DoMouseUp(tagPOINT pt, int32_t, UMsg*) override {
        Note("up " + std::to_string(pt.x) + "," + std::to_string(pt.y));
        return true;
    }
    void DoMenuCommand(int32_t command) override {
        Note("view " + std::to_string(command));
        VView::DoMenuCommand(command);
    }
    void Note(const std::string& s) {
        if (log) log->push_back(s);
    }
};

class AppTest : public ::testing::Test {
protected:
    SeamFiles seams;
    TestApplication* app = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        setenv("VELTRANE_CLOCK", "manual", 1);
        RegisterFrameworkProcs();
        gLowResourcesShown = gCriticalResourcesShown = false;
        gExitApplication = false;
        gAltKeyDown = 0;
        app = new TestApplication;
        app->log = &log;
        gApplication = app;
        ASSERT_TRUE(app->IApplication(nullptr, 2000));
    }

    void TearDown() override {
        if (app) {
            UId inst = app->fInstance;
            app->Free();
            if (inst) UINSTDESTROY(gClient, inst, 1);
        }
        gApplication = nullptr;
        idApp = 0;  // the instance is gone: nothing may take it as a parent
        toolkit::testing::setFreeResources(-1);
        unsetenv("VELTRANE_CLOCK");
        unsetenv("VELTRANE_EXIT_WHEN_IDLE");
    }

    // Dispatches whatever is ready and runs the queue, as the main loop's turns do.
    void Turns() {
        UMsg msg;
        while (UMSGGET(gClient, &msg, 0, 0)) {
            UMSGDISPATCH(gClient, &msg);
            app->ProcessCommands();
        }
        app->ProcessCommands();
    }

    // The transcript's message boxes, as (style, title, text).
    std::vector<std::vector<std::string>> Boxes() const {
        std::vector<std::vector<std::string>> out;
        for (auto& line : seams.lines()) {
            if (!line.empty() && line[0] == "msgbox") out.push_back({line[1], line[2], line[3]});
        }
        return out;
    }
};
