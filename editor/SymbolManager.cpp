// Contents
//   1. Set-up and document context
//   2. Regions, bounds and edges
//   3. Attributes and capabilities
//   4. Text area and symbol number
//   5. Drawing
//   6. Handles and hit tests

#include "editor/SymbolManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/LineAttributes.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "editor/EditingObject.h"
#include "editor/LineHitTest.h"
#include "editor/ShapePainters.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/SymbolTextRecord.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "imaging/DocumentColours.h"
#include "imaging/Geometry.h"
#include "imaging/MacPictReader.h"
#include "imaging/PictEnvelope.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"
#include "shell/ProgramSettings.h"
#include "text/StyleRunConversion.h"
#include "text/SymbolTextLayout.h"
#include "text/VarText.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

URect ToURect(const QDRect& r) { return URect{r.left, r.top, r.right, r.bottom}; }

int16_t HCentre(const QDRect& r) { return wrap16(r.left + (int32_t(r.right) - r.left) / 2); }
int16_t VCentre(const QDRect& r) { return wrap16(r.top + (int32_t(r.bottom) - r.top) / 2); }

// Fill colours that a device without colour shows as black.
bool IsDarkColour(uint32_t colour) {
    switch (static_cast<int16_t>(colour & 0xFFFF)) {
        case kVLTBlack:
        case kVLTRed:
        case kVLTGreen:
        case kVLTBlue:
        case kVLTMagenta:
            return true;
        default:
            return false;
    }
}

constexpr uint8_t kTransparent = 1;
constexpr uint8_t kSolidPattern = 12;
constexpr uint8_t kPictureNotShown = 2;

// Light text over a dark solid fill on a device without colour, where the
// number or the text stands straight on the fill.
int32_t MonochromeTextColour(const OMObjectRec* obj) { return IsDarkColour(obj->fillColor) ? kVLTWhite : kVLTBlack; }
bool StandsOnSolidFillWithoutColour(const OMObjectRec* obj) {
    return !imgCurrentPortHasColor() && obj->textBackground == kTransparent && obj->fillPattern == kSolidPattern;
}

// The characters of a symbol-number section: the count its length byte
// gives, never past the section.
struct NumberText {
    const char* chars = nullptr;
    int16_t count = 0;
};

