// The pattern brushes of the document patterns. Pens and fills use pattern
// types 0 to 35 (document pattern numbers less 1); types 1 to 35 are 8 x 8
// bit patterns loaded from the program's pattern list at start-up. Each
// toolkit brush is made on first use and kept for the run; enlarged copies
// serve printers whose resolution is a multiple of the screen's.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "platform/toolkit/Types.h"

inline constexpr int16_t kBrushPatternCount = 35;
inline constexpr int32_t kPatternListType = 987;
inline constexpr int32_t kPatternListId = 257;

struct tyBrushEntry {
    UId brush = 0;          // the 8 x 8 brush, 0 until first asked for
    uint16_t rows[8] = {};  // top to bottom, each row's byte in both halves of its word
    int16_t scaleX = 0;     // the scale the large brush was last built for
    int16_t scaleY = 0;
    UId largeBrush = 0;     // 0 when none
};

class BrushManager : public VObject {
public:
    // Loads the pattern list; false when it is missing, short or cannot be
    // locked (the entries then stay blank).
    virtual bool IBrushManager();
    // Builds the entry's brush enlarged scaleX by scaleY times.
    virtual void BuildLargePat(int16_t type, int16_t scaleX, int16_t scaleY);
    // The brush of a type (1 to 35) at a scale, 0 for any other type or when
    // none can be made. A scale that once gave no brush is not tried again
    // until another scale has been asked for.
    virtual UId GetPattern(int16_t type, int16_t scaleX, int16_t scaleY);
    // Releases every brush made.
    virtual void TermBrushManager();

    // The entry of a type 1 to 35; null for any other.
    const tyBrushEntry* GetEntry(int16_t type) const;

private:
    tyBrushEntry fEntries[kBrushPatternCount];
};

// The one pattern manager; null before InitBrushMgr and after DestroyBrushMgr.
extern BrushManager* gBrushManager;

// Makes the manager and loads the patterns; answers whether they loaded.
bool InitBrushMgr();
// GetPattern of the manager; 0 when there is none.
UId BrushMgr_GetPattern(int16_t type, int16_t scaleX, int16_t scaleY);
void DestroyBrushMgr();
