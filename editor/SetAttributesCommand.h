// The base of the commands that restyle things (arrows, thickness, dashes,
// caption binding, text background, colours, patterns, number display):
// with anything selected in its drawing it changes the selected symbols and
// connecting lines, keeping their old values in an undo array; with nothing
// selected it changes the settings new symbols and lines take. Undo and redo
// flip between the new values and the recorded old ones.
//
// A command whose selection holds nothing it can change (a fill colour with
// only connecting lines selected) changes nothing, and so is neither kept
// for undo nor counted as a change.
#pragma once

#include <cstdint>

#include "editor/AttributeUndo.h"
#include "editor/SetDefaultsCommand.h"
#include "framework/Array.h"

struct OMDwgRec;

class SetAttributesCommand : public SetDefaultsCommand {
public:
    int16_t fDrawing = 0;
    VArray* fUndo = nullptr;        // owned
    uint8_t fItemsRecorded = 0;     // the recorded entries are changed, not the settings
    uint8_t fLinesRecorded = 0;
    VArrayProc fChange = nullptr;
    VArrayProc fPutBack = nullptr;

    SetAttributesCommand(int16_t drawing, VArrayProc change, VArrayProc putBack)
        : fDrawing(drawing), fChange(change), fPutBack(putBack) {}

    // Makes the undo array; answers true.
    virtual bool IAttributesCommand();
    virtual ~SetAttributesCommand();
    // Whether anything at all is selected in the drawing.
    virtual bool SelectedItems();
    virtual void UpdateItems();
    // Fills the change information with the drawing, its arrays and the new
    // value.
    virtual void SetAttributes(tyAttributesChangeInfo* info);
    // Called after every UpdateItems.
    virtual void DoAttributesAction();
    virtual OMDwgRec* GetDrawingPtr();
    virtual TObjArray* GetObjectArray();
    virtual TConnectArray* GetConnectArray();

    void DoIt() override;
    // Within a drawing context of the chart window: the recorded items, or
    // else the settings.
    void UpdateDocument() override;
    void Free() override;

protected:
    // Records the selection with the kind: the symbols when the flag says
    // so (and, unless countSymbols is false, only while symbols are
    // selected), the lines likewise.
    void RecordSelection(int16_t kind, bool symbols, bool lines, bool countSymbols = true);
    // The drawing, arrays and root, without a value.
    tyAttributesChangeInfo BaseInfo();
};
