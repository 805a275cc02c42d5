#include "shell/CommandLine.h"

#include <cstring>
#include <string>

#include "document/OMDocument.h"
#include "document/TDocRoot.h"
#include "editor/OMChartWindow.h"
#include "framework/Failure.h"
#include "framework/FileLocation.h"
#include "framework/Globals.h"
#include "framework/List.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Data.h"
#include "platform/toolkit/Dialogs.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/System.h"
#include "shell/DocumentCommands.h"
#include "shell/OMApp.h"

namespace {

constexpr int32_t kQuitCommand = 10, kOpenCommand = 301, kPrintCommand = 310;
constexpr int32_t kExclamation = 0x30;

bool NamesAFile(const char* name) {
    const bool file = UFILEEXISTS(gClient, 0, name) == 1;
    toolkit::clearStatus(gClient);
    return file;
}

// A document name that names an existing file.
bool IsFileArgument(const char* argument) { return !IsSwitchArgument(argument) && NamesAFile(argument); }

void Tell(const std::string& text, const char* caption) {
    UDLGMESSAGE(gClient, idApp, text.c_str(), caption, kExclamation);
    toolkit::clearStatus(gClient);
}

// The message for an argument that is not a file to open or print.
void TellUnusable(const char* argument, bool printing) {
    const std::string quoted = std::string("\" ") + argument + " \"";
    if (IsSwitchArgument(argument)) {
        Tell("Invalid switch " + quoted + ".", "Switch Error");
    } else if (printing) {
        Tell("The file " + quoted + " could not be printed.\r\r Because the file was not found.",
             "File Printing Error");
    } else {
        Tell("The file " + quoted + " could not be opened.\r\r File was not found.", "File Open Error");
    }
}

OMApp* App() { return dynamic_cast<OMApp*>(gApplication); }

void FreeSpecs(VList* files) {
    if (!files) return;
    for (int16_t i = files->Size(); i >= 1; --i) FreeIfObject(files->At(i));
    ForgetObject(&files);
}

// Close Document only posts the window's close, to be run by a later turn of
// the main loop; printing runs before any turn, so the window is closed here
// at once, as the close would, for the next document to start alone.
void CloseNow(OMChartWindow* window) { window->CloseByUser(); }

// Opens the document for printing, prints its chart and closes it. A
// document already open gives none and is skipped. Answers false when the
// document could not be printed: a reading failure has had the reader's own
// report, a print that failed is shown as the Print command shows it in a
// normal run.
bool PrintOne(const char* name) {
    OMApp* app = App();
    if (!app) return false;
    OMChartWindow* window = nullptr;
    bool printed = false;
    bool printing = false;
    Protect(
        [&] {
            auto* spec = new VFileSpec(0, name);
            // Opening takes the file spec whatever comes of it.
            VDocument* document = app->OpenOld(kOpenCommand, spec, true);
            if (!document) {
                printed = true;
                return;
            }
            auto* chart = dynamic_cast<OMDocument*>(document);
            TDocRoot* root = chart ? chart->GetDocRoot() : nullptr;
            window = root ? root->GetChartWindowFor(TDocRoot::kChartDrawing) : nullptr;
            if (!window) return;
            printing = true;
            window->DoMenuCommand(kPrintCommand);
            printing = false;
            OMChartWindow* closing = window;
            window = nullptr;
            CloseNow(closing);
            printed = true;
        },
        [&](TryHandler& h) {
            h.propagate = false;
            if (printing) app->ShowError(gLastError, gLastMessage);
        });
    // A document whose printing failed is closed all the same, so that the
    // next one starts alone.
    if (window) Protect([&] { CloseNow(window); }, [](TryHandler& h) { h.propagate = false; });
    return printed;
}

}  // namespace

bool gPrintFailed = false;

int ExitStatus() { return gPrintFailed ? 1 : 0; }

bool IsSwitchArgument(const char* argument) {
    if (!argument || argument[0] != '/') return false;
    if (std::strchr(argument + 1, '/')) return false;
    return !NamesAFile(argument);
}

bool IsPrintSwitch(const char* argument) {
    const bool print = IsSwitchArgument(argument) && UDSTRICMP(gClient, argument, "/p") == 0;
    toolkit::clearStatus(gClient);
    return print;
}

bool ProcessCommandLine() {
    int32_t count = 0;
    const char* const* arguments = nullptr;
    const bool read = USYSGETARGS(gClient, &count, &arguments);
    toolkit::clearStatus(gClient);
    if (!read || count <= 1 || !arguments) return true;

    if (gIsOpeningForPrint) {
        gPrintFailed = false;
        // Each document is printed in turn whatever came of the ones before
        // it; the program quits at the end.
        ProtectAndPass(
            [&] {
                for (int32_t i = 1; i < count; ++i) {
                    const char* argument = arguments[i];
                    if (i == gIsOpeningForPrint || !argument) continue;
                    if (IsFileArgument(argument)) {
                        if (!PrintOne(argument)) gPrintFailed = true;
                    } else {
                        if (!IsSwitchArgument(argument)) gPrintFailed = true;
                        TellUnusable(argument, true);
                    }
                }
            },
            [] {
                gPrintFailed = true;
                if (gApplication) gApplication->DoMenuCommand(kQuitCommand);
            });
        if (gApplication) gApplication->DoMenuCommand(kQuitCommand);
        return false;
    }

    VList* files = NewList();
    ProtectAndPass(
        [&] {
            for (int32_t i = 1; i < count; ++i) {
                const char* argument = arguments[i];
                if (!argument) continue;
                if (IsFileArgument(argument)) {
                    files->Append(new VFileSpec(0, argument));
                } else {
                    TellUnusable(argument, false);
                }
            }
        },
        [&] { FreeSpecs(files); });
    if (files->Size() == 0) {
        FreeSpecs(files);
        return false;
    }
    auto* open = new VOpenDocCommand;
    open->IOpenDocCommand(kOpenCommand, files);
    if (gApplication) {
        gApplication->PostCommand(open);
    } else {
        open->Free();
    }
    return false;
}
