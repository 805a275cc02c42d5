// Real input on a chart window on the offscreen platform, for the tests of
// the click modes and of line editing: presses, drags and keys go through
// Qt to the window and the main loop's turns, menu items are chosen from
// Qt's menu bar.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QtCore/Qt>

#include "editor/OMModality.h"
#include "framework/Application.h"
#include "framework/Tracker.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

class ClickModeInput : public ChartDocumentTest {
protected:
    void TearDown() override {
        // The keys held with the last input stay the live ones until the
        // next: a plain move lets them go for the tests after this one.
        if (w) Mouse(toolkit::testing::MouseKind::Move, 5, 5, 0);
        if (doc->fModality && doc->fModality->HasModality()) doc->ExitModalState(false);
        gCurrentTracker = nullptr;
        gLastClickOptioned = gLastClickShifted = false;
        ChartDocumentTest::TearDown();
    }

    // The chart's window, open and drawn.
    void OpenWindow() {
        w = Open(doc, tagRECT{0, 0, 520, 380});
        ASSERT_NE(w, nullptr);
    }
    // The palette's tool picked, as the palette picks it (Alt: the Alt flag).
    void PickTool(int16_t tool, bool alt = false) {
        gLastSymbolHit = tool;
        gLastClickOptioned = alt;
        doc->SetCurrentTool(tool, 0, 0, false);
    }
    tagPOINT InWindow(int16_t h, int16_t v) {
        UPoint u{h, v};
        UWNDCONVERTPT(gClient, w->fInstance, &u, ucoord::Canvas, ucoord::Content);
        return tagPOINT{u.x, u.y};
    }
    // The main loop's turns, with the deferred removal of a tracker's filter.
    void Pump() {
        UMsg msg;
        while (UMSGGET(gClient, &msg, 0, 0)) {
            if (UMSGMAP(gClient, 0, &msg, 0)) UMSGDISPATCH(gClient, &msg);
            if (gFilterToRemove && gFilterInstance) {
                UINSTDELETEFILTER(gClient, gFilterInstance, gFilterToRemove, 0);
                gFilterToRemove = nullptr;
                gFilterInstance = 0;
            }
            app->ProcessCommands();
        }
    }
    void Mouse(toolkit::testing::MouseKind kind, int16_t h, int16_t v, int mods) {
        const tagPOINT p = InWindow(h, v);
        const int held = kind == toolkit::testing::MouseKind::Release ? 0 : Qt::LeftButton;
        ASSERT_TRUE(toolkit::testing::injectMouse(w->fInstance, kind, p.x, p.y, Qt::LeftButton, held, mods));
        Pump();
    }
    // A press at from, dragged in steps to to and released there (a click
    // when they are the same); canvas coordinates.
    void Drag(tagPOINT from, tagPOINT to, int mods = 0) {
        using toolkit::testing::MouseKind;
        toolkit::testing::advanceClock(1000);  // never the second click of a double click
        Mouse(MouseKind::Press, from.x, from.y, mods);
        if (from.x != to.x || from.y != to.y)
            for (int step = 1; step <= 4; ++step)
                Mouse(MouseKind::Move, static_cast<int16_t>(from.x + (to.x - from.x) * step / 4),
                      static_cast<int16_t>(from.y + (to.y - from.y) * step / 4), mods);
        Mouse(MouseKind::Release, to.x, to.y, mods);
    }
    void Click(int16_t h, int16_t v, int mods = 0) { Drag({h, v}, {h, v}, mods); }
    void Key(int qtKey, int mods = 0) {
        ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, qtKey, mods, nullptr, true));
        ASSERT_TRUE(toolkit::testing::injectKey(w->fInstance, qtKey, mods, nullptr, false));
        Pump();
    }
    // The menus set up as when one opens; then the item chosen from Qt's
    // menu bar, when Qt lets it be chosen. Answers whether it was enabled.
    bool Choose(int32_t command) {
        app->SetupTheMenus(0);
        QAction* item = QtItemOf(command);
        EXPECT_NE(item, nullptr) << command;
        if (!item || !item->isEnabled()) return false;
        item->trigger();
        Pump();
        return true;
    }
    bool Enabled(int32_t command) {
        QAction* item = QtItemOf(command);
        return item && item->isEnabled();
    }
    template <class Command>
    Command* Last() {
        return dynamic_cast<Command*>(doc->GetLastCommand());
    }

    OMChartWindow* w = nullptr;
};
