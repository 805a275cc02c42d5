// The commands of the Options dialog's pages. Each holds two copies of its
// page's settings record, as they were when the page was opened and as the
// user left them; doing applies the new copy, undoing the old one, byte for
// byte, so Undo restores exactly what was in force before. The kinds differ
// only in where a record's bytes go: program settings or the document's
// settings record.
#pragma once

#include <cstdint>

#include "framework/Command.h"
#include "framework/Failure.h"

class VDocument;
struct VMemDesc;

// The pages' settings records.
struct ApplicationPanelSettings {
    uint8_t usePenPatterns = 0;
    uint8_t printPatternsAt72DPI = 0;
    int16_t measuringContext = 0;  // 1 screen, 2 "virtual" printer, 3 printer
};
struct DocumentPanelSettings {
    uint8_t copyPicturesInColor = 0;
    uint8_t contextCursor = 0;
};
struct ChgModePanelSettings {
    uint8_t systemDefinedLines = 0;
    uint8_t stdSizeSymbols = 0;
};
struct MacPicturesPanelSettings {
    uint8_t displayPictures = 0;
    uint8_t paintImageLevel = 0;  // 1 to 3
};
struct CCPDPrefsPanelSettings {
    uint8_t pastePreference = 0;  // 1 metafiles, 2 bitmaps
    uint8_t copyPreference = 0;
};

class GenericPanelCommand : public VCommand {
public:
    static constexpr int32_t kCommand = 718;

    VDocument* fDocument = nullptr;  // null when the dialog had none
    VMemDesc* fOldSettings = nullptr;
    VMemDesc* fNewSettings = nullptr;

    // Copies both records (size bytes each) into blocks of the command's
    // own; an undoable change of the document. False, with nothing kept,
    // for a missing record or a size of 0; a block that cannot be had
    // raises the failure, with nothing kept.
    bool IPanelCommand(VDocument* document, const void* oldSettings, const void* newSettings, int16_t size);
    // Puts the record's bytes where they belong.
    virtual void ApplyPanelAttributes(const void* settings);

    void DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    void Free() override;

private:
    void Apply(VMemDesc* block);
};

class ApplicationPanelCommand : public GenericPanelCommand {
public:
    // The pattern settings and the text measuring context of the program.
    void ApplyPanelAttributes(const void* settings) override;
};

class DocumentPanelCommand : public GenericPanelCommand {
public:
    // The document's picture-copy and cursor settings.
    void ApplyPanelAttributes(const void* settings) override;
};

class ChgModePanelCommand : public GenericPanelCommand {
public:
    // The document's line and symbol modes.
    void ApplyPanelAttributes(const void* settings) override;
};

class MacPicturesPanelCommand : public GenericPanelCommand {
public:
    // The program's picture display settings.
    void ApplyPanelAttributes(const void* settings) override;
};

class CCPDPrefsPanelCommand : public GenericPanelCommand {
public:
    // The program's copy and paste preferences.
    void ApplyPanelAttributes(const void* settings) override;
};

// A new command of the kind on the two records; the half-made command is
// freed when making it fails. Null when it refuses the records.
template <class Command, class Settings>
VCommand* NewPanelCommand(VDocument* document, const Settings& oldSettings, const Settings& newSettings) {
    auto* command = new Command;
    bool made = false;
    ProtectAndPass([&] { made = command->IPanelCommand(document, &oldSettings, &newSettings, sizeof(Settings)); },
                   [&] { command->Free(); });
    if (made) return command;
    command->Free();
    return nullptr;
}
