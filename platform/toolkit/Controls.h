// Controls: push buttons, check boxes and radio buttons, group boxes, text
// displays, edit fields, lists of one or two columns, sliders and voids (a
// drawing area with a backing image, drawn by the program on 1237 and given
// the mouse messages of windows). They are made from layout items (kinds
// button, checkbox, radiobutton, group, display, edit, list, slider, void) or,
// for lists and voids, from creation records.
//
// Input never runs program code inside the platform's handlers. A key for a
// control is held back and queued as 1238 for it; its dispatch runs the
// control's chain, then the enclosing window's when no filter consumed it;
// only then is the key applied to the control (Return presses the dialog's
// default button, Escape its cancel button, Tab moves to the next control),
// and an edit field or list then gets 1279 with the key it applied. A click
// arrives as 1275 for the control (check state already changed), bubbling to
// the window when not consumed; a list's new selection as 1270.
//
// Requests (UMSGSEND or UMSGPOST to the control): 1226 enable (p1), 1227 take
// the focus, 1228 move (p1 packed point, parent coordinates), 1230 show (p1),
// 1246 set the caption or text (p2; lists: the second column of row p1),
// 1256 insert a list row, 1275 set the state (buttons p1 0/1; edit fields the
// selection from p1 to p2, 20 or 255 meaning the end; lists the selected row;
// sliders the value), 1321 get the text (p1 max length, p2 a buffer of max + 1
// bytes; lists p2 -> UListText), 1323 find a list row, 1324 get the state
// (buttons 0/1; edit fields start + (end << 16); lists the selected row or -1;
// sliders the value). A list row or column out of range leaves 5124.
// Attribute 17 holds the style the layout or creation record gave.
//
// A list's rows and columns count from 0 (UListText::column 0 the first).
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// Creation record of a list made without a layout (UInstRec::create).
struct UListCreate {
    uint32_t style;     // 0x2021
    URect rect;         // in the parent's content coordinates
    int32_t columns;    // 1 or 2
    int32_t colWidth;   // width of the first column, 0 for half the list
    int32_t rowHeight;  // 0 for the font's
    bool icons;         // rows carry an icon
};

// Creation record of a void made without a layout.
struct UVoidCreate {
    URect rect;
};

// What p2 of 1256 points to: the row's icon pack (type 3, 0 for none) and
// its texts (text2: the second column, null for none).
struct UListItem {
    UId iconPack;
    const char* text;
    const char* text2;
};

// What p2 of 1321 points to for a list: the cell to read and the caller's
// buffer of size bytes (the text is cut to size - 1 and terminated).
struct UListText {
    int32_t row, column;
    char* buffer;
    int32_t size;
};

// Sliders run from 0 to 100.
constexpr int32_t kUSliderMax = 100;
