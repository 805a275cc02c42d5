/*
 * Restyles text held in a toolkit text widget, either a range of a live widget or the whole stored
 * text of an object. Stored text is loaded from the object's record into a temporary widget, goes
 * through the same attribute code a live widget uses, and is written back as a new record that
 * replaces the old one. When a rectangle is passed, the second line's start is read before the
 * restyle, and the width is then searched until the first line breaks there again. The temporary
 * widget is destroyed before its drawing context is closed, on the normal and the failing path
 * alike.
 */
#include "text/TextStyleApply.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TDocRoot.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Points.h"
#include "imaging/DocumentColours.h"
#include "imaging/Geometry.h"
#include "text/StyleRunConversion.h"
#include "text/TextWidget.h"
#include "text/TextWidgetExchange.h"

namespace {

// The most widths the first-line search tries before it settles for the
// closest break it saw.
constexpr int32_t kMaxWidthPasses = 1000;

int32_t SecondLineStart(UId tw, UId dc) {
    return static_cast<int32_t>(UTWSEND(gClient, tw, dc, twmsg::LineStart, 1, nullptr, 0));
}

// The rectangle comes in image coordinates and is converted before the resize; MatchFirstLineWidth
// converts the other way when it reads the result back.
void SetDest(UId tw, UId dc, const QDRect& r) {
    TWRectsInfo rects{};
    rects.flags = 1;
    tagRECT p;
    imgImgToPreferredRect(r, p);
    rects.dest = URect{p.left, p.top, p.right, p.bottom};
    UTWSEND(gClient, tw, dc, twmsg::Resize, 0, &rects, 0);
}

}  // namespace

void ApplyStyleToText(UId tw, UId dc, const tyCurrentFontInfo& info, intptr_t range) {
    tagUEtxtMultifontAttrs rec{};
    // The low word is the start and the high word the end: 0x00050002 runs from 2 to 5.
    rec.start = static_cast<int16_t>(range & 0xFFFF);
    rec.end = static_cast<int16_t>((range >> 16) & 0xFFFF);
    if (info.mask & kFontInfoFaceName) {
        rec.mask |= twattr::FontGroup;
        rec.font |= twdesc::Face;
        // One byte less than the field is copied into a zeroed record, so a name that is too long
        // is cut and still ends in a zero.
        std::strncpy(rec.face, info.faceName, sizeof rec.face - 1);
    }
    if (info.mask & kFontInfoSize) {
        rec.mask |= twattr::FontGroup;
        rec.font |= twdesc::Size;
        rec.size = info.size;
    }
    if (info.mask & kFontInfoStyle) {
        rec.mask |= twattr::FontGroup;
        rec.font |= twdesc::Style;
        // A style of 0 takes the SetStyle branch below, since toggling no bits would leave the
        // text as it was.
        rec.style = ConvertVLTFontStyleToUCS(info.style);
        // A complete face is set as it stands; a face bit toggles.
        rec.mask |= info.style != 0 && !info.wholeFace ? twattr::ToggleStyle : twattr::SetStyle;
    }
    if (info.mask & kFontInfoColorNumber) {
        rec.mask |= twattr::Colour;
        rec.colour = MapVLTToUCSColor(info.colorNumber);
    }
    uint32_t flags = 0;
    UTWGETATTR(gClient, tw, dc, 1, &flags, sizeof flags);
    const bool active = (flags & twflag::Active) != 0;
    if (info.mask & kFontInfoJust) {
        // Justification is an attribute of the widget as a whole, so it is set apart from the
        // range and reaches text outside it too.
        const uint32_t wanted = info.justification == 1 ? kTWCentred : info.justification == -1 ? kTWRight : 0;
        uint32_t current = 0;
        UTWGETATTR(gClient, tw, dc, 16, &current, sizeof current);
        if (wanted != current) {
            UTWSETATTR(gClient, tw, dc, 16, &wanted);
            if (active) {
                UTWSEND(gClient, tw, dc, twmsg::Activate, 0, nullptr, 0);
                UTWINVALIDATE(gClient, tw, dc, 0);
                UTWSEND(gClient, tw, dc, twmsg::Activate, 1, nullptr, 0);
            }
        }
    }
    // A change of justification alone leaves the mask at 0 and sends no style change.
    if (rec.mask != 0) {
        UTWSEND(gClient, tw, dc, twmsg::ChangeStyle, range, &rec, 0);
        if (active) UTWINVALIDATE(gClient, tw, dc, 0);
    }
}

