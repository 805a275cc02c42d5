// The base of every window that shows one drawing of a document: the chart
// window and the notecard window. It keeps the index of its drawing.
#pragma once

#include <cstdint>

#include "framework/Window.h"

class OMDocument;
class TDocRoot;
struct OMDwgRec;

class OMWindow : public VWindow {
public:
    int16_t fDrawing = 0;

    bool IOMWindow(int16_t drawing, VDocument* document, const tagRECT& frame, const char* title, bool framed,
                   bool showAtStart, VCanvasDescription* canvas);

    int16_t GetDwgIndex() const { return fDrawing; }
    // Fail (FailNIL) when the window has no document, or it no root.
    OMDocument* GetOMDocument();
    TDocRoot* GetDocRoot();
    OMDwgRec* GetDwgPtr();

    bool Activate(bool active) override;
    void DoFocus(bool focused) override;
};
