#include "shell/MenuBar.h"

#include <cstring>
#include <string>

#include "framework/Application.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "platform/windows/Menus.h"
#include "shell/MenuHelpers.h"
#include "shell/WindowMenu.h"
#include "text/FontManager.h"
#include "text/RecentFonts.h"

VMemDesc* gMenuCommandAssoc = nullptr;
int16_t gMenuAssocCount = 0;

namespace {

constexpr int16_t kMaxMenuDepth = 16;
constexpr int kTextBytes = 256;

// The menu commands of the numbers, by range: position = number - base.
struct Range {
    int32_t first, last, menuCommand;
};
constexpr Range kRanges[] = {
    {300, 325, 751}, {343, 365, 752}, {396, 406, 753}, {408, 422, 399}, {423, 435, 400},
    {436, 441, 401}, {442, 453, 402}, {454, 459, 403}, {460, 474, 754}, {483, 490, 466},
    {491, 498, 755}, {499, 539, 491}, {540, 555, 492}, {556, 600, 494}, {601, 615, 495},
    {616, 630, 756}, {631, 650, 616}, {651, 658, 617}, {659, 665, 618}, {666, 669, 619},
    {670, 675, 620}, {676, 699, 757}, {707, 710, 680}, {711, 715, 688}, {716, 736, 758},
};

constexpr int32_t kQuit = 10, kQuitPosition = 13;
constexpr int32_t kFileMenu = 751, kTextMenu = 753, kSpecialMenu = 758, kFontMenu = 398;
constexpr int32_t kFontMenuPosition = 2;
constexpr int32_t kFirstWindow = 9000, kLastWindow = 9999, kFirstFont = 10000;

// The titles of the menus and submenus, in the order they are registered.
struct Title {
    const char* title;
    int32_t menuCommand;
};
constexpr Title kTitles[] = {
    {"File", 751}, {"Edit", 752}, {"Text", 753}, {"Layout", 754}, {"Pattern", 755},
    {"Lines", 756}, {"Symbols", 757}, {"Special", 758}, {"Help", 759}, {"Size", 399},
    {"Style", 400}, {"Justification", 401}, {"Color", 402}, {"Background", 403}, {"View", 466},
    {"Pen Pattern", 491}, {"Pen Pattern Color", 492}, {"Fill Pattern", 494}, {"Fill Pattern Color", 495},
    {"Line Path", 616}, {"Arrow Direction", 617}, {"Pen Thickness", 618}, {"Bound Text", 619},
    {"Line Distance", 620}, {"Order Symbols", 680}, {"Number Symbols", 688},
};

// A caption as shown: "&&" is an '&', a single '&' only marks the mnemonic.
std::string WithoutMarks(const char* caption) {
    std::string out;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&') {
            if (p[1] != '&') continue;
            ++p;
        }
        out.push_back(*p);
    }
    return out;
}

// The association table locked for the scope, its lock state put back after.
class LockedTable {
public:
    LockedTable() {
        if (!gMenuCommandAssoc) return;
        wasLocked_ = VMemGetLockState(gMenuCommandAssoc);
        entries_ = static_cast<MenuCommandAssoc*>(VMemLock(gMenuCommandAssoc));
    }
    ~LockedTable() {
        if (gMenuCommandAssoc) VMemSetLockState(gMenuCommandAssoc, wasLocked_);
    }
    LockedTable(const LockedTable&) = delete;
    LockedTable& operator=(const LockedTable&) = delete;
    MenuCommandAssoc* entries() const { return entries_; }

private:
    MenuCommandAssoc* entries_ = nullptr;
    bool wasLocked_ = false;
};

// Runs change(menu, position) on the item of the number, with the menu bar
// held and gAffectingMenus set; nothing for a number without an item.
template <class Change>
void ByCommandNumber(int32_t command, Change change) {
    if (!idApp) return;
    const UId bar = UMENUGETMENUBAR(gClient, idApp);
    if (!bar) return;
    UId menu = 0;
    const int32_t position = MBCommandToMenuItem(command, &menu);
    if (menu && position != kNoMenuPosition) {
        AffectingMenus affecting;
        change(menu, position);
    }
    UMENURELEASEMENUBAR(gClient, bar);
}

}  // namespace

AffectingMenus::AffectingMenus() : was_(gAffectingMenus) { gAffectingMenus = true; }
AffectingMenus::~AffectingMenus() { gAffectingMenus = was_; }

// ---- the association table ----

