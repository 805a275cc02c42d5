// Suppress Number (714) or Display Number (715) on the selected symbols. The
// number's presence changes the text's layout, so each symbol's text is laid
// out again, on undo as well.
#pragma once

#include <cstdint>

#include "editor/SetAttributesCommand.h"

class SuppressDisplayCommand : public SetAttributesCommand {
public:
    uint8_t fNewValue = 0, fOldDefault = 0;

    explicit SuppressDisplayCommand(int16_t drawing);

    void SetBuffers(OMDefaultRec* defaults) override;
    void SetAttributes(tyAttributesChangeInfo* info) override;
    // Within its own drawing context of the chart window.
    void UpdateItems() override;
};

void ChangeNumberShown(void* entry, intptr_t info);
void PutBackNumberShown(void* entry, intptr_t info);
