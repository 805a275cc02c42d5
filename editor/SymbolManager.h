// The behaviour object through which every shape-dependent question about a
// drawing object is answered: its region, bounds and visible edge, its
// attributes, what it may carry, its text and number layout, its selection
// handles, hit tests and drawing. One instance of this base class serves every
// shape no specialised manager claims; the subclasses override a few
// operations each. A manager keeps no state of its own about objects: every
// operation takes the object record it works on.
//
// Queries never change the document: they take the record as const, and
// whatever geometry they need to vary they vary on a copy.
//
// The document context (root and drawing index) is what managers that need
// the document read: vertex lookups of palette lines, the defaults' flags,
// bound-text queries, the font mapper. All managers hold the same pair
// (SymbolManagerRegistry.h).
#pragma once

#include <cstdint>

#include "editor/HitTestStruct.h"
#include "framework/Object.h"
#include "imaging/QDTypes.h"

struct OMObjectRec;
class TDocRoot;

// Sides of a symbol, as line-end clipping asks about them.
inline constexpr int16_t kSideLeft = 1, kSideRight = 2, kSideTop = 3, kSideBottom = 4;

// A buffer that receives a symbol-number section and the zero after it: the
// length byte, up to 255 characters, the zero.
inline constexpr int32_t kSymNumBufferSize = 257;

// Drawing modes of the shape painters.
inline constexpr int16_t kDrawPaint = 1, kDrawFrame = 2, kDrawShadow = 3;

class SymbolManager : public VObject {
public:
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    virtual void ISymbolManager();
    virtual void SetDocRoot(TDocRoot* root, int16_t drawing);
    // The root held by the base manager, whichever manager is asked.
    virtual TDocRoot* GetDocRoot();

    // Regions are made on the graf given; the caller releases them. 0 when
    // the toolkit could not make one.
    virtual UId GetGhostRgn(const QDRect& r, int16_t shape, UId graf);
    virtual UId GetRgn(const OMObjectRec* obj, UId graf);
    // The one-pixel ring of the shape: its region less that of its rectangle
    // shrunk by 1.
    virtual UId GetOutlineRgn(const OMObjectRec* obj, UId graf);
    virtual QDRect GetBoundsRect(const OMObjectRec* obj);
    // What to redraw when the object changes.
    virtual QDRect GetInvalBounds(const OMObjectRec* obj);
    // How far inside the rectangle the visible edge lies on that side.
    virtual int16_t GetDistToCenter(const OMObjectRec* obj, int16_t side);
    // Where a line coming from start meets the shape, walking towards it.
    virtual int16_t GetDistToPoint(const OMObjectRec* obj, QDPoint start, QDPoint& out, UId graf, bool walkH,
                                   bool walkV);

    // Getters store the attribute and answer it too; colours are the low 16
    // bits of their field, patterns and sizes the byte.
    virtual int16_t GetPenColor(const OMObjectRec* obj, int16_t& out);
    virtual void SetPenColor(OMObjectRec* obj, int16_t colour);
    virtual int16_t GetPenPat(const OMObjectRec* obj, int16_t& out);
    virtual void SetPenPat(OMObjectRec* obj, int16_t pattern);
    virtual int16_t GetPenSize(const OMObjectRec* obj, int16_t& out);
    virtual void SetPenSize(OMObjectRec* obj, int16_t size);
    virtual int16_t GetFillColor(const OMObjectRec* obj, int16_t& out);
    virtual void SetFillColor(OMObjectRec* obj, int16_t colour);
    virtual int16_t GetFillPat(const OMObjectRec* obj, int16_t& out);
    virtual void SetFillPat(OMObjectRec* obj, int16_t pattern);

