/*
 * Keeps a chart window in step with the symbol text edited in it. PreSWChange notes the world's
 * rectangles and PostSWChange reads them again, so the two must be called as a pair around one
 * change. If the destination differs, FollowNewSize fits the world to the symbol's text area and
 * invalidates the old and new ground; in either case the symbol and its text are then invalidated
 * as a whole.
 */
#include "text/SymbolTextMixin.h"

#include "document/OMDwgRec.h"
#include "document/OMObjectRec.h"
#include "document/TObjArray.h"
#include "editor/OMChartWindow.h"
#include "framework/CanvasDescription.h"
#include "framework/Globals.h"
#include "imaging/Geometry.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Windows.h"
#include "text/SymbolTextPlacement.h"
#include "text/TextWidget.h"

namespace {

constexpr uint8_t kFreeTextShape = 2;

bool SameRect(const URect& a, const URect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

URect Grown(URect r, int16_t by) {
    r.left = static_cast<int16_t>(r.left - by);
    r.top = static_cast<int16_t>(r.top - by);
    r.right = static_cast<int16_t>(r.right + by);
    r.bottom = static_cast<int16_t>(r.bottom + by);
    return r;
}

}  // namespace

void SymbolTextMixin::SetSymAndWindow(OMChartWindow* window, int16_t drawing, int16_t object) {
    fSymWindow = window;
    fSymDrawing = drawing;
    fSymObject = object;
}

UId SymbolTextMixin::GetText() {
    if (!fSymWindow) return 0;
    const OMDwgRec* dwg = fSymWindow->GetDwgPtr();
    // Once the window edits another symbol, its world is not this command's, so the answer is 0.
    if (!dwg || dwg->editObject != fSymObject) return 0;
    return dwg->editText;
}

void SymbolTextMixin::RefreshCanvas() {
    // Copies the window's current canvas from the toolkit into the window's own canvas object,
    // before the rectangles are read.
    if (fSymWindow && fSymWindow->fCanvas)
        UINSTGETATTR(gClient, fSymWindow->fInstance, uattr::Canvas, &fSymWindow->fCanvas->fCanvas,
                     sizeof(UCanvasRec));
}

void SymbolTextMixin::PreSWChange(UId t, UId g) {
    RefreshCanvas();
    UTWGETATTR(gClient, t, g, 8, &fOldDest, sizeof fOldDest);
    UTWGETATTR(gClient, t, g, 4, &fOldView, sizeof fOldView);
}

void SymbolTextMixin::PostSWChange(UId t, UId g) {
    RefreshCanvas();
    UTWGETATTR(gClient, t, g, 8, &fNewDest, sizeof fNewDest);
    UTWGETATTR(gClient, t, g, 4, &fNewView, sizeof fNewView);
    // Only the destination is compared; a change of the view alone does not move the world. The
    // resize comes first, because RepaintWholeText reads the destination again and must see the
    // final one.
    if (!SameRect(fOldDest, fNewDest)) FollowNewSize(t, g);
    RepaintWholeText(t, g);
}

void SymbolTextMixin::RepaintWholeText(UId t, UId g) {
    // The lines are measured as the printer sets them, and the screen's
    // glyphs may reach past them into the line above or the symbol around:
    // the world's own repaint of the lines it changed would cut them off.
    // So the symbol and its text with a margin are drawn again, as opening
    // and closing the editing draw them, and the text stands in the pixels
    // the closed symbol draws it in.
    if (!fSymWindow) return;
    OMDwgRec* dwg = fSymWindow->GetDwgPtr();
    const OMObjectRec* obj = dwg && dwg->objects ? dwg->objects->GetObjectPtr(fSymObject) : nullptr;
    URect text{};
    if (!obj || !UTWGETATTR(gClient, t, g, 8, &text, sizeof text)) return;
    tagRECT b{};
    imgImgToPreferredRect(obj->bounds, b);
    URect both{};
    // The symbol gets a margin of 2 and the text one of 5, so a text from 10 to 50 across is
    // repainted from 5 to 55.
    const URect symbol = Grown(URect{b.left, b.top, b.right, b.bottom}, 2), around = Grown(text, 5);
    UGRAFCOMBINERECT(gClient, &both, &symbol, &around, 2);
    UWNDCONVERTRECT(gClient, fSymWindow->fInstance, &both, 8, 1);
    UWNDINVALIDATERECT(gClient, fSymWindow->fInstance, &both);
}

void SymbolTextMixin::FollowNewSize(UId t, UId g) {
    URect both{};
    // The union is taken from the rectangles noted around the change, so it covers the ground the
    // text has left as well as the new.
    UGRAFCOMBINERECT(gClient, &both, &fOldDest, &fNewDest, 2);
    OMDwgRec* dwg = fSymWindow->GetDwgPtr();
    const OMObjectRec* obj = dwg && dwg->objects ? dwg->objects->GetObjectPtr(fSymObject) : nullptr;
    if (obj && obj->shape != kFreeTextShape) {
        QDRect perceived{};
        imgPreferredToImgRect(tagRECT{static_cast<int16_t>(fNewDest.left), static_cast<int16_t>(fNewDest.top),
                                      static_cast<int16_t>(fNewDest.right), static_cast<int16_t>(fNewDest.bottom)},
                              perceived);
        QDRect area{};
        // Without clipping, the result spans the text area's full width, and its height is the
        // text's own or, when that is too tall, the area's.
        SE_CalcNewDestRect(obj, perceived, area, false);
        // The world is resized and drawn only if the change left it somewhere other than where the
        // symbol wants it.
        if (!imgEqualRect(area, perceived)) {
            tagRECT p{};
            imgImgToPreferredRect(area, p);
            TWRectsInfo rects{};
            rects.flags = 3;
            // View and destination are set alike, so the text is neither scrolled nor cut within
            // its own rectangle.
            rects.view = rects.dest = URect{p.left, p.top, p.right, p.bottom};
            UTWSEND(gClient, t, g, twmsg::Resize, 0, &rects, 0);
            UTWSEND(gClient, t, g, twmsg::Draw, 0, nullptr, 0);
        }
    }
    UWNDCONVERTRECT(gClient, fSymWindow->fInstance, &both, 8, 1);
    UWNDINVALIDATERECT(gClient, fSymWindow->fInstance, &both);
}
