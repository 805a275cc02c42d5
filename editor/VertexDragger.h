// Dragging a vertex of a selected line. An inner vertex moves where it is
// dropped (802); with Shift held at the press it snaps to the corner that
// makes both of its segments level or upright. An end moves onto the symbol
// it is dropped on (808) when that symbol may take it: the symbol the end
// already joins always may, another one only when it takes lines and the
// end does not belong to an off-page connector. Dropped anywhere else, the
// end stays where it was.
#pragma once

#include <cstdint>

#include "framework/Tracker.h"

class TDocRoot;

class VertexDragger : public VTracker {
public:
    tagPOINT fBefore{}, fAfter{};   // the neighbouring points, where there are any
    bool fIsFirst = false, fIsLast = false;
    int16_t fVertex = 0;            // its number along the line, from 1
    TDocRoot* fRoot = nullptr;
    int16_t fDrawing = 0;
    int16_t fConnection = 0;
    tagPOINT fPoint{};              // the vertex's own point: where tracking starts

    void IVertexDragger(TDocRoot* root, int16_t drawing, VEvtHandler* context, VView* view, UId inst,
                        int16_t connection, int16_t vertex, bool constrain);
    // Whether the end being moved may be put on the symbol.
    bool IsValidConnection(int16_t symbol);

    void TrackConstrain(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT& next, bool moved) override;
    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    void TrackFeedback(int16_t phase, tagPOINT anchor, tagPOINT previous, tagPOINT next, bool changed,
                       bool turnOn) override;
    VCommand* GetPostableCommand() override;
};
