#include "text/MissingFonts.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Startup.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Controls.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "shell/DialogConventions.h"
#include "shell/WindowPlacement.h"
#include "text/FontINIFile.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"
#include "text/FontNumMapper.h"

UId gMissingFontWindow = 0;
UId gMissingFontList = 0;

namespace {

constexpr int32_t kApplicationModal = 2;
constexpr int32_t kListStyle = 0x2021;
constexpr URect kMissingListRect{11, 95, 414, 239};
constexpr int32_t kColumnWidth = 201;
constexpr int32_t kRowHeight = 15;
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;

// ---- the window's items ----

int32_t ItemIdOf(UId inst) {
    int32_t id = 0;
    Client quiet;
    if (!inst || !UINSTGETATTR(quiet, inst, uattr::ItemId, &id, sizeof id)) return 0;
    return id;
}

UId FindItem(UId under, int32_t id) {
    Client quiet;
    for (UId child = UINSTGETREL(quiet, under, urel::FirstChild); child;
         child = UINSTGETREL(quiet, child, urel::NextSibling)) {
        if (ItemIdOf(child) == id) return child;
        if (UId found = FindItem(child, id)) return found;
    }
    return 0;
}

UId InstalledList() { return gMissingFontWindow ? FindItem(gMissingFontWindow, kInstalledFontsList) : 0; }

std::string CellText(UId list, int32_t row, int32_t column) {
    char text[256] = "";
    UListText cell{row, column, text, sizeof text};
    Client quiet;
    UMSGSEND(quiet, list, umsg::GetText, 0, reinterpret_cast<intptr_t>(&cell));
    return quiet.code == 0 ? std::string(text) : std::string();
}

void InsertRow(UId list, int32_t position, const char* text, const char* text2) {
    UListItem row{0, text, text2};
    UMSGSEND(gClient, list, umsg::InsertRow, position, reinterpret_cast<intptr_t>(&row));
    FailUCS();
}

// Selects, among the installed fonts, the substitute of the missing line.
void ShowSubstituteOf(int32_t row) {
    const UId installed = InstalledList();
    if (!installed || !gMissingFontList || row < 0) return;
    const std::string substitute = CellText(gMissingFontList, row, 1);
    Client quiet;
    const intptr_t at = UMSGSEND(quiet, installed, umsg::FindRow, 0, reinterpret_cast<intptr_t>(substitute.c_str()));
    if (quiet.code == 0 && at >= 0) UMSGSEND(quiet, installed, umsg::Click, at, 0);
}

// ---- the step's per-entry work ----

struct Step {
    FontManager* manager;
    FontMapper* table;
    std::vector<std::string> firsts;  // the missing list's first column, in its order
    INIKeyTable* keys = nullptr;
    bool remember = false;
};

// Every entry's number now: entries are then fetched by number, since the
// table may grow under the step.
std::vector<int32_t> NumbersOf(FontMapper* table) {
    std::vector<int32_t> numbers;
    for (int32_t i = table->GetLowBound(), end = i + table->Size(); i < end; ++i)
        numbers.push_back(table->GetFontDef(static_cast<int16_t>(i))->fontNumber);
    return numbers;
}

FontDef* EntryByNumber(FontMapper* table, int32_t number) {
    return table->GetFontDef(table->GetIndexByFontNum(number));
}

int32_t CountMissingFonts(FontMapper* table) {
    int32_t count = 0;
    for (int32_t i = table->GetLowBound(), end = i + table->Size(); i < end; ++i)
        if (table->GetFontDef(static_cast<int16_t>(i))->flags & fontflag::Missing) ++count;
    return count;
}

// The lines at or after the new one move down by one.
void FixIndexesFromInsert(FontMapper* table, int32_t position) {
    for (int32_t i = table->GetLowBound(), end = i + table->Size(); i < end; ++i) {
        FontDef* entry = table->GetFontDef(static_cast<int16_t>(i));
        if (entry->listLine > 0 && entry->listLine - 1 >= position) ++entry->listLine;
    }
}

void AddIfMissingFont(Step& step, int32_t number) {
    FontDef* at = EntryByNumber(step.table, number);
    if (!at || !(at->flags & fontflag::Missing)) return;
    const FontDef entry = *at;
    char first[kFontNameSize], second[kFontNameSize];
    if (entry.substitute > 0) {
        CopyFontName(first, entry.winName);
        VStr255 shown;
        FontManager::FMGetFontName(step.table, entry.substitute, &shown);
        CopyFontName(second, shown.GetString());
    } else {
        CopyFontName(first, entry.macName);
        CopyFontName(second, entry.winName);
    }
    // The lines stay in the order of their missing fonts' names.
    int32_t position = 0;
    while (position < static_cast<int32_t>(step.firsts.size()) &&
           UDSTRICMP(gClient, step.firsts[static_cast<size_t>(position)].c_str(), first) <= 0)
        ++position;
    InsertRow(gMissingFontList, position, first, second);
    step.firsts.insert(step.firsts.begin() + position, first);
    FixIndexesFromInsert(step.table, position);
    if (FontDef* again = EntryByNumber(step.table, number)) again->listLine = position + 1;
}

void AddAllFontsToList(FontMapper* master, UId installed) {
    if (!master) return;
    for (int32_t i = master->GetLowBound(), end = i + master->Size(); i < end; ++i) {
        const FontDef* entry = master->GetFontDef(static_cast<int16_t>(i));
        if (entry->winName[0]) InsertRow(installed, -1, entry->winName, nullptr);
    }
}

void RecordOwnNames(Step& step, const FontDef& entry) {
    AddMappingsToIni(step.keys, entry.fontNumber, entry.macName, entry.winName, step.remember, false);
}

void RecordThroughSubstitute(Step& step, const FontDef& entry, const char* substitute) {
    AddMappingsToIni(step.keys, 0, entry.winName, substitute, step.remember, true);
    if (entry.namesDiffer) AddMappingsToIni(step.keys, entry.fontNumber, entry.macName, substitute, step.remember, false);
}

void RetrieveNewFontFromList(Step& step, int32_t number) {
    FontMapper* table = step.table;
    const FontDef* at = EntryByNumber(table, number);
    if (!at) return;
    const FontDef entry = *at;
    if ((entry.flags & fontflag::Missing) && entry.listLine > 0) {
        char substitute[kFontNameSize];
        CopyFontName(substitute, CellText(gMissingFontList, entry.listLine - 1, 1).c_str());
        if (entry.substitute > 0) {
            const int32_t shownBy = FontManager::FMGetFontNumber(table, substitute);
            FontDef* again = EntryByNumber(table, number);
            if (!again) return;
            if (shownBy >= 0) again->substitute = shownBy;
            RecordThroughSubstitute(step, *again, substitute);
        } else if (entry.flags & fontflag::FromCensus) {
            FontDef* again = EntryByNumber(table, number);
            CopyFontName(again->winName, substitute);
            again->flags |= fontflag::HasWinName;
            again->namesDiffer = again->macName[0] && !SameFontName(again->macName, again->winName);
            RecordOwnNames(step, *again);
        } else {
            const int32_t got = step.manager->AddBOTHFontToList(table, entry.storedNumber, entry.macName, substitute);
            FontDef* target = EntryByNumber(table, got);
            if (!target) return;
            if (target->flags & fontflag::Renumbered) {
                UDLGMESSAGE(gClient, idApp, "Need to change target font numbers", "Font Manager Error", 0);
                Failure(kRenumberedTargetError, 0);
            }
            if (entry.storedNumber != got && entry.storedNumber >= kFirstRealFont &&
                entry.storedNumber <= kLastFontNumber) {
                target->flags |= fontflag::Renumbered;
                if (!table->fNumMapper) {
                    auto* mapper = new FontNumMapper;
                    ProtectAndPass([&] { mapper->IFontNumMapper(table); }, [&] { mapper->Free(); });
                    table->fNumMapper = mapper;
                }
                table->fNumMapper->MapNumbers(static_cast<int16_t>(entry.storedNumber), static_cast<int16_t>(got));
            }
            if (const FontDef* added = EntryByNumber(table, got); added && (added->flags & fontflag::FromCensus))
                RecordOwnNames(step, *added);
        }
        return;
    }
    if (entry.flags & fontflag::FromCensus) {
        if (entry.substitute > 0 && entry.winName[0]) {
            VStr255 shown;
            FontManager::FMGetFontName(table, entry.substitute, &shown);
            RecordThroughSubstitute(step, entry, shown.GetString());
        } else {
            RecordOwnNames(step, entry);
        }
    }
}

}  // namespace

