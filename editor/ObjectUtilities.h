// Making and freeing object records: a new symbol with the document
// defaults, its styled text, its picture or its two line points; an object
// freed with everything it owns.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"

class TDocRoot;
struct VMemDesc;

// A new object of the shape in the rectangle (for a line the start as top,
// left and the end as bottom, right), marked with the creation plane. A
// failure takes the half-made object back out and goes on.
int16_t Util_Create1Object(TDocRoot* root, int16_t drawing, int16_t shape, bool line, const QDRect& r);
// Gives the object a new styled text laid out in its text area.
void Util_CreateVarText(TDocRoot* root, int16_t drawing, int16_t object);
// A new styled text: an empty symbol text in the frame (none: a zero frame),
// the default justification and text attributes, and when numbered the
// drawing's next symbol number, which then advances.
VMemDesc* CreateVarText(TDocRoot* root, int16_t drawing, const QDRect* frame, bool numbered);
void Util_SetPicture(TDocRoot* root, int16_t drawing, int16_t object, VMemDesc* picture, uint32_t size);
// A palette line's two vertices.
void Util_MakeLinePts(TDocRoot* root, int16_t drawing, int16_t object, QDPoint start, QDPoint end);
// Frees the object, its text or picture and a palette line's two vertices;
// a caption lets go of its line end first.
void Util_Delete1Object(TDocRoot* root, int16_t drawing, int16_t object);
// Whether a selected object of the drawing has a lower level; false when the
// question cannot be answered.
bool SelectionHasChildren(TDocRoot* root, int16_t drawing);
