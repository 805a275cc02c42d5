// Saving a document safely.
//
// The sequence, for every save:
//   1. the file saved is the document's own, or the one its name leads to
//      when that is a symbolic link: the link stays and still leads there;
//   2. the new version is written to a temporary file created for it alone
//      in that file's folder ("XANDRIL.TLV" when that name is free and is not
//      the file's own, else a unique name beside it); the write and the close
//      that flushes it to disk are checked;
//   3. for a file that exists, the new version takes its mode bits (and its
//      owner as far as we may), and with a backup kept a second name is
//      linked to the old file (a copy where links are refused): the old file
//      itself is never removed;
//   4. the temporary file takes the file's name in one step that also
//      flushes the folder: a rename over the old file, or, for a name that
//      was free, a rename that never replaces a file made there meanwhile;
//   5. the link made in 3 becomes the ".BAK", replacing an older backup;
//   6. only then is the document saved.
// A failure before 4 takes away the temporary files and nothing else: the
// file and its backup are as they were, and a new name is never taken.
//
// The questions a save asks stay as they always were, except that none of
// them leads to writing over the document file: where one offered that, it
// now leads to saving under another name. A name that is a folder, a pipe or
// a device is refused with its own question before anything is written.

#include "document/SafeSave.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "document/OMDefaultRec.h"
#include "document/OMDocument.h"
#include "document/RecordErrors.h"
#include "document/TDocRoot.h"
#include "framework/Failure.h"
#include "framework/File.h"
#include "framework/FileLocation.h"
#include "framework/FileStream.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Status.h"
#include "shell/FileDialogs.h"

