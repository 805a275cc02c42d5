// The attribute commands on a small chart (two boxes joined by a connecting
// line, and a palette line drawn right to left), each with a selection:
// what the command leaves, that undo restores every record byte for byte
// and redo brings the change back; with nothing selected, the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "document/OMDefaultRec.h"
#include "editor/AttributeUndo.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolTextRecord.h"
#include "framework/Application.h"
#include "tests/editor/ChartWindowFixture.h"

using namespace chart;

namespace {

class AttributeCommands : public ChartWindowTest {
public:
    void SetUp() override {
        ChartWindowTest::SetUp();
        doc = NewDocument();
        root = Root(doc);
        ObjectSpec box;
        box.bounds = {40, 40, 90, 140};
        box.lineAttr = 0x31;  // one point, curved, dashed
        a = AddObject(root, box);
        box.bounds = {300, 300, 350, 400};
        b = AddObject(root, box);
        line = AddPaletteLine(root, {200, 300}, {200, 200}, false);
        Obj(root, line)->lineAttr = 0x21;
        con = AddLine(root, a, b, {{90, 90}, {195, 90}, {195, 350}, {300, 350}}).connection;
        Con(root, con)->lineAttr = 0x31;
        w = Open(doc);
        ASSERT_NE(w, nullptr);
        app->SetTarget(w);
    }

    void Menu(int32_t command) {
        w->DoMenuCommand(command);
        app->ProcessCommands();
    }
    void Select(const std::string& which) {
        root->SelectAllSymbols(kChart, 0, 0);
        root->SelectAllLines(kChart, 0, 0);
        if (which == "box" || which == "all") Obj(root, a)->selected = 1;
        if (which == "all") Obj(root, line)->selected = 1;
        if (which == "line" || which == "all") Con(root, con)->selected = 1;
        root->UpdateSelection(kChart);
    }
    // Every record's stored bytes and the settings, for byte-for-byte
    // comparison.
    std::string Bytes() {
        std::string s;
        OMDwgRec* d = Dwg(root);
        for (int32_t i = d->objects->GetLowBound(); i < d->objects->GetHighBound(); ++i)
            s.append(reinterpret_cast<const char*>(Obj(root, int16_t(i))), kOMObjectRecImageSize);
        for (int32_t i = d->connections->GetLowBound(); i < d->connections->GetHighBound(); ++i)
            s.append(reinterpret_cast<const char*>(Con(root, int16_t(i))), kOMConnectRecImageSize);
        for (int32_t i = d->ends->GetLowBound(); i < d->ends->GetHighBound(); ++i)
            s.append(reinterpret_cast<const char*>(End(root, int16_t(i))), kOMShortRecImageSize);
        OMDefaultRec defaults{};
        doc->GetDefaultsRecord(defaults);
        s.append(reinterpret_cast<const char*>(&defaults), sizeof defaults);
        return s;
    }
    // The attributes the commands touch, readably.
    std::string Attrs() {
        char text[400];
        const OMObjectRec* A = Obj(root, a);
        const OMObjectRec* L = Obj(root, line);
        const OMConnectRec* C = Con(root, con);
        tyConnectSpec spec{};
        spec.connection = con;
        root->BuildConSpec(spec, kChart);
        const OMShortRec* from = End(root, spec.fromEnd);
        const OMShortRec* to = End(root, spec.toEnd);
        OMDefaultRec d{};
        doc->GetDefaultsRecord(d);
        std::snprintf(text, sizeof text,
                      "A fill %u/%u pen %u/%u line %02x bg %u num %u | L line %02x pen %u arrows %u%u | "
                      "C line %02x pen %u/%u ends %u%u bind %u%u | D fill %u/%u pen %u/%u line %02x arrow %u bind %u "
                      "bg %u",
                      A->fillColor, A->fillPattern, A->penColor, A->penPattern, A->lineAttr, A->textBackground,
                      A->numbered, L->lineAttr, L->penColor, L->arrowAtFirst, L->arrowAtLast, C->lineAttr,
                      C->penColor, C->penPattern, from->arrow, to->arrow, from->bindStyle, to->bindStyle,
                      d.fillColor, d.fillPattern, d.penColor, d.penPattern, d.lineAttr, d.arrowDirection,
                      d.bindStyle, d.textBackground);
        return text;
    }

