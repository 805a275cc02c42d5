// What a view's StartDrawing saves for its StopDrawing to put back. The
// caller owns the record and passes the same one to both; the framework's
// own views keep nothing in it, a view that readies a drawing port (the
// chart window) keeps that port's state.
#pragma once

#include <cstdint>

#include "framework/Points.h"
#include "platform/toolkit/Types.h"

class imgPort;
class TDocRoot;

struct VDrawInfo {
    UId graf = 0;                 // the port's graf and window before
    UId window = 0;
    imgPort* port = nullptr;      // the current port before
    TDocRoot* root = nullptr;     // the symbol managers' context before
    int16_t drawing = 0;
    UId measureDC = 0;            // opened for this drawing, 0 none
    tagRECT frame{};              // the port's physical frame before
    bool opened = false;          // a graf was had and the port readied
};
