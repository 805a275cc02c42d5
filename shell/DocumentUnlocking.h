// Every open document's record arrays let go now and then, so that the
// toolkit may move their blocks again.
//
// The unlocking comes with the opening of documents; until then there is
// nothing to unlock.
#pragma once

class VDocument;

// Unlocks the document's record arrays.
void UnlockDocument(VDocument* document);
// Unlocks every open document's; false when none is open or a failure
// stopped the walk.
bool UnlockAllDocuments();
