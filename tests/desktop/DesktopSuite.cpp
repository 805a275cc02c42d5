// A new user's first session, step by step, on a virtual X display: the
// real program driven by X input (xdotool) as a user would drive it, and the
// screen taken after every step and compared with that step's golden
// (tests/golden/desktop-<step>.png): exactly inside the chart window and the
// tool palette, within a small tolerance over Qt's own widgets (menu bar,
// window frames). The session is repeatable: a fixed screen, no window
// manager, one Qt style, only the Liberation fonts, and window places from
// a VLT.INI the test writes.
//
// The session ends with the X clipboard between programs: the clipboard peer
// (tests/ClipboardPeer.cpp, a small Qt program of its own) reads what the
// program copied, a second program with a home of its own pastes the chart,
// and the peer's text and picture are pasted as symbols.
//
// A step is a row of the session table: what the user does, and when the
// step counts as done. A failing step keeps its screenshot and the
// transcript in desktop-suite/ under the working folder. Every wait is
// bounded by VELTRANE_TIMEOUT (seconds, default 20), which the program is
// given too, so that nothing hangs. A golden not there yet is written from
// the settled screen and the run fails once, so that it is looked at before
// it is committed. Run alone:
//   build/test/tests/test_desktop --gtest_filter='DesktopSuite.*'

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/toolkit/TestSeams.h"
#include "tests/support/FileText.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the VLT.INI below puts things on the 1024 x 768 screen: the main
// window at (40, 0), 680 x 560, its first chart window at the top left of
// its client area, and the palette floating at the screen's left edge. The
// second program's windows stand kSecond pixels further right, over the
// right part of the first's. Paint images are shown, so that a pasted
// picture can be seen.
const QRect kChartCanvas(44, 43, 458, 278);   // inside the chart window's frame
const QRect kPalette(2, 39, 30, 304);
// The Undo item's row of the open Edit menu, which names the command.
const QRect kUndoRow(100, 19, 210, 19);
constexpr int kSecond = 300;
// Where the caret blinks after the text typed into each symbol.
const QRect kStartCaret(176, 129, 3, 22), kEndCaret(390, 237, 3, 22);
constexpr int kArrowTool[] = {16, 48}, kLineTool[] = {16, 67}, kRectangleTool[] = {16, 124};  // cells of the palette
// Places on the two symbols away from their text.
constexpr int kOnStart[] = {135, 155}, kOnEnd[] = {350, 263};
constexpr int kFileMenu[] = {63, 8}, kEditMenu[] = {105, 8};
constexpr int kSaveAsItem[] = {108, 118}, kExitItem[] = {88, 254}, kPrintItem[] = {120, 208};
constexpr int kUndoItem[] = {130, 28}, kCopyItem[] = {130, 74}, kPasteItem[] = {130, 96}, kSelectAllItem[] = {150, 164};

std::string Ini(int left) {
    return "[VLTSystemUseOnly]\nAppLeft=" + std::to_string(left) + "\nAppTop=0\nAppRight=" +
           std::to_string(left + 680) +
           "\nAppBottom=560\nPaletteLeft=-38\nPaletteTop=20\nPaletteLockedLeft=0\nPaletteLockedTop=0\n"
           "[VLTDefaults]\nImgDisplayType=ColorAndB&W\n";
}

// A place on the second program's windows: the first's place moved right.
std::array<int, 2> Second(const int (&at)[2]) { return {at[0] + kSecond, at[1]}; }

std::chrono::milliseconds StepLimit() {
    const char* v = std::getenv("VELTRANE_TIMEOUT");
    const double seconds = v && *v ? std::atof(v) : 20.0;
    return std::chrono::milliseconds(static_cast<long>((seconds > 0 ? seconds : 20.0) * 1000));
}

bool Eventually(std::chrono::milliseconds limit, const std::function<bool()>& test) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (test()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return test();
}

// How a screen differs from its golden: pixels unlike it inside the exact
// regions, and pixels far from it elsewhere.
struct Difference {
    int exact = 0;
    int loose = 0;
    std::string where;
};

