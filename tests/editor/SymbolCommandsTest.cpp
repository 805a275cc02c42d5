// Creating and deleting symbols through the document's commands: a deletion
// hides what it takes, undo and redo swap it, and only the commit of a done
// deletion frees the records; every array compared whole before and after.
#include <gtest/gtest.h>

#include "editor/CreateSymCmd.h"
#include "editor/DeleteSymCmd.h"
#include "editor/ObjectUtilities.h"
#include "framework/UndoRedoCommand.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class SymbolCommands : public ChartDocumentTest {
protected:
    int16_t Box(QDRect r, bool selected = false) {
        ObjectSpec s;
        s.bounds = r;
        s.selected = selected;
        return AddObject(root, s);
    }
    void Clear() {
        auto* cmd = new DeleteSymCmd;
        cmd->IDeleteSymCmd(348, doc, kChart);
        doc->PerformCommand(cmd);
    }
    void UndoOrRedo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }
    int16_t Create(int16_t shape, QDRect r) {
        auto* cmd = new CreateSymCmd;
        cmd->ICreateSymCmd(807, doc, kChart, shape, r, 0);
        int16_t made = -1;
        // The command is freed once performed: what it made is the object
        // carrying the creation plane.
        doc->PerformCommand(cmd);
        OMDwgRec* d = Dwg(root);
        for (int32_t i = d->objects->GetLowBound(); i < d->objects->GetHighBound(); ++i) {
            const OMObjectRec* o = d->objects->GetObjectPtr(static_cast<int16_t>(i));
            if (!o->free && (o->marks & 128)) made = static_cast<int16_t>(i);
        }
        return made;
    }
};

TEST_F(SymbolCommands, ClearHidesUndoShowsRedoHidesAndTheCommitFrees) {
    const int16_t a = Box({40, 40, 90, 140}), b = Box({300, 40, 350, 140});
    AddLine(root, a, b, {{90, 90}, {300, 90}});
    const std::string untouched = Dump(root);

    const int16_t c = Box({160, 300, 210, 400}, true);
    const tyConnectSpec ac = AddLine(root, a, c, {{65, 140}, {65, 350}, {160, 350}});
    const tyConnectSpec cb = AddLine(root, c, b, {{210, 350}, {325, 350}, {325, 140}});
    const std::string before = Dump(root);

    Clear();
    EXPECT_EQ(Obj(root, c)->visible, 0);
    EXPECT_EQ(Con(root, ac.connection)->visible, 0);
    EXPECT_EQ(Con(root, cb.connection)->visible, 0);
    EXPECT_EQ(Obj(root, a)->visible, 1);
    const std::string hidden = Dump(root);
    EXPECT_NE(hidden, before);

    UndoOrRedo();
    EXPECT_EQ(Dump(root), before);
    UndoOrRedo();
    EXPECT_EQ(Dump(root), hidden);

    // The next command makes it final: the symbol, both its lines, their
    // vertices and all four ends are gone, and the rest is as it was.
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), untouched);
}

TEST_F(SymbolCommands, AnUndoneClearCommitsToNothing) {
    const int16_t a = Box({40, 40, 90, 140}), c = Box({160, 300, 210, 400}, true);
    AddLine(root, a, c, {{65, 140}, {65, 350}, {160, 350}});
    const std::string before = Dump(root);
    Clear();
    UndoOrRedo();
    doc->CommitLastCommand();
    EXPECT_EQ(Dump(root), before);
}

TEST_F(SymbolCommands, DeletingOneSymbolTakesItsLinesToUnselectedSymbols) {
    const int16_t a = Box({40, 40, 90, 140}), b = Box({300, 40, 350, 140});
    const tyConnectSpec ab = AddLine(root, a, b, {{90, 90}, {300, 90}});
    auto* cmd = new Delete1SymCmd;
    cmd->IDelete1SymCmd(348, doc, kChart, b);
    doc->PerformCommand(cmd);
    EXPECT_EQ(Obj(root, b)->visible, 0);
    EXPECT_EQ(Con(root, ab.connection)->visible, 0);
    doc->CommitLastCommand();
    EXPECT_EQ(Obj(root, a)->firstEnd, 0);
    EXPECT_EQ(Obj(root, a)->lastEnd, 0);
    EXPECT_EQ(Dwg(root)->ends->Size(), 0);
    EXPECT_EQ(Dwg(root)->vertices->Size(), 0);
}

