// The inside of a text world: its records, the blocks that hold its text,
// runs, lines and styles, and the operations of the store, its styles and its
// layout. Only the text widget's own files include this.
//
// A world is a memory block holding a TextWorld; its MFTextStore is another,
// and the store's four tables are blocks of their own. Nothing is locked
// between calls: every entry point opens a TextSession, which locks the lot,
// and closes it before it returns, so no pointer into a world outlives one
// call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/Types.h"
#include "platform/toolkit/Windows.h"
#include "text/TextWidget.h"

namespace textworld {

// Store options.
namespace opt {
enum : uint32_t {
    Left = 0x2,
    Option4 = 0x4,
    Opaque = 0x100,
    NoDraw = 0x200,
    Clip = 0x400,
    AutoSize = 0x800,
    MeasureDC = 0x1000,
    Centred = 0x10000,
    Right = 0x20000,
    AlignMask = Left | Centred | Right,
};
}

// Relayout rules.
enum class Rule { Insert = 1, Delete = 2, Restyle = 4 };

// Measuring purposes: bit 4 layout, bit 2 the measuring context, bit 1 the
// drawing context.
inline constexpr int32_t kPurposeLayout = 6, kPurposeDraw = 3, kPurposeCaret = 2;

struct MFRunRec {
    int32_t first;
    int32_t style;
};

struct MFLineRec {
    int32_t first;
    int16_t height, ascent, width;
};

// What a style is made of; two styles are equal when these match (the
// requested height aside).
struct MFStyle {
    UId font = 0;
    UGrafColor colour{};
    int16_t spacing = 0;
    int16_t requestedHeight = 0;
};

struct MFStyleRec {
    MFStyle style;
    int16_t lineHeight, ascent;
    int32_t uses;  // 0 or less: free
};

enum Block { kText = 0, kRuns = 1, kLines = 2, kStyles = 3 };

struct MFTextStore {
    Client* client;
    UId window;
    UId dc;
    UId measureDC;
    UId defaultFont;
    uint32_t options;
    URect dest, view;
    int16_t extraSpacing;
    int32_t length;
    char* text;
    int32_t runCount;
    MFRunRec* runs;
    int32_t lineCount;
    MFLineRec* lines;
    int32_t styleCount;
    MFStyleRec* styles;
    // Written by every relayout: the first character to redraw, how many,
    // the bottom of the replaced lines and the change of total height.
    int32_t changedFirst, changedCount, changedBottom, changedHeight;
    int32_t maxSize;
    int32_t textBlockSize;
    uint8_t caretAtLineStart;
    uint8_t hitWithinLine;
    UId blocks[4];
};

struct TextWorld {
    uint32_t magic;
    intptr_t userData;
    UId self;
    uint8_t wordSelect;
    uint8_t active;
    uint8_t typingPending;
    int32_t clickAnchor;
    int32_t selAnchor, selEnd;
    int16_t viewWidth, viewHeight;
    uint32_t createFlags;
    MFStyle defaultStyle;
    MFStyle typingStyle;
    UGrafColor background;
    int16_t caretWidth, caretHeight, caretX, caretY;
    int32_t caretLine;
    MFTextStore* store;
    UId storeHandle;
    uint32_t nativeWindow;
};
inline constexpr uint32_t kWorldMagic = 0x54575244;  // "TWRD"

// One call's hold on a world: locks the world, its store and the four tables
// on opening and unlocks them in the reverse order on closing. Fonts that an
// edit stopped using are released only when the session closes (or settles),
// after the tables have their final contents, so that an edit rolled back
// never leaves a style naming a released font. The client's status as the
// work left it survives the unlocking.
class TextSession {
public:
    // A session on the world named by handle; ok() is false when the handle
    // names no live world.
    TextSession(Client& c, UId handle);
    // A session on a world being made: the blocks are already locked.
    TextSession(Client& c, TextWorld* world, MFTextStore* store);
    ~TextSession();
    TextSession(const TextSession&) = delete;
    TextSession& operator=(const TextSession&) = delete;

