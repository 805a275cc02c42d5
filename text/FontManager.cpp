#include "text/FontManager.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Messages.h"
#include "shell/MenuBar.h"
#include "shell/Preferences.h"
#include "text/CharacterSets.h"
#include "text/FontINIFile.h"

FontManager* gFontManager = nullptr;

namespace {

constexpr const char* kDefaultFontName = "Arial";
constexpr const char* kRecentFontsTitle = "Recent Fonts";
constexpr uint16_t kAcceptedFontTypes = 0xE06;
constexpr intptr_t kEveryItem = 0xFFFB;

FontMapper* MasterList() { return gFontManager ? gFontManager->fMasterList : nullptr; }

// A copy of the entry, so that nothing relies on an address an insertion
// may move.
bool EntryOf(FontMapper* table, int16_t index, FontDef* out) {
    const FontDef* entry = table && index > 0 ? table->GetFontDef(index) : nullptr;
    if (!entry) return false;
    *out = *entry;
    return true;
}

// The table already has the entry that answers the Windows name.
bool HasNameOwner(FontMapper* table, const char* winName) {
    for (int16_t at = table->FindMSWFontMatch(winName, -1); at > 0;) {
        const FontDef* entry = table->GetFontDef(at);
        if (entry && (entry->flags & fontflag::NameOwner)) return true;
        if (at + 1 >= table->GetLowBound() + table->Size()) break;
        at = table->FindMSWFontMatch(winName, static_cast<int16_t>(at + 1));
    }
    return false;
}

}  // namespace

// ---- making and ending the manager ----

FontManager::FontManager() {
    fSystemFontName[0] = '\0';
    fApplicationFontName[0] = '\0';
}

void FontManager::IFontManager(UId parentMenu, int32_t position) {
    if (!InitFontList()) Failure(kFontListError, 0);
    BuildFontMenu(parentMenu, position);
    VPrefGetString(gDefaultGroup, "SystemFont", fSystemFontName, kFontNameSize, kDefaultFontName, true);
    VPrefGetString(gDefaultGroup, "ApplicationFont", fApplicationFontName, kFontNameSize, kDefaultFontName, true);
}

void FontManager::Free() {
    DestroyFontList();
    VObject::Free();
}

bool FontManager::InitFontList() {
    auto* table = new FontMapper;
    bool made = true;
    Protect([&] { table->IFontMapper(fontsort::ByNumber | 8); },
            [&](TryHandler& h) {
                table->Free();
                table = nullptr;
                made = false;
                h.propagate = false;
            });
    fMasterList = table;
    return made;
}

void FontManager::DestroyFontList() { ForgetObject(&fMasterList); }

void FontManager::BuildFontMenu(UId parentMenu, int32_t position) {
    UId menu = 0;
    bool inserted = false;
    Protect(
        [&] {
            UMenuCreate create{kRecentFontsTitle, umenukind::Submenu};
            UInstRec rec{ucomptype::Menu, 0, &create, 0};
            menu = UINSTCREATE(gClient, parentMenu, &rec, nullptr, 0);
            if (!menu) {
                FailUCS();
                Failure(kFontListError, 0);
            }
            fRecentFontsMenu = menu;
            if (UMENUGETITEMCOUNT(gClient, menu) > 0) UMSGSEND(gClient, menu, umenumsg::Delete, kEveryItem, 0);
            fFirstFontCommand = kFirstFontCommand;
            UFONTENUM(gClient, 0, &FM_FONTCALLBACK, reinterpret_cast<intptr_t>(this));
            inserted = MBInsertMenu(position, parentMenu, menu);
            MBAddMenuCmdAssociation(kRecentFontsTitle, kFontMenuCommand);
        },
        [&](TryHandler& h) {
            if (menu && !inserted) {
                Client quiet;
                UINSTDESTROY(quiet, menu, 1);
            }
            fRecentFontsMenu = 0;
            if (gFontManager == this) gFontManager = nullptr;
            h.propagate = false;
        });
}

void FMInitFontManager(UId parentMenu, int32_t position) {
    if (gFontManager) return;
    auto* manager = new FontManager;
    gFontManager = manager;
    ProtectAndPass([&] { manager->IFontManager(parentMenu, position); },
                   [&] {
                       if (gFontManager == manager) gFontManager = nullptr;
                       manager->Free();
                   });
    // A menu that could not be built left the program without a manager:
    // this one is nobody's now.
    if (gFontManager != manager) manager->Free();
}

