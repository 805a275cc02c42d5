// Reading the script of modal answers and handing its lines out.

#include "platform/toolkit/Script.h"

#include <QGuiApplication>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/toolkit/Transcript.h"

namespace toolkit {
namespace {

// Reads one script line piece by piece.
class LineReader {
public:
    // The reader refers to the caller's string and makes no copy, so the line must outlive it; a
    // temporary would leave s_ dangling.
    explicit LineReader(const std::string& line) : s_(line) {}

    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    // Moves past blanks before testing, as atSeparator does, so a false answer leaves pos_ on the
    // next character to read.
    bool atEnd() {
        skipBlanks();
        return pos_ >= s_.size();
    }
    bool atSeparator() {
        skipBlanks();
        return pos_ < s_.size() && s_[pos_] == ';';
    }
    // Steps over one character without looking at it. Call it right after atSeparator has returned
    // true, which leaves pos_ exactly on the ';'.
    void takeSeparator() { ++pos_; }
    // Leaves the prefix unread, so the caller advances past it. At the end of the line pos_ equals
    // the size, which compare accepts and treats as an empty remainder.
    bool startsWith(const char* prefix) {
        skipBlanks();
        return s_.compare(pos_, std::strlen(prefix), prefix) == 0;
    }
    void advance(size_t n) { pos_ += n; }

    // A word: bare characters and quoted pieces up to an unquoted blank (or ';'
    // when stopAtSeparator). False with error set on an unclosed quote.
    bool word(std::string& out, bool stopAtSeparator, std::string& error) {
        // At the end of the line, or at a ';' it must stop at, this returns true with an empty
        // word, so callers have to notice a missing word themselves.
        skipBlanks();
        out.clear();
        while (pos_ < s_.size()) {
            char ch = s_[pos_];
            if (ch == ' ' || ch == '\t' || (stopAtSeparator && ch == ';')) break;
            if (ch == '"') {
                // A quoted piece does not end the word: face="Some Name" comes out as the single
                // word face=Some Name. A ';' or blank inside the quotes is plain text for the same
                // reason.
                if (!quoted(out, error)) return false;
                continue;
            }
            out += ch;
            ++pos_;
        }
        return true;
    }

    // The rest of the line: one quoted text, or the raw text with the
    // surrounding blanks removed.
    bool rest(std::string& out, std::string& error) {
        // Escapes count only inside quotes: C:\new stays as written when bare, while "C:\new"
        // turns the \n into a newline. An empty remainder is returned as success, and callers that
        // need a text test for it.
        skipBlanks();
        out.clear();
        if (pos_ < s_.size() && s_[pos_] == '"') {
            if (!quoted(out, error)) return false;
            if (!atEnd()) {
                error = "unexpected text after the closing quote";
                return false;
            }
            return true;
        }
        size_t end = s_.size();
        while (end > pos_ && (s_[end - 1] == ' ' || s_[end - 1] == '\t')) --end;
        out = s_.substr(pos_, end - pos_);
        pos_ = s_.size();
        return true;
    }

private:
    bool quoted(std::string& out, std::string& error) {
        ++pos_;  // the opening quote
        while (pos_ < s_.size()) {
            char ch = s_[pos_++];
            if (ch == '"') return true;
            // A backslash that is the last character has nothing to escape; it is added as it is,
            // and the loop then ends in the unclosed quote error.
            if (ch == '\\' && pos_ < s_.size()) {
                char e = s_[pos_++];
                switch (e) {
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: out += e;  // \" and \\ and anything else stand for themselves
                }
                continue;
            }
            out += ch;
        }
        error = "a quoted text is not closed";
        return false;
    }

