// The standard file-selection dialog: a file to open or a name to save under.
#pragma once

#include <cstdint>

#include "platform/toolkit/Types.h"

// The request, fields in the program's order. On OK the toolkit writes the
// chosen folder (a new path id the caller owns) into folder and the bare file
// name into buffer.
struct UStdFileRequest {
    int16_t kind = 5;                          // always 5
    int16_t mode = 1;                          // 1 open, 2 save
    const char* const* patterns = nullptr;     // "*.VLT", "*.*", ...
    const char* const* names = nullptr;        // the filters' names, in the same order
    int16_t count = 0;                         // filter pairs
    int16_t zero1 = 0, zero2 = 0;
    UId folder = 0;                            // in: the first folder (0 none); out: the chosen one
    char* buffer = nullptr;                    // in: a name or path to start from; out: the name
    int16_t limit = 0;                         // the longest name the buffer takes
    int16_t nameIndex = 0;                     // where the file name starts in the buffer's text
    const char* defaultExt = nullptr;          // added to a saved name without one
    const char* caption = nullptr;
    uint32_t reserved[6] = {};
};

namespace ustdfile {
constexpr int16_t kOpen = 1, kSave = 2;
}

// Runs the dialog over owner (0: the application window) and answers true on
// OK, false on Cancel (status 0). A request that is not well formed shows
// nothing and fails with 14337. With the dialog script the scripted line
// answers (file open <path>, file save <path>, file cancel); every run is
// written to the transcript as: file, open or save, the caption, and the
// chosen path or "cancel".
bool USTDFSELRUN(Client& c, UId owner, UStdFileRequest* request);