namespace {

constexpr int16_t kErrCancelled = 2;
constexpr int32_t kMsgCancelled = 1;
constexpr int32_t kSaveAsCommand = 304;
constexpr int32_t kStyleYesNoCancel = 0x33;  // exclamation icon
constexpr int32_t kStyleYesNo = 0x34;        // exclamation icon
constexpr int32_t kStyleWarning = 0x30;      // OK, exclamation icon
constexpr int kLinkAttempts = 8;
constexpr char kTempPrefix[] = "XANDRIL";

// The folder part of a name, through its last '/' ("" for a bare name), and
// the rest.
std::string FolderPart(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? std::string(name, static_cast<size_t>(slash + 1 - name)) : std::string();
}

const char* LastPart(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

int Ask(const char* text, const char* title, int32_t style) {
    return UDLGMESSAGE(gClient, idApp, text, title, style);
}

void Tell(const char* text) { Ask(text, "File Save Error", kStyleWarning); }

// A new, empty file beside the named one, created for the caller alone;
// false when none can be had. One that is to replace an existing file is
// readable by its owner alone until it takes that file's mode bits.
bool CreateTempBeside(UId path, const char* name, bool replacing, std::string* tempName) {
    Client c;
    const std::string folder = FolderPart(name);
    // A file of that name that is already there belongs to someone else,
    // even when it is the document itself.
    if (strcasecmp(LastPart(name), kTempSaveName) != 0) {
        const std::string fixed = folder + kTempSaveName;
        if (UFILECREATE(c, path, fixed.c_str(), 0, replacing ? 0600 : 0777)) {
            *tempName = fixed;
            return true;
        }
        if (c.code != ustatus::kFileExists) return false;
    }
    char unique[ufile::kMaxName + 1];
    UId id = UFILECREATEUNIQUE(c, path, (folder + kTempPrefix).c_str(), unique, sizeof unique);
    if (!id) return false;
    UFILECLOSE(c, id);
    *tempName = unique;
    return true;
}

// A second name for the named file (a link, or a copy where links are
// refused), unique beside it and starting with prefix.
bool LinkAside(UId path, const char* name, const std::string& prefix, std::string* linked) {
    Client c;
    for (int attempt = 0; attempt < kLinkAttempts; ++attempt) {
        char unique[ufile::kMaxName + 1];
        UId id = UFILECREATEUNIQUE(c, path, prefix.c_str(), unique, sizeof unique);
        if (!id) return false;
        UFILECLOSE(c, id);
        UFILEDELETE(c, path, unique);
        if (UFILELINK(c, path, name, unique)) {
            *linked = unique;
            return true;
        }
        // Someone took the name meanwhile: another one.
        if (c.code != ustatus::kFileExists) return false;
    }
    return false;
}

void DeleteQuietly(UId path, const std::string& name) {
    if (name.empty()) return;
    Client c;
    UFILEDELETE(c, path, name.c_str());
}

// A file spec for the file a save writes: the target itself, or the file its
// name leads to when it is a symbolic link. Null when that cannot be had.
VFileSpec* RealFileOf(VFileSpec* target) {
    Client c;
    char real[ufile::kMaxPath + 1];
    const uint32_t length = UFILELINKTARGET(c, target->GetPathid(), target->GetPathName(), real, sizeof real);
    if (c.code != 0) return nullptr;
    if (length == 0) return DuplicateVFileSpec(target);
    char* slash = std::strrchr(real, '/');
    if (!slash) return nullptr;
    const std::string name = slash + 1;
    slash[1] = 0;
    UId folder = UFILEMAKEPATH(c, real);
    if (!folder) return nullptr;
    return new VFileSpec(folder, name.c_str());
}

}  // namespace

// ---- Names ----

int32_t GetFileExtension(const char* name, char* extension) {
    if (extension) extension[0] = 0;
    if (!name) return 0;
    const auto length = static_cast<int32_t>(std::strlen(name));
    const auto first = static_cast<int32_t>(LastPart(name) - name);
    for (int32_t i = length - 1; i >= 0 && i >= length - 5 && i >= first; --i) {
        if (name[i] != '.') continue;
        if (extension) {
            std::strncpy(extension, name + i + 1, 3);
            extension[3] = 0;
        }
        return i + 1;
    }
    return 0;
}

bool GetBackupFileName(VFileSpec* spec, char* name, int32_t size) {
    if (!spec || !name || size <= 0) return false;
    const char* own = spec->GetPathName();
    int32_t at = GetFileExtension(own, nullptr);
    if (at == 0 || at + 4 > size) return false;
    std::memcpy(name, own, static_cast<size_t>(at));
    std::memcpy(name + at, "BAK", 4);
    return strcasecmp(name, own) != 0;
}

int16_t CheckForBackup(VFileSpec* spec, bool* ask) {
    if (*ask || !spec) return 0;
    const char* name = spec->GetPathName();
    int32_t at = GetFileExtension(name, nullptr);
    if (at == 0 || strcasecmp(name + at, "bak") != 0) return 0;
    int answer = Ask("You are trying to save to a file with an extension of \".BAK\".  Are you sure you want to "
                     "continue saving to this file name?",
                     "", kStyleYesNoCancel);
    if (answer == uanswer::Yes) return 2;
    if (answer == uanswer::No) {
        *ask = true;
        return 1;
    }
    QuitSaving(kMsgCancelled);
}

bool CheckForWriteAccess(VFileSpec* spec) {
    if (!spec || !spec->DoesExist()) return false;
    auto* probe = new VFile(spec);
    int16_t flag = 0;
    int16_t access = kCannotRead;
    ProtectAndPass([&] { access = probe->CanWriteTo(&flag); }, [&] { probe->Free(); });
    probe->Free();
    if (access == kCanWrite) return false;
    int answer = Ask("The file you have chosen can not be opened for writing.  Do you wish to save under a "
                     "different filename?",
                     "File Saving Error", kStyleYesNo);
    if (answer != uanswer::Yes) QuitSaving(kMsgCancelled);
    return true;
}

bool CheckForFileKind(VFileSpec* spec) {
    if (!spec) return false;
    Client c;
    UFileAttrs attrs;
    if (!UFILEGETATTRS(c, spec->GetPathid(), spec->GetPathName(), &attrs, 0)) return false;
    const char* text = nullptr;
    if (attrs.flags & ufile::kFlagFolder)
        text = "The name you have chosen is a folder.  Do you wish to save under a different filename?";
    else if (attrs.flags & ufile::kFlagSpecial)
        text = "The name you have chosen is a device or a pipe, not a file.  Do you wish to save under a "
               "different filename?";
    if (!text) return false;
    if (Ask(text, "File Saving Error", kStyleYesNo) != uanswer::Yes) QuitSaving(kMsgCancelled);
    return true;
}

VFileSpec* DuplicateVFileSpec(VFileSpec* spec) {
    if (!spec) return nullptr;
    UId path = spec->GetPathid();
    if (path) {
        path = UFILEUSEPATH(gClient, path);
        FailUCS();
    }
    VFileSpec* copy = nullptr;
    Protect([&] { copy = new VFileSpec(path, spec->GetPathName()); },
            [&](TryHandler&) {
                if (path) UFILERELEASEPATH(gClient, path);
            });
    return copy;
}

void QuitSaving(int32_t message) { Failure(kErrCancelled, message ? message : kMsgCancelled); }

// ---- The save ----

bool DoNewWriteDocument(OMDocument* document, bool askForName, bool makeBackup, int32_t command) {
    // Every save asks for a name with the Save As dialog's own command.
    (void)command;
    VSafeSave save(document, makeBackup);
    return save.Run(askForName);
}

VSafeSave::VSafeSave(OMDocument* document, bool makeBackup) : document_(document), makeBackup_(makeBackup) {}

VSafeSave::~VSafeSave() {
    Forget(place_);
    Forget(target_);
}

void VSafeSave::Forget(VFile*& file) {
    if (VFile* f = file) {
        file = nullptr;
        f->Free();
    }
}

void VSafeSave::Forget(VFileSpec*& spec) {
    if (VFileSpec* s = spec) {
        spec = nullptr;
        s->Free();
    }
}

bool VSafeSave::AskForName(VFileSpec** target) {
    VFileSpec* chosen = nullptr;
    if (!DoSaveAsDlg(kSaveAsCommand, &chosen, *target)) return false;
    Forget(*target);
    *target = chosen;
    return true;
}

bool VSafeSave::Run(bool ask) {
    stream_ = dynamic_cast<VFileStream*>(document_->fFileStream);
    VFile* oldFile = nullptr;  // the stream's file before the save, given back when it fails
    bool tookFile = false;     // the stream has let go of the file it had
    bool madeStream = false;
    bool saved = false;
    // Failures that are not the user's giving up are shown; none goes on.
    auto shown = [](TryHandler& h) {
        if (gLastError != kErrCancelled && gLastError != RW_Error_QuietExit)
            Ask("Failed trying to save file", "File Save Error", 0);
        h.propagate = false;
    };

    Protect(
        [&] {
            if (stream_ && stream_->GetFile()) {
                VFile* file = stream_->GetFile();
                VFileSpec* spec = file->GetFileSpec();
                if (!ask && spec && spec->DoesExist() &&
                    file->GetModTime() != static_cast<uint32_t>(document_->fValue)) {
                    int answer = Ask("Warning:  This file has been changed since you last saved.  Do you wish to "
                                     "save to another file?",
                                     "File Overwrite Warning", kStyleYesNoCancel);
                    if (answer == uanswer::Yes)
                        ask = true;
                    else if (answer != uanswer::No)
                        QuitSaving(kMsgCancelled);
                }
                stream_->NewFile(static_cast<VFile*>(nullptr));
                tookFile = true;
                if (spec) {
                    target_ = DuplicateVFileSpec(spec);
                    oldFile = file;
                } else {
                    file->Free();
                }
            }
            backupAnswer_ = CheckForBackup(target_, &ask);
            if (!ask && target_) ask = CheckForFileKind(target_);
            if (!ask && target_) ask = CheckForWriteAccess(target_);

            for (;;) {
                while (ask) {
                    ask = false;
                    if (!AskForName(&target_)) QuitSaving(kMsgCancelled);
                    backupAnswer_ = CheckForBackup(target_, &ask);
                    if (!ask) ask = CheckForFileKind(target_);
                    if (!ask) ask = CheckForWriteAccess(target_);
                }
                // Nothing to save under: a name must be asked for.
                if (!target_) {
                    ask = true;
                    continue;
                }
                if (!stream_) {
                    // A document's stream is a file stream or none.
                    if (document_->fFileStream) Failure(RW_Error_InvaldStream, 0);
                    stream_ = new VFileStream;
                    stream_->InitFileStream(true, nullptr);
                    stream_->SetBufferSize(kDocumentStreamBuffer);
                    document_->fFileStream = stream_;
                    madeStream = true;
                }
                bool replacing = false;
                Outcome outcome = Attempt(&replacing);
                if (outcome == Outcome::Saved) {
                    saved = true;
                    break;
                }
                if (outcome == Outcome::NotSaved) break;
                if (replacing) {
                    int answer = Ask("Failed at first attempt to save this document.  Would you like to try and "
                                     "save under a different name?\r\r(The document file on the disk has not been "
                                     "changed.)",
                                     "File Saving Error", kStyleYesNoCancel);
                    if (answer != uanswer::Yes && answer != uanswer::No) QuitSaving(kMsgCancelled);
                } else {
                    int answer = Ask("Failed at all attempts to save this document.  Would you like to try and save "
                                     "under a different name?",
                                     "File Saving Error", kStyleYesNo);
                    if (answer != uanswer::Yes) QuitSaving(kMsgCancelled);
                }
                ask = true;
            }
        },
        shown);

    if (saved) {
        Forget(oldFile);
        document_->fFlag1 = 0;  // no longer read-only
        Protect([&] { document_->fValue = static_cast<int32_t>(stream_->GetFile()->GetModTime()); }, shown);
        return true;
    }
    if (stream_ && tookFile) {
        VFile* left = stream_->GetFile();
        stream_->NewFile(static_cast<VFile*>(nullptr));
        if (left != oldFile) Forget(left);
        stream_->NewFile(oldFile);
    }
    if (madeStream) {
        document_->fFileStream = nullptr;
        stream_->KillStream();
        stream_->Free();
        stream_ = nullptr;
    }
    return false;
}

VSafeSave::Outcome VSafeSave::Attempt(bool* replacing) {
    *replacing = false;
    Forget(place_);
    place_ = RealFileOf(target_);
    if (!place_) return Outcome::WriteFailed;
    Client c;
    const UId path = place_->GetPathid();
    const std::string name = place_->GetPathName();
    *replacing = UFILEEXISTS(c, path, name.c_str()) == 1;
    if (c.code != 0) return Outcome::WriteFailed;
    std::string tempName;
    if (!CreateTempBeside(path, name.c_str(), *replacing, &tempName)) return Outcome::WriteFailed;

    UId filePath = path ? UFILEUSEPATH(c, path) : 0;
    auto* file = new VFile(new VFileSpec(filePath, tempName.c_str()));
    file->FreeSpecOnDestroy(true);
    bool written = false;
    ProtectAndPass([&] { written = WriteInto(file); },
                   [&] {
                       stream_->NewFile(static_cast<VFile*>(nullptr));
                       Forget(file);
                       DeleteQuietly(path, tempName);
                   });
    stream_->NewFile(static_cast<VFile*>(nullptr));
    Forget(file);
    if (!written) {
        DeleteQuietly(path, tempName);
        return Outcome::WriteFailed;
    }
    Outcome outcome = Outcome::Saved;
    if (*replacing) {
        outcome = PutInPlace(tempName.c_str());
    } else if (!UFILERENAMENEW(c, path, tempName.c_str(), name.c_str())) {
        // Most likely someone made a file of that name meanwhile: it is
        // theirs, and it stays.
        DeleteQuietly(path, tempName);
        outcome = Outcome::WriteFailed;
    }
    if (outcome == Outcome::Saved) {
        // The document stands for the name it was saved under, link or not.
        auto* documentFile = new VFile(DuplicateVFileSpec(target_));
        documentFile->FreeSpecOnDestroy(true);
        stream_->NewFile(documentFile);
    }
    return outcome;
}

bool VSafeSave::WriteInto(VFile* file) {
    stream_->NewFile(file);
    bool written = false;
    Protect(
        [&] {
            stream_->Open(kStreamWrite);
            ProtectAndPass([&] { written = document_->GetDocRoot()->WriteDocument(stream_); },
                           [&] {
                               int16_t error = gLastError;
                               int32_t message = gLastMessage;
                               Protect([&] { stream_->Close(); }, [](TryHandler& h) { h.propagate = false; });
                               gLastError = error;
                               gLastMessage = message;
                           });
            const bool cancelled = !written && gLastError == kErrCancelled;
            // Drains what is left and flushes the file to disk: its failure
            // is the write's.
            stream_->Close();
            if (cancelled) QuitSaving(kMsgCancelled);
        },
        [&](TryHandler& h) {
            written = false;
            // Giving up goes on; any other failure is a failed write.
            if (gLastError != kErrCancelled) h.propagate = false;
        });
    return written;
}

VSafeSave::Outcome VSafeSave::PutInPlace(const char* tempName) {
    Client c;
    const UId path = place_->GetPathid();
    const char* name = place_->GetPathName();
    // Who may read the document stays as it was.
    if (!UFILECOPYACCESS(c, path, name, tempName)) {
        DeleteQuietly(path, tempName);
        return Outcome::WriteFailed;
    }
    char backupName[VFileSpec::kMaxName + 1];
    const bool backup =
        backupAnswer_ == 0 && makeBackup_ && GetBackupFileName(place_, backupName, sizeof backupName);
    std::string aside;
    if (backup && !LinkAside(path, name, std::string(backupName) + ".", &aside)) {
        Tell("Unable to create backup file.");
        DeleteQuietly(path, tempName);
        return Outcome::NotSaved;
    }
    if (!UFILERENAME(c, path, tempName, name)) {
        Tell("Unable to rename the temporary file.");
        DeleteQuietly(path, tempName);
        DeleteQuietly(path, aside);
        return Outcome::NotSaved;
    }
    // The document is saved. Should the old version fail to become the
    // backup, it stays beside it under the name it was linked to.
    if (backup && !UFILERENAME(c, path, aside.c_str(), backupName)) Tell("Unable to create backup file.");
    return Outcome::Saved;
}
