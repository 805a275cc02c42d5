#include "framework/UndoRedoCommand.h"

#include "framework/Document.h"
#include "framework/Failure.h"

namespace {
// The message of a failed undo or redo: "Could not complete the %s command".
constexpr int32_t kMsgCommandFailed = 2;
}  // namespace

bool VUndoRedoCommand::IUndoRedoCommand(int32_t number, VDocument* document) {
    return ICommand(number, document, false, false);
}

void VUndoRedoCommand::DoIt() {
    auto* document = dynamic_cast<VDocument*>(fHandler);
    VCommand* last = document ? document->GetLastCommand() : nullptr;
    if (!last) return;
    const int32_t number = last->fNumber;
    Protect(
        [&] {
            if (last->fDone) {
                last->UndoIt();
            } else {
                last->RedoIt();
            }
            last->Completed();
        },
        [&](TryHandler&) {
            document->fLastCommand = nullptr;
            last->Completed();
            if (last->ShouldFreeOnCompletion()) last->Free();
            gLastMessage = kMsgCommandFailed;
            gLastCommand = number;
        });
    last->fDone = !last->fDone;
}
