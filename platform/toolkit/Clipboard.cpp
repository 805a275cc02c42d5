// The clipboard on Qt's.
//
// Writing gathers a QMimeData between the open and the close and hands it to
// the system clipboard at the close, so a command that fails half-way has
// published nothing it did not mean to. Formats keep the order in which they
// were put. A metafile picture goes out as its metafile bytes and, for
// programs that read no metafiles, as a PNG of it played at its frame's size;
// a bitmap as a PNG, which takes the PNG's place when both are put. Reading
// works on a snapshot taken at the open. Everything that comes in is outside
// input: sizes are bounded, text is converted to cp1252, a metafile must
// start with a metafile header and say its window extent.

#include "platform/toolkit/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/internal/ClipboardData.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/GrafObjects.h"
#include "platform/toolkit/internal/ScriptObjects.h"

namespace {

constexpr int16_t kComp = ucomp::Clipboard;

const char* const kMimeText = "text/plain;charset=utf-8";
const char* const kMimeWmf = "image/x-wmf";
const char* const kMimePng = "image/png";
// Qt's PNG quality: the higher, the less the bytes are compressed.
constexpr int kPngQuality = 80;

struct Registered {
    std::string name;
    std::string mime;
    uint32_t kind = 0;
};

struct State {
    int mode = -1;  // -1 closed, 0 writing, 1 reading
    std::unique_ptr<QMimeData> pending;
    bool pngIsBitmap = false;
    // The metafile whose picture goes out as the PNG at the close, unless a
    // bitmap is put before then.
    std::vector<uint8_t> pendingMetafile;
    URect pendingFrame{};
    // The read snapshot: format and bytes, in the clipboard's order.
    std::vector<std::pair<QString, QByteArray>> snapshot;
    bool snapshotImage = false;
    QImage snapshotPicture;
    std::map<UId, Registered> registered;
    uint64_t generation = 0;  // grows with every change of the contents
};

State& state() {
    static auto* s = new State;
    return *s;
}

// The formats the program knows by name keep fixed numbers; any other name
// gets one from its bytes, probing past numbers already taken in this run.
uint16_t NumberFor(const std::string& name) {
    static const char* const kKnown[] = {"VLT Private", "VLT(Text Styles)", "VLT(Text Fonts)"};
    for (size_t i = 0; i < std::size(kKnown); ++i)
        if (name == kKnown[i]) return uint16_t(0xC000 + i);
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    uint16_t n = uint16_t(0xC100 + h % 0x3E00);
    for (;;) {
        auto it = state().registered.find(uclip::kTypeBase | n);
        if (it == state().registered.end() || it->second.name == name) return n;
        n = n == 0xFEFF ? 0xC100 : uint16_t(n + 1);
    }
}

std::string MimeFor(const std::string& name) {
    if (name == "VLT Private") return "application/x-veltrane-private";
    if (name == "VLT(Text Styles)") return "application/x-veltrane-textstyles";
    std::string mime = "application/x-veltrane-";
    for (unsigned char ch : name) {
        if (ch >= 'A' && ch <= 'Z') mime += char(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) mime += char(ch);
        else mime += '-';
    }
    return mime;
}

const Registered* RegisteredFor(UId type) {
    auto it = state().registered.find(type);
    return it == state().registered.end() ? nullptr : &it->second;
}

bool IsText(UId t) { return t == uclip::kText || t == uclip::kOemText || t == uclip::kDisplayText; }
bool IsMetafile(UId t) { return t == uclip::kMetafile || t == uclip::kDisplayMetafile; }
bool IsImage(UId t) { return t == uclip::kBitmap || t == uclip::kDib; }

// The system clipboard; every change of its contents, ours or another
// program's, grows the generation (a Qt signal that only counts).
QClipboard* System() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    QClipboard* system = QGuiApplication::clipboard();
    static QClipboard* watched = nullptr;
    if (system && system != watched) {
        watched = system;
        QObject::connect(system, &QClipboard::dataChanged, [] { ++state().generation; });
    }
    return system;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Light compression: a picture of a large selection is written at once.
    image.save(&buffer, "PNG", kPngQuality);
    return bytes;
}

// The metafile played at the frame's size on white.
QImage Rendered(const std::vector<uint8_t>& metafile, const URect& frame) {
    const int w = int(frame.right) - frame.left, h = int(frame.bottom) - frame.top;
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(64) << 20)) return QImage();
    return toolkit::playMetafileImage(metafile, w, h);
}

