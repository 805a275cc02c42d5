#include "editor/LineSymbolManager.h"

#include "document/LineAttributes.h"
#include "document/OMDwgRec.h"
#include "document/OMLineRec.h"
#include "document/OMObjectRec.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "editor/LineEndClipping.h"
#include "editor/SymbolManagerRegistry.h"
#include "framework/Failure.h"
#include "imaging/ArrowLines.h"
#include "imaging/imgPortUCS.h"

namespace {

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

int32_t LineSymbolManager::GetClassID() const { return 4137; }
const char* LineSymbolManager::GetClassName() const { return "LineSymbolManager"; }

UId LineSymbolManager::GetRgn(const OMObjectRec* obj, UId graf) {
    if (!fDocRoot) return 0;
    QDPoint first{}, second{};
    if (!GetLinePoints(obj, fDocRoot, fDrawing, first, second)) return 0;
    return LineRegion(first, second, graf);
}

bool LineSymbolManager::CanHaveText(const OMObjectRec*) { return false; }
bool LineSymbolManager::CanHaveLowerLevel(const OMObjectRec*) { return false; }
bool LineSymbolManager::CanConnectTo(const OMObjectRec*) { return false; }
bool LineSymbolManager::CanHaveNotecard(const OMObjectRec*) { return false; }
bool LineSymbolManager::CanConnectAnywhere(const OMObjectRec*) { return false; }
int16_t LineSymbolManager::GetSymbolNumber(const OMObjectRec*, uint8_t*) { return 0; }
int16_t LineSymbolManager::CountHandles(const OMObjectRec*) { return 2; }

void LineSymbolManager::ComputeHandleRect(const OMObjectRec* obj, QDRect& out, int16_t index, int16_t grow) {
    if (!fDocRoot || (index != 0 && index != 1)) return;
    QDPoint first{}, second{};
    if (!GetLinePoints(obj, fDocRoot, fDrawing, first, second)) return;
    const QDPoint centre = index == 0 ? first : second;
    const int32_t half = fHandleSize / 2;
    out.top = wrap16(centre.v - half - grow);
    out.left = wrap16(centre.h - half - grow);
    out.bottom = wrap16(centre.v + half + grow);
    out.right = wrap16(centre.h + half + grow);
}

void LineSymbolManager::Draw(const OMObjectRec* obj, bool shadowOnly) {
    if (shadowOnly || !imgRectIsVisible(obj->bounds) || !fDocRoot) return;
    OMDwgRec* drawing = fDocRoot->GetDwgPtr(fDrawing);
    FailNIL(drawing);
    const OMLineRec* first = FindVertex(drawing, obj->firstVertex);
    const OMLineRec* second = first ? FindVertex(drawing, first->next) : nullptr;
    // A line without its two vertices is damaged: nothing of it is drawn,
    // and it stays as it is (a paint changes no document), so the drawing
    // pass can pass it over and say so.
    if (!first || !second) Failure(kBrokenChainError, 0);
    const QDPoint a = first->point, b = second->point;
    imgSetLineWidth(GetThickness(obj->lineAttr));
    imgSetForePat(obj->penPattern);
    imgSetForeClassicColor(int32_t(obj->penColor));
    QDDrawArrowLine(a.h, a.v, b.h, b.v, obj->arrowAtFirst != 0, obj->arrowAtLast != 0, GetThickness(obj->lineAttr),
                    IsDashed(obj->lineAttr));
}
