// The state of one read: what every read and write carries, and what only a
// read needs.
#pragma once

#include <cstdint>

#include "document/tyIOStruct.h"

class ReadingIndexInfo;

class tyReadingStruct : public tyIOStruct {
public:
    uint16_t flags = 0;
    // Stored drawings mapped to the drawings their contents go into; owned.
    ReadingIndexInfo* targetMap = nullptr;
    uint8_t selectFlag = 0;        // the selected flag objects and connections read get

    ~tyReadingStruct() override;

    // Prepares a read; the caller may then set the chart drawing, the counts,
    // the mark plane and the paste offset. The error stack is left as it is.
    void InitReadStruct(TDocRoot* root, VStream* stream, int32_t mode);
};
