// The notecard window worked by real input: Create Notecard opening a new
// notecard, typing, paging, Shift+Enter, wrapping on resize, closing and
// reopening, an emptied notecard going, a save with the window open, a text
// the record cannot hold, and the window following its symbol when the
// symbol is hidden or deleted.
#include <filesystem>

#include "document/OMDefaultRec.h"
#include "document/RevertDocCommand.h"
#include "editor/DeleteSymCmd.h"
#include "editor/OMModality.h"
#include "framework/Printer.h"
#include "framework/FileLocation.h"
#include "shell/WindowPlacement.h"
#include "text/CaretInView.h"
#include "text/FontMapper.h"
#include "text/StyleRunConversion.h"
#include "tests/text/NotecardFixture.h"

using namespace chart;

namespace {

using NotecardWindow = NotecardTest;

// The rectangle starts zeroed, so a call that fills nothing in gives an empty one and fails the
// comparisons.
tagRECT NormalRect(UId inst) {
    tagRECT r{};
    GetNormWindowRect(inst, &r);
    return r;
}

// Compares field by field. tagRECT runs left, top, right, bottom while the record's QDRect runs
// top, left, bottom, right, so the tests reorder the numbers whenever they compare the two.
bool SameRect(const tagRECT& a, const tagRECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Many lines of text straight into the world, the caret back at the start.
void FillWorld(UId tw, int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "Line " + std::to_string(i) + "\r";
    // Sent straight to the text world, not as keys, so the window's canvas may not know the new
    // length until some input arrives.
    UTWSEND(gClient, tw, 0, twmsg::ReplaceSel, TWRange(0, static_cast<int32_t>(text.size())), text.data(), 0);
    UTWSEND(gClient, tw, 0, twmsg::SetSel, TWRange(0, 0), nullptr, 0);
}

TEST_F(NotecardWindow, CreateNotecardOpensATitledEmptyNotecardAtTheSmallestSize) {
    // Defaults unlike the symbol text's own run.
    constexpr int16_t kCourier = 22;
    // The font is registered before the defaults name it, so that its number can be turned back
    // into a name at the end of the test.
    root->fontMapper->AddBOTHFont(kCourier, "Courier", "Courier New");
    OMDefaultRec* d = root->LockDefaults();
    d->textFont = kCourier;
    d->fontSize = 14;
    d->textStyle = 1;
    root->UnlockDefaults();
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    const QDRect& r = Obj(root, box)->noteRect;
    // 340 wide and 160 high from the corner at 50, 50, the smallest size set by the fixture.
    EXPECT_TRUE(imgEqualRect(r, QDRect{50, 50, 210, 390})) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
    EXPECT_TRUE(SameRect(NormalRect(n->fInstance), tagRECT{50, 50, 390, 210}));
    EXPECT_FALSE(NoteTitle(box).empty());
    EXPECT_EQ(Caption(n->fInstance), "Notecard for \"" + NoteTitle(box) + "\"");
    EXPECT_EQ(NoteText(box), "");
    EXPECT_EQ(WorldText(n->fTextWorld), "");
    EXPECT_EQ(toolkit::testing::lastCursor(n->fInstance), kUCursorIBeam);
    EXPECT_EQ(UWNDGETACTIVE(gClient), n->fInstance);

    // The menus of the window.
    n->DoSetupMenus();
    EXPECT_EQ(ItemOf(310).text, "Print Notecard...");
    EXPECT_EQ(ItemOf(676).text, "Close Notecard");
    for (int32_t command : {676, 677, 678, 351}) EXPECT_TRUE(ItemOf(command).enabled) << command;

    // What is typed is set in the document's default font and size.
    Type(n->fInstance, "A");
    // Closing writes the style runs to the record, where the rest of the test reads them.
    ShiftEnter(n->fInstance);
    ASSERT_EQ(Window(box), nullptr);
    VVarText record(Obj(root, box)->text);
    int32_t bytes = 0;
    const uint8_t* runs = record.GetNoteStyleHandle(&bytes);
    // A 2-byte run count followed by 20 bytes for each run, so one run takes 22 bytes.
    ASSERT_GE(bytes, 2 + 20);
    tyScrpSTElement run;
    // Copied out because a run two bytes into the block need not be aligned for the struct.
    std::memcpy(&run, runs + 2, sizeof run);
    EXPECT_EQ(run.size, 14);
    char mac[kFontNameSize] = "", win[kFontNameSize] = "";
    // Compared by name and not by number, so the test holds even if the conversion through the
    // window gives the font another number.
    ASSERT_TRUE(root->fontMapper->GetBOTHFontName(run.font, mac, win));
    EXPECT_STREQ(win, "Courier New");
    // The lowest bit of the face is bold, matching the default text style of 1.
    EXPECT_EQ(run.face & 1, 1) << "bold";
}

TEST_F(NotecardWindow, TypingPagingAndShiftEnter) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    const int32_t changes = doc->GetChangeCount();
    Type(n->fInstance, "Hi.\rYou");
    EXPECT_EQ(WorldText(n->fTextWorld), "Hi.\rYou");
    // The document counts as changed while the record is still empty, so a close or save knows
    // there is something to keep.
    EXPECT_GT(doc->GetChangeCount(), changes);
    EXPECT_EQ(NoteText(box), "") << "the record takes the text when the window lets it go";

    // Alt and Ctrl keys are the menus', never the text's.
    Key(n->fInstance, Qt::Key_B, "", Qt::ControlModifier);
    // Key sends the release of B with Ctrl still held; without this release the keyboard would
    // keep Ctrl down for the typing that follows.
    toolkit::testing::injectKey(n->fInstance, Qt::Key_Control, 0, "", false);
    Turns();
    EXPECT_EQ(WorldText(n->fTextWorld), "Hi.\rYou");
    // Ctrl+B is the Text menu's Bold, for what is typed next at the caret.
    ASSERT_NE(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(doc->GetLastCommand()->GetChangeID(), 424);
    Type(n->fInstance, " ");

    // Page Down scrolls a page and leaves the caret where it was.
    FillWorld(n->fTextWorld, 60);
    Key(n->fInstance, Qt::Key_Right, "");  // a key lets the canvas take in the longer text
    // Moved away from the start, so that paging which also reset the caret would be noticed.
    UTWSEND(gClient, n->fTextWorld, 0, twmsg::SetSel, TWRange(2, 2), nullptr, 0);
    const uint32_t caret = GetTWSelection(n->fTextWorld, 0);
    ASSERT_EQ(Canvas(n->fInstance).originY, 0);
    Key(n->fInstance, Qt::Key_PageDown, "");
    const int32_t paged = Canvas(n->fInstance).originY;
    EXPECT_GT(paged, 0);
    EXPECT_EQ(GetTWSelection(n->fTextWorld, 0), caret);
    Key(n->fInstance, Qt::Key_PageUp, "");
    EXPECT_EQ(Canvas(n->fInstance).originY, 0);

    // Shift+Enter hands the text to the symbol and brings the chart forward.
    const std::string typed = WorldText(n->fTextWorld);
    ShiftEnter(n->fInstance);
    EXPECT_EQ(Window(box), nullptr);
    EXPECT_EQ(NoteText(box), typed);
    EXPECT_EQ(UWNDGETACTIVE(gClient), w->fInstance);
}

TEST_F(NotecardWindow, TypingIsUndoneAndACancelledFontDialogChangesNothing) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    // Presses a Ctrl shortcut, lets Ctrl up and runs the posted command, so its effect can be
    // checked straight after.
    auto ctrl = [&](int qtKey) {
        Key(n->fInstance, qtKey, "", Qt::ControlModifier);
        toolkit::testing::injectKey(n->fInstance, Qt::Key_Control, 0, "", false);
        Commands();
    };
    Type(n->fInstance, "Hi there");
    // Kept as a pointer, because the test must tell the same command from a new one of the same
    // kind.
    VCommand* typing = doc->GetLastCommand();
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(typing->GetChangeID(), 813);
    const int32_t changes = doc->GetChangeCount();

    seams.script("font cancel\n");
    n->DoMenuCommand(396);
    Commands();
    EXPECT_EQ(doc->GetLastCommand(), typing) << "the typing stays open";
    EXPECT_EQ(doc->GetChangeCount(), changes) << "the document is not marked changed";
    Type(n->fInstance, "!");
    // The cancelled dialog did not close the typing command, so the "!" joins it.
    EXPECT_EQ(doc->GetLastCommand(), typing);

    ctrl(Qt::Key_Z);  // Undo
    // "Hi there" and the later "!" are one command, so a single Undo empties the window.
    EXPECT_EQ(WorldText(n->fTextWorld), "");
    ctrl(Qt::Key_Z);  // Redo
    EXPECT_EQ(WorldText(n->fTextWorld), "Hi there!");

    // Redone, the text is selected; at a caret there is nothing to cut.
    EXPECT_EQ(GetTWSelection(n->fTextWorld, 0), 0u | (9u << 16));
    // Drops the selection left by Redo, since the next check needs a bare caret.
    Key(n->fInstance, Qt::Key_End, "");
    // Select All, then the menus: Clear and Bold on the selection, undone.
    n->DoSetupMenus();
    for (int32_t command : {345, 346, 348}) EXPECT_FALSE(ItemOf(command).enabled) << command;
    // Selecting all gives Cut, Copy and Clear something to work on, so the same three items turn
    // from disabled to enabled.
    n->DoMenuCommand(351);
    n->DoSetupMenus();
    for (int32_t command : {345, 346, 348}) EXPECT_TRUE(ItemOf(command).enabled) << command;
    n->DoMenuCommand(424);
    Commands();
    EXPECT_EQ(doc->GetLastCommand()->GetChangeID(), 424);
    n->DoSetupMenus();
    EXPECT_TRUE(ItemOf(424).checked) << "the Text menu follows the selection";
    n->DoMenuCommand(348);
    Commands();
    EXPECT_EQ(WorldText(n->fTextWorld), "");
    // Takes back the Clear alone; the Bold before it was settled when the Clear became the last
    // command.
    Undo();
    EXPECT_EQ(WorldText(n->fTextWorld), "Hi there!");

    // Closed, the window lets its command go: Undo finds nothing of it.
    ShiftEnter(n->fInstance);
    ASSERT_EQ(Window(box), nullptr);
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    // With no last command left this does nothing, so the record keeps the text the close gave it.
    Undo();
    EXPECT_EQ(NoteText(box), "Hi there!");
}

TEST_F(NotecardWindow, AClickPlacesTheCaretAndADragSelects) {
    using toolkit::testing::MouseKind;
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "Hello there");
    // A caret has equal start and end: 11 in both halves, after the last character of "Hello
    // there".
    ASSERT_EQ(GetTWSelection(n->fTextWorld, 0), 11u | (11u << 16));
    toolkit::testing::advanceClock(1000);
    // One pixel in on the first line, left of the middle of the first character, so the caret
    // lands before it.
    toolkit::testing::injectMouse(n->fInstance, MouseKind::Press, 1, 6, Qt::LeftButton, Qt::LeftButton, 0);
    toolkit::testing::injectMouse(n->fInstance, MouseKind::Release, 1, 6, Qt::LeftButton, 0, 0);
    Turns();
    EXPECT_EQ(GetTWSelection(n->fTextWorld, 0), 0u) << "the caret before the first character";
    // Time passes between the two presses at the same spot so that they are not taken for a double
    // click, which would select differently.
    toolkit::testing::advanceClock(1000);
    toolkit::testing::injectMouse(n->fInstance, MouseKind::Press, 1, 6, Qt::LeftButton, Qt::LeftButton, 0);
    // During a drag no button changes, so the button is 0 while the held buttons still include the
    // left. 300 lies past the end of the line, and the selection stops at its last character.
    toolkit::testing::injectMouse(n->fInstance, MouseKind::Move, 300, 6, 0, Qt::LeftButton, 0);
    toolkit::testing::injectMouse(n->fInstance, MouseKind::Release, 300, 6, Qt::LeftButton, 0, 0);
    Turns();
    EXPECT_EQ(GetTWSelection(n->fTextWorld, 0), 0u | (11u << 16)) << "dragged over the whole line";
    Type(n->fInstance, "X");
    // Typing replaces the selection, which shows that the drag selected real text and not just a
    // painted range.
    EXPECT_EQ(WorldText(n->fTextWorld), "X");
}

