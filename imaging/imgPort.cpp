#include "imaging/imgPort.h"

imgPort* iPort = nullptr;

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

void imgPort::IImgPort(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    fFrame = QDRect{top, left, bottom, right};
    fPenPos = QDPoint{0, 0};
    fPenGiven = QDPoint{0, 0};
    fLineWidth = 1;
    fPenMode = 1;
    fForeGray = 0;
    fBackGray = 100;
    fForeColor = imgColor{};
    fBackColor = imgColor{};
    fLineAdjust = 1;
    fFontSize = 12;
    fFontStyle = 0;
    fFontMode = 0;
    fGeneration = 1;
    fXfrmGeneration = 1;
    fPolyError = 0;
    fPolyCount = 0;
    fPolyBlock = 0;
    fPolyOpen = 0;
    fPrinting = 0;
    fHasRegions = 0;
}

int16_t imgPort::Focus(int16_t allowRegions) {
    fHasRegions = allowRegions;
    return allowRegions;
}

void imgPort::PreparePrinting() { fPrinting = 1; }
void imgPort::FinishPrinting() { fPrinting = 0; }

void imgPort::PenDefaults() {
    SetLineWidth(1);
    SetForeGray(0);
    SetBackGray(100);
    SetPenMode(1);
}

void imgPort::TextDefaults() {
    SetFontNum(3);
    SetFontSize(10);
    SetFontStyle(0);
}

void imgPort::SetPenMode(int16_t mode) { fPenMode = mode; }
int16_t imgPort::HasRegions() { return fPrinting ? 0 : fHasRegions; }
void imgPort::SetHasRegions(int16_t allowRegions) { fHasRegions = allowRegions; }
void imgPort::SetForeGray(int16_t level) { fForeGray = level; }
void imgPort::SetForeColor(const imgColor& colour) { fForeColor = colour; }
void imgPort::SetForeClassicColor(int32_t) {}
void imgPort::SetBackGray(int16_t level) { fBackGray = level; }
void imgPort::SetBackColor(const imgColor& colour) { fBackColor = colour; }
void imgPort::SetBackClassicColor(int32_t) {}
void imgPort::SetLineWidth(int16_t width) { fLineWidth = width; }
void imgPort::SetFontFamily(const uint8_t*) {}
void imgPort::SetFontNum(int32_t) {}
void imgPort::SetFontSize(int16_t points) { fFontSize = points; }
void imgPort::SetFontStyle(int32_t style) { fFontStyle = style; }
void imgPort::SetFontMode(int16_t mode) { fFontMode = mode; }
void imgPort::SetLineAdjust(uint8_t on) { fLineAdjust = on; }
int32_t imgPort::FontFamilyToFontNum(const uint8_t*) { return 0; }
int16_t imgPort::GetTextWidth(const char*, int16_t, int16_t) { return 0; }
void imgPort::GetFontMetrics(imgFontMetrics&) {}

void imgPort::DrawTextJust(const char* text, int16_t first, int16_t count, int16_t just) {
    if (count == 0) return;
    if (just != kImgJustLeft) {
        const int16_t w = GetTextWidth(text, first, count);
        if (just == kImgJustRight) {
            _Move(wrap16(-int32_t(w)), 0);
        } else if (just == kImgJustCenter) {
            _Move(wrap16(-(w >> 1)), 0);
        }
    }
    _Text(count, text + first, 0);
}

void imgPort::ImgToPhysPt(const QDPoint&, tagPOINT&) {}
void imgPort::PhysToImgPt(const tagPOINT&, QDPoint&) {}
void imgPort::ImgToPhysRect(const QDRect&, tagRECT&) {}
void imgPort::PhysToImgRect(const tagRECT&, QDRect&) {}
void imgPort::SetPhysFrame(const tagRECT&) {}
void imgPort::GetPhysFrame(tagRECT&) {}
int16_t imgPort::ClipToRect(const QDRect&) { return 0; }
void imgPort::GetCurrClipRect(QDRect&) {}
imgClip imgPort::GetCurrClip() { return 0; }
void imgPort::SetCurrClip(imgClip) {}
void imgPort::DisposeClip(imgClip) {}
void imgPort::OpenPolygon() {}
imgPolygon imgPort::CreatePolygon(const QDPoint*, int16_t) { return 0; }
imgPolygon imgPort::ClosePolygon() { return 0; }
void imgPort::DisposePolygon(imgPolygon) {}

void imgPort::GetPenPt(QDPoint& pt) { pt = fPenGiven; }

void imgPort::SetForePattern(int16_t) {}
void imgPort::SetUpForCombineOp(int16_t, int16_t, int32_t, int16_t, int32_t) {}

void imgPort::_MoveTo(int16_t h, int16_t v) {
    fPenPos = QDPoint{v, h};
    fPenGiven = fPenPos;
}