void MBStartup() {
    if (gMenuCommandAssoc) MBEnd();
    gMenuCommandAssoc = VMemAllocHandle(kMenuAssocFirstBytes);
    gMenuAssocCount = 0;
    MBMakeWindowList();
    MBFixStyleMenu();
    MBRegisterMenuTitles();
    // The font manager builds the Recent Fonts submenu and enters it.
    FMInitFontManager(MBFindMenuIDByCommandNo(kTextMenu), kFontMenuPosition);
    RestoreRecentFonts();
}

void MBEnd() {
    // The list names the submenu's items: it goes with them.
    FreeRecentFontList();
    FMDestroyFontManager();
    MBFreeWindowList();
    if (gMenuCommandAssoc) VMemFreeHandle(gMenuCommandAssoc);
    gMenuCommandAssoc = nullptr;
    gMenuAssocCount = 0;
}

void MBRegisterMenuTitles() {
    for (const Title& t : kTitles) MBAddMenuCmdAssociation(t.title, t.menuCommand);
}

bool MBAddMenuCmdAssociation(const char* title, int32_t menuCommand) {
    if (!gMenuCommandAssoc || !idApp || gMenuAssocCount == INT16_MAX) return false;
    const UId bar = UMENUGETMENUBAR(gClient, idApp);
    if (!bar) return false;
    UId menu = 0;
    const bool found = MBFindMenu(bar, 0, title, &menu);
    UMENURELEASEMENUBAR(gClient, bar);
    if (!found) return false;

    // Widened: a count near the 16-bit limit must not wrap the size.
    const uint32_t needed = (static_cast<uint32_t>(gMenuAssocCount) + 1) * sizeof(MenuCommandAssoc);
    bool added = false;
    // A block that cannot grow (or be locked) answers false, as no entry
    // could be added: registering never fails.
    Protect(
        [&] {
            const uint32_t size = VMemGetHandleSize(gMenuCommandAssoc);
            if (needed > size) {
                VMemSetHandleSize(gMenuCommandAssoc, size + kMenuAssocGrowBytes);
                if (VMemGetHandleSize(gMenuCommandAssoc) < needed) return;
            }
            LockedTable table;
            if (!table.entries()) return;
            table.entries()[gMenuAssocCount] = MenuCommandAssoc{menuCommand, menu};
            ++gMenuAssocCount;
            added = true;
        },
        [&](TryHandler& h) { h.propagate = false; });
    return added;
}

UId MBFindMenuIDByCommandNo(int32_t menuCommand) {
    if (!gMenuCommandAssoc) return 0;
    LockedTable table;
    if (!table.entries()) return 0;
    for (int16_t i = 0; i < gMenuAssocCount; ++i)
        if (table.entries()[i].command == menuCommand) return table.entries()[i].menu;
    return 0;
}

bool MBFindMenu(UId instance, int16_t depth, const char* title, UId* menu) {
    if (!instance || !title || depth > kMaxMenuDepth) return false;
    int32_t component = 0;
    if (UINSTGETATTR(gClient, instance, uattr::Component, &component, sizeof component) &&
        static_cast<uint32_t>(component) == ucomptype::Menu) {
        char caption[kTextBytes] = "";
        UMSGSEND(gClient, instance, umsg::GetText, kTextBytes - 1, reinterpret_cast<intptr_t>(caption));
        if (WithoutMarks(caption) == title) {
            if (menu) *menu = instance;
            return true;
        }
    }
    for (UId child = UINSTGETREL(gClient, instance, urel::FirstChild); child;
         child = UINSTGETREL(gClient, child, urel::NextSibling)) {
        if (MBFindMenu(child, static_cast<int16_t>(depth + 1), title, menu)) return true;
    }
    return false;
}

// ---- numbers to items ----

int32_t MBCommandToMenuItem(int32_t command, UId* menu) {
    UId found = 0;
    int32_t position = kNoMenuPosition;
    if (command == kQuit) {
        found = MBFindMenuIDByCommandNo(kFileMenu);
        position = kQuitPosition;
    } else if (command >= kFirstWindow && command <= kLastWindow) {
        // Window items come and go: the Special menu is searched for the number.
        found = MBFindMenuIDByCommandNo(kSpecialMenu);
        const int32_t at = found ? UMENUFINDITEM(gClient, found, command) : -1;
        position = at >= 0 ? at : kNoMenuPosition;
    } else if (command >= kFirstFont) {
        // Computed wide: a number far past the fonts names no item instead
        // of wrapping onto one.
        const int64_t at = static_cast<int64_t>(command) - kFirstFont;
        if (at < kNoMenuPosition) {
            found = MBFindMenuIDByCommandNo(kFontMenu);
            position = static_cast<int32_t>(at);
        }
    } else {
        for (const Range& r : kRanges) {
            if (command < r.first || command > r.last) continue;
            found = MBFindMenuIDByCommandNo(r.menuCommand);
            position = command - r.first;
            break;
        }
    }
    if (position == kNoMenuPosition) found = 0;
    if (menu) *menu = found;
    return position;
}

