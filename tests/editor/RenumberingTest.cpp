// Renumbering symbols, automatically in the drawing's order or in the order
// the user lists them: numbers, undo and redo, the shapes that take none,
// the 16-bit ceiling of a number, and reading a number back from its text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/AutoRenumberCommand.h"
#include "editor/ManualRenumberCommand.h"
#include "editor/SymbolNumber.h"
#include "framework/Application.h"
#include "framework/UndoRedoCommand.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class Renumbering : public ChartDocumentTest {
protected:
    // A symbol of the shape with a text carrying the number block.
    int16_t Symbol(int16_t shape, const char* number, const char* words = "x") {
        ObjectSpec s;
        s.shape = shape;
        s.bounds = QDRect{int16_t(20 + 30 * count), 20, int16_t(40 + 30 * count), 80};
        ++count;
        s.text = words;
        const int16_t i = AddObject(root, s);
        OMObjectRec* o = Obj(root, i);
        if (number) {
            VVarText text(o->text);
            text.SetSymbolNumber(number, static_cast<int32_t>(std::strlen(number)));
        }
        o->dataSize = VMemGetHandleSize(o->text);
        return i;
    }
    int16_t Numbered(int n, const char* words = "x") {
        const std::string text = std::string(1, char(std::to_string(n).size())) + std::to_string(n);
        return Symbol(4, text.c_str(), words);
    }
    int16_t Number(int16_t i) { return GetTheSymbolNumber(Obj(root, i)); }
    std::vector<int> Numbers(std::initializer_list<int16_t> objects) {
        std::vector<int> v;
        for (int16_t i : objects) v.push_back(Number(i));
        return v;
    }
    void AutoRenumber(const char* start) {
        seams.script(std::string("dialog 1113 text 11001 \"") + start + "\"; click 10001\n");
        auto* cmd = new AutoRenumberCommand;
        cmd->IAutoRenumberCommand(711, doc, kChart);
        doc->PerformCommand(cmd);
    }
    void UndoOrRedo() {
        auto* cmd = new VUndoRedoCommand;
        cmd->IUndoRedoCommand(343, doc);
        doc->PerformCommand(cmd);
    }

    int count = 0;
};

TEST_F(Renumbering, AutoFromTenUndoRedo) {
    // A text whose record fills its block: a longer number makes it grow.
    const int16_t a = Numbered(3, "fifteen letters"), b = Numbered(1), c = Numbered(2);
    const int16_t next = Dwg(root)->nextSymbolNumber;
    const uint32_t size = Obj(root, a)->dataSize;
    AutoRenumber("10");
    ASSERT_GT(VMemGetHandleSize(Obj(root, a)->text), size);
    EXPECT_EQ(Numbers({a, b, c}), (std::vector<int>{10, 11, 12}));
    // The whole text is saved: its size follows the longer numbers.
    EXPECT_EQ(Obj(root, a)->dataSize, VMemGetHandleSize(Obj(root, a)->text));
    EXPECT_EQ(Dwg(root)->nextSymbolNumber, next);
    UndoOrRedo();
    EXPECT_EQ(Numbers({a, b, c}), (std::vector<int>{3, 1, 2}));
    UndoOrRedo();
    EXPECT_EQ(Numbers({a, b, c}), (std::vector<int>{10, 11, 12}));
}

// Palette lines, captions, off-page connectors, pictures and the special
// shapes take no number and use none up.
TEST_F(Renumbering, UnnumberableShapesTakeNone) {
    const int16_t a = Numbered(5);
    const int16_t caption = Symbol(2, "\x01" "7"), opc = Symbol(19, "\x01" "7"), special = Symbol(101, "\x01" "7");
    const int16_t line = AddPaletteLine(root, {300, 20}, {300, 90}, false);
    const int16_t b = Numbered(6), c = Numbered(8);
    AutoRenumber("1");
    EXPECT_EQ(Numbers({a, b, c}), (std::vector<int>{1, 2, 3}));
    for (int16_t i : {caption, opc, special}) {
        VVarText text(Obj(root, i)->text);
        int32_t length = 0;
        const uint8_t* block = text.GetSymbolNumber(&length);
        ASSERT_EQ(length, 2);
        EXPECT_EQ(block[1], '7');
    }
    EXPECT_EQ(Obj(root, line)->text, nullptr);
}

