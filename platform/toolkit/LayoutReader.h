// Layout resources (type 264): windows, dialogs, panels, the menu bar and menus,
// written as JSON under resources/layouts/<id>.json and read into plain
// structs that the layout loader turns into instances.
//
// One object per layout item:
//
//   id          item id (layout id at the top), also the user data unless
//               userData is given
//   kind        window dialog menubar menu item check radio separator picture
//               swatch button checkbox radiobutton group edit display list
//               void slider
//   title/text  the caption ('&' marks the mnemonic, "&&" a literal '&'; a
//               menu item's text after "\t" is its shown shortcut)
//   rect        [left, top, right, bottom] in `units`: "px" (default) or "du"
//               (dialog units, 2 pixels each); an item's units hold for its
//               children unless they name their own
//   filter      name of an exported procedure, bound when the layout is loaded
//   style/flags creation values (a number or a "0x..." string)
//   default/cancel  id of the push button Return / Escape presses (windows,
//               dialogs)
//   maxLength   edit fields; columns (1 or 2), colWidth, icons: lists
//   shortcut    menu items: {"vk": 78, "mods": ["Ctrl", "Shift", "Alt"]}
//   bitmap, pattern (1-36), colour (1-8)   picture, swatch and colour items
//   rgb         menu items: [red, green, blue], the colour the item shows
//   face        menu items: ["Bold", "Italic", "Underline"], drawn in the
//               small menu font in that face ([] plain)
//   layout      a menu written as a layout of its own: {"kind": "menu",
//               "layout": 2001} stands for the menu of layout 2001 and holds
//               nothing else
//   floating    a window floating above the document windows (the palette)
//   visible     created shown
//   children / items   nested controls / menu elements
//
// Anything else (an unknown key or kind, a value of the wrong type or out of
// range, an element where its parent cannot hold it, text outside code page
// 1252) makes the whole layout malformed, with a message naming the item.
// This header includes no Qt and is not seen by the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/Types.h"

namespace toolkit {

enum class LayoutKind : uint8_t {
    Window, Dialog, MenuBar, Menu, Item, Check, Radio, Separator, Picture, Swatch,
    Button, CheckBox, RadioButton, Group, Edit, Display, List, Void, Slider
};

// The kind's name as written in a layout.
const char* layoutKindName(LayoutKind kind);

// Modifiers of a menu shortcut.
namespace ulayoutmod {
enum : uint32_t { Ctrl = 1, Shift = 2, Alt = 4 };
}

// Faces of a menu item's text.
namespace ulayoutface {
enum : uint32_t { Bold = 1, Italic = 2, Underline = 4 };
}

struct LayoutShortcut {
    int32_t vk = 0;     // Windows virtual key, 1-254
    uint32_t mods = 0;  // ulayoutmod bits
};

struct LayoutItem {
    LayoutKind kind = LayoutKind::Window;
    int32_t id = 0;
    intptr_t userData = 0;          // the id unless the layout gives one
    std::string text;               // cp1252
    bool hasRect = false;
    URect rect{0, 0, 0, 0};         // pixels, in the parent's coordinates
    std::string filter;             // empty: none
    uint32_t style = 0;
    bool hasStyle = false;
    uint32_t flags = 0;
    int32_t defaultButton = 0;      // 0: none
    int32_t cancelButton = 0;
    int32_t maxLength = 0;          // 0: no limit
    int32_t columns = 1;
    int32_t colWidth = 0;
    bool icons = false;
    std::optional<LayoutShortcut> shortcut;
    int32_t bitmap = 0;
    int32_t pattern = 0;
    int32_t colour = 0;
    std::optional<std::array<uint8_t, 3>> rgb;
    std::optional<uint32_t> face;   // ulayoutface bits
    int32_t layout = 0;             // a menu of another layout, not yet put in place
    bool floating = false;
    std::optional<bool> visible;    // absent: the component's default
    std::vector<LayoutItem> children;
};

// The caption before a menu item's "\t", and the shown shortcut after it.
std::string_view layoutCaption(const LayoutItem& item);
std::string_view layoutShortcutText(const LayoutItem& item);

struct LayoutReadResult {
    int16_t status = 0;                     // 0, or 5122 malformed
    std::string error;                      // what is wrong and where
    std::shared_ptr<const LayoutItem> top;  // set when status is 0
};

// Reads one layout source (UTF-8 JSON); menus given by other layouts stay
// references (their "layout" set, nothing below them).
LayoutReadResult readLayout(std::string_view source);

// The compiled-in layout of that id, read once per run, with every menu
// given by another layout put in place: 3073 when there is none, 5122 when it
// (or a menu it takes from another layout) is malformed.
const LayoutReadResult& layoutResource(int32_t id);

// The native dialog of that id (native/<id>.json, in the layout schema; its
// top item a dialog), read once per run: 3073 when there is none, 5122 when
// it is malformed.
const LayoutReadResult& nativeDialogResource(int32_t id);

// Forgets the layouts read so far (their sources were replaced).
void forgetLayouts();

}  // namespace toolkit
