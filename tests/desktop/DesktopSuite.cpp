// A new user's first session, step by step, on a virtual X display: the
// real program driven by X input (xdotool) as a user would drive it, and the
// screen taken after every step and compared with that step's golden
// (tests/golden/desktop-<step>.png): exactly inside the chart window and the
// tool palette, within a small tolerance over Qt's own widgets (menu bar,
// window frames). The session is repeatable: a fixed screen, no window
// manager, one Qt style, only the Liberation fonts, and window places from
// a VLT.INI the test writes.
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
#include <QRect>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the VLT.INI below puts things on the 1024 x 768 screen: the main
// window at (40, 0), 680 x 560, its first chart window at the top left of
// its client area, and the palette floating at the screen's left edge.
const QRect kChartCanvas(44, 43, 458, 278);   // inside the chart window's frame
const QRect kPalette(2, 39, 30, 304);
constexpr int kArrowTool[] = {16, 48}, kRectangleTool[] = {16, 124};  // cells of the palette
constexpr int kFileMenu[] = {63, 8};
constexpr int kSaveAsItem[] = {108, 118}, kExitItem[] = {88, 254}, kPrintItem[] = {120, 208};

constexpr const char* kIni =
    "[VLTSystemUseOnly]\nAppLeft=40\nAppTop=0\nAppRight=720\nAppBottom=560\n"
    "PaletteLeft=-38\nPaletteTop=20\nPaletteLockedLeft=0\nPaletteLockedTop=0\n";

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

Difference Compare(const QImage& shot, const QImage& golden, const std::vector<QRect>& masks) {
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
            if (kChartCanvas.contains(p) || kPalette.contains(p)) {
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
    fs::path kept;  // where a failing step leaves its screen and the transcript
    ProgramProcess program;
    QImage shown;   // the screen after the last step
    QImage saved;   // the screen once the chart was saved, for the reopened one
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
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        kept = fs::current_path() / "desktop-suite";
        std::error_code ignored;
        fs::remove_all(kept, ignored);
        writeAll(home / "VLT.INI", kIni);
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

    std::map<std::string, std::string> Settings() const {
        const std::string limit = std::to_string(std::chrono::duration<double>(StepLimit()).count() * 3);
        return {{"DISPLAY", display.name},
                {"HOME", home.string()},
                {"QT_QPA_PLATFORM", "xcb"},
                {"QT_STYLE_OVERRIDE", "Fusion"},
                {"FONTCONFIG_FILE", (home / "fonts.conf").string()},
                {"VELTRANE_HOME", home.string()},
                {"VELTRANE_TRANSCRIPT", (home / "transcript.txt").string()},
                {"VELTRANE_PRINT_TO", (home / "printed.pdf").string()},
                {"VELTRANE_TIMEOUT", limit},
                {"XDG_RUNTIME_DIR", (home / "runtime").string()}};
    }

    bool Start(const std::vector<std::string>& arguments) {
        return program.Start(VELTRANE_PROGRAM, arguments, Settings()) &&
               Eventually(StepLimit(), [&] { return Tool({"search", "--name", "^Veltrane$"}).status == 0; });
    }

    // xdotool with the arguments, on the display.
    ProcessResult Tool(const std::vector<std::string>& arguments) const {
        ProgramProcess p;
        if (!p.Start(FindOnPath("xdotool"), arguments, {{"DISPLAY", display.name}})) return ProcessResult{};
        return p.Wait(StepLimit());
    }

    // A click of the left button at that place of the screen.
    void Click(const int (&at)[2]) const {
        Tool({"mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "1"});
        std::this_thread::sleep_for(150ms);
    }

    void Type(const std::string& text) const { Tool({"type", "--delay", "20", text}); }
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

    // Keeps the screen, the reason and the transcript of a step that failed.
    void Keep(const std::string& step, const QImage& screen, const std::string& why) const {
        std::error_code ignored;
        fs::create_directories(kept, ignored);
        writeAll(kept / (step + ".txt"), why + "\n");
        if (!screen.isNull()) screen.save(QString::fromStdString((kept / (step + ".png")).string()), "PNG");
        fs::copy_file(home / "transcript.txt", kept / "transcript.txt", fs::copy_options::overwrite_existing,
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
            d = Compare(shown, expected, masks);
            return Matches(d, shown);
        });
        if (!same)
            *why = "the screen is unlike " + golden.filename().string() + ": " + std::to_string(d.exact) +
                   " pixels in the chart or the palette (" + d.where + "), " + std::to_string(d.loose) +
                   " far off elsewhere";
        return same;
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
        {"place-two-symbols",
         [](Session& s, std::string* why) {
             s.Click(kRectangleTool);
             s.Click({120, 100});
             s.Click(kRectangleTool);
             s.Click({320, 230});
             // The new symbol is open for typing: its caret stands below
             // the number, wherever the text's middle falls.
             return s.ScreenMatches("place-two-symbols", why, {QRect(334, 236, 76, 34)});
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
             if (!Eventually(StepLimit(), [&] { return s.Tool({"search", "--name", "^Save File As$"}).status == 0; })) {
                 *why = "the Save As dialog did not open";
                 return false;
             }
             s.Type(file(s).string());
             s.Key("Return");
             const std::string line = "file\tsave\tSave File As\t" + file(s).string();
             if (!Eventually(StepLimit(), [&] {
                     return s.Transcript().find(line) != std::string::npos && fs::exists(file(s));
                 })) {
                 *why = "the document was not saved as " + file(s).string();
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
             if (!Eventually(StepLimit(), [&] { return s.Tool({"search", "--name", "^Save File As$"}).status == 0; })) {
                 *why = "the Save As dialog did not open";
                 return false;
             }
             s.Type(again.string());
             s.Key("Return");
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
             if (!s.ScreenMatches("print", why)) return false;
             return difference.empty();
         }},
        {"exit-again",
         [](Session& s, std::string* why) {
             s.Click(kFileMenu);
             s.Click(kExitItem);
             const ProcessResult ended = s.program.Wait(StepLimit());
             if (ended.timedOut || ended.status != 0) {
                 *why = "Exit did not end the program well\n" + ended.errors;
                 return false;
             }
             return true;
         }},
    };
}

TEST(DesktopSuite, ANewUserDrawsSavesReopensAndPrintsAChart) {
    Session s;
    std::string why;
    if (!s.Ready(&why)) GTEST_SKIP() << "no desktop suite: " << why;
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
