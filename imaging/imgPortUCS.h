// The drawing port on a toolkit graf: a window's surface, a printer page or
// an off-screen image. It keeps the graf's pen, fill, back and text records
// and the font description here, marks what changed, and sends a record to
// the toolkit only when a drawing call needs it. It maps pattern types to the
// pattern manager's brushes and colour numbers to toolkit colours, shifts the
// pen the way a QuickDraw pen hangs below and right of its position (and
// cancels the shift for thick lines centred on their path), turns colours to
// black and white on a device without colour, and scales font sizes and
// pattern brushes on printers.
//
// Around each drawing pass an owner saves the current port and the port's
// graf, window and frame, calls SetDC and Focus(1), draws through the img
// functions, then restores the graf, the current port and the frame and
// calls ReleaseFont.
#pragma once

#include <cstdint>

#include "imaging/DocumentColours.h"
#include "imaging/imgPort.h"
#include "platform/toolkit/Fonts.h"
#include "platform/toolkit/Graphics.h"

class FontMapper;

// A colour as a kind and its value: 0 a gray level 0 to 100, 1 an RGB colour,
// 5 a document colour number.
struct imgColorSpec {
    uint8_t kind;
    int16_t gray;
    imgColor rgb;
    int16_t classic;
};

inline constexpr int16_t kPolyNoMemory = -108;

class imgPortUCS : public imgPort {
public:
    // Initialises the base port on the frame (platform order), the physical
    // frame (0, 0, right, bottom) and the pen; no graf, not focused.
    void IImgPortUCS(FontMapper* mapper, int16_t left, int16_t top, int16_t right, int16_t bottom);
    // Releases the font and a polygon still being collected.
    void Free() override;
    int32_t GetClassID() const override;
    const char* GetClassName() const override;

    // Makes this the current port and resets every toolkit attribute from the
    // port's own state.
    int16_t Focus(int16_t allowRegions) override;
    void SetPenMode(int16_t mode) override;
    void SetForeColor(const imgColor& colour) override;
    void SetForeClassicColor(int32_t colourNumber) override;
    void SetBackColor(const imgColor& colour) override;
    void SetBackClassicColor(int32_t colourNumber) override;
    void SetLineWidth(int16_t width) override;
    void SetFontFamily(const uint8_t* name) override;
    void SetFontNum(int32_t fontNumber) override;
    // Hundredths of a point on screen; whole points (flagged) on a printer or
    // a graf in points. Sizes past kMaxFontPoints are held there.
    void SetFontSize(int16_t points) override;
    void SetFontStyle(int32_t style) override;
    void SetFontMode(int16_t mode) override;
    void SetLineAdjust(uint8_t on) override;
    int32_t FontFamilyToFontNum(const uint8_t* name) override;
    int16_t GetTextWidth(const char* text, int16_t first, int16_t count) override;
    void GetFontMetrics(imgFontMetrics& metrics) override;
    void ImgToPhysPt(const QDPoint& in, tagPOINT& out) override;
    void PhysToImgPt(const tagPOINT& in, QDPoint& out) override;
    void ImgToPhysRect(const QDRect& in, tagRECT& out) override;
    void PhysToImgRect(const tagRECT& in, QDRect& out) override;
    void SetPhysFrame(const tagRECT& frame) override;
    void GetPhysFrame(tagRECT& frame) override;
    int16_t ClipToRect(const QDRect& r) override;
    void GetCurrClipRect(QDRect& r) override;
    void OpenPolygon() override;
    imgPolygon CreatePolygon(const QDPoint* points, int16_t count) override;
    // The polygon of the points collected since OpenPolygon (0 when none).
    imgPolygon ClosePolygon() override;
    void DisposePolygon(imgPolygon polygon) override;
    void SetForePattern(int16_t patternType) override;
    void SetUpForCombineOp(int16_t penType, int16_t penWidth, int32_t penColour, int16_t fillType,
                           int32_t fillColour) override;
    void _MoveTo(int16_t h, int16_t v) override;
    void _LineTo(int16_t h, int16_t v) override;
    void _ExtLineTo(int16_t h, int16_t v) override;
    void _Rect(imgGrafVerb verb, const QDRect& r, int32_t extra) override;
    void _RoundRect(imgGrafVerb verb, const QDRect& r, int16_t ovalWidth, int16_t ovalHeight,
                    int32_t extra) override;
    void _Oval(imgGrafVerb verb, const QDRect& r, int32_t extra) override;
    void _Poly(imgGrafVerb verb, imgPolygon polygon, int32_t extra) override;
    void _Text(int16_t count, const char* text, int32_t extra) override;
    void AddLine(const QDPoint& pt) override;

    // The graf to draw on (0: none) and the window that owns it (0: a
    // printer page or an off-screen graf, which the port treats as printing).
    virtual void SetDC(UId graf, UId window);
    virtual void SetMeasureDC(uint32_t dc);
    virtual uint32_t GetMeasureDC();
    virtual void ReleaseFont();
    virtual void Translate(int16_t dh, int16_t dv);
    virtual void _TextRect(int16_t count, const char* text, const QDRect& r, int32_t flags, int32_t extra);
    virtual void InitAttrs();
    virtual void ApplyForText();
    virtual void ApplyForShape();
    virtual void ApplyFill();
    virtual void ApplyPen();
    virtual void ApplyBack();
    virtual void ApplyText();
    virtual void CalcPenAdjust();

