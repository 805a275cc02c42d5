// Applying a set of text attributes (the Text menus' choices) to the whole
// text of every selected symbol. A caption may change width so that its
// first line breaks where it did before, kept inside the drawing. Each item
// keeps a copy of its symbol's text record as it was; the first run
// restyles, and undo and redo only exchange the copy with the symbol's
// record, so the item always holds the version not shown and the commit
// frees that one. A selection already off the drawing is refused
// ("Illegal Resize").
#pragma once

#include <cstdint>

#include "editor/ResizeCommand.h"
#include "text/CurrentFontInfo.h"

class ChangeTextCommand : public ResizeCommand {
public:
    tyCurrentFontInfo fTextAttributes{};
    int16_t fApplied = 0;  // 1 once the attributes have been applied

    using ResizeCommand::ResizeCommand;

    virtual bool IChangeTextCommand(int32_t number, VEvtHandler* handler, const tyCurrentFontInfo& attributes);

    void Commit() override;
    void Free() override;
    // Restyles (the first time) or exchanges the records, then puts each
    // item's rectangle in place.
    void UpdateDocument() override;
    // Also keeps a copy of the symbol's text record, none for a symbol
    // without text.
    BoundsObjectItem* AddRectObject(const OMObjectRec* obj) override;
    // The rectangles change only while the text is restyled.
    void CalculateNewBounds() override;

private:
    void FreeSavedRecords();
};
