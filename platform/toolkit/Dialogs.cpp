// Message boxes on QMessageBox, with scripted answers and the transcript.

#include "platform/toolkit/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/Cp1252.h"

namespace toolkit {
namespace {

bool validStyle(int32_t style) {
    if (style & ~0xFFFF) return false;
    int buttons = style & 0xF, icon = style & 0xF0, def = style & 0xF00, modality = style & 0xF000;
    return buttons <= 5 && icon <= 0x40 && def <= 0x200 && modality <= 0x2000;
}

QMessageBox::StandardButton qtButton(int answer) {
    switch (answer) {
    case uanswer::Ok: return QMessageBox::Ok;
    case uanswer::Cancel: return QMessageBox::Cancel;
    case uanswer::Abort: return QMessageBox::Abort;
    case uanswer::Retry: return QMessageBox::Retry;
    case uanswer::Ignore: return QMessageBox::Ignore;
    case uanswer::Yes: return QMessageBox::Yes;
    case uanswer::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon qtIcon(int32_t style) {
    switch (style & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// "\r\n", a lone "\r" and a lone "\n" are each one line break.
QString withLineBreaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar ch = text[i];
        if (ch == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += ch;
        }
    }
    return out;
}

// The answer Escape or closing the box gives: Cancel when the box has it, OK
// on a box with OK alone, otherwise none (the box must be answered).
int escapeAnswer(const std::vector<int>& buttons) {
    for (int b : buttons) {
        if (b == uanswer::Cancel) return b;
    }
    return buttons.size() == 1 ? buttons[0] : 0;
}

int askUser(const QString& title, const QString& text, int32_t style, const std::vector<int>& buttons, int def) {
    QMessageBox box(qtIcon(style), title, withLineBreaks(text), QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    for (int b : buttons) {
        QPushButton* button = box.addButton(qtButton(b));
        if (b == def) box.setDefaultButton(button);
        if (b == escapeAnswer(buttons)) box.setEscapeButton(button);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int b : buttons) {
        if (clicked && clicked == box.button(qtButton(b))) return b;
    }
    int esc = escapeAnswer(buttons);
    return esc ? esc : def;
}

}  // namespace

std::vector<int> messageBoxButtons(int32_t style) {
    if (!validStyle(style)) return {};
    switch (style & 0xF) {
    case 0: return {uanswer::Ok};
    case 1: return {uanswer::Ok, uanswer::Cancel};
    case 2: return {uanswer::Abort, uanswer::Retry, uanswer::Ignore};
    case 3: return {uanswer::Yes, uanswer::No, uanswer::Cancel};
    case 4: return {uanswer::Yes, uanswer::No};
    default: return {uanswer::Retry, uanswer::Cancel};
    }
}

int messageBoxDefault(int32_t style) {
    std::vector<int> buttons = messageBoxButtons(style);
    if (buttons.empty()) return 0;
    size_t index = static_cast<size_t>((style >> 8) & 0xF);
    return index < buttons.size() ? buttons[index] : buttons[0];
}

int messageBox(const char* text, const char* title, int32_t style) {
    std::vector<int> buttons = messageBoxButtons(style);
    if (buttons.empty()) return 0;
    const int def = messageBoxDefault(style);
    const QString qTitle = fromCp1252(title), qText = fromCp1252(text);

    int answer = 0;
    auto scripted = nextModalAnswer(ScriptKind::MsgBox, [&](const ScriptAnswer& a) {
        return !a.title || QString::fromUtf8(a.title->c_str()) == qTitle;
    });
    if (scripted) {
        for (int b : buttons) {
            if (b == scripted->number) answer = b;
        }
        if (!answer) {
            // The script expected another box: note it and answer as no one would.
            std::fprintf(stderr, "Veltrane: script line %d answers %d, which the box \"%s\" does not offer\n",
                         scripted->line, scripted->number, qTitle.toUtf8().constData());
            transcriptLine({"script-mismatch", "msgbox", std::to_string(scripted->number)});
            answer = def;
        }
    } else if (modalMustNotWait()) {
        answer = def;
    } else if (!QApplication::instance()) {
        // Nothing to show it on: keep the text where someone can read it.
        std::fprintf(stderr, "%s: %s\n", qTitle.toLocal8Bit().constData(), qText.toLocal8Bit().constData());
        answer = def;
    } else {
        answer = askUser(qTitle, qText, style, buttons, def);
    }

    char styleText[16];
    std::snprintf(styleText, sizeof styleText, "0x%X", static_cast<unsigned>(style));
    transcriptLine({"msgbox", styleText, qTitle.toUtf8().toStdString(), qText.toUtf8().toStdString(),
                    std::to_string(answer)});
    return answer;
}

}  // namespace toolkit

int UDLGMESSAGE(Client& c, UId owner, const char* text, const char* title, int32_t style) {
    (void)owner;  // every box is application-modal over the active window
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Dialogs)) return 0;
    if (toolkit::injectedFailure(c, "UDLGMESSAGE", ucomp::Dialogs)) return 0;
    int answer = toolkit::messageBox(text, title, style);
    if (answer == 0) toolkit::setStatus(c, ustatus::kDlgBadStyle, ucomp::Dialogs);
    return answer;
}
