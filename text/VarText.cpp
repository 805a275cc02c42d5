#include "text/VarText.h"

#include <charconv>
#include <cstring>

#include "framework/ByteSwap.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Memory.h"
#include "text/CharacterSets.h"
#include "text/FontManager.h"
#include "text/StyleRunConversion.h"

namespace {
constexpr int32_t kMaxSection = 32767;  // a section's length is a signed 16-bit number
constexpr uint32_t kMaxRecord = 65535;  // the whole record stays below 64 KB
constexpr int32_t kRunSize = static_cast<int32_t>(sizeof(tyScrpSTElement));
constexpr int16_t kSectionError = -1100;  // a section that holds no style runs
constexpr int32_t kSectionMessage = 100;
constexpr int32_t kFatalBoxStyle = 0x2000 | 0x10 | 2;  // task-modal, stop icon, abort/retry/ignore
}  // namespace

VVarText::VVarText(VMemDesc* handle) { IVarText(handle); }

VVarText::~VVarText() { DVarText(); }

void VVarText::IVarText(VMemDesc* handle) {
    fBlock = handle;
    fMask = kPresenceMask;
    if (!handle) return;
    fWasLocked = VMemGetLockState(handle);
    fRecord = static_cast<uint8_t*>(VMemLock(handle));
    if (!fRecord) {
        fBlock = nullptr;
        Failure(kVarTextLockError, 0);
    }
    fSize = VMemGetHandleSize(handle);
    if (BlockSize() < static_cast<uint32_t>(kHeadSize)) {
        VMemSetLockState(handle, fWasLocked);
        fRecord = nullptr;
        fBlock = nullptr;
        Failure(kVarTextDamagedError, 0);
    }
}

void VVarText::DVarText() {
    if (fBlock) VMemSetLockState(fBlock, fWasLocked);
    fBlock = nullptr;
    fMask = 0;
    fRecord = nullptr;
    fSize = 0;
}

int16_t VVarText::Length(int16_t section) const {
    int16_t length;
    std::memcpy(&length, fRecord + 2 * section, sizeof length);
    return length;
}

void VVarText::StoreLength(int16_t section, int16_t length) {
    std::memcpy(fRecord + 2 * section, &length, sizeof length);
}

bool VVarText::Consistent() {
    for (int16_t k = 0; k < kEnd; ++k)
        if (IsPresent(k) && Length(k) < 0) return false;
    return kHeadSize + static_cast<int64_t>(RawOffset(kEnd)) <= BlockSize();
}

uint32_t VVarText::BlockSize() { return fBlock ? fSize : 0; }

int32_t VVarText::RawOffset(int16_t section) {
    int32_t offset = 0;
    for (int16_t k = 0; k < section && k < kEnd; ++k)
        if (IsPresent(k)) offset += Length(k);
    return offset;
}

int32_t VVarText::GetOffset(int16_t section, int32_t* length) {
    if (!fRecord || section < 0 || section > kEnd) {
        if (length) *length = 0;
        return 0;
    }
    int32_t offset = 0;
    int32_t own = 0;
    // A damaged record: the section runs past the block, or a negative length
    // before it would put it outside the block. A section the record never
    // holds has no bytes to run past it, whatever length its place in the
    // head keeps.
    auto damaged = [&] {
        offset = RawOffset(section);
        own = section < kEnd ? Length(section) : 0;
        bool negative = false;
        for (int16_t k = 0; k < section && k < kEnd; ++k)
            negative = negative || (IsPresent(k) && Length(k) < 0);
        const int32_t held = section < kEnd && IsPresent(section) && own > 0 ? own : 0;
        int64_t end = static_cast<int64_t>(kHeadSize) + offset + held;
        return negative || end > BlockSize();
    };
    // A whole record, as nearly every one is, is answered without setting up
    // the handler that asks the user about a damaged one.
    if (!damaged()) {
        if (length) *length = own;
        return offset;
    }
    Protect(
        [&] {
            // Each look, a retry's too, asks the block for its size afresh.
            fSize = VMemGetHandleSize(fBlock);
            if (damaged()) Failure(kVarTextDamagedError, 0);
        },
        [&](TryHandler& h) {
            char text[160];
            _UDSSPRINTF(gClient, text, sizeof text,
                        "A Fatal Error Has Occurred In Ombrel\n\nError: %d, At Offset: %ld in Length: %ld.",
                        kVarTextDamagedError,
                        static_cast<long>(kHeadSize + RawOffset(section) +
                                          (section < kEnd ? Length(section) : 0)),
                        static_cast<long>(BlockSize()));
            int answer = UDLGMESSAGE(gClient, idApp, text, "", kFatalBoxStyle);
            if (answer == uanswer::Retry) {
                RetryException(h);
            } else if (answer == uanswer::Ignore) {
                h.propagate = false;
                offset = 0;
                own = 0;
            }
        });
    if (length) *length = own;
    return offset;
}

