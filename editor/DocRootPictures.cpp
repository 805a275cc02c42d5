// Pictures of the marked items of a drawing, for the clipboard: a recorded
// script and a bitmap, each drawn through a port of its own that lives only
// for the one call.
//
// The port that was current and the symbol managers' root and drawing are
// put back whatever happens, a failure while drawing included, so that the
// window's own drawing is never left pointing at a picture that is gone; the
// picture and the measuring image are closed and freed on a failure, which
// then goes on to the caller. The script draws in colour only when the
// document says pictures are copied in colour; the bitmap always does.

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/DrawInfo.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "imaging/Geometry.h"
#include "imaging/imgPortUCS.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Scripts.h"

namespace {

constexpr int16_t kScriptMargin = 4, kBitmapMargin = 2;
constexpr int32_t kMeasureSide = 50;

tagRECT PictureRect(TDocRoot* root, int16_t drawing, int16_t mask, int16_t margin) {
    QDRect bounds{};
    root->FindMarkedBounds(drawing, bounds, static_cast<uint16_t>(mask));
    imgInsetRect(bounds, static_cast<int16_t>(-margin), static_cast<int16_t>(-margin));
    return tagRECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
}

// The temporary port, and what it must put back.
class PicturePort {
public:
    PicturePort(TDocRoot* root, const tagRECT& picture) : fSaved(imgGetPort()) {
        GetSymManDocRoot(fSavedRoot, fSavedDrawing);
        fPort = new imgPortUCS;
        fPort->IImgPortUCS(root->fontMapper, 0, 0, picture.right, picture.bottom);
    }
    ~PicturePort() {
        imgSetPort(fSaved);
        SetSymManDocRoot(fSavedRoot, fSavedDrawing);
        fPort->SetDC(0, 0);
        fPort->ReleaseFont();
        fPort->Free();
    }
    PicturePort(const PicturePort&) = delete;
    PicturePort& operator=(const PicturePort&) = delete;

    imgPortUCS* operator->() { return fPort; }

private:
    imgPort* fSaved;
    TDocRoot* fSavedRoot = nullptr;
    int16_t fSavedDrawing = 0;
    imgPortUCS* fPort = nullptr;
};

UId WindowInstanceOf(TDocRoot* root, int16_t drawing) {
    OMChartWindow* window = nullptr;
    Protect([&] { window = root->GetChartWindowFor(drawing); }, [](TryHandler& h) { h.propagate = false; });
    return window ? window->fInstance : 0;
}

}  // namespace

UId TDocRoot::GetClipScriptID(int16_t drawing, int16_t mask) {
    const tagRECT picture = PictureRect(this, drawing, mask, kScriptMargin);
    const URect frame{picture.left, picture.top, picture.right, picture.bottom};
    Client c;
    const UId script = UGRAFOPENSCRIPT(c, &frame, 0);
    if (!script) return 0;
    UGRAFSETORIGIN(c, script, int32_t(picture.left) - 2, int32_t(picture.top) - 2);
    UId measure = 0;
    UId result = 0;
    ProtectAndPass(
        [&] {
            PicturePort port(this, picture);
            measure = UGRAFOPENIMAGE(c, 0, kMeasureSide, kMeasureSide, 1);
            port->SetMeasureDC(measure);
            port->SetDC(script, WindowInstanceOf(this, drawing));
            port->Focus(1);
            port->SetPhysFrame(picture);
            SetSymManDocRoot(this, drawing);
            OMDefaultRec* d = LockDefaults();
            FailNIL(d);
            port->SetHasColor(d->copyPicturesInColor != 0);
            UnlockDefaults();
            DrawMarked(drawing, script, picture, mask);
        },
        [&] {
            Client quiet;
            if (measure) UGRAFCLOSEIMAGE(quiet, measure);
            if (const UId closed = UGRAFCLOSESCRIPT(quiet, script)) UGRAFRELEASE(quiet, closed);
        });
    if (measure) UGRAFCLOSEIMAGE(c, measure);
    result = UGRAFCLOSESCRIPT(c, script);
    return result;
}

UId TDocRoot::GetClipBitmapID(int16_t drawing, int16_t mask) {
    OMChartWindow* window = GetChartWindowFor(drawing);
    if (!window) return 0;
    VDrawInfo info;
    const UId windowGraf = window->StartDrawing(0, &info);
    const tagRECT picture = PictureRect(this, drawing, mask, kBitmapMargin);
    const URect frame{picture.left, picture.top, picture.right, picture.bottom};
    Client c;
    const UId bitmap = windowGraf ? UGRAFOPENBITMAP(c, windowGraf, &frame) : 0;
    window->StopDrawing(windowGraf, &info);
    if (!bitmap) return 0;
    UGRAFSETORIGIN(c, bitmap, picture.left, picture.top);
    ProtectAndPass(
        [&] {
            PicturePort port(this, picture);
            port->SetDC(bitmap, window->fInstance);
            port->Focus(1);
            port->SetHasColor(true);
            SetSymManDocRoot(this, drawing);
            port->SetPhysFrame(picture);
            DrawMarked(drawing, bitmap, picture, mask);
        },
        [&] {
            Client quiet;
            if (const UId closed = UGRAFCLOSEBITMAP(quiet, bitmap)) UGRAFRELEASE(quiet, closed);
        });
    return UGRAFCLOSEBITMAP(c, bitmap);
}