Difference Compare(const QImage& shot, const QImage& golden, const std::vector<QRect>& exact,
                   const std::vector<QRect>& masks) {
    Difference d;
    if (shot.size() != golden.size()) {
        d.exact = 1;
        d.where = "the screen's size differs";
        return d;
    }
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QPoint p(x, y);
            if (std::any_of(masks.begin(), masks.end(), [&](const QRect& m) { return m.contains(p); })) continue;
            const QRgb a = shot.pixel(x, y), b = golden.pixel(x, y);
            if ((a & 0xFFFFFF) == (b & 0xFFFFFF)) continue;
            if (std::any_of(exact.begin(), exact.end(), [&](const QRect& r) { return r.contains(p); })) {
                if (d.exact++ == 0) d.where = "first at " + std::to_string(x) + "," + std::to_string(y);
            } else if (std::abs(qRed(a) - qRed(b)) > 40 || std::abs(qGreen(a) - qGreen(b)) > 40 ||
                       std::abs(qBlue(a) - qBlue(b)) > 40) {
                ++d.loose;
            }
        }
    return d;
}

// How many pixels of the area differ between the two screens.
int PixelsUnlike(const QImage& a, const QImage& b, const QRect& area) {
    if (a.size() != b.size()) return area.width() * area.height();
    int unlike = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++unlike;
    return unlike;
}

// Qt's widgets may differ in a few pixels (antialiased text of the menus and
// frames); the drawing and the palette may not differ at all.
bool Matches(const Difference& d, const QImage& shot) {
    return d.exact == 0 && d.loose <= shot.width() * shot.height() / 1000;
}

class Session {
public:
    VirtualDisplay display;
    fs::path home;
    fs::path home2;  // the second program's
    fs::path kept;  // where a failing step leaves its screen and the transcript
    ProgramProcess program;
    ProgramProcess second;
    // The clipboard peer: reading, offering a text, offering a picture.
    ProgramProcess reader, textPeer, picturePeer;
    // Where the screen must be as the golden has it: the chart windows and
    // the palettes on it.
    std::vector<QRect> exact = {kChartCanvas, kPalette};
    QImage shown;   // the screen after the last step
    QImage saved;   // the screen once the chart was saved, for the reopened one
    QImage unlinked;  // the screen before the two symbols were joined
    std::vector<std::string> written;  // goldens that were missing, written from this run

    bool Ready(std::string* why) {
        if (FindOnPath("xdotool").empty()) {
            *why = "xdotool is not installed (./test.sh installs it)";
            return false;
        }
        if (!display.Start()) {
            *why = display.why;
            return false;
        }
        char pattern[] = "/tmp/veltrane-suite-XXXXXX";
        if (!mkdtemp(pattern)) {
            *why = "no scratch folder";
            return false;
        }
        home = pattern;
        home2 = home / "second";
        for (const fs::path& h : {home, home2}) {
            fs::create_directories(h / "runtime");
            fs::permissions(h / "runtime", fs::perms::owner_all);
        }
        kept = fs::current_path() / "desktop-suite";
        std::error_code ignored;
        fs::remove_all(kept, ignored);
        writeAll(home / "VLT.INI", Ini(40));
        writeAll(home2 / "VLT.INI", Ini(40 + kSecond));
        // Only the Liberation faces, so that Qt's widgets and the chart's
        // text look the same on every machine.
        writeAll(home / "fonts.conf",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                 "  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
                 "  <cachedir>" + (home / "fontcache").string() + "</cachedir>\n"
                 "  <alias><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>\n"
                 "  <alias><family>serif</family><prefer><family>Liberation Serif</family></prefer></alias>\n"
                 "  <alias><family>monospace</family><prefer><family>Liberation Mono</family></prefer></alias>\n"
                 "</fontconfig>\n");
        return true;
    }

    ~Session() {
        std::error_code ignored;
        if (!home.empty()) fs::remove_all(home, ignored);
    }

