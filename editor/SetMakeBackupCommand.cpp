#include "editor/SetMakeBackupCommand.h"

#include "document/OMDefaultRec.h"
#include "framework/Failure.h"

void SetMakeBackupCommand::SetBuffers(OMDefaultRec* d) {
    FailNIL(d);
    fOldValue = d->makeBackup ? 1 : 0;
    fNewValue = fOldValue ? 0 : 1;
}

void SetMakeBackupCommand::SetDefaults(OMDefaultRec* d) {
    FailNIL(d);
    d->makeBackup = fState ? fNewValue : fOldValue;
}
