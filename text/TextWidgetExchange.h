// Between a symbol's styled-text record and a text widget: a widget made from
// a record, a record made from a widget, and the text and style runs of a
// widget range read out or inserted.
//
// Blocks that carry text or runs between a widget and these routines are
// toolkit memory blocks; records are handles. A widget range travels as one
// parameter, start in the low 16 bits and end in the high 16 bits.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"
#include "text/VarText.h"

class FontMapper;
struct OMObjectRec;

// The most runs a style section holds: 2 + 20 × 1,638 bytes is the largest
// section under 32,768.
inline constexpr int32_t kMaxStyleRuns = 1638;

// A widget range parameter.
intptr_t TWRange(int32_t start, int32_t end);

// The characters of [start, end) in a new toolkit block one byte longer than
// the text, their count through length; 0 and length 0 for an empty range or
// a block that cannot be had. The caller frees the block.
UId GetTWText(UId tw, UId dc, int32_t start, int32_t end, int32_t* length);

// The runs of [start, end) as a run section (count word, then 20-byte runs)
// in a new toolkit block, with the ascent and line height of each run; runs
// that differ only in their start are merged, the block keeping the room of
// them all. size receives that room (2 + 20 × the runs before merging).
// False, with no block and size 0, for an empty range or when memory runs
// out. The two further outs are set to 0 when given. The caller frees the
// block.
bool GetTWStyles(FontMapper* mapper, UId tw, UId dc, int32_t start, int32_t end, UId* block, int32_t* size,
                 int32_t* unused1 = nullptr, int32_t* unused2 = nullptr);

// The character at position and its run; true when a run was copied.
bool GetTWCharAndStyle(FontMapper* mapper, UId tw, UId dc, int32_t position, uint8_t* character,
                       tyScrpSTElement* run);

// Inserts length characters of the text block at the widget's insertion
// point, in the runs of the run block when withRuns is set. A run block whose
// count it cannot hold, or whose starts go backwards or past the text,
// inserts the text in the style around the insertion point instead. False,
// with nothing inserted, for no text block, a length of 0, or a block that
// cannot be locked. The blocks stay the caller's.
bool InsertTWTextAndStyles(FontMapper* mapper, UId tw, UId dc, UId textBlock, int32_t length, UId runBlock,
                           bool withRuns);

// Inserts the record's symbol text in its runs and invalidates the widget;
// nothing without a widget or a context. A record without runs gives its
// text the plain style (PlainStyleRecord).
void UpdateTWFromVarTextHandle(FontMapper* mapper, UId tw, VMemDesc* record, UId dc);

// A widget for the object's text on the host window: its view the symbol's
// text area, sized to its text and opaque, justified as the record says,
// measuring with the current port's measuring context, and the object's index
// as its user word; 0 when it cannot be made.
UId BuildTWFromVarTextHandle(FontMapper* mapper, const OMObjectRec* obj, VMemDesc* record, UId dc, UId window);

// A new record: the old one with the widget's text, runs, rectangle and
// justification; null without a widget or a context. The old record is left
// alone, and so is the widget: an empty text is stored as one zero byte in the
// style of the widget's first run, and counts as fitting. A text that does
// not fit its symbol sets resized and gives, through newObjRect, the object's
// bounds grown by what is missing; a free text always does, with its text's
// rectangle. size receives the new record's size. A text the record cannot
// hold (more than 1,638 runs, or past 64 KB in all) is refused with a message
// to the user and fails with kVarTextTooLargeError, message 1; every other
// failure is passed on after what was made is released.
VMemDesc* BuildVarTextHandleFromTW(FontMapper* mapper, VMemDesc* old, UId tw, UId dc, int32_t* size,
                                   const OMObjectRec* obj, bool* resized, QDRect* newObjRect);
