// Change Notecard Title and Delete Notecard: which selected symbol they act
// on, the dialog and the question, undo and redo swapping the symbol's whole
// record, and a delete with the window open keeping what was typed.
#include "text/NotecardDeleteCommand.h"
#include "text/NotecardSelection.h"
#include "text/NotecardTitleCommand.h"
#include "tests/text/NotecardFixture.h"

using namespace chart;

namespace {

using NotecardCommands = NotecardTest;

constexpr QDRect kNote{50, 50, 210, 390};

TEST_F(NotecardCommands, TheSelectionWalkFindsOneSymbolWithANotecardLastInZOrder) {
    struct Item {
        int16_t shape;
        bool selected, notecard;
    };
    const struct {
        const char* what;
        std::vector<Item> items;  // in z-order, back to front
        int found;                // position of the item found, -1 none
    } kCases[] = {
        {"one selected symbol with a notecard", {{4, true, true}}, 0},
        {"it, after selected symbols without", {{4, true, false}, {5, true, false}, {4, true, true}}, 2},
        {"an unselected one does not count", {{4, false, true}, {4, true, true}}, 1},
        {"two with notecards", {{4, true, true}, {4, true, true}}, -1},
        {"a selected object drawn after it", {{4, true, true}, {4, true, false}}, -1},
        {"a free text drawn before it", {{2, true, false}, {4, true, true}}, -1},
        {"none has a notecard", {{4, true, false}}, -1},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        std::vector<int16_t> made;
        for (const Item& item : k.items) {
            ObjectSpec s;
            s.shape = item.shape;
            s.text = "t";
            s.selected = item.selected;
            if (item.notecard) s.noteRect = kNote;
            made.push_back(AddObject(root, s));
            Obj(root, made.back())->dataSize = VMemGetHandleSize(Obj(root, made.back())->text);
        }
        EXPECT_EQ(FindSelectedNotecardObject(root, kChart), k.found < 0 ? 0 : made[size_t(k.found)]);
        for (int16_t i : made) {
            VMemFreeHandle(Obj(root, i)->text);
            Obj(root, i)->text = nullptr;
            Dwg(root)->objects->DeleteObject(i);
        }
    }
}

TEST_F(NotecardCommands, ChangeTitleAsksWithTheCurrentTitleAndUndoesIntoTheCaption) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    const std::string old = NoteTitle(box);
    const std::string oldCaption = Caption(n->fInstance);

    // Cancelled: nothing to undo, no change.
    doc->CommitLastCommand();
    seams.script("dialog 1003 click 10002\n");
    const int32_t changes = doc->GetChangeCount();
    n->DoMenuCommand(678);
    Commands();
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(doc->GetChangeCount(), changes);
    EXPECT_EQ(NoteTitle(box), old);

    seams.script("dialog 1003 text 11001 \"Loop\"; click 10001\n");
    n->DoMenuCommand(678);
    Commands();
    EXPECT_EQ(NoteTitle(box), "Loop");
    EXPECT_EQ(Caption(n->fInstance), "Notecard for \"Loop\"");
    EXPECT_GT(doc->GetChangeCount(), changes);
    ASSERT_NE(doc->GetLastCommand(), nullptr);
    Undo();
    EXPECT_EQ(NoteTitle(box), old);
    EXPECT_EQ(Caption(n->fInstance), oldCaption);
    Undo();  // redo
    EXPECT_EQ(Caption(n->fInstance), "Notecard for \"Loop\"");

    // With two notecards selected the chart's command finds nothing.
    const int16_t other = Symbol("Other", QDRect{200, 200, 260, 360});
    Obj(root, other)->noteRect = kNote;
    auto* title = new NotecardTitleCommand;
    title->INotecardTitleCommand(678, root, kChart, 0);
    seams.script("dialog 1003 text 11001 \"No\"; click 10001\n");
    doc->PerformCommand(title);
    EXPECT_EQ(NoteTitle(box), "Loop");
    EXPECT_EQ(doc->GetLastCommand(), nullptr) << "the title command was committed, and the new one kept nothing";
}

TEST_F(NotecardCommands, DeletingAnOpenNotecardKeepsItsTypingForUndo) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "Typed");
    const QDRect rect = Obj(root, box)->noteRect;
    const std::string title = NoteTitle(box);

    // Cancel at the question keeps everything.
    seams.script("msgbox cancel title=Delete Notecard\n");
    n->DoMenuCommand(677);
    Commands();
    ASSERT_EQ(Window(box), n);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);

    seams.script("msgbox ok title=Delete Notecard\n");
    n->DoMenuCommand(677);
    Commands();
    EXPECT_EQ(Window(box), nullptr);
    EXPECT_TRUE(imgEmptyRect(Obj(root, box)->noteRect));
    EXPECT_EQ(NoteText(box), "");
    EXPECT_EQ(NoteTitle(box), "");
    EXPECT_EQ(UWNDGETACTIVE(gClient), w->fInstance);
    bool asked = false;
    for (const auto& line : seams.lines())
        if (line.size() > 3 && line[0] == "msgbox" && line[2] == "Delete Notecard")
            asked = line[3] == "Do you really want to delete the Notecard, \"" + title + "\"?";
    EXPECT_TRUE(asked);

    Undo();
    EXPECT_TRUE(imgEqualRect(Obj(root, box)->noteRect, rect)) << "the symbol has its notecard again";
    EXPECT_EQ(NoteText(box), "Typed");
    EXPECT_EQ(NoteTitle(box), title);
    Undo();  // redo
    EXPECT_TRUE(imgEmptyRect(Obj(root, box)->noteRect));
    EXPECT_EQ(NoteText(box), "");
    Undo();
    doc->CommitLastCommand();  // undone: the emptied version goes
    EXPECT_EQ(NoteText(box), "Typed");
    CreateNotecard();
    ASSERT_NE(Window(box), nullptr);
    EXPECT_EQ(WorldText(Window(box)->fTextWorld), "Typed");
}

}  // namespace
