// Printing on Qt's print support.
//
// Index:
//   1. devices: the default device, the "PDF file" device, the system printers
//   2. sessions and their setup (paper, orientation, margins in points)
//   3. attributes
//   4. dialogs: device list, page setup, print job
//   5. saved setups: the blob of UPRSAVE and UPRRESTORE
//   6. print documents: PDF through a save file (a reader never sees half a
//      file), system printers through QPrinter
//
// Geometry is kept in points and converted to device units at the session's
// resolution, which is lowered (halved) when a page would not fit 16-bit
// device coordinates.

#include "platform/toolkit/Printing.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Transcript.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/RealFonts.h"

namespace {

// With 72 points to the inch, 288 / 72 = 4, so a 31-point margin is exactly 124 device units and
// whole point values convert without rounding. Letter paper comes to 2448 x 3168 units, far below
// kMaxDevice.
constexpr int kPdfDpi = 288;          // a whole 4 device pixels per point
// Also the upper clamp wherever a width, height, copy count or page number is narrowed to int16_t,
// so that a large value stops at 32767 instead of wrapping to a negative one.
constexpr int kMaxDevice = 32767;     // device coordinates are 16-bit
constexpr double kMaxPaperPoints = 14400;  // 200 inches: larger setups are refused

// Writes at most size - 1 bytes of the cp1252 text and the terminator.
void copyProgramText(const QString& text, char* out, int size) {
    // size must be at least 1, because size - 1 is cast to an unsigned type. The encoding has one
    // byte per character, so cutting the text short cannot split a character. Bytes behind the
    // terminator are left as they were.
    std::string bytes = toolkit::toCp1252(text);
    size_t n = std::min(bytes.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, bytes.data(), n);
    out[n] = 0;
}

// ---------------------------------------------------------------------------
// Grafs. The printer's measuring contexts and print documents are grafs of the
// graphics component; these are the only places printing makes or drops one.

// A measuring graf: a 1 x 1 scratch image at the device's resolution.
UId openMeasuringGraf(int dpiX, int dpiY) {
    // What matters here is the resolution and the font choice; the single pixel only gives the
    // graf a surface. The graf owns the image through ownImage, and image is a plain pointer to
    // the same object, which stays valid when the unique_ptr to the graf is moved.
    auto g = std::make_unique<toolkit::Graf>();
    g->ownImage = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    g->ownImage->fill(Qt::white);
    g->image = g->ownImage.get();
    g->kind = toolkit::GrafKind::PrinterMeasuring;
    g->fakeFonts = toolkit::fakeFonts() ? 1 : 0;
    g->dpiX = dpiX;
    g->dpiY = dpiY;
    g->baseClip = g->clip = QRegion(0, 0, 1, 1);
    return toolkit::openGraf(std::move(g));
}

// A print document's graf paints straight onto the printer's painter, whose
// device origin is the printable area's top-left: shapes stay vector and text
// stays text.
UId openPrintGraf(QPainter* painter, int width, int height, int dpi) {
    // The painter is borrowed: it belongs to the PrintDocument and must outlive the graf. Both
    // ways of finishing a document therefore close the graf before they end the painter.
    auto g = std::make_unique<toolkit::Graf>();
    g->painter = painter;
    g->deviceSize = QSize(width, height);
    g->kind = toolkit::GrafKind::PrintDocument;
    g->fakeFonts = toolkit::fakeFonts() ? 1 : 0;
    g->dpiX = g->dpiY = dpi;
    g->baseClip = g->clip = QRegion(0, 0, width, height);
    return toolkit::openGraf(std::move(g));
}

void closePrintGraf(UId graf) { toolkit::closeGraf(graf); }

// ---------------------------------------------------------------------------
// 1. Devices

struct Device {
    // UPRGETATTRS hands this out, so a program that opened the default device learns which device
    // it really got.
    UId id = 0;            // the concrete device (never the default id)
    QString name;
    bool pdf = true;
    QPrinterInfo info;     // system printers only
    int dpi = kPdfDpi;
    bool colour = true;
    // Also the source of the minimum margins that applyLayout enforces, so it must stay the
    // device's own layout while the session's layout changes.
    QPageLayout layout;    // the device's own setup, in points
};

// A variable that is set but empty counts as not set. The environment is read at each call and
// nothing is cached.
bool printToFile() {
    const char* v = std::getenv("VELTRANE_PRINT_TO");
    return v && *v;
}

// Letter is 612 x 792 points, so these margins leave a printable area of 552 x 730 points, or 2208
// x 2920 units at 288 dpi. The minimum margins are zero, so a page setup may go right to the
// paper's edge.
QPageLayout pdfLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(30, 31, 30, 31), QPageLayout::Point, QMarginsF(0, 0, 0, 0));
}

Device pdfDevice() {
    Device d;
    d.id = kUPrPdfDevice;
    d.name = QStringLiteral("PDF file");
    d.layout = pdfLayout();
    return d;
}

Device systemDevice(UId id, const QPrinterInfo& info) {
    Device d;
    d.id = id;
    d.name = info.printerName();
    d.pdf = false;
    d.info = info;
    // A temporary QPrinter is the way to ask for the resolution and the default page; nothing is
    // printed with it. A resolution that is not positive is replaced by 300, since later
    // conversions multiply by it.
    QPrinter probe(info, QPrinter::HighResolution);
    d.dpi = probe.resolution() > 0 ? probe.resolution() : 300;
    d.colour = info.defaultColorMode() == QPrinter::Color;
    d.layout = probe.pageLayout();
    // Converts the margins and the minimum margins along with the units, so later comparisons set
    // points against points.
    d.layout.setUnits(QPageLayout::Point);
    // A printer that reports no usable page gets the PDF page instead, so a session does not start
    // with an empty printable area.
    if (!d.layout.isValid() || d.layout.paintRect().isEmpty()) {
        d.layout = pdfLayout();
        d.layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    }
    return d;
}

