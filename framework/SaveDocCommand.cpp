/*
 * Passes a save command's number on to its document's SaveDocument; without a document, DoIt does
 * nothing.
 */
#include "framework/SaveDocCommand.h"

#include "framework/Document.h"

bool VSaveDocCommand::ISaveDocCommand(int32_t number, VDocument* document) {
    ICommand(number, document, false, false);
    fDocument = document;
    return true;
}

void VSaveDocCommand::DoIt() {
    if (fDocument) fDocument->SaveDocument(fNumber);
}
