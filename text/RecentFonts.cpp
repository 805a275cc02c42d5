// The list is kept in the order of the submenu's items, index 1 the first
// item, so one index names a font in both. Restoring reads the keys from the
// oldest to the newest, so that the newest ends as position 1; a name no
// longer installed has its key deleted and the section is written again
// from the list, which stays in use (it is the list the submenu shows).
#include "text/RecentFonts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/Array.h"
#include "framework/Globals.h"
#include "framework/Strings.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Profiles.h"
#include "shell/MenuBar.h"
#include "shell/MenuHelpers.h"
#include "shell/Preferences.h"
#include "text/FontManager.h"

int16_t gRecentFontCount = 0;

namespace {

constexpr int32_t kDefaultRecentFonts = 10;

int CompareNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

std::vector<tyRecentFontItem> Items() {
    std::vector<tyRecentFontItem> items;
    if (!gRecentFontList) return items;
    for (int16_t i = 1; i <= gRecentFontList->Size(); ++i) {
        tyRecentFontItem item{};
        gRecentFontList->GetItem(&item, i);
        items.push_back(item);
    }
    return items;
}

void StoreItems(const std::vector<tyRecentFontItem>& items) {
    gRecentFontList->DeleteAllItems();
    for (tyRecentFontItem item : items) {
        const int16_t i = gRecentFontList->InsertItem();
        item.inUse = 1;
        gRecentFontList->SetItem(&item, i);
    }
}

UId Submenu() { return gFontManager ? gFontManager->fRecentFontsMenu : 0; }

void KeyOf(int32_t n, char* key, size_t size) { std::snprintf(key, size, "%d", static_cast<int>(n)); }

void DeleteKey(int32_t n) {
    char key[16];
    KeyOf(n, key, sizeof key);
    Client quiet;
    UPREFSETSTRING(quiet, gINIFileName, kRecentFontsSection, key, nullptr);
}

// Writes every item under its position and deletes the keys past the list.
void WriteSection() {
    const std::vector<tyRecentFontItem> items = Items();
    for (const tyRecentFontItem& item : items) {
        char key[16];
        KeyOf(item.position, key, sizeof key);
        VPrefSetString(kRecentFontsSection, key, item.name);
    }
    for (int32_t n = gRecentFontCount; n > static_cast<int32_t>(items.size()); --n) DeleteKey(n);
}

}  // namespace

void ReadRecentFontCount() {
    if (gRecentFontCount <= 0) {
        const int32_t capacity = VPrefGetInt(gDefaultGroup, "RecentFonts", kDefaultRecentFonts, true);
        // A capacity that makes no list counts as unreadable; the array holds
        // no more than its own limit.
        gRecentFontCount = static_cast<int16_t>(capacity >= 1 ? std::min<int32_t>(capacity, VArray::kMaxItems)
                                                              : kDefaultRecentFonts);
    }
}

void InitRecentFontList() {
    ReadRecentFontCount();
    if (gRecentFontList) return;
    auto* list = new VArray;
    list->IArray(sizeof(tyRecentFontItem), static_cast<int16_t>(std::min<int32_t>(gRecentFontCount, 100)), 3);
    gRecentFontList = list;
}

void FreeRecentFontList() {
    if (VArray* list = gRecentFontList) {
        gRecentFontList = nullptr;
        list->Free();
    }
}

void AddRecentFont(int32_t fontNumber) {
    if (!gRecentFontList) InitRecentFontList();
    std::vector<tyRecentFontItem> items = Items();
    auto listed = std::find_if(items.begin(), items.end(),
                               [&](const tyRecentFontItem& i) { return i.fontNumber == fontNumber; });
    if (listed != items.end()) {
        const int16_t old = listed->position;
        listed->position = 0;
        for (tyRecentFontItem& i : items)
            if (i.position < old) ++i.position;
        StoreItems(items);
        return;
    }

    VStr255 face;
    FontManager::FMGetFontName(nullptr, fontNumber, &face);
    const UId menu = Submenu();
    if (static_cast<int32_t>(items.size()) >= gRecentFontCount) {
        auto oldest = std::find_if(items.begin(), items.end(),
                                   [](const tyRecentFontItem& i) { return i.position == gRecentFontCount; });
        if (oldest == items.end())
            oldest = std::max_element(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return a.position < b.position;
            });
        if (oldest != items.end()) {
            if (menu) {
                AffectingMenus affecting;
                UMSGSEND(gClient, menu, umenumsg::Delete, oldest - items.begin(), 0);
            }
            items.erase(oldest);
        }
    }
    for (tyRecentFontItem& i : items) ++i.position;
    tyRecentFontItem added{};
    added.inUse = 1;
    added.fontNumber = static_cast<int16_t>(fontNumber);
    std::strncpy(added.name, face.GetString(), sizeof added.name - 1);
    added.position = 1;
    const auto place = std::find_if(items.begin(), items.end(),
                                    [&](const tyRecentFontItem& i) { return CompareNames(i.name, added.name) > 0; });
    const auto at = static_cast<int32_t>(place - items.begin());
    items.insert(place, added);
    StoreItems(items);
    if (menu) MBInsertItem(menu, at, added.name, umenukind::Command, kRecentFontCommand);
}

void SaveRecentFonts() {
    if (!gRecentFontList) return;
    WriteSection();
    FreeRecentFontList();
}

void RestoreRecentFonts() {
    ReadRecentFontCount();
    char value[kFontInfoNameSize] = "";
    {
        Client quiet;
        UPREFGETSTRING(quiet, gINIFileName, kRecentFontsSection, "1", value, sizeof value);
        if (quiet.code != 0) return;
    }
    bool dropped = false;
    for (int32_t n = gRecentFontCount; n >= 1; --n) {
        char key[16];
        KeyOf(n, key, sizeof key);
        Client quiet;
        value[0] = 0;
        UPREFGETSTRING(quiet, gINIFileName, kRecentFontsSection, key, value, sizeof value);
        if (quiet.code != 0 || value[0] == 0) continue;
        const int32_t number = FontManager::FMGetFontNumber(nullptr, value);
        if (number == -1) {
            DeleteKey(n);
            dropped = true;
        } else {
            AddRecentFont(number);
        }
    }
    if (dropped && gRecentFontList) WriteSection();
}
