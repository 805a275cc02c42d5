// The attribute undo entries: what an attribute command records of each
// selected symbol and connecting line before it changes them, and the two
// routines that apply a new value to an entry's item or put its old value
// back. The shape-change command shares them, so the kinds are one table.
//
// Thickness changes only a line's thickness and hairline bits: its curved
// and dashed bits are its own, on a connection as on a palette line or an
// outline, so undo and redo never hand it the default's.
#pragma once

#include <cstdint>

class TDocRoot;
class TObjArray;
class TConnectArray;
class VArray;

// Attribute kinds.
enum : int16_t {
    kAttrFillColor = 1,
    kAttrPenColor = 2,
    kAttrFillPattern = 3,
    kAttrThickness = 4,
    kAttrPenPattern = 5,
    kAttrArrow = 6,
    kAttrDashed = 7,
    kAttrNumberShown = 9,
    kAttrShape = 14,
    kAttrBindStyle = 15,
    kAttrTextBackground = 16,
};

// Bits of the line-attribute byte.
inline constexpr uint8_t kLineThickness = 0x0F, kLineCurved = 0x10, kLineDashed = 0x20, kLineHairline = 0x40;

struct AttrUndoEntry {
    uint8_t inUse;
    uint8_t line;        // 0 an object, 1 a connection
    int16_t kind;
    int16_t index;       // the object's or connection's
    uint32_t oldValue;   // a one-byte value in its low byte
    uint8_t oldPattern;  // kind 1: the old fill pattern as well
};

// What the recording routines are given.
struct AttrRecordContext {
    int16_t kind;
    uint8_t line;
    VArray* undo;
    int16_t drawing;
    TDocRoot* root;
};

// What the change and put-back routines are given; the value is unused by
// the put-back.
struct tyAttributesChangeInfo {
    int16_t drawing;
    TObjArray* objects;
    TConnectArray* connections;
    uint32_t value;
    TDocRoot* root;
};

// An empty undo array of entries.
VArray* NewAttrUndoArray();

// Appends one entry for the selected object or connection (the record,
// context a pointer to AttrRecordContext); a palette line is never recorded
// for a shape change. Both answer true so the walk goes on.
bool AddSelectedObjectToUndoArray(void* object, intptr_t context);
bool AddSelectedConnToUndoArray(void* connection, intptr_t context);
// Apply the info's value, or the entry's old value, to the entry's item and
// repaint it (info a pointer to tyAttributesChangeInfo).
void ChangeAttrs(void* entry, intptr_t info);
void PutBackOldAttrs(void* entry, intptr_t info);
