// Line handles and invalidation of one drawing, for the drawing and
// selection code of the chart editor.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

class DrawingPageIndex;
class TDocRoot;
struct OMConnectRec;
struct OMDwgRec;

// The handles of one line, inverted so that a second call takes them off: a
// hollow square at each vertex, an oval where a caption is bound. A curved
// line that is not selected is repainted instead.
void DrawConnHandles(TDocRoot* root, OMConnectRec* con, OMDwgRec* dwg);
void DrawHandlesFromLineIndex(OMDwgRec* dwg, int16_t firstVertex);
void DrawAllHandles(TDocRoot* root, OMDwgRec* dwg);
void SelectLine(TDocRoot* root, OMConnectRec* con, OMDwgRec* dwg);
void DeSelectLine(TDocRoot* root, OMConnectRec* con, OMDwgRec* dwg);
// What TDocRoot::DrawAll draws of the update rectangle, exactly, found
// through the index (made of this drawing) instead of walking everything.
void DrawAreaByIndex(TDocRoot* root, int16_t drawing, UId graf, const tagRECT& update, DrawingPageIndex& index);
// A rectangle of the drawing's chart window, or all of it for none; nothing
// without a window.
void InvalidateOneRect(OMDwgRec* dwg, const QDRect* r);
