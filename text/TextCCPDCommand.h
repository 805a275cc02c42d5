// Cut, Copy, Paste and Clear on the selection of an open text world. Cut and
// Copy put the selected text and its runs on the clipboard; Paste inserts
// the clipboard's text, in its runs when they hold together. Copy changes
// nothing and is never undoable; Cut, Copy or Clear of a caret does nothing
// and leaves nothing to undo.
#pragma once

#include "text/TextCommand.h"

inline constexpr int32_t kTextCut = 345, kTextCopy = 346, kTextPaste = 347, kTextClear = 348;

class TextCCPDCommand : public TextCommand {
public:
    intptr_t fSelBefore = 0;
    intptr_t fSelAfter = 0;

    bool ITextCCPDCommand(int32_t number, VEvtHandler* handler, FontMapper* mapper);
    // Does the command's work on the world. A failure clears can-undo,
    // closes the clipboard when it was opened and is passed on.
    virtual void ApplyCommand(int32_t number, UId t, UId g);

protected:
    // Copy changes nothing: the document does not keep it for undo.
    void ForgetIfCopy();
    // Does the command between the change hooks and saves the ranges it
    // changes: a paste's after-range runs from where it was inserted. A
    // symbol repaints its world before a paste, a notecard after it.
    enum PasteRepaint : uint8_t { kRepaintBeforePaste, kRepaintAfterPaste };
    void ApplySavingRanges(UId t, UId g, PasteRepaint repaint);

private:
    void CutCopyClear(int32_t number, UId t, UId g, bool& clipOpen);
    void Paste(UId t, UId g, bool& clipOpen, UId& textBlock);
};
