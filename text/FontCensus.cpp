// The census of a document's fonts: marking the fonts its texts use, the two
// census blocks written with it, and the table rebuilt from them when it is
// read, with the substitution of the stored numbers that had to change.

#include "text/FontCensus.h"

#include <cstring>
#include <vector>

#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "text/FontManager.h"
#include "text/FontMapper.h"
#include "text/FontNumMapper.h"

namespace {

constexpr const char* kUnknownFont = "(Unknown Font)";

// Working byte by byte, these helpers need no alignment and give the same order on any machine:
// low byte first, except in GetBig16.
uint32_t Get16(const uint8_t* at) { return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8; }
uint32_t Get32(const uint8_t* at) { return Get16(at) | Get16(at + 2) << 16; }
uint32_t GetBig16(const uint8_t* at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }
void Put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    Put16(at, v);
    Put16(at + 2, v >> 16);
}
void Swap16(uint8_t* at) { std::swap(at[0], at[1]); }
void Swap32(uint8_t* at) {
    std::swap(at[0], at[3]);
    std::swap(at[1], at[2]);
}

// An entry holds a 16-bit field written as 0, the font number at 2 and again at 6, and at 10 the
// name's offset from the start of the block. The index is not checked, so callers keep it below
// the count.
const uint8_t* Entry(const uint8_t* block, int32_t index) {
    return block + kCensusHeadSize + static_cast<uint32_t>(index) * kCensusEntrySize;
}

// A census block locked for the scope, its lock state put back after.
class LockedCensus {
public:
    // A null handle gives null bytes and a size of 0, which the reader tests for, so an absent
    // census needs no case of its own.
    explicit LockedCensus(VMemDesc* handle) : handle_(handle) {
        if (!handle_) return;
        wasLocked_ = VMemGetLockState(handle_);
        bytes_ = static_cast<uint8_t*>(VMemLock(handle_));
        FailNIL(bytes_);
        size_ = VMemGetHandleSize(handle_);
    }
    ~LockedCensus() {
        // Putting the old state back, rather than unlocking, keeps a lock the caller already held.
        if (handle_) VMemSetLockState(handle_, wasLocked_);
    }
    LockedCensus(const LockedCensus&) = delete;
    LockedCensus& operator=(const LockedCensus&) = delete;

    uint8_t* bytes() const { return bytes_; }
    uint32_t size() const { return size_; }

private:
    VMemDesc* handle_;
    uint8_t* bytes_ = nullptr;
    uint32_t size_ = 0;
    bool wasLocked_ = false;
};

void ClearUsed(FontMapper* table) {
    if (!table) return;
    table->ForEachElement([](void* item, intptr_t) { static_cast<FontDef*>(item)->flags &= ~fontflag::Used; }, 0);
}

// False means that the table lacks the number, which lets VZAddToCensus go on to the master list.
bool MarkUsed(FontMapper* table, int32_t number) {
    if (!table) return false;
    FontDef* entry = table->GetFontDef(table->GetIndexByFontNum(number));
    if (!entry) return false;
    entry->flags |= fontflag::Used;
    return true;
}

struct CensusItem {
    int32_t number;
    char name[kFontNameSize];
};

// The used fonts of one table with the names a census gives them.
void CollectUsed(FontMapper* table, bool windows, std::vector<CensusItem>& out) {
    if (!table) return;
    // Indices start at the table's low bound, not necessarily at 0: with a bound of 1 and three
    // fonts they are 1, 2 and 3.
    for (int32_t i = table->GetLowBound(), end = i + table->Size(); i < end; ++i) {
        const FontDef entry = *table->GetFontDef(static_cast<int16_t>(i));
        if (!(entry.flags & fontflag::Used)) continue;
        CensusItem item{entry.fontNumber, ""};
        const char* name = windows ? entry.winName : entry.macName;
        // A font shown through a substitute is named by it, so that the next
        // reading finds the installed font at once.
        if (windows && entry.substitute > 0) {
            // The substitute is looked up in the same table; when it is not there, the font keeps
            // its own name.
            if (const FontDef* shown = table->GetFontDef(table->GetIndexByFontNum(entry.substitute)))
                name = shown->winName;
        }
        CopyFontName(item.name, name);
        out.push_back(item);
    }
}

