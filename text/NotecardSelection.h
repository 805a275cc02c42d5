// Which symbol the notecard title and delete commands act on, when the chart
// window posts them for the selection.
#pragma once

#include <cstdint>

struct OMObjectRec;

// One step of the walk over the drawing's visible selected objects in
// z-order (TObjArray::ForEachSelectedObject, which stops at a false answer);
// data points to a 16-bit index, 0 before the walk. The walk leaves there the
// last selected object when it carries a notecard and every selected object
// before it can carry one but has none; anything else leaves 0.
bool GetOneSelectedNoteCardObjectInde(void* object, intptr_t data);

// The walk over the drawing's selection: the symbol's index, or 0.
class TDocRoot;
int16_t FindSelectedNotecardObject(TDocRoot* root, int16_t drawing);