int32_t VVarText::GetPostset(int16_t section, int32_t* length) {
    if (!fRecord || section < 0 || section >= kEnd) {
        if (length) *length = 0;
        return 0;
    }
    int32_t postset = 0;
    for (int16_t k = kEnd - 1; k > section; --k)
        if (IsPresent(k)) postset += Length(k);
    if (length) *length = Length(section);
    return postset;
}

int32_t VVarText::SetOffset(int16_t section, int16_t length) {
    if (!fRecord || section < 0 || section >= kEnd) return 0;
    StoreLength(section, length);
    return RawOffset(kEnd);
}

uint32_t VVarText::ReplaceMem(const void* data, uint32_t length, int16_t section) {
    if (!fRecord || section < 0 || section >= kEnd) return 0;
    int32_t total = GetOffset(kEnd);
    int32_t oldLength = 0;
    int32_t postset = GetPostset(section, &oldLength);
    int32_t start = kHeadSize + GetOffset(section);
    // A damaged record the user chose to ignore is never written to.
    if (!Consistent()) return 0;
    bool present = IsPresent(section);
    int64_t newSize = static_cast<int64_t>(kHeadSize) + total;
    if (present) newSize += static_cast<int64_t>(length) - oldLength;
    if (length > static_cast<uint32_t>(kMaxSection) || newSize > kMaxRecord || oldLength < 0)
        Failure(ustatus::kMemFull, 0);
    auto newLength = static_cast<int16_t>(length);

    if (present && newLength != oldLength) {
        // The block is unlocked to change its size and locked again, failure
        // or not, so the kept address is always current.
        auto resize = [&] {
            VMemUnlock(fBlock);
            ProtectAndPass(
                [&] {
                    VMemSetHandleSize(fBlock, static_cast<uint32_t>(newSize));
                    if (VMemGetError() != kMemErrNone) Failure(ustatus::kMemFull, 0);
                },
                [&] {
                    fRecord = static_cast<uint8_t*>(VMemLock(fBlock));
                    fSize = VMemGetHandleSize(fBlock);
                });
            fRecord = static_cast<uint8_t*>(VMemLock(fBlock));
            fSize = VMemGetHandleSize(fBlock);
            if (!fRecord) Failure(kVarTextLockError, 0);
        };
        if (newLength < oldLength) {
            // Shrinking: the later sections move down first, so the record is
            // whole at its new length before the block gets smaller.
            std::memmove(fRecord + start + newLength, fRecord + start + oldLength,
                         static_cast<size_t>(postset));
            StoreLength(section, newLength);
            resize();
        } else {
            resize();  // a block that cannot grow fails here, with nothing moved
            std::memmove(fRecord + start + newLength, fRecord + start + oldLength,
                         static_cast<size_t>(postset));
        }
    }
    if (data && present) std::memcpy(fRecord + start, data, length);
    StoreLength(section, newLength);
    return static_cast<uint32_t>(kHeadSize + RawOffset(kEnd));
}

uint8_t* VVarText::SectionAddress(int16_t section, int32_t* length) {
    if (!fRecord) {
        if (length) *length = 0;
        return nullptr;
    }
    int32_t offset = GetOffset(section, length);
    return fRecord + kHeadSize + offset;
}