void FMDestroyFontManager() {
    if (FontManager* manager = gFontManager) {
        gFontManager = nullptr;
        manager->DestroyFontList();
        manager->Free();
    }
}

int32_t FM_FONTCALLBACK(const UFontEnumRec* font, intptr_t data) {
    FailNIL(font);
    auto* manager = reinterpret_cast<FontManager*>(data);
    FailNIL(manager);
    if ((font->type & ~kAcceptedFontTypes) == 0) FontManager::AddFontToMasterList(manager, font->face);
    return 1;
}

int32_t FontManager::AddFontToMasterList(FontManager* manager, const char* winName) {
    FailNIL(manager);
    FailNIL(manager->fMasterList);
    char macName[kFontNameSize];
    int32_t number = -1;
    if (FontINIGetName(kWindowsToMacNames, winName, macName)) {
        if (!FontINIGetNumber(macName, &number)) number = -1;
    } else {
        CopyFontName(macName, winName);
        if (!FontINIGetNumber(winName, &number)) number = -1;
    }
    FontMapper* master = manager->fMasterList;
    const int16_t index = master->AddBOTHFont(number, macName, winName);
    FontDef* entry = master->GetFontDef(index);
    entry->flags |= fontflag::NameOwner;
    return entry->fontNumber;
}

// ---- names and numbers ----

const char* FontManager::SystemFontName() { return gFontManager ? gFontManager->fSystemFontName : kDefaultFontName; }

const char* FontManager::ApplicationFontName() {
    return gFontManager ? gFontManager->fApplicationFontName : kDefaultFontName;
}

bool FontManager::FaceName(FontMapper* table, int32_t number, char* name, int depth) {
    if (number == 0) {
        CopyFontName(name, SystemFontName());
        return true;
    }
    if (number < kFirstRealFont) {
        CopyFontName(name, ApplicationFontName());
        return true;
    }
    FontDef entry{};
    if (table && EntryOf(table, table->GetIndexByFontNum(number), &entry)) {
        // Every step of a chain that does not loop reaches another entry.
        const bool follow = entry.substitute > 0 && entry.substitute != number && depth <= table->Size();
        if (follow) return FaceName(table, entry.substitute, name, depth + 1);
        CopyFontName(name, entry.winName[0] ? entry.winName : ApplicationFontName());
        return true;
    }
    FontMapper* master = MasterList();
    if (master && EntryOf(master, master->GetIndexByFontNum(number), &entry)) {
        CopyFontName(name, entry.winName);
        if (table) {
            entry.flags &= ~fontflag::Used;
            table->AddFontByDef(&entry);
        }
        return true;
    }
    CopyFontName(name, ApplicationFontName());
    return false;
}

bool FontManager::FMGetFontName(FontMapper* table, int32_t fontNumber, VStr255* name) {
    char face[kFontNameSize] = "";
    const bool found = FaceName(table, fontNumber, face, 0);
    if (name) *name = face;
    return found;
}

int32_t FontManager::FMGetFontNumber(FontMapper* table, const char* winName) {
    if (!winName || !*winName) return -1;
    if (table) {
        for (int16_t at = table->FindMSWFontMatch(winName, -1); at > 0;) {
            const FontDef* entry = table->GetFontDef(at);
            if (entry && (entry->flags & fontflag::NameOwner)) return entry->fontNumber;
            if (at + 1 >= table->GetLowBound() + table->Size()) break;
            at = table->FindMSWFontMatch(winName, static_cast<int16_t>(at + 1));
        }
    }
    FontMapper* master = MasterList();
    FontDef entry{};
    if (master && EntryOf(master, master->FindMSWFontMatch(winName, -1), &entry)) {
        if (!table) return entry.fontNumber;
        entry.flags &= ~fontflag::Used;
        return table->GetFontNumByIndex(table->AddFontByDef(&entry));
    }
    if (SameFontName(winName, ApplicationFontName())) return 1;
    if (SameFontName(winName, SystemFontName())) return 0;
    return -1;
}

int32_t FontManager::AddFontToList(FontMapper* table, int32_t number, const char* winName) {
    return AddBOTHFontToList(table, number, nullptr, winName);
}

