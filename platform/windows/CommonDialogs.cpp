// The font dialog runs in three steps so that no program code runs inside
// Qt: the hook sees the start (WM_INITDIALOG) before the dialog is shown,
// the dialog runs (or a scripted answer is taken), and on OK the hook sees
// IDOK before the results are written back. The hook works on the dialog's
// items through the calls below, which act on this run's state alone.
#include "platform/windows/CommonDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QSpinBox>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/Cp1252.h"

namespace {

// Carries what one ChooseFont call shares with the program's hook. The hook fills the colour list
// and switches items on or off through the calls at the end, the dialog or a script then makes a
// choice from that state, and the results go back into the caller's record. Rows of names and data
// match one to one, so a row number indexes both, and current is such a row or -1.
struct FontDialogRun {
    HWND dialog = 0, colours = 0, strikeout = 0;
    bool coloursEnabled = true, strikeoutEnabled = true;
    std::vector<std::string> names;
    std::vector<LPARAM> data;
    int32_t current = -1;
};

// The run the item calls act on. It is null while no ChooseFont is running, and those calls then
// answer 0, FALSE or CB_ERR.
FontDialogRun* gRun = nullptr;

// Makes its run the current one and puts the previous one back on every way out of ChooseFont. A
// hook that opens a second font dialog therefore gets a fresh run, and the outer run continues
// afterwards. It must not be copied, because gRun points into it.
struct RunScope {
    FontDialogRun run;
    FontDialogRun* previous;
    RunScope() : previous(gRun) {
        run.dialog = toolkit::allocateId(toolkit::IdKind::Other);
        run.colours = toolkit::allocateId(toolkit::IdKind::Other);
        run.strikeout = toolkit::allocateId(toolkit::IdKind::Other);
        gRun = &run;
    }
    ~RunScope() { gRun = previous; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

// What the dialog answered.
struct FontChoice {
    std::string face;
    int32_t points = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
    int32_t colour = -1;  // the colour list's row, -1 none
};

// Converts a pixel height at 96 pixels per inch to points and ignores the sign: -16 gives 16 * 72
// / 96 = 12. Height 0 asks for the default, taken as 12 points.
int32_t PointsOf(const LOGFONT& lf) {
    if (lf.lfHeight == 0) return 12;
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(std::abs(lf.lfHeight) * 72.0 / 96.0)));
}

// Takes choice as the starting values and writes to it only on OK, so a cancel leaves it as it
// was. It needs gRun set. The layout hands the widgets to the dialog on the stack, which deletes
// them when the function returns.
bool RunQtDialog(const CHOOSEFONT& cf, FontChoice& choice) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout(&dialog);
    auto* family = new QComboBox;
    for (const QString& name : QFontDatabase::families())
        if (QFontDatabase::isSmoothlyScalable(name) || !(cf.Flags & CF_SCALABLEONLY)) family->addItem(name);
    // The match ignores case. A face that is not listed gives -1, which shows no selection.
    const int at = family->findText(toolkit::fromCp1252(choice.face), Qt::MatchFixedString);
    family->setCurrentIndex((cf.Flags & CF_NOFACESEL) ? -1 : at);
    auto* size = new QSpinBox;
    size->setRange(1, 999);
    size->setValue(choice.points);
    auto* bold = new QCheckBox(QStringLiteral("Bold"));
    auto* italic = new QCheckBox(QStringLiteral("Italic"));
    auto* underline = new QCheckBox(QStringLiteral("Underline"));
    auto* strikeout = new QCheckBox(QStringLiteral("Strikeout"));
    bold->setChecked(choice.bold);
    italic->setChecked(choice.italic);
    underline->setChecked(choice.underline);
    strikeout->setChecked(choice.strikeout);
    strikeout->setEnabled(gRun->strikeoutEnabled);
    auto* colour = new QComboBox;
    for (const std::string& name : gRun->names) colour->addItem(toolkit::fromCp1252(name));
    // Set after the items are added, since a combo box selects its first item by itself; a current
    // of -1 has to end up as no selection.
    colour->setCurrentIndex(gRun->current);
    colour->setEnabled(gRun->coloursEnabled);
    form->addRow(QStringLiteral("Font:"), family);
    form->addRow(QStringLiteral("Size:"), size);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(underline);
    form->addRow(strikeout);
    form->addRow(QStringLiteral("Color:"), colour);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    // With no family selected the incoming face is kept.
    if (family->currentIndex() >= 0) choice.face = toolkit::toCp1252(family->currentText());
    choice.points = size->value();
    choice.bold = bold->isChecked();
    choice.italic = italic->isChecked();
    choice.underline = underline->isChecked();
    // A box that was ticked from the log font and then disabled by the hook still reads as
    // checked, so the enabled flag is tested too.
    choice.strikeout = strikeout->isChecked() && gRun->strikeoutEnabled;
    choice.colour = colour->currentIndex();
    return true;
}

}  // namespace

