#include "shell/DocumentUnlocking.h"

void UnlockDocument(VDocument*) {}

bool UnlockAllDocuments() { return false; }
