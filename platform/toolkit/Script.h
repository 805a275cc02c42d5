// Scripted answers for modal interactions (VELTRANE_SCRIPT=FILE), so that
// tests and scripted runs never wait for a person.
//
// The script holds one answer per line, in the order they are to be used:
//
//   msgbox <answer> [title=<text>]       answer 1-7 or ok, cancel, abort, retry, ignore, yes, no
//   dialog <layout id> <action>; ...     text <id> "<text>", click <id>, check <id> 0/1,
//                                        select <id> <row>, key <vk> [Ctrl Shift Alt]
//   file open <path> | file save <path> | file cancel
//   print ok [copies=N from=A to=B] | print cancel
//   pagesetup ok [paper=A4 orientation=landscape] | pagesetup cancel
//   font ok [face=... size=N bold italic underline colour=N] | font cancel
//   device <name>
//
// Blank lines and lines starting with '#' are skipped. Texts with spaces are
// quoted ("..."; \" \\ \n \r \t inside); a path, a device name and a message
// box title may also run to the end of the line. A line that cannot be read is
// reported on standard error with its number and skipped.
//
// Each modal interaction takes the first remaining line of its own kind that
// fits it (a message box: a line without a title or with its title; a dialog:
// a line with its layout id); lines of other kinds wait for theirs. Once a
// script is set, an interaction with no line left for it never waits: the
// component answers as it would with no one there (a message box its default
// button, a dialog or file, print or font dialog cancel) and the transcript
// says script-exhausted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

enum class ScriptKind { MsgBox, Dialog, File, Print, PageSetup, Font, Device };

// Modifier bits of a scripted key.
enum ScriptModifier : int32_t { kScriptShift = 1, kScriptCtrl = 2, kScriptAlt = 4 };

struct ScriptAction {
    enum class Kind { Text, Click, Check, Select, Key };
    Kind kind = Kind::Click;
    int32_t id = 0;      // the control id; for Key the virtual key
    int32_t value = 0;   // Check 0 or 1; Select the row; Key the modifier bits
    std::string text;    // Text: the text, UTF-8
};

struct ScriptAnswer {
    ScriptKind kind = ScriptKind::MsgBox;
    int line = 0;                       // line number in the script, for messages
    bool ok = false;                    // file open/save, print/pagesetup/font ok
    int32_t number = 0;                 // msgbox: the answer 1-7; dialog: the layout id
    std::optional<std::string> title;   // msgbox: only for a box with this title (UTF-8)
    std::string verb;                   // file: "open", "save" or "cancel"
    std::string text;                   // file: the path; device: the name (UTF-8)
    std::vector<ScriptAction> actions;  // dialog
    // print: copies, from, to; pagesetup: paper, orientation; font: face,
    // size, colour, and bold, italic, underline as "1". Numbers are checked.
    std::map<std::string, std::string> options;

    bool has(const std::string& key) const { return options.count(key) != 0; }
    int32_t numberOption(const std::string& key, int32_t fallback) const;
};

const char* scriptKindName(ScriptKind kind);

// Reads a script's text into answers; problems go to errors as
// "line N: what" and their lines are left out.
std::vector<ScriptAnswer> parseScript(const std::string& text, std::vector<std::string>* errors);

// True when VELTRANE_SCRIPT is set.
bool scriptActive();
// True when a script is set and every answer in it has been used.
bool scriptUsedUp();
// Takes the first remaining answer of that kind that accept agrees to (any,
// without accept). The script is read when first needed, and again when the
// setting names another file.
std::optional<ScriptAnswer> takeScriptAnswer(ScriptKind kind,
                                             const std::function<bool(const ScriptAnswer&)>& accept = {});

// Drops the lines that the settings make unusable, each written to the
// transcript as script-unused with its kind and line number: print, page
// setup and device lines under VELTRANE_PRINT_TO, whose dialogs never show.
void dropUnusableScriptLines();

// True in a run on Qt's offscreen or minimal platform, where no one can answer.
bool headlessRun();

// For a modal interaction about to run: its scripted answer, if any. With a
// script set and nothing left for it, the transcript gets "script-exhausted"
// and the kind.
std::optional<ScriptAnswer> nextModalAnswer(ScriptKind kind,
                                            const std::function<bool(const ScriptAnswer&)>& accept = {});
// True when an interaction without a scripted answer must answer at once
// instead of waiting: in a headless run, or whenever a script is set.
bool modalMustNotWait();

namespace testing {
// Forgets the answers read so far; the script is read again at next use.
void reloadScript();
}

}  // namespace toolkit
