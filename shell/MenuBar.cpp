#include "shell/MenuBar.h"

#include "framework/Application.h"
#include "framework/Globals.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"

namespace {

// The menu holding the item of that number, searched depth first from the
// menu bar: the bar's own items, then each menu in order with its submenus.
bool FindItem(UId menu, int32_t command, UId& holder, int32_t& position) {
    int32_t at = UMENUFINDITEM(gClient, menu, command);
    if (at >= 0) {
        holder = menu;
        position = at;
        return true;
    }
    for (UId sub = UINSTGETREL(gClient, menu, urel::FirstChild); sub; sub = UINSTGETREL(gClient, sub, urel::NextSibling))
        if (FindItem(sub, command, holder, position)) return true;
    return false;
}

// Runs change on the item's menu and position, with the menu bar held.
template <class Change>
void ByCommandNumber(int32_t command, Change change) {
    if (!idApp) return;
    const UId bar = UMENUGETMENUBAR(gClient, idApp);
    if (!bar) return;
    UId menu = 0;
    int32_t position = -1;
    if (FindItem(bar, command, menu, position)) {
        gAffectingMenus = true;
        change(menu, position);
        gAffectingMenus = false;
    }
    UMENURELEASEMENUBAR(gClient, bar);
}

}  // namespace

void MBEnableByCommandNumber(int32_t command, bool enable) {
    ByCommandNumber(command, [&](UId menu, int32_t position) {
        UMSGSEND(gClient, menu, umenumsg::ItemState, position, enable ? 1 : 0);
    });
}

void MBSetItemByCommandNumber(int32_t command, const char* text) {
    ByCommandNumber(command, [&](UId menu, int32_t position) {
        UMSGSEND(gClient, menu, umsg::SetText, position, reinterpret_cast<intptr_t>(text ? text : ""));
    });
}