TEST_F(NotecardWindow, ReopeningRestoresRectangleScrollAndText) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "Top");
    FillWorld(n->fTextWorld, 40);
    // Moved and resized away from the defaults, so reopening cannot pass by opening at the
    // standard place.
    UMSGSEND(gClient, n->fInstance, umsg::Move, UPackPoint(120, 70), 0);
    UMSGSEND(gClient, n->fInstance, umsg::Size, UPackPoint(299, 239), 3);
    Turns();
    // Scrolls, so that there is an origin other than 0 to restore.
    Key(n->fInstance, Qt::Key_PageDown, "");
    // Rectangle, scroll and text are taken while the window is open, as the record is compared
    // with them once it has closed.
    const tagRECT placed = NormalRect(n->fInstance);
    const UCanvasRec scrolled = Canvas(n->fInstance);
    ASSERT_GT(scrolled.originY, 0);
    const std::string text = WorldText(n->fTextWorld);

    n->DoMenuCommand(676);  // Close Notecard
    Turns();
    ASSERT_EQ(Window(box), nullptr);
    const QDRect& kept = Obj(root, box)->noteRect;
    // Same edges in the record's order: top, left, bottom, right.
    EXPECT_TRUE(imgEqualRect(kept, QDRect{placed.top, placed.left, placed.bottom, placed.right}));
    EXPECT_EQ(Obj(root, box)->noteScrollV, scrolled.originY);

    // Twice, because a close that stored a slightly different rectangle or scroll would pass the
    // first round and drift in the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CreateNotecard();
        n = Window(box);
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(SameRect(NormalRect(n->fInstance), placed));
        EXPECT_EQ(Canvas(n->fInstance).originY, scrolled.originY);
        EXPECT_EQ(WorldText(n->fTextWorld), text);
        n->CloseByUser();
        Turns();
    }
}