uint8_t* VVarText::GetSymbolText(int32_t* length) { return SectionAddress(0, length); }
uint32_t VVarText::SetSymbolText(const void* text, int32_t length) {
    return length < 0 ? 0 : ReplaceMem(text, static_cast<uint32_t>(length), 0);
}
uint8_t* VVarText::GetSymbolStyleHandle(int32_t* length) { return SectionAddress(1, length); }
uint32_t VVarText::SetSymbolStyleHandle(const void* runs, int16_t count) {
    return SetStyleHandle(1, runs, count);
}
uint8_t* VVarText::GetNoteText(int32_t* length) { return SectionAddress(2, length); }
uint32_t VVarText::SetNoteText(const void* text, int32_t length) {
    return length < 0 ? 0 : ReplaceMem(text, static_cast<uint32_t>(length), 2);
}
uint8_t* VVarText::GetNoteStyleHandle(int32_t* length) { return SectionAddress(3, length); }
uint32_t VVarText::SetNoteStyleHandle(const void* runs, int16_t count) {
    return SetStyleHandle(3, runs, count);
}
uint8_t* VVarText::GetSymbolNumber(int32_t* length) { return SectionAddress(6, length); }
uint32_t VVarText::SetSymbolNumber(const void* bytes, int32_t length) {
    return length < 0 ? 0 : ReplaceMem(bytes, static_cast<uint32_t>(length), 6);
}
uint8_t* VVarText::GetNotecardTitle() { return SectionAddress(7, nullptr); }
uint32_t VVarText::SetNotecardTitle(const void* bytes, int32_t length) {
    return length < 0 ? 0 : ReplaceMem(bytes, static_cast<uint32_t>(length), 7);
}

uint32_t VVarText::SetSymbolNumber(int32_t number) {
    uint8_t text[16];
    int n = _UDSSPRINTF(gClient, reinterpret_cast<char*>(text) + 1, sizeof text - 1, "%ld",
                        static_cast<long>(number));
    text[0] = static_cast<uint8_t>(n);
    return ReplaceMem(text, static_cast<uint32_t>(n + 1), 6);
}

uint32_t VVarText::SetSymbolNumber(double number) {
    // Formatted as "%.5f" would be in the C locale: the program runs under
    // the user's locale, whose decimal point may be a comma, and the stored
    // number always has a point.
    char formatted[64];
    auto [end, error] = std::to_chars(formatted, formatted + 63, number, std::chars_format::fixed, 5);
    if (error != std::errc()) return 0;
    *end = '\0';
    int n = static_cast<int>(end - formatted);
    if (char* point = std::strchr(formatted, '.')) {
        char* last = formatted + n - 1;
        while (last > point && *last == '0') *last-- = '\0';
        if (last == point) {
            last[1] = '0';
            last[2] = '\0';
        }
        n = static_cast<int>(std::strlen(formatted));
    }
    uint8_t text[65];
    text[0] = static_cast<uint8_t>(n);
    std::memcpy(text + 1, formatted, static_cast<size_t>(n));
    return ReplaceMem(text, static_cast<uint32_t>(n + 1), 6);
}

uint32_t VVarText::SetStyleHandle(int16_t section, const void* runs, int16_t count) {
    if (section != 1 && section != 3) return 0;
    if (count < 0 || (count > 0 && !runs)) return 0;
    uint32_t length = count == 0 ? 0 : 2u + static_cast<uint32_t>(kRunSize) * count;
    return ReplaceMem(count == 0 ? nullptr : runs, length, section);
}

uint32_t VVarText::SetOneStyle(int16_t section, const tyScrpSTElement* style, int32_t value,
                               uint16_t parts) {
    if (!fRecord || !style || value == 0 || parts == 0) return 0;
    if (section != 1 && section != 3) return 0;
    int32_t length = 0;
    uint8_t* runs = SectionAddress(section, &length);
    int16_t count = 0;
    if (length >= 2) std::memcpy(&count, runs, sizeof count);
    if (!Consistent() || count < 1 || length < 2 + kRunSize) return 0;  // no first run to edit
    tyScrpSTElement run;
    std::memcpy(&run, runs + 2, sizeof run);
    if (parts & 0x02) run.lineHeight = style->lineHeight;
    if (parts & 0x04) run.ascent = style->ascent;
    if (parts & 0x08) run.font = style->font;
    if (parts & 0x40) run.size = style->size;
    if (parts & 0x80) run.color = style->color;
    if (parts & (0x10 | 0x20)) {
        if (style->face == 0)
            run.face = 0;
        else if (parts & 0x10)
            run.face &= static_cast<uint8_t>(~style->face);
        else
            run.face |= style->face;
    }
    std::memcpy(runs + 2, &run, sizeof run);
    return static_cast<uint32_t>(kHeadSize + RawOffset(kEnd));
}

