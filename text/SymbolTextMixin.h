// What a text command needs of a symbol edited in place in a chart window:
// the text world (only while the window still edits that symbol), and the
// window kept in step with the world's size: when a change makes the text
// taller or wider, the world's rectangles follow the symbol's new text area
// (a free text keeps the world's own) and the area the text covered before
// and after is repainted; after every change the whole text is drawn again.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

class OMChartWindow;

class SymbolTextMixin {
public:
    URect fOldDest{}, fOldView{};  // perceived destination and view before the change
    URect fNewDest{}, fNewView{};  // the same after it
    OMChartWindow* fSymWindow = nullptr;
    int16_t fSymDrawing = 0;
    int16_t fSymObject = 0;

    virtual ~SymbolTextMixin() = default;

    void SetSymAndWindow(OMChartWindow* window, int16_t drawing, int16_t object);
    // The window's editing text world while it edits this symbol, else 0.
    UId GetText();
    virtual void PreSWChange(UId t, UId g);
    virtual void PostSWChange(UId t, UId g);

protected:
    void RefreshCanvas();
    // The world's rectangles follow its new size, and the area the text
    // covered before and after is repainted.
    void FollowNewSize(UId t, UId g);
    void RepaintWholeText(UId t, UId g);
};
