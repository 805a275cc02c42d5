// Revert To Saved: the document's changes since it was last saved thrown
// away by reading its file again into a document of its own. The user is
// asked first; the command cannot be undone.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class OMDocument;
class TDocRoot;
struct OMObjectRec;

// Raised when the document has no file to go back to.
inline constexpr int16_t kErrNoFileToRevertTo = 0x3300;

class VRevertDocCommand : public VCommand {
public:
    TDocRoot* fRoot = nullptr;        // null when the user declined
    int16_t fDrawing = 2;
    int32_t fReserved1 = 0;
    OMDocument* fDocument = nullptr;  // the document to revert; null when the user declined
    int32_t fReserved2 = 0;

    // Asks "Revert to saved version of "<title>"?"; any answer but OK leaves
    // the command with nothing to do. Answers the button.
    int32_t IVRevertDocCommand(int32_t number, TDocRoot* root, int16_t drawing);

    // Reads the file into a new document first: a file that cannot be read
    // leaves the document as it was, and the failure goes on. Only then is
    // the old document closed and the new one shown, unchanged.
    void DoIt() override;
    // The old document is freed here, once the document that performed the
    // command is done with it.
    void Completed() override;
    void Commit() override;
    void RedoIt() override;
    void UndoIt() override;

private:
    OMDocument* fReplaced = nullptr;  // closed by DoIt, freed by Completed
};

// Closes the object's open notecard window as the user would close it;
// true.
bool CloseOneNotecardWindow(OMObjectRec* object, TDocRoot* root);
// Closes every open notecard window of the chart's symbols, back to front.
void CloseAllExcessWindows(TDocRoot* root);
