// The standard file dialog on Qt's own (non-native) file dialog, so that it
// looks and behaves the same everywhere. No program code runs while it is
// up: Qt's nested loop only queues input for the program's windows.
//
// Where it starts: the request's folder, else the folder named at the front
// of the buffer's text, else the working directory; the buffer's file name is
// preselected. On OK the chosen folder comes back as a new path id and the
// buffer holds the bare file name. Names cross in the program's code page
// (internal/FileNames.h): a file or folder whose name the code page cannot
// spell is refused in the dialog, as a name too long is.

#include "platform/toolkit/StdFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Files.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/FileNames.h"
#include "platform/toolkit/internal/WindowParts.h"

namespace {

bool wellFormed(const UStdFileRequest* r) {
    if (!r || r->kind != 5) return false;
    if (r->mode != ustdfile::kOpen && r->mode != ustdfile::kSave) return false;
    if (r->count < 0 || (r->count > 0 && (!r->patterns || !r->names))) return false;
    for (int16_t i = 0; i < r->count; ++i)
        if (!r->patterns[i] || !r->names[i]) return false;
    if (!r->buffer || r->limit < 1) return false;
    const size_t length = std::strlen(r->buffer);
    return r->nameIndex >= -1 && static_cast<size_t>(r->nameIndex < 0 ? 0 : r->nameIndex) <= length;
}

// "Veltrane Files (*.VLT *.vlt)": matched without regard to case, and "*.*"
// shows every file as it does on Windows.
QStringList nameFilters(const UStdFileRequest& r) {
    QStringList filters;
    for (int16_t i = 0; i < r.count; ++i) {
        QString pattern = toolkit::fromCp1252(r.patterns[i]);
        if (pattern == QStringLiteral("*.*")) {
            pattern = QStringLiteral("*");
        } else if (pattern.toLower() != pattern) {
            pattern += u' ' + pattern.toLower();
        }
        filters << toolkit::fromCp1252(r.names[i]) + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

struct Start {
    QString folder;  // empty: the working directory
    QString name;    // preselected
};

Start startOf(Client& c, const UStdFileRequest& r) {
    Start s;
    const QString text = toolkit::fromCp1252(r.buffer);
    if (r.folder != 0) {
        char path[ufile::kMaxPath + 2] = "";
        if (UFILEGETPATHNAME(c, r.folder, path, sizeof path)) s.folder = toolkit::fromCp1252(path);
        toolkit::clearStatus(c);
        s.name = text.mid(r.nameIndex > 0 ? r.nameIndex : 0);
        if (s.name.contains(u'/')) s.name = QFileInfo(s.name).fileName();
        return s;
    }
    if (text.isEmpty()) return s;
    if (QFileInfo(text).isDir()) {
        s.folder = text;
        return s;
    }
    if (r.nameIndex > 0) {
        s.folder = text.left(r.nameIndex);
        s.name = text.mid(r.nameIndex);
    } else {
        const QFileInfo info(text);
        if (text.contains(u'/')) s.folder = info.path();
        s.name = info.fileName();
    }
    if (!s.folder.isEmpty() && !QFileInfo(s.folder).isDir()) s.folder.clear();
    return s;
}

// The chosen path as it is kept: relative to the working directory when not
// absolute, with the default extension on a saved name that has none.
QString finished(const UStdFileRequest& r, const QString& chosen) {
    QFileInfo info(QDir::current(), chosen);
    QString path = info.absoluteFilePath();
    if (r.mode == ustdfile::kSave && r.defaultExt && *r.defaultExt && info.suffix().isEmpty() &&
        !info.fileName().endsWith(u'.'))
        path += u'.' + toolkit::fromCp1252(r.defaultExt);
    return path;
}

// The program's form of a name the dialog gave.
std::optional<std::string> programName(const QString& name) {
    std::string program;
    if (!toolkit::programFileName(name.toUtf8().toStdString(), program)) return std::nullopt;
    return program;
}

// Why the program cannot take the chosen path: for the user and for the
// transcript. Both are empty when it can.
struct Unusable {
    QString message;
    std::string brief;
};

Unusable unusable(const UStdFileRequest& r, const QString& path) {
    const QFileInfo info(path);
    const std::optional<std::string> name = programName(info.fileName());
    if (!name || !programName(info.absolutePath()))
        return {QStringLiteral("The name \"%1\" holds characters that Veltrane's file names cannot hold.").arg(path),
                "name outside code page 1252"};
    // A name the program cannot hold is never cut: the user picks another.
    if (name->size() > static_cast<size_t>(r.limit))
        return {QStringLiteral("The file name is longer than %1 characters.").arg(r.limit),
                "name longer than " + std::to_string(r.limit)};
    return {};
}

// Gives the caller the chosen folder and name; false when the folder cannot
// be named (gone since it was chosen).
bool answer(Client& c, UStdFileRequest& r, const QString& path) {
    const QFileInfo info(path);
    const std::optional<std::string> folder = programName(info.absolutePath());
    const std::optional<std::string> name = programName(info.fileName());
    if (!folder || !name) return false;
    Client quiet;
    const UId id = UFILEMAKEPATH(quiet, folder->c_str());
    if (!id) return false;
    r.folder = id;
    std::memcpy(r.buffer, name->c_str(), name->size() + 1);
    toolkit::clearStatus(c);
    return true;
}

std::optional<QString> askUser(const UStdFileRequest& r, const Start& start) {
    QFileDialog dialog(toolkit::dialogOwner(), toolkit::fromCp1252(r.caption));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (r.mode == ustdfile::kOpen) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (r.defaultExt) dialog.setDefaultSuffix(toolkit::fromCp1252(r.defaultExt));
    }
    const QStringList filters = nameFilters(r);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDirectory(start.folder.isEmpty() ? QDir::currentPath() : start.folder);
    if (!start.name.isEmpty()) dialog.selectFile(start.name);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString path = finished(r, dialog.selectedFiles().first());
        const Unusable why = unusable(r, path);
        if (why.brief.empty()) return path;
        QMessageBox::warning(&dialog, dialog.windowTitle(), why.message);
    }
}

void mismatch(const toolkit::ScriptAnswer& a, const std::string& why) {
    std::fprintf(stderr, "Veltrane: script line %d does not fit the file dialog: %s\n", a.line, why.c_str());
    toolkit::transcriptLine({"script-mismatch", "file", why});
}

}  // namespace

