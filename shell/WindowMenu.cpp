// The window list of the Special menu. The list array holds one entry per
// listed window (its item's number, the window, its age); the menu holds the
// items, found again by number since positions move as items come and go.
//
// Listing a window when 8 are listed first drops the entry with the largest
// age, the one listed longest ago. Closing a window leaves gaps in the ages,
// so the oldest entry is the one of the largest age, not one of age 8: an
// entry of age 8 may be missing, and then nothing would be dropped and the
// list would outgrow 8 windows.
//
// A title is shown as it stands: its '&' characters are doubled in the item
// so that the menu shows them instead of taking them for mnemonic marks, and
// the sorting compares the titles the items show.

#include "shell/WindowMenu.h"

#include <cstring>
#include <string>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/ListArray.h"
#include "framework/MsgFields.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "shell/MenuBar.h"

VListArray* gWindowMenuArray = nullptr;

namespace {

constexpr int32_t kSpecialMenu = 758;
constexpr int32_t kFirstWindowPosition = 4;
constexpr int32_t kFirstWindowCommand = 9000, kLastWindowCommand = 9999;
constexpr int16_t kMaxListedWindows = 8;
constexpr int32_t kAppend = -5;
constexpr uint32_t kWindowListWord = 0x401001;  // activate, destroy, title
constexpr int32_t kFilterKind = 4;
constexpr int kTitleBytes = 256;  // window titles are at most 255 bytes

UId SpecialMenu() { return idApp ? MBFindMenuIDByCommandNo(kSpecialMenu) : 0; }

int16_t EntryCount() { return gWindowMenuArray ? static_cast<int16_t>(gWindowMenuArray->GetHighBound()) : 0; }

WindowMenuEntry EntryAt(int16_t index) {
    WindowMenuEntry entry{};
    gWindowMenuArray->GetItem(&entry, index);
    return entry;
}

// The index of the first entry that answers true, 0 for none.
template <class Match>
int16_t FindEntry(Match match) {
    for (int16_t i = 1; i <= EntryCount(); ++i)
        if (match(EntryAt(i))) return i;
    return 0;
}

int16_t EntryOfWindow(UId window) {
    return FindEntry([&](const WindowMenuEntry& e) { return e.window == window; });
}

int16_t EntryOfCommand(int32_t command) {
    return FindEntry([&](const WindowMenuEntry& e) { return e.command == command; });
}

// The title as an item shows it: each '&' doubled.
std::string ItemText(const char* title) {
    std::string text;
    for (const char* p = title; *p; ++p) {
        if (*p == '&') text.push_back('&');
        text.push_back(*p);
    }
    return text;
}

// The title an item shows: "&&" is one '&', a single '&' only a mark.
std::string ShownTitle(const char* text) {
    std::string title;
    for (const char* p = text; *p; ++p) {
        if (*p == '&' && *++p == '\0') break;
        title.push_back(*p);
    }
    return title;
}

// Byte-wise order, each byte unsigned: upper case sorts before lower case.
int CompareBytes(const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str());
}

std::string WindowTitle(UId window) {
    char title[kTitleBytes] = "";
    UMSGSEND(gClient, window, umsg::GetText, kTitleBytes - 1, reinterpret_cast<intptr_t>(title));
    toolkit::clearStatus(gClient);
    return title;
}

// The position of the window's item in the Special menu, -1 when it has none.
int32_t ItemPosition(UId menu, int32_t command) {
    const int32_t position = UMENUFINDITEM(gClient, menu, command);
    return position >= kFirstWindowPosition && position < UMENUGETITEMCOUNT(gClient, menu) ? position : -1;
}

}  // namespace

void MBMakeWindowList() {
    MBFreeWindowList();
    auto* list = new VListArray;
    list->IListArray(sizeof(WindowMenuEntry), 3);
    gWindowMenuArray = list;
}

void MBFreeWindowList() { ForgetObject(&gWindowMenuArray); }

void MBAddWindow(UId window) { MBAddWindowItem(window, true); }