// The items are gathered before anything is allocated, so that the block gets its exact size at
// once. Numbers are not checked for duplicates here; VZAddToCensus marks a master entry only when
// the document's table has none.
VMemDesc* BuildCensus(FontMapper* table, FontMapper* master, bool windows) {
    std::vector<CensusItem> items;
    CollectUsed(table, windows, items);
    CollectUsed(master, windows, items);
    uint32_t size = kCensusHeadSize + kCensusTailSize;
    // A name takes one length byte and its letters, without a closing zero: five letters add 6
    // bytes to the entry.
    for (const CensusItem& item : items) size += kCensusEntrySize + 1 + static_cast<uint32_t>(std::strlen(item.name));
    VMemDesc* block = VMemAllocHandle(size);
    if (!block) Failure(kFontMemoryError, 0);
    // If filling fails the block is freed; otherwise it is handed unlocked to the caller, who then
    // owns it.
    ProtectAndPass(
        [&] {
            auto* at = static_cast<uint8_t*>(VMemLock(block));
            if (!at) Failure(kFontMemoryError, 0);
            // The tail is not written later, so this is what makes it zero.
            std::memset(at, 0, size);
            std::memcpy(at, kMacCensusTag, 4);
            const uint32_t n = static_cast<uint32_t>(items.size());
            uint32_t nameAt = kCensusHeadSize + kCensusEntrySize * n;
            Put16(at + 4, nameAt);
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t* slot = at + kCensusHeadSize + kCensusEntrySize * i;
                Put16(slot, 0);
                Put32(slot + 2, static_cast<uint32_t>(items[i].number));
                Put32(slot + 6, static_cast<uint32_t>(items[i].number));
                Put32(slot + 10, nameAt);
                const auto length = static_cast<uint32_t>(std::strlen(items[i].name));
                at[nameAt] = static_cast<uint8_t>(length);
                std::memcpy(at + nameAt + 1, items[i].name, length);
                nameAt += 1 + length;
            }
            Put16(at + 6, n);
            // The swap comes last because it finds the entries through the count, which must
            // already be in place and still in memory order.
            if (!windows) CE_ByteSwapCensus(at, size, kCensusToBigEndian);
            VMemUnlock(block);
        },
        [&] { VMemFreeHandle(block); });
    return block;
}

}  // namespace

// ---- one census block ----

bool CE_ByteSwapCensus(uint8_t* block, uint32_t size, int mode) {
    if (!block || size < kCensusHeadSize || (mode != kCensusToMemory && mode != kCensusToBigEndian)) return false;
    // The count is read in the order the block has now: big-endian on the way in, memory order on
    // the way out. A wrong mode would therefore read a wrong count.
    const uint32_t n = mode == kCensusToMemory ? GetBig16(block + 6) : Get16(block + 6);
    // This is checked before any byte moves, so a false answer leaves the block as it was.
    if (kCensusHeadSize + static_cast<uint64_t>(n) * kCensusEntrySize > size) return false;
    Swap16(block + 4);
    Swap16(block + 6);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* slot = block + kCensusHeadSize + kCensusEntrySize * i;
        Swap16(slot);
        Swap32(slot + 2);
        Swap32(slot + 6);
        Swap32(slot + 10);
    }
    return true;
}

// Expects memory order, so a Macintosh block has to be swapped first. The functions that fetch
// numbers and names by entry do no bounds checks and depend on this test having passed.
bool CE_IsSoundCensus(const uint8_t* block, uint32_t size) {
    if (!block || size < kCensusHeadSize) return false;
    const uint32_t n = Get16(block + 6);
    if (kCensusHeadSize + static_cast<uint64_t>(n) * kCensusEntrySize > size) return false;
    if (Get16(block + 4) > size) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t nameAt = Get32(Entry(block, static_cast<int32_t>(i)) + 10);
        // The first test makes the length byte readable, the second keeps the letters inside. In a
        // block of 100 bytes, a name at 90 may have 9 letters, ending at 100, but not 10.
        if (nameAt >= size || nameAt + 1 + static_cast<uint64_t>(block[nameAt]) > size) return false;
    }
    return true;
}

// Measures a census in either byte order without changing it. The end is the furthest point
// reached by the entries or a name, so the names may lie in any order; the tail is then added.
// Anything that does not fit in the given size answers 0.
uint32_t CE_GetCensusSize(const uint8_t* block, uint32_t size, bool bigEndian) {
    if (!block || size < kCensusHeadSize) return 0;
    auto get16 = [&](const uint8_t* at) { return bigEndian ? GetBig16(at) : Get16(at); };
    auto get32 = [&](const uint8_t* at) { return bigEndian ? GetBig16(at) << 16 | GetBig16(at + 2) : Get32(at); };
    const uint32_t n = get16(block + 6);
    uint64_t end = kCensusHeadSize + static_cast<uint64_t>(n) * kCensusEntrySize;
    if (end > size) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t nameAt = get32(Entry(block, static_cast<int32_t>(i)) + 10);
        if (nameAt >= size) return 0;
        const uint64_t nameEnd = nameAt + 1 + static_cast<uint64_t>(block[nameAt]);
        if (nameEnd > size) return 0;
        if (nameEnd > end) end = nameEnd;
    }
    end += kCensusTailSize;
    return end <= size ? static_cast<uint32_t>(end) : 0;
}

