// Typing into an open text world. Consecutive keys coalesce into one
// command: it stays open while each key lands at the end of what was typed
// (navigation and ignored keys join it too), and closes when the caret has
// moved away, when it is undone, or when another command runs.
//
// The before-range keeps what the keys removed (a replaced selection, the
// characters erased by Backspace and Delete, in reading order); the
// after-range tracks what they typed. A key whose removed character cannot
// be kept is refused: it would otherwise change the text beyond what undo
// can put back.
#pragma once

#include "text/TextCommand.h"

inline constexpr int32_t kTypingCommand = 813;

class TextTypingCommand : public TextCommand {
public:
    uint8_t fStillTyping = 0;
    int32_t fFirstKey = -1;  // -1 until the first key has been recorded, then 0

    bool ITextTypingCommand(int32_t number, VEvtHandler* handler, FontMapper* mapper);

    // Records the key for undo and passes it to the world.
    virtual void DoKeyDown(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers);
    virtual void DoFwdDeleteKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers);
    virtual void DoBackspaceKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers);
    virtual void DoNormalKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers);
    // Page Up, Page Down, End, Home and the four arrows.
    virtual bool IsNavigationKey(int32_t key);
    // Insert and F1 to F12, which change nothing.
    virtual bool IsSpecialKey(int32_t key);
    // Whether the key may join this command.
    virtual bool CanStillType(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers);
    virtual bool SelectionInChangeRange(UId t, UId g);

    // Marks the command as typing.
    void DoIt() override;

protected:
    // Undo ends the typing run first, keeping what it typed for redo, then
    // puts the removed text back between the change hooks.
    void UndoTyping(UId t, UId g);
    void PassKey(UId t, UId g, int16_t ch, int32_t key, int32_t modifiers);
    void SetAfter(int16_t position);
};
