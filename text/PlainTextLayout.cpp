#include "text/PlainTextLayout.h"

#include <algorithm>
#include <cstring>

#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "editor/SymbolManager.h"
#include "editor/SymbolManagerRegistry.h"
#include "editor/SymbolTextRecord.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/DocumentColours.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

constexpr uint8_t kFaceBits[] = {1, 2, 4, 8, 16};  // bold, italic, underline, outline, shadow
constexpr int16_t kAppFont = 1, kDefaultSize = 12;
constexpr int32_t kEmptyTextWidth = 12;

// Toolkit text flags of one drawn line.
constexpr int32_t kLineCentred = 0x2, kLineRight = 0x4, kLineNoClip = 0x2000;

// The text without the zero bytes that end an empty or stored text.
int32_t VisibleLength(const uint8_t* text, int32_t length) {
    while (length > 0 && text[length - 1] == 0) --length;
    return length;
}

// The first run's font, size, style and colour on the current port.
void ApplyStyle(const tyScrpSTElement* runs, int16_t runCount, int32_t colourOverride) {
    if (runCount > 0 && runs) {
        const tyScrpSTElement& run = runs[0];
        imgTextFont(run.font);
        imgTextSize(run.size > 0 ? run.size : kDefaultSize);
        imgTextFace(0);
        for (uint8_t bit : kFaceBits)
            if (run.face & bit) imgTextFace(bit);
        if (colourOverride) {
            imgSetForeClassicColor(colourOverride);
        } else {
            imgForeColor(run.color);
        }
    } else {
        imgTextFont(kAppFont);
        imgTextSize(kDefaultSize);
        imgTextFace(0);
        imgSetForeClassicColor(colourOverride ? colourOverride : kVLTBlack);
    }
    if (auto* port = dynamic_cast<imgPortUCS*>(iPort)) port->ApplyForText();
}

// The height of one line in the port's text settings; 0 when the toolkit
// cannot measure.
int16_t LineHeight(UId graf) {
    int16_t w = 0, h = 0;
    if (!UGRAFMEASURETEXT(gClient, graf, "Xg", 2, &w, &h, 0, 0)) return 0;
    return h;
}

int32_t Width(const uint8_t* text, int32_t first, int32_t count) {
    if (count <= 0) return 0;
    return imgGetTextWidth(reinterpret_cast<const char*>(text), wrap16(first), wrap16(std::min<int32_t>(count, INT16_MAX)));
}

}  // namespace

int32_t PlainTextLayout::GetClassID() const { return 5101; }
const char* PlainTextLayout::GetClassName() const { return "PlainTextLayout"; }

std::vector<PlainTextLayout::Line> PlainTextLayout::BreakLines(const uint8_t* text, int32_t length, int32_t width) {
    std::vector<Line> lines;
    int32_t i = 0;
    while (i < length) {
        int32_t end = i;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        // Wrap the paragraph [i, end) at blanks; a word wider than the line is
        // broken where it stops fitting, one character at least.
        int32_t start = i;
        for (;;) {
            if (width <= 0 || Width(text, start, end - start) <= width) {
                lines.push_back(Line{start, end - start});
                break;
            }
            int32_t cut = -1;
            for (int32_t k = start + 1; k < end; ++k) {
                if (text[k] != ' ') continue;
                if (Width(text, start, k - start) > width) break;
                cut = k;
            }
            if (cut > start) {
                lines.push_back(Line{start, cut - start});
                start = cut;
                while (start < end && text[start] == ' ') ++start;
            } else {
                int32_t n = 1;
                while (start + n < end && Width(text, start, n + 1) <= width) ++n;
                lines.push_back(Line{start, n});
                start += n;
            }
            if (start >= end) break;
        }
        i = end;
        if (i < length) {
            i += (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ? 2 : 1;
            if (i == length) lines.push_back(Line{i, 0});
        }
    }
    return lines;
}

bool PlainTextLayout::DrawRect(UId graf, const SymbolTextRequest& request) {
    // The text goes through the current port, which must be drawing on graf.
    if (!graf || !request.text || imgGetCurrentGraf() != graf) return false;
    const int32_t length = VisibleLength(request.text, request.length);
    if (length <= 0) return false;
    ApplyStyle(request.runs, request.runCount, request.colourOverride);
    const int16_t h = LineHeight(graf);
    if (h <= 0) return false;
    const QDRect& r = request.rect;
    const std::vector<Line> lines = BreakLines(request.text, length, int32_t(r.right) - r.left);
    int32_t flags = kLineNoClip;
    if (request.layoutFlags & kTextLayoutCentred) {
        flags |= kLineCentred;
    } else if (request.layoutFlags & kTextLayoutRight) {
        flags |= kLineRight;
    }
    // Every line is drawn, those below the rectangle too: a text laid out
    // where lines were shorter keeps its rectangle, and none of it is lost.
    for (size_t n = 0; n < lines.size(); ++n) {
        const int32_t top = r.top + int32_t(n) * h;
        const QDRect line{wrap16(top), r.left, wrap16(top + h), r.right};
        imgTextRect(wrap16(lines[n].count), reinterpret_cast<const char*>(request.text) + lines[n].first, line, flags);
    }
    return true;
}

bool PlainTextLayout::Recalculate(FontMapper*, OMObjectRec* obj, UId graf) {
    SymbolManager* manager = LookupSymManager(obj);
    if (!manager->CanHaveText(obj)) return false;
    QDRect area;
    manager->CalculateDestRect(obj, area);
    QDRect placed = area;
    if (graf && obj->text) {
        VVarText vt(obj->text);
        int32_t length = 0;
        const uint8_t* text = vt.GetSymbolText(&length);
        length = text ? VisibleLength(text, length) : 0;
        tyScrpSTElement first{};
        int16_t runCount = 0;
        int32_t styleLength = 0;
        if (const uint8_t* styles = vt.GetSymbolStyleHandle(&styleLength);
            styles && styleLength >= 2 + int32_t(sizeof first)) {
            std::memcpy(&runCount, styles, sizeof runCount);
            if (runCount > 0) std::memcpy(&first, styles + 2, sizeof first);
        }
        ApplyStyle(&first, runCount > 0 ? 1 : 0, 0);
        const int16_t h = LineHeight(graf);
        if (h > 0) {
            const size_t lines = std::max<size_t>(1, BreakLines(text, length, int32_t(area.right) - area.left).size());
            const int32_t height = int32_t(std::min<size_t>(lines, INT16_MAX)) * h;
            QDRect measured{area.top, area.left, wrap16(std::min<int32_t>(area.top + height, INT16_MAX)), area.right};
            if (length == 0) measured.right = wrap16(measured.left + kEmptyTextWidth);

            // Centred on the symbol (a custom symbol on its text area), never
            // above the area; a text taller than the area takes the area's
            // height.
            const QDRect& bounds = obj->bounds;
            const int32_t textH = int32_t(measured.bottom) - measured.top;
            const int32_t areaH = int32_t(area.bottom) - area.top;
            placed = measured;
            if (areaH < textH) {
                placed.top = area.top;
                placed.bottom = area.bottom;
            } else {
                const int32_t room = ShapeIsCustomSym(obj->shape) ? areaH : int32_t(bounds.bottom) - bounds.top;
                const int32_t offset = std::max<int32_t>(int32_t(area.top) - bounds.top, (room - textH) / 2);
                placed.top = wrap16(bounds.top + offset);
                placed.bottom = wrap16(placed.top + textH);
            }
        }
    }
    SetDestRect(obj, placed);
    return true;
}
