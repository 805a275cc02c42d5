#include "editor/SelectionCensus.h"

#include <cstring>

#include "document/LineAttributes.h"
#include "document/OMConnectRec.h"
#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/OMShortRec.h"
#include "document/ShapePredicates.h"
#include "document/TObjArray.h"
#include "document/TShortArray.h"
#include "editor/ArrowDirection.h"
#include "platform/windows/User.h"
#include "text/StylePredicates.h"
#include "text/VarText.h"

namespace {

// Text colours are equal only when all three components are.
bool operator==(const QDRGBColor& a, const QDRGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The one rule for every attribute: the first item seen stores its value,
// any later one that differs makes the attribute mixed for good.
template <class T, class V>
void Record(uint16_t& uniform, uint16_t& seen, uint16_t bit, T& stored, V value) {
    if (!(uniform & bit)) return;
    const T v = static_cast<T>(value);
    if (!(seen & bit)) {
        stored = v;
        seen |= bit;
    } else if (!(stored == v)) {
        uniform &= static_cast<uint16_t>(~bit);
    }
}

void RecordText(tyCensusStruct& c, uint16_t bit, uint8_t& stored, uint16_t value) {
    Record(c.textUniform, c.textSeen, bit, stored, value ? 1 : 0);
}

bool CountObject(void* item, intptr_t data) {
    auto& c = *reinterpret_cast<tyCensusStruct*>(data);
    auto* obj = static_cast<OMObjectRec*>(item);
    if (obj->free != 0 || !obj->visible || !obj->selected) return true;

    VVarText text(obj->text);  // an empty wrapper when the object has no text
    if (obj->shape == kShapePicture) {
        ++c.symbolsSelected;
        return true;
    }
    const bool line = obj->shape == kShapePaletteLine;
    bool haveRun = false;
    tyScrpSTElement run{};
    newShortMTERec layout{};
    bool haveLayout = false;
    if (line) {
        ++c.paletteLinesSelected;
    } else {
        ++c.textSymbolsSelected;
        if (obj->text) {
            int32_t length = 0;
            const uint8_t* runs = text.GetSymbolStyleHandle(&length);
            int16_t count = 0;
            if (runs && length >= 2) std::memcpy(&count, runs, sizeof count);
            if (runs && count > 0 && length >= 2 + static_cast<int32_t>(sizeof run)) {
                std::memcpy(&run, runs + 2, sizeof run);
                haveRun = true;
            }
            if (const newShortMTERec* te = text.GetMTERec(1)) {
                std::memcpy(&layout, te, sizeof layout);
                haveLayout = true;
            }
        }
    }
    ++c.symbolsSelected;

    if (c.graphicUniform & kCensusNotecard) {
        // Two or more candidates make the notecard items unusable.
        if (c.graphicSeen & kCensusNotecard) {
            c.graphicUniform &= static_cast<uint16_t>(~kCensusNotecard);
        } else if (!ShapeCanHaveNotecard(obj->shape)) {
            c.graphicUniform &= static_cast<uint16_t>(~kCensusNotecard);
        } else {
            const QDRect& n = obj->noteRect;
            c.notecardState = obj->noteWindow                                   ? kNotecardOpen
                              : (n.top || n.left || n.bottom || n.right) ? kNotecardClosed
                                                                          : kNotecardNone;
        }
        c.graphicSeen |= kCensusNotecard;
    }

    Record(c.graphicUniform, c.graphicSeen, kCensusPenPat, c.penPattern, obj->penPattern);
    Record(c.graphicUniform, c.graphicSeen, kCensusPenColor, c.penColor, obj->penColor);
    Record(c.graphicUniform, c.graphicSeen, kCensusThickness, c.thickness, GetLineThickness(obj->lineAttr));
    if (line) {
        Record(c.graphicUniform, c.graphicSeen, kCensusArrow, c.arrowDirection,
               ObjArrowDirection(c.drawing, obj));
        Record(c.graphicUniform, c.graphicSeen, kCensusDashed, c.dashed, IsDashed(obj->lineAttr) ? 1 : 0);
        Record(c.graphicUniform, c.graphicSeen, kCensusCurved, c.curved, IsCurved(obj->lineAttr) ? 1 : 0);
    } else {
        Record(c.graphicUniform, c.graphicSeen, kCensusFillPat, c.fillPattern, obj->fillPattern);
        Record(c.graphicUniform, c.graphicSeen, kCensusFillColor, c.fillColor, obj->fillColor);
    }

    if (haveRun) {
        Record(c.textUniform, c.textSeen, kCensusFont, c.font, run.font);
        Record(c.textUniform, c.textSeen, kCensusSize, c.size, run.size);
        Record(c.textUniform, c.textSeen, kCensusTextColor, c.textColor, run.color);
        const uint16_t face = run.face;
        RecordText(c, kCensusPlain, c.plain, IsPlainText(face));
        RecordText(c, kCensusBold, c.bold, IsBoldText(face));
        RecordText(c, kCensusItalic, c.italic, IsItalicText(face));
        RecordText(c, kCensusUnderline, c.underline, IsUnderlineText(face));
        RecordText(c, kCensusOutline, c.outline, IsOutlineText(face));
        RecordText(c, kCensusShadow, c.shadow, IsShadowText(face));
        RecordText(c, kCensusCondense, c.condense, IsCondenseText(face));
        RecordText(c, kCensusExtend, c.extend, IsExtendText(face));
    }
    if (haveLayout) {
        Record(c.textUniform, c.textSeen, kCensusJust, c.justification, layout.justification);
        Record(c.textUniform, c.textSeen, kCensusTextBack, c.textBackground, obj->textBackground);
    }
    return true;
}

bool CountConnection(OMShortRec* end, OMShortRec* partner, OMConnectRec* con, intptr_t data) {
    auto& c = *reinterpret_cast<tyCensusStruct*>(data);
    if (!end || !partner || !con) return true;
    if (con->free != 0 || !con->visible || !con->selected) return true;
    // Each connection is reached once from each end: the first visit marks
    // both ends and counts, the second clears them again.
    if (end->drawToggle || partner->drawToggle) {
        end->drawToggle = partner->drawToggle = 0;
        return true;
    }
    end->drawToggle = partner->drawToggle = 1;

    ++c.linesSelected;
    Record(c.graphicUniform, c.graphicSeen, kCensusPenPat, c.penPattern, con->penPattern);
    Record(c.graphicUniform, c.graphicSeen, kCensusPenColor, c.penColor, con->penColor);
    Record(c.graphicUniform, c.graphicSeen, kCensusLinePath, c.linePath, static_cast<uint32_t>(con->pathType));
    Record(c.graphicUniform, c.graphicSeen, kCensusThickness, c.thickness, GetLineThickness(con->lineAttr));
    const OMShortRec* from = end->vertex == con->firstVertex ? end : partner;
    const OMShortRec* to = from == end ? partner : end;
    Record(c.graphicUniform, c.graphicSeen, kCensusArrow, c.arrowDirection, ArrowDirection(from->arrow, to->arrow));

    if (c.graphicUniform & kCensusBoundText) {
        const bool agree = end->bindStyle == partner->bindStyle;
        if (!(c.graphicSeen & kCensusBoundText)) {
            if (agree)
                c.boundTextStyle = end->bindStyle;
            else
                c.graphicUniform &= static_cast<uint16_t>(~kCensusBoundText);
            c.graphicSeen |= kCensusBoundText;
        } else {
            if (!agree) {
                c.graphicUniform &= static_cast<uint16_t>(~kCensusBoundText);
                MessageBeep(0x10);
            }
            if (end->bindStyle != c.boundTextStyle) c.graphicUniform &= static_cast<uint16_t>(~kCensusBoundText);
        }
    }
    return true;
}

CensusState StateOf(uint16_t seen, uint16_t uniform, uint16_t bit) {
    if (!(seen & bit)) return CensusState::Absent;
    return (uniform & bit) ? CensusState::Uniform : CensusState::Mixed;
}

}  // namespace

bool TakeCensus(tyCensusStruct* census, OMDwgRec* drawing) {
    if (!census) return false;
    if (!drawing) drawing = census->drawing;
    if (!drawing) return false;
    std::memset(census, 0, sizeof *census);
    census->textUniform = kCensusAllText;
    census->graphicUniform = kCensusAllGraphic;
    census->drawing = drawing;
    const intptr_t data = reinterpret_cast<intptr_t>(census);
    if (drawing->objects) drawing->objects->ForEachSelectedObject(CountObject, data);
    if (drawing->ends && drawing->connections) drawing->ends->ForEachSelectedShort(drawing, CountConnection, data);
    return true;
}

CensusState TextState(const tyCensusStruct& census, uint16_t bit) {
    return StateOf(census.textSeen, census.textUniform, bit);
}

CensusState GraphicState(const tyCensusStruct& census, uint16_t bit) {
    return StateOf(census.graphicSeen, census.graphicUniform, bit);
}
