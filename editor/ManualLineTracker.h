// Drawing a connecting line by hand, bend by bend. One tracker serves every
// press of the line: the click mode that owns it begins tracking again at
// each press. A rubber band runs from the last fixed point to the mouse
// (level or upright while Shift or Ctrl is held); each release fixes a
// point, and the points fixed so far are drawn as a plain polyline. A release
// on a symbol that takes lines ends the line: the tracker then gives the
// command that makes it, or drops a line that only went back to where it
// began, and ends its click mode.
#pragma once

#include <cstdint>

#include "editor/OMShapeSizer.h"

class TDocRoot;
class VListArray;

// An item of the point list: the list's in-use flag, then the point.
struct ManualLinePoint {
    uint8_t inUse;
    tagPOINT point;
};

class ManualLineTracker : public OMShapeSizer {
public:
    VListArray* fPoints = nullptr;  // the fixed points from the press on; owned until a command takes it
    int16_t fLastIndex = 0;         // the list index of the last fixed point
    int16_t fPlaced = 0;            // segments fixed by releases
    bool fStopped = false;          // the line reached a symbol that takes lines
    int16_t fStartSymbol = 0;
    int16_t fEndSymbol = 0;
    bool fCancelled = false;        // erased by Cancel: a pass still under way fixes nothing more

    // The tracker stays with its click mode between presses: the framework
    // frees it only once the line has stopped.
    void IManualLineTracker(VEvtHandler* context, VView* view, UId inst, tagPOINT start, int16_t startSymbol);
    void Free() override;

    // The polyline through the fixed points, drawn plainly on the port.
    void Draw(UId port);
    // A symbol under the point that takes lines stops the line there.
    virtual bool CheckShouldStop(UId port, tagPOINT point);
    // Repaints over what Draw drew; the line is over, and the end of a pass
    // still under way neither fixes a point nor yields a command.
    virtual void Cancel();

    int16_t CountPoints();
    tagPOINT PointAt(int16_t index);
    tagPOINT LastPoint();

    void TrackMouse(int16_t phase, tagPOINT& anchor, tagPOINT& previous, tagPOINT& next, bool moved) override;
    VCommand* GetPostableCommand() override;

private:
    void Append(tagPOINT point);
    TDocRoot* Root();
    int16_t Drawing();
};
