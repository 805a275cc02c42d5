// The drawing port: one QuickDraw-like layer through which charts, symbols,
// lines, handles and rulers are drawn. Callers speak in document terms
// (points and rectangles vertical first, the eight document colours by
// number, document patterns 1 to 36, four drawing verbs) through the img
// functions, which act on the one current port iPort. imgPort is abstract:
// it keeps the state common to ports and answers every drawing request with
// nothing; imgPortUCS draws through the toolkit.
#pragma once

#include <cstdint>

#include "framework/Object.h"
#include "framework/Points.h"
#include "imaging/Geometry.h"
#include "imaging/QDTypes.h"

using imgColor = QDRGBColor;

// Drawing verbs of the shape primitives. Fill alone arises only inside the
// toolkit port.
using imgGrafVerb = int16_t;
inline constexpr imgGrafVerb kImgFrame = 16;
inline constexpr imgGrafVerb kImgPaint = 48;  // outline with the pen, fill with the fill pattern
inline constexpr imgGrafVerb kImgErase = 2;
inline constexpr imgGrafVerb kImgInvert = 4;
inline constexpr imgGrafVerb kImgFillOnly = 32;

// Text justification.
inline constexpr int16_t kImgJustLeft = 1;
inline constexpr int16_t kImgJustCenter = 2;
inline constexpr int16_t kImgJustRight = 4;

struct imgFontMetrics {
    int16_t ascent;
    int16_t descent;
};

// Polygons, clips and fonts are toolkit identifiers owned by whoever
// obtained them.
using imgPolygon = UId;
using imgClip = UId;

class imgPort : public VObject {
public:
    // Sets every field to its starting value; the frame's arguments come in
    // platform order.
    void IImgPort(int16_t left, int16_t top, int16_t right, int16_t bottom);

    virtual int16_t Focus(int16_t allowRegions);
    virtual void PreparePrinting();
    virtual void FinishPrinting();
    virtual void PenDefaults();
    virtual void TextDefaults();
    virtual void SetPenMode(int16_t mode);
    virtual int16_t HasRegions();
    virtual void SetHasRegions(int16_t allowRegions);
    virtual void SetForeGray(int16_t level);
    virtual void SetForeColor(const imgColor& colour);
    virtual void SetForeClassicColor(int32_t colourNumber);
    virtual void SetBackGray(int16_t level);
    virtual void SetBackColor(const imgColor& colour);
    virtual void SetBackClassicColor(int32_t colourNumber);
    virtual void SetLineWidth(int16_t width);
    virtual void SetFontFamily(const uint8_t* name);  // length-prefixed
    virtual void SetFontNum(int32_t fontNumber);
    virtual void SetFontSize(int16_t points);
    virtual void SetFontStyle(int32_t style);
    virtual void SetFontMode(int16_t mode);
    virtual void SetLineAdjust(uint8_t on);
    virtual int32_t FontFamilyToFontNum(const uint8_t* name);
    virtual int16_t GetTextWidth(const char* text, int16_t first, int16_t count);
    virtual void GetFontMetrics(imgFontMetrics& metrics);
    // Draws count characters from text + first at the pen, left (1),
    // centred on (2) or ending at (4) the pen.
    virtual void DrawTextJust(const char* text, int16_t first, int16_t count, int16_t just);
    virtual void ImgToPhysPt(const QDPoint& in, tagPOINT& out);
    virtual void PhysToImgPt(const tagPOINT& in, QDPoint& out);
    virtual void ImgToPhysRect(const QDRect& in, tagRECT& out);
    virtual void PhysToImgRect(const tagRECT& in, QDRect& out);
    virtual void SetPhysFrame(const tagRECT& frame);
    virtual void GetPhysFrame(tagRECT& frame);
    virtual int16_t ClipToRect(const QDRect& r);
    virtual void GetCurrClipRect(QDRect& r);
    virtual imgClip GetCurrClip();
    virtual void SetCurrClip(imgClip clip);
    virtual void DisposeClip(imgClip clip);
    virtual void OpenPolygon();
    virtual imgPolygon CreatePolygon(const QDPoint* points, int16_t count);
    virtual imgPolygon ClosePolygon();
    virtual void DisposePolygon(imgPolygon polygon);
    // The pen position as the caller last gave it.
    virtual void GetPenPt(QDPoint& pt);
    // Pattern types are document pattern numbers less 1 (0 none).
    virtual void SetForePattern(int16_t patternType);
    virtual void SetUpForCombineOp(int16_t penType, int16_t penWidth, int32_t penColour, int16_t fillType,
                                   int32_t fillColour);
    virtual void _MoveTo(int16_t h, int16_t v);
    virtual void _Move(int16_t dh, int16_t dv);
    virtual void _LineTo(int16_t h, int16_t v);
    virtual void _Line(int16_t dh, int16_t dv);
    virtual void _ExtLineTo(int16_t h, int16_t v);
    virtual void _Rect(imgGrafVerb verb, const QDRect& r, int32_t extra);
    virtual void _RoundRect(imgGrafVerb verb, const QDRect& r, int16_t ovalWidth, int16_t ovalHeight,
                            int32_t extra);
    virtual void _Oval(imgGrafVerb verb, const QDRect& r, int32_t extra);
    virtual void _Path(imgGrafVerb verb, UId path, int32_t extra);
    virtual void _Poly(imgGrafVerb verb, imgPolygon polygon, int32_t extra);
    virtual void _Text(int16_t count, const char* text, int32_t extra);
    // Records one point of the polygon being collected.
    virtual void AddLine(const QDPoint& pt);

