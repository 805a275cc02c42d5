// Saving a document so that it can never be lost: the new version is written
// to a temporary file of its own beside the document (where a symbolic link
// leads, for a link), checked and flushed to disk, and only then takes the
// document's name in one atomic rename, the old version becoming the backup
// when the document keeps one. Until that
// rename the document file and its backup are as they were; on any failure
// only the temporary files go, the failure is shown, and the document stays
// changed.
//
// Names are the toolkit's: a folder id and a bare name, or folder 0 and a
// path, relative to the working directory when it has no '/'.
#pragma once

#include <cstdint>

class OMDocument;
class VFile;
class VFileSpec;
class VFileStream;

// The name the new version of a document is written under first, in the
// document's folder; a unique name beside it when this one is taken.
inline constexpr char kTempSaveName[] = "XANDRIL.TLV";

// Saves the document. Asks for a name (Save As) when askForName is set, and
// whenever the questions on the way lead there. Answers true when the
// document was written and its stream now refers to the document file;
// false when saving was given up or failed, every failure having been shown
// already.
bool DoNewWriteDocument(OMDocument* document, bool askForName, bool makeBackup, int32_t command);

// One save of one document; DoNewWriteDocument runs one.
class VSafeSave {
public:
    VSafeSave(OMDocument* document, bool makeBackup);
    virtual ~VSafeSave();
    VSafeSave(const VSafeSave&) = delete;
    VSafeSave& operator=(const VSafeSave&) = delete;

    bool Run(bool askForName);

protected:
    // Asks for the name to save under, replacing the target (which the save
    // then owns); false when the user cancels. The Save As dialog.
    virtual bool AskForName(VFileSpec** target);

private:
    enum class Outcome { Saved, WriteFailed, NotSaved };
    // Writes the document under the target once, and puts it in place.
    Outcome Attempt(bool* replacing);
    // Writes the document into the stream's file; false when anything of it
    // failed, the file then being incomplete.
    bool WriteInto(VFile* file);
    // The written temporary file takes the place of the existing file,
    // with its mode bits, the old file becoming the backup first when one
    // is kept.
    Outcome PutInPlace(const char* tempName);
    void Forget(VFile*& file);
    void Forget(VFileSpec*& spec);

    OMDocument* document_;
    bool makeBackup_;
    VFileStream* stream_ = nullptr;
    VFileSpec* target_ = nullptr;  // owned
    VFileSpec* place_ = nullptr;   // owned: the file the attempt writes, where a link leads
    int16_t backupAnswer_ = 0;     // CheckForBackup's answer for the target
};

// The position just after the '.' of the name's extension (a '.' among its
// last five characters, in the name's last part), copying the three
// characters after it into extension when given; 0 when it has none.
int32_t GetFileExtension(const char* name, char* extension);
// The name of the file spec's backup: its name with what follows its
// extension's '.' replaced by "BAK". False when the name has no extension or
// is its own backup name (a ".BAK" file), or the buffer is too small.
bool GetBackupFileName(VFileSpec* spec, char* name, int32_t size);
// 0 when the ask flag is set already, there is no file spec, or its
// extension is not "BAK"; otherwise asks whether to save to a ".BAK" name:
// Yes answers 2 (no backup is made of it), No sets the ask flag and answers
// 1, Cancel quits saving.
int16_t CheckForBackup(VFileSpec* spec, bool* ask);
// False when the name is a file or nothing; for a folder, a pipe or a device
// asks whether to save under another name: Yes answers true, No quits saving.
bool CheckForFileKind(VFileSpec* spec);
// False when the file does not exist or can be written; otherwise asks
// whether to save under another name: Yes answers true, No quits saving.
bool CheckForWriteAccess(VFileSpec* spec);
// A new file spec on the same folder (shared) and name; null for null.
VFileSpec* DuplicateVFileSpec(VFileSpec* spec);
// Gives saving up: error 2 with the message number (1 for 0), never shown.
[[noreturn]] void QuitSaving(int32_t message);