void VVarText::GetStyleInUCS(FontMapper* mapper, int16_t section, std::vector<tagUEtxtMultifontAttrs>& out) {
    out.clear();
    if (section != 1 && section != 3) Failure(kSectionError, kSectionMessage);
    if (!fRecord) return;
    int32_t length = 0;
    const uint8_t* runs = SectionAddress(section, &length);
    if (length < 2) return;
    int16_t count = 0;
    std::memcpy(&count, runs, sizeof count);
    if (count == 0) return;
    if (count < 0 || 2 + int64_t{count} * kRunSize > length) Failure(kVarTextRunsError, 0);
    int32_t textLength = 0;
    SectionAddress(section == 1 ? 0 : 2, &textLength);
    out.resize(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) {
        tyScrpSTElement run;
        std::memcpy(&run, runs + 2 + i * kRunSize, sizeof run);
        tagUEtxtMultifontAttrs& record = out[static_cast<size_t>(i)];
        ConvertVLTStyleToUCS(mapper, run, record);
        if (i + 1 < count) {
            tyScrpSTElement next;
            std::memcpy(&next, runs + 2 + (i + 1) * kRunSize, sizeof next);
            record.end = next.start;
        } else {
            record.end = textLength + 1;
        }
    }
}

VMemDesc* VVarText::GetStyleInUCS(FontMapper* mapper, int16_t section) {
    std::vector<tagUEtxtMultifontAttrs> records;
    GetStyleInUCS(mapper, section, records);
    if (records.empty()) return nullptr;
    const auto count = static_cast<int16_t>(records.size());
    VMemDesc* block = VMemAllocHandle(2 + uint32_t(count) * kTWAttrsBytes);
    FailNIL(block);
    auto* out = static_cast<uint8_t*>(VMemLock(block));
    if (!out) {
        VMemFreeHandle(block);
        Failure(kVarTextLockError, 0);
    }
    std::memcpy(out, &count, sizeof count);
    std::memcpy(out + 2, records.data(), records.size() * sizeof(tagUEtxtMultifontAttrs));
    VMemUnlock(block);
    return block;
}

VMemDesc* VVarText::SetStyleFromUCS(FontMapper* mapper, int16_t section, const void* list) {
    if ((section != 1 && section != 3) || !list) return nullptr;
    int16_t count = 0;
    std::memcpy(&count, list, sizeof count);
    if (count <= 0) return nullptr;
    VMemDesc* block = VMemAllocHandle(2 + uint32_t(count) * kRunSize);
    FailNIL(block);
    auto* out = static_cast<uint8_t*>(VMemLock(block));
    if (!out) {
        VMemFreeHandle(block);
        Failure(kVarTextLockError, 0);
    }
    std::memcpy(out, &count, sizeof count);
    const auto* records = static_cast<const uint8_t*>(list) + 2;
    for (int16_t i = 0; i < count; ++i) {
        tagUEtxtMultifontAttrs record;
        std::memcpy(&record, records + i * kTWAttrsBytes, sizeof record);
        tyScrpSTElement run{};
        ConvertUCSStyleToVLT(mapper, record, run);
        std::memcpy(out + 2 + i * kRunSize, &run, sizeof run);
    }
    ProtectAndPass([&] { SetStyleHandle(section, out, count); },
                   [&] {
                       VMemUnlock(block);
                       VMemFreeHandle(block);
                   });
    VMemUnlock(block);
    return block;
}

newShortMTERec* VVarText::GetMTERec(int16_t n) {
    if (!fRecord || n < 1 || n > 3) return nullptr;
    return reinterpret_cast<newShortMTERec*>(fRecord + 20 + 12 * (n - 1));
}

bool VVarText::SetMTERec(const newShortMTERec* record, int16_t n, uint16_t parts) {
    newShortMTERec* target = GetMTERec(n);
    if (!target || !record || (parts & 7) == 0) return false;
    if ((parts & 7) == 7) {
        std::memcpy(target, record, sizeof *target);
        return true;
    }
    if (parts & 1) target->destRect = record->destRect;
    if (parts & 2) target->justification = record->justification;
    if (parts & 4) target->flag = record->flag;
    return true;
}

// ---- Stored and working forms ----

