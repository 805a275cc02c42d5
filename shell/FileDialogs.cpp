#include "shell/FileDialogs.h"

#include <cstring>

#include "framework/Failure.h"
#include "framework/FileLocation.h"
#include "framework/Globals.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/StdFile.h"
#include "platform/toolkit/Windows.h"
#include "shell/ProgramSettings.h"

char gFileNameBuffer[kFileNameBufferSize] = "";

namespace {

constexpr int16_t kErrNoFilters = static_cast<int16_t>(54436 - 65536);  // the error word as stored
constexpr int16_t kErrCancelled = 2;
// The dialog writes at most this many characters of a name into the buffer.
constexpr int16_t kNameLimit = VFileSpec::kMaxName;

const char* const kPatterns[] = {"*.VLT", "*.*"};
const char* const kNames[] = {"Veltrane Files", "All Files"};
constexpr int16_t kFilterCount = 2;

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

void SetBuffer(const char* text) {
    std::strncpy(gFileNameBuffer, text ? text : "", kFileNameBufferSize - 1);
    gFileNameBuffer[kFileNameBufferSize - 1] = '\0';
}

// The DefaultPathName folder as a file spec (folder 0, the folder's path
// as its name) when it is set and exists; null otherwise.
VFileSpec* DefaultFolderSpec() {
    char path[VFileSpec::kMaxName + 1] = "";
    if (gDefaultPathName.predefined) {
        Client quiet;
        if (!UFILEGETPATHNAME(quiet, gDefaultPathName.folder, path, sizeof path)) path[0] = '\0';
    } else {
        const char* stored = gDefaultPathName.path.GetString();
        if (std::strlen(stored) < sizeof path) std::strcpy(path, stored);
    }
    if (path[0] == '\0') return nullptr;
    Client quiet;
    if (UFILEEXISTS(quiet, 0, path) == 0) return nullptr;
    return new VFileSpec(0, path);
}

// Runs the dialog on the shared buffer; on OK a new file spec of the
// chosen file, and the buffer keeps its whole path for the next time.
bool RunDialog(int16_t mode, const char* caption, UId folder, VFileSpec** out) {
    UStdFileRequest request;
    request.kind = 5;
    request.mode = mode;
    request.patterns = kPatterns;
    request.names = kNames;
    request.count = kFilterCount;
    if (request.count <= 0) Failure(kErrNoFilters, 0);
    request.folder = folder;
    request.buffer = gFileNameBuffer;
    request.limit = kNameLimit;
    request.nameIndex = GetFileNameIndex(gFileNameBuffer);
    request.defaultExt = kPatterns[0] + std::strlen(kPatterns[0]) - 3;
    request.caption = caption;

    const UId active = UWNDGETACTIVE(gClient);
    toolkit::clearStatus(gClient);
    // The buffer is the program's; a chosen name never overruns it.
    static_assert(kNameLimit < kFileNameBufferSize);
    if (!USTDFSELRUN(gClient, idApp, &request)) {
        if (const int16_t status = gClient.code) Failure(status, 0);
        return false;
    }
    if (active && UWNDGETACTIVE(gClient) != active) UMSGSEND(gClient, active, umsg::Activate, 1, 0);
    toolkit::clearStatus(gClient);

    VFileSpec* spec = nullptr;
    Protect([&] { spec = new VFileSpec(request.folder, gFileNameBuffer); },
            [&](TryHandler&) {
                // The folder the dialog gave is let go with the failure.
                Client quiet;
                UFILERELEASEPATH(quiet, request.folder);
                gLastError = kErrCancelled;
                gLastMessage = 0;
            });
    char full[kFileNameBufferSize] = "";
    Protect([&] { spec->GetFullPathName(full, sizeof full); }, [&](TryHandler& h) {
        h.propagate = false;
        full[0] = '\0';
    });
    if (full[0]) SetBuffer(full);
    *out = spec;
    return true;
}

}  // namespace

int16_t GetFileNameIndex(const char* path) {
    if (!path) Failure(-1, 0);
    const size_t length = std::strlen(path);
    int16_t index = 0;
    for (size_t i = length; i >= 1; --i) {
        if (IsSeparator(path[i - 1]) && i - 1 >= 1) {
            index = static_cast<int16_t>(i);
            break;
        }
    }
    return path[index] == '\0' ? int16_t{-1} : index;
}

bool DoOpenDlg(int32_t, VFileSpec** out) {
    FailNIL(out);
    UId folder = 0;
    if (gFileNameBuffer[0] == '\0') {
        if (VFileSpec* start = DefaultFolderSpec()) {
            folder = start->GetPathid();
            SetBuffer(start->GetPathName());
            start->Free();
        }
    }
    return RunDialog(ustdfile::kOpen, "Open File", folder, out);
}

bool DoSaveAsDlg(int32_t, VFileSpec** out, const VFileSpec* current) {
    FailNIL(out);
    VFileSpec* start = nullptr;
    if (!current && gFileNameBuffer[0] == '\0') current = start = DefaultFolderSpec();
    UId folder = 0;
    if (current) {
        folder = current->GetPathid();
        SetBuffer(current->GetPathName());
    }
    bool chosen = false;
    ProtectAndPass([&] { chosen = RunDialog(ustdfile::kSave, "Save File As", folder, out); },
                   [&] {
                       if (start) start->Free();
                   });
    if (start) start->Free();
    return chosen;
}