int32_t CE_GetCount(const uint8_t* block) { return block ? static_cast<int32_t>(Get16(block + 6)) : 0; }

int32_t CE_GetFontNumFromIndex(const uint8_t* block, int32_t index) {
    if (!block) return 0;
    return static_cast<int32_t>(Get32(Entry(block, index) + 6));
}

// The name buffer must hold kFontNameSize bytes. It is emptied first, so a number that is not
// found leaves an empty string, which VZInspectSystem takes as no name. When a number occurs
// twice, the first entry wins.
bool CE_GetFontNameFromFontNum(const uint8_t* block, int32_t number, char* name) {
    if (name) name[0] = '\0';
    if (!block || !name) return false;
    for (int32_t i = 0, n = CE_GetCount(block); i < n; ++i) {
        if (CE_GetFontNumFromIndex(block, i) != number) continue;
        const uint8_t* at = block + Get32(Entry(block, i) + 10);
        size_t length = at[0];
        // The length byte can say up to 255, so it is cut to leave room for the closing zero.
        if (length > kFontNameSize - 1) length = kFontNameSize - 1;
        std::memcpy(name, at + 1, length);
        name[length] = '\0';
        // A number that is present thus never yields an empty name, which would look like a
        // missing one.
        if (length == 0) CopyFontName(name, kUnknownFont);
        return true;
    }
    return false;
}

// ---- the census of a document ----

void FontManager::VZInitialize(FontMapper* table) {
    // Starts a new census: both lists are cleared because VZAddToCensus can mark in either. The
    // fonts are added next, and the census blocks are built from the marks last.
    ClearUsed(table);
    ClearUsed(fMasterList);
}

void FontManager::VZAddToCensus(FontMapper* table, int32_t fontNumber) {
    if (fontNumber < kFirstRealFont) return;
    if (!MarkUsed(table, fontNumber)) MarkUsed(fMasterList, fontNumber);
}

// Both blocks walk the same tables in the same order, so with the marks unchanged between the
// calls their counts agree, as VZInspectSystem demands of a pair.
VMemDesc* FontManager::VZGetMACCensusHandle(FontMapper* table) { return BuildCensus(table, fMasterList, false); }

VMemDesc* FontManager::VZGetMSWCensusHandle(FontMapper* table) { return BuildCensus(table, fMasterList, true); }