// Whether a mime format carries a picture Qt can read.
bool IsImageMime(const QString& format) {
    return format.startsWith("image/") && format != kMimeWmf;
}

// Any image the data hold: Qt's own, else the first image format that
// decodes.
QImage ImageOf(const QMimeData* data) {
    if (!data) return QImage();
    if (data->hasImage()) {
        QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) return image;
    }
    for (const QString& format : data->formats()) {
        if (!IsImageMime(format)) continue;
        const QByteArray bytes = data->data(format);
        if (bytes.size() > qsizetype(uclip::kMaxIncoming)) continue;
        QImage image;
        if (image.loadFromData(bytes)) return image;
    }
    return QImage();
}

bool Offers(const QMimeData* data, const char* mime) {
    return data && data->hasFormat(QString::fromLatin1(mime));
}

// Incoming text as the program keeps it: cp1252, "\r\n" line ends, a
// terminating zero.
std::string IncomingText(const QByteArray& utf8) {
    QString text = QString::fromUtf8(utf8);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    std::string bytes;
    for (char ch : toolkit::toCp1252(text)) {
        if (ch == '\n') bytes += "\r\n";
        else bytes += ch;
    }
    bytes += '\0';
    return bytes;
}

QByteArray OutgoingText(const void* data, uint32_t length) {
    std::string_view bytes(static_cast<const char*>(data), length);
    const size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    QString text = toolkit::fromCp1252(bytes);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text.toUtf8();
}

// Copies bytes into the caller's buffer: at most size, the count answered.
uint32_t GiveBytes(const char* bytes, size_t count, void* buffer, uint32_t size) {
    const uint32_t n = uint32_t(std::min<size_t>(count, size));
    if (n) std::memcpy(buffer, bytes, n);
    return n;
}

void DropSnapshot() {
    state().snapshot.clear();
    state().snapshotImage = false;
    state().snapshotPicture = QImage();
}

}  // namespace

namespace toolkit {

bool clipboardImage(QImage* out) {
    QClipboard* system = System();
    const QMimeData* data = system ? system->mimeData() : nullptr;
    // Asked at every menu set-up: the picture is decoded once for each
    // contents of the clipboard.
    static const QMimeData* decodedFrom = nullptr;
    static uint64_t decodedAt = ~uint64_t(0);
    static QImage decoded;
    if (data != decodedFrom || state().generation != decodedAt) {
        decoded = ImageOf(data);
        decodedFrom = data;
        decodedAt = state().generation;
    }
    const QImage& image = decoded;
    if (image.isNull()) return false;
    if (out) *out = image;
    return true;
}

uint64_t clipboardGeneration() { return state().generation; }

}  // namespace toolkit

bool UCLIPOPEN(Client& c, int32_t mode) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp) || toolkit::injectedFailure(c, "UCLIPOPEN", kComp)) return false;
    State& s = state();
    if (s.mode != -1) {
        toolkit::setStatus(c, ustatus::kClipAlreadyOpen, kComp);
        return false;
    }
    if (mode == 0) {
        s.pending = std::make_unique<QMimeData>();
        s.pngIsBitmap = false;
        s.pendingMetafile.clear();
        s.mode = 0;
        return true;
    }
    DropSnapshot();
    QClipboard* system = System();
    if (const QMimeData* data = system ? system->mimeData() : nullptr) {
        for (const QString& format : data->formats()) s.snapshot.emplace_back(format, data->data(format));
        s.snapshotPicture = ImageOf(data);
        s.snapshotImage = !s.snapshotPicture.isNull();
    }
    s.mode = 1;
    return true;
}

void UCLIPCLOSE(Client& c) {
    toolkit::clearStatus(c);
    State& s = state();
    if (s.mode == 0) {
        if (!s.pendingMetafile.empty() && s.pending) {
            const QImage picture = Rendered(s.pendingMetafile, s.pendingFrame);
            if (!picture.isNull()) s.pending->setData(kMimePng, Png(picture));
            else s.pending->removeFormat(kMimePng);
            s.pendingMetafile.clear();
        }
        if (QClipboard* system = System()) {
            if (s.pending && !s.pending->formats().isEmpty())
                system->setMimeData(s.pending.release());
            else
                system->clear();
        }
        ++s.generation;
        s.pending.reset();
    }
    DropSnapshot();
    s.mode = -1;
}