namespace {
constexpr int32_t kLengthsOffset = 0;
constexpr int32_t kMTEOffset = 20;
constexpr int32_t kMTECount = 3;
constexpr int32_t kMTESize = 12;
// The five 16-bit fields of a text-edit record and its two bytes.
constexpr uint8_t kMTEConvertStr[] = {'d', 5, 'b', 2, 0, 0};
constexpr uint8_t kLengthsConvertStr[] = {'d', VVarText::kEnd, 0, 0};

int16_t Load16(const uint8_t* at, bool stored) {
    uint16_t v;
    std::memcpy(&v, at, sizeof v);
    if (stored) v = __builtin_bswap16(v);
    return static_cast<int16_t>(v);
}

void SwapMTERecords(uint8_t* record) {
    for (int32_t n = 0; n < kMTECount; ++n) ByteSwapStruct(record + kMTEOffset + n * kMTESize, kMTEConvertStr);
}
}  // namespace

VVarText::Sections VVarText::CheckedSections(bool stored) {
    Sections s{};
    int64_t offset = 0;
    for (int16_t k = 0; k < kEnd; ++k) {
        if (!IsPresent(k)) continue;
        int16_t length = Load16(fRecord + kLengthsOffset + 2 * k, stored);
        if (length < 0) Failure(kVarTextDamagedError, 0);
        s.start[k] = static_cast<int32_t>(kHeadSize + offset);
        s.length[k] = length;
        offset += length;
    }
    if (kHeadSize + offset > BlockSize()) Failure(kVarTextDamagedError, 0);
    for (int16_t k : {int16_t{1}, int16_t{3}}) {
        if (s.length[k] == 0) continue;
        if (s.length[k] < 2) Failure(kVarTextRunsError, 0);
        int16_t count = Load16(fRecord + s.start[k], stored);
        if (count < 0 || 2 + static_cast<int64_t>(kRunSize) * count > s.length[k]) Failure(kVarTextRunsError, 0);
    }
    // The number and the title each begin with their length.
    for (int16_t k : {int16_t{6}, int16_t{7}})
        if (s.length[k] > 0 && fRecord[s.start[k]] + 1 > s.length[k]) Failure(kVarTextDamagedError, 0);
    return s;
}

void VVarText::ConvertStyleRuns(uint8_t* section, int32_t length, bool countStored) {
    if (!section || length < 2) Failure(kVarTextRunsError, 0);
    int16_t count = Load16(section, countStored);
    if (count < 0 || 2 + static_cast<int64_t>(kRunSize) * count > length) Failure(kVarTextRunsError, 0);
    if (countStored) ByteSwapINT16At(section);
    for (int16_t i = 0; i < count; ++i) ByteSwapStruct(section + 2 + i * kRunSize, tyElmStScrpConvertStr);
    if (!countStored) ByteSwapINT16At(section);
}

uint8_t* VVarText::TranslateText(uint8_t* text, int32_t length, int direction) {
    FontManager::TranslateText(text, length, direction);
    return text;
}

void VVarText::ConvertVarText() {
    if (!fRecord) return;
    Sections s = CheckedSections(true);
    ByteSwapStruct(fRecord + kLengthsOffset, kLengthsConvertStr);
    SwapMTERecords(fRecord);
    for (int16_t k : {int16_t{3}, int16_t{1}})
        if (s.length[k] > 0) ConvertStyleRuns(fRecord + s.start[k], s.length[k], true);
    TranslateText(fRecord + s.start[6], s.length[6], kToWindowsSet);
    TranslateText(fRecord + s.start[0], s.length[0], kToWindowsSet);
    TranslateText(fRecord + s.start[2], s.length[2], kToWindowsSet);
    if (s.length[2] > 0 && s.length[7] > 0) TranslateText(fRecord + s.start[7] + 1, fRecord[s.start[7]], kToWindowsSet);
}

void VVarText::UnConvertVarText() {
    if (!fRecord) return;
    Sections s = CheckedSections(false);
    TranslateText(fRecord + s.start[6], s.length[6], kToMacintoshSet);
    TranslateText(fRecord + s.start[0], s.length[0], kToMacintoshSet);
    TranslateText(fRecord + s.start[2], s.length[2], kToMacintoshSet);
    if (s.length[2] > 0 && s.length[7] > 0)
        TranslateText(fRecord + s.start[7] + 1, fRecord[s.start[7]], kToMacintoshSet);
    for (int16_t k : {int16_t{3}, int16_t{1}})
        if (s.length[k] > 0) ConvertStyleRuns(fRecord + s.start[k], s.length[k], false);
    SwapMTERecords(fRecord);
    ByteSwapStruct(fRecord + kLengthsOffset, kLengthsConvertStr);
}
