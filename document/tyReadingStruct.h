// The state of one read: what every read and write carries, and what only a
// read needs.
#pragma once

#include <cstdint>

#include "document/tyIOStruct.h"

class ReadingIndexInfo;

class tyReadingStruct : public tyIOStruct {
public:
    // Bit 0: the data do not look like a document of this program or of
    // Ombrel, and the report's question says so.
    uint16_t flags = 0;
    // Stored drawings mapped to the drawings their contents go into; owned.
    ReadingIndexInfo* targetMap = nullptr;
    uint8_t selectFlag = 0;        // the selected flag objects and connections read get

    // Where the data's own defaults record puts the font table and the
    // Windows block: when clipboard data are read, the root's defaults are
    // those of the document pasted into, whose positions mean nothing here.
    struct FontPlaces {
        char fontTableTag[4];
        uint32_t fontTableOffset;
        uint32_t fontTableLength;
        uint32_t windowsBlockOffset;
        char windowsBlockMark[2];
    } fontPlaces{};
    // Bytes in the stream, -1 while unknown: every length and count read is
    // held against what is left of it.
    int64_t dataLength = -1;

    static constexpr uint16_t kNotADocument = 1;

    ~tyReadingStruct() override;

    // Prepares a read; the caller may then set the chart drawing, the counts,
    // the mark plane and the paste offset. The error stack is left as it is.
    void InitReadStruct(TDocRoot* root, VStream* stream, int32_t mode);

    // The drawing record read from that stored index.
    OMDwgRec* GetDrawingPtr(int16_t stored) override;
    bool PresentErrorMsg() override;

    bool ShouldReplaceHeader() const { return (mode & 3) != 0; }
    bool ShouldReplaceDefaults() const { return (mode & 3) != 0; }
    bool ShouldReadDrawings() const { return true; }
    bool ShouldReadFontInfo() const { return true; }

    // The drawing the contents of a stored drawing go into; 0 when none is
    // named.
    int16_t GetTargetDwgFor(int16_t stored);
    void AddTargetForDwg(int16_t stored, int16_t target);
};
