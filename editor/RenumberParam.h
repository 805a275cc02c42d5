// One step of a renumbering pass and what it is handed. A numbering pass
// gives each symbol it reaches the next number, keeping the old one in the
// command's undo list; a restore pass puts back the old or the new numbers.
// Symbols that cannot be numbered take no number and are not redrawn.
#pragma once

#include <cstdint>

class TDocRoot;
class VArray;
struct OMObjectRec;

// One renumbered symbol.
struct RenumberEntry {
    uint8_t inUse;
    int16_t object;
    int32_t newNumber;
    int32_t oldNumber;
};

struct renumberParam {
    TDocRoot* root;         // null: nothing is redrawn
    int16_t drawing;
    uint8_t useOld;         // restore pass: the old numbers (set) or the new ones
    uint8_t append;         // numbering pass: a new entry for each symbol (set), or only the listed ones
    uint8_t renumbering;    // set: numbering pass; clear: restore pass
    int32_t nextNumber;
    VArray* undo;

    renumberParam(TDocRoot* r, int16_t d, bool old, VArray* list, bool numbering, int32_t next, bool add)
        : root(r), drawing(d), useOld(old), append(add), renumbering(numbering), nextNumber(next), undo(list) {}

    // The next number; the counter then grows by one.
    int32_t GetNewNum() { return nextNumber++; }
};

// The list index of the object's first entry, 0 when it has none. A failure
// answers 0 and goes on.
int16_t FindRenumberUndoIndex(VArray* undo, int16_t object);
// One step of a pass; always true, so a pass never stops early.
bool RenumberOneObject(OMObjectRec* object, renumberParam* p);
// The same as a walk procedure (the datum a renumberParam*).
bool RenumberOneObjectProc(void* object, intptr_t param);

// Undo and redo of a renumbering: every listed symbol takes its old number
// (useOld) or its new one and is redrawn. The entries name their symbols, so
// each is reached directly rather than searched for.
void RestoreRenumbered(TDocRoot* root, int16_t drawing, VArray* undo, bool useOld);
// How many shown or hidden objects of the drawing can be numbered.
int32_t CountNumberable(TDocRoot* root, int16_t drawing);
