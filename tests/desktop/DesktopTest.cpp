// The program on a real X display, as a user meets it: started on a virtual
// X server (Xvfb), its main window and menu bar seen on a screenshot, and
// quit through the File menu with the keyboard (Alt+F, then X for Exit).
//
// Xvfb and the X client libraries are looked for at run time; without them,
// or when the server does not come up, the test says why and skips.

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/FileText.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RichChart.h"
#include "tests/support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The few X calls the test makes, bound by name from the client libraries.
// Only plain values cross them: windows and key codes are numbers, the
// display an opaque pointer.
struct X11 {
    using Display = void;
    using Window = unsigned long;
    Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(Display*) = nullptr;
    Window (*DefaultRootWindow)(Display*) = nullptr;
    int (*QueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*FetchName)(Display*, Window, char**) = nullptr;
    int (*Free)(void*) = nullptr;
    int (*GetGeometry)(Display*, Window, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,
                       unsigned int*) = nullptr;
    unsigned char (*KeysymToKeycode)(Display*, unsigned long) = nullptr;
    int (*Flush)(Display*) = nullptr;
    int (*TestFakeKeyEvent)(Display*, unsigned int, int, unsigned long) = nullptr;
    int (*TestFakeMotionEvent)(Display*, int, int, int, unsigned long) = nullptr;
    void* x11 = nullptr;
    void* xtst = nullptr;

    template <class F>
    bool Bind(void* library, F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(library, name));
        return f != nullptr;
    }
    bool Load() {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11 || !xtst) return false;
        return Bind(x11, OpenDisplay, "XOpenDisplay") && Bind(x11, CloseDisplay, "XCloseDisplay") &&
               Bind(x11, DefaultRootWindow, "XDefaultRootWindow") && Bind(x11, QueryTree, "XQueryTree") &&
               Bind(x11, FetchName, "XFetchName") && Bind(x11, Free, "XFree") &&
               Bind(x11, GetGeometry, "XGetGeometry") && Bind(x11, KeysymToKeycode, "XKeysymToKeycode") &&
               Bind(x11, Flush, "XFlush") && Bind(xtst, TestFakeKeyEvent, "XTestFakeKeyEvent") &&
               Bind(xtst, TestFakeMotionEvent, "XTestFakeMotionEvent");
    }
    ~X11() {
        if (xtst) dlclose(xtst);
        if (x11) dlclose(x11);
    }
};

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
};

// Run as a child of the test on the virtual display: a picture of the whole
// screen, written where the parent asked.
TEST(DesktopChild, TakesAScreenshot) {
    const char* to = std::getenv("VELTRANE_DESKTOP_SHOT");
    if (!to) GTEST_SKIP() << "run as a child by the desktop test";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->grabWindow(0).save(QString::fromLocal8Bit(to), "PNG"));
}

class Desktop : public ::testing::Test {
protected:
    VirtualDisplay display;
    X11 x;
    X11::Display* dpy = nullptr;
    fs::path home;

    void SetUp() override {
        if (!display.Start()) GTEST_SKIP() << "no desktop test: " << display.why;
        if (!x.Load()) GTEST_SKIP() << "no desktop test: the X client libraries (libX11, libXtst) are missing";
        dpy = x.OpenDisplay(display.name.c_str());
        if (!dpy) GTEST_SKIP() << "no desktop test: " << display.name << " cannot be opened";
        char pattern[] = "/tmp/veltrane-desktop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
    }
    void TearDown() override {
        if (dpy) x.CloseDisplay(dpy);
        std::error_code ignored;
        if (!home.empty()) fs::remove_all(home, ignored);
    }

    // The screen as the user sees it now.
    QImage Screenshot(const std::string& name) {
        const std::string file = (home / name).string();
        ProgramProcess child;
        const std::string filter = "--gtest_filter=DesktopChild.TakesAScreenshot";
        if (!child.Start("/proc/self/exe", {filter}, {{"DISPLAY", display.name}, {"QT_QPA_PLATFORM", "xcb"},
                                                      {"VELTRANE_DESKTOP_SHOT", file}}))
            return QImage();
        child.Wait(20s);
        return QImage(QString::fromStdString(file));
    }

