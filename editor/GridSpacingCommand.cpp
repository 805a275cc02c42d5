#include "editor/GridSpacingCommand.h"

#include <cmath>

#include "document/Extended80.h"
#include "document/OMDefaultRec.h"
#include "document/OMDwgRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Windows.h"

GridSpacingDialogProc gGridSpacingDialog = nullptr;

namespace {
constexpr int16_t kRulerWidth = 16;
}

int16_t GridStepInPixels(double spacing, uint8_t unit) {
    double pixels = spacing;
    if (unit == 1)
        pixels = spacing * 72.0;
    else if (unit == 2)
        pixels = spacing * 72.0 / 2.54 + 0.5;
    pixels = std::trunc(pixels);
    if (!(pixels >= 1)) return 1;
    if (pixels > 32767) return 32767;
    return static_cast<int16_t>(pixels);
}

void GridSpacingCommand::DoIt() {
    IBuffers();
    fState = 1;
    if (gGridSpacingDialog && gGridSpacingDialog(&fNew))
        UpdateDocument();
    else
        NotKept();
}

void GridSpacingCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    tyGridSpcInfo r;
    r.spacingH = Extended80ToDouble(d->gridSpacingH);
    r.spacingV = Extended80ToDouble(d->gridSpacingV);
    r.smallest = 1;
    r.largest = 32000;
    r.unit = d->gridUnits;
    fNew = r;
    fOld = r;
}

void GridSpacingCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    const tyGridSpcInfo& r = fState ? fNew : fOld;
    const bool changed = r.unit != d->gridUnits || r.spacingH != Extended80ToDouble(d->gridSpacingH) ||
                         r.spacingV != Extended80ToDouble(d->gridSpacingV);
    d->gridUnits = r.unit;
    DoubleToExtended80(r.spacingH, d->gridSpacingH);
    DoubleToExtended80(r.spacingV, d->gridSpacingV);
    d->gridH = GridStepInPixels(r.spacingH, r.unit);
    d->gridV = GridStepInPixels(r.spacingV, r.unit);
    if (changed)
        if (TDocRoot* root = GetDocRootPtr()) root->InvalidateAllDrawings();
}

void GridSpacingCommand::DoDefaultsAction() {
    TDocRoot* root = GetDocRootPtr();
    if (!root) return;
    OMDefaultRec* d = root->LockDefaults();
    FailNIL(d);
    const bool rulers = d->showRulers != 0;
    root->UnlockDefaults();
    if (!rulers || !root->drawings) return;
    for (int32_t i = root->drawings->GetLowBound(); i < root->drawings->GetHighBound(); ++i) {
        OMChartWindow* w = root->GetChartWindowFor(static_cast<int16_t>(i));
        if (!w) continue;
        URect content{};
        UWNDGETCONTENT(gClient, w->fInstance, &content, ucoord::Content);
        const URect left{0, 0, kRulerWidth, content.bottom};
        const URect top{0, 0, content.right, kRulerWidth};
        UWNDINVALIDATERECT(gClient, w->fInstance, &left);
        UWNDINVALIDATERECT(gClient, w->fInstance, &top);
    }
}