TEST_F(SymbolCommands, APaletteLineTakesBothItsVerticesAndNoOther) {
    const int16_t a = Box({40, 40, 90, 140}), b = Box({300, 40, 350, 140});
    AddLine(root, a, b, {{90, 90}, {300, 90}});
    const std::string before = Dump(root);
    const int16_t line = Create(3, {400, 50, 450, 300});
    ASSERT_GT(line, 0);
    const int16_t first = Obj(root, line)->firstVertex;
    ASSERT_NE(first, 0);
    const int16_t second = Dwg(root)->vertices->GetLinePtr(first)->next;
    EXPECT_EQ(Dwg(root)->vertices->GetLinePtr(second)->point.h, 300);
    Obj(root, line)->selected = 1;
    Clear();
    doc->CommitLastCommand();
    EXPECT_TRUE(Dwg(root)->vertices->GetLinePtr(first)->free);
    EXPECT_TRUE(Dwg(root)->vertices->GetLinePtr(second)->free);
    EXPECT_EQ(Dump(root), before);
}

TEST_F(SymbolCommands, ANewSymbolIsPushedOntoTheDrawing) {
    OMDwgRec* d = Dwg(root);
    const int16_t height = d->drawingHeight, width = d->drawingWidth;
    struct Case {
        const char* name;
        QDRect asked, placed;
    };
    const Case cases[] = {
        {"inside", {100, 100, 150, 200}, {100, 100, 150, 200}},
        {"past the right and bottom", {int16_t(height - 20), int16_t(width - 30), int16_t(height + 30), int16_t(width + 70)},
         {int16_t(height - 50), int16_t(width - 100), height, width}},
        {"past the left and top", {-20, -30, 30, 70}, {0, 0, 50, 100}},
    };
    for (const Case& k : cases) {
        const int32_t number = d->nextSymbolNumber;
        const int16_t made = Create(4, k.asked);
        ASSERT_GT(made, 0) << k.name;
        EXPECT_TRUE(imgEqualRect(Obj(root, made)->bounds, k.placed)) << k.name;
        EXPECT_EQ(Obj(root, made)->text != nullptr, true) << k.name;
        EXPECT_EQ(Dwg(root)->nextSymbolNumber, number + 1) << k.name << ": the new symbol took the next number";
        EXPECT_EQ(doc->GetLastCommand(), nullptr) << k.name << ": a creation is not undoable";
    }
    // Wholly off the drawing: nothing made, nothing said.
    const int32_t objects = Dwg(root)->objects->Size();
    Create(4, {int16_t(height + 10), 10, int16_t(height + 60), 110});
    EXPECT_EQ(Dwg(root)->objects->Size(), objects);
}

TEST_F(SymbolCommands, ACreationCommitsThePreviousDeletion) {
    const int16_t c = Box({160, 300, 210, 400}, true);
    Clear();
    ASSERT_NE(doc->GetLastCommand(), nullptr);
    const int16_t made = Create(5, {20, 20, 60, 100});
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    // The deleted symbol's slot was freed, and the new symbol took it.
    EXPECT_EQ(made, c);
    EXPECT_EQ(Dwg(root)->objects->Size(), 1);
    EXPECT_EQ(Obj(root, made)->shape, 5);
    EXPECT_EQ(Obj(root, made)->visible, 1);
}

TEST_F(SymbolCommands, NoToTheLowerLevelWarningCancelsSilently) {
    SeamFiles seams;
    seams.script("msgbox no title=Delete Symbol Warning\n");
    const int16_t c = Box({160, 300, 210, 400}, true);
    Obj(root, c)->lowerLevel = 1;
    auto* cmd = new DeleteSymCmd;
    int16_t error = 0;
    int32_t message = 0;
    Protect([&] { cmd->IDeleteSymCmd(348, doc, kChart); },
            [&](TryHandler& h) {
                error = gLastError;
                message = gLastMessage;
                h.propagate = false;
            });
    cmd->Free();
    EXPECT_EQ(error, 1);
    EXPECT_EQ(message, 1);
    EXPECT_EQ(Obj(root, c)->visible, 1);
    bool asked = false;
    for (const auto& line : seams.lines())
        if (line.size() >= 4 && line[0] == "msgbox" && line[2] == "Delete Symbol Warning") asked = true;
    EXPECT_TRUE(asked);
}

}  // namespace