// Turns an id into a full device description. A system printer's id is kUPrFirstSystemDevice plus
// its position in Qt's printer list, so the third printer is the first id plus 2. The position
// holds only while the list stays the same, which is why UPRVALIDATE searches by name. An id out
// of range or past the list's end gives nullopt.
std::optional<Device> findDevice(UId id) {
    if (id == kUPrPdfDevice) return pdfDevice();
    if (id == kUPrDefaultDevice) {
        if (printToFile()) return pdfDevice();
        QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (def.isNull()) return pdfDevice();
        // The default printer has to be found in the list because its id is its position there. If
        // there is no default, or the list lacks it, the PDF device takes its place, so the
        // default id resolves even on a machine without printers.
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all[i].printerName() == def.printerName())
                return systemDevice(kUPrFirstSystemDevice + static_cast<UId>(i), all[i]);
        return pdfDevice();
    }
    if (id >= kUPrFirstSystemDevice && id < kUPrFirstSystemDevice + 0x10000) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        qsizetype index = static_cast<qsizetype>(id - kUPrFirstSystemDevice);
        if (index < all.size()) return systemDevice(id, all[index]);
    }
    return std::nullopt;
}

// The PDF device's name matches in any case and is tried first; a system printer's name must match
// exactly, and the first match wins. The returned id is the printer's present position, which may
// differ from the one it had when a session was opened.
std::optional<Device> findDeviceByName(const QString& name) {
    if (name.compare(QStringLiteral("PDF file"), Qt::CaseInsensitive) == 0) return pdfDevice();
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].printerName() == name)
            return systemDevice(kUPrFirstSystemDevice + static_cast<UId>(i), all[i]);
    return std::nullopt;
}

// The resolution at which the page fits 16-bit device coordinates.
int fittingDpi(int dpi, const QPageLayout& layout) {
    // Uses the whole paper, not just the printable area, so both sizes that UPRGETATTRS reports
    // fit. Example: a side of 14400 points at 288 dpi needs 57600 units, which is too many; halved
    // once to 144 dpi it needs 28800, which fits. The loop stops at 1 dpi.
    QRectF full = layout.fullRectPoints();
    double longest = std::max(full.width(), full.height());
    while (dpi > 1 && longest * dpi / 72.0 > kMaxDevice) dpi /= 2;
    return dpi;
}

// Rounds to the nearest unit: 31 points at 300 dpi is 129.17 and becomes 129. Callers clamp the
// result before they store it in 16 bits.
int toDevice(double points, int dpi) { return static_cast<int>(std::lround(points * dpi / 72.0)); }

// ---------------------------------------------------------------------------
// 2. Sessions

struct PrintDocument {
    // Also the path named in the transcript when the document fails.
    QString path;                       // PDF output, empty for a system printer
    // The order of these members matters. They are destroyed from last to first, so the painter
    // goes before the writer or printer it paints on, and the writer goes before the file it
    // writes to.
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QWidget> cancelBox;
    // Stays null when no Cancel box was shown, which pressPrintCancel relies on.
    QPushButton* cancelButton = nullptr;  // inside cancelBox
    UId graf = 0;
    // Counts started pages. Zero means that the painter's initial page is still unused, and at
    // UPRENDDOC that there is nothing worth keeping.
    int pages = 0;
    // Enforces strict pairing: UPRSTARTPAGE needs it false and UPRENDPAGE needs it true.
    bool pageOpen = false;
    bool cancelled = false;             // set by the Cancel button
    bool failureTold = false;           // the transcript has said the print failed
};

// Open goes together with a non-null Session::doc; in the other states doc is null. None means
// that no document was ever started, which lets UPRENDDOC tell a call out of order from a document
// that is already over. A new document may start from each state except Open.
enum class DocState { None, Open, Ended, Aborted };

struct Session {
    Device device;
    QPageLayout layout;                 // paper, orientation, margins in points
    // Kept for the program to read back through UPRGETATTRS; the printer itself is told to make
    // one copy.
    int16_t copies = 1;
    int16_t firstPage = 1;
    // 0 means up to the end, so the pair 1 and 0 stands for the whole document.
    int16_t lastPage = 0;
    QString chosenFile;                 // the PDF file chosen in the job dialog
    std::unique_ptr<PrintDocument> doc;
    DocState docState = DocState::None;
    // Lets UPRABORTDOC delete a file even after the document has ended. Empty after printing to a
    // system printer, after a failure and after a document that was dropped.
    QString justFinished;               // the PDF the last UPRENDDOC wrote, until the next document
};

struct PrintState {
    std::map<UId, std::unique_ptr<Session>> sessions;
    // Goes up with each attempt to start a document, including those that then fail, and supplies
    // the %n of the output path.
    int jobNumber = 0;
    bool stopHookSet = false;
};

// The state is allocated once and never deleted, so no destructor touches Qt objects while the
// process is exiting.
PrintState& printing() {
    static PrintState* s = new PrintState;
    return *s;
}

void discardDocument(Session& s);

void ensureStopHook() {
    // Registers the cleanup once for each run of the component. The hook clears the flag again, so
    // a session opened after a restart registers it anew.
    PrintState& p = printing();
    if (p.stopHookSet) return;
    p.stopHookSet = true;
    toolkit::onStop(ucomp::Printing, [] {
        PrintState& st = printing();
        for (auto& [id, session] : st.sessions) {
            // Documents go first, while their sessions still exist. discardDocument does not touch
            // the map, so the loop's iterators stay valid; the map is emptied only after the loop.
            discardDocument(*session);
            toolkit::releaseId(id);
        }
        st.sessions.clear();
        st.stopHookSet = false;
    });
}

// Opening step of each entry point. The old status is cleared first so that what the program reads
// afterwards belongs to this call; then come the check that the component is started and the
// failure a test may have injected. On false the caller returns its own failure value at once.
bool begin(Client& c, const char* call) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Printing)) return false;
    return !toolkit::injectedFailure(c, call, ucomp::Printing);
}

