// The styled-text record of a symbol and the wrapper that reads and writes it.
//
// The record is one relocatable block: a 56-byte head of ten 16-bit section
// lengths and three 12-byte text-edit records, then the present sections in
// index order, back to back:
//   0 symbol text (an empty text is one zero byte)   1 symbol style runs
//   2 notecard text                                  3 notecard style runs
//   6 symbol number (a length byte, then digits)     7 notecard title (likewise)
// Sections 4, 5, 8 and 9 are never present; their lengths stay in the head
// but they take no bytes. A style-run section is a 16-bit run count followed
// by 20-byte runs. Sections may start at any byte, so their contents are read
// and written by copying, never through a typed pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/Object.h"
#include "imaging/QDTypes.h"

class FontMapper;
struct VMemDesc;
struct tagUEtxtMultifontAttrs;

// The layout of a piece of text: destination rectangle and justification.
struct newShortMTERec {
    QDRect destRect;
    int16_t justification;  // 0 left, 1 centred, -1 right
    uint8_t flag;           // written as 0
    uint8_t spare;
};
static_assert(sizeof(newShortMTERec) == 12);

// One style run; a run extends to the start of the next one.
#pragma pack(push, 2)
struct tyScrpSTElement {
    int32_t start;        // offset of the run's first character in its text
    int16_t lineHeight;
    int16_t ascent;
    int16_t font;         // font number, resolved through the document's font table
    uint8_t face;         // bold 1, italic 2, underline 4, outline 8, shadow 0x10, 0x20, 0x40
    uint8_t filler;
    int16_t size;         // points
    QDRGBColor color;
};
#pragma pack(pop)
static_assert(sizeof(tyScrpSTElement) == 20);

// Byte order of a run section (its count and one run) and of one run.
inline constexpr unsigned char tyStScrpConvertStr[] = {'d', 1, 'l', 1, 'd', 3, 'b', 2, 'd', 4, 0, 0};
inline constexpr unsigned char tyElmStScrpConvertStr[] = {'l', 1, 'd', 3, 'b', 2, 'd', 4, 0, 0};

// Failures of the styled-text record.
inline constexpr int16_t kVarTextLockError = 15000;     // the block cannot be locked
inline constexpr int16_t kVarTextRunsError = 15001;     // a run section shorter than its count
inline constexpr int16_t kVarTextDamagedError = 15004;  // a section runs past the block
// A text the record cannot hold: a section past 32,767 bytes or a record past
// 64 KB. The user has been told when this is raised (message 1).
inline constexpr int16_t kVarTextTooLargeError = 15005;

class VVarText : public VObject {
public:
    static constexpr int32_t kHeadSize = 56;
    static constexpr int16_t kEnd = 10;            // the section index past the last
    static constexpr uint32_t kPresenceMask = 207;  // sections 0, 1, 2, 3, 6 and 7

    // Locks the block for the wrapper's life (failure 15000 when it cannot be
    // locked; 15004 when it cannot even hold the head). A null handle gives
    // an empty wrapper.
    explicit VVarText(VMemDesc* handle);
    // Puts the block's lock back as it was; the block stays the caller's.
    ~VVarText() override;

    void IVarText(VMemDesc* handle);
    void DVarText();

    // The offset of a section from the end of the head: the total of the
    // present sections before it (for kEnd, of all present sections); its own
    // stored length through length. A section that runs past the block brings
    // up the fatal-error box: Abort raises 15004, Retry looks again, Ignore
    // answers offset 0 and length 0.
    int32_t GetOffset(int16_t section, int32_t* length = nullptr);
    // The total of the present sections after it.
    int32_t GetPostset(int16_t section, int32_t* length = nullptr);
    // Stores a new length; answers the new total of the present sections.
    int32_t SetOffset(int16_t section, int16_t length);
    // Replaces a section's bytes with length bytes of data (or only resizes it
    // when data is null) and answers the record's new size; 0 without a block.
    // A size the section or the record cannot hold is refused, and a block
    // that cannot grow fails, before any byte has moved.
    uint32_t ReplaceMem(const void* data, uint32_t length, int16_t section);

    uint8_t* GetSymbolText(int32_t* length);
    uint32_t SetSymbolText(const void* text, int32_t length);
    uint8_t* GetSymbolStyleHandle(int32_t* length);
    uint32_t SetSymbolStyleHandle(const void* runs, int16_t count);
    uint8_t* GetNoteText(int32_t* length);
    uint32_t SetNoteText(const void* text, int32_t length);
    uint8_t* GetNoteStyleHandle(int32_t* length);
    uint32_t SetNoteStyleHandle(const void* runs, int16_t count);
    uint8_t* GetSymbolNumber(int32_t* length);
    uint32_t SetSymbolNumber(const void* bytes, int32_t length);
    // The number as "%ld" behind its length byte.
    uint32_t SetSymbolNumber(int32_t number);
    // The number as "%.5f" with trailing zeros taken off (one kept after the
    // point): 2.5, 3.0, 1.23457. Values whose text would not fit 63
    // characters are refused: 0 and nothing changed.
    uint32_t SetSymbolNumber(double number);
    uint8_t* GetNotecardTitle();
    uint32_t SetNotecardTitle(const void* bytes, int32_t length);

