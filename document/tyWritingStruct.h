// The state of one write: what every read and write carries, and the planes
// that choose the records written.
#pragma once

#include <cstdint>

#include "document/tyIOStruct.h"

class tyWritingStruct : public tyIOStruct {
public:
    // When set, a record is written only when it carries one of these planes...
    uint32_t includePlane = 0;
    // ...and never when it carries one of these.
    uint32_t excludePlane = 0;

    // Prepares a write; the caller may then set the chart drawing, the counts,
    // the planes and the paste offset. The error stack is left as it is.
    void InitWriteStruct(TDocRoot* root, VStream* stream, int32_t mode);

    // The drawing that holds that input/output index.
    OMDwgRec* GetDrawingPtr(int16_t ioIndex) override;
    // Forgets the drawing found last: the drawings were numbered afresh.
    void ForgetFoundDrawing() { foundIOIndex = foundSlot = -1; }
    bool PresentErrorMsg() override;

    bool ShouldWriteFontInfo() const { return true; }
    bool ShouldWriteTextAndPictsFor() const { return true; }

private:
    // Every record of a drawing asks for its drawing: the slot found last for
    // an input/output index, kept while the drawings' numbering stands.
    int16_t foundIOIndex = -1;
    int16_t foundSlot = -1;
};