    virtual bool CanHaveText(const OMObjectRec* obj);
    virtual bool CanHaveLowerLevel(const OMObjectRec* obj);
    // Connecting lines may end on it.
    virtual bool CanConnectTo(const OMObjectRec* obj);
    virtual bool CanHaveNotecard(const OMObjectRec* obj);
    // A line may meet any point of its sides, not only the side centres.
    virtual bool CanConnectAnywhere(const OMObjectRec* obj);
    virtual bool HasText(const OMObjectRec* obj);
    virtual bool HasSymNum(const OMObjectRec* obj);
    virtual bool HasNotecard(const OMObjectRec* obj);
    virtual bool SetText(OMObjectRec* obj, const char* text, int32_t length);
    virtual int32_t GetText(const OMObjectRec* obj, char* buffer);
    virtual int32_t GetTextLength(const OMObjectRec* obj);
    virtual void SetSymbolNumber(OMObjectRec* obj, int32_t number);
    // The symbol-number section (its length byte first); with a buffer of at
    // least kSymNumBufferSize bytes it is copied there with a zero after it.
    // Answers its byte count.
    virtual int16_t GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer);
    virtual bool Add(OMObjectRec* obj);
    virtual void Delete(OMObjectRec* obj);
    virtual void MarkAsDeleted(OMObjectRec* obj);
    // Moves the text with the symbol, or lays it out again when the size
    // changed.
    virtual void SetBounds(OMObjectRec* obj, const QDRect& r);
    // The symbol's text area: its rectangle less the margins of its shape.
    virtual void CalculateDestRect(const OMObjectRec* obj, QDRect& out);
    virtual void RecalculateText(OMObjectRec* obj);
    virtual QDRect GetTextRect(const OMObjectRec* obj);
    virtual bool ShowHide(OMObjectRec* obj, bool visible);
    virtual bool Select(OMObjectRec* obj, bool selected);
    virtual bool IsSelected(const OMObjectRec* obj);

    virtual void Draw(const OMObjectRec* obj, bool shadowOnly);
    // Inverts the handles, so that drawing them twice removes them.
    virtual void DrawHandles(const OMObjectRec* obj);
    virtual void DrawInverted(const OMObjectRec* obj);
    virtual void DrawSymbolNumber(const OMObjectRec* obj);
    virtual void MeasureSymbolNumber(const OMObjectRec* obj, int16_t& height, int16_t& width);
    virtual void CalcSymbolNumberRect(const OMObjectRec* obj, QDRect& out);
    virtual void DrawSymbolNumberInRect(const OMObjectRec* obj, const QDRect& r);
    virtual void SetUpForSymNum(const OMObjectRec* obj);
    virtual void DrawText(const OMObjectRec* obj);

    // Handles of a rectangle-like object run counter-clockwise from the
    // top-right corner: 0 top-right, 1 top-centre, 2 top-left, 3 left-centre,
    // 4 bottom-left, 5 bottom-centre, 6 bottom-right, 7 right-centre. Any
    // other index leaves out unset.
    virtual void ComputeHandleRect(const OMObjectRec* obj, QDRect& out, int16_t index, int16_t grow);
    virtual int16_t CountHandles(const OMObjectRec* obj);
    // Both store their result word in the request (HitTestHandles not when
    // the point is nowhere near the object) and answer it.
    virtual int32_t HitTest(const OMObjectRec* obj, hitTestStruct& request);
    virtual int32_t HitTestHandles(const OMObjectRec* obj, hitTestStruct& request);
    virtual bool ShouldDrawAfterLines(const OMObjectRec* obj);
    // out.v the smallest height, out.h the smallest width.
    virtual void GetMinSymbolSize(int16_t shape, QDPoint& out);
    // Adjusts a rectangle being dragged out for the shape; true when the
    // shape has a rule of its own.
    virtual bool ConstrainSymbolSize(int16_t shape, QDRect& r, const OMObjectRec* obj);

    bool IsVisible(const OMObjectRec* obj) const;
    bool IsMarked(const OMObjectRec* obj, uint16_t planes) const;

    int16_t GetHandleSize() const { return fHandleSize; }
    int16_t GetDrawing() const { return fDrawing; }

protected:
    // The document's showNumbers flag, or true without a document root.
    bool DocumentShowsNumbers();
    // The top margin of the text area: 15 with a shown number (18 for the
    // decision diamond), else 5.
    int16_t TextTopMargin(const OMObjectRec* obj);

    int16_t fHandleSize = 4;
    TDocRoot* fDocRoot = nullptr;
    int16_t fDrawing = 0;
};
