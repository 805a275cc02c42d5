#include "editor/ShowRulerCommand.h"

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "document/TDwgArray.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"

namespace {
constexpr int16_t kRulerMargin = 16;
}

void ShowRulerCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOldValue = d->showRulers;
    fNewValue = d->showRulers == 0 ? 1 : 0;
}

void ShowRulerCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    const uint8_t value = fState ? fNewValue : fOldValue;
    d->showRulers = value;
    fMargins = value ? tagRECT{kRulerMargin, kRulerMargin, 0, 0} : tagRECT{0, 0, 0, 0};
}

void ShowRulerCommand::DoDefaultsAction() {
    TDocRoot* root = GetDocRootPtr();
    if (!root || !root->drawings) return;
    for (int32_t i = root->drawings->GetLowBound(); i < root->drawings->GetHighBound(); ++i)
        if (root->GetChartWindowFor(static_cast<int16_t>(i))) TurnRulersOnFor(root, static_cast<int16_t>(i), fMargins);
}
