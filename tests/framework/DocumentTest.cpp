/*
 * Checks how a document holds its last command for undo, commits it when another takes its place,
 * counts changes and closes together with its windows. Commands, documents and windows all write
 * to one log, which a test clears just before the step it looks at. Commands are performed
 * directly on the document, or posted and run by the loop where a failure has to end in a message
 * box. Undo is chosen through the application's target, so a test that uses it sets the target to
 * its document first. Documents still open at the end are closed by the fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/SaveDocCommand.h"
#include "framework/UndoRedoCommand.h"
#include "shell/MenuModes.h"
#include "tests/framework/DocumentFixture.h"
#include "tests/framework/Raised.h"

namespace {

using Log = std::vector<std::string>;

class Documents : public DocumentTest {};

TEST_F(Documents, UndoRedoUndoOfOneCommandWithTheUndoItemsText) {
    LoggedDocument* doc = NewDocument();
    // ChooseUndo makes this the application's target again before it sends the Undo command.
    target = doc;
    app->SetTarget(doc);
    EXPECT_EQ(UndoText(), "Can't Undo");
    // Ask for the text first: UndoText sets the menus up, while UndoEnabled just reads the flags
    // that set-up left.
    EXPECT_FALSE(UndoEnabled());

    LoggedCommand* move = NewCommand("move", 805, doc);
    doc->PerformCommand(move);
    // There is no "completed" or "free" line, because an undoable command stays with the document
    // as its last one.
    EXPECT_EQ(log, (Log{"do move"}));
    EXPECT_EQ(doc->GetLastCommand(), move);
    EXPECT_TRUE(move->fDone);
    EXPECT_EQ(doc->GetChangeCount(), 1);
    EXPECT_EQ(UndoText(), "Undo Move");
    EXPECT_TRUE(UndoEnabled());

    log.clear();
    ChooseUndo();
    EXPECT_EQ(log, (Log{"undo move", "completed move"}));
    // This flag tells the two directions apart: cleared, the item offers Redo and the next choice
    // calls RedoIt; set, it offers Undo.
    EXPECT_FALSE(move->fDone);
    EXPECT_EQ(UndoText(), "Redo Move");

    log.clear();
    ChooseUndo();
    EXPECT_EQ(log, (Log{"redo move", "completed move"}));
    EXPECT_EQ(UndoText(), "Undo Move");

    log.clear();
    ChooseUndo();
    EXPECT_EQ(log, (Log{"undo move", "completed move"}));
    EXPECT_EQ(UndoText(), "Redo Move");

    // Undoing and redoing neither commits, nor frees, nor counts a change.
    EXPECT_EQ(doc->GetLastCommand(), move);
    EXPECT_EQ(doc->GetChangeCount(), 1);
    EXPECT_TRUE(Boxes().empty());
    doc->Abandon();
}

TEST_F(Documents, TheUndoItemKeysItsTextToFlagAndNumber) {
    LoggedDocument* doc = NewDocument();
    app->SetTarget(doc);
    LoggedCommand* duplicate = NewCommand("duplicate", 350, doc);
    doc->PerformCommand(duplicate);
    EXPECT_EQ(UndoText(), "Undo Duplicate");

    // The same flag and number again leaves the item alone.
    UId menu = 0;
    const int32_t at = UndoItem(menu);
    // Written straight to the menu, so this text survives for as long as SetUndoText decides there
    // is nothing to update.
    UMSGSEND(gClient, menu, 1246, at, reinterpret_cast<intptr_t>("changed elsewhere"));
    app->SetUndoText(true, 350);
    char text[64];
    UMENUGETITEMTEXT(gClient, menu, at, text, sizeof text);
    EXPECT_STREQ(text, "changed elsewhere");
    // The number is the same but the flag differs, which is enough to have the text written again.
    app->SetUndoText(false, 350);
    UMENUGETITEMTEXT(gClient, menu, at, text, sizeof text);
    EXPECT_STREQ(text, "Redo Duplicate");

    // A command with no name in the maps.
    app->SetUndoText(true, 9999);
    UMENUGETITEMTEXT(gClient, menu, at, text, sizeof text);
    EXPECT_STREQ(text, "Undo Unknown");

    // A last command that can no longer be undone: the item is disabled and
    // keeps the text the set-up gave it.
    duplicate->undoable = false;
    EXPECT_EQ(UndoText(), "Can't Undo");
    EXPECT_FALSE(UndoEnabled());
    doc->Abandon();
}

TEST_F(Documents, ANewChangeCommitsThePreviousLastCommand) {
    // A command in place is committed whatever its setting; an undone one is committed if
    // fCommitIfUndone is set. In each row it is completed and freed.
    const struct {
        const char* what;
        bool undone;
        bool commitIfUndone;
        Log expected;
    } cases[] = {
        {"in place", false, true, {"commit a", "completed a", "free a"}},
        {"undone, commits anyway", true, true, {"commit a", "completed a", "free a"}},
        {"undone, not committed", true, false, {"completed a", "free a"}},
    };
    for (const auto& t : cases) {
        LoggedDocument* doc = NewDocument();
        LoggedCommand* a = NewCommand("a", 805, doc);
        a->fCommitIfUndone = t.commitIfUndone;
        doc->PerformCommand(a);
        // Stands in for an undo without calling UndoIt, so the state is tested on its own.
        if (t.undone) a->fDone = false;
        log.clear();
        LoggedCommand* b = NewCommand("b", 806, doc);
        doc->PerformCommand(b);
        Log expected = t.expected;
        // The old command is let go before the new one runs, so "do b" comes last in every row.
        expected.push_back("do b");
        EXPECT_EQ(log, expected) << t.what;
        EXPECT_EQ(doc->GetLastCommand(), b) << t.what;
        doc->Abandon();
        doc->Free();
    }
}

TEST_F(Documents, WhatACommandsFlagsDoToTheLastCommandAndTheChangeCount) {
    LoggedDocument* doc = NewDocument();
    LoggedCommand* first = NewCommand("first", 805, doc);
    doc->PerformCommand(first);
    EXPECT_EQ(doc->GetChangeCount(), 1);

    // Undoable without a change: commits the previous one, becomes the last,
    // counts nothing.
    log.clear();
    LoggedCommand* select = NewCommand("select", 800, doc, true, false);
    doc->PerformCommand(select);
    EXPECT_EQ(log, (Log{"commit first", "completed first", "free first", "do select"}));
    EXPECT_EQ(doc->GetLastCommand(), select);
    EXPECT_EQ(doc->GetChangeCount(), 1);

    // Neither: run and completed at once, the last command untouched.
    log.clear();
    LoggedCommand* show = NewCommand("show", 460, doc, false, false);
    doc->PerformCommand(show);
    EXPECT_EQ(log, (Log{"do show", "completed show", "free show"}));
    EXPECT_EQ(doc->GetLastCommand(), select);

    // A change that cannot be undone: commits, counts, is completed; kept by
    // its creator when it is not to be freed.
    log.clear();
    LoggedCommand* kept = NewCommand("kept", 307, doc, false, true);
    // Completion would otherwise free the command, and the test frees it itself below.
    kept->fFreeOnCompletion = false;
    doc->PerformCommand(kept);
    EXPECT_EQ(log, (Log{"commit select", "completed select", "free select", "do kept", "completed kept"}));
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(doc->GetChangeCount(), 2);
    kept->Free();

    // The count never comes back to 0 by a change, and stops at the top.
    for (int32_t before : {-1, 0, INT32_MAX}) {
        // Starting from -1, adding one would give 0, which reads as unchanged, so the count
        // becomes 1. From 0 it becomes 1 as well, and from INT32_MAX it stays put.
        doc->SetChangeCount(before);
        // Not undoable, so each one is completed and freed at once and none is left over as the
        // last command for the next round.
        doc->PerformCommand(NewCommand("c", 805, doc, false, true));
        // The top value is tested first, so that before + 1 is not evaluated where it would
        // overflow.
        EXPECT_EQ(doc->GetChangeCount(), before == INT32_MAX ? INT32_MAX : before + 1 > 0 ? before + 1 : 1)
            << before;
    }
    doc->PerformCommand(nullptr);
}

TEST_F(Documents, AFailingDoItIsCompletedFreedAndNotCounted) {
    LoggedDocument* doc = NewDocument();
    LoggedCommand* bad = NewCommand("bad", 805, doc);
    bad->failDo = -39;
    // Posted rather than performed directly, so the failure is raised within the loop, which shows
    // it, and not in the test body.
    app->PostCommand(bad);
    Turns();
    EXPECT_EQ(log, (Log{"do bad", "completed bad", "free bad"}));
    EXPECT_EQ(doc->GetLastCommand(), nullptr);
    EXPECT_EQ(doc->GetChangeCount(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    // A recorded box holds its flags, title and text, in that order.
    EXPECT_EQ(Boxes()[0][2], "Error: -39 Message: 0");
}

TEST_F(Documents, AFailingCommitStopsTheNextCommandAndLetsBothGo) {
    const struct {
        bool freeNext;
        Log expected;
    } cases[] = {
        {true, {"commit a", "completed a", "free a", "completed b", "free b"}},
        // One its creator keeps is completed and left to it.
        {false, {"commit a", "completed a", "free a", "completed b"}},
    };
    for (const auto& t : cases) {
        LoggedDocument* doc = NewDocument();
        LoggedCommand* a = NewCommand("a", 805, doc);
        doc->PerformCommand(a);
        // Commit is first called when b is about to replace a, so the failure comes up while b is
        // being performed, before its DoIt.
        a->failCommit = -108;
        LoggedCommand* b = NewCommand("b", 806, doc);
        b->fFreeOnCompletion = t.freeNext;
        log.clear();
        // Boxes pile up over the rows, so each row compares with the number it started from.
        const size_t boxes = Boxes().size();
        app->PostCommand(b);
        Turns();
        EXPECT_EQ(log, t.expected) << t.freeNext;
        EXPECT_EQ(doc->GetLastCommand(), nullptr) << t.freeNext;
        // This is the change a made; b did not run and adds nothing.
        EXPECT_EQ(doc->GetChangeCount(), 1) << t.freeNext;
        ASSERT_EQ(Boxes().size(), boxes + 1) << t.freeNext;
        EXPECT_EQ(Boxes().back()[2], "Error: -108 Message: 0") << t.freeNext;
        if (!t.freeNext) {
            // DoIt was not reached, so b is completed without being marked as done.
            EXPECT_FALSE(b->fDone);
            b->Free();
        }
        doc->Free();
    }
}

TEST_F(Documents, AFailingUndoIsShownNamingTheCommandAndDisablesUndo) {
    const struct {
        const char* what;
        bool undoFirst;  // fail the redo rather than the undo
    } cases[] = {{"undo", false}, {"redo", true}};
    for (const auto& t : cases) {
        log.clear();
        LoggedDocument* doc = NewDocument();
        target = doc;
        app->SetTarget(doc);
        LoggedCommand* move = NewCommand("move", 805, doc);
        doc->PerformCommand(move);
        if (t.undoFirst) {
            // This first choice undoes the command, so the one below takes the redo path and meets
            // failRedo.
            ChooseUndo();
            move->failRedo = 1029;
        } else {
            move->failUndo = 1029;
        }
        const size_t boxes = Boxes().size();
        log.clear();
        ChooseUndo();
        const std::string step = t.undoFirst ? "redo move" : "undo move";
        // After the failure the command is completed and freed, since its state can no longer be
        // relied on for another undo or redo.
        EXPECT_EQ(log, (Log{step, "completed move", "free move"})) << t.what;
        EXPECT_EQ(doc->GetLastCommand(), nullptr) << t.what;
        ASSERT_EQ(Boxes().size(), boxes + 1) << t.what;
        // The name is found from the command's number, 805, as it is for the menu text.
        EXPECT_EQ(Boxes().back()[2], "Could not complete the Move command (1029).") << t.what;
        EXPECT_EQ(UndoText(), "Can't Undo") << t.what;
        EXPECT_FALSE(UndoEnabled()) << t.what;
        // A failed undo or redo leaves the count as the original change set it.
        EXPECT_EQ(doc->GetChangeCount(), 1) << t.what;

        // With nothing to undo, choosing Undo does nothing.
        log.clear();
        ChooseUndo();
        EXPECT_TRUE(log.empty()) << t.what;
        doc->Free();
    }
}

TEST_F(Documents, ClosingAChangedDocumentAsksWhetherToSave) {
    const struct {
        const char* answer;
        bool closed;
        Log expected;
    } cases[] = {
        // Saving leaves the last command to the document, which lets it go
        // when it is freed.
        {"yes", true, {"save 304", "free window", "free window", "free document", "free move"}},
        {"no", true, {"free move", "free window", "free window", "free document"}},
        {"cancel", false, {}},
    };
    for (const auto& t : cases) {
        // Queues the reply for the message box that closing will bring up.
        seams.script(std::string("msgbox ") + t.answer + "\n");
        LoggedDocument* doc = NewDocument();
        NewWindow(doc);
        NewWindow(doc);
        // Raises the change count to 1, which is what makes closing ask.
        doc->PerformCommand(NewCommand("move", 805, doc));
        log.clear();
        const size_t boxes = Boxes().size();

        // Quitting closes every document; a cancel stops it, shows nothing
        // and leaves the document with its windows.
        EXPECT_EQ(app->Quit(), t.closed) << t.answer;
        EXPECT_EQ(log, t.expected) << t.answer;
        ASSERT_EQ(Boxes().size(), boxes + 1) << t.answer;
        EXPECT_EQ(Boxes().back(), (std::vector<std::string>{"0x33", "Veltrane", "Do you wish to save this document?"}))
            << t.answer;
        EXPECT_EQ(OpenDocuments(), t.closed ? 0 : 1) << t.answer;
        if (!t.closed) {
            EXPECT_EQ(doc->fWindows->Size(), 2) << t.answer;
            EXPECT_EQ(doc->GetChangeCount(), 1);
            EXPECT_NE(doc->GetLastCommand(), nullptr);
            seams.script("msgbox cancel\n");
            // Closing the document directly reports a cancel as a failure, 2 with message 1, where
            // Quit turned it into a false result. RaisedBy catches it for inspection.
            const Raised r = RaisedBy([&] { doc->Close(); });
            EXPECT_TRUE(r.raised);
            EXPECT_EQ(r.error, 2);
            EXPECT_EQ(r.message, 1);
            // The count is still 1, so this close asks again and needs a reply of its own.
            seams.script("msgbox no\n");
            doc->CloseAndFree();
        }
    }

    // An unchanged document asks nothing.
    LoggedDocument* doc = NewDocument();
    NewWindow(doc);
    const size_t boxes = Boxes().size();
    doc->CloseAndFree();
    EXPECT_EQ(Boxes().size(), boxes);
    EXPECT_EQ(OpenDocuments(), 0);
}

TEST_F(Documents, ClosingAWindowClosesTheDocumentOnlyWithItsLastWindow) {
    LoggedDocument* doc = NewDocument();
    LoggedWindow* one = NewWindow(doc);
    LoggedWindow* two = NewWindow(doc);
    LoggedDocument* other = NewDocument();
    // The window belongs to the other document, so the call must leave it open there.
    doc->CloseWindow(NewWindow(other));  // not this document's
    EXPECT_EQ(other->fWindows->Size(), 1);

    log.clear();
    doc->CloseWindow(one);
    EXPECT_EQ(log, (Log{"free window"}));
    EXPECT_EQ(doc->fWindows->Size(), 1);
    // The remaining window moves up to the first position.
    EXPECT_EQ(doc->fWindows->At(1), two);
    doc->CloseWindow(two);
    // The log was not cleared in between, so the first line is still the earlier window. The
    // document has been freed with its last one and must not be used from here on.
    EXPECT_EQ(log, (Log{"free window", "free window", "free document"}));
    EXPECT_EQ(OpenDocuments(), 1);
    other->CloseAndFree();
}

TEST_F(Documents, TheDocumentsOwnCommandsAndDefaults) {
    LoggedDocument* doc = NewDocument();
    EXPECT_EQ(doc->fNextHandler, app);
    EXPECT_EQ(doc->FindDocument(nullptr), nullptr);

    // Save through its command: neither undoable nor a change, so the last
    // command stays.
    LoggedCommand* move = NewCommand("move", 805, doc);
    doc->PerformCommand(move);
    auto* save = new VSaveDocCommand;
    // The number travels through the command to SaveDocument, which logs it as "save 305". The
    // command itself writes no lines.
    save->ISaveDocCommand(305, doc);
    EXPECT_FALSE(save->CanBeUndone());
    EXPECT_FALSE(save->WillCauseChange());
    log.clear();
    app->PostCommand(save);
    Turns();
    EXPECT_EQ(log, (Log{"save 305"}));
    EXPECT_EQ(doc->GetLastCommand(), move);

    // The framework's own save beeps twice, revert once.
    doc->logSaves = false;
    // The counter runs on across calls, so both checks below are measured from this one starting
    // value: 2 for the save, then 1 more for the revert.
    const int beeps = toolkit::testing::beepCount();
    doc->SaveDocument(304);
    EXPECT_EQ(toolkit::testing::beepCount(), beeps + 2);
    doc->RevertDocument();
    EXPECT_EQ(toolkit::testing::beepCount(), beeps + 3);

    // Freeing lets the shell's record of the last menu mode go, and the last
    // command with it.
    gLastMode = ModeTriple{doc, 2, 0};
    log.clear();
    doc->Free();
    EXPECT_EQ(gLastMode.document, nullptr);
    // The document logs its line before calling the base Free, and the last command is let go in
    // there, hence this order.
    EXPECT_EQ(log, (Log{"free document", "free move"}));
    EXPECT_EQ(OpenDocuments(), 0);
}

}  // namespace