// Numbers are 16-bit: the last symbol may reach 32,767 but never pass it.
// The start the dialog takes is capped to fit the drawing's symbols.
TEST_F(Renumbering, AStartNearTheCeiling) {
    std::vector<int16_t> symbols;
    for (int i = 0; i < 800; ++i) symbols.push_back(Numbered(1));
    AutoRenumber("32000");  // refused by the dialog, which is then cancelled
    EXPECT_EQ(Number(symbols.back()), 1);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    AutoRenumber("31968");
    EXPECT_EQ(Number(symbols.front()), 31968);
    EXPECT_EQ(Number(symbols.back()), 32767);
    for (int16_t i : symbols) EXPECT_GT(Number(i), 0);
}

TEST_F(Renumbering, ANumberReadBackFromItsText) {
    const struct {
        const char* block;  // null: no number block
        int16_t number;
    } rows[] = {{"\x03" "12a", 12}, {nullptr, 0}, {"\x00", 0}, {"\x03" " -4", -4}, {"\x05" "70000", 4464}, {"\x01" "x", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.block ? row.block + 1 : "none");
        const int16_t i = Symbol(4, nullptr);
        if (row.block) {
            VVarText text(Obj(root, i)->text);
            text.SetSymbolNumber(row.block, 1 + static_cast<uint8_t>(row.block[0]));
        }
        EXPECT_EQ(Number(i), row.number);
    }
    // A hidden symbol reads 0 and cannot be given a number.
    const int16_t hidden = Numbered(9);
    Obj(root, hidden)->visible = 0;
    EXPECT_EQ(Number(hidden), 0);
    EXPECT_FALSE(SetTheSymbolNumber(Obj(root, hidden), 4));
}

// Listed C, A, B, A again, D: C, B and D are numbered from the start in
// that order and A keeps its number.
TEST_F(Renumbering, ManualInTheOrderListed) {
    const int16_t a = Numbered(1), b = Numbered(2), c = Numbered(3), d = Numbered(4);
    seams.script("dialog 1008 text 11001 \"20\"; click 10001\n");
    auto* cmd = new ManualRenumberCommand;
    cmd->IManualRenumberCommand(712, doc, kChart);
    ASSERT_TRUE(cmd->PresentDialog());
    for (int16_t i : {c, a, b, a, d}) {
        if (cmd->HasObject(i))
            cmd->RemoveShapeFromUndoArray(i);
        else
            EXPECT_TRUE(cmd->AddShapeToUndoArray(i));
    }
    EXPECT_EQ(cmd->GetNumObjects(), 3);
    EXPECT_EQ(cmd->GetNthObject(1), c);
    EXPECT_EQ(cmd->GetNthObject(3), d);
    EXPECT_EQ(cmd->GetNthObject(4), 0);
    doc->PerformCommand(cmd);
    EXPECT_EQ(Numbers({a, b, c, d}), (std::vector<int>{1, 21, 20, 22}));
    UndoOrRedo();
    EXPECT_EQ(Numbers({a, b, c, d}), (std::vector<int>{1, 2, 3, 4}));
    UndoOrRedo();
    EXPECT_EQ(Numbers({a, b, c, d}), (std::vector<int>{1, 21, 20, 22}));
}

// A listed symbol whose number would pass 32,767 is refused.
TEST_F(Renumbering, ManualListStopsAtTheCeiling) {
    seams.script("dialog 1008 text 11001 \"32000\"; click 10001\n");
    auto* cmd = new ManualRenumberCommand;
    cmd->IManualRenumberCommand(712, doc, kChart);
    ASSERT_TRUE(cmd->PresentDialog());
    int added = 0;
    for (int16_t i = 1; i <= 800; ++i) added += cmd->AddShapeToUndoArray(i) ? 1 : 0;
    EXPECT_EQ(added, 768);
    cmd->Free();
}

TEST_F(Renumbering, ManualCancelledKeepsThePreviousUndo) {
    const int16_t a = Numbered(3);
    AutoRenumber("5");
    VCommand* last = doc->GetLastCommand();
    ASSERT_NE(last, nullptr);
    seams.script("# nothing answers\n");
    auto* cmd = new ManualRenumberCommand;
    cmd->IManualRenumberCommand(712, doc, kChart);
    EXPECT_FALSE(cmd->PresentDialog());
    EXPECT_EQ(cmd->fStart, -1);
    EXPECT_FALSE(cmd->fCanUndo);
    cmd->Free();
    EXPECT_EQ(doc->GetLastCommand(), last);
    EXPECT_EQ(Number(a), 5);
}

}  // namespace
