// The drag outline of a shape, drawn straight onto a toolkit graf while a
// tracker moves or sizes it: frames and plain lines in whatever pen the graf
// holds, without touching the current port.
#pragma once

#include <cstdint>

#include "imaging/QDTypes.h"
#include "platform/toolkit/Types.h"

struct OMObjectRec;
class TDocRoot;

// r is in the graf's coordinates. A palette line with its object follows its
// own two end points moved with the rectangle; without one it is the
// rectangle's diagonal.
void DrawGhostShape(int16_t shape, const QDRect& r, UId graf, TDocRoot* root, int16_t drawing,
                    const OMObjectRec* obj);