void MBAddWindowItem(UId window, bool installFilter) {
    const UId menu = SpecialMenu();
    if (gWindowMenuArray && menu && window) {
        if (EntryCount() >= kMaxListedWindows) {
            int16_t oldest = 1;
            for (int16_t i = 2; i <= EntryCount(); ++i)
                if (EntryAt(i).age > EntryAt(oldest).age) oldest = i;
            MBRemoveWindow(EntryAt(oldest).window);
        }
        for (int16_t i = 1; i <= EntryCount(); ++i) {
            WindowMenuEntry e = EntryAt(i);
            ++e.age;
            gWindowMenuArray->SetItem(&e, i);
        }
        const std::string title = WindowTitle(window);
        const int32_t position = MBFindWindowItemPos(title.c_str());
        const int32_t command = MBFindFreeWindowCommand();
        if (command >= 0) {
            // The entry first: when the list cannot take it, the menu has
            // not changed; when the menu refuses the item, the entry goes.
            const int16_t index = gWindowMenuArray->InsertItem();
            WindowMenuEntry entry{1, command, window, 1};
            gWindowMenuArray->SetItem(&entry, index);
            if (!MBInsertItem(menu, position, ItemText(title.c_str()).c_str(), umenukind::Radio, command))
                gWindowMenuArray->DeleteItem(index);
            toolkit::clearStatus(gClient);
        }
    }
    if (installFilter && window) {
        UFilterRec filter{};
        UINSTFILTERCLEAR(gClient, &filter);
        filter.word[0] = kWindowListWord;
        filter.proc = &WINDOWCLOSEFILTER;
        UINSTADDFILTER(gClient, window, &filter, kFilterKind);
        toolkit::clearStatus(gClient);
    }
}

void MBRemoveWindow(UId window) {
    const int16_t index = EntryOfWindow(window);
    const UId menu = SpecialMenu();
    if (!index || !menu) return;
    const int32_t command = EntryAt(index).command;
    const int32_t position = ItemPosition(menu, command);
    if (position < 0) return;
    {
        AffectingMenus affecting;
        UMSGSEND(gClient, menu, umenumsg::Delete, position, 0);
    }
    if (const int16_t listed = EntryOfCommand(command)) gWindowMenuArray->DeleteItem(listed);
}

void MBUpdateWindowName(UId window) {
    MBRemoveWindow(window);
    MBAddWindowItem(window, false);
}

void MBCheckWindowName(UId window) {
    const int16_t index = EntryOfWindow(window);
    const UId menu = SpecialMenu();
    if (!index || !menu) return;
    const int32_t position = ItemPosition(menu, EntryAt(index).command);
    if (position < 0) return;
    // Nothing else unchecks the window items: the window that was in front
    // before loses its mark here.
    AffectingMenus affecting;
    const int32_t count = UMENUGETITEMCOUNT(gClient, menu);
    for (int32_t at = kFirstWindowPosition; at < count; ++at)
        UMSGSEND(gClient, menu, umenumsg::Check, at, at == position ? 1 : 0);
}

void MBHandleWindowCommand(int32_t command) {
    if (command < kFirstWindowCommand || command > kLastWindowCommand) return;
    if (const int16_t index = EntryOfCommand(command)) UMSGSEND(gClient, EntryAt(index).window, umsg::Activate, 1, 0);
    toolkit::clearStatus(gClient);
}

void MBEnableWindowsInSpecialMenu() {
    const UId menu = SpecialMenu();
    if (!menu) return;
    AffectingMenus affecting;
    const int32_t count = UMENUGETITEMCOUNT(gClient, menu);
    for (int32_t at = kFirstWindowPosition; at < count; ++at) UMSGSEND(gClient, menu, umenumsg::ItemState, at, 1);
}

int32_t MBFindWindowItemPos(const char* title) {
    const UId menu = SpecialMenu();
    if (!menu || !title) return kAppend;
    const int32_t count = UMENUGETITEMCOUNT(gClient, menu);
    for (int32_t at = kFirstWindowPosition; at < count; ++at) {
        char text[2 * kTitleBytes] = "";  // room for every '&' doubled
        UMENUGETITEMTEXT(gClient, menu, at, text, sizeof text);
        if (CompareBytes(ShownTitle(text), title) >= 0) return at;
    }
    return kAppend;
}

int32_t MBFindFreeWindowCommand() {
    for (int32_t command = kFirstWindowCommand; command <= kLastWindowCommand; ++command)
        if (!EntryOfCommand(command)) return command;
    return -1;
}

void MBRemoveSpecialMenuFilter(UId window) {
    UINSTDELETEFILTER(gClient, window, &WINDOWCLOSEFILTER, 0);
    toolkit::clearStatus(gClient);
}

int32_t WINDOWCLOSEFILTER(UMsg* msg, intptr_t) {
    if (MsgPhase(msg) != 2) return 1;
    const UId window = MsgInst(msg);
    switch (MsgType(msg)) {
    case umsg::Destroy: MBRemoveWindow(window); break;
    case umsg::SetText: MBUpdateWindowName(window); break;
    case umsg::Activate:
        if (MsgParam(msg, 1) == 1) {
            // A window dropped as the oldest comes back when it is used.
            if (!EntryOfWindow(window)) MBAddWindowItem(window, false);
            MBCheckWindowName(window);
        }
        break;
    default: break;
    }
    return 1;
}