BOOL ChooseFont(CHOOSEFONT* cf) {
    if (!cf || !cf->lpLogFont) return FALSE;
    RunScope scope;
    // The hook runs before anything is read from the log font, so its changes to that record count
    // as well as its colour rows.
    if ((cf->Flags & CF_ENABLEHOOK) && cf->lpfnHook)
        cf->lpfnHook(gRun->dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(cf));

    const LOGFONT& in = *cf->lpLogFont;
    FontChoice choice;
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        // A name that fills the whole array has no terminator, hence the bounded length.
        choice.face.assign(in.lfFaceName, strnlen(in.lfFaceName, LF_FACESIZE));
        choice.points = PointsOf(in);
        // Every weight above normal becomes bold, so 500 comes in as bold and goes back as
        // FW_BOLD.
        choice.bold = in.lfWeight > FW_NORMAL;
        choice.italic = in.lfItalic != 0;
        choice.underline = in.lfUnderline != 0;
        choice.strikeout = in.lfStrikeOut != 0;
    } else {
        choice.points = 12;
    }
    choice.colour = gRun->current;

    bool ok = false;
    // A scripted answer replaces the dialog. With neither a script answer nor permission to wait,
    // ok stays false and the call ends as a cancel.
    if (auto answer = toolkit::nextModalAnswer(toolkit::ScriptKind::Font)) {
        ok = answer->ok;
        if (ok) {
            if (answer->has("face")) choice.face = toolkit::toCp1252(QString::fromStdString(answer->options.at("face")));
            choice.points = std::clamp(answer->numberOption("size", choice.points), int32_t{1}, int32_t{999});
            // Styles the script does not name are switched off, even if the log font had them,
            // whereas a missing face, size or colour keeps its starting value.
            choice.bold = answer->has("bold");
            choice.italic = answer->has("italic");
            choice.underline = answer->has("underline");
            choice.strikeout = false;
            if (answer->has("colour")) {
                // The script counts colour rows from 1: 3 means row 2, and 0 or a number past the
                // end means no colour.
                const int32_t row = answer->numberOption("colour", 0) - 1;
                choice.colour = row >= 0 && row < static_cast<int32_t>(gRun->names.size()) ? row : -1;
            }
        }
    } else if (!toolkit::modalMustNotWait()) {
        ok = RunQtDialog(*cf, choice);
    }
    toolkit::transcriptLine({"font", ok ? "ok" : "cancel", toolkit::transcriptField(choice.face)});
    if (!ok) return FALSE;
    // Leaves one byte for the terminator that the memset below provides.
    if (choice.face.size() >= LF_FACESIZE) choice.face.resize(LF_FACESIZE - 1);
    // Stored before the hook sees IDOK, so its CB_GETCURSEL answers the user's row.
    gRun->current = choice.colour;

    if ((cf->Flags & CF_ENABLEHOOK) && cf->lpfnHook) cf->lpfnHook(gRun->dialog, WM_COMMAND, IDOK, 0);

    LOGFONT& out = *cf->lpLogFont;
    std::memset(out.lfFaceName, 0, sizeof out.lfFaceName);
    std::memcpy(out.lfFaceName, choice.face.data(), choice.face.size());
    // The reverse of PointsOf: 12 points give -16. The negative sign asks for character height
    // rather than cell height. At the limit of 999 points the result is -1332, well inside 16
    // bits.
    out.lfHeight = static_cast<int16_t>(-std::lround(choice.points * 96.0 / 72.0));
    out.lfWeight = choice.bold ? FW_BOLD : FW_NORMAL;
    out.lfItalic = choice.italic ? 1 : 0;
    out.lfUnderline = choice.underline ? 1 : 0;
    out.lfStrikeOut = choice.strikeout ? 1 : 0;
    cf->iPointSize = static_cast<int16_t>(choice.points * 10);
    // The colour is the item data the hook attached to the row. With no row chosen rgbColors keeps
    // its value, and the upper bound matters because the hook may have shortened the list during
    // IDOK.
    if (choice.colour >= 0 && choice.colour < static_cast<int32_t>(gRun->data.size()))
        cf->rgbColors = static_cast<COLORREF>(gRun->data[static_cast<size_t>(choice.colour)]);
    cf->nFontType = (cf->Flags & CF_PRINTERFONTS) ? PRINTER_FONTTYPE : SCREEN_FONTTYPE;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (!gRun || dialog != gRun->dialog) return 0;
    if (id == kFontDlgColours) return gRun->colours;
    if (id == kFontDlgStrikeout) return gRun->strikeout;
    return 0;
}