UId UCLIPREGISTER(Client& c, const UClipFormatRec* format) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return 0;
    if (!format || !format->name || !*format->name) {
        toolkit::setStatus(c, ustatus::kClipUnknownType, kComp);
        return 0;
    }
    const std::string name = format->name;
    const UId type = uclip::kTypeBase | NumberFor(name);
    Registered& r = state().registered[type];
    r.name = name;
    r.mime = MimeFor(name);
    r.kind = format->kind;
    return type;
}

bool UCLIPISAVAILABLE(Client& c, UId type) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp)) return false;
    QClipboard* system = System();
    const QMimeData* data = system ? system->mimeData() : nullptr;
    if (!data) return false;
    if (IsText(type)) return data->hasText() || Offers(data, kMimeText);
    if (IsMetafile(type)) return Offers(data, kMimeWmf);
    if (IsImage(type)) return !ImageOf(data).isNull();
    if (const Registered* r = RegisteredFor(type)) return Offers(data, r->mime.c_str());
    return false;
}

bool UCLIPSETDATA(Client& c, UId type, const void* data, uint32_t length, uint32_t) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp) || toolkit::injectedFailure(c, "UCLIPSETDATA", kComp)) return false;
    State& s = state();
    if (s.mode != 0 || !s.pending) {
        toolkit::setStatus(c, ustatus::kClipNotOpen, kComp);
        return false;
    }
    if (!data) {
        toolkit::setStatus(c, ustatus::kClipUnknownType, kComp);
        return false;
    }
    if (IsText(type)) {
        s.pending->setData(kMimeText, OutgoingText(data, length));
        return true;
    }
    if (IsMetafile(type) || IsImage(type)) {
        UId object = 0;
        std::memcpy(&object, data, std::min<size_t>(length, sizeof object));
        bool ok = false;
        if (IsMetafile(type)) {
            std::vector<uint8_t> bytes;
            URect frame{};
            if (toolkit::scriptMetafile(object, &bytes, &frame)) {
                s.pending->setData(kMimeWmf, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                        qsizetype(bytes.size())));
                if (!s.pngIsBitmap) {
                    // Its place in the order is kept now; the picture is made
                    // at the close, and only when no bitmap takes it.
                    s.pending->setData(kMimePng, QByteArray());
                    s.pendingMetafile = bytes;
                    s.pendingFrame = frame;
                }
                ok = true;
            }
        } else if (auto* image = toolkit::findGrafObject<toolkit::ImageObject>(object)) {
            s.pending->setData(kMimePng, Png(image->image));
            s.pngIsBitmap = true;
            s.pendingMetafile.clear();
            ok = true;
        }
        if (!ok) {
            toolkit::setStatus(c, ustatus::kGrafBadObject, kComp);
            return false;
        }
        // The clipboard takes the picture over.
        Client quiet;
        UGRAFRELEASE(quiet, object);
        return true;
    }
    const Registered* r = RegisteredFor(type);
    if (!r) {
        toolkit::setStatus(c, ustatus::kClipUnknownType, kComp);
        return false;
    }
    if (r->kind == uclip::kKindMemory) {
        UId block = 0;
        std::memcpy(&block, data, std::min<size_t>(length, sizeof block));
        Client m;
        const uint32_t size = UMEMGETSIZE(m, block);
        const void* p = m.code ? nullptr : UMEMLOCK(m, block);
        if (!p) {
            toolkit::setStatus(c, ustatus::kMemBadId, kComp);
            return false;
        }
        s.pending->setData(QString::fromStdString(r->mime), QByteArray(static_cast<const char*>(p), qsizetype(size)));
        UMEMUNLOCK(m, block);
        UMEMFREE(m, block);
        return true;
    }
    s.pending->setData(QString::fromStdString(r->mime),
                       QByteArray(static_cast<const char*>(data), qsizetype(length)));
    return true;
}

