// File names cross between the program and the system here. Inside the
// program a name is text like any other: Windows ANSI bytes (code page 1252).
// The system's names are UTF-8. Every name the program hands to a file call
// is turned into the system's form, and every name the system gives back (a
// folder, a full path, the file dialog's choice, the command line) into the
// program's. A system name with a character the code page lacks has no
// program form: the caller refuses it with a clear error, so that no other
// file is ever opened in its place.
#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// The system's (UTF-8) form of a program file name.
std::string systemFileName(std::string_view program);
// The program's form of a system file name; false when the name is not UTF-8
// or holds a character that code page 1252 has not.
bool programFileName(std::string_view system, std::string& program);

}  // namespace toolkit