    // Replaces section 1 or 3 with a run section (its count word first).
    uint32_t SetStyleHandle(int16_t section, const void* runs, int16_t count);
    // The runs of section 1 or 3 as the text widget's attribute records, in a
    // new block the caller frees: a 16-bit count, then the records, each
    // ending where the next run starts and the last one past the text's end.
    // Null without a block, for an empty section or a count of 0; another
    // section fails with -1100, a count the section cannot hold with 15001.
    VMemDesc* GetStyleInUCS(FontMapper* mapper, int16_t section);
    // The same records into out (emptied first), with no block to allocate:
    // what a drawing reads and lets go of at once. Fails as the block form.
    void GetStyleInUCS(FontMapper* mapper, int16_t section, std::vector<tagUEtxtMultifontAttrs>& out);
    VMemDesc* GetSymbolStyleInUCS(FontMapper* mapper) { return GetStyleInUCS(mapper, 1); }
    VMemDesc* GetNoteStyleInUCS(FontMapper* mapper) { return GetStyleInUCS(mapper, 3); }
    // The reverse: a count-prefixed list of attribute records (count, then the
    // records) as a run section, stored into section 1 or 3 and answered in a
    // new block the caller frees (the count word, then the runs). An empty
    // list, or a section other than 1 and 3, answers null and leaves the
    // record as it was.
    VMemDesc* SetStyleFromUCS(FontMapper* mapper, int16_t section, const void* list);

    // Edits the first run of section 1 or 3 by parts: 2 line height, 4 ascent,
    // 8 font, 0x40 size, 0x80 colour, 0x10 removes and 0x20 adds the style's
    // face bits (a face of 0 under either makes the run plain). Answers the
    // record's size, 0 when nothing could be done.
    uint32_t SetOneStyle(int16_t section, const tyScrpSTElement* style, int32_t value,
                         uint16_t parts);

    // The stored form (big-endian numbers, Macintosh characters) to the
    // working form, right after a record is read; and back again, on a
    // duplicate, right before it is written. The whole record is checked
    // first and nothing changes when it is damaged: sections that do not fit
    // the block, or a number or title longer than its section, fail with
    // 15004; a run section shorter than its count says with 15001.
    void ConvertVarText();
    void UnConvertVarText();
    // Converts a run section's count and runs; countStored says whether the
    // count is still big-endian (it is then converted first, else last).
    // Runs beyond length bytes fail with 15001 and nothing changes.
    static void ConvertStyleRuns(uint8_t* section, int32_t length, bool countStored);
    // Translates the characters in place, to the Windows set (direction 1) or
    // the Macintosh set (0); answers them.
    static uint8_t* TranslateText(uint8_t* text, int32_t length, int direction);

    // Text-edit record n (1 to 3), null for any other n.
    newShortMTERec* GetMTERec(int16_t n);
    // Writes parts of text-edit record n: 7 all of it, else 1 the rectangle,
    // 2 the justification, 4 the flag byte. False when nothing was written.
    bool SetMTERec(const newShortMTERec* record, int16_t n, uint16_t parts);

    uint8_t* fRecord = nullptr;  // the locked block, null on no block
    uint32_t fMask = 0;
    VMemDesc* fBlock = nullptr;

private:
    bool IsPresent(int16_t section) const { return (fMask >> section) & 1u; }
    int16_t Length(int16_t section) const;
    void StoreLength(int16_t section, int16_t length);
    uint32_t BlockSize();
    // No present length is negative and the sections fit the block.
    bool Consistent();
    // Offset and length without the damage check.
    int32_t RawOffset(int16_t section);
    // Where each present section starts and how long it is, the lengths and
    // run counts read in stored order when stored is true; fails as
    // ConvertVarText says when the record does not hold together.
    struct Sections {
        int32_t start[kEnd];
        int32_t length[kEnd];
    };
    Sections CheckedSections(bool stored);
    uint8_t* SectionAddress(int16_t section, int32_t* length);

    bool fWasLocked = false;
    // The block's size, taken when the wrapper locks it and again after each
    // of its own resizes: the block stays locked, so nothing else resizes it
    // while the wrapper lives, and every section lookup checks against it.
    uint32_t fSize = 0;
};