TEST_F(NotecardWindow, AnEmptiedNotecardGoesAndAStoredOneWithoutTextOpensNothing) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "X");
    // The backspace leaves a notecard that once had text, unlike one never typed in; closing must
    // treat it as empty too.
    Key(n->fInstance, Qt::Key_Backspace, "\b");
    ASSERT_EQ(WorldText(n->fTextWorld), "");
    n->CloseByUser();
    Turns();
    EXPECT_EQ(Window(box), nullptr);
    EXPECT_TRUE(imgEmptyRect(Obj(root, box)->noteRect)) << "the symbol no longer has a notecard";
    EXPECT_EQ(NoteTitle(box), "");

    // A rectangle stored with no text behind it opens nothing.
    Obj(root, box)->noteRect = QDRect{50, 50, 210, 390};
    CreateNotecard();
    EXPECT_EQ(Window(box), nullptr);
}

TEST_F(NotecardWindow, ResizingWrapsTheTextToTheNewWidth) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    std::string words;
    // 300 characters in a single paragraph, so extra height can come from wrapping alone.
    for (int i = 0; i < 60; ++i) words += "word ";
    UTWSEND(gClient, n->fTextWorld, 0, twmsg::ReplaceSel, TWRange(0, static_cast<int32_t>(words.size())), words.data(),
            0);
    UMSGSEND(gClient, n->fInstance, umsg::Size, UPackPoint(419, 199), 3);
    Turns();
    // A copy of the canvas at the wider size, to compare after the second resize.
    const UCanvasRec wide = Canvas(n->fInstance);
    UMSGSEND(gClient, n->fInstance, umsg::Size, UPackPoint(219, 199), 3);
    Turns();
    const UCanvasRec narrow = Canvas(n->fInstance);
    URect content{};
    UWNDGETCONTENT(gClient, n->fInstance, &content, ucoord::Content);
    // Wrapping follows the content area, not the outer window, so frame and scroll bar widths are
    // left out.
    EXPECT_EQ(narrow.extentX, content.right - content.left) << "the text is as wide as the window";
    EXPECT_LT(narrow.extentX, wide.extentX);
    EXPECT_GT(narrow.extentY, wide.extentY) << "narrower, the text takes more lines";
}

