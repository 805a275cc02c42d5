// The notecard window: the page of free styled text attached to one symbol,
// read and edited in a text world that fills the window.
//
// The notecard lives in the symbol's styled-text record (text, runs, title
// and text-edit record 2) and in the object record (its rectangle, scroll
// position and this window). While the window is open the world holds the
// live text; it is written back into the record when the window is
// deactivated, closed, printed from or saved from (UpdateVarText), so every
// reader of the record sees what the window shows. The window's canvas is as
// large as the text, scrolled to the stored position, and the world is
// measured with the printer's context, so the text wraps as it will print.
//
// Closing keeps the rectangle, scroll position and text in the symbol; a
// notecard closed with no text loses its title and its rectangle, and so
// ceases to exist.
#pragma once

#include <cstdint>

#include "editor/OMWindow.h"
#include "framework/Points.h"
#include "platform/toolkit/Types.h"

class TDocRoot;
class VDocument;
class VStr255;
struct OMObjectRec;
struct UDrawRec;
struct VMemDesc;

class OMNotecardWindow : public OMWindow {
public:
    static constexpr int32_t kKind = 2;

    TDocRoot* fDocRoot = nullptr;
    int16_t fObject = 0;          // the symbol's object index
    uint8_t fCreationFlag = 0;
    UId fTextWorld = 0;           // 0 before creation and after destruction

    // Makes the window on the rectangle, with its canvas and its text world
    // filled from the symbol's record, titled, shown and in front.
    bool IOMNotecardWindow(int16_t drawing, int16_t object, VDocument* document, const tagRECT& rect,
                           uint8_t creationFlag);
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    int16_t GetObjectIndex() const { return fObject; }
    // The symbol's styled-text record; fails with 121, 12 for a shape that
    // carries no such record (free text, palette line).
    VMemDesc* GetNotecardTextHandle();
    // The window title: "Notecard for "<title>"".
    void RefreshTitle();
    // Writes the world's text, runs and justification into the symbol's
    // record. The old record stays on any failure; a text the record cannot
    // hold is refused with a message (kVarTextTooLargeError, message 1).
    void UpdateVarText();
    void DrawTextInWindow(UId graf, UDrawRec* rec);
    // Lays the text out at a new width (the page's), measured afresh when
    // the printer changed, and fits the canvas to it.
    void SetTextWidth(int16_t width, bool remeasure);

    bool DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    void DoSetupMenus() override;
    void DoMenuCommand(int32_t command) override;
    bool Activate(bool active) override;
    void DoFocus(bool focused) override;
    void Destroy() override;
    bool DoUnspecifiedMsg(UMsg* msg) override;
    void Draw(UId graf, UDrawRec* rec, UMsg* msg) override;
    // The outermost start opens the printer's measuring context for the
    // world; the matching stop gives it the printer's standing one back.
    // 0 when no graf can be had.
    UId StartDrawing(int16_t flag, void* info) override;
    void StopDrawing(UId graf, void* info) override;
    // Writes the text back, clears the title of an emptied notecard, hides.
    void Close() override;
    // Never lets a failure out; the window stays open when one stops it.
    bool CloseByUser() override;
    void WindowRectChange(const tagRECT& rect, int32_t value, UMsg* msg) override;
    int32_t CustomizeInstCreate(UId& parent, UInstRec* rec, UWndCreate* create, UFilterRec* filter) override;

protected:
    // A key that edits the text: the one place typing reaches the world.
    virtual void TypeKey(int16_t ch, int32_t vkey, int32_t modifiers, UId graf);

private:
    OMObjectRec* Symbol();
    void FitCanvasToText(UId graf);
    void BringChartWindowForward();
    // The chart window forward, then closed as the user closes it; nothing
    // when the text cannot be stored.
    void CloseToChart();
};

// The notecard window of a view, or null when it is a window of another kind.
OMNotecardWindow* AsNotecardWindow(VView* view);

// The title of a symbol's notecard: its stored characters, or decorated
// "Notecard for "<title>"". Empty for a shape that cannot have a notecard.
void NCGetNotecardTitle(TDocRoot* root, int16_t drawing, int16_t object, VStr255& out, bool decorated);
// Whether the record's notecard text is longer than 0; its lock stays as it
// was.
bool NCHasNotecardText(VMemDesc* record);
// Text-edit record 2 to the default justification with its flag bytes
// cleared, and one notecard run in the default font, style and size.
void SetupNotecardDefaults(TDocRoot* root, VMemDesc* record);