    void BumpGeneration() { ++fGeneration; }
    void BumpXfrmGeneration() { ++fXfrmGeneration; }
    uint16_t GetGeneration() const { return fGeneration; }
    // A printer page or an off-screen graf: drawings lay themselves out for
    // the device and use no regions.
    bool IsPrinting() const { return fPrinting != 0; }
    uint16_t GetXfrmGeneration() const { return fXfrmGeneration; }

protected:
    QDRect fFrame{};
    QDPoint fPenPos{};     // as this port's _MoveTo and _LineTo stored it
    QDPoint fPenGiven{};   // as the caller last gave it
    int16_t fLineWidth = 1;
    int16_t fPenMode = 1;
    int16_t fForeGray = 0;     // 0 black .. 100 white
    int16_t fBackGray = 100;
    imgColor fForeColor{};
    imgColor fBackColor{};
    uint8_t fLineAdjust = 1;   // thick lines centred on the geometric line
    int16_t fFontSize = 12;
    int32_t fFontStyle = 0;
    int16_t fFontMode = 0;
    uint16_t fGeneration = 1;
    uint16_t fXfrmGeneration = 1;
    int16_t fPolyError = 0;    // -108 once collecting points ran out of memory
    int16_t fPolyCount = 0;
    UId fPolyBlock = 0;        // the collected QDPoints
    int16_t fPolyOpen = 0;
    int16_t fPrinting = 0;     // a printer page or an off-screen graf
    int16_t fHasRegions = 0;   // drawing code may use toolkit regions
};

// The current port; null until the first port is focused.
extern imgPort* iPort;

// Every function below acts on the current port and does nothing (answering
// 0) while there is none.
imgPort* imgGetPort();
// Replaces the current port; neither focuses nor checks it.
void imgSetPort(imgPort* port);

void imgMoveTo(int16_t h, int16_t v);
void imgLineTo(int16_t h, int16_t v);
void imgLine(int16_t dh, int16_t dv);

void imgFrameRect(const QDRect& r);
void imgPaintRect(const QDRect& r);
void imgEraseRect(const QDRect& r);
void imgInvertRect(const QDRect& r);
void imgFrameRoundRect(const QDRect& r, int16_t ovalWidth, int16_t ovalHeight);
void imgPaintRoundRect(const QDRect& r, int16_t ovalWidth, int16_t ovalHeight);
void imgEraseRoundRect(const QDRect& r, int16_t ovalWidth, int16_t ovalHeight);
void imgInvertRoundRect(const QDRect& r, int16_t ovalWidth, int16_t ovalHeight);
void imgFrameOval(const QDRect& r);
void imgPaintOval(const QDRect& r);
void imgEraseOval(const QDRect& r);
void imgInvertOval(const QDRect& r);
void imgFramePoly(imgPolygon polygon);
void imgPaintPoly(imgPolygon polygon);
void imgErasePoly(imgPolygon polygon);
void imgInvertPoly(imgPolygon polygon);

void imgDrawText(const char* text, int16_t first, int16_t count);
void imgDrawString(const uint8_t* s);  // length-prefixed
void imgDrawTextJust(const char* text, int16_t first, int16_t count, int16_t just);
void imgDrawStringJust(const uint8_t* s, int16_t just);
// Justified text in a rectangle: horizontally by just; vertically on the
// descent above the bottom (vjust -1), centred (2), or on the ascent below
// the top (any other value).
void imgDrawTextBlock(const char* text, int16_t first, int16_t count, const QDRect& r, int16_t just,
                      int16_t vjust);
int16_t imgGetTextWidth(const char* text, int16_t first, int16_t count);
void imgGetFontMetrics(imgFontMetrics& metrics);

void imgTextFont(int32_t fontNumber);
void imgTextFontName(const uint8_t* name);
void imgTextSize(int16_t points);
void imgTextSize16(int16_t points);
void imgTextFace(int32_t style);
void imgTextMode(int16_t mode);
void imgPenDefaults();
void imgTextDefaults();

void imgForeColor(const imgColor& colour);
void imgBackColor(const imgColor& colour);
void imgSetForeClassicColor(int32_t colourNumber);
void imgSetBackClassicColor(int32_t colourNumber);
void imgSetLineWidth(int16_t width);
// Document pattern numbers 1 to 36.
void imgSetForePat(int16_t patternNumber);
void imgSetUpForCombineOp(int16_t penPattern, int16_t penWidth, int32_t penColour, int16_t fillPattern,
                          int32_t fillColour);

int16_t imgClipToRect(const QDRect& r);
imgClip imgGetCurrClip();
void imgGetCurrClipRect(QDRect& r);
void imgSetCurrClip(imgClip clip);
void imgDisposeClip(imgClip clip);

void imgOpenPolygon();
imgPolygon imgClosePolygon();
imgPolygon imgCreatePolygon(const QDPoint* points, int16_t count);
void imgDisposePolygon(imgPolygon polygon);
void imgPolyBox(imgPolygon polygon, QDRect& r);

int16_t imgHasRegions();
void imgSetHasRegions(int16_t allowRegions);

// Extends r to hold the point (v, h); the first point makes r the degenerate
// rectangle at it.
void imgExtendRect(QDRect& r, int16_t v, int16_t h, bool firstPoint);
