// What a text command needs of a notecard window: its text world, and the
// window kept in step with the text's height. When a change makes the text
// taller or shorter, the window's canvas takes the text's new size and only
// the band between the old and the new bottom is repainted.
//
// The window is the notecard's window with the text world it shows; the
// world belongs to the window.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

class OMWindow;

class NotecardTextMixin {
public:
    URect fOldDest{}, fOldView{};
    URect fNewDest{}, fNewView{};
    OMWindow* fNCWindow = nullptr;
    UId fNCText = 0;

    virtual ~NotecardTextMixin() = default;

    void SetNCWindow(OMWindow* window, UId textWorld);
    UId GetText() const { return fNCText; }
    virtual void PreNCChange(UId t, UId g);
    virtual void PostNCChange(UId t, UId g);

protected:
    void RefreshCanvas();
};
