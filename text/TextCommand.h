// The base of the undoable commands that change the text of an open text
// world: typing, restyling, and Cut, Copy, Paste and Clear. A command never
// copies the whole text: it keeps two saved ranges, the text as it was
// before the change and as it is after it, each with its characters and
// style runs. Undo deletes the after-range and puts the before-text back;
// redo does the opposite.
//
// Positions are 16-bit character indexes; a range travels as one parameter,
// start in the low and end in the high 16 bits.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/Command.h"
#include "platform/toolkit/Types.h"

class FontMapper;
class VView;
struct tyScrpSTElement;

enum TextRangeType : int16_t { kBeforeRange = 0, kAfterRange = 1 };

struct TextSavedRange {
    int16_t start = 0, end = 0;
    // Moved with start and end while keys arrive; saving a range sets only
    // start and end.
    int16_t trackStart = 0, trackEnd = 0;
    UId text = 0;        // the characters, no terminator; 0 none
    int32_t length = 0;
    UId runs = 0;        // count word, then runs with starts relative to the range; 0 none
    int32_t bytes = 0;   // 2 + 20 x count
};

class TextCommand : public VCommand {
public:
    TextSavedRange fRanges[2];
    FontMapper* fMapper = nullptr;

    bool ITextCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange, FontMapper* mapper);
    // Releases the blocks of both ranges.
    void Free() override;

    TextSavedRange& Range(TextRangeType type) { return fRanges[type]; }

    // The world's selection; true when it is not a caret.
    bool GetSelection(int16_t* start, int16_t* end, UId t, UId g);
    // Keeps [start, end) of the world as the range: its characters and runs,
    // or nothing for an empty range. Whatever the range held is released.
    bool SaveRange(TextRangeType type, int16_t start, int16_t end, UId t, UId g);
    void SelectRange(TextRangeType type, UId t, UId g);
    void DeleteRange(TextRangeType type, UId t, UId g);
    // Replaces the other range's text in the world by this range's and
    // selects it; false when the text could not be inserted.
    bool RestoreRange(TextRangeType type, UId t, UId g);
    // Grows the range by one character at its end (append) or its front,
    // in the given run; false when a block could not be had or grown, the
    // range then unchanged.
    bool AddCharAndStyleToRange(TextRangeType type, int16_t position, uint8_t character, const tyScrpSTElement& run,
                                bool append, UId t, UId g);

    // Called round every change of the world, so that the window showing it
    // can keep in step with the text's size. A command bound to no window
    // does nothing here.
    virtual void PreChange(UId g) {}
    virtual void PostChange(UId g) {}

protected:
    // Runs the work with a graf of the window that shows the world, and
    // ends the drawing whether the work succeeds or fails. Nothing happens
    // without a world, a window or a graf.
    void InWindowDrawing(VView* window, UId t, const std::function<void(UId t, UId g)>& work);
    // Puts the saved range back between the change hooks; a repaint of the
    // whole world when asked.
    void ReplayRange(TextRangeType type, UId t, UId g, bool invalidate = false);

    void ReleaseRange(TextSavedRange& r);
};