    void InitUCSFont();
    UId BuildUCSFontID();
    void UCSPenSize(int16_t width, int16_t height);
    void UCSPenMode(int32_t mode);
    void UCSPenPat(UId brush);
    void UCSFillPat(UId brush);
    void UCSForePat(UId brush);
    void UCSBackPat(UId brush);
    void UCSPenNormal();
    bool UCSHasColor() const { return fHasColor != 0; }
    // Draws colours as they are (true) or reduced to black and white; set
    // after Focus, which takes it from the device.
    void SetHasColor(bool colour) { fHasColor = colour ? 1 : 0; }
    // Without colour: White when 2 red + 5 green + blue reaches 1920, else Black.
    tagUGrafColor NormalizeColor(tagUGrafColor c) const;
    tagUGrafColor ImgToUCSColor(const imgColor& colour) const;
    tagUGrafColor ClassicToUCSColor(int32_t colourNumber) const;
    void SetUCSPenColor(tagUGrafColor c);
    void SetUCSFillColor(tagUGrafColor c);
    void SetUCSTextColor(tagUGrafColor c);
    void SetUCSForeColor(tagUGrafColor c);
    void SetUCSBackColor(tagUGrafColor c);
    URect ImgToUCSRect(const QDRect& r) const;
    // False for a kind other than 0, 1 and 5.
    bool MapColorSpecToRGB(const imgColorSpec& spec, tagUGrafColor& colour) const;

    UId GetGraf() const { return fGraf; }
    // The font the next text is drawn in, as it will be asked of the toolkit.
    const UFontDesc& GetFontDesc() const { return fFontDesc; }
    UId GetWindow() const { return fWindow; }
    int16_t GetPatternScaleX() const { return fPatScaleX; }
    int16_t GetPatternScaleY() const { return fPatScaleY; }
    // Where the last move or line reached the toolkit, before the pen adjust.
    tagPOINT GetPhysPen() const { return fPhysPen; }
    int16_t GetPenAdjustH() const { return fPenAdjustH; }
    int16_t GetPenAdjustV() const { return fPenAdjustV; }

    static constexpr int16_t kMaxFontPoints = 1638;

private:
    bool CanDraw() const;

    UId fGraf = 0;
    UId fWindow = 0;
    uint32_t fMeasureDC = 0;
    FontMapper* fFontMapper = nullptr;
    tagRECT fPhysFrame{};
    int16_t fHasColor = 0;
    tagPOINT fPhysPen{};
    int16_t fPenAdjustH = 0;
    int16_t fPenAdjustV = 0;
    uint8_t fSamePattern = 0;
    uint8_t fSameColor = 0;
    uint8_t fFillWhite = 0;
    uint8_t fFillSolid = 0;
    uint8_t fPenWhite = 0;
    uint8_t fPenSolid = 0;
    int16_t fUsePenPatterns = 1;
    int16_t fPenNone = 0;
    int16_t fFillNone = 0;
    UGrafPen fPen{};
    UGrafFill fFill{};
    UGrafBack fBack{};
    UGrafText fText{};
    UFontDesc fFontDesc{};
    int16_t fFillDirty = 1;
    int16_t fPenDirty = 1;
    int16_t fBackDirty = 1;
    int16_t fTextDirty = 1;
    int16_t fFontDirty = 1;
    int16_t fPatScaleX = 1;
    int16_t fPatScaleY = 1;
    // How many points the block that collects a polygon's points has room
    // for: it is kept from one polygon to the next and grows by doubling.
    uint32_t fPolyRoom = 0;
};

// The current port's toolkit graf; 0 when there is no current toolkit port.
UId imgGetCurrentGraf();
// Whether the current port draws in colour; a port that is not a toolkit
// port counts as one.
bool imgCurrentPortHasColor();
// Whether the current port is printing; false without a current port.
bool imgCurrentPortIsPrinting();
// Whether r meets the current port's physical frame.
bool imgRectIsVisible(const QDRect& r);
// Between the current port's window coordinates and its canvas: mode 2 from
// the window to the canvas, any other mode back. Nothing without a current
// port with a window.
void imgPtCoordConvert(QDPoint& pt, int16_t mode);
void imgRectCoordConvert(QDRect& r, int16_t mode);
void imgTextRect(int16_t count, const char* text, const QDRect& r, int32_t flags);
// Moves the polygon by b horizontally and a vertically.
void imgOffsetPoly(imgPolygon polygon, int16_t a, int16_t b);
void imgPt2UCSRect(QDPoint p1, QDPoint p2, tagRECT& r);
// Equal red, green and blue for a gray level: 0 black, 100 white.
void MapGrayToRGB(int16_t level, tagUGrafColor& colour);
int32_t DScale(int16_t a, int16_t b);
bool imgIsGrayColor(const QDRGBColor& colour);