TEST_F(NotecardWindow, ASaveWithTheWindowOpenKeepsTheTyping) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "Kept");
    UMSGSEND(gClient, n->fInstance, umsg::Move, UPackPoint(90, 80), 0);
    Turns();
    const tagRECT placed = NormalRect(n->fInstance);
    const std::string path = seams.folder() + "/Notes.VLT";
    // Queued before the save, to answer the dialog that asks for the file name.
    seams.script("file save " + path + "\n");
    // Marks the document changed and saves it under the handler. A failure is not passed on, so it
    // shows in the checks of the file that follow.
    auto save = [&](bool askForName) {
        doc->SetChangeCount(1);
        Protect([&] { doc->SaveFile(304, askForName, false); }, [](TryHandler& h) { h.propagate = false; });
    };
    save(true);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Saved again, with no dialog to take the window's activation away.
    Type(n->fInstance, "!");
    // "Kept" reached the record in the first save. The "!" typed since is still in the window
    // alone, so the second save has to fetch it.
    ASSERT_EQ(NoteText(box), "Kept") << "typing reaches only the world";
    save(false);
    EXPECT_EQ(Window(box), n) << "the window stays open";
    EXPECT_EQ(WorldText(n->fTextWorld), "Kept!");

    // Reads the file into a second document, so the checks see what was written and not what is in
    // memory.
    auto* copy = new OMDocument;
    copy->IOMDocument(new VFileSpec(0, path.c_str()));
    copy->ReadDocument(false);
    TDocRoot* read = copy->GetDocRoot();
    ASSERT_NE(read, nullptr);
    const OMObjectRec* o = read->GetObjectPtr(kChart, box);
    ASSERT_NE(o, nullptr);
    // A window belongs to the running document, so the record read from a file must not claim one.
    EXPECT_EQ(o->noteWindow, nullptr);
    // The move to 90, 80 was made with the window open, so the save has to take the placement from
    // the window as well as the text.
    EXPECT_TRUE(imgEqualRect(o->noteRect, QDRect{placed.top, placed.left, placed.bottom, placed.right}));
    VVarText record(o->text);
    int32_t length = 0;
    const uint8_t* text = record.GetNoteText(&length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), "Kept!");
    // Counted as unchanged so that closing the copy has nothing to ask about saving.
    copy->SetChangeCount(0);
    copy->CloseAndFree();
}