void MatchFirstLineWidth(UId tw, UId dc, int32_t oldSecondLine, QDRect& rect) {
    int32_t now = SecondLineStart(tw, dc);
    // Leaving here keeps rect as it was and keeps the division below from dividing by zero.
    if (now == 0) return;
    const int32_t width = int32_t(rect.right) - rect.left;
    QDRect dest = rect;
    // Larger type breaks sooner: with a width of 200, an old break at 30 and a new one at 20, the
    // first try is 200 * 30 / 20 = 300.
    dest.right = static_cast<int16_t>(std::clamp<int64_t>(
        rect.left + static_cast<int64_t>(static_cast<double>(width) * oldSecondLine / now), INT16_MIN, INT16_MAX));
    // Each pass sets the width and reads the break again, moving the right
    // edge by one towards the old break. A break that jumps past the old
    // place, or a search that runs long, ends it at the closest width seen.
    int32_t bestRight = dest.right, bestDistance = -1, direction = 0;
    for (int32_t pass = 0; pass < kMaxWidthPasses; ++pass) {
        SetDest(tw, dc, dest);
        now = SecondLineStart(tw, dc);
        const int32_t distance = std::abs(now - oldSecondLine);
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            bestRight = dest.right;
        }
        if (now == oldSecondLine) break;
        const int32_t step = now < oldSecondLine ? 1 : -1;
        // If the old break is 30 and two passes read 28 and then 33, the step turns from 1 to -1
        // and the search ends; the first width wins with a distance of 2 against 3.
        if (direction != 0 && step != direction) break;
        direction = step;
        const int32_t next = dest.right + step;
        if (next <= dest.left || next > INT16_MAX) break;
        dest.right = static_cast<int16_t>(next);
    }
    // The last width tried need not be the best one, so the widget is put back on the best before
    // its rectangle is read.
    if (dest.right != bestRight) {
        dest.right = static_cast<int16_t>(bestRight);
        SetDest(tw, dc, dest);
    }
    URect perceived{};
    UTWSEND(gClient, tw, dc, twmsg::PerceivedWidth, 0, &perceived, 0);
    imgPreferredToImgRect(tagRECT{perceived.left, perceived.top, perceived.right, perceived.bottom}, rect);
}

bool ApplyStyleToWholeVarTextHandle(int16_t object, TDocRoot* root, int16_t drawing, const tyCurrentFontInfo& info,
                                    QDRect* rect) {
    OMDwgRec* dwg = root->GetDwgPtr(drawing);
    FailNIL(dwg);
    OMObjectRec* obj = dwg->objects ? dwg->objects->GetObjectPtr(object) : nullptr;
    FailNIL(obj);
    OMChartWindow* window = dwg->chartWindow;
    FailNIL(window);
    FontMapper* mapper = root->fontMapper;
    bool stored = false;
    VDrawInfo drawInfo;
    const UId dc = window->StartDrawing(1, &drawInfo);
    UId tw = 0;
    ProtectAndPass(
        [&] {
            tw = BuildTWFromVarTextHandle(mapper, obj, obj->text, dc, window->fInstance);
            FailID(tw);
            UTWSEND(gClient, tw, dc, twmsg::SetSel, TWRange(kTWWholeText, 0), nullptr, 0);
            // Reading the selection back gives the text's real start and end in place of the
            // whole-text code. The cast through uint32_t keeps a large end from being
            // sign-extended.
            const auto range = static_cast<intptr_t>(static_cast<uint32_t>(UTWSEND(gClient, tw, dc, twmsg::GetSel, 0, nullptr, 0)));
            const int32_t secondLine = SecondLineStart(tw, dc);
            ApplyStyleToText(tw, dc, info, range);
            if (rect) MatchFirstLineWidth(tw, dc, secondLine, *rect);
            int32_t size = 0;
            bool resized = false;
            QDRect newBounds{};
            VMemDesc* made =
                BuildVarTextHandleFromTW(mapper, obj->text, tw, dc, &size, obj, &resized, &newBounds);
            if (made) {
                // The old record is an input to the build, so it is freed only once the new one
                // exists. If none was made, the object keeps its old text and size.
                if (obj->text) VMemFreeHandle(obj->text);
                obj->text = made;
                obj->dataSize = static_cast<uint32_t>(size);
                stored = true;
            }
        },
        [&] {
            // A failure can come before the widget exists, hence the test; the success path
            // repeats these two steps after the call.
            if (tw) UTWDESTROY(gClient, tw, 0);
            window->StopDrawing(dc, &drawInfo);
        });
    UTWDESTROY(gClient, tw, 0);
    window->StopDrawing(dc, &drawInfo);
    return stored;
}