// ---- the window ----

void RegisterMissingFontProcs() {
    Client c;
    UMODREGISTERPROC(c, "MISSINGFONTDLGFILTER", reinterpret_cast<UProc>(&MISSINGFONTDLGFILTER));
    UMODREGISTERPROC(c, "MISSINGFONTLISTFILTER", reinterpret_cast<UProc>(&MISSINGFONTLISTFILTER));
    UMODREGISTERPROC(c, "DRAWEXCLAMATIONICON", reinterpret_cast<UProc>(&DRAWEXCLAMATIONICON));
    UMODREGISTERPROC(c, "MISSINGFONTFILTER", reinterpret_cast<UProc>(&MISSINGFONTFILTER));
}

UId CreateMissingFontWindow() {
    RegisterMissingFontProcs();
    const UId pack = URESCREATEPACK(gClient, idResFile, urestype::Layout, kMissingFontsLayout);
    if (!pack) FailUCS();
    UFilterRec filter{};
    UINSTFILTERCLEAR(gClient, &filter);
    filter.proc = &MISSINGFONTDLGFILTER;
    const UId window = UINSTLOAD(gClient, idApp, pack, &filter, 0);
    if (!window) {
        FailUCS();
        Failure(kQuietError, kQuietMessage);
    }
    gMissingFontWindow = window;
    CenterWindowInWindow(idApp, window);
    return window;
}