TEST_F(NotecardWindow, ATextWithMoreRunsThanTheRecordHoldsIsRefusedAndStaysOpen) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "ok");
    // Writes the window's text to the record without closing, giving a known good record to
    // compare with after the refusal.
    n->UpdateVarText();
    ASSERT_EQ(NoteText(box), "ok");

    // Every character its own size: more runs than a section of 32,767
    // bytes can count.
    constexpr int kRuns = kMaxStyleRuns + 2;
    std::string text(kRuns, 'x');
    std::vector<tagUEtxtMultifontAttrs> styles(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        // Sizes alternate between 12 and 10, so neighbouring runs differ and cannot be joined into
        // fewer.
        const tyScrpSTElement run{i, 16, 12, 3, 0, 0, static_cast<int16_t>(i % 2 ? 10 : 12), QDRGBColor{0, 0, 0}};
        ConvertVLTStyleToUCS(root->fontMapper, run, styles[size_t(i)]);
        // Each style ends one character after it starts, so character 0 ends at 1, character 1 at
        // 2, and the styles cover the text without gaps.
        styles[size_t(i)].end = i + 1;
    }
    // Holds pointers into text and styles, so both must stay alive and unchanged until the insert
    // has been sent.
    TWInsertInfo insert{};
    insert.flags = 1 | 2;
    insert.text = text.data();
    insert.length = kRuns;
    insert.styles = styles.data();
    insert.styleBytes = kRuns * kTWAttrsBytes;
    VDrawInfo info;
    // The insert is sent with this drawing surface, and StopDrawing must get the same surface and
    // info back.
    const UId graf = n->StartDrawing(0, &info);
    ASSERT_NE(graf, 0u);
    UTWSEND(gClient, n->fTextWorld, graf, twmsg::InsertStyled, 0, &insert, 0);
    n->StopDrawing(graf, &info);

    seams.script("msgbox ok\n");
    // The handle itself is compared afterwards: a record swapped for a new block would show even
    // if the text read the same.
    VMemDesc* before = Obj(root, box)->text;
    // RaisedBy turns the raised error into a number, so the test can go on and check what the
    // failure left behind.
    const int16_t error = RaisedBy([&] { n->UpdateVarText(); });
    EXPECT_EQ(error, kVarTextTooLargeError);
    EXPECT_EQ(Obj(root, box)->text, before) << "the record stays as it was";
    EXPECT_EQ(NoteText(box), "ok");

    // Closing is refused the same way: the window and its text stay.
    n->DoMenuCommand(676);
    Turns();
    ASSERT_EQ(Window(box), n);
    // The inserted characters plus the "ok" typed earlier: the refused close lost nothing.
    EXPECT_EQ(WorldText(n->fTextWorld).size(), size_t(kRuns) + 2);
    size_t boxes = 0;
    for (const auto& line : seams.lines())
        if (!line.empty() && line[0] == "msgbox") ++boxes;
    // One from the direct update and one from the close, so neither refusal was silent.
    EXPECT_EQ(boxes, 2u) << "each refusal told the user";

    // Shortened, it goes.
    UTWSEND(gClient, n->fTextWorld, 0, twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
    UTWSEND(gClient, n->fTextWorld, 0, twmsg::DeleteSel, 0, nullptr, 0);
    Type(n->fInstance, "z");
    n->CloseByUser();
    Turns();
    EXPECT_EQ(Window(box), nullptr);
    EXPECT_EQ(NoteText(box), "z");
}