// Rebuilds a font table from one or both blocks, into the given table or a new one that the caller
// receives. Failures stop here: without a usable census the table comes back with no fonts added,
// and null is returned only when a new table could not be made.
FontMapper* FontManager::VZInspectSystem(VMemDesc* macCensus, VMemDesc* winCensus, FontMapper* table) {
    const bool given = table != nullptr;
    if (given) {
        table->ForEachElement(
            [](void* item, intptr_t) {
                // Marks from an earlier census must go first, because the clean-up below deletes
                // whatever carries FromCensus and would take those older fonts too.
                static_cast<FontDef*>(item)->flags &= ~(fontflag::Missing | fontflag::FromCensus);
            },
            0);
    } else {
        auto* made = new FontMapper;
        Protect([&] { made->IFontMapper(fontsort::ByNumber | 8); },
                [&](TryHandler& h) {
                    made->Free();
                    made = nullptr;
                    h.propagate = false;
                });
        table = made;
        if (!table) return nullptr;
    }

    Protect(
        [&] {
            // The order of the tests matters: the tag, then the swap, then the soundness test,
            // which reads memory order. The swap is done in the caller's own Macintosh block and
            // is not undone, so the same block must not be passed a second time.
            LockedCensus mac(macCensus), win(winCensus);
            // A census is taken only when it lies whole inside its block.
            bool macAccepted = mac.bytes() && mac.size() >= 4 && FM_CheckOSType(mac.bytes(), kMacCensusTag) &&
                               CE_ByteSwapCensus(mac.bytes(), mac.size(), kCensusToMemory) &&
                               CE_IsSoundCensus(mac.bytes(), mac.size());
            const bool winAccepted = win.bytes() && win.size() >= 4 && FM_CheckOSType(win.bytes(), kWinCensusTag) &&
                                     CE_IsSoundCensus(win.bytes(), win.size());
            // Blocks that disagree on the count do not describe the same fonts, and the Windows
            // one is then used alone.
            if (macAccepted && winAccepted && CE_GetCount(mac.bytes()) != CE_GetCount(win.bytes()))
                macAccepted = false;
            if (!macAccepted && !winAccepted) Failure(kNoCensusError, 0);
            const uint8_t* macBlock = macAccepted ? mac.bytes() : nullptr;
            const uint8_t* winBlock = winAccepted ? win.bytes() : nullptr;
            // Only one block is walked, and names are fetched from both by number, so the entries
            // need not be in the same order. With both accepted, a number found only in the
            // Windows block is not visited.
            const uint8_t* walked = macBlock ? macBlock : winBlock;

            Protect(
                [&] {
                    for (int32_t i = 0, n = CE_GetCount(walked); i < n; ++i) {
                        const int32_t number = CE_GetFontNumFromIndex(walked, i);
                        // Reserved numbers, and numbers no style run can hold.
                        if (number < kFirstRealFont || number > kLastFontNumber) continue;
                        char macName[kFontNameSize] = "", winName[kFontNameSize] = "";
                        CE_GetFontNameFromFontNum(macBlock, number, macName);
                        CE_GetFontNameFromFontNum(winBlock, number, winName);
                        // A Macintosh name that the master list also knows as a Windows font
                        // serves for both.
                        if (!winName[0] && macName[0] && fMasterList && fMasterList->FindMSWFontMatch(macName, -1) > 0)
                            CopyFontName(winName, macName);
                        if (!macName[0] && !winName[0]) continue;
                        // The list may answer with another number than the stored one. If 20 comes
                        // back as 1030, the entry remembers 20 as its stored number and the mapper
                        // learns to turn 20 into 1030.
                        const int32_t got = AddBOTHFontToList(table, number, macName, winName);
                        FontDef* entry = table->GetFontDef(table->GetIndexByFontNum(got));
                        if (!entry) continue;
                        entry->storedNumber = number;
                        if (got == number) continue;
                        entry->flags |= fontflag::Renumbered;
                        // The mapper is made at the first changed number only, so a null one tells
                        // VZFindSubstitute that nothing needs changing. It is attached after its
                        // set-up has succeeded.
                        if (!table->fNumMapper) {
                            auto* mapper = new FontNumMapper;
                            ProtectAndPass([&] { mapper->IFontNumMapper(table); }, [&] { mapper->Free(); });
                            table->fNumMapper = mapper;
                        }
                        table->fNumMapper->MapNumbers(static_cast<int16_t>(number), static_cast<int16_t>(got));
                    }
                },
                [&](TryHandler& h) {
                    h.propagate = false;
                    // A table made here has nothing worth keeping, so a half-filled one is
                    // replaced by a fresh, empty one.
                    if (!given) {
                        table->Free();
                        table = new FontMapper;
                        Protect([&] { table->IFontMapper(fontsort::ByNumber | 8); },
                                [&](TryHandler& inner) {
                                    table->Free();
                                    table = nullptr;
                                    inner.propagate = false;
                                });
                        return;
                    }
                    // The document's own table keeps its fonts: only what
                    // this census added goes, and no number is changed.
                    ForgetObject(&table->fNumMapper);
                    // Going from the last index down, a deletion does not shift the entries still
                    // to be looked at.
                    for (int32_t i = table->GetLowBound() + table->Size() - 1; i >= table->GetLowBound(); --i)
                        if (table->GetFontDef(static_cast<int16_t>(i))->flags & fontflag::FromCensus)
                            table->DeleteFont(static_cast<int16_t>(i));
                });
        },
        [&](TryHandler& h) { h.propagate = false; });
    return table;
}

int32_t FontManager::VZFindSubstitute(FontMapper* table, int32_t fontNumber) {
    if (!table) Failure(kNoFontTableError, 0);
    if (!table->fNumMapper) return fontNumber;
    // Once there is a mapper, low numbers go round it: 0 stays 0, while 1, 2 and negative numbers
    // become 1. Numbers above kLastFontNumber come back unchanged, since the census reader skips
    // them and they are never mapped.
    if (fontNumber > 2) {
        if (fontNumber > kLastFontNumber) return fontNumber;
        return table->fNumMapper->GetSubstitute(static_cast<int16_t>(fontNumber));
    }
    return fontNumber == 0 ? 0 : 1;
}

// To be called once the stored numbers have been converted; from then on VZFindSubstitute returns
// numbers as they are.
void FontManager::VZTerminateSubstitution(FontMapper* table) {
    if (!table) Failure(kNoFontTableError, 0);
    ForgetObject(&table->fNumMapper);
}
