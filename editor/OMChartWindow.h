// The chart window: the document window that shows and edits one drawing.
// It owns the drawing port through which everything in it is drawn, paints
// the drawing's background, grid and page breaks around the objects, the
// rulers in its canvas margins, answers the chart's keys, sets up the menus
// from the selection census, and keeps the drawing's window rectangle and
// scroll position when it closes.
//
// Zoom, scroll and ruler margins live in the window's canvas (the toolkit
// maps canvas to window coordinates); nothing here scales what it draws.
//
// Files: OMChartWindow.cpp (making, drawing, keys, activation, closing,
// titles), ChartWindowMenus.cpp (menu set-up from the census),
// ChartRulers.cpp (rulers and the ruler mark), ChartZoom.cpp (making the
// window of a drawing, zoom and reduce-to-fit), DocRootDrawing.cpp (the
// drawing of the objects, selection handles and invalidation).
#pragma once

#include <cstdint>

#include "editor/OMWindow.h"
#include "framework/DrawInfo.h"
#include "framework/Points.h"
#include "platform/toolkit/Types.h"

class imgPort;
class imgPortUCS;
class FontMapper;
class TDocRoot;
struct OMDefaultRec;
struct OMDwgRec;
struct tyCensusStruct;
struct UDrawRec;
struct hitTestStruct;
struct VMemDesc;


// Set while Ctrl+Shift+N holds the notecard outlines on the screen.
extern bool gInDisplayNotecardMode;
// Set by the shell while a deactivation must not end text editing.
extern bool gShouldIgnoreWindowDeactivate;

class ChartDrawingIndex;

class OMChartWindow : public OMWindow {
public:
    static constexpr int32_t kKind = 1;

    imgPortUCS* fPort = nullptr;   // owned
    tagPOINT fRulerMark{};         // window coordinates; (0, 0) none shown
    tagPOINT fLastEmptyClick{};    // canvas point of the last click on empty canvas
    uint8_t fEditCapture = 0;      // the text being edited took the press
    ChartDrawingIndex* fDrawingIndex = nullptr;  // owned; made by the first repaint

