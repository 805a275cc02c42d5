// The program's own menu bar (layout 2000 and its menus) on an application
// of the tests, with its menus registered by title and the Recent Fonts
// submenu the font manager puts in place at start-up. Everything is
// read back from the Qt menu bar the toolkit shows.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/Startup.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/MenuBar.h"
#include "shell/MenuHelpers.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/ProgramHome.h"
#include "text/FontManager.h"

class MenuApplication : public TestApplication {
public:
    std::function<void()> setup;  // what the target chain's menu set-up does
    int setups = 0;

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
    void InitializeMenus() override { MBStartup(); }
    void DoSetupMenus() override {
        ++setups;
        if (setup) setup();
        TestApplication::DoSetupMenus();
    }
};

class MenuBarTest : public ::testing::Test {
protected:
    ProgramHome home_;  // the font manager reads and writes its INI files here
    MenuApplication* app = nullptr;
    std::vector<std::string> log;
    UId fonts = 0;

    void SetUp() override {
        savedModule_ = gClient.module;
        gClient.module = toolkit::testing::moduleId();
        idResFile = URESOPENMODULE(gClient, gClient.module, 1);
        ASSERT_NE(idResFile, 0u);
        setenv("VELTRANE_CLOCK", "manual", 1);
        RegisterFrameworkProcs();
        RegisterMenuBarProcs();
        gExitApplication = false;
        gAffectingMenus = false;
        app = new MenuApplication;
        app->log = &log;
        app->fQuitCommand = 10;
        gApplication = app;
        ASSERT_TRUE(app->IApplication(nullptr, 2000));
        ASSERT_NE(UMENUGETMENUBAR(gClient, idApp), 0u);
        AddFontMenu();
        Turns();
        log.clear();
        app->setups = 0;
    }

    void TearDown() override {
        MBEnd();
        const UId inst = app->fInstance;
        app->Free();
        if (inst) UINSTDESTROY(gClient, inst, 1);
        gApplication = nullptr;
        idApp = 0;
        gAffectingMenus = false;
        URESCLOSE(gClient, idResFile, 0);
        idResFile = 0;
        gClient.module = savedModule_;
        toolkit::testing::clearResourceSources();
        unsetenv("VELTRANE_CLOCK");
    }

    // Dispatches whatever is ready, as the main loop's turns do.
    void Turns() {
        UMsg msg;
        while (UMSGGET(gClient, &msg, 0, 0)) {
            if (UMSGMAP(gClient, 0, &msg, 0)) UMSGDISPATCH(gClient, &msg);
            app->ProcessCommands();
        }
    }

    // A key-down offered to the message map as the main loop offers it;
    // true when it is left to be dispatched.
    bool Key(int32_t vk, int32_t mods) {
        UMsg msg{};
        msg.type = umsg::KeyDown;
        msg.inst = idApp;
        msg.flags = umsgflag::All;
        msg.phase = 2;
        msg.p0 = mods;
        msg.p2 = vk;
        return UMSGMAP(gClient, 0, &msg, 0);
    }

    static std::string WithoutMarks(const QString& text) {
        std::string out;
        const std::string s = text.toStdString();
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '&' && (i + 1 >= s.size() || s[i + 1] != '&')) continue;
            if (s[i] == '&') ++i;
            out.push_back(s[i]);
        }
        return out;
    }

    QMenuBar* QtBar() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(w)) return main->menuBar();
        return nullptr;
    }

    // The Qt menu of that title (its mnemonic marks left out), anywhere in the bar.
    QMenu* QtMenu(const std::string& title) const {
        std::function<QMenu*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QMenu* {
            for (QAction* a : actions) {
                QMenu* m = a->menu();
                if (!m) continue;
                if (WithoutMarks(m->title()) == title) return m;
                if (QMenu* below = find(m->actions())) return below;
            }
            return nullptr;
        };
        QMenuBar* bar = QtBar();
        return bar ? find(bar->actions()) : nullptr;
    }

    QAction* QtItem(const std::string& menu, int position) const {
        QMenu* m = QtMenu(menu);
        if (!m || position < 0 || position >= m->actions().size()) return nullptr;
        return m->actions()[position];
    }

    // The Qt item carrying the number, through the number's menu and position.
    QAction* QtItemOf(int32_t command) const {
        UId menu = 0;
        const int32_t position = MBCommandToMenuItem(command, &menu);
        if (!menu || position == kNoMenuPosition) return nullptr;
        char title[256] = "";
        UMSGSEND(gClient, menu, umsg::GetText, 255, reinterpret_cast<intptr_t>(title));
        return QtItem(WithoutMarks(QString::fromLatin1(title)), position);
    }

private:
    // The font manager's Recent Fonts submenu, at position 2 of the Text
    // menu, entered under 398; its items carry 407.
    // The font manager's Recent Fonts submenu, with three fonts in it.
    void AddFontMenu() {
        ASSERT_NE(gFontManager, nullptr);
        fonts = gFontManager->fRecentFontsMenu;
        ASSERT_NE(fonts, 0u);
        ASSERT_EQ(MBFindMenuIDByCommandNo(398), fonts);
        for (const char* name : {"Arial", "Courier New", "Times New Roman"})
            ASSERT_TRUE(MBAppendCommandItem(fonts, name, 407));
    }

    uint32_t savedModule_ = 0;
};
