// The help window: a browser on the program's help pages, compiled in under
// resources/help/. It is ours to open and close; no program code runs in it.

#include "platform/windows/Help.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTextBrowser>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Transcript.h"

namespace {

QPointer<QTextBrowser>& helpWindow() {
    static QPointer<QTextBrowser> window;
    return window;
}

void closeHelp() {
    delete helpWindow().data();
    helpWindow() = nullptr;
}

void openHelp() {
    if (!QApplication::instance()) return;
    if (!helpWindow()) {
        static bool hooked = false;
        if (!hooked) {
            // The help goes with the toolkit's help component, and before the
            // application object of Qt does.
            hooked = true;
            toolkit::onStop(ucomp::Help, [] { closeHelp(); });
            toolkit::onExitFlush([] { closeHelp(); });
        }
        auto* browser = new QTextBrowser;
        browser->setWindowTitle(QStringLiteral("Veltrane Help"));
        browser->setSearchPaths({QStringLiteral(":/resources/help")});
        browser->setSource(QUrl(QStringLiteral("index.html")));
        browser->resize(560, 480);
        helpWindow() = browser;
    }
    helpWindow()->show();
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) helpWindow()->raise();
}

}  // namespace

BOOL WinHelp(HWND hwnd, LPCSTR file, UINT command, DWORD data) {
    (void)hwnd;
    (void)data;
    toolkit::transcriptLine({"help", file ? file : "", std::to_string(command)});
    if (command == HELP_INDEX) openHelp();
    if (command == HELP_QUIT) closeHelp();
    return TRUE;
}

bool windows::testing::helpShown() { return helpWindow() && helpWindow()->isVisible(); }
