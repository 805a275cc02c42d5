/*
 * Keeps a table of fonts, each with a number, a Macintosh name and a Windows name, and searches it
 * by these. The lookups fill a FindFontStruct and meet in FindFontByStruct, which halves the table
 * when its sort order suits the request and otherwise walks it with FM_FindByStruct. Additions
 * meet in AddFontByDef, which finds a free number before inserting. Because insertion follows the
 * sort order, an index found earlier may stand for another font after an addition.
 */
#include "text/FontMapper.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Data.h"
#include "text/FontNumMapper.h"

namespace {

// As a signed 16-bit number this is -11999.
constexpr int16_t kAddFontNoName = static_cast<int16_t>(53537);

// What the compare procedure gets: the table's sort flags and the entry to
// place or find.
struct sortingParamStruct {
    int16_t flags;
    const FontDef* entry;
};

int CompareNames(const char* a, const char* b) { return UDSTRICMP(gClient, a, b); }

// Compares by number, then Windows name, then Macintosh name, using those the flags ask for; a
// later field only settles a tie in the earlier ones. FindFontByStruct relies on this order when
// it decides whether halving is possible.
int8_t SortFontNumberFunc(void* item, intptr_t key) {
    const auto* param = reinterpret_cast<const sortingParamStruct*>(key);
    const auto* a = static_cast<const FontDef*>(item);
    const FontDef* b = param->entry;
    int result = 0;
    if (param->flags & fontsort::ByNumber) result = a->fontNumber < b->fontNumber ? -1 : a->fontNumber > b->fontNumber;
    if (result == 0 && (param->flags & fontsort::ByWinName)) result = CompareNames(a->winName, b->winName);
    if (result == 0 && (param->flags & fontsort::ByMacName)) result = CompareNames(a->macName, b->macName);
    // Applied to the final result, so descending order reverses the names as well as the numbers.
    if (param->flags & fontsort::Descending) result = -result;
    return static_cast<int8_t>(result < 0 ? -1 : result > 0 ? 1 : 0);
}

int32_t NameLength(const char* name) { return name ? static_cast<int32_t>(std::strlen(name)) : 0; }

// How an entry's name meets a wanted name: equal (case ignored), or, for a
// best match, the shorter found in the longer, scoring the length matched.
struct NameTest {
    bool equal = false;
    bool hit = false;
    int32_t score = 0;
};

NameTest TestName(const char* have, const char* wanted, int32_t wantedLength, bool best) {
    NameTest t;
    t.equal = SameFontName(have, wanted);
    if (t.equal) {
        t.hit = true;
        // An equal name scores its full length, the same as being wholly contained: wanted "Arial"
        // scores 5 against both "Arial" and "Arial Narrow".
        t.score = best ? wantedLength : 0;
        return t;
    }
    if (!best) return t;
    const int32_t haveLength = NameLength(have);
    // Either name may be the longer one, so wanted "Arial Narrow" also hits an entry "Arial",
    // scoring 5.
    const bool wantedShorter = wantedLength <= haveLength;
    const char* needle = wantedShorter ? wanted : have;
    const char* text = wantedShorter ? have : wanted;
    const uint32_t found = FindTextInPString(needle, text, wantedShorter ? haveLength : wantedLength, false);
    if (found != 0) {
        t.hit = true;
        // The end is in the high half and the start in the low half, so the difference is the
        // length matched.
        t.score = static_cast<int32_t>(found >> 16) - static_cast<int32_t>(found & 0xFFFF);
    }
    return t;
}

struct WalkData {
    FindFontStruct* request;
    int16_t start;
};

// Tests one entry for the walk and answers true to stop it. An exact match ends the walk at once;
// a partial one is only noted in the request, so that the remaining entries can still beat it.
bool FM_FindByStruct(FontMapper*, int16_t index, FontDef* entry, intptr_t data) {
    auto* walk = reinterpret_cast<WalkData*>(data);
    FindFontStruct* r = walk->request;
    const uint32_t flags = r->searchFlags;
    // The start itself is included in the search; a start of -1 means the whole table.
    if (walk->start > 0 && index < walk->start) return false;
    if ((flags & fontfind::Number) && entry->fontNumber != r->font.fontNumber) return false;
    // With a search by number alone no name test runs, so exact stays true and the first entry
    // with the number is taken.
    bool exact = true, ruledOut = false;
    int32_t score = 0;
    if (flags & (fontfind::WinExact | fontfind::WinBest)) {
        const bool best = (flags & fontfind::WinBest) != 0;
        const NameTest t = TestName(entry->winName, r->font.winName, r->winLength, best);
        // An exact search for both names needs both equal, so one unequal name is enough to refuse
        // the entry.
        if (!t.equal) exact = false;
        if (t.hit) score += t.score;
        else if (best) ruledOut = true;
    }
    if (flags & (fontfind::MacExact | fontfind::MacBest)) {
        const bool best = (flags & fontfind::MacBest) != 0;
        const NameTest t = TestName(entry->macName, r->font.macName, r->macLength, best);
        if (!t.equal) exact = false;
        // A miss on the Macintosh name also discards the Windows score. As bestScore starts at 0
        // and must be exceeded, the entry cannot become the best, just as if it were ruled out.
        if (t.hit) score += t.score;
        else if (best) score = 0;
    }
    // The first of equal scores stays the best.
    if (!ruledOut && (flags & (fontfind::WinBest | fontfind::MacBest)) && score > r->bestScore) {
        r->bestScore = score;
        r->bestIndex = index;
    }
    if (exact) {
        r->exactIndex = index;
        return true;
    }
    return false;
}

}  // namespace