    // The top-level window of that title, when there is one.
    bool FindWindow(const char* title, X11::Window* found, Frame* frame) {
        X11::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!x.QueryTree(dpy, x.DefaultRootWindow(dpy), &root, &parent, &children, &count)) return false;
        bool ok = false;
        for (unsigned int i = 0; i < count && !ok; ++i) {
            char* name = nullptr;
            if (x.FetchName(dpy, children[i], &name) && name) {
                ok = std::string(name) == title;
                x.Free(name);
            }
            if (ok) {
                *found = children[i];
                X11::Window r = 0;
                unsigned int w = 0, h = 0, border = 0, depth = 0;
                x.GetGeometry(dpy, children[i], &r, &frame->x, &frame->y, &w, &h, &border, &depth);
                frame->width = static_cast<int>(w);
                frame->height = static_cast<int>(h);
            }
        }
        if (children) x.Free(children);
        return ok;
    }

    void Key(unsigned long keysym, bool press) {
        x.TestFakeKeyEvent(dpy, x.KeysymToKeycode(dpy, keysym), press ? 1 : 0, 0);
        x.Flush(dpy);
        std::this_thread::sleep_for(30ms);
    }

    static bool Eventually(std::chrono::milliseconds limit, const std::function<bool()>& test) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (test()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return test();
    }
};

// Dark pixels (text) in a strip of the picture.
int DarkPixels(const QImage& image, int left, int top, int width, int height) {
    int dark = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), top + height); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), left + width); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 100) ++dark;
    return dark;
}

// White pixels (a chart's page) in a part of the picture.
int WhitePixels(const QImage& image, int left, int top, int width, int height) {
    int white = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), top + height); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), left + width); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
    return white;
}

TEST_F(Desktop, TheMainWindowAndItsMenuBarAppearAndExitOnTheFileMenuEndsTheProgram) {
    // The tool palette floats at the main window's right, off the place
    // where the File menu opens.
    std::ofstream(home / "VLT.INI") << "[VLTSystemUseOnly]\nPaletteLeft=700\nPaletteTop=20\nPaletteLockedLeft=0\nPaletteLockedTop=0\n";
    ProgramProcess program;
    ASSERT_TRUE(program.Start(VELTRANE_PROGRAM, {},
                              {{"DISPLAY", display.name},
                               {"QT_QPA_PLATFORM", "xcb"},
                               {"VELTRANE_HOME", home.string()},
                               {"VELTRANE_TRANSCRIPT", (home / "transcript.txt").string()},
                               {"VELTRANE_TIMEOUT", "60"},
                               {"XDG_RUNTIME_DIR", (home / "runtime").string()}}));

    X11::Window window = 0;
    Frame frame;
    ASSERT_TRUE(Eventually(30s, [&] { return FindWindow("Veltrane", &window, &frame); }))
        << "no window titled Veltrane on the display";
    ASSERT_GE(frame.width, 300);
    ASSERT_GE(frame.height, 200);

    // The menu bar is the strip of text along the window's top; below it the
    // first document's chart window shows its white page.
    QImage shown;
    ASSERT_TRUE(Eventually(20s, [&] {
        shown = Screenshot("main-window.png");
        return !shown.isNull() && DarkPixels(shown, frame.x, frame.y + 3, 360, 16) > 40 &&
               WhitePixels(shown, frame.x + 10, frame.y + 90, 300, 200) > 20000;
    })) << "no menu bar, or no chart window, on the screenshot";
    shown.save("desktop-main-window.png");
    EXPECT_GT(QColor(shown.pixel(frame.x + frame.width - 20, frame.y + 8)).lightness(), 150)
        << "the menu bar is light behind its titles";

    // Alt+F opens the File menu below its title, over the chart; X chooses Exit.
    const int before = DarkPixels(shown, frame.x + 4, frame.y + 30, 180, 240);
    x.TestFakeMotionEvent(dpy, -1, frame.x + frame.width / 2, frame.y + frame.height / 2, 0);
    Key(0xFFE9, true);  // Alt
    Key('f', true);
    Key('f', false);
    Key(0xFFE9, false);
    QImage opened;
    ASSERT_TRUE(Eventually(10s, [&] {
        opened = Screenshot("file-menu.png");
        return !opened.isNull() && DarkPixels(opened, frame.x + 4, frame.y + 30, 180, 240) > before + 300;
    })) << "the File menu did not open";
    opened.save("desktop-file-menu.png");
    Key('x', true);
    Key('x', false);

    const ProcessResult ended = program.Wait(30s);
    EXPECT_FALSE(ended.timedOut) << "the program did not end after Exit";
    EXPECT_EQ(ended.status, 0) << ended.errors;
    // Quitting saved the settings and closed the help.
    const std::string ini = readAll(home / "VLT.INI");
    EXPECT_NE(ini.find("[VLTSystemUseOnly]"), std::string::npos);
    EXPECT_NE(ini.find("MakeBackup=Normal"), std::string::npos);
    EXPECT_NE(readAll(home / "transcript.txt").find("help\tVLT.HLP\t2"), std::string::npos);
}