bool USTDFSELRUN(Client& c, UId, UStdFileRequest* request) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::StdFile)) return false;
    if (toolkit::injectedFailure(c, "USTDFSELRUN", ucomp::StdFile)) return false;
    if (!wellFormed(request)) {
        toolkit::setStatus(c, ustatus::kStdFileMalformed, ucomp::StdFile);
        return false;
    }
    UStdFileRequest& r = *request;
    const std::string mode = r.mode == ustdfile::kOpen ? "open" : "save";

    std::optional<QString> chosen;
    if (auto scripted = toolkit::nextModalAnswer(toolkit::ScriptKind::File)) {
        if (scripted->verb == "cancel") {
            // Cancelled as the script says.
        } else if (scripted->verb != mode) {
            mismatch(*scripted, "file " + scripted->verb + " for a dialog to " + mode);
        } else {
            const QString path = finished(r, QString::fromStdString(scripted->text));
            if (const Unusable why = unusable(r, path); !why.brief.empty())
                mismatch(*scripted, why.brief);
            else if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
                mismatch(*scripted, "no folder " + QFileInfo(path).absolutePath().toStdString());
            else
                chosen = path;
        }
    } else if (!toolkit::modalMustNotWait()) {
        chosen = askUser(r, startOf(c, r));
    }

    bool ok = false;
    if (chosen) {
        ok = answer(c, r, *chosen);
        if (!ok) chosen.reset();
    }
    toolkit::transcriptLine({"file", mode, toolkit::fromCp1252(r.caption).toUtf8().toStdString(),
                             chosen ? chosen->toUtf8().toStdString() : std::string("cancel")});
    return ok;
}
