// The base of every undoable command that changes where symbols stand or how
// large they are in one drawing. It keeps the old and new rectangle of each
// selected object and, for each line that touches one of them, the old line
// and the replacement made for the new positions: a line is never edited in
// place. Undo and redo swap the rectangles and which of the two lines is
// shown; the commit deletes the one left hidden.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "imaging/QDTypes.h"

class OMChartWindow;
class TConnectArray;
class TDocRoot;
class TObjArray;
class VListArray;
struct OMConnectRec;
struct OMObjectRec;
struct VMemDesc;

// Mark planes of the drawing's records while a bounds command works.
inline constexpr uint16_t kMarkBoundsObject = 16;    // the objects it changes
inline constexpr uint16_t kMarkBoundsInternal = 32;  // lines with both ends on them
inline constexpr uint16_t kMarkBoundsExternal = 64;  // lines with one end on them
inline constexpr uint16_t kMarkBoundsLines = kMarkBoundsInternal | kMarkBoundsExternal;

inline constexpr int32_t kCmdChangeShape = 686;

// The command's lists keep an item's in-use flag in its first byte, so each
// item starts with one of its own: no field of the item may stand there.
struct BoundsObjectItem {
    uint8_t inUse;
    int16_t object;
    uint8_t kind;        // 0 a rectangle symbol, 1 a palette line
    QDRect oldRect, newRect;
    QDPoint oldStart, oldEnd, newStart, newEnd;
    VMemDesc* savedRecord;  // a copy of a record the command may put back, and its size
    uint32_t savedSize;
};

struct BoundsConnItem {
    uint8_t inUse;
    int16_t manual;      // 1: laid out by hand
    int16_t oldLine, newLine;  // newLine 0 until a replacement is made
    QDRect fromOld, fromNew, toOld, toNew;  // all zero for a symbol the command leaves alone
    int16_t fromSymbol, toSymbol;  // where the line starts and ends, to find its ends again
};

class BoundsCommand : public VCommand {
public:
    static constexpr uint8_t kRectItem = 0, kLineItem = 1;

    VListArray* fObjects = nullptr;
    int16_t fDrawing = 0;
    VListArray* fConns = nullptr;

    explicit BoundsCommand(int16_t drawing) : fDrawing(drawing) {}

    // The selected objects of the drawing become the object list; always true.
    virtual bool IBoundsCommand(int32_t number, VEvtHandler* handler, bool canUndo, bool causesChange);
    // The list of the lines that touch the objects carrying the object plane.
    virtual void SetupConns();
    // The base only sets up the lines; subclasses set the new rectangles first.
    virtual void CalculateNewBounds();
    virtual BoundsObjectItem* AddRectObject(const OMObjectRec* obj);
    virtual BoundsObjectItem* AddLineObject(const OMObjectRec* obj);
    // Puts the new rectangles in place, or the old ones once done.
    virtual void UpdateDocument();
    virtual void CommitConns();
    virtual void RerouteConns();
    virtual void UndoConns();
    virtual TDocRoot* GetDocRootPtr();
    virtual TObjArray* GetObjectArray();
    virtual TConnectArray* GetConnectArray();

    void Free() override;
    void Commit() override;
    void DoIt() override;
    void RedoIt() override;
    void UndoIt() override;

    int16_t CountObjects();
    BoundsObjectItem* ObjectItem(int16_t n);  // from 1
    int16_t CountConns();
    BoundsConnItem* ConnItem(int16_t n);

protected:
    // Clears the object plane, marks the selected symbols with it.
    void MarkObjects();
    // One item's rectangle (or a palette line's ends) put in place, the new
    // one or, once done, the old one; the managers' context is the caller's.
    // The item is a copy: the list may move while the symbol is redrawn.
    void UpdateObject(BoundsObjectItem item);
    // UpdateDocument and RerouteConns; when either fails every object gets
    // its old rectangle back and every old line is shown again with no copy
    // left, and then the failure goes on.
    void ApplyOrPutBack();
    // Whether every item's new rectangle, united with the bounds of the
    // whole drawing, fits the drawing or the pages it may grow to; the
    // drawing grows only when all of them fit.
    bool NewBoundsFitDrawing(bool testLines);
    // Nothing changed and nothing to undo.
    void Refuse();
    // The whole run of a command whose new rectangles come from
    // CalculateNewBounds: nothing selected, or a rectangle off the drawing
    // (shown under the refusal's title), refuses; otherwise the change is
    // applied, or everything put back on a failure.
    void MoveOrRefuse(bool testLines, const char* refusal);
    void MakeObjectList();

private:
    void RerouteOne(BoundsConnItem& item);
    void FollowingCopy(BoundsConnItem& item);
    void PutBack();
};

// A vertex scaled from the old rectangle to the new one about its top-left
// corner; a side of no length keeps the factor 1.
void ScaleVertexBetween(const QDRect& oldRect, const QDRect& newRect, int16_t& x, int16_t& y);