// Only the flag changes. RunQtDialog reads it while building the widgets, so a call made at
// WM_INITDIALOG shows in the dialog.
BOOL EnableWindow(HWND item, BOOL enable) {
    if (!gRun || !item) return FALSE;
    bool* flag = item == gRun->colours ? &gRun->coloursEnabled : item == gRun->strikeout ? &gRun->strikeoutEnabled : nullptr;
    if (!flag) return FALSE;
    // Answers whether the item was disabled before.
    const BOOL wasDisabled = *flag ? FALSE : TRUE;
    *flag = enable != FALSE;
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND item) {
    if (!gRun || !item) return FALSE;
    if (item == gRun->colours) return gRun->coloursEnabled ? TRUE : FALSE;
    if (item == gRun->strikeout) return gRun->strikeoutEnabled ? TRUE : FALSE;
    return FALSE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!gRun || dialog != gRun->dialog || id != kFontDlgColours) return CB_ERR;
    FontDialogRun& r = *gRun;
    // Counted before the message is carried out, so it is also the index of the row that
    // CB_ADDSTRING appends.
    const auto count = static_cast<int32_t>(r.names.size());
    const auto row = static_cast<int32_t>(static_cast<intptr_t>(wParam));
    switch (message) {
    case CB_RESETCONTENT:
        r.names.clear();
        r.data.clear();
        r.current = -1;
        return 0;
    case CB_ADDSTRING:
        // The text is copied, so the hook may reuse its buffer; a null pointer adds an empty name.
        r.names.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
        r.data.push_back(0);
        return count;
    case CB_GETCURSEL: return r.current >= 0 ? r.current : CB_ERR;
    case CB_SETCURSEL:
        // A row of -1 is the usual way to clear the selection, and it answers CB_ERR like any row
        // out of range.
        if (row < 0 || row >= count) {
            r.current = -1;
            return CB_ERR;
        }
        r.current = row;
        return row;
    case CB_GETITEMDATA: return row >= 0 && row < count ? r.data[static_cast<size_t>(row)] : CB_ERR;
    case CB_SETITEMDATA:
        if (row < 0 || row >= count) return CB_ERR;
        r.data[static_cast<size_t>(row)] = lParam;
        return 1;
    default: return CB_ERR;
    }
}