// ---- names ----

void CopyFontName(char* to, const char* from) {
    // The result is terminated whenever there is a target: a null source gives an empty name, and
    // a long one is cut to kFontNameSize - 1 characters. The target must have kFontNameSize bytes.
    if (!to) return;
    size_t n = from ? std::strlen(from) : 0;
    if (n > kFontNameSize - 1) n = kFontNameSize - 1;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

// Null counts as an empty name, so null and "" are the same.
bool SameFontName(const char* a, const char* b) { return CompareNames(a ? a : "", b ? b : "") == 0; }

// Changes the 26 unaccented letters only; any other character is compared as it stands in
// FindTextInPString.
char OppositeCase(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

// Answers the place of the match as its end in the high 16 bits and its start in the low 16. "New"
// in "Times New Roman" starts at 6 and ends before 9, giving 0x00090006. The end is at least 1 for
// a match, so 0 can mean not found, even for one at the very start.
uint32_t FindTextInPString(const char* needle, const char* text, int32_t length, bool exactCase) {
    const int32_t needleLength = NameLength(needle);
    if (needleLength == 0 || !text || length <= 0) return 0;
    // Past this point too little text is left for a new match to begin, but one already running
    // may go on to the end.
    const int32_t limit = length - needleLength + 2;
    int32_t matched = 0;
    for (int32_t passed = 0; passed < length && (passed < limit || matched > 0); ++passed) {
        const char c = text[passed];
        const char want = needle[matched];
        if (c == want || (!exactCase && c == OppositeCase(want))) {
            if (++matched == needleLength) {
                const auto end = static_cast<uint32_t>(passed + 1);
                const auto start = static_cast<uint32_t>(passed + 1 - needleLength);
                return (start & 0xFFFF) | (end << 16);
            }
        } else {
            matched = 0;
        }
    }
    return 0;
}

// Reads four bytes from each side. The tag "VZen" is accepted as "VZen" and as "neZV", its bytes
// in the other order.
bool FM_CheckOSType(const void* bytes, const char* tag) {
    if (!bytes || !tag) return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const auto* t = reinterpret_cast<const uint8_t*>(tag);
    const bool asStored = b[0] == t[0] && b[1] == t[1] && b[2] == t[2] && b[3] == t[3];
    const bool reversed = b[0] == t[3] && b[1] == t[2] && b[2] == t[1] && b[3] == t[0];
    return asStored || reversed;
}

// ---- the table ----

void FontMapper::IFontMapper(int16_t sortFlags) {
    // The flags must stay as they are once the table has entries, because FindFontByStruct and
    // FindFreeFontNumber take them as proof of the order.
    fSortFlags = sortFlags;
    fNumMapper = nullptr;
    fReserved1 = fReserved2 = 0;
    ISortedListArray(&SortFontNumberFunc, sizeof(FontDef), 3);
}

void FontMapper::Free() {
    ForgetObject(&fNumMapper);
    VSortedListArray::Free();
}

// Null for an index outside the table, which lets callers pass on a failed search's -1 unchecked.
FontDef* FontMapper::GetFontDef(int16_t index) {
    if (index < GetLowBound() || index >= GetLowBound() + Size()) return nullptr;
    return static_cast<FontDef*>(GetItemPtr(index));
}

int32_t FontMapper::GetFontNumByIndex(int16_t index) {
    FontDef* entry = GetFontDef(index);
    return entry ? entry->fontNumber : -1;
}

// A number below kFirstRealFont gives -1 even if an entry has it, since FindFontByStruct drops
// such a number from the request.
int16_t FontMapper::GetIndexByFontNum(int32_t number) {
    FindFontStruct request;
    request.font.fontNumber = number;
    request.searchFlags = fontfind::Number;
    return FindFontByStruct(&request, -1);
}

int16_t FontMapper::AddFontByDef(const FontDef* entry) {
    FailNIL(entry);
    // The caller's entry stays unchanged, so the number really given must be read back through the
    // index returned.
    FontDef copy = *entry;
    const bool hasMac = copy.macName[0] != '\0', hasWin = copy.winName[0] != '\0';
    if (!hasMac && !hasWin) Failure(kAddFontNoName, 0);
    // Settled before the insertion, as the number may decide the place in the table.
    copy.fontNumber = FindFreeFontNumber(copy.fontNumber);
    if (hasMac) copy.flags |= fontflag::HasMacName;
    if (hasWin) copy.flags |= fontflag::HasWinName;
    // Set only when both names are present; an entry with one name does not count as differing.
    copy.namesDiffer = hasMac && hasWin && !SameFontName(copy.macName, copy.winName);
    copy.inUse = 1;
    sortingParamStruct key{fSortFlags, &copy};
    int16_t index = -1;
    ProtectAndPass(
        [&] {
            index = SortedInsertItem(reinterpret_cast<intptr_t>(&key));
            void* item = GetItemPtr(index);
            // The insertion uses the key to find the place; the whole entry is filled in here.
            std::memcpy(item, &copy, sizeof copy);
        },
        [&] {
            // An index still at -1 means the insertion itself failed and there is no entry to take
            // out.
            if (index >= GetLowBound()) DeleteItem(index);
        });
    return index;
}

int16_t FontMapper::AddBOTHFont(int32_t number, const char* macName, const char* winName) {
    FontDef entry{};
    entry.fontNumber = number;
    if (macName && *macName) CopyFontName(entry.macName, macName);
    if (winName && *winName) CopyFontName(entry.winName, winName);
    return AddFontByDef(&entry);
}

int16_t FontMapper::AddMACFont(int32_t number, const char* name) { return AddBOTHFont(number, name, nullptr); }
int16_t FontMapper::AddMSWFont(int32_t number, const char* name) { return AddBOTHFont(number, nullptr, name); }
// A name without a stated kind is taken as a Windows name, here as in GetFontName and
// FindFontMatch.
int16_t FontMapper::AddFont(int32_t number, const char* name) { return AddMSWFont(number, name); }

void FontMapper::DeleteFont(int16_t index) {
    if (FontDef* entry = GetFontDef(index); entry && entry->inUse) DeleteItem(index);
}

bool FontMapper::GetBOTHFontName(int32_t number, char* macName, char* winName) {
    // Cleared first, so that an unknown number, or an entry lacking that kind of name, leaves an
    // empty string.
    if (macName) macName[0] = '\0';
    if (winName) winName[0] = '\0';
    const int16_t index = GetIndexByFontNum(number);
    FontDef* entry = index > 0 ? GetFontDef(index) : nullptr;
    if (!entry) return false;
    if (macName && (entry->flags & fontflag::HasMacName)) CopyFontName(macName, entry->macName);
    if (winName && (entry->flags & fontflag::HasWinName)) CopyFontName(winName, entry->winName);
    return true;
}

bool FontMapper::GetMACFontName(int32_t number, char* name) { return GetBOTHFontName(number, name, nullptr); }
bool FontMapper::GetMSWFontName(int32_t number, char* name) { return GetBOTHFontName(number, nullptr, name); }
bool FontMapper::GetFontName(int32_t number, char* name) { return GetMSWFontName(number, name); }

int16_t FontMapper::FindByNames(const char* macName, const char* winName, int16_t start, uint32_t flags) {
    FindFontStruct request;
    // A null name becomes empty, and FindFontByStruct drops the tests for an empty name. A search
    // for both names with one missing is therefore a search for the other alone.
    CopyFontName(request.font.macName, macName);
    CopyFontName(request.font.winName, winName);
    request.searchFlags = flags;
    return FindFontByStruct(&request, start);
}

int16_t FontMapper::FindBOTHFontMatch(const char* macName, const char* winName, int16_t start) {
    return FindByNames(macName, winName, start, fontfind::MacExact | fontfind::WinExact);
}
int16_t FontMapper::FindBestBOTHFontMatch(const char* macName, const char* winName, int16_t start) {
    return FindByNames(macName, winName, start, fontfind::MacBest | fontfind::WinBest);
}
int16_t FontMapper::FindMACFontMatch(const char* name, int16_t start) {
    return FindByNames(name, nullptr, start, fontfind::MacExact);
}
int16_t FontMapper::FindMSWFontMatch(const char* name, int16_t start) {
    return FindByNames(nullptr, name, start, fontfind::WinExact);
}
int16_t FontMapper::FindBestMACFontMatch(const char* name, int16_t start) {
    return FindByNames(name, nullptr, start, fontfind::MacBest);
}
int16_t FontMapper::FindBestMSWFontMatch(const char* name, int16_t start) {
    return FindByNames(nullptr, name, start, fontfind::WinBest);
}
int16_t FontMapper::FindFontMatch(const char* name, int16_t start) { return FindMSWFontMatch(name, start); }
int16_t FontMapper::FindBestFontMatch(const char* name, int16_t start) { return FindBestMSWFontMatch(name, start); }

bool FontMapper::ForEachMarkedFont(FontProc proc, uint32_t mask, intptr_t data) {
    struct Marked {
        FontProc proc;
        uint32_t mask;
        intptr_t data;
    } marked{proc, mask, data};
    return ForEachElementIf(
        [](void* item, intptr_t d) {
            auto* m = reinterpret_cast<Marked*>(d);
            auto* entry = static_cast<FontDef*>(item);
            // All bits of the mask are needed: with both name bits set, an entry with only one
            // name is passed over without calling proc.
            if ((entry->flags & m->mask) != m->mask) return true;
            return m->proc(entry, m->data);
        },
        reinterpret_cast<intptr_t>(&marked));
}

bool FontMapper::ForEachValidMACFont(FontProc proc, intptr_t data) {
    return ForEachMarkedFont(proc, fontflag::HasMacName, data);
}
bool FontMapper::ForEachValidMSWFont(FontProc proc, intptr_t data) {
    return ForEachMarkedFont(proc, fontflag::HasWinName, data);
}
bool FontMapper::ForEachValidBOTHFont(FontProc proc, intptr_t data) {
    return ForEachMarkedFont(proc, fontflag::HasMacName | fontflag::HasWinName, data);
}

// Calls proc on the entries in use, in index order, until it answers true, and gives that index or
// 0 if it never does. The lock state is put back on success and on failure alike.
int16_t FontMapper::ForEachElementInfoFind(FontInfoProc proc, intptr_t data) {
    const uint32_t saved = GetLockState();
    int16_t found = 0;
    ProtectAndPass(
        [&] {
            // The end is fixed before the first call, so proc must not add or delete entries. The
            // counter is wider than the 16-bit index, so it can pass the last one without
            // wrapping.
            const int32_t first = GetLowBound(), end = first + Size();
            for (int32_t i = first; i < end; ++i) {
                auto* entry = static_cast<FontDef*>(GetItemPtr(static_cast<int16_t>(i)));
                if (!IsItemInUse(entry)) continue;
                if (proc(this, static_cast<int16_t>(i), entry, data)) {
                    found = static_cast<int16_t>(i);
                    break;
                }
            }
        },
        [&] { SetLockState(saved); });
    SetLockState(saved);
    return found;
}

// Works on the caller's request: it strips search flags that cannot apply and fills in the name
// lengths and results. A request meant for reuse needs its flags set again.
int16_t FontMapper::FindFontByStruct(FindFontStruct* r, int16_t start) {
    FailNIL(r);
    r->exactIndex = r->bestIndex = -1;
    r->bestScore = 0;
    r->startIndex = start;
    uint32_t& flags = r->searchFlags;
    // Reserved numbers are never looked up in a table.
    if ((flags & fontfind::Number) && r->font.fontNumber < kFirstRealFont) flags &= ~fontfind::Number;
    // The lengths below are taken up to the first zero, so a name filling its whole array must be
    // ended first.
    r->font.winName[kFontNameSize - 1] = r->font.macName[kFontNameSize - 1] = '\0';
    if (flags & (fontfind::WinExact | fontfind::WinBest)) {
        r->winLength = NameLength(r->font.winName);
        // An empty name is not searched for, since it would equal the empty Windows name of a font
        // that has only a Macintosh one.
        if (r->winLength == 0) flags &= ~(fontfind::WinExact | fontfind::WinBest);
    }
    if (flags & (fontfind::MacExact | fontfind::MacBest)) {
        r->macLength = NameLength(r->font.macName);
        if (r->macLength == 0) flags &= ~(fontfind::MacExact | fontfind::MacBest);
    }
    if (flags == 0) return -1;

    // A start inside the table forces a walk from there, because halving could land on an entry
    // before it. Best matches need the walk too, as their scores do not follow the sort order.
    const bool validStart = start >= GetLowBound() && start < GetLowBound() + Size();
    if (!validStart && !(flags & (fontfind::WinBest | fontfind::MacBest))) {
        // Halving needs the searched field to lead the order. A Macintosh name does so only when
        // neither the number nor the Windows name is sorted on.
        const bool halving = ((fSortFlags & fontsort::ByNumber) && flags == fontfind::Number) ||
                             ((fSortFlags & 7) == fontsort::ByMacName && flags == fontfind::MacExact) ||
                             ((fSortFlags & 5) == fontsort::ByWinName && flags == fontfind::WinExact);
        if (halving) {
            sortingParamStruct key{fSortFlags, &r->font};
            const int16_t index = FindSortedItem(reinterpret_cast<intptr_t>(&key));
            // A miss is not final: the compare also looks at the lesser sort fields, which the
            // request need not match. With a table sorted by Windows and then Macintosh name, a
            // search by Windows name alone can miss here and still succeed in the walk.
            if (index >= GetLowBound()) {
                r->exactIndex = index;
                return index;
            }
        }
    }

    WalkData walk{r, validStart ? start : int16_t{-1}};
    ForEachElementInfoFind(&FM_FindByStruct, reinterpret_cast<intptr_t>(&walk));
    // An exact match is preferred; the best partial one counts only without it.
    if (r->exactIndex >= GetLowBound()) return r->exactIndex;
    if (r->bestIndex >= GetLowBound()) return r->bestIndex;
    return -1;
}

// Looks at the entries one by one, so it works whatever the sort order is.
bool FontMapper::IsNumberTaken(int32_t number) {
    for (int32_t i = GetLowBound(), end = GetLowBound() + Size(); i < end; ++i)
        if (GetFontDef(static_cast<int16_t>(i))->fontNumber == number) return true;
    return false;
}

int32_t FontMapper::FindFreeFontNumber(int32_t wanted) {
    // A number a style run could not hold is no number to want.
    if (wanted < kFirstRealFont || wanted > kLastFontNumber) wanted = kFirstRealFont;
    if (Size() == 0) return wanted;
    int64_t candidate = wanted;
    // Without ascending numbers there is no run to halve, so the numbers are tried upwards from
    // the wanted one.
    if (!(fSortFlags & fontsort::ByNumber) || (fSortFlags & fontsort::Descending)) {
        while (IsNumberTaken(static_cast<int32_t>(candidate))) ++candidate;
    } else {
        const int16_t firstIndex = GetLowBound();
        const auto lastIndex = static_cast<int16_t>(firstIndex + Size() - 1);
        const int64_t first = GetFontDef(firstIndex)->fontNumber, last = GetFontDef(lastIndex)->fontNumber;
        // The numbers differ from one another, so a span equal to the index distance means no
        // gaps. With 1000 to 1004 in the table, wanted 1002 gives 1005, while wanted 990 is free
        // and kept.
        if (last - first == lastIndex - firstIndex) {
            candidate = wanted < first || wanted > last ? wanted : last + 1;
        } else {
            const int16_t at = GetIndexByFontNum(wanted);
            if (at < firstIndex) {
                candidate = wanted;
            } else {
                // The last index of the contiguous run that starts at the
                // wanted number.
                const int64_t base = GetFontDef(at)->fontNumber;
                // With 1000, 1001, 1002, 1010 at indexes 1 to 4 and 1001 wanted, the search starts
                // with lo 2 and hi 4. Index 3 fits (1 and 1), index 4 does not (9 and 2), so lo
                // ends at 3 and the candidate is 1003.
                int32_t lo = at, hi = lastIndex;
                while (lo < hi) {
                    // Rounded up, because with hi one above lo a middle rounded down would be lo
                    // again and the loop would not end.
                    const int32_t mid = lo + (hi - lo + 1) / 2;
                    if (GetFontDef(static_cast<int16_t>(mid))->fontNumber - base == mid - at) lo = mid;
                    else hi = mid - 1;
                }
                candidate = GetFontDef(static_cast<int16_t>(lo))->fontNumber + int64_t{1};
            }
        }
    }
    if (candidate <= kLastFontNumber) return static_cast<int32_t>(candidate);
    // Past the last number a run can hold: the lowest free one.
    for (int32_t n = kFirstRealFont; n <= kLastFontNumber; ++n)
        if (!IsNumberTaken(n)) return n;
    // Reached when the whole range is taken; the answer then lies just outside it.
    return kLastFontNumber + 1;
}