TEST_F(NotecardWindow, TheWindowFollowsItsSymbolWhenHiddenAndGoesWhenTheSymbolIsDeleted) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    Type(n->fInstance, "Gone");
    // Kept apart from the window object, because the instance is still asked about after that
    // object may be gone.
    const UId inst = n->fInstance;

    auto* remove = new DeleteSymCmd;
    remove->IDeleteSymCmd(701, doc, kChart);
    // Performed but not committed, the deletion merely hides the symbol, so it can still be undone
    // and its notecard window is hidden, not closed.
    doc->PerformCommand(remove);
    EXPECT_FALSE(UWNDISVISIBLE(gClient, inst)) << "a hidden symbol hides its notecard";
    Undo();
    EXPECT_TRUE(UWNDISVISIBLE(gClient, inst));
    // The same window comes back, with its typing, and not a new one.
    EXPECT_EQ(Window(box), n);
    Undo();  // redo
    // Committing makes the deletion final. The record is given up here, and the window goes with
    // it.
    doc->CommitLastCommand();
    Turns();
    EXPECT_FALSE(Dwg(root)->objects->IsItemInUse(Obj(root, box)));
    // A separate client makes the query, so that asking about an instance that is gone does not
    // disturb the shared one.
    Client quiet;
    EXPECT_FALSE(UWNDISVISIBLE(quiet, inst)) << "the window went with its symbol";
}

}  // namespace

namespace {

using NotecardWindowHooks = NotecardTest;

TEST_F(NotecardWindowHooks, AModalityOnASymbolWorksInItsNotecardWindow) {
    const int16_t box = Symbol("Start");
    OMModality* modality = new OMModality;
    // Tried before any notecard is open: the setup raises -1, and the same object can be set up
    // again below.
    EXPECT_EQ(RaisedBy([&] { modality->IModality(root, kChart, box, 3); }), -1)
        << "no window open on the symbol";
    CreateNotecard();
    ASSERT_NE(Window(box), nullptr);
    EXPECT_EQ(RaisedBy([&] { modality->IModality(root, kChart, box, 3); }), 0);
    EXPECT_EQ(modality->fWindow, Window(box));
    // Object 0 stands for no symbol, so the modality works in the chart window even though a
    // notecard is open.
    modality->IModality(root, kChart, 0, 3);
    EXPECT_EQ(modality->fWindow, w);
    modality->Free();
}

TEST_F(NotecardWindowHooks, PageSetupWrapsAnOpenNotecardWiderThanThePageAtThePageWidth) {
    const int16_t box = Symbol("Start");
    CreateNotecard();
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    // Wider than a page, since a narrower window would keep its own width and prove nothing.
    UMSGSEND(gClient, n->fInstance, umsg::Size, UPackPoint(699, 199), 3);
    Turns();
    const int16_t page = root->GetPrinter()->fPageWidth;
    ASSERT_GT(Canvas(n->fInstance).extentX, page);
    OMDefaultRec* d = root->LockDefaults();
    d->pageRect = QDRect{0, 0, 10, 10};  // so that the page counts as changed
    root->UnlockDefaults();
    root->HandlePageSetup();
    // Checked without letting posted work run, so the new wrap is in place when page setup
    // returns.
    EXPECT_EQ(Canvas(n->fInstance).extentX, page);
    URect perceived{};
    UTWGETATTR(gClient, n->fTextWorld, 0, 8, &perceived, sizeof perceived);
    // The text world and the canvas must agree; if just one changed, the text would wrap at one
    // width and scroll at another.
    EXPECT_EQ(perceived.right - perceived.left, page);
}

}  // namespace