// ---- by-number operations ----

void MBCheckByCommandNumber(int32_t command, bool check) {
    ByCommandNumber(command, [&](UId menu, int32_t position) {
        UMSGSEND(gClient, menu, umenumsg::Check, position, check ? 1 : 0);
    });
}

void MBEnableByCommandNumber(int32_t command, bool enable) {
    ByCommandNumber(command, [&](UId menu, int32_t position) {
        const HMENU native = UINSTGETNATIVE(gClient, menu);
        EnableMenuItem(native, static_cast<UINT>(position),
                       MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    });
}

void MBSetItemByCommandNumber(int32_t command, const char* text) {
    ByCommandNumber(command, [&](UId menu, int32_t position) {
        UMSGSEND(gClient, menu, umsg::SetText, position, reinterpret_cast<intptr_t>(text ? text : ""));
    });
}

void MBToggleByCommandNumber(int32_t command, const char* a, const char* b) {
    if (!a || !b) return;
    ByCommandNumber(command, [&](UId menu, int32_t position) {
        char current[kTextBytes] = "";
        UMENUGETITEMTEXT(gClient, menu, position, current, sizeof current);
        const char* next = std::strcmp(current, a) == 0 ? b : a;
        UMSGSEND(gClient, menu, umsg::SetText, position, reinterpret_cast<intptr_t>(next));
    });
}

void MBGetMenuItemState(int32_t command, bool* checked, bool* enabled, char* text, int size) {
    if (checked) *checked = false;
    if (enabled) *enabled = false;
    if (text && size > 0) text[0] = '\0';
    if (!idApp) return;
    const UId bar = UMENUGETMENUBAR(gClient, idApp);
    if (!bar) return;
    UId menu = 0;
    const int32_t position = MBCommandToMenuItem(command, &menu);
    if (menu && position != kNoMenuPosition) {
        const uint32_t flags = UMENUGETITEMFLAGS(gClient, menu, position);
        if (gClient.code == 0) {
            if (checked) *checked = (flags & umenuflag::Checked) != 0;
            if (enabled) *enabled = (flags & umenuflag::Enabled) != 0;
            if (text && size > 0) UMENUGETITEMTEXT(gClient, menu, position, text, size);
        }
    }
    UMENURELEASEMENUBAR(gClient, bar);
}

void MBSetMenuItemState(int32_t command, bool checked, bool enabled, const char* text) {
    MBCheckByCommandNumber(command, checked);
    MBEnableByCommandNumber(command, enabled);
    if (text) MBSetItemByCommandNumber(command, text);
}

bool MBInsertItem(UId menu, int32_t position, const char* text, int32_t kind, int32_t command) {
    UMenuItem item{text ? text : "", kind, command, 0};
    AffectingMenus affecting;
    return UMSGSEND(gClient, menu, umenumsg::Insert, position, reinterpret_cast<intptr_t>(&item)) == 1;
}

bool MBInsertMenu(int32_t position, UId menu, UId submenu) {
    char title[kTextBytes] = "";
    UMSGSEND(gClient, submenu, umsg::GetText, kTextBytes - 1, reinterpret_cast<intptr_t>(title));
    UMenuItem item{title, umenukind::Submenu, 0, submenu};
    AffectingMenus affecting;
    return UMSGSEND(gClient, menu, umenumsg::Insert, position, reinterpret_cast<intptr_t>(&item)) == 1;
}

// ---- the menu bar's filter ----

int32_t MENUFILTER(UMsg* msg, intptr_t) {
    if (MsgPhase(msg) == 2 && MsgType(msg) == umsg::Activate) AppActivateMenus();
    return 1;
}

void RegisterMenuBarProcs() { UMODREGISTERPROC(gClient, "MENUFILTER", reinterpret_cast<UProc>(&MENUFILTER)); }
