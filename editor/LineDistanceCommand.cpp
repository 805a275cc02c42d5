#include "editor/LineDistanceCommand.h"

#include "document/OMDefaultRec.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "shell/NumberDialog.h"

void LineDistanceCommand::ILineDistanceCommand(TDocRoot* root, int16_t drawing, VDocument* target, int32_t number) {
    ILinePathCommand(root, drawing, target, number);
}

void LineDistanceCommand::SetDefaultDistance(uint16_t distance) {
    OMDefaultRec* d = fRoot->LockDefaults();
    FailNIL(d);
    d->lineDistance = static_cast<uint8_t>(distance);
    fRoot->UnlockDefaults();
}

void LineDistanceCommand::DoIt() {
    FailNIL(fRoot);
    OMDefaultRec* d = fRoot->LockDefaults();
    FailNIL(d);
    ProtectAndPass(
        [&] {
            fOldDistance = d->lineDistance;
            tyDlgGeneric record;
            record.layout = kFontSizeLayout;
            record.title = "Set Line Distance";
            record.prompt = "Set the line distance:";
            record.value = fOldDistance;
            record.minimum = 2;
            record.maximum = 127;
            if (!DoGenericDlg(&record)) {
                fCanUndo = false;
                fCausesChange = false;
                return;
            }
            fNewDistance = static_cast<uint16_t>(record.value);
            d = fRoot->defaults;
            d->lineDistance = static_cast<uint8_t>(fNewDistance);
            fDefaultsOnly = 1;
            if (fRoot->GetCountOfLinesSelected(fDrawing) > 0) {
                fDefaultsOnly = 0;
                // The new distance is for the selected lines only.
                ProtectAndPass([&] { RerouteSelected(); },
                               [&] { fRoot->defaults->lineDistance = static_cast<uint8_t>(fOldDistance); });
                fRoot->defaults->lineDistance = static_cast<uint8_t>(fOldDistance);
            }
        },
        [&] { fRoot->UnlockDefaults(); });
    fRoot->UnlockDefaults();
}

void LineDistanceCommand::UndoIt() {
    if (fDefaultsOnly)
        SetDefaultDistance(fOldDistance);
    else
        SetLinePathCommand::UndoIt();
}

void LineDistanceCommand::RedoIt() {
    if (fDefaultsOnly)
        SetDefaultDistance(fNewDistance);
    else
        SetLinePathCommand::RedoIt();
}