    // The window (not framed) with its port, of kind 1; the port measures
    // with the printer's context when the document has a printer. A window
    // that cannot be made takes its port with it.
    bool IOMChartWindow(int16_t drawing, VDocument* document, const tagRECT& frame, const char* title,
                        bool showAtStart, VCanvasDescription* canvas);
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    bool DoKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoKeyUp(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg) override;
    bool DoMouseUp(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    // The ruler marks follow the pointer; the cursor is chosen by the tool,
    // or, with context-sensitive cursors, by what lies under the pointer.
    bool DoMouseMove(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    virtual void DoContextSensitiveCursor(tagPOINT pt, int32_t modifiers, UMsg* msg);
    // A press: hit-tests the point, takes the Ctrl and Alt shortcuts (text
    // tool on a symbol, line tool on a symbol that takes lines), falls back
    // to the arrow over what the tool cannot work on when the cursors are
    // context-sensitive, and hands the press to the tool's click.
    bool DoMouseDown(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    // The tool clicks; each answers true.
    virtual bool DoArrowClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoTextClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoSymCreateClick(hitTestStruct& hit, int16_t shape, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoPolygonClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoLinkClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoManualLinkClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoBoundTextClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    virtual bool DoRenumberClick(hitTestStruct& hit, tagPOINT pt, int32_t modifiers, UMsg* msg);
    bool DoMouseDrag(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    bool DoMouseDouble(tagPOINT pt, int32_t modifiers, UMsg* msg) override;
    void DoSetupMenus() override;
    bool Activate(bool active) override;
    void DoFocus(bool focused) override;
    bool DoUnspecifiedMsg(UMsg* msg) override;
    // In-place editing first, then the text attributes, then the chart's
    // own commands (ChartCommands.h); every other command goes on.
    void DoMenuCommand(int32_t command) override;
    // Background, off-drawing area, grid and page breaks straight on the
    // graf, then the objects through the port with the printer measuring.
    void Draw(UId graf, UDrawRec* rec, UMsg* msg) override;
    // The rulers in the canvas margins.
    void DrawMargins(UId graf, UDrawRec* rec, UMsg* msg) override;
    // Nested pairs share one graf; the outermost opens the printer's
    // measuring context. 0 when no graf could be had: nothing set up.
    UId StartDrawing(int16_t flag, void* info) override;
    void StopDrawing(UId graf, void* info) override;
    // Ends text editing, keeps the window rectangle and scroll position in
    // the drawing, then closes.
    void CloseAndFree() override;
    void WindowRectChange(const tagRECT& rect, int32_t value, UMsg* msg) override;
    // The window's icon.
    int32_t CustomizeInstCreate(UId& parent, UInstRec* rec, UWndCreate* create, UFilterRec* filter) override;

    // Keeps a drawing shown reduced to fit fitted whenever the window is
    // sized; adding it twice still leaves one.
    virtual void AddReduceToFitFilter();
    virtual void RemoveReduceToFitFilter();

    // What lies under a point in window coordinates: the record is cleared
    // and filled, true on a hit. The first order asks selected lines, the
    // handles of selected symbols, other lines, then symbols; the second
    // handles, selected lines, symbols, then other lines.
    virtual bool DoHitTestAll(hitTestStruct& hit, UId graf, tagPOINT point, int32_t modifiers, UMsg* msg);
    virtual bool DoHitTestAllSymbolsFirst(hitTestStruct& hit, UId graf, tagPOINT point, int32_t modifiers,
                                          UMsg* msg);

    // Moves the ruler mark to the pointer, kept within the rulers' ends.
    void MoveRulerMark(tagPOINT pointer);

    // In-place editing of a symbol's text (ChartWindowEditing.cpp), kept in
    // the drawing record: the text world and the object being edited (0
    // none).
    uint32_t GetEditText();
    int16_t GetEditObjectIndex();
    // Opens a text world on the object, closing any editing first; false,
    // and nothing opened, when that editing could not be closed. With
    // useDefaults the world takes the document's default text attributes,
    // else the object's own record.
    bool OpenEditing(int16_t object, UId graf, bool useDefaults, bool activate);
    // Writes the text back and ends editing: an emptied free text is deleted
    // undoably, a text that outgrew its symbol gets the resize offered. True
    // when the text fits (or nothing was edited); false also when the text
    // could not be stored and editing stays open.
    bool CloseEditing(UId graf);
    uint32_t CreateTextWorldFor(int16_t object, UId graf, bool useDefaults, bool activate);
    void UpdateTextWorldFromVarText(uint32_t tw, int16_t object, UId graf);
    void UpdateVarTextFromTextWorld(int16_t object, uint32_t tw);
    // Each does nothing (and takes nothing) while nothing is edited.
    bool DoEditKeyDown(int16_t ch, int32_t vkey, int32_t modifiers, UMsg* msg);
    bool DoEditMouse(UMsg* msg);
    void DrawEdit(UId graf, UDrawRec* rec, UMsg* msg);
    bool DoEditMenuCommand(int32_t command);
    void DoEditSetupMenus();
    // Writes the edited text back into its symbol, editing going on.
    void PrepareWindForSavePrint();
    // Set from a press the text world took until the next release.
    bool SetEditCapture(bool captured);
    bool IsEditCaptured();

    // The Text menus from the census or the defaults; fills the current
    // text attributes the text commands apply.
    void DoSetupTextMenus(FontMapper* mapper, const OMDefaultRec& defaults, const tyCensusStruct& census);

    // Outlines every shown object that has a notecard, inverting, so that a
    // second pass takes them off again.
    void DrawNotecardOutlines();
};

// The chart window of a view, or null when it is a window of another kind.
OMChartWindow* AsChartWindow(VView* view);

// The graf's background: solid, the colour given as 0x00RRGGBB.
void SetDCBackAttrs(UId instance, UId graf, uint32_t colour);
// The dark grey beyond the drawing.
void SetOffDwgFillAttrs(UId graf);
// Dotted cyan grid lines, dashed black page breaks, one pixel wide.
void SetGridLineAttrs(UId graf);
void SetPageBreakAttrs(UId graf);

// The title of a symbol's notecard window, as a length-prefixed string and a
// zero in a new handle the caller owns. Fails for a missing drawing or
// object, and silently (1, 1) when the user cancels the title dialog.
VMemDesc* GetNewTitleFor(TDocRoot* root, int16_t drawing, int16_t object, int16_t kind);
// Fails with 11011 for a missing string or one longer than the limit;
// otherwise every control character before the last becomes a blank,
// stopping at a zero.
void ValidatePString(uint8_t* s, int16_t limit);
// Whether a selected object may change to the record's tool's shape.
struct ChangeShapeTest {
    bool canChange = true;
    int16_t tool = 0;
};
bool CanTheaseSymbolsChangeShape(void* object, intptr_t record);

// Ruler helpers.
// A ruler position in window coordinates: offset by where canvas (0, 0)
// shows, less the margins.
void ConvertPoint(UId instance, int32_t x, int32_t y, const tagRECT& margins, tagPOINT& out);
// The grid step in pixels, as the settings store it for the grid lines;
// answers the snap-to-grid setting.
bool GetGridInPixels(TDocRoot* root, tagPOINT& out);
// Takes the ruler mark of the old point off and draws that of the new one;
// false and nothing when no graf can be had.
bool HandleRulerMouseMovement(OMChartWindow* window, tagPOINT oldPoint, tagPOINT newPoint);
// The 16.16 scale that fits the drawing into a content area.
int32_t CalcReduceToFitPercent(const OMDwgRec* drawing, int32_t contentWidth, int32_t contentHeight);
// The window filter that refits a drawing shown reduced to fit.
int32_t REDUCETOFITFILTER(UMsg* msg, intptr_t user);
// Applies the ruler margins to the drawing's chart window, unless it is
// reduced to fit.
void TurnRulersOnFor(TDocRoot* root, int16_t drawing, const tagRECT& margins);
// Registers the chart window's exported procedures.
void RegisterChartWindowProcs();

// The canvas scale of a zoom: 50, 75, 200 and every other value 1.0.
int32_t ScaleForZoom(int16_t zoom);