// Sets kPrBadSession itself when it returns null, so callers just return. The pointer is borrowed
// from the map and is good until UPRCLOSE or the stop hook removes the session.
Session* findSession(Client& c, UId id) {
    auto& sessions = printing().sessions;
    auto it = sessions.find(id);
    if (toolkit::idKind(id) != toolkit::IdKind::PrintSession || it == sessions.end()) {
        toolkit::setStatus(c, ustatus::kPrBadSession, ucomp::Printing);
        return nullptr;
    }
    return it->second.get();
}

// Worked out from the current layout at each call, not stored. Choosing a larger paper can
// therefore lower the resolution that UPRGETATTRS reports.
int sessionDpi(const Session& s) { return fittingDpi(s.device.dpi, s.layout); }

void fail(Client& c, int16_t code) { toolkit::setStatus(c, code, ucomp::Printing); }

// Applies a layout from a dialog or a saved setup, kept within the device's
// own minimum margins. False when the result has no printable area.
bool applyLayout(Session& s, QPageLayout layout) {
    // The units are converted first so that the margins can be compared with the device's, which
    // are in points. Each side is raised on its own: a left margin of 10 against a minimum of 18
    // becomes 18, while a right margin of 40 stays.
    layout.setUnits(QPageLayout::Point);
    QMarginsF minimum = s.device.layout.minimumMargins();
    QMarginsF m = layout.margins();
    m = QMarginsF(std::max(m.left(), minimum.left()), std::max(m.top(), minimum.top()),
                  std::max(m.right(), minimum.right()), std::max(m.bottom(), minimum.bottom()));
    QPageLayout result(layout.pageSize(), layout.orientation(), m, QPageLayout::Point, minimum);
    if (!result.isValid() || result.paintRect().width() < 1 || result.paintRect().height() < 1)
        return false;
    // Reached only when at least one point by one point is left to print on; on false the session
    // keeps its former layout.
    s.layout = result;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sessions and contexts

UId UPROPEN(Client& c, UId device, int32_t) {
    if (!begin(c, "UPROPEN")) return 0;
    std::optional<Device> d = findDevice(device);
    if (!d) {
        fail(c, ustatus::kPrNoPrinter);
        return 0;
    }
    ensureStopHook();
    auto s = std::make_unique<Session>();
    // The layout must be copied before the next line moves the device away.
    s->layout = d->layout;
    s->device = std::move(*d);
    UId id = toolkit::allocateId(toolkit::IdKind::PrintSession);
    printing().sessions.emplace(id, std::move(s));
    return id;
}

void UPRCLOSE(Client& c, UId session) {
    if (!begin(c, "UPRCLOSE")) return;
    Session* s = findSession(c, session);
    if (!s) return;
    // An open document is dropped, not finished, so a program that wants its output must call
    // UPRENDDOC first. A PDF that was already finished stays on disk.
    discardDocument(*s);
    printing().sessions.erase(session);
    toolkit::releaseId(session);
}

// Needs no session. The resolution is lowered by the same rule as a session's, so text measured
// here matches a session on the same device that still has the device's own page. The graf is not
// recorded in any session, so UPRCLOSE does not close it.
UId UPRGETCONTEXT(Client& c, UId device) {
    if (!begin(c, "UPRGETCONTEXT")) return 0;
    std::optional<Device> d = findDevice(device);
    if (!d) {
        fail(c, ustatus::kPrNoPrinter);
        return 0;
    }
    int dpi = fittingDpi(d->dpi, d->layout);
    return openMeasuringGraf(dpi, dpi);
}

bool UPRVALIDATE(Client& c, UId session, int32_t) {
    if (!begin(c, "UPRVALIDATE")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    // The PDF device depends on no installed printer. A system printer is looked up by name
    // because its position in the list may have changed since UPROPEN.
    if (s->device.pdf) return true;
    std::optional<Device> d = findDeviceByName(s->device.name);
    if (!d) {
        fail(c, ustatus::kPrNoPrinter);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 3. Attributes

bool UPRGETATTRS(Client& c, UId session, UPrAttrs* rec, uint32_t mask) {
    if (!begin(c, "UPRGETATTRS")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    if (!rec) {
        fail(c, ustatus::kPrBadSession);
        return false;
    }
    // One resolution serves the page sizes and the resolution fields alike, so the two agree
    // within a call. Groups left out of the mask keep what the caller had in the record.
    int dpi = sessionDpi(*s);
    if (mask & kUPrRange) {
        rec->copies = s->copies;
        rec->firstPage = s->firstPage;
        rec->lastPage = s->lastPage;
    }
    if (mask & kUPrPage) {
        // paperWidth and paperHeight cover the whole sheet in its orientation, while printable is
        // the area inside the margins, moved to the origin. For the PDF device's own setup they
        // are 2448 x 3168 and 0, 0, 2208, 2920. The clamp's lower bound of 1 keeps a size from
        // rounding to nothing.
        QRectF full = s->layout.fullRectPoints();
        QRectF paint = s->layout.paintRect(QPageLayout::Point);
        rec->scalePercent = 100;
        rec->paperWidth = static_cast<int16_t>(std::clamp(toDevice(full.width(), dpi), 1, kMaxDevice));
        rec->paperHeight = static_cast<int16_t>(std::clamp(toDevice(full.height(), dpi), 1, kMaxDevice));
        rec->printable = URect{0, 0,
                               static_cast<int16_t>(std::clamp(toDevice(paint.width(), dpi), 1, kMaxDevice)),
                               static_cast<int16_t>(std::clamp(toDevice(paint.height(), dpi), 1, kMaxDevice))};
        rec->value48 = 0;
        rec->value50 = 0;
    }
    if (mask & kUPrIdentity) {
        rec->flag = s->device.colour ? 1 : 0;
        rec->device = s->device.id;
        // A null buffer skips just the name. Otherwise it must have room for kUPrNameSize bytes; a
        // longer name is cut.
        if (rec->nameBuffer) copyProgramText(s->device.name, rec->nameBuffer, kUPrNameSize);
    }
    if (mask & kUPrResolution) {
        rec->resX = static_cast<int16_t>(dpi);
        rec->resY = static_cast<int16_t>(dpi);
    }
    return true;
}

bool UPRSETATTRS(Client& c, UId session, const UPrAttrs* rec, uint32_t mask) {
    if (!begin(c, "UPRSETATTRS")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    if (!rec) {
        fail(c, ustatus::kPrBadSession);
        return false;
    }
    // The range is the one group a program can change here; other mask bits have no effect and the
    // call still succeeds. Values below the minimum are raised: copies of -3 become 1, and a last
    // page of -1 becomes 0, which means up to the end.
    if (mask & kUPrRange) {
        s->copies = std::max<int16_t>(rec->copies, 1);
        s->firstPage = std::max<int16_t>(rec->firstPage, 1);
        s->lastPage = std::max<int16_t>(rec->lastPage, 0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// 4. Dialogs
//
// Every dialog leaves a transcript line with its outcome. Under the print-to
// setting none is shown; a scripted answer is used when the script has one;
// with a script set but used up, or in a headless run, the dialog is
// cancelled; otherwise Qt's own dialog runs (no program code runs inside).

namespace {

std::string orientationText(const QPageLayout& layout) {
    return layout.orientation() == QPageLayout::Landscape ? "landscape" : "portrait";
}

void transcribePageSetup(const Session& s) {
    // The page size's key is written, and paperByName accepts the same key, so a value copied from
    // a transcript works as a script's paper option.
    toolkit::transcriptLine({"pagesetup", "ok", "paper=" + s.layout.pageSize().key().toStdString(),
                             "orientation=" + orientationText(s.layout)});
}

void transcribePrint(const Session& s) {
    toolkit::transcriptLine({"print", "ok", "copies=" + std::to_string(s.copies),
                             "from=" + std::to_string(s.firstPage), "to=" + std::to_string(s.lastPage)});
}

// A script line that names what no dialog here offers: said on standard
// error and in the transcript, and answered as a cancel.
void scriptMismatch(const toolkit::ScriptAnswer& a, const char* kind, const std::string& what) {
    // This only reports. The caller must leave its own result at cancelled.
    std::fprintf(stderr, "Veltrane: script line %d: %s offers no %s\n", a.line, kind, what.c_str());
    toolkit::transcriptLine({"script-mismatch", kind, what});
}

std::optional<QPageSize> paperByName(const QString& name) {
    // Tries each size Qt knows by its key and by its display name, in any case; the first match
    // wins. Without a match the page dialog reports a mismatch and counts as cancelled.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.key().compare(name, Qt::CaseInsensitive) == 0 ||
            size.name().compare(name, Qt::CaseInsensitive) == 0)
            return size;
    }
    return std::nullopt;
}

// A QPrinter set up like the session, for Qt's dialogs.
std::unique_ptr<QPrinter> dialogPrinter(const Session& s) {
    std::unique_ptr<QPrinter> p;
    if (s.device.pdf) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        // A file chosen in an earlier job dialog is offered again; without one the suggestion is
        // Print.pdf in the working directory.
        p->setOutputFileName(s.chosenFile.isEmpty() ? QDir::current().filePath(QStringLiteral("Print.pdf"))
                                                    : s.chosenFile);
    } else {
        p = std::make_unique<QPrinter>(s.device.info, QPrinter::HighResolution);
    }
    // Comes last, so the layout is given to the printer with its output format already settled.
    p->setPageLayout(s.layout);
    return p;
}

}  // namespace

UId UPRDEVICEDIALOG(Client& c, int16_t) {
    if (!begin(c, "UPRDEVICEDIALOG")) return 0;
    // The PDF device is the answer here because UPRSTARTDOC writes to a file under this setting,
    // whichever device the session has.
    if (printToFile()) {
        toolkit::transcriptLine({"device", "PDF file"});
        return kUPrPdfDevice;
    }
    // Stays 0 for a cancel, for a script that names an unknown printer and for a dialog that must
    // not wait. The transcript line and the return value both follow from it.
    UId chosen = 0;
    QString name;
    if (auto answer = toolkit::nextModalAnswer(toolkit::ScriptKind::Device)) {
        if (std::optional<Device> d = findDeviceByName(QString::fromStdString(answer->text))) {
            chosen = d->id;
            name = d->name;
        } else {
            scriptMismatch(*answer, "device", answer->text);
        }
    } else if (!toolkit::modalMustNotWait()) {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Printer"));
        // The dialog owns the widgets made with new here and deletes them when it leaves the
        // scope.
        auto* list = new QListWidget(&dialog);
        list->addItem(QStringLiteral("PDF file"));
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        for (const QPrinterInfo& info : all) list->addItem(info.printerName());
        // Preselects the PDF row, so pressing OK straight away gives a valid choice.
        list->setCurrentRow(0);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        auto* box = new QVBoxLayout(&dialog);
        box->addWidget(list);
        box->addWidget(buttons);
        if (dialog.exec() == QDialog::Accepted && list->currentRow() >= 0) {
            int row = list->currentRow();
            // Row 0 is the PDF entry, so a printer's row is one more than its position in the
            // list: row 3 gives kUPrFirstSystemDevice + 2. This agrees with findDevice only
            // because the rows were added in the list's order.
            chosen = row == 0 ? kUPrPdfDevice : kUPrFirstSystemDevice + static_cast<UId>(row - 1);
            name = list->currentItem()->text();
        }
    }
    toolkit::transcriptLine({"device", chosen ? name.toStdString() : std::string("cancel")});
    return chosen;
}

bool UPRPAGEDIALOG(Client& c, UId session, int32_t, int32_t, int32_t) {
    if (!begin(c, "UPRPAGEDIALOG")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    bool confirmed = false;
    // Confirms the session's setup as it stands; the layout is not touched.
    if (printToFile()) {
        confirmed = true;
    } else if (auto answer = toolkit::nextModalAnswer(toolkit::ScriptKind::PageSetup)) {
        // The script's changes go into a copy, so an unknown paper name or a page without
        // printable area leaves the session as it was.
        QPageLayout layout = s->layout;
        confirmed = answer->ok;
        if (confirmed && answer->has("paper")) {
            std::optional<QPageSize> paper = paperByName(QString::fromStdString(answer->options.at("paper")));
            if (paper) {
                layout.setPageSize(*paper);
            } else {
                scriptMismatch(*answer, "pagesetup", "paper " + answer->options.at("paper"));
                confirmed = false;
            }
        }
        // The value "landscape" must match exactly; a different one selects portrait. Without the
        // option the present orientation is kept.
        if (confirmed && answer->has("orientation"))
            layout.setOrientation(answer->options.at("orientation") == "landscape" ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
        // A scripted "ok" can still end as a cancel when margins and paper leave nothing to print
        // on.
        if (confirmed) confirmed = applyLayout(*s, layout);
    } else if (!toolkit::modalMustNotWait()) {
        // The dialog works on this printer through a plain pointer, so the printer is declared
        // first and destroyed last.
        std::unique_ptr<QPrinter> printer = dialogPrinter(*s);
        QPageSetupDialog dialog(printer.get());
        // The short circuit matters: after a cancel the printer's layout is not copied into the
        // session.
        confirmed = dialog.exec() == QDialog::Accepted && applyLayout(*s, printer->pageLayout());
    }
    if (confirmed)
        transcribePageSetup(*s);
    else
        toolkit::transcriptLine({"pagesetup", "cancel"});
    return confirmed;
}

bool UPRJOBDIALOG(Client& c, UId session, int32_t, int32_t) {
    if (!begin(c, "UPRJOBDIALOG")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    bool confirmed = false;
    if (printToFile()) {
        // Resets the range to one copy of the whole document, so values set earlier through
        // UPRSETATTRS do not survive this dialog under the print-to setting.
        s->copies = 1;
        s->firstPage = 1;
        s->lastPage = 0;
        confirmed = true;
    } else if (auto answer = toolkit::nextModalAnswer(toolkit::ScriptKind::Print)) {
        confirmed = answer->ok;
        if (confirmed) {
            // Clamps before narrowing to 16 bits: copies=40000 gives 32767 and copies=0 gives 1.
            // An option the script leaves out takes the fallback, not the session's present value.
            auto number = [&](const char* key, int32_t fallback, int32_t low) {
                return static_cast<int16_t>(std::clamp(answer->numberOption(key, fallback), low, int32_t{32767}));
            };
            s->copies = number("copies", 1, 1);
            s->firstPage = number("from", 1, 1);
            s->lastPage = number("to", 0, 0);
        }
    } else if (!toolkit::modalMustNotWait()) {
        std::unique_ptr<QPrinter> printer = dialogPrinter(*s);
        printer->setCopyCount(s->copies);
        // With a last page of 0 no range is given, which leaves the dialog on printing everything.
        if (s->lastPage) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(s->firstPage, s->lastPage);
        }
        QPrintDialog dialog(printer.get());
        // Bounds the page numbers the user can enter; the document's real length is not known at
        // this point.
        dialog.setMinMax(1, 9999);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        confirmed = dialog.exec() == QDialog::Accepted;
        if (confirmed) {
            // The dialog may have switched device.
            if (printer->outputFormat() == QPrinter::PdfFormat) {
                if (!s->device.pdf) s->device = pdfDevice();
                s->chosenFile = printer->outputFileName();
            } else if (printer->printerName() != s->device.name) {
                if (std::optional<Device> d = findDeviceByName(printer->printerName())) s->device = std::move(*d);
            }
            // Must follow the change of device, because applyLayout raises the margins to the
            // minimum of the device now in the session.
            applyLayout(*s, printer->pageLayout());
            s->copies = static_cast<int16_t>(std::clamp(printer->copyCount(), 1, 32767));
            // The reverse of the setup above: a choice other than a page range is stored as 1 and
            // 0, the whole document.
            if (printer->printRange() == QPrinter::PageRange) {
                s->firstPage = static_cast<int16_t>(std::clamp(printer->fromPage(), 1, 32767));
                s->lastPage = static_cast<int16_t>(std::clamp(printer->toPage(), 0, 32767));
            } else {
                s->firstPage = 1;
                s->lastPage = 0;
            }
        }
    }
    if (confirmed)
        transcribePrint(*s);
    else
        toolkit::transcriptLine({"print", "cancel"});
    return confirmed;
}

// ---------------------------------------------------------------------------
// 5. Saved setups
//
// Blob (little-endian): "VLTP", u16 version, u16 size, device name (64 bytes,
// zero-padded), u16 paper id, s32 paper width and height (points x 100), u8
// orientation (0 portrait, 1 landscape), s16 resolutions x and y, s32 margins
// left, top, right, bottom (points x 100). Restoring applies only the paper,
// orientation and margins: never a device or file name that came with a
// document.

namespace {

constexpr uint16_t kSetupVersion = 1;
// The sum of the fields: 4 + 2 + 2 + 64 + 2 + 8 + 1 + 4 + 16 = 103. UPRRESTORE compares it with
// the stored size, so a changed layout needs a new size and version here as well as new offsets in
// both functions.
constexpr uint16_t kSetupSize = 103;

// Writes byte by byte, so the blob is the same on each machine and fields may sit at odd offsets
// such as 83. Only the low 16 bits are kept.
void put16(unsigned char* p, int v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
// Goes through an unsigned value so that the shifts are well defined for negative numbers; get32
// reverses it, and -1 travels as four FF bytes.
void put32(unsigned char* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}
int get16u(const unsigned char* p) { return p[0] | (p[1] << 8); }
int32_t get32(const unsigned char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}
// Two decimals of a point survive a save: 612 points are stored as 61200, and 30.25 points as
// 3025.
int32_t hundredths(double points) { return static_cast<int32_t>(std::lround(points * 100.0)); }

}  // namespace

// Returns a new, unlocked memory block that belongs to the caller; the session keeps no reference
// to it.
UId UPRSAVE(Client& c, UId session) {
    if (!begin(c, "UPRSAVE")) return 0;
    Session* s = findSession(c, session);
    if (!s) return 0;
    UId block = UMEMALLOC(c, 0x100, kSetupSize);
    if (!block) return 0;
    auto* p = static_cast<unsigned char*>(UMEMLOCK(c, block));
    if (!p) {
        UMEMFREE(c, block);
        // Set after the block is freed, so the status of UMEMFREE cannot take its place.
        toolkit::setStatus(c, ustatus::kMemFull, ucomp::Memory);
        return 0;
    }
    int dpi = sessionDpi(*s);
    // This is the paper's size before orientation is applied. Landscape Letter is still stored as
    // 61200 by 79200, with the turn recorded only in byte 82, and UPRRESTORE puts the two together
    // again.
    QSizeF paper = s->layout.pageSize().size(QPageSize::Point);
    QMarginsF m = s->layout.margins(QPageLayout::Point);
    std::memcpy(p, "VLTP", 4);
    put16(p + 4, kSetupVersion);
    put16(p + 6, kSetupSize);
    // The field runs from byte 8 to byte 71. A longer name is cut, which does no harm because
    // UPRRESTORE never reads it.
    copyProgramText(s->device.name, reinterpret_cast<char*>(p + 8), kUPrNameSize);
    put16(p + 72, static_cast<int>(s->layout.pageSize().id()));
    put32(p + 74, hundredths(paper.width()));
    put32(p + 78, hundredths(paper.height()));
    p[82] = s->layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    // For information only, like the paper id: UPRRESTORE reads neither, and the resolution is
    // worked out anew from the restored layout.
    put16(p + 83, dpi);
    put16(p + 85, dpi);
    put32(p + 87, hundredths(m.left()));
    put32(p + 91, hundredths(m.top()));
    put32(p + 95, hundredths(m.right()));
    put32(p + 99, hundredths(m.bottom()));
    UMEMUNLOCK(c, block);
    toolkit::clearStatus(c);
    return block;
}

bool UPRRESTORE(Client& c, UId session, UId block) {
    if (!begin(c, "UPRRESTORE")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    uint32_t blockSize = UMEMGETSIZE(c, block);
    // UMEMGETSIZE reports a bad block through the status, which begin cleared, so a code other
    // than 0 here comes from that call and is left for the program to read.
    if (c.code != 0) return false;
    const auto* p = static_cast<const unsigned char*>(UMEMLOCK(c, block));
    if (!p) return false;
    // Collects the verdict so that each path beyond this point goes through the one unlock below
    // before returning.
    bool ok = false;
    QPageLayout layout;
    // Nothing past the block, and nothing but the header before the sizes agree.
    if (blockSize >= kSetupSize && std::memcmp(p, "VLTP", 4) == 0 &&
        get16u(p + 4) == kSetupVersion && get16u(p + 6) == kSetupSize) {
        double width = get32(p + 74) / 100.0, height = get32(p + 78) / 100.0;
        int orientation = p[82];
        QMarginsF m(get32(p + 87) / 100.0, get32(p + 91) / 100.0, get32(p + 95) / 100.0,
                    get32(p + 99) / 100.0);
        // Checks the raw numbers before any Qt object is built from them. The upper limit of 14400
        // points corresponds to 1440000 in the blob; orientation must be exactly 0 or 1, and
        // negative margins are refused.
        bool sane = width >= 1 && height >= 1 && width <= kMaxPaperPoints && height <= kMaxPaperPoints &&
                    (orientation == 0 || orientation == 1) && m.left() >= 0 && m.top() >= 0 &&
                    m.right() >= 0 && m.bottom() >= 0;
        if (sane) {
            // The fuzzy match turns a size close to a standard one back into that standard size,
            // so 612 x 792 points becomes Letter again with its proper key. Other sizes stay
            // custom.
            QPageSize paper(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
            layout = QPageLayout(paper, orientation ? QPageLayout::Landscape : QPageLayout::Portrait, m,
                                 QPageLayout::Point, QMarginsF(0, 0, 0, 0));
            // The full rectangle already has the orientation applied, so for landscape Letter the
            // left and right margins together must stay below 792 points, and the top and bottom
            // ones below 612.
            QRectF full = layout.fullRectPoints();
            ok = paper.isValid() && m.left() + m.right() < full.width() &&
                 m.top() + m.bottom() < full.height();
        }
    }
    // The layout holds copies of the values, so the block is no longer needed. The status is
    // cleared afterwards so that only the verdict on the setup reaches the program.
    UMEMUNLOCK(c, block);
    toolkit::clearStatus(c);
    // applyLayout may still refuse once it has raised the margins to this device's minimum. In
    // either case the session's layout is unchanged.
    if (!ok || !applyLayout(*s, layout)) {
        fail(c, ustatus::kPrBadSetup);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// 6. Print documents

namespace {

// The first source that has a value wins: the print-to setting, then the file chosen in the job
// dialog, then the job's name.
QString outputPath(const Session& s, const QString& jobName, int jobNumber) {
    if (const char* to = std::getenv("VELTRANE_PRINT_TO"); to && *to) {
        QString path = QString::fromLocal8Bit(to);
        // "out-%n.pdf" becomes "out-3.pdf" for the third job. A path without %n stays the same, so
        // each job then replaces the file of the one before.
        path.replace(QStringLiteral("%n"), QString::number(jobNumber));
        return path;
    }
    if (!s.chosenFile.isEmpty()) return s.chosenFile;
    // A job name is a title, not a path: keep the file in the working directory.
    QString name = jobName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty()) name = QStringLiteral("Untitled");
    return QDir::current().filePath(name + QStringLiteral(".pdf"));
}

// A document has either a writer or a printer, never both. The returned pointer stays owned by the
// document.
QPagedPaintDevice* pagedDevice(PrintDocument& d) {
    if (d.writer) return d.writer.get();
    return d.printer.get();
}

// The PDF writer is not asked: a failed write shows up as an error of the file beneath it. A
// system printer is judged by its own state.
bool deviceFailed(const PrintDocument& d) {
    if (d.file && d.file->error() != QFileDevice::NoError) return true;
    if (d.printer && d.printer->printerState() == QPrinter::Error) return true;
    return false;
}

// The dialog's line says "print ok" before anything is written; a document
// whose output cannot be written says after it that the print failed, with
// the status and the file, once.
void transcribeFailure(int status, const QString& path) {
    const std::string code = std::to_string(status);
    if (path.isEmpty())
        toolkit::transcriptLine({"print", "failed", code});
    else
        toolkit::transcriptLine({"print", "failed", code, path.toStdString()});
}

void transcribeFailure(PrintDocument& d, int status) {
    // A broken device can fail at several pages and again at the end; the flag keeps that to one
    // transcript line. The status is set by the callers each time.
    if (d.failureTold) return;
    d.failureTold = true;
    transcribeFailure(status, d.path);
}

// Ends the painter and drops the output without a trace.
void discardDocument(Session& s) {
    // Without a document the call does nothing and leaves docState alone, so callers need not
    // check first.
    if (!s.doc) return;
    PrintDocument& d = *s.doc;
    // The order matters. The graf goes first because it draws through the painter; the printer job
    // is aborted before the painter ends, so that ending it does not submit the job; the file is
    // cancelled after the painter's last writes, so nothing appears under the final name.
    if (d.graf) closePrintGraf(d.graf);
    d.graf = 0;
    if (d.printer) d.printer->abort();
    if (d.painter && d.painter->isActive()) d.painter->end();
    if (d.file) d.file->cancelWriting();
    s.doc.reset();
    // UPRENDDOC overwrites this with Ended when it drops a cancelled or empty document.
    s.docState = DocState::Aborted;
}

}  // namespace

UId UPRSTARTDOC(Client& c, UId session, const char* jobName, int32_t, int16_t flags) {
    if (!begin(c, "UPRSTARTDOC")) return 0;
    Session* s = findSession(c, session);
    if (!s) return 0;
    if (s->docState == DocState::Open) {
        fail(c, ustatus::kPrOrder);
        return 0;
    }
    // From here on UPRABORTDOC can no longer delete the previous document's file.
    s->justFinished.clear();
    const QString name = toolkit::fromCp1252(jobName);
    const int dpi = sessionDpi(*s);
    // Built up locally and given to the session only at the end, so a failure on the way leaves
    // docState as it was and the program can simply try again.
    auto d = std::make_unique<PrintDocument>();
    d->painter = std::make_unique<QPainter>();
    const int job = ++printing().jobNumber;
    // The print-to setting sends system printer sessions to a PDF file too, with the session's own
    // layout and resolution.
    if (s->device.pdf || printToFile()) {
        d->path = outputPath(*s, name, job);
        // Data goes to a temporary file that takes the final name at commit, so an older file of
        // that name survives a cancelled or failed job.
        d->file = std::make_unique<QSaveFile>(d->path);
        if (!d->file->open(QIODevice::WriteOnly)) {
            transcribeFailure(ustatus::kPrCannotWrite, d->path);
            fail(c, ustatus::kPrCannotWrite);
            return 0;
        }
        d->writer = std::make_unique<QPdfWriter>(d->file.get());
        d->writer->setResolution(dpi);
        d->writer->setPageLayout(s->layout);
        d->writer->setTitle(name);
        d->writer->setCreator(QStringLiteral("Veltrane"));
    } else {
        d->printer = std::make_unique<QPrinter>(s->device.info, QPrinter::HighResolution);
        d->printer->setResolution(dpi);
        d->printer->setPageLayout(s->layout);
        d->printer->setDocName(name);
        // The session's copy count is not passed on.
        d->printer->setCopyCount(1);
        if (!s->chosenFile.isEmpty()) {
            d->printer->setOutputFormat(QPrinter::PdfFormat);
            d->printer->setOutputFileName(s->chosenFile);
        }
    }
    // The writer or printer must be fully set up by now, since this opens the output and its first
    // page. UPRSTARTPAGE therefore asks for a new page only from the second one on.
    if (!d->painter->begin(pagedDevice(*d))) {
        if (d->file) d->file->cancelWriting();
        if (d->printer) d->printer->abort();
        transcribeFailure(ustatus::kPrCannotWrite, d->path);
        fail(c, ustatus::kPrCannotWrite);
        return 0;
    }
    // The same formula as in UPRGETATTRS and UPRSTARTPAGE, so the graf is as large as the
    // printable area the program was told.
    QRectF paint = s->layout.paintRect(QPageLayout::Point);
    const int width = std::clamp(toDevice(paint.width(), dpi), 1, kMaxDevice);
    const int height = std::clamp(toDevice(paint.height(), dpi), 1, kMaxDevice);
    d->painter->setRenderHint(QPainter::Antialiasing, false);
    d->graf = openPrintGraf(d->painter.get(), width, height, dpi);
    // A nonzero flags value means no Cancel box; the print-to setting has none either.
    if (flags == 0 && !printToFile()) {
        auto box = std::make_unique<QWidget>(nullptr, Qt::Dialog);
        box->setWindowTitle(QStringLiteral("Printing"));
        auto* layout = new QVBoxLayout(box.get());
        layout->addWidget(new QLabel(QStringLiteral("Printing %1").arg(name), box.get()));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), box.get());
        layout->addWidget(cancel);
        // The handler keeps a plain pointer. It stays valid when the unique_ptr is moved into the
        // session, since the document itself does not move, and the button is destroyed along with
        // the document.
        PrintDocument* doc = d.get();
        QObject::connect(cancel, &QPushButton::clicked, [doc] { doc->cancelled = true; });
        box->show();
        d->cancelBox = std::move(box);
        d->cancelButton = cancel;
    }
    // Read before the next line moves d away.
    UId graf = d->graf;
    s->doc = std::move(d);
    s->docState = DocState::Open;
    return graf;
}

bool UPRSTARTPAGE(Client& c, UId session, URect* band) {
    if (!begin(c, "UPRSTARTPAGE")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    if (!s->doc || s->doc->pageOpen) {
        fail(c, ustatus::kPrOrder);
        return false;
    }
    PrintDocument& d = *s->doc;
    // Nothing drawn on the last page may reach this one.
    if (toolkit::Graf* g = toolkit::findGraf(d.graf)) toolkit::flushPainterText(*g);
    // The painter's first page exists from the start; every later one is asked for.
    if (d.pages > 0 && !pagedDevice(d)->newPage()) {
        // The page is not counted and the document stays open, so the program still has to end or
        // abort it.
        transcribeFailure(d, ustatus::kPrDeviceFailed);
        fail(c, ustatus::kPrDeviceFailed);
        return false;
    }
    if (deviceFailed(d)) {
        transcribeFailure(d, ustatus::kPrDeviceFailed);
        fail(c, ustatus::kPrDeviceFailed);
        return false;
    }
    // Counted only after the device has accepted the page.
    ++d.pages;
    d.pageOpen = true;
    // The clip is given again on a new page rather than trusting the device
    // to carry it over.
    if (toolkit::Graf* g = toolkit::findGraf(d.graf)) g->painterClipSet = false;
    // The band is the whole printable area at once, so a program that draws band by band makes a
    // single pass.
    const int dpi = sessionDpi(*s);
    QRectF paint = s->layout.paintRect(QPageLayout::Point);
    if (band)
        *band = URect{0, 0, static_cast<int16_t>(std::clamp(toDevice(paint.width(), dpi), 1, kMaxDevice)),
                      static_cast<int16_t>(std::clamp(toDevice(paint.height(), dpi), 1, kMaxDevice))};
    return true;
}

bool UPRNEXTBAND(Client& c, UId session, URect*) {
    if (!begin(c, "UPRNEXTBAND")) return false;
    // Called just for the status it sets on a bad session. The result is false in any case: the
    // page's one band came from UPRSTARTPAGE, and a loop over bands ends here.
    findSession(c, session);
    return false;
}

bool UPRYIELD(Client& c, UId session, int32_t) {
    if (!begin(c, "UPRYIELD")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    // Lets a click on the Cancel button run its handler; without calls to this function a busy
    // program would not notice the click.
    QCoreApplication::processEvents();
    // The flag stays set, so later calls report the stop again until the document is ended or
    // aborted. Nothing is dropped here: the program still has to call UPRENDDOC or UPRABORTDOC.
    if (s->doc && s->doc->cancelled) {
        fail(c, ustatus::kPrUserStop);
        return false;
    }
    return true;
}

bool UPRENDPAGE(Client& c, UId session) {
    if (!begin(c, "UPRENDPAGE")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    if (!s->doc || !s->doc->pageOpen) {
        fail(c, ustatus::kPrOrder);
        return false;
    }
    PrintDocument& d = *s->doc;
    // Cleared before the device check, so the page counts as closed even when the call reports a
    // failure.
    d.pageOpen = false;
    if (toolkit::Graf* g = toolkit::findGraf(d.graf)) toolkit::flushPainterText(*g);
    if (deviceFailed(d)) {
        transcribeFailure(d, ustatus::kPrDeviceFailed);
        fail(c, ustatus::kPrDeviceFailed);
        return false;
    }
    return true;
}

bool UPRENDDOC(Client& c, UId session) {
    if (!begin(c, "UPRENDDOC")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    if (s->docState != DocState::Open) {
        // Before the first document the call is out of order; after one has ended or been aborted
        // it is reported as already ended.
        fail(c, s->docState == DocState::None ? ustatus::kPrOrder : ustatus::kPrEnded);
        return false;
    }
    PrintDocument& d = *s->doc;
    // A cancelled document, and one without pages, leave nothing behind.
    if (d.cancelled || d.pages == 0) {
        // This counts as success for the program. The state is then set to Ended over the Aborted
        // that discardDocument leaves, and justFinished stays empty, so a later UPRABORTDOC has no
        // file to delete.
        discardDocument(*s);
        s->docState = DocState::Ended;
        return true;
    }
    // The graf must be closed while the painter is still active. Ending the painter then writes
    // the rest of the PDF, so errors can be checked only after that, and the commit comes last.
    closePrintGraf(d.graf);
    d.graf = 0;
    d.painter->end();
    bool failed = deviceFailed(d);
    if (d.file) {
        if (failed)
            d.file->cancelWriting();
        else
            failed = !d.file->commit();
    }
    // Copied because the document, which owns the path, is destroyed before the path is stored.
    // The failure line likewise has to be written while the document exists.
    QString path = d.path;
    if (failed) transcribeFailure(d, ustatus::kPrDeviceFailed);
    s->doc.reset();
    s->docState = DocState::Ended;
    if (failed) {
        fail(c, ustatus::kPrDeviceFailed);
        return false;
    }
    // Empty for a system printer, which tells UPRABORTDOC that there is no file to remove.
    s->justFinished = path;
    return true;
}

bool UPRABORTDOC(Client& c, UId session) {
    if (!begin(c, "UPRABORTDOC")) return false;
    Session* s = findSession(c, session);
    if (!s) return false;
    // An open document is dropped before its file ever appears. One that has ended is undone by
    // deleting the PDF it wrote; a second call finds the path cleared and does nothing. The call
    // also succeeds when there is nothing to abort.
    if (s->docState == DocState::Open) {
        discardDocument(*s);
        return true;
    }
    if (!s->justFinished.isEmpty()) {
        QFile::remove(s->justFinished);
        s->justFinished.clear();
        s->docState = DocState::Aborted;
    }
    return true;
}

// Works like a user's click in each session that shows a Cancel box and returns how many were
// pressed. The handler runs inside click(), so the cancelled flag is set on return, and the next
// UPRYIELD or UPRENDDOC acts on it.
int toolkit::testing::pressPrintCancel() {
    int pressed = 0;
    for (auto& [id, session] : printing().sessions) {
        if (session->doc && session->doc->cancelButton) {
            session->doc->cancelButton->click();
            ++pressed;
        }
    }
    return pressed;
}