uint32_t UCLIPGETDATA(Client& c, UId type, void* buffer, uint32_t size) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, kComp) || toolkit::injectedFailure(c, "UCLIPGETDATA", kComp)) return 0;
    State& s = state();
    if (buffer && s.mode != 1) {
        toolkit::setStatus(c, ustatus::kClipNotOpen, kComp);
        return 0;
    }
    // Size queries outside a read look at the clipboard as it is now.
    std::vector<std::pair<QString, QByteArray>> now;
    const std::vector<std::pair<QString, QByteArray>>* from = &s.snapshot;
    bool image = s.snapshotImage;
    if (s.mode != 1) {
        QClipboard* system = System();
        if (const QMimeData* data = system ? system->mimeData() : nullptr) {
            for (const QString& format : data->formats()) now.emplace_back(format, data->data(format));
            image = !ImageOf(data).isNull();
        }
        from = &now;
    }
    auto find = [&](const QString& format) -> const QByteArray* {
        for (const auto& [name, bytes] : *from)
            if (name == format) return &bytes;
        return nullptr;
    };
    auto notOffered = [&]() -> uint32_t {
        if (buffer) toolkit::setStatus(c, ustatus::kClipNoFormat, kComp);
        return 0;
    };

    if (IsText(type)) {
        const QByteArray* utf8 = find(kMimeText);
        if (!utf8) utf8 = find("text/plain");
        if (!utf8) return notOffered();
        if (utf8->size() > qsizetype(uclip::kMaxIncoming)) {
            toolkit::setStatus(c, ustatus::kClipRefused, kComp);
            return 0;
        }
        const std::string text = IncomingText(*utf8);
        if (!buffer) return uint32_t(text.size());
        return GiveBytes(text.data(), text.size(), buffer, size);
    }
    if (IsMetafile(type)) {
        const QByteArray* wmf = find(kMimeWmf);
        if (!wmf) return notOffered();
        if (!buffer) return sizeof(UId);
        if (size < sizeof(UId) || wmf->size() > qsizetype(uclip::kMaxIncoming)) {
            toolkit::setStatus(c, ustatus::kClipRefused, kComp);
            return 0;
        }
        const UId script = toolkit::newScriptFromMetafile(std::vector<uint8_t>(wmf->begin(), wmf->end()));
        if (!script) {
            toolkit::setStatus(c, ustatus::kClipRefused, kComp);
            return 0;
        }
        std::memcpy(buffer, &script, sizeof script);
        return sizeof script;
    }
    if (IsImage(type)) {
        if (!image) return notOffered();
        if (!buffer) return sizeof(UId);
        if (size < sizeof(UId) || s.snapshotPicture.isNull()) {
            toolkit::setStatus(c, ustatus::kClipRefused, kComp);
            return 0;
        }
        auto object = std::make_unique<toolkit::ImageObject>();
        object->image = s.snapshotPicture.convertToFormat(QImage::Format_RGB32);
        if (object->image.isNull()) {
            toolkit::setStatus(c, ustatus::kClipRefused, kComp);
            return 0;
        }
        const UId id = toolkit::addGrafObject(std::move(object));
        std::memcpy(buffer, &id, sizeof id);
        return sizeof id;
    }
    const Registered* r = RegisteredFor(type);
    if (!r) {
        toolkit::setStatus(c, ustatus::kClipUnknownType, kComp);
        return 0;
    }
    const QByteArray* bytes = find(QString::fromStdString(r->mime));
    if (!bytes) return notOffered();
    if (bytes->size() > qsizetype(uclip::kMaxIncoming)) {
        toolkit::setStatus(c, ustatus::kClipRefused, kComp);
        return 0;
    }
    if (r->kind == uclip::kKindMemory) {
        if (!buffer) return uint32_t(bytes->size());
        if (size < sizeof(UId)) {
            toolkit::setStatus(c, ustatus::kClipRefused, kComp);
            return 0;
        }
        Client m;
        const UId block = UMEMALLOC(m, 0, uint32_t(bytes->size()));
        void* p = block ? UMEMLOCK(m, block) : nullptr;
        if (!p) {
            if (block) UMEMFREE(m, block);
            toolkit::setStatus(c, ustatus::kMemFull, kComp);
            return 0;
        }
        if (!bytes->isEmpty()) std::memcpy(p, bytes->constData(), size_t(bytes->size()));
        UMEMUNLOCK(m, block);
        std::memcpy(buffer, &block, sizeof block);
        return sizeof block;
    }
    if (!buffer) return uint32_t(bytes->size());
    return GiveBytes(bytes->constData(), size_t(bytes->size()), buffer, size);
}