    const std::string& s_;
    size_t pos_ = 0;
};

// Accepts a decimal number only if it fills the whole text and fits 32 bits; out is untouched on
// failure. "12x" fails because end stops at the x, and "3000000000" fits long long but exceeds
// INT32_MAX.
bool parseNumber(const std::string& text, int32_t& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    // strtoll skips leading white space, which a quoted word can contain, so the first character
    // is checked as well: " 5" is refused here.
    if (!(text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'))) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool equalsNoCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and bytes of UTF-8 text can be
        // negative as plain char, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The order of the names is the numbering: "retry" is at index 3 and gives 4. When a number is out
// of range, out already holds it although the result is false, so use it only on success.
bool parseMsgBoxAnswer(const std::string& word, int32_t& out) {
    static const char* const kNames[] = {"ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
    for (int i = 0; i < 7; ++i) {
        if (equalsNoCase(word, kNames[i])) {
            out = i + 1;
            return true;
        }
    }
    return parseNumber(word, out) && out >= 1 && out <= 7;
}

// Adds bits to mask without clearing it, so "Ctrl+Shift" in one word and "Ctrl Shift" in two calls
// both end as 2 | 1 = 3. An empty word has no parts and fails.
bool parseModifiers(const std::string& word, int32_t& mask) {
    std::stringstream parts(word);
    std::string part;
    bool any = false;
    while (std::getline(parts, part, '+')) {
        if (equalsNoCase(part, "ctrl")) mask |= kScriptCtrl;
        else if (equalsNoCase(part, "shift")) mask |= kScriptShift;
        else if (equalsNoCase(part, "alt")) mask |= kScriptAlt;
        else return false;
        any = true;
    }
    return any;
}

// Options of the form key=value or bare flags, each checked against what the
// kind accepts: 'n' a number, 's' a text, 'f' a flag, 'o' an orientation.
bool parseOptions(LineReader& r, ScriptAnswer& a, const std::map<std::string, char>& allowed, std::string& error) {
    // Reads to the end of the line, with ';' as an ordinary character. The first '=' splits key
    // from value, so face=a=b gives the value a=b, and a repeated key keeps its last value.
    while (!r.atEnd()) {
        std::string w;
        if (!r.word(w, false, error)) return false;
        std::string key = w, value;
        auto eq = w.find('=');
        if (eq != std::string::npos) {
            key = w.substr(0, eq);
            value = w.substr(eq + 1);
        }
        auto it = allowed.find(key);
        if (it == allowed.end()) {
            error = "unknown option \"" + w + "\"";
            return false;
        }
        char type = it->second;
        if (type == 'f') {
            if (eq != std::string::npos) {
                error = "option " + key + " takes no value";
                return false;
            }
            // Storing "1" lets a flag be asked for with has or read as a number through
            // numberOption.
            value = "1";
        } else if (eq == std::string::npos || value.empty()) {
            error = "option " + key + " needs a value";
            return false;
        } else if (type == 'n') {
            // The number is parsed just to check it; the text is what gets stored, and
            // numberOption parses it again later.
            int32_t n;
            if (!parseNumber(value, n)) {
                error = "option " + key + " needs a number, not \"" + value + "\"";
                return false;
            }
        } else if (type == 'o' && value != "portrait" && value != "landscape") {
            error = "orientation is portrait or landscape, not \"" + value + "\"";
            return false;
        }
        a.options[key] = value;
    }
    return true;
}

// Reads one action and, on success, stops at the end of the line or on the ';', which is left for
// parseLine to take.
bool parseDialogAction(LineReader& r, ScriptAction& act, std::string& error) {
    std::string verb, w;
    if (!r.word(verb, true, error)) return false;
    // A missing number arrives as an empty word, which parseNumber refuses, so it is reported
    // through the same message as a malformed one.
    auto needNumber = [&](int32_t& out, const char* what) {
        if (!r.word(w, true, error)) return false;
        if (!parseNumber(w, out)) {
            error = std::string(what) + " \"" + w + "\" is not a number";
            return false;
        }
        return true;
    };
    if (verb == "text") {
        act.kind = ScriptAction::Kind::Text;
        if (!needNumber(act.id, "control id")) return false;
        // The position is tested, not the word read, because an empty text is valid: text 5 ""
        // passes with an empty string, while text 5 alone is an error.
        if (r.atEnd() || r.atSeparator()) {
            error = "text needs a text";
            return false;
        }
        if (!r.word(act.text, true, error)) return false;
    } else if (verb == "click") {
        act.kind = ScriptAction::Kind::Click;
        if (!needNumber(act.id, "control id")) return false;
    } else if (verb == "check") {
        act.kind = ScriptAction::Kind::Check;
        if (!needNumber(act.id, "control id") || !needNumber(act.value, "check state")) return false;
        if (act.value != 0 && act.value != 1) {
            error = "check takes 0 or 1";
            return false;
        }
    } else if (verb == "select") {
        act.kind = ScriptAction::Kind::Select;
        if (!needNumber(act.id, "control id") || !needNumber(act.value, "row")) return false;
    } else if (verb == "key") {
        act.kind = ScriptAction::Kind::Key;
        if (!needNumber(act.id, "virtual key")) return false;
        // Modifiers may follow as several words; each adds to act.value, which starts at 0, so a
        // key without modifiers keeps 0.
        while (!r.atEnd() && !r.atSeparator()) {
            if (!r.word(w, true, error)) return false;
            if (!parseModifiers(w, act.value)) {
                error = "unknown key modifier \"" + w + "\" (Ctrl, Shift, Alt)";
                return false;
            }
        }
    } else {
        error = verb.empty() ? "an empty dialog action" : "unknown dialog action \"" + verb + "\"";
        return false;
    }
    if (!r.atEnd() && !r.atSeparator()) {
        // The word is read just to be quoted in the message. Its result can be ignored because the
        // next line replaces any error it set.
        r.word(w, true, error);
        error = "unexpected \"" + w + "\" after the " + verb + " action";
        return false;
    }
    return true;
}

// Picks the grammar from the first word. On false the answer may be partly filled and must be
// thrown away, as parseScript does. Kinds and verbs are case-sensitive; message box names and key
// modifiers are not.
bool parseLine(const std::string& line, ScriptAnswer& a, std::string& error) {
    LineReader r(line);
    std::string kind, w;
    if (!r.word(kind, false, error)) return false;
    auto expectEnd = [&] {
        if (r.atEnd()) return true;
        r.word(w, false, error);
        error = "unexpected \"" + w + "\"";
        return false;
    };
    // Three results: 1 for ok, 0 for cancel, and -1 with error set, so a bad word is not mistaken
    // for a cancel.
    auto okOrCancel = [&]() -> int {
        if (!r.word(w, false, error)) return -1;
        if (w == "ok") return 1;
        if (w == "cancel") return 0;
        error = kind + " takes ok or cancel, not \"" + w + "\"";
        return -1;
    };

    if (kind == "msgbox") {
        a.kind = ScriptKind::MsgBox;
        if (!r.word(w, false, error)) return false;
        if (!parseMsgBoxAnswer(w, a.number)) {
            error = "a message box answer is 1 to 7 or ok, cancel, abort, retry, ignore, yes, no; not \"" + w + "\"";
            return false;
        }
        if (r.atEnd()) return true;
        // The prefix is matched by hand instead of with word, because a bare title runs to the end
        // of the line: title=Save changes would otherwise stop at Save.
        if (!r.startsWith("title=")) {
            r.word(w, false, error);
            error = "unexpected \"" + w + "\" (only title=<text> may follow the answer)";
            return false;
        }
        r.advance(6);
        std::string title;
        if (!r.rest(title, error)) return false;
        a.title = title;
        return true;
    }
    if (kind == "dialog") {
        a.kind = ScriptKind::Dialog;
        if (!r.word(w, true, error)) return false;
        if (!parseNumber(w, a.number)) {
            error = "dialog needs a layout id, not \"" + w + "\"";
            return false;
        }
        // Each successful action ends on a ';' or at the end, so the loop moves forward. For 100
        // text 5 "a;b"; click 1 it gives two actions, as the quoted ';' does not separate. One
        // trailing ';' is accepted, but two in a row make an empty action and fail.
        while (!r.atEnd()) {
            ScriptAction act;
            if (!parseDialogAction(r, act, error)) return false;
            a.actions.push_back(act);
            if (r.atSeparator()) r.takeSeparator();
        }
        if (a.actions.empty()) {
            error = "dialog needs at least one action";
            return false;
        }
        return true;
    }
    if (kind == "file") {
        a.kind = ScriptKind::File;
        if (!r.word(a.verb, false, error)) return false;
        // A cancel leaves ok false and the path empty, and nothing may follow it.
        if (a.verb == "cancel") return expectEnd();
        if (a.verb != "open" && a.verb != "save") {
            error = "file takes open, save or cancel, not \"" + a.verb + "\"";
            return false;
        }
        if (!r.rest(a.text, error)) return false;
        if (a.text.empty()) {
            error = "file " + a.verb + " needs a path";
            return false;
        }
        a.ok = true;
        return true;
    }
    if (kind == "print" || kind == "pagesetup" || kind == "font") {
        a.kind = kind == "print" ? ScriptKind::Print : kind == "font" ? ScriptKind::Font : ScriptKind::PageSetup;
        int ok = okOrCancel();
        if (ok < 0) return false;
        a.ok = ok == 1;
        // Options make sense only with ok, so a cancel must end the line here and its options map
        // stays empty.
        if (!a.ok) return expectEnd();
        static const std::map<std::string, char> kPrint = {{"copies", 'n'}, {"from", 'n'}, {"to", 'n'}};
        static const std::map<std::string, char> kPageSetup = {{"paper", 's'}, {"orientation", 'o'}};
        static const std::map<std::string, char> kFont = {{"face", 's'},   {"size", 'n'},      {"colour", 'n'},
                                                          {"bold", 'f'},   {"italic", 'f'},    {"underline", 'f'}};
        const auto& allowed = a.kind == ScriptKind::Print ? kPrint : a.kind == ScriptKind::Font ? kFont : kPageSetup;
        return parseOptions(r, a, allowed, error);
    }
    if (kind == "device") {
        a.kind = ScriptKind::Device;
        if (!r.rest(a.text, error)) return false;
        if (a.text.empty()) {
            error = "device needs a name";
            return false;
        }
        return true;
    }
    error = "unknown kind of line \"" + kind + "\"";
    return false;
}

struct ScriptState {
    bool loaded = false;
    std::string path;
    std::vector<ScriptAnswer> answers;  // what is left, in script order
};

// The state is allocated once and not destroyed, so it remains usable while other static objects
// are torn down at exit.
ScriptState& state() {
    static ScriptState* s = new ScriptState;
    return *s;
}

// Gives the state for the file the variable names now. The same name returns what is left of the
// answers; a changed name discards them and reads the new file.
ScriptState& loaded() {
    ScriptState& s = state();
    const char* path = std::getenv("VELTRANE_SCRIPT");
    std::string now = path ? path : "";
    if (s.loaded && s.path == now) return s;
    // Set before reading, so a file that cannot be opened is reported once and then counts as a
    // script with no answers, not retried at each call.
    s.loaded = true;
    s.path = now;
    s.answers.clear();
    if (now.empty()) return s;
    // Binary mode passes line ends through unchanged; parseScript removes the carriage returns.
    std::ifstream in(now, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Veltrane: cannot read the script %s: %s\n", now.c_str(), std::strerror(errno));
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    s.answers = parseScript(text.str(), &errors);
    for (const auto& e : errors) std::fprintf(stderr, "Veltrane: script %s, %s\n", now.c_str(), e.c_str());
    return s;
}

}  // namespace

int32_t ScriptAnswer::numberOption(const std::string& key, int32_t fallback) const {
    auto it = options.find(key);
    int32_t n;
    // n is read only after parseNumber has filled it. A missing key and a value that is not a
    // number, such as a face, both give the fallback.
    return it != options.end() && parseNumber(it->second, n) ? n : fallback;
}

// The names are the words that open the script's lines, and they also go into the transcript and
// messages, so keep them in step with parseLine.
const char* scriptKindName(ScriptKind kind) {
    switch (kind) {
    case ScriptKind::MsgBox: return "msgbox";
    case ScriptKind::Dialog: return "dialog";
    case ScriptKind::File: return "file";
    case ScriptKind::Print: return "print";
    case ScriptKind::PageSetup: return "pagesetup";
    case ScriptKind::Font: return "font";
    case ScriptKind::Device: return "device";
    }
    return "";
}

std::vector<ScriptAnswer> parseScript(const std::string& text, std::vector<std::string>* errors) {
    std::vector<ScriptAnswer> out;
    std::stringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line's
        // place in the file.
        ++number;
        // getline removes the newline alone. With CRLF line ends the '\r' would otherwise become
        // part of a bare path, name or title.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // A fresh answer for each line keeps fields filled by a failed line out of the next one.
        ScriptAnswer a;
        a.line = number;
        std::string error;
        if (parseLine(line, a, error)) {
            out.push_back(std::move(a));
        } else if (errors) {
            errors->push_back("line " + std::to_string(number) + ": " + error);
        }
    }
    return out;
}

// An empty value counts as unset. A script that is empty or unreadable is still active, so
// interactions find no answer but do not wait.
bool scriptActive() {
    const char* path = std::getenv("VELTRANE_SCRIPT");
    return path && *path;
}

bool scriptUsedUp() { return scriptActive() && loaded().answers.empty(); }

std::optional<ScriptAnswer> takeScriptAnswer(ScriptKind kind,
                                             const std::function<bool(const ScriptAnswer&)>& accept) {
    if (!scriptActive()) return std::nullopt;
    auto& answers = loaded().answers;
    // accept sees only lines of the right kind, in script order. It runs while the shared list is
    // being walked, so it must not take answers or reload the script itself.
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        if (it->kind != kind || (accept && !accept(*it))) continue;
        // Moved out before erase destroys the element. Returning at once matters too, since erase
        // invalidates the iterator; the lines left keep their order.
        ScriptAnswer a = std::move(*it);
        answers.erase(it);
        return a;
    }
    return std::nullopt;
}

void dropUnusableScriptLines() {
    if (!scriptActive()) return;
    const char* printTo = std::getenv("VELTRANE_PRINT_TO");
    if (!printTo || !*printTo) return;
    auto& answers = loaded().answers;
    for (auto it = answers.begin(); it != answers.end();) {
        if (it->kind == ScriptKind::Print || it->kind == ScriptKind::PageSetup || it->kind == ScriptKind::Device) {
            std::fprintf(stderr, "Veltrane: script line %d (%s) is not used: VELTRANE_PRINT_TO shows no such dialog\n",
                         it->line, scriptKindName(it->kind));
            transcriptLine({"script-unused", scriptKindName(it->kind), std::to_string(it->line)});
            // erase returns the next element, so the loop advances only in the other branch. The
            // line number and kind are reported first, while the element still exists.
            it = answers.erase(it);
        } else {
            ++it;
        }
    }
}

bool headlessRun() {
    QString platform;
    // A running GUI application knows its real platform. Before one exists, or under a plain
    // QCoreApplication, the environment variable is the only hint.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) platform = QGuiApplication::platformName();
    else platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

std::optional<ScriptAnswer> nextModalAnswer(ScriptKind kind,
                                            const std::function<bool(const ScriptAnswer&)>& accept) {
    if (!scriptActive()) return std::nullopt;
    auto a = takeScriptAnswer(kind, accept);
    // Both an inactive script and an exhausted one return nothing; this entry is written just for
    // the second, and modalMustNotWait lets the caller tell whether it may wait.
    if (!a) transcriptLine({"script-exhausted", scriptKindName(kind)});
    return a;
}

bool modalMustNotWait() { return scriptActive() || headlessRun(); }

namespace testing {
void reloadScript() {
    // Clearing the flag forces a new read even though the remembered path is unchanged, so answers
    // already used come back.
    state().loaded = false;
    state().answers.clear();
}
}  // namespace testing

}  // namespace toolkit