UId CreateMissingFontDlg() {
    const UId window = CreateMissingFontWindow();
    UListCreate create{kListStyle, kMissingListRect, 2, kColumnWidth, kRowHeight, false};
    UInstRec rec{ucomptype::List, kMissingFontsList, &create, static_cast<uint32_t>(kMissingFontsList)};
    UFilterRec filter{};
    UINSTFILTERCLEAR(gClient, &filter);
    filter.proc = &MISSINGFONTLISTFILTER;
    gMissingFontList = UINSTCREATE(gClient, window, &rec, &filter, 0);
    if (!gMissingFontList) FailUCS();
    return window;
}

void DestroyMissingFontDlg() {
    const UId window = gMissingFontWindow;
    gMissingFontWindow = 0;
    gMissingFontList = 0;
    if (window) {
        Client quiet;
        UINSTDESTROY(quiet, window, 1);
    }
}

int32_t MISSINGFONTDLGFILTER(UMsg* msg, intptr_t) {
    if (!msg || !gMissingFontWindow) return 1;
    if (msg->type == umsg::Selected && ItemIdOf(msg->inst) == kInstalledFontsList && gMissingFontList) {
        const std::string font = CellText(msg->inst, static_cast<int32_t>(msg->p1), 0);
        Client quiet;
        const intptr_t line = UMSGSEND(quiet, gMissingFontList, umsg::GetState, 0, 0);
        if (line >= 0 && !font.empty())
            UMSGSEND(quiet, gMissingFontList, umsg::SetText, line, reinterpret_cast<intptr_t>(font.c_str()));
        return 0;
    }
    if (msg->type == umsg::Click && ItemIdOf(msg->inst) == kMissingFontsOK) {
        UWNDEXECEND(gClient, gMissingFontWindow, 1);
        return 0;
    }
    if (msg->type == umsg::Close && msg->inst == gMissingFontWindow) {
        // Closed without OK: the run ends, the window stays for the step to
        // destroy.
        UWNDEXECEND(gClient, gMissingFontWindow, 0);
        return 0;
    }
    return 1;
}

int32_t MISSINGFONTLISTFILTER(UMsg* msg, intptr_t) {
    if (msg && msg->type == umsg::Selected) ShowSubstituteOf(static_cast<int32_t>(msg->p1));
    return 1;
}

int32_t DRAWEXCLAMATIONICON(UMsg* msg, intptr_t) {
    if (msg && msg->type == umsg::Draw && msg->p1) DrawProgramBitmap(static_cast<UId>(msg->p1), kExclamationBitmap, 0, 0);
    return 1;
}

int32_t MISSINGFONTFILTER(UMsg*, intptr_t) { return 1; }

// ---- the step ----

bool FontManager::VZShowMissingFonts(FontMapper* table) {
    fMissingStep = 0;
    if (!table) {
        UDLGMESSAGE(gClient, idApp, "No Font List", "Missing Font Error", 0);
        return false;
    }
    if (CountMissingFonts(table) == 0) return table->fNumMapper != nullptr;

    Step step{this, table, {}};
    ProtectAndPass(
        [&] {
            CreateMissingFontDlg();
            for (int32_t number : NumbersOf(table)) AddIfMissingFont(step, number);
            AddAllFontsToList(fMasterList, InstalledList());

            UMSGSEND(gClient, gMissingFontWindow, umsg::Activate, 1, 0);
            UMSGSEND(gClient, gMissingFontList, umsg::Click, 0, 0);
            ShowSubstituteOf(0);
            const intptr_t result = UWNDEXEC(gClient, gMissingFontWindow, idApp, 0, kApplicationModal);
            FailUCS();
            if (result != 1) Failure(kQuietError, kQuietMessage);

            const UId box = FindItem(gMissingFontWindow, kRememberMappingsBox);
            step.remember = box && UMSGSEND(gClient, box, umsg::GetState, 0, 0) != 0;
            step.keys = FM_BuildINIMapsTable();
            for (int32_t number : NumbersOf(table)) RetrieveNewFontFromList(step, number);
            ForgetObject(&step.keys);
            DestroyMissingFontDlg();
        },
        [&] {
            ForgetObject(&step.keys);
            DestroyMissingFontDlg();
        });
    return table->fNumMapper != nullptr;
}
