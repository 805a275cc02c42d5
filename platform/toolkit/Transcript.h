// The transcript of modal interactions (VELTRANE_TRANSCRIPT=FILE): one
// tab-separated line per message box, dialog, file, print or font dialog,
// beep and exit, appended to FILE. Tests and scripted runs read it back.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace toolkit {

// True when VELTRANE_TRANSCRIPT names a file.
bool transcriptActive();

// Appends one line made of the fields (UTF-8), separated by tabs. Carriage
// returns, line feeds and tabs inside a field are written as \r, \n and \t,
// so that every interaction stays on one line. Each line reaches the file at
// once; the file is flushed again when the process ends.
void transcriptLine(std::initializer_list<std::string_view> fields);

// The escaped form of one field, as written.
std::string transcriptField(std::string_view field);

}  // namespace toolkit
