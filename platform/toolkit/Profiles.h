// Private profile files ("INI"): strings and integers by section and key.
//
// A bare file name ("VLT.INI") lives in the Windows directory; a name with a
// '/' is a path. Sections and keys compare without regard to case (cp1252
// folding), the first match wins, keys and values are trimmed of blanks and
// tabs, and one pair of surrounding double quotes is taken off a value. Every
// call reads the file afresh; every write replaces the whole file atomically,
// so a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit/Types.h"

// Copies the value into buffer (at most size - 1 bytes, always terminated) and
// answers its length. A missing key (10241) or file (10242) leaves the buffer
// empty and answers 0.
int32_t UPREFGETSTRING(Client& c, const char* file, const char* section, const char* key,
                       char* buffer, int32_t size);

// Reads a strict decimal integer: an optional '-' and digits, within 32 bits.
// 10245 when the value is something else; *out is left alone on any failure.
bool UPREFGETINT(Client& c, const char* file, const char* section, const char* key,
                 int32_t* out);

// Sets the key to value, or deletes it when value is null. Creates the file and
// the Windows directory on first write. 10244 for an empty name or one holding
// '=', '[', ']' or a line break (and for a value holding a line break); 10243
// when the file cannot be written.
bool UPREFSETSTRING(Client& c, const char* file, const char* section, const char* key,
                    const char* value);

// The section's keys as zero-terminated names ended by an empty name; only
// whole names are stored and the list is always terminated. Answers the bytes
// used. 10241 when there is no such section, 10246 when names were left out.
int32_t UPREFGETKEYS(Client& c, const char* file, const char* section, char* buffer,
                     int32_t size);

namespace toolkit {
// The Windows directory: $VELTRANE_HOME, else $XDG_CONFIG_HOME/veltrane, else
// ~/.config/veltrane. Not created here.
std::string windowsDirectory();
}  // namespace toolkit
