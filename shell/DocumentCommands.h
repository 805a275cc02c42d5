// The commands that carry a New or an Open request through the command
// queue to the application. None of them changes a document or can be
// undone; their handler is the application.
#pragma once

#include <cstdint>

#include "framework/Command.h"

class VList;

// New: the application makes an untitled document.
class VNewDocumentCommand : public VCommand {
public:
    bool INewDocumentCommand(int32_t command);
    void DoIt() override;
};

// A command on a list of file specs, which it owns: the
// file specs still in the list are freed with it.
class VFilesCommand : public VCommand {
public:
    VList* fFiles = nullptr;

    bool IFilesCommand(int32_t command, VList* files);
    void Free() override;
};

// Open: the application opens every listed file, in order.
class VOpenDocCommand : public VFilesCommand {
public:
    bool IOpenDocCommand(int32_t command, VList* files);
    void DoIt() override;
};

// Print: the application prints the listed documents.
class VPrintDocCommand : public VFilesCommand {
public:
    bool IPrintDocCommand(int32_t command, VList* files);
    void DoIt() override;
};