    // The settings of a program whose home is h.
    std::map<std::string, std::string> Settings(const fs::path& h) const {
        const std::string limit = std::to_string(std::chrono::duration<double>(StepLimit()).count() * 3);
        return {{"DISPLAY", display.name},
                {"HOME", h.string()},
                {"QT_QPA_PLATFORM", "xcb"},
                {"QT_STYLE_OVERRIDE", "Fusion"},
                {"FONTCONFIG_FILE", (home / "fonts.conf").string()},
                {"VELTRANE_HOME", h.string()},
                {"VELTRANE_TRANSCRIPT", (h / "transcript.txt").string()},
                {"VELTRANE_PRINT_TO", (h / "printed.pdf").string()},
                {"VELTRANE_TIMEOUT", limit},
                {"XDG_RUNTIME_DIR", (h / "runtime").string()}};
    }

    // Starts the program, or the second one, until its main window shows.
    bool Start(const std::vector<std::string>& arguments) { return Start(program, home, arguments); }
    bool Start(ProgramProcess& p, const fs::path& h, const std::vector<std::string>& arguments) {
        return p.Start(VELTRANE_PROGRAM, arguments, Settings(h)) && Eventually(StepLimit(), [&] {
                   return Tool({"search", "--pid", std::to_string(p.Pid()), "--name", "^Veltrane$"}).status == 0;
               });
    }