    bool ok() const { return world_ != nullptr; }
    Client& client() { return c_; }
    TextWorld& world() { return *world_; }
    MFTextStore& store() { return *store_; }

    // A font that may no longer be held by the world: released when the
    // session settles unless something still holds it.
    void maybeRelease(UId font);
    // A font the world was just given a reference of: kept when something in
    // the world holds it and the world held no reference of it before, else
    // that reference is given back when the session settles.
    void adopted(UId font, bool heldBefore);
    // True when the world has a reference of the font: something holds it,
    // or it waits to be released when the session settles.
    bool owns(UId font);
    // Releases every font that no style, typing style or default holds.
    void settleFonts();
    // Stops the session from unlocking (the world was destroyed).
    void forget() { world_ = nullptr; store_ = nullptr; }

    // The font this call last selected into a context, so that measuring a
    // run after a run of the same style selects nothing.
    UId selectedGraf = 0;
    UId selectedFont = 0;

private:
    Client& c_;
    UId handle_ = 0;
    TextWorld* world_ = nullptr;
    MFTextStore* store_ = nullptr;
    bool locked_ = false;
    std::vector<UId> candidates_;  // fonts to check when settling
    std::vector<UId> extra_;       // references given to the world twice
};

// ---- Blocks (TextStore.cpp)
void* MemAlloc(MFTextStore& s, int block, uint32_t size);
void* MemReAlloc(MFTextStore& s, int block, uint32_t size);
uint32_t MemGetSize(MFTextStore& s, int block);
bool MemLockAll(MFTextStore& s);
void MemUnlockAll(MFTextStore& s);
void MemFreeAll(MFTextStore& s);

// ---- Store (TextStore.cpp)
bool MFCreate(TextSession& t, int32_t maxSize);
// Inserts count characters at position in the style; false (nothing changed)
// when refused or a table cannot grow. The count is the one already cut to
// what the world can hold.
bool MFInsert(TextSession& t, int32_t position, const char* chars, int32_t count, const MFStyle& style);
bool MFChangeStyle(TextSession& t, int32_t position, int32_t count, const MFStyle& style);
bool MFDelete(TextSession& t, int32_t position, int32_t count);
// Inserts the characters into the run of the character before the position
// and relays out with the restyle rule; false when nothing was inserted.
bool InsertJoining(TextSession& t, int32_t position, const char* chars, int32_t count);
void MFEmpty(TextSession& t);
// How many characters an insertion of count may really add.
int32_t RoomFor(const MFTextStore& s, int32_t count);
int32_t MFStartCharToRun(const MFTextStore& s, int32_t position);
int32_t MFStartCharToLine(const MFTextStore& s, int32_t position, int32_t* top);
bool RecalcRange(TextSession& t, int32_t position, int32_t count, Rule rule);
// Lays the whole text out again and places the caret.
void Recalculate(TextSession& t);
int32_t RunEnd(const MFTextStore& s, int32_t run);

// ---- Styles, fonts and measuring (TextStyles.cpp)
bool EqualColour(UGrafColor a, UGrafColor b);
bool EqualStyle(const MFStyle& a, const MFStyle& b);
bool FontsAreSame(Client& c, UId a, UId b);
// The index of a record of the style with one more use; -1 when the table
// cannot grow.
int32_t FindStyle(TextSession& t, const MFStyle& style);
void ReleaseStyleUse(TextSession& t, int32_t index);
// True when a style in use, the pending typing style or the default style
// holds the font.
bool WorldHoldsFont(TextSession& t, UId font);
bool SetSingleStyle(TextSession& t);
UId MFGetMeasureDC(const MFTextStore& s, int32_t purpose);
void MFSetStyleInDC(TextSession& t, const MFStyle& style, int32_t purpose);
// The width of the characters, measured in pieces and summed in 32 bits.
int32_t MFGetTextExtent(TextSession& t, const char* chars, int32_t count, int32_t purpose);
int32_t AlignOffset(const MFTextStore& s, int32_t lineWidth);
// Widths of [from, to) measured run by run in their styles.
int32_t MeasureRange(TextSession& t, int32_t from, int32_t to, int32_t purpose);
void MFCharToLoc(TextSession& t, int32_t position, int32_t* x, int32_t* y, int32_t* line);
void MFLocToChar(TextSession& t, int32_t* x, int32_t* y, int32_t* line, int32_t* position);
int32_t NormalFontSize(int32_t size);
// The font's line height and ascent by the style rule.
void StyleMetrics(TextSession& t, const MFStyle& style, int32_t purpose, int16_t* lineHeight, int16_t* ascent);

// ---- Attribute records (TextAttrs.cpp)
intptr_t InsertStyled(TextSession& t, const char* chars, int32_t count, const tagUEtxtMultifontAttrs* records,
                      int32_t bytes);
void ChangeStyleFromRecord(TextSession& t, intptr_t param, const tagUEtxtMultifontAttrs* record);
int32_t GetStyleOverRange(TextSession& t, int32_t message, intptr_t param, tagUEtxtMultifontAttrs* records);
int32_t GetMetricsOverRange(TextSession& t, intptr_t param, TWRunMetrics* metrics);

// ---- Editing (TextWidget.cpp)
// Replaces the selection with the characters, cleaned as typing cleans them
// (in a copy: the caller's buffer is left alone); answers how many
// characters the text grew by.
int32_t ReplaceSelection(TextSession& t, const char* chars, int32_t count);
// Deletes the selection and invalidates the view; nothing for an empty one.
void DeleteSelection(TextSession& t);
// The range of a message parameter: start and end clamped to the text, the
// whole text for a start of -2.
void RangeOf(const MFTextStore& s, intptr_t param, int32_t* start, int32_t* end);

// ---- Drawing, selection and caret (TextDraw.cpp)
bool HostHasCanvas(TextSession& t);
// A rectangle of the world's (canvas) units in the host window's coordinates.
URect ToWindow(TextSession& t, URect r);
void InvalidateRect(TextSession& t, const URect& r);
void Invalidate(TextSession& t);
URect PerceivedDestRect(TextSession& t);
uint32_t GetSelect(TextSession& t);
// Orders and clamps, inverts only what changed of the highlight, places the
// caret; answers the new selection.
uint32_t SetSelect(TextSession& t, int32_t a, int32_t b);
// The place of a position for the caret (caretMode) or a selection edge: x,
// the top of its line, and the line.
void SelectChar(TextSession& t, int32_t pos, bool caretMode, int32_t* x, int32_t* y, int32_t* line);
// The region covering the characters between the two positions (0 when it
// cannot be made); inverting it in the drawing context.
UId SelectRgn(TextSession& t, int32_t a, int32_t b);
bool DrawSelectRgn(TextSession& t, int32_t a, int32_t b);
void PlaceCaret(TextSession& t);
void ShowHideCaret(TextSession& t, bool show);
void UseCaret(TextSession& t);
void ReleaseCaret(TextSession& t);
void Activate(TextSession& t, bool active);
// Flags: 4 erase each drawn line first, 0x20 keep the context's text colour.
bool DrawRange(TextSession& t, uint32_t flags, int32_t start, int32_t count);
UId ClipSetup(TextSession& t);
void RestoreClip(TextSession& t, UId saved);
void DrawWorld(TextSession& t, const UDrawRec* record);

// What invalidation after typing compares: the world before the insertion.
struct TypingNote {
    URect view;
    int32_t lineCount, pos, line, lineTop, lineHeight, lastOfLine, totalHeight;
};
TypingNote NoteBeforeTyping(TextSession& t, int32_t pos);
void InvalidateAfterTyping(TextSession& t, const TypingNote& note, int32_t count, bool fullRedraw);

// ---- Keys and pointer (TextEditing.cpp)
void ProcessKey(TextSession& t, int32_t character, int32_t key, int32_t modifiers);
void HandlePointer(TextSession& t, int32_t message, intptr_t point, int32_t modifiers);
// 1 the start, 2 the end of the word at the position.
int32_t WordOffset(const MFTextStore& s, int32_t position, int32_t which);

}  // namespace textworld