namespace {

using NotecardRecord = NotecardTest;

TEST_F(NotecardRecord, DefaultsGiveTheNotecardOneRunAndTheDefaultJustification) {
    const int16_t box = Symbol("Start");
    OMDefaultRec* d = root->LockDefaults();
    d->textJustification = -1;
    d->fontSize = 18;
    d->textStyle = 2;
    // Copied while the defaults are locked, because the pointer should not be used after the
    // unlock.
    const int16_t font = d->textFont;
    root->UnlockDefaults();
    {
        VVarText record(Obj(root, box)->text);
        // Filled with values unlike the expected ones, so the checks show that the setup
        // overwrites an old layout and does not just leave zeros in place.
        newShortMTERec layout{QDRect{1, 2, 3, 4}, 1, 7, 9};
        record.SetMTERec(&layout, 2, 7);
    }
    // Called after the block above has ended, so that no other VVarText is working on the same
    // text while it is changed.
    SetupNotecardDefaults(root, Obj(root, box)->text);
    VVarText record(Obj(root, box)->text);
    const newShortMTERec* layout = record.GetMTERec(2);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->justification, -1);
    EXPECT_EQ(layout->flag, 0);
    EXPECT_EQ(layout->spare, 0);
    int32_t bytes = 0;
    const uint8_t* runs = record.GetNoteStyleHandle(&bytes);
    // Exactly one run, as 2 + 20 bytes; two would take 42.
    ASSERT_EQ(bytes, 2 + 20);
    int16_t count = 0;
    std::memcpy(&count, runs, sizeof count);
    EXPECT_EQ(count, 1);
    tyScrpSTElement run;
    std::memcpy(&run, runs + 2, sizeof run);
    EXPECT_EQ(run.start, 0);
    EXPECT_EQ(run.font, font);
    EXPECT_EQ(run.size, 18);
    EXPECT_EQ(run.face, 2);
    EXPECT_EQ(run.lineHeight, 0);
    // The three parts joined by OR are 0 just when each is 0, so this checks for black in one
    // step.
    EXPECT_EQ(run.color.red | run.color.green | run.color.blue, 0);
}

TEST_F(NotecardWindow, ClosingEveryNotecardWindowOfTheChartKeepsWhatWasTyped) {
    const int16_t first = Symbol("Start"), second = Symbol("End", QDRect{160, 60, 220, 220});
    for (int16_t symbol : {first, second}) {
        // Leaves one symbol selected in each round, so CreateNotecard opens that symbol's notecard
        // alone and the typing goes to the right window.
        for (int16_t other : {first, second}) Obj(root, other)->selected = other == symbol;
        CreateNotecard();
        OMNotecardWindow* n = Window(symbol);
        ASSERT_NE(n, nullptr);
        // Different texts, so that text stored with the wrong symbol would be seen.
        Type(n->fInstance, symbol == first ? "one" : "two");
    }
    // Closes both notecards in one call and not through their own menus; each must still hand its
    // text to its record.
    CloseAllExcessWindows(root);
    Turns();
    EXPECT_EQ(Window(first), nullptr);
    EXPECT_EQ(Window(second), nullptr);
    EXPECT_EQ(NoteText(first), "one");
    EXPECT_EQ(NoteText(second), "two");
}

}  // namespace
