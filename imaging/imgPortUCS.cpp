// Contents
//   1. Set-up, focus and device
//   2. Colours
//   3. Pen, patterns and fonts
//   4. Coordinates, frame and clip
//   5. Polygons
//   6. Lines, shapes and text
//   7. Attribute records
//   8. Free functions

#include "imaging/imgPortUCS.h"

#include <algorithm>
#include <cstring>

#include "framework/Globals.h"
#include "framework/Strings.h"
#include "imaging/BrushManager.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Windows.h"
#include "shell/Preferences.h"
#include "text/FontManager.h"

namespace {

// Draws document shapes, lines and text through the toolkit and keeps the pen, fill, background
// and text settings as records of its own. The setters change a record and mark it dirty; the
// drawing methods send the dirty records to the graf before they draw, so a run of settings costs
// no toolkit calls until something is drawn or measured. SetDC attaches a graf and a window, and
// Focus then makes the port current and puts the records back to defaults. Lines, shapes and text
// reach the graf only while the port has one and is iPort. The free functions at the end work on
// whatever port is current and fall back quietly when it is not a toolkit port.
int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

constexpr uint32_t kBlockFlags = 256;
constexpr int32_t kFontKind = 4;
constexpr uint32_t kFontFields = 0x90102;  // face, size, weight, style
constexpr int32_t kTextModeAsked = 0x104;
constexpr int32_t kCopyStretch = 0x10000000;
// Scale 1 in 16.16 fixed point: SetDC shifts a scale right by 16 to get its whole part.
constexpr UFixed kUnitScale = 0x10000;

// Window content and canvas coordinates.
constexpr int32_t kCoordWindow = 1;
constexpr int32_t kCoordCanvas = 8;

// Clears the whole field first and copies at most one byte less than its size, so a long name is
// cut short and the result still ends in a zero.
void SetFace(UFontDesc& desc, const char* face) {
    std::memset(desc.face, 0, sizeof desc.face);
    std::strncpy(desc.face, face, sizeof desc.face - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// 1. Set-up, focus and device

void imgPortUCS::IImgPortUCS(FontMapper* mapper, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // Has to come first: it resets the common fields, which would undo the line width and grey
    // levels set below.
    IImgPort(left, top, right, bottom);
    fPhysFrame.left = 0;
    fPhysFrame.top = 0;
    fPhysFrame.right = right;
    fPhysFrame.bottom = bottom;
    fGraf = 0;
    fWindow = 0;
    fMeasureDC = 0;
    fFontMapper = mapper;
    fLineWidth = 1;
    SetForeGray(0);
    SetBackGray(100);
    SetLineWidth(1);
    fUsePenPatterns = gDisplayPenPatterns ? 1 : 0;
}

// Gives back what the port itself acquired, the font and the point block. The graf and window
// handed to SetDC are not released here. The base Free stays last, after the final use of the
// port's fields.
void imgPortUCS::Free() {
    ReleaseFont();
    if (fPolyBlock) {
        UMEMFREE(gClient, fPolyBlock);
        fPolyBlock = 0;
        fPolyRoom = 0;
    }
    // A port freed while current must not stay reachable through iPort.
    if (iPort == this) iPort = nullptr;
    imgPort::Free();
}

int32_t imgPortUCS::GetClassID() const { return 3001; }
const char* imgPortUCS::GetClassName() const { return "imgPortUCS"; }

int16_t imgPortUCS::Focus(int16_t allowRegions) {
    const int16_t result = imgPort::Focus(allowRegions);
    // Must precede the calls below: SetLineWidth passes the width to the pen record, and _MoveTo
    // moves the graf's pen, only when iPort is this port.
    imgSetPort(this);
    UGrafInfo info{};
    // Counts as colour only with a graf whose depth is above 1; no graf or a failed query gives a
    // black and white port.
    fHasColor = (fGraf && UGRAFGETINFO(gClient, fGraf, &info) && info.depth > 1) ? 1 : 0;
    fUsePenPatterns = gDisplayPenPatterns ? 1 : 0;
    InitUCSFont();
    InitAttrs();
    // InitAttrs has just put the records back to defaults, so the width and greys remembered by
    // the base port are applied again after it.
    SetLineWidth(fLineWidth);
    SetForeGray(fForeGray);
    SetBackGray(fBackGray);
    // Restores from fPenGiven and not fPenPos, because _MoveTo adds half the line width itself. At
    // width 5 a given h of 10 is stored in fPenPos as 12; starting from that would move the pen on
    // to 14.
    _MoveTo(fPenGiven.h, fPenGiven.v);
    UCSPenSize(fLineWidth, fLineWidth);
    return result;
}

// Attaches the port to a graf and a window; a port without a window counts as printing. The
// records are not marked dirty here, so a new graf receives the full set only after Focus.
void imgPortUCS::SetDC(UId graf, UId window) {
    fGraf = graf;
    fWindow = window;
    if (!graf && !window) ReleaseFont();
    fPrinting = window == 0 ? 1 : 0;
    fPatScaleX = fPatScaleY = 1;
    if (fPrinting && fGraf) {
        UGrafCoords coords{0, kUnitScale, kUnitScale};
        // A failed query or a zero scale falls back to scale 1.
        if (!UGRAFGETATTRS(gClient, fGraf, 0, ugrafattr::Coords, 7, &coords)) coords.hScale = kUnitScale;
        const UFixed hScale = coords.hScale ? coords.hScale : kUnitScale;
        // Otherwise patterns keep the scale 1 set above. A horizontal scale of 0x58000, which is
        // 5.5, has the whole part 5 and gives 4. The horizontal scale serves both directions.
        if (gPrintPatternsAt72DPI) {
            // Whole multiples of the screen only, and even ones, so that an
            // enlarged pattern keeps its symmetry.
            const int32_t scale = std::clamp<int32_t>((hScale >> 16) & ~1, 0, INT16_MAX);
            fPatScaleX = fPatScaleY = static_cast<int16_t>(scale);
        }
    }
}

void imgPortUCS::SetMeasureDC(uint32_t dc) { fMeasureDC = dc; }
uint32_t imgPortUCS::GetMeasureDC() { return fMeasureDC; }

// Clears the identifier along with the release, so that ApplyText cannot release the same font
// twice, and marks the text record so the graf is sent one without the old identifier.
void imgPortUCS::ReleaseFont() {
    if (!fText.font) return;
    UFONTRELEASE(gClient, fText.font);
    fText.font = 0;
    fTextDirty = 1;
    // Text drawn before the next focus gets its font made again.
    fFontDirty = 1;
}

void imgPortUCS::Translate(int16_t, int16_t) {}

// ---------------------------------------------------------------------------
// 2. Colours

tagUGrafColor imgPortUCS::NormalizeColor(tagUGrafColor c) const {
    if (fHasColor) return c;
    // The weights add up to 8, so the limit 1920 is a grey of 240: grey 240 turns white and 239,
    // with 1912, turns black. Full yellow reaches only 7 * 255 = 1785 and turns black too.
    const int32_t light = 2 * int32_t(c.r) + 5 * int32_t(c.g) + int32_t(c.b);
    return MapVLTToUCSColor(light >= 1920 ? kVLTWhite : kVLTBlack);
}

tagUGrafColor imgPortUCS::ImgToUCSColor(const imgColor& colour) const {
    tagUGrafColor c{};
    MapRGBToUCSColor(colour, &c);
    return NormalizeColor(c);
}

tagUGrafColor imgPortUCS::ClassicToUCSColor(int32_t colourNumber) const {
    return NormalizeColor(MapVLTToUCSColor(colourNumber));
}

// For a kind it does not know, answers false and leaves colour as it was.
bool imgPortUCS::MapColorSpecToRGB(const imgColorSpec& spec, tagUGrafColor& colour) const {
    switch (spec.kind) {
    case 0: MapGrayToRGB(spec.gray, colour); return true;
    case 1: colour = ImgToUCSColor(spec.rgb); return true;
    case 5: colour = ClassicToUCSColor(spec.classic); return true;
    default: return false;
    }
}

// A White pattern overrides the colour at the moment the colour is set. Changing fPenWhite
// afterwards does not touch the record, so the pattern has to be chosen before the colour.
void imgPortUCS::SetUCSPenColor(tagUGrafColor c) {
    fPen.colour = fPenWhite ? MapVLTToUCSColor(kVLTWhite) : c;
    fPenDirty = 1;
}

void imgPortUCS::SetUCSFillColor(tagUGrafColor c) {
    fFill.colour = fFillWhite ? MapVLTToUCSColor(kVLTWhite) : c;
    fFillDirty = 1;
}

void imgPortUCS::SetUCSTextColor(tagUGrafColor c) {
    fText.colour = c;
    fTextDirty = 1;
}

// Gives pen, fill and text one colour. fSameColor lets ShapeVerb drop the outline of a painted
// shape, provided the patterns agree as well.
void imgPortUCS::SetUCSForeColor(tagUGrafColor c) {
    SetUCSPenColor(c);
    SetUCSFillColor(c);
    SetUCSTextColor(c);
    fSameColor = 1;
}

void imgPortUCS::SetUCSBackColor(tagUGrafColor c) {
    fBack.colour = c;
    fBackDirty = 1;
}

void imgPortUCS::SetForeColor(const imgColor& colour) {
    imgPort::SetForeColor(colour);
    SetUCSForeColor(ImgToUCSColor(colour));
}

// Writes to the records without going through imgPort::SetForeColor, so this call does not update
// the RGB colour kept by the base port.
void imgPortUCS::SetForeClassicColor(int32_t colourNumber) { SetUCSForeColor(ClassicToUCSColor(colourNumber)); }

void imgPortUCS::SetBackColor(const imgColor& colour) {
    imgPort::SetBackColor(colour);
    SetUCSBackColor(ImgToUCSColor(colour));
}

void imgPortUCS::SetBackClassicColor(int32_t colourNumber) { SetUCSBackColor(ClassicToUCSColor(colourNumber)); }

// ---------------------------------------------------------------------------
// 3. Pen, patterns and fonts

void imgPortUCS::SetPenMode(int16_t mode) {
    imgPort::SetPenMode(mode);
    UCSPenMode(mode);
}

void imgPortUCS::SetLineWidth(int16_t width) {
    imgPort::SetLineWidth(width);
    // The offset depends on the width just stored, so it is worked out after the base call. With
    // adjustment off it stays as SetLineAdjust left it, at zero.
    if (fLineAdjust) CalcPenAdjust();
    // A port that is not current only remembers the width; Focus calls this method again to put it
    // into the pen record.
    if (iPort == this) UCSPenSize(width, width);
}

void imgPortUCS::SetLineAdjust(uint8_t on) {
    imgPort::SetLineAdjust(on);
    if (on) {
        CalcPenAdjust();
    } else {
        // Without the offset a line is drawn at the stored position, half a width further along
        // both axes than the point given.
        fPenAdjustH = fPenAdjustV = 0;
    }
}

// Takes back the half width that _MoveTo and _LineTo add to the position, which centres a thick
// line on its geometric line. Width 5 gives -2 against the 2 added there; widths of 1 and less
// give 0.
void imgPortUCS::CalcPenAdjust() {
    const int16_t a = fLineWidth > 1 ? static_cast<int16_t>(fLineWidth >> 1) : 0;
    fPenAdjustH = fPenAdjustV = wrap16(-a);
}

void imgPortUCS::UCSPenSize(int16_t width, int16_t) {
    fPen.width = width;
    fPenDirty = 1;
}

void imgPortUCS::UCSPenMode(int32_t mode) {
    fPen.mode = mode;
    fPenDirty = 1;
}

// Uses the brush only if pen patterns are switched on; otherwise the outline is solid. Style and
// brush change together so that a solid pen never keeps an old brush. Fills do not depend on that
// setting.
void imgPortUCS::UCSPenPat(UId brush) {
    if (fUsePenPatterns && brush) {
        fPen.style = ugrafstyle::Pattern;
        fPen.brush = brush;
    } else {
        fPen.style = ugrafstyle::Solid;
        fPen.brush = 0;
    }
    fPenDirty = 1;
}

void imgPortUCS::UCSFillPat(UId brush) {
    fFill.style = brush ? ugrafstyle::Pattern : ugrafstyle::Solid;
    fFill.brush = brush;
    fFillDirty = 1;
}

// fSamePattern records that one pattern was asked for, even where the pen record ends up solid
// because pen patterns are off.
void imgPortUCS::UCSForePat(UId brush) {
    UCSPenPat(brush);
    UCSFillPat(brush);
    fSamePattern = 1;
}

void imgPortUCS::UCSBackPat(UId brush) {
    fBack.brush = brush;
    fBackDirty = 1;
}

void imgPortUCS::UCSPenNormal() {
    fPen = UGrafPen{};
    fPenDirty = 1;
}

namespace {

// Types 0 (none), 1 (solid White) and 11 (solid colour) draw without a brush.
bool TakesBrush(int16_t type) { return type != 0 && type != 1 && type != 11; }

}  // namespace

void imgPortUCS::SetForePattern(int16_t type) {
    // The flags carry what a brush cannot: type 1 turns colours set later to white, and type 0
    // makes ShapeVerb leave the part out. These types pass brush 0, which the pattern setters turn
    // into a solid style.
    fPenWhite = fFillWhite = type == 1;
    fPenSolid = fFillSolid = type == 11;
    fPenNone = fFillNone = type == 0;
    const UId brush = TakesBrush(type) ? BrushMgr_GetPattern(type, fPatScaleX, fPatScaleY) : 0;
    UCSForePat(brush);
}

void imgPortUCS::SetUpForCombineOp(int16_t penType, int16_t penWidth, int32_t penColour, int16_t fillType,
                                   int32_t fillColour) {
    const tagUGrafColor pen = ClassicToUCSColor(penColour);
    const tagUGrafColor fill = ClassicToUCSColor(fillColour);
    // The flags must be in place before the colours are set below, because SetUCSPenColor and
    // SetUCSFillColor read the White ones.
    fPenNone = penType == 0;
    fFillNone = fillType == 0;
    fFillWhite = fillType == 1;
    fPenWhite = penType == 1;
    fFillSolid = fillType == 11;
    fPenSolid = penType == 11;
    // Compares the requested numbers, not the finished records. With type 3 and one colour for
    // both parts, a later paint is drawn as a fill alone.
    fSamePattern = penType == fillType;
    fSameColor = penColour == fillColour;
    UCSPenPat(TakesBrush(penType) ? BrushMgr_GetPattern(penType, fPatScaleX, fPatScaleY) : 0);
    UCSFillPat(TakesBrush(fillType) ? BrushMgr_GetPattern(fillType, fPatScaleX, fPatScaleY) : 0);
    // Changes the pen record only. fLineWidth and the pen offset, which _MoveTo and _LineTo use,
    // keep their values.
    if (penWidth != fPen.width) {
        fPen.width = penWidth;
        fPenDirty = 1;
    }
    SetUCSFillColor(fill);
    SetUCSPenColor(pen);
    // Text follows the fill colour, not the pen colour.
    SetUCSTextColor(fill);
}

void imgPortUCS::SetFontFamily(const uint8_t* name) { SetFontNum(FontFamilyToFontNum(name)); }

int32_t imgPortUCS::FontFamilyToFontNum(const uint8_t*) { return 0; }

// Only looks up the face name and marks the font; the toolkit font is made by ApplyText when text
// is next measured or drawn.
void imgPortUCS::SetFontNum(int32_t fontNumber) {
    VStr255 face;
    FontManager::FMGetFontName(fFontMapper, fontNumber, &face);
    SetFace(fFontDesc, face.GetString());
    fFontDirty = 1;
}

void imgPortUCS::SetFontSize(int16_t points) {
    const int32_t size = std::min<int32_t>(points, kMaxFontPoints);
    bool inPoints = fPrinting && fGraf;
    UGrafInfo info{};
    // Asked only for a graf that is not a printing one; if the query fails the size is given in
    // hundredths.
    if (!inPoints && fGraf && UGRAFGETINFO(gClient, fGraf, &info)) inPoints = (info.kind & kUGrafKindPoints) != 0;
    // The same field holds two units: 12 points become 12 with the points flag set, or 1200 in
    // hundredths of a point.
    fFontDesc.size = inPoints ? (size | kUFontSizeInPoints) : size * 100;
    fFontDirty = 1;
}

// Takes one style per call and adds it to those already set: 1 followed by 2 gives a bold weight
// plus style bit 2. Only 0 clears them. A sum such as 3 matches no case and leaves the description
// unchanged.
void imgPortUCS::SetFontStyle(int32_t style) {
    switch (style) {
    case 0:
        fFontDesc.weight = 400;
        fFontDesc.style = 0;
        break;
    case 1: fFontDesc.weight = 700; break;
    case 2:
    case 4:
    case 8: fFontDesc.style |= static_cast<uint32_t>(style); break;
    case 16: fFontDesc.style |= ufontstyle::Outline; break;  // shadow draws as outline
    default: break;
    }
    fFontDirty = 1;
}

void imgPortUCS::SetFontMode(int16_t) {
    fText.mode = kTextModeAsked;
    fTextDirty = 1;
}

void imgPortUCS::InitUCSFont() {
    SetFace(fFontDesc, "Arial");
    fFontDesc.weight = 400;
    SetFontSize(9);
    fFontDesc.style = 0;
    fFontDirty = 1;
}

// Creates a font from the description if it is marked, and otherwise returns the present one. The
// mark is cleared even when creation yields 0, so no new attempt follows until something marks the
// font again. The caller must release the old font first, as ApplyText does.
UId imgPortUCS::BuildUCSFontID() {
    if (!fFontDirty) return fText.font;
    const UId font = UFONTCREATE(gClient, kFontKind, fGraf, &fFontDesc, kFontFields);
    fFontDirty = 0;
    return font;
}

int16_t imgPortUCS::GetTextWidth(const char* text, int16_t first, int16_t count) {
    if (!fGraf || !text || count <= 0) return 0;
    // Measured in the font the text will be drawn in.
    ApplyText();
    int16_t width = 0, height = 0;
    // Needs a graf but, unlike drawing, does not need the port to be current. A failed measurement
    // counts as width 0.
    if (!UGRAFMEASURETEXT(gClient, fGraf, text + first, count, &width, &height, 0, 0)) return 0;
    return width;
}

void imgPortUCS::GetFontMetrics(imgFontMetrics&) {}

// ---------------------------------------------------------------------------
// 4. Coordinates, frame and clip

void imgPortUCS::ImgToPhysPt(const QDPoint& in, tagPOINT& out) { imgImgToPreferredPt(in, out); }
void imgPortUCS::PhysToImgPt(const tagPOINT& in, QDPoint& out) { imgPreferredToImgPt(in, out); }
void imgPortUCS::ImgToPhysRect(const QDRect& in, tagRECT& out) { imgImgToPreferredRect(in, out); }
void imgPortUCS::PhysToImgRect(const tagRECT& in, QDRect& out) { imgPreferredToImgRect(in, out); }

// Has a wide side effect: Focus makes this port current and resets its colours, patterns and font.
void imgPortUCS::SetPhysFrame(const tagRECT& frame) {
    fPhysFrame = frame;
    Focus(1);
}

void imgPortUCS::GetPhysFrame(tagRECT& frame) { frame = fPhysFrame; }

// Changes only the order of the sides, with no scaling: a document rectangle of top 10, left 20,
// bottom 30, right 40 becomes 20, 10, 40, 30.
URect imgPortUCS::ImgToUCSRect(const QDRect& r) const { return URect{r.left, r.top, r.right, r.bottom}; }

int16_t imgPortUCS::ClipToRect(const QDRect& r) {
    if (!fGraf) return 0;
    const URect u = ImgToUCSRect(r);
    return UGRAFSETCLIPRECT(gClient, fGraf, &u) ? 1 : 0;
}

void imgPortUCS::GetCurrClipRect(QDRect&) {}

// ---------------------------------------------------------------------------
// 5. Polygons

// The block that collects the points stays with the port: a drawing makes a
// polygon for many of its shapes, and each would otherwise allocate a block
// and grow it point by point.
void imgPortUCS::OpenPolygon() {
    fPolyOpen = 1;
    fPolyCount = 0;
    // Clearing the error here keeps a failure in one polygon from blocking the next.
    fPolyError = 0;
}

// Copies the points into a temporary block because the toolkit takes the horizontal coordinate
// first, while document points start with the vertical one. The block is freed at once; the
// polygon returned belongs to the caller, who gives it back through DisposePolygon. No points, or
// no memory, gives 0.
imgPolygon imgPortUCS::CreatePolygon(const QDPoint* points, int16_t count) {
    if (!points || count <= 0) return 0;
    void* block = UMEMALLOCFIXED(gClient, kBlockFlags, 4 * uint32_t(count));
    if (!block) return 0;
    auto* platform = static_cast<UPoint*>(block);
    for (int16_t i = 0; i < count; ++i) platform[i] = UPoint{points[i].h, points[i].v};
    const imgPolygon polygon = UGRAFCREATEPOLY(gClient, platform, count, 0, 1);
    UMEMFREEFIXED(gClient, block);
    return polygon;
}

// Builds the polygon from the points stored so far, including those that came before a failed
// AddLine, and answers 0 if there are none. The block stays locked while CreatePolygon reads it.
// Clearing fPolyOpen lets _LineTo draw again.
imgPolygon imgPortUCS::ClosePolygon() {
    imgPolygon polygon = 0;
    if (fPolyBlock && fPolyCount > 0) {
        if (const void* p = UMEMLOCK(gClient, fPolyBlock)) {
            polygon = CreatePolygon(static_cast<const QDPoint*>(p), fPolyCount);
            UMEMUNLOCK(gClient, fPolyBlock);
        }
    }
    fPolyCount = 0;
    fPolyOpen = 0;
    return polygon;
}

void imgPortUCS::DisposePolygon(imgPolygon polygon) {
    if (polygon) UGRAFRELEASE(gClient, polygon);
}

void imgPortUCS::AddLine(const QDPoint& pt) {
    // After the first failure the remaining points are dropped, so a polygon can lose its tail but
    // not a point in the middle.
    if (!fPolyOpen || fPolyError) return;
    // The count is 16 bits: a point past its range is refused like one past
    // the memory.
    bool stored = fPolyCount < INT16_MAX;
    if (stored && !fPolyBlock) {
        constexpr uint32_t kFirstRoom = 16;
        fPolyBlock = UMEMALLOC(gClient, kBlockFlags, sizeof(QDPoint) * kFirstRoom);
        stored = fPolyBlock != 0;
        fPolyRoom = stored ? kFirstRoom : 0;
    } else if (stored && uint32_t(fPolyCount) + 1 > fPolyRoom) {
        // Room doubles from 16 to 32, 64 and so on up to 16384, then stops at 32767 rather than
        // 32768, the most the count can reach. fPolyRoom changes only once the block has really
        // grown.
        const uint32_t room = std::min<uint32_t>(fPolyRoom * 2, INT16_MAX);
        stored = UMEMSETSIZE(gClient, fPolyBlock, kBlockFlags, sizeof(QDPoint) * room);
        if (stored) fPolyRoom = room;
    }
    if (stored) {
        void* p = UMEMLOCK(gClient, fPolyBlock);
        stored = p != nullptr;
        if (p) {
            std::memcpy(static_cast<char*>(p) + sizeof(QDPoint) * uint32_t(fPolyCount), &pt, sizeof pt);
            UMEMUNLOCK(gClient, fPolyBlock);
            // Counted only after the copy, so a failed lock leaves the earlier points valid.
            ++fPolyCount;
        }
    }
    if (!stored) fPolyError = kPolyNoMemory;
}

// ---------------------------------------------------------------------------
// 6. Lines, shapes and text

bool imgPortUCS::CanDraw() const { return fGraf != 0 && iPort == this; }

void imgPortUCS::_MoveTo(int16_t h, int16_t v) {
    const int16_t half = static_cast<int16_t>(fLineWidth / 2);
    imgPort::_MoveTo(wrap16(h + half), wrap16(v + half));
    // Keeps the point without the half width, for Focus to start from.
    fPenGiven = QDPoint{v, h};
    // The position is tracked even when the port cannot draw; Focus later sends it to the graf.
    ImgToPhysPt(fPenPos, fPhysPen);
    if (CanDraw()) UGRAFMOVETO(gClient, fGraf, int32_t(fPhysPen.x) + fPenAdjustH, int32_t(fPhysPen.y) + fPenAdjustV);
}

void imgPortUCS::_LineTo(int16_t h, int16_t v) {
    // The pen record may have changed since the last line, so it goes to the graf before the line
    // does.
    ApplyPen();
    const int16_t half = static_cast<int16_t>(fLineWidth / 2);
    imgPort::_LineTo(wrap16(h + half), wrap16(v + half));
    fPenGiven = QDPoint{v, h};
    ImgToPhysPt(fPenPos, fPhysPen);
    // While a polygon is open the line is not drawn, but the position above has moved on all the
    // same.
    if (CanDraw() && !fPolyOpen)
        UGRAFDRAWLINETO(gClient, fGraf, int32_t(fPhysPen.x) + fPenAdjustH, int32_t(fPhysPen.y) + fPenAdjustV, 0);
}

void imgPortUCS::_ExtLineTo(int16_t, int16_t) {}

namespace {

// The verb a shape is drawn with once the pen and fill are known: a paint in
// one pattern and colour needs no outline, and a part with no pattern is
// left out.
imgGrafVerb ShapeVerb(imgGrafVerb verb, bool samePatternAndColour, bool penNone, bool fillNone) {
    // The answer 0 means draw nothing, and erase and invert pass through unchanged. A paint with
    // no pen becomes a fill alone; a paint with no fill becomes a frame.
    if (samePatternAndColour && verb == kImgPaint) verb = kImgFillOnly;
    if (penNone) {
        if (verb == kImgFrame) return 0;
        if (verb == kImgPaint) verb = kImgFillOnly;
    }
    // Tested after the pen so that a paint lacking both parts ends at 0: the pen test has already
    // turned it into a fill alone, which is dropped here.
    if (fillNone) {
        if (verb == kImgFillOnly) return 0;
        if (verb == kImgPaint) verb = kImgFrame;
    }
    return verb;
}

}  // namespace

// Sends the records first, which needs only a graf, and then draws if the port is also current.
// The other shapes follow the same steps, so a change to the verb rules belongs in ShapeVerb.
void imgPortUCS::_Rect(imgGrafVerb verb, const QDRect& r, int32_t) {
    ApplyForShape();
    const URect u = ImgToUCSRect(r);
    if (!CanDraw()) return;
    verb = ShapeVerb(verb, fSamePattern && fSameColor, fPenNone, fFillNone);
    if (verb) UGRAFDRAWRECT(gClient, fGraf, &u, verb);
}

void imgPortUCS::_RoundRect(imgGrafVerb verb, const QDRect& r, int16_t ovalWidth, int16_t ovalHeight, int32_t) {
    ApplyForShape();
    const URect u = ImgToUCSRect(r);
    if (!CanDraw()) return;
    verb = ShapeVerb(verb, fSamePattern && fSameColor, fPenNone, fFillNone);
    if (verb) UGRAFDRAWROUNDRECT(gClient, fGraf, &u, ovalWidth, ovalHeight, verb);
}

void imgPortUCS::_Oval(imgGrafVerb verb, const QDRect& r, int32_t) {
    ApplyForShape();
    const URect u = ImgToUCSRect(r);
    if (!CanDraw()) return;
    verb = ShapeVerb(verb, fSamePattern && fSameColor, fPenNone, fFillNone);
    if (verb) UGRAFDRAWELLIPSE(gClient, fGraf, &u, verb);
}

void imgPortUCS::_Poly(imgGrafVerb verb, imgPolygon polygon, int32_t) {
    ApplyForShape();
    // ClosePolygon answers 0 when no points were collected, so its result can be passed here
    // without a check.
    if (!CanDraw() || !polygon) return;
    verb = ShapeVerb(verb, fSamePattern && fSameColor, fPenNone, fFillNone);
    if (verb) UGRAFDRAWPOLY(gClient, fGraf, polygon, verb);
}

void imgPortUCS::_Text(int16_t count, const char* text, int32_t) {
    ApplyForText();
    if (!CanDraw() || !text || count <= 0) return;
    UGRAFDRAWTEXT(gClient, fGraf, text, count, 0);
}

// Places the text by the rectangle and flags instead of the pen position; the flags go to the
// toolkit unchanged.
void imgPortUCS::_TextRect(int16_t count, const char* text, const QDRect& r, int32_t flags, int32_t) {
    ApplyForText();
    if (!CanDraw() || !text || count <= 0) return;
    const URect u = ImgToUCSRect(r);
    UGRAFDRAWTEXTRECT(gClient, fGraf, text, count, &u, flags, 0);
}

// ---------------------------------------------------------------------------
// 7. Attribute records

void imgPortUCS::InitAttrs() {
    // The records are about to forget the font: release it rather than lose it.
    if (fText.font) UFONTRELEASE(gClient, fText.font);
    // Marks every record so that the next drawing sends the defaults over whatever the graf held.
    // The font is marked too, since the new text record below starts without one.
    fFillDirty = fPenDirty = fBackDirty = fTextDirty = fFontDirty = 1;
    const tagUGrafColor black = MapVLTToUCSColor(kVLTBlack), white = MapVLTToUCSColor(kVLTWhite);
    fPen = UGrafPen{ugrafstyle::Solid, 0, ugrafmode::Copy, black, 0, 1};
    fFill = UGrafFill{ugrafstyle::Solid, 0, ugrafmode::Copy, black, 0};
    fBack = UGrafBack{ugrafstyle::Solid, white, 0, black};
    fText = UGrafText{4, 2, black, 0, 0, 0};
    fFontDesc = UFontDesc{};
    VStr255 face;
    FontManager::FMGetFontName(fFontMapper, 1, &face);
    SetFace(fFontDesc, face.GetString());
    fFontDesc.weight = 0;
    // 9 points in hundredths, the unit SetFontSize uses for grafs not measured in points.
    fFontDesc.size = 900;
    fFontDesc.style = 0;
}

void imgPortUCS::ApplyForText() {
    ApplyText();
    ApplyBack();
}

void imgPortUCS::ApplyForShape() {
    ApplyFill();
    ApplyPen();
    ApplyBack();
}

// Without a graf the mark stays set, so the record is sent once there is one. ApplyPen and
// ApplyBack work the same way.
void imgPortUCS::ApplyFill() {
    if (!fGraf || !fFillDirty) return;
    UGRAFSETATTRS(gClient, fGraf, 0, ugrafattr::Fill, 31, &fFill);
    fFillDirty = 0;
}

void imgPortUCS::ApplyPen() {
    if (!fGraf || !fPenDirty) return;
    UGRAFSETATTRS(gClient, fGraf, 0, ugrafattr::Pen, 63, &fPen);
    fPenDirty = 0;
}

void imgPortUCS::ApplyBack() {
    if (!fGraf || !fBackDirty) return;
    UGRAFSETATTRS(gClient, fGraf, 0, ugrafattr::Back, 15, &fBack);
    fBackDirty = 0;
}

void imgPortUCS::ApplyText() {
    if (!fGraf) return;
    // The font comes before the record because the record carries its identifier: a new font
    // always means sending the record again.
    if (fFontDirty) {
        if (fText.font) UFONTRELEASE(gClient, fText.font);
        fText.font = BuildUCSFontID();
        fTextDirty = 1;
    }
    if (fTextDirty) {
        UGRAFSETATTRS(gClient, fGraf, 0, ugrafattr::Text, 15, &fText);
        fTextDirty = 0;
    }
}

// ---------------------------------------------------------------------------
// 8. Free functions

UId imgGetCurrentGraf() {
    auto* port = dynamic_cast<imgPortUCS*>(iPort);
    return port ? port->GetGraf() : 0;
}

// Answers true when there is no toolkit port, so callers then keep their colours.
bool imgCurrentPortHasColor() {
    auto* port = dynamic_cast<imgPortUCS*>(iPort);
    return !port || port->UCSHasColor();
}

bool imgCurrentPortIsPrinting() { return iPort && iPort->IsPrinting(); }

bool imgRectIsVisible(const QDRect& r) {
    if (!iPort) return false;
    tagRECT frame;
    iPort->GetPhysFrame(frame);
    QDRect q;
    // The frame is in physical coordinates and r in document ones, so the frame is converted
    // before the two are compared.
    imgPreferredToImgRect(frame, q);
    return imgDoSect(r, q);
}

namespace {

// Printing ports have no window, so the conversions below leave their coordinates untouched.
imgPortUCS* CurrentWindowPort() {
    auto* port = dynamic_cast<imgPortUCS*>(iPort);
    return port && port->GetWindow() ? port : nullptr;
}

}  // namespace

void imgPtCoordConvert(QDPoint& pt, int16_t mode) {
    imgPortUCS* port = CurrentWindowPort();
    if (!port) return;
    // Mode 2 converts from window to canvas; any other mode goes the opposite way.
    const int32_t from = mode == 2 ? kCoordWindow : kCoordCanvas;
    const int32_t to = mode == 2 ? kCoordCanvas : kCoordWindow;
    UPoint u{pt.h, pt.v};
    // pt is written only on success, with the vertical coordinate put back in front.
    if (UWNDCONVERTPT(gClient, port->GetWindow(), &u, from, to)) pt = QDPoint{u.y, u.x};
}

void imgRectCoordConvert(QDRect& r, int16_t mode) {
    imgPortUCS* port = CurrentWindowPort();
    if (!port) return;
    const int32_t from = mode == 2 ? kCoordWindow : kCoordCanvas;
    const int32_t to = mode == 2 ? kCoordCanvas : kCoordWindow;
    URect u{r.left, r.top, r.right, r.bottom};
    if (UWNDCONVERTRECT(gClient, port->GetWindow(), &u, from, to)) r = QDRect{u.top, u.left, u.bottom, u.right};
}

void imgTextRect(int16_t count, const char* text, const QDRect& r, int32_t flags) {
    if (auto* port = dynamic_cast<imgPortUCS*>(iPort)) port->_TextRect(count, text, r, flags, 0);
}

// Passes b ahead of a, so the two offsets change places on the way to the toolkit. Polygon 0 is
// ignored.
void imgOffsetPoly(imgPolygon polygon, int16_t a, int16_t b) {
    if (polygon) UGRAFOFFSETPOLY(gClient, polygon, b, a);
}

// The points may be any two opposite corners: (v 10, h 50) and (v 40, h 20) give left 20, right
// 50, top 10, bottom 40.
void imgPt2UCSRect(QDPoint p1, QDPoint p2, tagRECT& r) {
    r.left = std::min(p1.h, p2.h);
    r.right = std::max(p1.h, p2.h);
    r.top = std::min(p1.v, p2.v);
    r.bottom = std::max(p1.v, p2.v);
}

void MapGrayToRGB(int16_t level, tagUGrafColor& colour) {
    int32_t value = 0;
    if (level >= 100) {
        value = 255;
    } else if (level > 0) {
        // Turns a percentage into a byte, rounding down: 50 gives 12750 / 100 = 127 and 99 gives
        // 252. Levels outside 0 to 100 have already become black or white.
        value = std::clamp<int32_t>(int32_t(level) * 255 / 100, 0, 255);
    }
    const auto v = static_cast<uint8_t>(value);
    colour = tagUGrafColor{v, v, v, 0};
}

// Widens before multiplying: 300 times 200 is 60000, too large for 16 bits, while the product of
// two 16-bit values always fits in 32.
int32_t DScale(int16_t a, int16_t b) { return int32_t(a) * int32_t(b); }

bool imgIsGrayColor(const QDRGBColor& colour) {
    return colour.red == colour.green && colour.green == colour.blue;
}