int32_t FontManager::AddBOTHFontToList(FontMapper* table, int32_t number, const char* macIn, const char* winIn) {
    if (!table) Failure(kNoFontTableError, 0);
    char mac[kFontNameSize], win[kFontNameSize];
    CopyFontName(mac, macIn);
    CopyFontName(win, winIn);
    if (!mac[0] && !win[0]) Failure(kNoFontNameError, 0);
    FontMapper* master = fMasterList;
    FailNIL(master);

    // Installed under its Windows name, or under its Macintosh name as a
    // Windows name.
    int16_t b = win[0] ? master->FindMSWFontMatch(win, -1) : -1;
    const bool installedByWin = b > 0;
    const bool makeOwner = installedByWin && mac[0] && !HasNameOwner(table, win);
    int16_t c = -1;
    if (!installedByWin && mac[0]) c = master->FindMSWFontMatch(mac, -1);
    const bool missing = b < 0 && c < 0;

    FontDef entry{};
    char substituteName[kFontNameSize] = "";
    if (missing) {
        char mapped[kFontNameSize];
        if (win[0] && FontINIGetName(kWindowsToWindowsNames, win, mapped)) {
            b = master->FindMSWFontMatch(mapped, -1);
            // A mapping to a font that is not installed maps nothing.
            if (b < 0) FontINIDeleteKey(kWindowsToWindowsNames, win);
        }
        if (b < 0 && mac[0] && FontINIGetName(kMacToWindowsNames, mac, mapped)) {
            c = master->FindMSWFontMatch(mapped, -1);
            if (c < 0) FontINIDeleteKey(kMacToWindowsNames, mac);
        }
        if (b < 0 && c < 0) {
            if (win[0]) b = master->FindBestMSWFontMatch(win, -1);
            if (b < 0 && mac[0]) c = master->FindBestMACFontMatch(mac, -1);
        }
        const int32_t substitute = b > 0 ? master->GetFontNumByIndex(b) : c > 0 ? master->GetFontNumByIndex(c) : 1;
        FaceName(nullptr, substitute, substituteName, 0);
        entry.flags |= fontflag::Missing;
        if (win[0]) entry.substitute = FMGetFontNumber(table, substituteName);
    }

    if (!win[0]) CopyFontName(win, missing ? substituteName : mac);
    if (!mac[0] && !FontINIGetName(kWindowsToMacNames, win, mac)) CopyFontName(mac, win);

    if (number < kFirstRealFont && !FontINIGetNumber(mac, &number)) number = 0;
    const int32_t wanted = number >= kFirstRealFont ? number : FMGetFontNumber(nullptr, win);

    // The same font read again is the entry it gave before.
    for (int16_t at = table->FindBOTHFontMatch(mac, win, -1); at > 0;) {
        FontDef* found = table->GetFontDef(at);
        if (found && found->substitute == entry.substitute) {
            if (makeOwner) found->flags |= fontflag::NameOwner;
            return found->fontNumber;
        }
        if (at + 1 >= table->GetLowBound() + table->Size()) break;
        at = table->FindBOTHFontMatch(mac, win, static_cast<int16_t>(at + 1));
    }

    entry.fontNumber = wanted;
    CopyFontName(entry.macName, mac);
    CopyFontName(entry.winName, win);
    entry.flags |= fontflag::FromCensus;
    if (makeOwner) entry.flags |= fontflag::NameOwner;
    return table->GetFontNumByIndex(table->AddFontByDef(&entry));
}

// ---- toolkit fonts and characters ----

UId FontManager::FMFontConvert(FontMapper* table, int32_t fontNumber, int16_t size, int16_t face, int32_t kind,
                               UId graf) {
    UFontDesc desc{};
    char name[kFontNameSize] = "";
    FaceName(table, fontNumber, name, 0);
    std::memcpy(desc.face, name, sizeof desc.face);
    desc.weight = (face & 1) ? 700 : 400;
    desc.style = ((face & 2) ? ufontstyle::Italic : 0u) | ((face & 4) ? ufontstyle::Underline : 0u) |
                 ((face & 8) ? ufontstyle::Outline : 0u);
    desc.size = static_cast<int32_t>(size) | kUFontSizeInPoints;
    return UFONTCREATE(gClient, kind, graf, &desc,
                       ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style);
}

void FontManager::TranslateText(uint8_t* text, int32_t length, int direction) {
    if (!text || length <= 0) return;
    TranslateCharacters(text, length, direction);
}
