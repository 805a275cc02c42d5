// Message boxes on QMessageBox, native dialogs from their resources, and
// what drives a modal run besides the program: scripted answers and the
// transcript.

#include "platform/toolkit/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/ControlParts.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/ModalRuns.h"
#include "platform/toolkit/internal/WindowParts.h"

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
    QMessageBox box(qtIcon(style), title, withLineBreaks(text), QMessageBox::NoButton, dialogOwner());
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

// ---------------------------------------------------------------------------
// Modal runs

ModalDriver::ModalDriver(UId window) : window_(window), id_(itemIdOf(window)) {
    const int32_t id = id_;
    if (auto answer = nextModalAnswer(ScriptKind::Dialog, [id](const ScriptAnswer& a) { return a.number == id; })) {
        actions_ = answer->actions;
        scripted_ = true;
    }
}

namespace {

std::string modifierNames(int32_t scriptMods) {
    std::string out;
    for (auto [bit, name] : {std::pair{kScriptCtrl, "Ctrl"}, std::pair{kScriptShift, "Shift"},
                             std::pair{kScriptAlt, "Alt"}}) {
        if (!(scriptMods & bit)) continue;
        if (!out.empty()) out += '+';
        out += name;
    }
    return out;
}

}  // namespace

void ModalDriver::perform(const ScriptAction& a) {
    const std::string id = std::to_string(id_), control = std::to_string(a.id);
    std::string why;
    bool done = true;
    switch (a.kind) {
    case ScriptAction::Kind::Text:
        done = scriptText(window_, a.id, toCp1252(QString::fromUtf8(a.text.c_str())), why);
        if (done) transcriptLine({"dialog-action", id, "text", control, a.text});
        break;
    case ScriptAction::Kind::Click:
        done = scriptClick(window_, a.id, why);
        if (done) transcriptLine({"dialog-action", id, "click", control});
        break;
    case ScriptAction::Kind::Check:
        done = scriptCheck(window_, a.id, a.value != 0, why);
        if (done) transcriptLine({"dialog-action", id, "check", control, std::to_string(a.value)});
        break;
    case ScriptAction::Kind::Select:
        done = scriptSelect(window_, a.id, a.value, why);
        if (done) transcriptLine({"dialog-action", id, "select", control, std::to_string(a.value)});
        break;
    case ScriptAction::Kind::Key: {
        int32_t mods = 0;
        if (a.value & kScriptShift) mods |= umod::Shift;
        if (a.value & kScriptCtrl) mods |= umod::Ctrl;
        if (a.value & kScriptAlt) mods |= umod::Alt;
        scriptKey(window_, a.id, mods);
        transcriptLine({"dialog-action", id, "key", control, modifierNames(a.value)});
        break;
    }
    }
    if (!done) {
        std::fprintf(stderr, "Veltrane: script: dialog %d cannot take the action: %s\n", id_, why.c_str());
        transcriptLine({"script-mismatch", "dialog", id, why});
    }
}

IdleStep ModalDriver::idle() {
    if (next_ < actions_.size()) {
        perform(actions_[next_++]);
        return IdleStep::Again;
    }
    if (!modalMustNotWait()) return IdleStep::Wait;
    // No one can answer: the cancel button, else the default button, once;
    // if that does not end the run, the run ends with 0.
    if (!pressed_) {
        pressed_ = true;
        UId button = cancelButtonOf(window_);
        pressedWhat_ = "cancel";
        if (!button) {
            button = defaultButtonOf(window_);
            pressedWhat_ = "default";
        }
        if (button && pressButton(button)) return IdleStep::Again;
    }
    gaveUp_ = true;
    Client quiet;
    UWNDEXECEND(quiet, window_, 0);
    return IdleStep::Stop;
}

void ModalDriver::finished(bool ended, intptr_t result) {
    finished_ = true;
    ended_ = ended;
    result_ = result;
}

ModalDriver::~ModalDriver() {
    for (size_t i = next_; i < actions_.size(); ++i) {
        std::fprintf(stderr, "Veltrane: script: dialog %d ended before its action %zu\n", id_, i + 1);
        transcriptLine({"script-unused", "dialog", std::to_string(id_), std::to_string(i + 1)});
    }
    const char* how = "failed";  // a failure left the run
    if (finished_) {
        if (!ended_) how = "abandoned";  // the application ended first
        else if (gaveUp_) how = "unanswered";
        else if (pressed_) how = pressedWhat_.c_str();
        else if (!findInstance(window_)) how = "closed";
        else how = scripted_ ? "script" : "answered";
    }
    transcriptLine({"dialog", std::to_string(id_), std::to_string(finished_ ? result_ : 0), how});
}

}  // namespace toolkit

UId UDLGLOAD(Client& c, UId file, int32_t id, UId owner) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Dialogs)) return 0;
    if (toolkit::injectedFailure(c, "UDLGLOAD", ucomp::Dialogs)) return 0;
    if (!toolkit::checkResourceFile(c, file)) return 0;
    return toolkit::loadNativeDialog(c, owner, id);
}

int UDLGMESSAGE(Client& c, UId owner, const char* text, const char* title, int32_t style) {
    (void)owner;  // every box is application-modal over the active window
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Dialogs)) return 0;
    if (toolkit::injectedFailure(c, "UDLGMESSAGE", ucomp::Dialogs)) return 0;
    int answer = toolkit::messageBox(text, title, style);
    if (answer == 0) toolkit::setStatus(c, ustatus::kDlgBadStyle, ucomp::Dialogs);
    return answer;
}
