#include "shell/ApplicationPrefPanel.h"

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "platform/toolkit/Messages.h"
#include "shell/DialogConventions.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"

namespace {
constexpr intptr_t kPrintAt72 = 10000, kPenPatterns = 10001, kMeasureBox = 501;
// Measuring context n has radio button kMeasureButtons + n.
constexpr int32_t kMeasureButtons = 11000;
constexpr int16_t kQuietError = 1;
constexpr int32_t kQuietMessage = 1;
}  // namespace

ApplicationPrefPanel::ApplicationPrefPanel() { IPrefPanel(9901, 6002, "Application"); }

namespace {
// The measuring box of the page; a failure (after GetChildByData said so)
// when it is missing.
UId MeasureBox(UId root) {
    const UId box = GetChildByData(root, kMeasureBox);
    if (!box) Failure(kQuietError, kQuietMessage);
    return box;
}
}  // namespace

bool ApplicationPrefPanel::Open() {
    if (!fInstance) return false;
    fOld.usePenPatterns = gImgDisplayInfo.usePenPatterns ? 1 : 0;
    fOld.printPatternsAt72DPI = gImgDisplayInfo.printPatternsAt72DPI ? 1 : 0;
    fOld.measuringContext = gWhatDC2UseForMeasure;
    fNew = fOld;
    SetControlState(kPenPatterns, fOld.usePenPatterns != 0);
    SetControlState(kPrintAt72, fOld.printPatternsAt72DPI != 0);
    const UId box = MeasureBox(fInstance);
    for (int32_t n = 1; n <= 3; ++n) SelectButton(box, kMeasureButtons + n, n == fOld.measuringContext);
    if (fDocument) {
        for (int32_t n = 1; n <= 3; ++n) EnableInstance(box, kMeasureButtons + n, false);
        UMSGSEND(gClient, box, umsg::Enable, 0, 0);
    }
    fOpened = true;
    return true;
}

void ApplicationPrefPanel::Close() {
    if (!fInstance || !fOpened) return;
    fNew.usePenPatterns = ControlState(kPenPatterns) ? 1 : 0;
    fNew.printPatternsAt72DPI = ControlState(kPrintAt72) ? 1 : 0;
    const UId box = MeasureBox(fInstance);
    fNew.measuringContext = 0;
    for (int16_t n = 3; n >= 1; --n)
        if (IsButtonSelected(box, kMeasureButtons + n)) fNew.measuringContext = n;
}

VCommand* ApplicationPrefPanel::GetCommand() {
    if (!fOpened) return nullptr;
    return NewPanelCommand<ApplicationPanelCommand>(fDocument, fOld, fNew);
}

void ApplicationPrefPanel::FactorySettings() {
    if (!fInstance) return;
    SetControlState(kPenPatterns, true);
    SetControlState(kPrintAt72, true);
    if (!fDocument) return;
    const UId box = MeasureBox(fInstance);
    for (int32_t n = 1; n <= 3; ++n) SelectButton(box, kMeasureButtons + n, n == 2);
}
