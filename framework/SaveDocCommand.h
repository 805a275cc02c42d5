// The command that saves a document through its SaveDocument.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class VDocument;

class VSaveDocCommand : public VCommand {
public:
    VDocument* fDocument = nullptr;  // the document to save

    // Neither undoable nor a change of its own.
    bool ISaveDocCommand(int32_t number, VDocument* document);
    // The document's SaveDocument with this command's number.
    void DoIt() override;
};
