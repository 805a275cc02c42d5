// Where the click modes draw their marks over a chart window (symbols drawn
// inverted as highlights). Within a draw message the marks go on the draw
// message's graf, so that they stay within the area the update repainted and
// an inverted symbol half outside it is not turned back; otherwise a graf is
// opened on the window for the purpose and closed again at the end.
#pragma once

#include <cstdint>

#include "framework/DrawInfo.h"
#include "platform/toolkit/Types.h"

class OMChartWindow;
class TDocRoot;
class imgPort;

class ModalityMarks {
public:
    // Draws on the window: on the given draw graf, or on one of its own for 0.
    explicit ModalityMarks(OMChartWindow* window, UId drawGraf = 0);
    ~ModalityMarks();
    ModalityMarks(const ModalityMarks&) = delete;
    ModalityMarks& operator=(const ModalityMarks&) = delete;

    // The graf drawn on; 0 when none could be had (nothing is then drawn).
    UId Graf() const { return fGraf; }
    // Inverts the symbol where it stands; one that was deleted meanwhile
    // (freed or hidden) is left alone.
    void Invert(TDocRoot* root, int16_t drawing, int16_t object);

private:
    OMChartWindow* fWindow;
    UId fGraf = 0;
    bool fOwnGraf = false;
    VDrawInfo fInfo;
    imgPort* fSavedPort = nullptr;
    TDocRoot* fSavedRoot = nullptr;
    int16_t fSavedDrawing = 0;
};

// Whether the drawing has that symbol, in use and shown.
bool SymbolIsShown(TDocRoot* root, int16_t drawing, int16_t object);
