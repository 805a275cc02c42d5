// Transcript lines, written as they happen.

#include "platform/toolkit/Transcript.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/toolkit/Client.h"

namespace toolkit {
namespace {

// Appends tab-separated lines to the file that VELTRANE_TRANSCRIPT names. Each line asks
// openTranscript for the file, which reads the setting again, so a changed path closes the old
// file and opens the new one. One heap-held state object, never deleted, carries the open file
// between calls and into the exit flush. With the setting unset or empty, or the file not
// openable, a line is dropped.
struct TranscriptFile {
    std::string path;   // the file open now; follows the setting when it changes
    FILE* file = nullptr;
    bool flushHookSet = false;
    bool warned = false;
};

TranscriptFile& state() {
    static TranscriptFile* t = new TranscriptFile;  // kept to the end: flushed from exit paths
    return *t;
}

FILE* openTranscript() {
    const char* path = std::getenv("VELTRANE_TRANSCRIPT");
    if (!path || !*path) return nullptr;
    TranscriptFile& t = state();
    if (t.file && t.path == path) return t.file;
    if (t.file) std::fclose(t.file);
    t.file = std::fopen(path, "a");
    t.path = path;
    // A failed open is tried again on the next line, but the complaint on stderr is printed once
    // per run.
    if (!t.file) {
        if (!t.warned) std::fprintf(stderr, "Veltrane: cannot write the transcript %s\n", path);
        t.warned = true;
        return nullptr;
    }
    if (!t.flushHookSet) {
        t.flushHookSet = true;
        // The hook looks the file up through state() when it runs, so one registration also covers
        // a file opened later under another path.
        onExitFlush([] {
            if (state().file) std::fflush(state().file);
        });
    }
    return t.file;
}

}  // namespace

bool transcriptActive() {
    const char* path = std::getenv("VELTRANE_TRANSCRIPT");
    return path && *path;
}

std::string transcriptField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char ch : field) {
        switch (ch) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += ch;
        }
    }
    return out;
}

void transcriptLine(std::initializer_list<std::string_view> fields) {
    FILE* f = openTranscript();
    if (!f) return;
    std::string line;
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) line += '\t';
        first = false;
        line += transcriptField(field);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
    std::fflush(f);
}

}  // namespace toolkit