    // Starts the clipboard peer with the arguments; for an offer, until it
    // owns the clipboard.
    bool StartPeer(ProgramProcess& peer, const std::vector<std::string>& arguments, const fs::path& ready = {}) {
        const std::string limit = std::to_string(std::chrono::duration<double>(StepLimit()).count() * 3);
        if (!peer.Start(VELTRANE_CLIPBOARD_PEER, arguments,
                        {{"DISPLAY", display.name},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"VELTRANE_TIMEOUT", limit},
                         {"XDG_RUNTIME_DIR", (home / "runtime").string()}}))
            return false;
        return ready.empty() || Eventually(StepLimit(), [&] { return fs::exists(ready); });
    }

    // xdotool with the arguments, on the display.
    ProcessResult Tool(const std::vector<std::string>& arguments) const {
        ProgramProcess p;
        if (!p.Start(FindOnPath("xdotool"), arguments, {{"DISPLAY", display.name}})) return ProcessResult{};
        return p.Wait(StepLimit());
    }

    // A click of the left button at that place of the screen.
    void Click(const int (&at)[2]) const { Click(std::array<int, 2>{at[0], at[1]}); }
    void Click(const std::array<int, 2>& at) const {
        Tool({"mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "1"});
        std::this_thread::sleep_for(150ms);
    }

    void Type(const std::string& text) const { Tool({"type", "--delay", "20", text}); }

    // Waits until a window of that title is shown and has the keyboard. A
    // window is named before it is mapped, and with no window manager the
    // keys go where the focus was: typing before this lands in the chart.
    bool FocusOn(const std::string& title) const {
        return Eventually(StepLimit(), [&] {
            return Tool({"search", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync", "%1"})
                       .status == 0;
        });
    }

    bool Shown(const std::string& title) const {
        return Tool({"search", "--onlyvisible", "--name", "^" + title + "$"}).status == 0;
    }

    // Presses the key in the window of that title until the window goes, as
    // a user would: while the file dialog's completion list is up, it takes
    // the first Return for itself.
    bool PressUntilClosed(const std::string& title, const std::string& key) const {
        for (int i = 0; i < 3; ++i) {
            Key(key);
            if (Eventually(2000ms, [&] { return !Shown(title); })) return true;
            if (!FocusOn(title)) return !Shown(title);
        }
        return false;
    }
    void Key(const std::string& key) const { Tool({"key", key}); }

    QImage Screenshot() const {
        const fs::path file = home / "screen.png";
        std::error_code ignored;
        fs::remove(file, ignored);
        ProgramProcess grabber;
        if (!grabber.Start("/proc/self/exe", {"--gtest_filter=DesktopChild.TakesAScreenshot"},
                           {{"DISPLAY", display.name},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                            {"VELTRANE_DESKTOP_SHOT", file.string()}}))
            return QImage();
        grabber.Wait(StepLimit());
        return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
    }

    std::string Transcript() const { return readAll(home / "transcript.txt"); }
    std::string Transcript(const fs::path& h) const { return readAll(h / "transcript.txt"); }

    // Keeps the screen, the reason and the transcript of a step that failed.
    void Keep(const std::string& step, const QImage& screen, const std::string& why) const {
        std::error_code ignored;
        fs::create_directories(kept, ignored);
        writeAll(kept / (step + ".txt"), why + "\n");
        if (!screen.isNull()) screen.save(QString::fromStdString((kept / (step + ".png")).string()), "PNG");
        fs::copy_file(home / "transcript.txt", kept / "transcript.txt", fs::copy_options::overwrite_existing,
                      ignored);
        fs::copy_file(home2 / "transcript.txt", kept / "second-transcript.txt", fs::copy_options::overwrite_existing,
                      ignored);
    }

    // Takes the screen until it matches the step's golden, within the step's
    // time; a golden not made yet is written from the screen once it has
    // settled, and the step fails so that it is looked at first.
    bool ScreenMatches(const std::string& step, std::string* why, const std::vector<QRect>& masks = {}) {
        const fs::path golden = GoldenPath("desktop-" + step);
        if (!fs::exists(golden)) {
            // The screen has settled once two screenshots a moment apart
            // are the same.
            QImage before;
            Eventually(StepLimit(), [&] {
                std::this_thread::sleep_for(500ms);
                shown = Screenshot();
                const bool settled = !shown.isNull() && shown == before;
                before = shown;
                return settled;
            });
            shown.save(QString::fromStdString(golden.string()), "PNG");
            written.push_back(golden.filename().string());
            return true;
        }
        const QImage expected = QImage(QString::fromStdString(golden.string())).convertToFormat(QImage::Format_RGB32);
        Difference d;
        const bool same = Eventually(StepLimit(), [&] {
            shown = Screenshot();
            if (shown.isNull()) return false;
            d = Compare(shown, expected, exact, masks);
            return Matches(d, shown);
        });
        if (!same)
            *why = "the screen is unlike " + golden.filename().string() + ": " + std::to_string(d.exact) +
                   " pixels in the chart or the palette (" + d.where + "), " + std::to_string(d.loose) +
                   " far off elsewhere";
        return same;
    }

    // Once the question whether to save the document shows as the step's
    // golden has it, answers No, and the program ends well.
    bool ExitAnsweringNo(ProgramProcess& p, const fs::path& h, const std::string& step, std::string* why) {
        if (!ScreenMatches(step, why)) return false;
        Key("alt+n");
        const ProcessResult ended = p.Wait(StepLimit());
        if (ended.timedOut || ended.status != 0) {
            *why = "Exit did not end the program well (status " + std::to_string(ended.status) + ")\n" + ended.errors;
            return false;
        }
        if (Transcript(h).find("msgbox\t0x33\tVeltrane\tSave this document before closing?") == std::string::npos) {
            *why = "the program did not ask whether to save the document";
            return false;
        }
        return true;
    }

    int Pages(const fs::path& pdf) const {
        ProgramProcess p;
        const fs::path out = home / "pdfinfo.txt";
        std::ofstream(out).close();
        // pdfinfo writes to standard output, which the runner drops: a
        // shell sends it to a file.
        if (!p.Start("/bin/sh", {"-c", "pdfinfo '" + pdf.string() + "' > '" + out.string() + "'"}, {}))
            return -1;
        if (p.Wait(StepLimit()).status != 0) return -1;
        std::istringstream lines(readAll(out));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
        return -1;
    }

    // The text of the PDF, as pdftotext finds it.
    std::string TextOf(const fs::path& pdf) const {
        ProgramProcess p;
        const fs::path out = home / "printed.txt";
        std::error_code ignored;
        fs::remove(out, ignored);
        if (!p.Start(FindOnPath("pdftotext"), {pdf.string(), out.string()}, {})) return "";
        p.Wait(StepLimit());
        return readAll(out);
    }

    QImage FirstPage(const fs::path& pdf) const {
        ProgramProcess p;
        const fs::path stem = home / "page";
        if (!p.Start(FindOnPath("pdftoppm"), {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf.string(),
                                               stem.string()},
                     {}))
            return QImage();
        p.Wait(StepLimit());
        return QImage(QString::fromStdString(stem.string() + ".png")).convertToFormat(QImage::Format_RGB32);
    }
};

// One step of the session: the user's input, then whether it came out as
// it should (why not, when it did not).
struct Step {
    const char* name;
    std::function<bool(Session&, std::string*)> run;
};

std::vector<Step> FirstSession() {
    const auto file = [](Session& s) { return s.home / "Two.VLT"; };
    return {
        {"start",
         [](Session& s, std::string* why) {
             if (!s.Start({})) {
                 *why = "no window titled Veltrane on the display";
                 return false;
             }
             return s.ScreenMatches("start", why);
         }},
        {"type-start",
         [](Session& s, std::string* why) {
             // A new symbol is open for typing at once; the caret, which
             // blinks, follows the text.
             s.Click(kRectangleTool);
             s.Click({120, 100});
             s.Type("Start");
             return s.ScreenMatches("type-start", why, {kStartCaret});
         }},
        {"type-end",
         [](Session& s, std::string* why) {
             // The second symbol takes the typing over; the first keeps
             // its text.
             s.Click(kRectangleTool);
             s.Click({320, 230});
             s.Type("End");
             return s.ScreenMatches("type-end", why, {kEndCaret});
         }},
        {"line-tool",
         [](Session& s, std::string* why) {
             // The End symbol is still open for typing.
             s.Click(kLineTool);
             if (!s.ScreenMatches("line-tool", why, {kEndCaret})) return false;
             s.unlinked = s.shown;
             return true;
         }},
        {"link",
         [](Session& s, std::string* why) {
             // A press on one symbol, then on the other, joins them with a
             // routed line.
             s.Click(kOnStart);
             s.Click(kOnEnd);
             return s.ScreenMatches("link", why);
         }},
        {"undo-link",
         [](Session& s, std::string* why) {
             // The Undo item names what it undoes; its row is drawn exactly
             // as the golden has it.
             s.Click(kEditMenu);
             s.exact.push_back(kUndoRow);
             const bool named = s.ScreenMatches("undo-menu", why);
             s.exact.pop_back();
             if (!named) return false;
             s.Click(kUndoItem);
             if (!s.ScreenMatches("undo-link", why)) return false;
             // The chart is as it was before the line: the End symbol's
             // text, no longer open for typing, stands where it stood while
             // it was typed; only its caret has gone.
             const int unlike = PixelsUnlike(s.shown, s.unlinked, kChartCanvas) -
                                PixelsUnlike(s.shown, s.unlinked, kEndCaret);
             if (unlike != 0) *why = "after Undo the chart is unlike the one before the line in " + std::to_string(unlike) + " pixels";
             return unlike == 0;
         }},
        {"redo-link",
         [](Session& s, std::string* why) {
             s.Click(kEditMenu);
             s.exact.push_back(kUndoRow);
             const bool named = s.ScreenMatches("redo-menu", why);
             s.exact.pop_back();
             if (!named) return false;
             s.Click(kUndoItem);
             // The line is back as it was drawn.
             return s.ScreenMatches("link", why);
         }},
        {"select-both",
         [](Session& s, std::string* why) {
             // A drag over empty canvas around both symbols selects them.
             s.Click(kArrowTool);
             s.Tool({"mousemove", "60", "60", "mousedown", "1"});
             s.Tool({"mousemove", "300", "200"});
             s.Tool({"mousemove", "480", "300", "mouseup", "1"});
             return s.ScreenMatches("select-both", why);
         }},
        {"save-as",
         [file](Session& s, std::string* why) {
             // A click on empty canvas lets the selection go, which an
             // opened document does not show.
             s.Click({470, 60});
             s.Click(kFileMenu);
             s.Click(kSaveAsItem);
             if (!s.FocusOn("Save File As")) {
                 *why = "the Save As dialog did not open";
                 return false;
             }
             s.Type(file(s).string());
             if (!s.PressUntilClosed("Save File As", "Return")) {
                 *why = "the Save As dialog did not close on Return";
                 return false;
             }
             const std::string line = "file\tsave\tSave File As\t" + file(s).string();
             if (!Eventually(StepLimit(), [&] {
                     return s.Transcript().find(line) != std::string::npos && fs::exists(file(s));
                 })) {
                 *why = "the document was not saved as " + file(s).string();
                 return false;
             }
             // What was typed is in the saved symbols' text.
             const std::string saved = readAll(file(s));
             for (const char* text : {"Start", "End"})
                 if (saved.find(text) == std::string::npos) {
                     *why = std::string("the saved document does not hold the text ") + text;
                     return false;
                 }
             if (!s.ScreenMatches("save-as", why)) return false;
             s.saved = s.shown;
             return true;
         }},
        {"exit",
         [](Session& s, std::string* why) {
             s.Click(kFileMenu);
             s.Click(kExitItem);
             const ProcessResult ended = s.program.Wait(StepLimit());
             if (ended.timedOut || ended.status != 0) {
                 *why = "Exit did not end the program well (status " + std::to_string(ended.status) + ")\n" +
                        ended.errors;
                 return false;
             }
             return true;
         }},
        {"reopen",
         [file](Session& s, std::string* why) {
             if (!s.Start({file(s).string()})) {
                 *why = "the program did not start again on " + file(s).string();
                 return false;
             }
             if (!s.ScreenMatches("reopen", why)) return false;
             // The chart is shown as it was when it was saved.
             const int unlike = PixelsUnlike(s.shown, s.saved, kChartCanvas);
             if (unlike != 0) *why = "the reopened chart is unlike the saved one in " + std::to_string(unlike) + " pixels";
             return unlike == 0;
         }},
        {"save-again",
         [file](Session& s, std::string* why) {
             const std::string before = readAll(file(s));
             const fs::path again = s.home / "Again.VLT";
             s.Click(kFileMenu);
             s.Click(kSaveAsItem);
             if (!s.FocusOn("Save File As")) {
                 *why = "the Save As dialog did not open";
                 return false;
             }
             s.Type(again.string());
             if (!s.PressUntilClosed("Save File As", "Return")) {
                 *why = "the Save As dialog did not close on Return";
                 return false;
             }
             if (!Eventually(StepLimit(), [&] {
                     return s.Transcript().find("Save File As\t" + again.string()) != std::string::npos &&
                            fs::exists(again) && !readAll(again).empty();
                 })) {
                 *why = "the document was not saved again";
                 return false;
             }
             std::this_thread::sleep_for(300ms);
             if (readAll(again) != before) {
                 *why = "saving the reopened document wrote other bytes";
                 return false;
             }
             return s.ScreenMatches("save-again", why);
         }},
        {"print",
         [](Session& s, std::string* why) {
             const fs::path pdf = s.home / "printed.pdf";
             s.Click(kFileMenu);
             s.Click(kPrintItem);
             int pages = -1;
             if (!Eventually(StepLimit(), [&] { return (pages = s.Pages(pdf)) > 0; })) {
                 *why = "no PDF was printed";
                 return false;
             }
             // The new chart's drawing is one page.
             if (pages != 1) {
                 *why = "the PDF has " + std::to_string(pages) + " pages, not the drawing's one";
                 return false;
             }
             PixelImage page;
             const QImage first = s.FirstPage(pdf);
             page = PixelImage(first.width(), first.height(), 0);
             for (int y = 0; y < first.height(); ++y)
                 for (int x = 0; x < first.width(); ++x) page.at(x, y) = first.pixel(x, y) | 0xFF000000u;
             if (WriteGoldenIfMissing("desktop-print-page1", page)) s.written.push_back("desktop-print-page1.png");
             PixelImage golden;
             LoadPng(GoldenPath("desktop-print-page1"), golden);
             const std::string difference = FirstDifference(golden, page);
             if (!difference.empty()) *why = "the printed page is unlike its golden: " + difference;
             const std::string text = s.TextOf(pdf);
             for (const char* typed : {"Start", "End"})
                 if (text.find(typed) == std::string::npos) {
                     *why = std::string("pdftotext does not find ") + typed + " in the PDF: " + text;
                     return false;
                 }
             if (!s.ScreenMatches("print", why)) return false;
             return difference.empty();
         }},
        {"select-all",
         [](Session& s, std::string* why) {
             s.Click(kEditMenu);
             s.Click(kSelectAllItem);
             return s.ScreenMatches("select-all", why);
         }},
        {"copy",
         [](Session& s, std::string* why) {
             s.Click(kEditMenu);
             s.Click(kCopyItem);
             // Another program reads the clipboard: the chart data, and the
             // chart as a picture in both kinds.
             const fs::path read = s.home / "read";
             fs::create_directories(read);
             if (!s.StartPeer(s.reader, {"read", read.string()})) {
                 *why = "the clipboard peer did not start";
                 return false;
             }
             const ProcessResult r = s.reader.Wait(StepLimit());
             if (r.status != 0) {
                 *why = "the clipboard peer could not read the clipboard: " + r.errors;
                 return false;
             }
             std::map<std::string, std::string> offered;
             std::istringstream lines(readAll(read / "formats.txt"));
             int n = 0;
             for (std::string format; std::getline(lines, format);)
                 offered[format] = readAll(read / (std::to_string(++n) + ".bin"));
             for (const char* format : {"application/x-veltrane-private", "image/png", "image/x-wmf"})
                 if (offered[format].empty()) {
                     *why = std::string("the clipboard does not offer ") + format + "; it offers:\n" +
                            readAll(read / "formats.txt");
                     return false;
                 }
             // The chart data are in memory ('B') and hold the symbols' text.
             const std::string& chart = offered["application/x-veltrane-private"];
             if (chart[0] != 'B' || chart.find("Start") == std::string::npos || chart.find("End") == std::string::npos) {
                 *why = "the chart data on the clipboard are not the two symbols with their text";
                 return false;
             }
             // A metafile starts with its header: a file on disk, 9 words.
             const std::string& wmf = offered["image/x-wmf"];
             if (wmf.size() < 18 || wmf.compare(0, 4, std::string("\x01\x00\x09\x00", 4)) != 0) {
                 *why = "the metafile on the clipboard does not start with a metafile header";
                 return false;
             }
             const fs::path png = s.home / "copied.png";
             writeAll(png, offered["image/png"]);
             PixelImage picture;
             if (!LoadPng(png, picture)) {
                 *why = "the PNG on the clipboard cannot be read";
                 return false;
             }
             if (WriteGoldenIfMissing("desktop-clipboard", picture)) s.written.push_back("desktop-clipboard.png");
             PixelImage golden;
             LoadPng(GoldenPath("desktop-clipboard"), golden);
             const std::string difference = FirstDifference(golden, picture);
             if (!difference.empty()) {
                 *why = "the PNG on the clipboard is unlike its golden: " + difference;
                 return false;
             }
             return true;
         }},
        {"start-second",
         [](Session& s, std::string* why) {
             // A second program, of a home of its own, over the right part
             // of the first; the first still holds the clipboard.
             if (!s.Start(s.second, s.home2, {})) {
                 *why = "the second program did not start";
                 return false;
             }
             s.exact = {QRect(kChartCanvas.left(), kChartCanvas.top(), 40 + kSecond - kChartCanvas.left(),
                              kChartCanvas.height()),
                        kPalette, kChartCanvas.translated(kSecond, 0), kPalette.translated(kSecond, 0)};
             return s.ScreenMatches("start-second", why);
         }},
        {"paste-chart",
         [](Session& s, std::string* why) {
             // The chart is pasted where the last click on empty canvas was.
             s.Click({380, 60});
             s.Click(Second(kEditMenu));
             s.Click(Second(kPasteItem));
             return s.ScreenMatches("paste-chart", why);
         }},
        {"paste-text",
         [](Session& s, std::string* why) {
             const fs::path ready = s.home / "text-offered";
             if (!s.StartPeer(s.textPeer, {"text", "Pasted from elsewhere", ready.string()}, ready)) {
                 *why = "the clipboard peer did not offer its text";
                 return false;
             }
             s.Click({380, 250});
             s.Click(Second(kEditMenu));
             s.Click(Second(kPasteItem));
             return s.ScreenMatches("paste-text", why);
         }},
        {"paste-picture",
         [](Session& s, std::string* why) {
             // A small picture of pure colours, which every depth shows alike.
             QImage image(64, 40, QImage::Format_RGB32);
             image.fill(Qt::white);
             {
                 QPainter p(&image);
                 p.setPen(Qt::black);
                 p.drawRect(0, 0, 63, 39);
                 p.fillRect(8, 8, 48, 24, Qt::blue);
                 p.fillRect(24, 14, 16, 12, Qt::red);
             }
             const fs::path png = s.home / "offered.png", ready = s.home / "picture-offered";
             image.save(QString::fromStdString(png.string()), "PNG");
             if (!s.StartPeer(s.picturePeer, {"png", png.string(), ready.string()}, ready)) {
                 *why = "the clipboard peer did not offer its picture";
                 return false;
             }
             // The peer that offered the text lets go once the clipboard is
             // another's.
             const ProcessResult text = s.textPeer.Wait(StepLimit());
             if (text.timedOut || text.status != 0) {
                 *why = "the peer offering the text did not end when the picture was offered\n" + text.errors;
                 return false;
             }
             s.Click({560, 230});
             s.Click(Second(kEditMenu));
             s.Click(Second(kPasteItem));
             return s.ScreenMatches("paste-picture", why);
         }},
        {"exit-second",
         [](Session& s, std::string* why) {
             // The pasted chart was never saved: the program asks, and No
             // lets it go.
             s.Click(Second(kFileMenu));
             s.Click(Second(kExitItem));
             return s.ExitAnsweringNo(s.second, s.home2, "exit-second", why);
         }},
        {"exit-again",
         [](Session& s, std::string* why) {
             s.exact = {kChartCanvas, kPalette};
             s.Click(kFileMenu);
             s.Click(kExitItem);
             return s.ExitAnsweringNo(s.program, s.home, "exit-again", why);
         }},
    };
}

TEST(DesktopSuite, ANewUserDrawsTypesSavesReopensPrintsCopiesAndPastesAChart) {
    Session s;
    std::string why;
    if (!s.Ready(&why)) GTEST_SKIP() << "no desktop suite: " << why;
    // VELTRANE_TIMEOUT bounds each step and the programs; the suite as a
    // whole takes longer than one step.
    toolkit::testing::ignoreTimeout();
    const auto started = std::chrono::steady_clock::now();
    for (const Step& step : FirstSession()) {
        why.clear();
        const bool ok = step.run(s, &why);
        if (!ok) {
            s.Keep(step.name, s.shown.isNull() ? s.Screenshot() : s.shown, why);
            FAIL() << "step " << step.name << ": " << why << "\nits screen and the transcript are kept in "
                   << s.kept.string() << "\ntranscript:\n" << s.Transcript();
        }
        s.shown = QImage();
    }
    for (const std::string& golden : s.written)
        ADD_FAILURE() << "golden " << golden << " was missing and has been written: look at it";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 120s) << "the session took more than two minutes";
}

}  // namespace
