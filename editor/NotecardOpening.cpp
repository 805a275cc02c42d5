// Opening notecards. A notecard exists while its rectangle in the object
// record is not empty; a new one gets its title, an empty text with one run
// in the document's defaults and a cleared layout, and its window is opened
// on the stored rectangle. The walk commits the document's last command
// before it opens or creates anything, so what was done before can no longer
// be undone once a notecard window stands over it.
#include "editor/NotecardOpening.h"

#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/OMObjectRec.h"
#include "document/ShapePredicates.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "editor/OMModalNotecardWindow.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "imaging/Geometry.h"
#include "imaging/TextAttributes.h"
#include "shell/ProgramSettings.h"
#include "text/VarText.h"

namespace {

constexpr int16_t kNewNotecardCorner = 50;

bool OpenWindow(OMObjectRec* obj, TDocRoot* root) {
    tagRECT rect{};
    imgImgToPreferredRect(obj->noteRect, rect);
    const int16_t drawing = obj->drawing, object = obj->index;
    auto* window = new OMModalNotecardWindow;
    obj->noteWindow = window;
    // A window that cannot be made is forgotten by the symbol again.
    ProtectAndPass([&] { window->IOMNotecardWindow(drawing, object, root->document, rect, 0); },
                   [&] {
                       if (OMObjectRec* o = root->GetObjectPtr(drawing, object)) o->noteWindow = nullptr;
                       if (window->fInstance)
                           window->Destroy();
                       else
                           window->Free();
                   });
    window->RefreshTitle();
    window->ShowHide(true);
    window->Select();
    return false;
}

}  // namespace

bool OpenNoteCard(void* object, intptr_t data) {
    auto* obj = static_cast<OMObjectRec*>(object);
    auto* root = reinterpret_cast<TDocRoot*>(data);
    FailNIL(root);
    if (!ShapeCanHaveNotecard(obj->shape)) return true;
    if (OMNotecardWindow* window = obj->noteWindow) {
        window->ShowHide(true);
        window->Select();
        return true;
    }
    root->document->CommitLastCommand();
    const QDRect& n = obj->noteRect;
    if (n.top || n.left || n.bottom || n.right) {
        int32_t length = 0;
        {
            VVarText record(obj->text);
            record.GetNoteText(&length);
        }
        if (length <= 0) return true;
        return OpenWindow(obj, root);
    }

    VMemDesc* title = GetNewTitleFor(root, obj->drawing, obj->index, 0);
    ProtectAndPass(
        [&] {
            VVarText record(obj->text);
            const auto* t = static_cast<const uint8_t*>(VMemLock(title));
            FailNIL(t);
            obj->dataSize = record.SetNotecardTitle(t, int32_t{t[0]} + 1);
            VMemUnlock(title);
            obj->dataSize = record.SetNoteText(nullptr, 0);

            tyScrpSTElement run{};
            OMDefaultRec* d = root->LockDefaults();
            FailNIL(d);
            run.start = 0;
            run.lineHeight = d->fontSize;
            run.ascent = static_cast<int16_t>(d->fontSize - 2);
            run.font = d->textFont;
            run.face = d->textStyle;
            run.size = d->fontSize;
            SetRGBColorByClassic(static_cast<int32_t>(d->textColor), run.color);
            root->UnlockDefaults();
            uint8_t section[2 + sizeof run];
            const int16_t one = 1;
            std::memcpy(section, &one, sizeof one);
            std::memcpy(section + 2, &run, sizeof run);
            obj->dataSize = record.SetNoteStyleHandle(section, 1);

            newShortMTERec* layout = record.GetMTERec(2);
            FailNIL(layout);
            newShortMTERec cleared = *layout;
            cleared.destRect = QDRect{0, 0, 0, 0};
            cleared.justification = 0;
            record.SetMTERec(&cleared, 2, 1 | 2);
        },
        [&] { VMemFreeHandle(title); });
    VMemFreeHandle(title);
    obj->noteRect = QDRect{kNewNotecardCorner, kNewNotecardCorner,
                           static_cast<int16_t>(kNewNotecardCorner + gMinWinSize.y),
                           static_cast<int16_t>(kNewNotecardCorner + gMinWinSize.x)};
    return OpenWindow(obj, root);
}

bool GetOneSelectedObjectIndex(void* object, intptr_t data) {
    *reinterpret_cast<int16_t*>(data) = static_cast<const OMObjectRec*>(object)->index;
    return false;
}
