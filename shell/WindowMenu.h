// The window list at the end of the Special menu: one radio item per open
// chart or notecard window, titled with the window's title and sorted by it,
// so that any window can be brought to the front from the menu.
//
// The Special menu holds four fixed items (Shadow All, a separator,
// Options..., a separator); the window items follow from position 4, sorted
// byte by byte (upper case before lower case). At most 8 windows are listed:
// listing a ninth drops the one listed longest ago, which comes back when it
// is activated again. Each item carries a number from 9000 to 9999, the
// lowest free one, so a closed window's number is the next one given out. A
// filter on each listed window keeps its item in step with the window's
// title, activation and closing.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

class VListArray;

// One listed window, after the array's own in-use word.
struct WindowMenuEntry {
    uint16_t inUse;
    int32_t command;  // the number its item carries
    UId window;
    int32_t age;      // 1 for the entry listed last, one more for each listed after it
};

// The listed windows, in the order they were listed; made by MBStartup and
// freed by MBEnd (null outside them).
extern VListArray* gWindowMenuArray;

// Makes the list empty (a list left from an earlier start is freed first),
// and frees it.
void MBMakeWindowList();
void MBFreeWindowList();

// Lists a window made by its document and puts WINDOWCLOSEFILTER on it.
void MBAddWindow(UId window);
// Lists a window under its present title (dropping the one listed longest
// ago when 8 are listed); with installFilter, also puts WINDOWCLOSEFILTER on
// it.
void MBAddWindowItem(UId window, bool installFilter);
// Takes the window's item out of the menu and its entry out of the list; a
// window that is not listed changes nothing.
void MBRemoveWindow(UId window);
// Lists the window afresh under its present title: it moves to its sorted
// place and becomes the entry listed last.
void MBUpdateWindowName(UId window);
// Checks the window's item, the only window item checked from then on.
void MBCheckWindowName(UId window);
// Brings the window listed under the number, if any, to the front.
void MBHandleWindowCommand(int32_t command);
// Enables every window item of the Special menu.
void MBEnableWindowsInSpecialMenu();
// The position at which the title sorts among the window items, or -5
// (append) when it sorts after all of them.
int32_t MBFindWindowItemPos(const char* title);
// The lowest number from 9000 up that no listed window carries; -1 when all
// of 9000-9999 are taken.
int32_t MBFindFreeWindowCommand();
// Takes WINDOWCLOSEFILTER off the window.
void MBRemoveSpecialMenuFilter(UId window);

// The filter on each listed window: a window destroyed is unlisted, a new
// title re-lists it, and an activated window (listed again when it had been
// dropped) gets its item checked. Lets every message pass.
int32_t WINDOWCLOSEFILTER(UMsg* msg, intptr_t user);
