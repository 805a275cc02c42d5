/*
 * Carries one options page's change as an undoable command. IPanelCommand copies the old and new
 * records into memory blocks; DoIt, UndoIt and RedoIt then send one of the two through Apply,
 * which locks it and hands its bytes to the subclass's ApplyPanelAttributes. The subclasses write
 * them to program globals or, through ChangeDefaults, to the document's settings record.
 * IPanelCommand has to answer true before the command is done, because Apply raises a failure on a
 * null block.
 */
#include "shell/GenericPanelCommand.h"

#include <cstring>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "shell/Preferences.h"
#include "shell/ProgramSettings.h"

namespace {

// The document's settings record, locked for the change and unlocked
// however the change ends.
template <class Change>
void ChangeDefaults(VDocument* document, Change change) {
    auto* doc = dynamic_cast<OMDocument*>(document);
    TDocRoot* root = doc ? doc->GetDocRoot() : nullptr;
    // A null document, a document of another class and one without a root all fail here, so the
    // commands that change document settings cannot run without an OMDocument.
    FailNIL(root);
    OMDefaultRec* d = root->LockDefaults();
    FailNIL(d);
    change(*d);
    root->UnlockDefaults();
}

VMemDesc* CopyOf(const void* record, int16_t size) {
    VMemDesc* block = VMemAllocHandle(static_cast<uint32_t>(size));
    // Null stands for both a block that could not be had and one that could not be locked; the
    // caller owns whatever else comes back.
    if (!block) return nullptr;
    void* p = VMemLock(block);
    if (!p) {
        VMemFreeHandle(block);
        return nullptr;
    }
    std::memcpy(p, record, static_cast<size_t>(size));
    VMemUnlock(block);
    return block;
}

}  // namespace

bool GenericPanelCommand::IPanelCommand(VDocument* document, const void* oldSettings, const void* newSettings,
                                        int16_t size) {
    if (!oldSettings || !newSettings || size <= 0) return false;
    VMemDesc* before = CopyOf(oldSettings, size);
    FailNIL(before);
    VMemDesc* after = CopyOf(newSettings, size);
    if (!after) {
        // The fields are not set yet, so Free would not find this block; it has to go before the
        // failure leaves.
        VMemFreeHandle(before);
        FailNIL(after);
    }
    fOldSettings = before;
    fNewSettings = after;
    fDocument = document;
    ICommand(kCommand, document, true, true);
    return true;
}

void GenericPanelCommand::ApplyPanelAttributes(const void*) {}

void GenericPanelCommand::Apply(VMemDesc* block) {
    FailNIL(block);
    const void* settings = VMemLock(block);
    FailNIL(settings);
    // The handler unlocks when applying fails and the line below when it succeeds, so the block is
    // unlocked once either way.
    ProtectAndPass([&] { ApplyPanelAttributes(settings); }, [&] { VMemUnlock(block); });
    VMemUnlock(block);
}

void GenericPanelCommand::DoIt() { Apply(fNewSettings); }
void GenericPanelCommand::UndoIt() { Apply(fOldSettings); }
void GenericPanelCommand::RedoIt() { DoIt(); }

void GenericPanelCommand::Free() {
    if (VMemDesc* block = fOldSettings) {
        fOldSettings = nullptr;
        VMemFreeHandle(block);
    }
    if (VMemDesc* block = fNewSettings) {
        fNewSettings = nullptr;
        VMemFreeHandle(block);
    }
    VCommand::Free();
}

void ApplicationPanelCommand::ApplyPanelAttributes(const void* settings) {
    ApplicationPanelSettings s;
    // Reads sizeof s bytes from the block, so the record given to IPanelCommand must be of this
    // same type.
    std::memcpy(&s, settings, sizeof s);
    gImgDisplayInfo.usePenPatterns = s.usePenPatterns != 0;
    gImgDisplayInfo.printPatternsAt72DPI = s.printPatternsAt72DPI != 0;
    gWhatDC2UseForMeasure = s.measuringContext;
}

void DocumentPanelCommand::ApplyPanelAttributes(const void* settings) {
    DocumentPanelSettings s;
    std::memcpy(&s, settings, sizeof s);
    ChangeDefaults(fDocument, [&](OMDefaultRec& d) {
        // Document settings take the byte unchanged, whereas the program's flags are reduced to
        // true or false.
        d.copyPicturesInColor = s.copyPicturesInColor;
        d.contextCursor = s.contextCursor;
    });
}

void ChgModePanelCommand::ApplyPanelAttributes(const void* settings) {
    ChgModePanelSettings s;
    std::memcpy(&s, settings, sizeof s);
    ChangeDefaults(fDocument, [&](OMDefaultRec& d) {
        d.systemDefinedLines = s.systemDefinedLines;
        d.stdSizeSymbols = s.stdSizeSymbols;
    });
}

void MacPicturesPanelCommand::ApplyPanelAttributes(const void* settings) {
    MacPicturesPanelSettings s;
    std::memcpy(&s, settings, sizeof s);
    gImgDisplayInfo.displayPictures = s.displayPictures != 0;
    gImgDisplayInfo.paintImageLevel = s.paintImageLevel;
}

void CCPDPrefsPanelCommand::ApplyPanelAttributes(const void* settings) {
    CCPDPrefsPanelSettings s;
    std::memcpy(&s, settings, sizeof s);
    gImgDisplayInfo.pastePreference = s.pastePreference;
    gImgDisplayInfo.copyPreference = s.copyPreference;
}
