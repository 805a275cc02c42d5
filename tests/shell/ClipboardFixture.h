// A chart in its window with the program's clipboard object, the clipboard
// emptied, the clipboard file in a folder of the test's own and the picture
// settings kept; Cut, Copy, Paste and Duplicate run as the menu posts them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/OMDefaultRec.h"
#include "editor/ChartCommands.h"
#include "framework/Application.h"
#include "framework/UndoRedoCommand.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Clipboard.h"
#include "shell/CutCopyAndPasteCmd.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

class ClipboardChartTest : public ChartDocumentTest {
protected:
    void SetUp() override {
        ChartDocumentTest::SetUp();
        ownClipboard_ = gClipboard == nullptr;
        if (ownClipboard_) {
            gClipboard = new Clipboard;
            gClipboard->IClipboard();
        }
        toolkit::testing::setClipboard({});
        savedImages_ = gImgDisplayInfo;
        savedFolder_ = gClipboardPathName;
        std::memcpy(savedName_, gClipboardFileName, sizeof savedName_);
        gClipboardPathName.predefined = false;
        gClipboardPathName.folder = 0;
        gClipboardPathName.path = home.folder().c_str();
        std::strcpy(gClipboardFileName, "CLIPBORD.CLP");
        SetDefaults([](OMDefaultRec& d) { d.snapToGrid = 0; });
        window = Open(doc);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        doc->CommitLastCommand();
        gImgDisplayInfo = savedImages_;
        gClipboardPathName = savedFolder_;
        std::memcpy(gClipboardFileName, savedName_, sizeof savedName_);
        toolkit::testing::setClipboard({});
        if (ownClipboard_) ForgetObject(&gClipboard);
        ChartDocumentTest::TearDown();
    }

    template <class Change>
    void SetDefaults(Change change) {
        OMDefaultRec* d = root->LockDefaults();
        ASSERT_NE(d, nullptr);
        change(*d);
        root->UnlockDefaults();
    }
    void Grid(int16_t step) {
        SetDefaults([&](OMDefaultRec& d) {
            d.snapToGrid = 1;
            d.gridH = d.gridV = step;
        });
    }

    // The command as the chart window's menu makes and posts it; the queue
    // then runs it and reports a failure as the user would see it.
    void Menu(int32_t command) {
        VCommand* c = nullptr;
        Protect([&] { c = MakeChartCommand(window, command); }, [](TryHandler& h) { h.propagate = false; });
        if (!c) return;
        gApplication->PostCommand(c);
        gApplication->ProcessCommands();
    }
    void PasteAt(int16_t x, int16_t y) {
        window->fLastEmptyClick = tagPOINT{x, y};
        Menu(CutCopyAndPasteCmd::kPaste);
    }
    void UndoOrRedo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }

    // A symbol with text, drawn in that colour.
    int16_t Symbol(QDRect r, const char* text = "Box", bool selected = true, uint32_t colour = 1) {
        chart::ObjectSpec s;
        s.bounds = r;
        s.selected = selected;
        s.text = text;
        s.penColor = colour;
        return chart::AddObject(root, s);
    }

    // Live objects' slots, and those shown.
    std::vector<int16_t> Objects(bool shownOnly = false) {
        std::vector<int16_t> out;
        OMDwgRec* d = chart::Dwg(root);
        for (int32_t i = d->objects->GetLowBound(); i < d->objects->GetHighBound(); ++i) {
            const OMObjectRec* o = d->objects->GetObjectPtr(static_cast<int16_t>(i));
            if (!o->free && (!shownOnly || o->visible)) out.push_back(static_cast<int16_t>(i));
        }
        return out;
    }
    // The texts of the message boxes shown so far, "\n" as the transcript
    // writes it.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& line : seams.lines())
            if (line.size() > 3 && line[0] == "msgbox") out.push_back(line[3]);
        return out;
    }
    // The symbol number as its text holds it.
    std::string Number(int16_t object) {
        VVarText text(chart::Obj(root, object)->text);
        int32_t length = 0;
        const uint8_t* p = text.GetSymbolNumber(&length);
        if (!p || length < 1) return std::string();
        return std::string(reinterpret_cast<const char*>(p) + 1, std::min<int32_t>(p[0], length - 1));
    }
    std::string PrivateData() { return toolkit::testing::clipboardBytes("application/x-veltrane-private"); }
    std::string ClipFilePath() { return (home.folder() / "CLIPBORD.CLP").string(); }

    OMChartWindow* window = nullptr;

private:
    bool ownClipboard_ = false;
    tyImgDisplayInfo savedImages_{};
    tyClipPathNameType savedFolder_;
    char savedName_[32] = {};
};