void imgPort::_Move(int16_t dh, int16_t dv) {
    _MoveTo(wrap16(fPenGiven.h + dh), wrap16(fPenGiven.v + dv));
}

void imgPort::_LineTo(int16_t h, int16_t v) {
    fPenPos = QDPoint{v, h};
    fPenGiven = fPenPos;
    if (fPolyOpen) AddLine(fPenPos);
}

void imgPort::_Line(int16_t dh, int16_t dv) {
    _LineTo(wrap16(fPenGiven.h + dh), wrap16(fPenGiven.v + dv));
}

void imgPort::_ExtLineTo(int16_t h, int16_t v) { _LineTo(h, v); }
void imgPort::_Rect(imgGrafVerb, const QDRect&, int32_t) {}
void imgPort::_RoundRect(imgGrafVerb, const QDRect&, int16_t, int16_t, int32_t) {}
void imgPort::_Oval(imgGrafVerb, const QDRect&, int32_t) {}
void imgPort::_Path(imgGrafVerb, UId, int32_t) {}
void imgPort::_Poly(imgGrafVerb, imgPolygon, int32_t) {}
void imgPort::_Text(int16_t, const char*, int32_t) {}
void imgPort::AddLine(const QDPoint&) {}

// ---------------------------------------------------------------------------
// The img functions

imgPort* imgGetPort() { return iPort; }
void imgSetPort(imgPort* port) { iPort = port; }

void imgMoveTo(int16_t h, int16_t v) {
    if (iPort) iPort->_MoveTo(h, v);
}
void imgLineTo(int16_t h, int16_t v) {
    if (iPort) iPort->_LineTo(h, v);
}
void imgLine(int16_t dh, int16_t dv) {
    if (iPort) iPort->_Line(dh, dv);
}

namespace {

void Rect(imgGrafVerb verb, const QDRect& r) {
    if (iPort) iPort->_Rect(verb, r, 0);
}
void RoundRect(imgGrafVerb verb, const QDRect& r, int16_t ow, int16_t oh) {
    if (iPort) iPort->_RoundRect(verb, r, ow, oh, 0);
}
void Oval(imgGrafVerb verb, const QDRect& r) {
    if (iPort) iPort->_Oval(verb, r, 0);
}
void Poly(imgGrafVerb verb, imgPolygon polygon) {
    if (iPort) iPort->_Poly(verb, polygon, 0);
}

}  // namespace

void imgFrameRect(const QDRect& r) { Rect(kImgFrame, r); }
void imgPaintRect(const QDRect& r) { Rect(kImgPaint, r); }
void imgEraseRect(const QDRect& r) { Rect(kImgErase, r); }
void imgInvertRect(const QDRect& r) { Rect(kImgInvert, r); }
void imgFrameRoundRect(const QDRect& r, int16_t ow, int16_t oh) { RoundRect(kImgFrame, r, ow, oh); }
void imgPaintRoundRect(const QDRect& r, int16_t ow, int16_t oh) { RoundRect(kImgPaint, r, ow, oh); }
void imgEraseRoundRect(const QDRect& r, int16_t ow, int16_t oh) { RoundRect(kImgErase, r, ow, oh); }
void imgInvertRoundRect(const QDRect& r, int16_t ow, int16_t oh) { RoundRect(kImgInvert, r, ow, oh); }
void imgFrameOval(const QDRect& r) { Oval(kImgFrame, r); }
void imgPaintOval(const QDRect& r) { Oval(kImgPaint, r); }
void imgEraseOval(const QDRect& r) { Oval(kImgErase, r); }
void imgInvertOval(const QDRect& r) { Oval(kImgInvert, r); }
void imgFramePoly(imgPolygon polygon) { Poly(kImgFrame, polygon); }
void imgPaintPoly(imgPolygon polygon) { Poly(kImgPaint, polygon); }
void imgErasePoly(imgPolygon polygon) { Poly(kImgErase, polygon); }
void imgInvertPoly(imgPolygon polygon) { Poly(kImgInvert, polygon); }

void imgDrawText(const char* text, int16_t first, int16_t count) {
    if (iPort && count != 0) iPort->_Text(count, text + first, 0);
}

void imgDrawString(const uint8_t* s) {
    if (iPort && s && s[0] != 0) iPort->_Text(s[0], reinterpret_cast<const char*>(s) + 1, 0);
}

void imgDrawTextJust(const char* text, int16_t first, int16_t count, int16_t just) {
    if (iPort) iPort->DrawTextJust(text, first, count, just);
}

void imgDrawStringJust(const uint8_t* s, int16_t just) {
    if (iPort && s) iPort->DrawTextJust(reinterpret_cast<const char*>(s), 1, s[0], just);
}