    OMDocument* doc = nullptr;
    TDocRoot* root = nullptr;
    OMChartWindow* w = nullptr;
    int16_t a = 0, b = 0, line = 0, con = 0;
};

TEST_F(AttributeCommands, SelectionTimesCommand) {
    Select("");
    const std::string start = Attrs();
    ASSERT_EQ(start,
              "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | "
              "D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2");
    const struct {
        const char* selection;
        int32_t command;
        const char* after;  // what differs from the start, as Attrs reads it
    } rows[] = {
        // Fill colour: solid white becomes solid colour; the default's
        // pattern 1 or 2 becomes 12.
        {"box", 603, "A fill 3/12 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"", 603, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 3/12 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        // A fill pattern with only a connecting line selected: no entry, so
        // the default changes.
        {"line", 558, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 1/3 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        // Thickness: only thickness and hairline change, on every kind of
        // item; curved and dashed stay each one's own.
        {"all", 662, "A fill 2/2 pen 1/12 line 33 bg 2 num 0 | L line 23 pen 1 arrows 00 | C line 33 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"all", 659, "A fill 2/2 pen 1/12 line 70 bg 2 num 0 | L line 60 pen 1 arrows 00 | C line 70 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"", 661, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 02 arrow 2 bind 1 bg 2"},
        // Dashes flip each line's own; the box is recorded but unchanged.
        {"all", 621, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 01 pen 1 arrows 00 | C line 11 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        // Left: the connection's from end; the palette line's last vertex,
        // since it was drawn from right to left.
        {"all", 653, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 01 | C line 31 pen 1/12 ends 10 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"all", 654, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 11 | C line 31 pen 1/12 ends 11 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        // A binding style with only symbols selected changes the default.
        {"box", 666, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 0 bg 2"},
        {"line", 666, "A fill 2/2 pen 1/12 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 00 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"box", 454, "A fill 2/2 pen 1/12 line 31 bg 1 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"all", 545, "A fill 2/2 pen 6/12 line 31 bg 2 num 0 | L line 21 pen 6 arrows 00 | C line 31 pen 6/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"all", 505, "A fill 2/2 pen 1/7 line 31 bg 2 num 0 | L line 21 pen 1 arrows 00 | C line 31 pen 1/7 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
        {"box", 715, "A fill 2/2 pen 1/12 line 31 bg 2 num 1 | L line 21 pen 1 arrows 00 | C line 31 pen 1/12 ends 01 bind 11 | D fill 1/2 pen 1/12 line 01 arrow 2 bind 1 bg 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.selection) + " " + std::to_string(row.command));
        Select(row.selection);
        const std::string before = Bytes();
        const int32_t changes = doc->GetChangeCount();
        Menu(row.command);
        EXPECT_EQ(Attrs(), row.after);
        ASSERT_NE(doc->GetLastCommand(), nullptr);
        EXPECT_EQ(doc->GetChangeCount(), changes + 1);
        const std::string done = Bytes();
        Menu(343);
        EXPECT_TRUE(Bytes() == before);
        Menu(343);
        EXPECT_TRUE(Bytes() == done);
        Menu(343);
        doc->CommitLastCommand();
        ASSERT_EQ(Attrs(), start);
    }
}

// A fill colour with only connecting lines selected has nothing to change:
// nothing changes, no change is counted and the command is not kept (the
// previous one was committed before it ran).
TEST_F(AttributeCommands, FillColourWithOnlyLinesSelectedKeepsNothing) {
    Select("line");
    Menu(716);
    ASSERT_NE(doc->GetLastCommand(), nullptr);
    const std::string before = Bytes();
    const int32_t changes = doc->GetChangeCount();
    Menu(603);
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(doc->GetChangeCount(), changes);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
}

// The next number is asked for; the drawing's counter takes it and undo
// puts it back.
TEST_F(AttributeCommands, NextNumberFromTheDialog) {
    Dwg(root)->nextSymbolNumber = 7;
    seams.script("dialog 1112 text 11001 \"120\"; click 10001\n");
    Menu(713);
    EXPECT_EQ(Dwg(root)->nextSymbolNumber, 120);
    Menu(343);
    EXPECT_EQ(Dwg(root)->nextSymbolNumber, 7);
    Menu(343);
    EXPECT_EQ(Dwg(root)->nextSymbolNumber, 120);
}

}  // namespace

namespace {

// The shape-change entries the shared routines keep: a palette line is
// never recorded; a symbol takes the new shape with its text's frame fitted
// to it, and the put-back restores both.
TEST_F(AttributeCommands, ShapeEntriesChangeAndPutBackTheShapeAndItsTextFrame) {
    Obj(root, a)->text = MakeText("Hello", RunSpec{}, Obj(root, a)->bounds);
    Select("all");
    VArray* undo = NewAttrUndoArray();
    AttrRecordContext context{kAttrShape, 0, undo, kChart, root};
    Dwg(root)->objects->ForEachSelectedObject(&AddSelectedObjectToUndoArray, reinterpret_cast<intptr_t>(&context));
    ASSERT_EQ(undo->Size(), 1);
    auto frame = [&] {
        QDRect r{};
        GetDestRect(Obj(root, a), r);
        return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
               std::to_string(r.right);
    };
    // 255 keeps the shape and only fits the text to it.
    tyAttributesChangeInfo info{kChart, Dwg(root)->objects, Dwg(root)->connections, 255, root};
    undo->ForEachElement(&ChangeAttrs, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(Obj(root, a)->shape, 4);
    const std::string box = frame();
    EXPECT_NE(box, "0,0,0,0");

    // Each change fits the frame anew, here from a frame of nothing.
    SetDestRect(Obj(root, a), QDRect{0, 0, 0, 0});
    info.value = 9;
    undo->ForEachElement(&ChangeAttrs, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(Obj(root, a)->shape, 9);
    EXPECT_EQ(frame(), box);

    SetDestRect(Obj(root, a), QDRect{0, 0, 0, 0});
    undo->ForEachElement(&PutBackOldAttrs, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(Obj(root, a)->shape, 4);
    EXPECT_EQ(frame(), box);
    EXPECT_EQ(Obj(root, line)->shape, 3);
    undo->Free();
}

}  // namespace
