// The clipboard peer: another program on the desktop suite's X display,
// which meets Veltrane only through the X clipboard, as any program would.
//
//   clipboard_peer read FOLDER
//       Waits until the clipboard offers something, then writes the offered
//       formats to FOLDER/formats.txt, one a line, and the bytes of the n-th
//       of them (counting from 1) to FOLDER/<n>.bin.
//   clipboard_peer text TEXT READY
//   clipboard_peer png FILE READY
//       Offers the text (as text) or the PNG file's bytes (as image/png),
//       writes the file READY once it owns the clipboard, and serves what it
//       offers until another program takes the clipboard over.
//
// Every run ends within VELTRANE_TIMEOUT seconds (20 when unset): a read that
// finds nothing ends with status 3, an offer nobody took ends with status 0.
// Standard error says what went wrong.

#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

int Seconds() {
    const char* v = std::getenv("VELTRANE_TIMEOUT");
    const int seconds = v && *v ? std::atoi(v) : 20;
    return seconds > 0 ? seconds : 20;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

int Usage() {
    std::fputs("usage: clipboard_peer read FOLDER | text TEXT READY | png FILE READY\n", stderr);
    return 2;
}

// Polls the clipboard until it offers formats, then keeps every one.
int Read(QGuiApplication& app, const QString& folder) {
    int status = 3;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        const QStringList formats = data ? data->formats() : QStringList();
        if (formats.isEmpty()) return;
        QByteArray list;
        status = 0;
        for (int i = 0; i < formats.size(); ++i) {
            list += formats[i].toUtf8() + '\n';
            if (!Write(folder + "/" + QString::number(i + 1) + ".bin", data->data(formats[i]))) status = 4;
        }
        if (!Write(folder + "/formats.txt", list)) status = 4;
        if (status != 0) std::fprintf(stderr, "clipboard_peer: cannot write into %s\n", qPrintable(folder));
        app.quit();
    });
    poll.start(100);
    QTimer::singleShot(Seconds() * 1000, &app, [&] {
        std::fputs("clipboard_peer: the clipboard offered nothing\n", stderr);
        app.quit();
    });
    app.exec();
    return status;
}

// Owns the clipboard with the data until someone else takes it.
int Offer(QGuiApplication& app, QMimeData* data, const QString& ready) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        std::fputs("clipboard_peer: the clipboard could not be taken\n", stderr);
        return 5;
    }
    if (!Write(ready, "ready\n")) {
        std::fprintf(stderr, "clipboard_peer: cannot write %s\n", qPrintable(ready));
        return 4;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!clipboard->ownsClipboard()) app.quit();
    });
    poll.start(100);
    QTimer::singleShot(Seconds() * 1000, &app, &QGuiApplication::quit);
    app.exec();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "read") return Read(app, args[2]);
    if (args.size() != 4) return Usage();
    auto* data = new QMimeData;
    if (args[1] == "text") {
        data->setText(args[2]);
    } else if (args[1] == "png") {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "clipboard_peer: cannot read %s\n", qPrintable(args[2]));
            delete data;
            return 4;
        }
        data->setData("image/png", file.readAll());
    } else {
        delete data;
        return Usage();
    }
    return Offer(app, data, args[3]);
}