NumberText ReadNumberText(VVarText& vt) {
    int32_t length = 0;
    const uint8_t* section = vt.GetSymbolNumber(&length);
    NumberText t;
    if (!section || length <= 1) return t;
    t.chars = reinterpret_cast<const char*>(section + 1);
    t.count = static_cast<int16_t>(std::min<int32_t>(section[0], length - 1));
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// 1. Set-up and document context

int32_t SymbolManager::GetClassID() const { return 4102; }
const char* SymbolManager::GetClassName() const { return "SymbolManager"; }

void SymbolManager::ISymbolManager() { fHandleSize = 4; }

void SymbolManager::SetDocRoot(TDocRoot* root, int16_t drawing) {
    fDocRoot = root;
    fDrawing = drawing;
}

TDocRoot* SymbolManager::GetDocRoot() { return gSymbolManager ? gSymbolManager->fDocRoot : fDocRoot; }

bool SymbolManager::DocumentShowsNumbers() {
    if (!fDocRoot) return true;
    OMDefaultRec* defaults = fDocRoot->LockDefaults();
    FailNIL(defaults);
    const bool shows = defaults->showNumbers != 0;
    fDocRoot->UnlockDefaults();
    return shows;
}

int16_t SymbolManager::TextTopMargin(const OMObjectRec* obj) {
    if (!(HasSymNum(obj) && DocumentShowsNumbers())) return 5;
    return obj->shape == 8 ? 18 : 15;
}

// ---------------------------------------------------------------------------
// 2. Regions, bounds and edges

UId SymbolManager::GetGhostRgn(const QDRect& r, int16_t shape, UId graf) {
    OMObjectRec scratch{};
    scratch.bounds = r;
    scratch.shape = static_cast<uint8_t>(shape);
    return GetRgn(&scratch, graf);
}

UId SymbolManager::GetRgn(const OMObjectRec* obj, UId graf) {
    const URect r = ToURect(obj->bounds);
    return UGRAFCREATERECTRGN(gClient, graf, &r);
}

UId SymbolManager::GetOutlineRgn(const OMObjectRec* obj, UId graf) {
    const UId outer = GetRgn(obj, graf);
    OMObjectRec inner = *obj;
    imgInsetRect(inner.bounds, 1, 1);
    const UId hole = GetRgn(&inner, graf);
    if (outer && hole) {
        UGRAFCOMBINERGN(gClient, outer, outer, hole, 4);
        UGRAFRELEASE(gClient, hole);
        return outer;
    }
    if (outer) UGRAFRELEASE(gClient, outer);
    if (hole) UGRAFRELEASE(gClient, hole);
    return 0;
}

QDRect SymbolManager::GetBoundsRect(const OMObjectRec* obj) { return obj->bounds; }
QDRect SymbolManager::GetInvalBounds(const OMObjectRec* obj) { return obj->bounds; }

int16_t SymbolManager::GetDistToCenter(const OMObjectRec*, int16_t) { return 0; }

int16_t SymbolManager::GetDistToPoint(const OMObjectRec* obj, QDPoint start, QDPoint& out, UId graf, bool walkH,
                                      bool walkV) {
    out = start;
    if (obj->shape == 4 || obj->shape == 15) return 0;
    const UId region = GetRgn(obj, graf);
    if (!region) return 0;
    const QDRect& r = obj->bounds;
    const int16_t stepH = walkH ? (start.h <= r.left ? 1 : -1) : 0;
    const int16_t stepV = walkV ? (start.v <= r.top ? 1 : -1) : 0;
    // The budget is the rectangle's area, which 16 bits cannot hold for a
    // large symbol.
    const int32_t budget = std::max<int32_t>(0, int32_t(r.right) - r.left) * std::max<int32_t>(0, int32_t(r.bottom) - r.top);
    QDPoint p = start;
    for (int32_t steps = 0;; ++steps) {
        if (UGRAFPTINRGN(gClient, region, UPoint{p.h, p.v})) {
            out = p;
            break;
        }
        if (steps >= budget) break;
        p.h = std::clamp<int16_t>(wrap16(p.h + stepH), r.left, wrap16(r.right - 1));
        p.v = std::clamp<int16_t>(wrap16(p.v + stepV), r.top, wrap16(r.bottom - 1));
    }
    UGRAFRELEASE(gClient, region);
    return 0;
}

// ---------------------------------------------------------------------------
// 3. Attributes and capabilities

int16_t SymbolManager::GetPenColor(const OMObjectRec* obj, int16_t& out) {
    return out = static_cast<int16_t>(obj->penColor & 0xFFFF);
}
void SymbolManager::SetPenColor(OMObjectRec* obj, int16_t colour) {
    obj->penColor = static_cast<uint32_t>(int32_t(colour));
}
int16_t SymbolManager::GetPenPat(const OMObjectRec* obj, int16_t& out) { return out = obj->penPattern; }
void SymbolManager::SetPenPat(OMObjectRec* obj, int16_t pattern) { obj->penPattern = static_cast<uint8_t>(pattern); }
int16_t SymbolManager::GetPenSize(const OMObjectRec* obj, int16_t& out) { return out = obj->lineAttr; }
void SymbolManager::SetPenSize(OMObjectRec* obj, int16_t size) { obj->lineAttr = static_cast<uint8_t>(size); }
int16_t SymbolManager::GetFillColor(const OMObjectRec* obj, int16_t& out) {
    return out = static_cast<int16_t>(obj->fillColor & 0xFFFF);
}
void SymbolManager::SetFillColor(OMObjectRec* obj, int16_t colour) {
    obj->fillColor = static_cast<uint32_t>(int32_t(colour));
}
int16_t SymbolManager::GetFillPat(const OMObjectRec* obj, int16_t& out) { return out = obj->fillPattern; }
void SymbolManager::SetFillPat(OMObjectRec* obj, int16_t pattern) { obj->fillPattern = static_cast<uint8_t>(pattern); }

bool SymbolManager::CanHaveText(const OMObjectRec*) { return true; }
bool SymbolManager::CanHaveLowerLevel(const OMObjectRec*) { return true; }
bool SymbolManager::CanConnectTo(const OMObjectRec*) { return true; }
bool SymbolManager::CanHaveNotecard(const OMObjectRec*) { return true; }
bool SymbolManager::CanConnectAnywhere(const OMObjectRec*) { return true; }
bool SymbolManager::HasText(const OMObjectRec*) { return false; }
bool SymbolManager::HasSymNum(const OMObjectRec* obj) { return obj->numbered != 0; }
bool SymbolManager::HasNotecard(const OMObjectRec* obj) { return !imgEmptyRect(obj->noteRect); }
bool SymbolManager::SetText(OMObjectRec*, const char*, int32_t) { return true; }
int32_t SymbolManager::GetText(const OMObjectRec*, char*) { return 0; }
int32_t SymbolManager::GetTextLength(const OMObjectRec*) { return 0; }
void SymbolManager::SetSymbolNumber(OMObjectRec*, int32_t) {}
bool SymbolManager::Add(OMObjectRec*) { return false; }
void SymbolManager::Delete(OMObjectRec*) {}
void SymbolManager::MarkAsDeleted(OMObjectRec* obj) { ShowHide(obj, false); }

bool SymbolManager::ShowHide(OMObjectRec* obj, bool visible) {
    const bool was = obj->visible != 0;
    obj->visible = visible ? 1 : 0;
    return was;
}

bool SymbolManager::Select(OMObjectRec* obj, bool selected) {
    const bool was = obj->selected != 0;
    obj->selected = selected ? 1 : 0;
    return was;
}

bool SymbolManager::IsSelected(const OMObjectRec* obj) { return obj->selected != 0; }
bool SymbolManager::ShouldDrawAfterLines(const OMObjectRec* obj) { return obj->shape != kShapePicture; }

void SymbolManager::GetMinSymbolSize(int16_t shape, QDPoint& out) {
    out.v = 25;
    out.h = shape == 10 ? 50 : 25;
}

bool SymbolManager::ConstrainSymbolSize(int16_t, QDRect&, const OMObjectRec*) { return false; }

bool SymbolManager::IsVisible(const OMObjectRec* obj) const { return obj->visible != 0; }
bool SymbolManager::IsMarked(const OMObjectRec* obj, uint16_t planes) const { return (obj->marks & planes) != 0; }

// ---------------------------------------------------------------------------
// 4. Text area and symbol number

void SymbolManager::SetBounds(OMObjectRec* obj, const QDRect& r) {
    const QDRect old = obj->bounds;
    const bool sameSize = int32_t(r.right) - r.left == int32_t(old.right) - old.left &&
                          int32_t(r.bottom) - r.top == int32_t(old.bottom) - old.top;
    obj->bounds = r;
    QDRect dest;
    if (sameSize) {
        GetDestRect(obj, dest);
        imgOffsetRect(dest, wrap16(r.left - old.left), wrap16(r.top - old.top));
        SetDestRect(obj, dest);
    } else {
        CalculateDestRect(obj, dest);
        SetDestRect(obj, dest);
        RecalculateText(obj);
    }
}

void SymbolManager::CalculateDestRect(const OMObjectRec* obj, QDRect& out) {
    out = obj->bounds;
    int16_t top = TextTopMargin(obj), left = 5, right = 5, bottom = 5;
    switch (obj->shape) {
        case kShapeCaption:
            top = left = right = bottom = 0;
            break;
        case 7:
        case 10:
        case 12:
        case 13:
            left = right = 10;
            break;
        case 8:
            left = right = 10;
            bottom = 10;
            break;
        case 9:
            bottom = 23;
            break;
        case 11:
            left = 10;
            right = 25;
            break;
        default:
            break;
    }
    out.top = wrap16(out.top + top);
    out.left = wrap16(out.left + left);
    out.right = wrap16(out.right - right);
    out.bottom = wrap16(out.bottom - bottom);
}

void SymbolManager::RecalculateText(OMObjectRec* obj) {
    if (!ShapeCanHaveText(obj->shape) || !obj->text) return;
    GetSymbolTextLayout()->Recalculate(fDocRoot ? fDocRoot->fontMapper : nullptr, obj, imgGetCurrentGraf());
}

QDRect SymbolManager::GetTextRect(const OMObjectRec* obj) { return obj->bounds; }

int16_t SymbolManager::GetSymbolNumber(const OMObjectRec* obj, uint8_t* buffer) {
    if (!obj->text) return 0;
    VVarText vt(obj->text);
    int32_t length = 0;
    const uint8_t* section = vt.GetSymbolNumber(&length);
    if (!section) length = 0;
    if (buffer) {
        // A section longer than a length byte can count is damaged, and
        // would run past the buffer.
        if (length > kSymNumBufferSize - 1) Failure(kVarTextDamagedError, 0);
        if (length > 0) std::memcpy(buffer, section, size_t(length));
        buffer[length] = 0;
    }
    return static_cast<int16_t>(length);
}

void SymbolManager::SetUpForSymNum(const OMObjectRec* obj) {
    imgTextFont(0);
    imgTextFace(0);
    imgSetForeClassicColor(StandsOnSolidFillWithoutColour(obj) ? MonochromeTextColour(obj) : kVLTBlack);
    imgTextSize(9);
    const QDRect& n = obj->noteRect;
    if (n.top != 0 || n.left != 0 || n.bottom != 0 || n.right != 0) imgTextFace(4);
    if (auto* port = dynamic_cast<imgPortUCS*>(iPort)) port->ApplyForText();
}

void SymbolManager::MeasureSymbolNumber(const OMObjectRec* obj, int16_t& height, int16_t& width) {
    height = width = 0;
    if (!obj->text) return;
    SetUpForSymNum(obj);
    VVarText vt(obj->text);
    const NumberText number = ReadNumberText(vt);
    UGRAFMEASURETEXT(gClient, imgGetCurrentGraf(), number.chars, number.count, &width, &height, 0, 0);
    if (width == 0 || height == 0) width = height = wrap16(10 * int32_t(number.count));
}

void SymbolManager::CalcSymbolNumberRect(const OMObjectRec* obj, QDRect& out) {
    int16_t h = 0, w = 0;
    MeasureSymbolNumber(obj, h, w);
    const QDRect& r = obj->bounds;
    const int32_t centre = HCentre(r);
    const int32_t extra = imgCurrentPortIsPrinting() ? 5 : 2;
    out.left = wrap16(centre - w / 2 - extra);
    out.right = wrap16(centre + w / 2 + 1 + extra);
    const int32_t least = obj->shape == 8 ? 17 : 11;
    out.bottom = wrap16(r.top + GetThickness(obj->lineAttr) + std::max<int32_t>(h + 2, least));
    out.top = wrap16(out.bottom - h);
}

void SymbolManager::DrawSymbolNumberInRect(const OMObjectRec* obj, const QDRect& r) {
    if (!obj->text) return;
    VVarText vt(obj->text);
    const NumberText number = ReadNumberText(vt);
    if (obj->textBackground != kTransparent) {
        imgSetUpForCombineOp(2, 1, kVLTBlack, 2, kVLTBlack);
        QDRect box = r;
        imgInsetRect(box, -1, -1);
        imgPaintRect(box);
    }
    imgTextRect(number.count, number.chars, r, 2);
}

void SymbolManager::DrawSymbolNumber(const OMObjectRec* obj) {
    QDRect r{};
    CalcSymbolNumberRect(obj, r);
    DrawSymbolNumberInRect(obj, r);
}

void SymbolManager::DrawText(const OMObjectRec* obj) {
    if (gEditingObject != 0 && gEditingObject == obj->index) return;
    if (!obj->text) return;
    VVarText vt(obj->text);
    const newShortMTERec* layout = vt.GetMTERec(1);
    FailNIL(layout);
    int32_t length = 0;
    const uint8_t* text = vt.GetSymbolText(&length);
    if (!text || length <= 0 || (length == 1 && text[0] == 0)) return;

    // The runs as the widget's records, converted for this one drawing.
    std::vector<tagUEtxtMultifontAttrs> styles;
    vt.GetStyleInUCS(fDocRoot ? fDocRoot->fontMapper : nullptr, 1, styles);
    SymbolTextRequest request;
    if (layout->justification == -1) {
        request.layoutFlags = kTextLayoutRight;
    } else if (layout->justification == 1) {
        request.layoutFlags = kTextLayoutCentred;
    }
    request.text = text;
    request.length = length;
    // A record without runs is drawn in the plain style.
    if (styles.empty()) styles.push_back(PlainStyleRecord(fDocRoot ? fDocRoot->fontMapper : nullptr, length));
    // Without colour, text on a dark solid fill shows white and on a light
    // one black, whatever its own colours.
    if (StandsOnSolidFillWithoutColour(obj) && obj->shape != kShapeCaption) {
        const tagUGrafColor colour = MapVLTToUCSColor(MonochromeTextColour(obj));
        for (tagUEtxtMultifontAttrs& record : styles) record.colour = colour;
    }
    request.styles = styles.data();
    request.styleBytes = static_cast<int32_t>(styles.size()) * kTWAttrsBytes;
    auto* port = dynamic_cast<imgPortUCS*>(iPort);
    request.measureDC = port ? port->GetMeasureDC() : 0;
    QDRect area;
    CalculateDestRect(obj, area);
    request.rect = QDRect{layout->destRect.top, area.left, layout->destRect.bottom, area.right};

    if (obj->textBackground != kTransparent) imgEraseRect(layout->destRect);
    GetSymbolTextLayout()->DrawRect(imgGetCurrentGraf(), request);
}

// ---------------------------------------------------------------------------
// 5. Drawing

void SymbolManager::Draw(const OMObjectRec* obj, bool shadowOnly) {
    if (shadowOnly) return;
    if (!imgRectIsVisible(obj->bounds)) return;
    imgSetForeClassicColor(kVLTRed);
    imgSetForePat(12);
    gPictureLevel = gImgDisplayInfo.displayPictures ? gImgDisplayInfo.paintImageLevel : 0;
    const QDRect& r = obj->bounds;
    if (obj->shape == kShapePicture) {
        // By the picture's kind: one never shown, Macintosh pictures (the
        // second only while pictures are shown at all), else an envelope.
        const uint8_t kind = obj->textBackground;
        if (kind == kPictureNotShown) return;
        const UId graf = imgGetCurrentGraf();
        bool drawn = false;
        if (kind == 0 || kind == 3) {
            if (kind == 0 || gPictureLevel != 0) {
                DrawMacPicture(obj->picture, r, graf);
                drawn = true;
            }
        } else {
            drawn = DrawPICTHandle(graf, r, kind, obj->picture) != 0;
        }
        if (drawn) return;
    }
    imgFrameRect(r);
    imgMoveTo(r.left, r.top);
    imgLineTo(r.right, r.bottom);
    imgMoveTo(r.right, r.top);
    imgLineTo(r.left, r.bottom);
}

void SymbolManager::DrawHandles(const OMObjectRec* obj) {
    if (!IsVisible(obj)) return;
    const int16_t count = CountHandles(obj);
    for (int16_t i = 0; i < count; ++i) {
        QDRect r{};
        ComputeHandleRect(obj, r, i, 0);
        imgInvertRect(r);
    }
}

void SymbolManager::DrawInverted(const OMObjectRec* obj) {
    const UId graf = imgGetCurrentGraf();
    const UId region = GetRgn(obj, graf);
    if (!region) return;
    SetUpAll(obj->penPattern, obj->lineAttr, int32_t(obj->penColor), obj->fillPattern, int32_t(obj->fillColor));
    UGRAFDRAWRGN(gClient, graf, region, kImgInvert);
    UGRAFRELEASE(gClient, region);
}

// ---------------------------------------------------------------------------
// 6. Handles and hit tests

void SymbolManager::ComputeHandleRect(const OMObjectRec* obj, QDRect& out, int16_t index, int16_t grow) {
    const QDRect& r = obj->bounds;
    const int16_t hc = HCentre(r), vc = VCentre(r);
    QDPoint centre{};
    switch (index) {
        case 0: centre = QDPoint{r.top, r.right}; break;
        case 1: centre = QDPoint{r.top, hc}; break;
        case 2: centre = QDPoint{r.top, r.left}; break;
        case 3: centre = QDPoint{vc, r.left}; break;
        case 4: centre = QDPoint{r.bottom, r.left}; break;
        case 5: centre = QDPoint{r.bottom, hc}; break;
        case 6: centre = QDPoint{r.bottom, r.right}; break;
        case 7: centre = QDPoint{vc, r.right}; break;
        default: return;
    }
    const int32_t half = fHandleSize / 2;
    out.top = wrap16(centre.v - half - grow);
    out.left = wrap16(centre.h - half - grow);
    out.bottom = wrap16(centre.v + half + grow);
    out.right = wrap16(centre.h + half + grow);
}

int16_t SymbolManager::CountHandles(const OMObjectRec*) { return 8; }

int32_t SymbolManager::HitTest(const OMObjectRec* obj, hitTestStruct& request) {
    int32_t result = 0;
    if (imgPtInRect(request.where, obj->bounds)) {
        result = kHitInRect;
        switch (obj->shape) {
            case kShapeCaption:
            case 4:
            case 15:
            case 18:
            case kShapePicture:
                result |= kHitOnShape;
                break;
            case kShapePaletteLine: {
                QDPoint first{}, second{};
                if (GetLinePoints(obj, fDocRoot, fDrawing, first, second) &&
                    HitOneLine(first, second, request.where) != 0)
                    result |= kHitOnShape;
                break;
            }
            default:
                if (const UId region = GetRgn(obj, request.graf)) {
                    if (UGRAFPTINRGN(gClient, region, UPoint{request.where.h, request.where.v})) result |= kHitOnShape;
                    UGRAFRELEASE(gClient, region);
                }
                break;
        }
    }
    request.result = result;
    return result;
}

int32_t SymbolManager::HitTestHandles(const OMObjectRec* obj, hitTestStruct& request) {
    int32_t result = 0;
    if (IsSelected(obj)) {
        QDRect near = obj->bounds;
        near.top = wrap16(near.top - fHandleSize);
        near.left = wrap16(near.left - fHandleSize);
        near.bottom = wrap16(near.bottom + fHandleSize);
        near.right = wrap16(near.right + fHandleSize);
        if (!imgPtInRect(request.where, near)) return 0;
        const int16_t count = CountHandles(obj);
        for (int16_t i = 0; i < count; ++i) {
            QDRect handle{};
            ComputeHandleRect(obj, handle, i, 2);
            if (imgPtInRect(request.where, handle)) {
                result = kHitHandle << i;
                break;
            }
        }
    }
    request.result = result;
    return result;
}
