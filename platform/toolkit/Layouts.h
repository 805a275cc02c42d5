// The layout loader: windows, dialogs, panels and menus built as instance
// trees from layout resources (type 264).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Types.h"

// Builds the tree of the pack's layout under parent (0: the application).
// Each item gets its id, user data, caption, rectangle and its named filter
// (bound by name through the registry of exported procedures, receiving every
// message); a given filter record is installed on the top instance in front
// of the layout's own filter. Then every new instance, top down in layout
// order, gets the created message (1234): program code may run here. The top
// window starts hidden unless the layout says "visible". Answers the top
// instance, or 0 with 3073 (no such layout), 3075 (bad pack), 5121 (bad
// parent), 5122 (malformed layout), 5123 (a filter name that is not
// registered) or 5125 (a kind of item that cannot be built), and then
// nothing is left of the tree.
UId UINSTLOAD(Client& c, UId parent, UId pack, const UFilterRec* filter, int32_t reserved);

namespace toolkit {

struct LayoutItem;
enum class LayoutKind : uint8_t;
enum class Notify;

// UINSTLOAD for the stand-in's own components, with the created messages
// delivered now or queued (for a tree built inside a call that must send
// nothing).
UId loadLayout(Client& c, UId parent, UId pack, const UFilterRec* filter, Notify how);

// Builds the native dialog of that id (a dialog window of component type
// native dialog) under parent (0: the application); its created messages
// are delivered now. 0 with the status set as UINSTLOAD sets it.
UId loadNativeDialog(Client& c, UId parent, int32_t id);

// Builds one item of a layout under parent and answers its instance (0 with
// the status set when it cannot). The loader adds the item's filter and
// builds its children afterwards. The components that show a kind of item
// register their builder here.
using LayoutBuilder = std::function<UId(Client& c, UId parent, const LayoutItem& item)>;
void registerLayoutBuilder(LayoutKind kind, LayoutBuilder build);

// Adds a child to the instance built for its parent, in layout order: an
// element that is no instance of its own (a menu item) with child 0, or one
// whose instance was just built (a submenu). False with the status set when
// it cannot. Registered for the kinds that hold such elements (menus).
using LayoutElementAdder = std::function<bool(Client& c, UId parent, const LayoutItem& element, UId child)>;
void registerLayoutElementAdder(LayoutKind parentKind, LayoutElementAdder add);

// The creation flags (UWndCreate::flags) a layout window carries: shown as a
// dialog, or floating above the document windows.
namespace ulayoutwnd {
enum : uint32_t { Dialog = 0x00010000, Floating = 0x00020000 };
}

}  // namespace toolkit
