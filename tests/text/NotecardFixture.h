// A chart document in its chart window with symbols to hang notecards on:
// the notecard opened through Create Notecard's walk over the selection, and
// real Qt keys and clicks in the notecard window.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/Qt>

#include <cctype>
#include <string>

#include "document/OMObjectRec.h"
#include "document/TObjArray.h"
#include "editor/NotecardOpening.h"
#include "framework/MemDesc.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/ProgramSettings.h"
#include "tests/editor/ChartWindowFixture.h"
#include "text/OMNotecardWindow.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"
#include "text/VarText.h"

// Sets up a 1000 by 1000 document with one chart window and drives notecards the way a user would.
// Symbol adds a record, CreateNotecard opens a window for what is selected, and Type and Key send
// input to that window. Text then lives in two places: WorldText reads what the window shows,
// NoteText what the symbol's record holds, and the two can differ while the window is open. The
// document, its root and the chart window are shared by the helpers and set afresh for each test.
class NotecardTest : public ChartWindowTest {
protected:
    void SetUp() override {
        ChartWindowTest::SetUp();
        // Fixes the size a new notecard opens at: placed at 50, 50 it reaches 390 across and 210
        // down, which the tests compare exactly.
        gMinWinSize = tagPOINT{340, 160};
        doc = NewDocument();
        root = Root(doc);
        chart::Dwg(root)->drawingWidth = 1000;
        chart::Dwg(root)->drawingHeight = 1000;
        w = Open(doc, tagRECT{0, 0, 600, 440});
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        // The pending command is settled first, while the document and its windows are still
        // there.
        doc->CommitLastCommand();
        ChartWindowTest::TearDown();
    }

    // A selected process symbol with text, its record's size kept as the
    // program keeps it.
    int16_t Symbol(const char* text, QDRect bounds = QDRect{60, 60, 120, 220}, bool selected = true) {
        chart::ObjectSpec s;
        s.bounds = bounds;
        s.text = text;
        s.selected = selected;
        const int16_t i = chart::AddObject(root, s);
        OMObjectRec* o = chart::Obj(root, i);
        o->dataSize = VMemGetHandleSize(o->text);
        return i;
    }
    // Create Notecard over the selection.
    void CreateNotecard() {
        // The walk reaches every selected symbol, and Symbol selects by default, so a test with
        // several symbols must narrow the selection first.
        chart::Dwg(root)->objects->ForEachSelectedObject(OpenNoteCard, reinterpret_cast<intptr_t>(root));
        Turns();
    }
    // What was posted runs, and whatever it sent.
    void Commands() {
        Turns();
        app->ProcessCommands();
        Turns();
    }
    // Null while the symbol has no open notecard, which is how tests see that a window has closed.
    OMNotecardWindow* Window(int16_t object) { return chart::Obj(root, object)->noteWindow; }

    void Key(UId inst, int qtKey, const char* text, int mods = 0) {
        ASSERT_TRUE(toolkit::testing::injectKey(inst, qtKey, mods, text, true));
        ASSERT_TRUE(toolkit::testing::injectKey(inst, qtKey, mods, text, false));
        Turns();
    }
    // Types into the window; '\r' is Enter.
    void Type(UId inst, const std::string& s) {
        for (char ch : s) {
            const char text[2] = {ch, 0};
            int key = std::toupper(static_cast<unsigned char>(ch));
            if (ch == '\r') key = Qt::Key_Return;
            if (ch == ' ') key = Qt::Key_Space;
            if (ch == '.') key = Qt::Key_Period;
            Key(inst, key, text);
        }
    }
    void ShiftEnter(UId inst) {
        Key(inst, Qt::Key_Return, "\r", Qt::ShiftModifier);
        // Key releases Enter with Shift still down, so Shift has to come up separately.
        toolkit::testing::injectKey(inst, Qt::Key_Shift, 0, "", false);
        Turns();
    }

    static std::string WorldText(UId tw) {
        // With no buffer the call gives just the length; the second call fills a string of that
        // size.
        const auto n = static_cast<int32_t>(UTWSEND(gClient, tw, 0, twmsg::GetText, TWRange(kTWWholeText, 0), nullptr, 0));
        std::string s(static_cast<size_t>(std::max(n, 0)), '\0');
        UTWSEND(gClient, tw, 0, twmsg::GetText, TWRange(kTWWholeText, 0), s.data(), 0);
        return s;
    }
    std::string NoteText(int16_t object) {
        VVarText t(chart::Obj(root, object)->text);
        int32_t n = 0;
        const uint8_t* p = t.GetNoteText(&n);
        return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(std::max(n, 0)));
    }
    std::string NoteTitle(int16_t object) {
        VStr255 title;
        NCGetNotecardTitle(root, chart::kChart, object, title, false);
        return title.GetString();
    }
    static std::string Caption(UId inst) {
        char text[256] = "";
        // 255 leaves room for the closing zero in the 256-byte buffer.
        UMSGSEND(gClient, inst, umsg::GetText, 255, reinterpret_cast<intptr_t>(text));
        return text;
    }
    static UCanvasRec Canvas(UId inst) {
        UCanvasRec canvas{};
        UINSTGETATTR(gClient, inst, uattr::Canvas, &canvas, sizeof canvas);
        return canvas;
    }
    void Undo() {
        // Performing this a second time redoes what the first undid.
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
};