void imgDrawTextBlock(const char* text, int16_t first, int16_t count, const QDRect& r, int16_t just,
                      int16_t vjust) {
    if (!iPort) return;
    imgFontMetrics m{0, 0};
    imgGetFontMetrics(m);
    int32_t start = r.left;
    if (just == kImgJustCenter) {
        start = (int32_t(r.left) + r.right) >> 1;
    } else if (just == kImgJustRight) {
        start = r.right;
    }
    int32_t baseline;
    if (vjust == -1) {
        baseline = int32_t(r.bottom) - m.descent;
    } else if (vjust == 2) {
        // The line's height centred in the rectangle, the baseline an ascent
        // below the line's top.
        const int32_t height = int32_t(m.ascent) + m.descent;
        baseline = int32_t(r.top) + ((int32_t(r.bottom) - r.top - height) >> 1) + m.ascent;
    } else {
        baseline = int32_t(r.top) + m.ascent;
    }
    imgMoveTo(wrap16(start), wrap16(baseline));
    imgDrawTextJust(text, first, count, just);
}

int16_t imgGetTextWidth(const char* text, int16_t first, int16_t count) {
    return iPort ? iPort->GetTextWidth(text, first, count) : 0;
}

void imgGetFontMetrics(imgFontMetrics& metrics) {
    if (iPort) iPort->GetFontMetrics(metrics);
}

void imgTextFont(int32_t fontNumber) {
    if (iPort) iPort->SetFontNum(fontNumber);
}
void imgTextFontName(const uint8_t* name) {
    if (iPort) iPort->SetFontFamily(name);
}
void imgTextSize(int16_t points) {
    if (iPort) iPort->SetFontSize(points);
}
void imgTextSize16(int16_t points) {
    if (iPort) iPort->SetFontSize(points);
}
void imgTextFace(int32_t style) {
    if (iPort) iPort->SetFontStyle(style);
}
void imgTextMode(int16_t mode) {
    if (iPort) iPort->SetFontMode(mode);
}
void imgPenDefaults() {
    if (iPort) iPort->PenDefaults();
}
void imgTextDefaults() {
    if (iPort) iPort->TextDefaults();
}

void imgForeColor(const imgColor& colour) {
    if (iPort) iPort->SetForeColor(colour);
}
void imgBackColor(const imgColor& colour) {
    if (iPort) iPort->SetBackColor(colour);
}
void imgSetForeClassicColor(int32_t colourNumber) {
    if (iPort) iPort->SetForeClassicColor(colourNumber);
}
void imgSetBackClassicColor(int32_t colourNumber) {
    if (iPort) iPort->SetBackClassicColor(colourNumber);
}
void imgSetLineWidth(int16_t width) {
    if (iPort) iPort->SetLineWidth(width);
}
void imgSetForePat(int16_t patternNumber) {
    if (iPort) iPort->SetForePattern(wrap16(patternNumber - 1));
}
void imgSetUpForCombineOp(int16_t penPattern, int16_t penWidth, int32_t penColour, int16_t fillPattern,
                          int32_t fillColour) {
    if (iPort)
        iPort->SetUpForCombineOp(wrap16(penPattern - 1), penWidth, penColour, wrap16(fillPattern - 1), fillColour);
}

int16_t imgClipToRect(const QDRect& r) { return iPort ? iPort->ClipToRect(r) : 0; }
imgClip imgGetCurrClip() { return iPort ? iPort->GetCurrClip() : 0; }
void imgGetCurrClipRect(QDRect& r) {
    if (iPort) iPort->GetCurrClipRect(r);
}
void imgSetCurrClip(imgClip clip) {
    if (iPort) iPort->SetCurrClip(clip);
}
void imgDisposeClip(imgClip clip) {
    if (iPort) iPort->DisposeClip(clip);
}

void imgOpenPolygon() {
    if (iPort) iPort->OpenPolygon();
}
imgPolygon imgClosePolygon() { return iPort ? iPort->ClosePolygon() : 0; }
imgPolygon imgCreatePolygon(const QDPoint* points, int16_t count) {
    return iPort ? iPort->CreatePolygon(points, count) : 0;
}
void imgDisposePolygon(imgPolygon polygon) {
    if (iPort) iPort->DisposePolygon(polygon);
}
void imgPolyBox(imgPolygon, QDRect&) {}

int16_t imgHasRegions() { return iPort ? iPort->HasRegions() : 0; }
void imgSetHasRegions(int16_t allowRegions) {
    if (iPort) iPort->SetHasRegions(allowRegions);
}

void imgExtendRect(QDRect& r, int16_t v, int16_t h, bool firstPoint) {
    if (firstPoint) {
        r = QDRect{v, h, v, h};
        return;
    }
    if (v < r.top) {
        r.top = v;
    } else if (v > r.bottom) {
        r.bottom = v;
    }
    if (h < r.left) {
        r.left = h;
    } else if (h > r.right) {
        r.right = h;
    }
}