// The program's document class reads its own file: an opened document shows
// its chart, which is compared with the golden.
constexpr bool kDocumentClassReadsItsFile = true;

// Where the golden's top-left block first appears on the screen, or (-1, -1).
QPoint FindOnScreen(const QImage& screen, const PixelImage& golden, int block) {
    const int bw = std::min(block, golden.width), bh = std::min(block, golden.height);
    for (int y = 0; y + bh <= screen.height(); ++y)
        for (int x = 0; x + bw <= screen.width(); ++x) {
            bool same = true;
            for (int j = 0; j < bh && same; ++j)
                for (int i = 0; i < bw && same; ++i)
                    same = (screen.pixel(x + i, y + j) | 0xFF000000u) == golden.at(i, j);
            if (same) return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

TEST_F(Desktop, FileOpenShowsTheChosenDocumentAsTheGoldenHasIt) {
    const fs::path chart = home / "Rich.VLT";
    {
        const std::vector<uint8_t> bytes = RichChart().Build();
        std::ofstream(chart, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    }
    std::ofstream(home / "script.txt") << "file open " << chart.string() << "\n";
    // The tool palette floats at the main window's right, off the chart
    // window's corner that is looked for.
    std::ofstream(home / "VLT.INI") << "[VLTSystemUseOnly]\nPaletteLeft=700\nPaletteTop=20\nPaletteLockedLeft=0\nPaletteLockedTop=0\n";
    ProgramProcess program;
    ASSERT_TRUE(program.Start(VELTRANE_PROGRAM, {},
                              {{"DISPLAY", display.name},
                               {"QT_QPA_PLATFORM", "xcb"},
                               {"VELTRANE_HOME", home.string()},
                               {"VELTRANE_SCRIPT", (home / "script.txt").string()},
                               {"VELTRANE_TRANSCRIPT", (home / "transcript.txt").string()},
                               {"VELTRANE_TIMEOUT", "60"},
                               {"XDG_RUNTIME_DIR", (home / "runtime").string()}}));
    X11::Window window = 0;
    Frame frame;
    ASSERT_TRUE(Eventually(30s, [&] { return FindWindow("Veltrane", &window, &frame); }));
    QImage shown;
    ASSERT_TRUE(Eventually(20s, [&] {
        shown = Screenshot("started.png");
        return !shown.isNull() && WhitePixels(shown, frame.x + 10, frame.y + 90, 300, 200) > 20000;
    })) << "the first chart window did not show";

    // File, Open as the user chooses it; the script answers the dialog.
    x.TestFakeMotionEvent(dpy, -1, frame.x + frame.width / 2, frame.y + frame.height / 2, 0);
    Key(0xFFE9, true);  // Alt
    Key('f', true);
    Key('f', false);
    Key(0xFFE9, false);
    std::this_thread::sleep_for(300ms);
    Key('o', true);
    Key('o', false);
    ASSERT_TRUE(Eventually(20s, [&] {
        return readAll(home / "transcript.txt").find("file\topen\tOpen File\t" + chart.string()) != std::string::npos;
    })) << readAll(home / "transcript.txt");

    if (kDocumentClassReadsItsFile) {
        PixelImage golden;
        ASSERT_TRUE(LoadPng(GoldenPath("opened-chart"), golden));
        QImage opened;
        QPoint at(-1, -1);
        ASSERT_TRUE(Eventually(20s, [&] {
            opened = Screenshot("opened.png");
            at = opened.isNull() ? QPoint(-1, -1) : FindOnScreen(opened, golden, 120);
            return at.x() >= 0;
        })) << "the opened chart's window is not on the screen";
        opened.save("desktop-opened-chart.png");
        // All of the golden that the screen shows is as the golden has it.
        const int w = std::min(golden.width, opened.width() - at.x()), h = std::min(golden.height, opened.height() - at.y());
        EXPECT_GE(w * h, golden.width * golden.height * 9 / 10) << "too little of the chart window is shown";
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int xx = 0; xx < w; ++xx)
                if ((opened.pixel(at.x() + xx, at.y() + y) | 0xFF000000u) != golden.at(xx, y)) ++differ;
        EXPECT_EQ(differ, 0) << "pixels unlike the golden; the screen is saved as desktop-opened-chart.png";
    }

    // Exit through the File menu.
    Key(0xFFE9, true);
    Key('f', true);
    Key('f', false);
    Key(0xFFE9, false);
    std::this_thread::sleep_for(300ms);
    Key('x', true);
    Key('x', false);
    const ProcessResult ended = program.Wait(30s);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    if (!kDocumentClassReadsItsFile)
        GTEST_SKIP() << "the opened chart is compared with the golden once the document class reads its file";
}

}  // namespace
