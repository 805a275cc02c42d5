// Every open document's record arrays let go now and then, so that the
// toolkit may move their blocks again.
#pragma once

class VDocument;

// While the document's drawing array is locked: the object, end, connection
// and vertex arrays of every drawing in use (but the one whose first field
// is 1) that are locked, then the drawing array itself, are physically
// unlocked. A failure is passed on.
void UnlockDocument(VDocument* document);
// Unlocks every open document's; false when none is open or a failure
// stopped the walk (the failure goes no further).
bool UnlockAllDocuments();
