// Compiled-in resources. Their text sources live under resources/ and appear
// in Qt's resource system at ":/resources/...":
//
//   strings/<id>.json   string list: an array of strings, entry 1 first,
//                       written in UTF-8 and served as cp1252
//   maps/<id>.json      message map: an array of rows [first, second, list, entry]
//   patterns/<id>.hex   the pattern list: its bytes as two-digit hexadecimal
//                       numbers separated by blanks, '#' starting a comment
//                       to the end of its line; served byte for byte
//   layouts/<id>.json   layouts (LayoutReader.h), reached through packs
//   icons/<id>.png      icons, reached through packs
//   cursors/<id>.png    cursors: the picture, and beside it <id>.json, an
//                       object {"hotspot": [x, y]} naming the hot spot
//
// Byte resources (URESLOAD) are found through kByteTypes: a type, its folder
// and file ending, and the conversion from the source to the bytes the
// program reads. Further types are added there.

#include "platform/toolkit/Resources.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/LayoutReader.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/Windows.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/ResourceImages.h"

namespace toolkit {
namespace {

using Bytes = std::vector<uint8_t>;

// What reading one source gave: the status (0 when read) and the result.
template <class T>
struct Loaded {
    // A non-zero status goes with a null value, so callers test status before they dereference
    // value.
    int16_t status = 0;
    std::shared_ptr<const T> value;
};

// Sources set by tests in place of (or beside) the compiled-in ones.
std::map<QString, QByteArray>& replacedSources() {
    // Allocated once and never destroyed, so the map can still be used while other static objects
    // are torn down at exit.
    static auto* m = new std::map<QString, QByteArray>;
    return *m;
}

// A test's replacement wins over the compiled-in file of the same path, even when its text is
// empty; nullopt means that neither exists.
std::optional<QByteArray> readSource(const QString& relative) {
    auto replaced = replacedSources().find(relative);
    if (replaced != replacedSources().end()) return replaced->second;
    QFile file(QStringLiteral(":/resources/") + relative);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// One entry that is not a string refuses the whole list: value is set only at the end, so the
// strings gathered up to then are dropped. An empty array is a valid list with no entries.
Loaded<std::vector<std::string>> readStringList(int32_t id) {
    Loaded<std::vector<std::string>> out;
    auto source = readSource(QStringLiteral("strings/%1.json").arg(id));
    if (!source) {
        out.status = ustatus::kResNotFound;
        return out;
    }
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(*source, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        out.status = ustatus::kResMalformed;
        return out;
    }
    auto strings = std::make_shared<std::vector<std::string>>();
    for (const QJsonValue& v : doc.array()) {
        if (!v.isString()) {
            out.status = ustatus::kResMalformed;
            return out;
        }
        strings->push_back(toCp1252(v.toString()));
    }
    out.value = std::move(strings);
    return out;
}

// Appends v with its lowest byte first, whatever the byte order of the host: 0x12345678 becomes 78
// 56 34 12.
void putU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Both bounds are inclusive. A double holds each 32-bit integer exactly, so the comparisons lose
// nothing: 3.0 passes, 2.5 fails at the floor test. A number that fails the test has still been
// written to out, so out counts only when the answer is true.
bool wholeNumber(const QJsonValue& v, double lo, double hi, double& out) {
    if (!v.isDouble()) return false;
    out = v.toDouble();
    return std::floor(out) == out && out >= lo && out <= hi;
}

// Rows [first, second, list, entry] to the program's little-endian layout.
std::optional<Bytes> messageMapBytes(const QByteArray& source) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(source, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    const QJsonArray rows = doc.array();
    Bytes b;
    // The count leads, then each row adds 16 bytes: two rows make 4 + 2 * 16 = 36 bytes, and an
    // empty array makes four zero bytes.
    putU32(b, static_cast<uint32_t>(rows.size()));
    for (const QJsonValue& row : rows) {
        // For a value that is not an array toArray gives an empty one, so converting before the
        // check does no harm.
        QJsonArray r = row.toArray();
        if (!row.isArray() || r.size() != 4) return std::nullopt;
        double first, second, list, entry;
        if (!wholeNumber(r[0], INT32_MIN, INT32_MAX, first) || !wholeNumber(r[1], INT32_MIN, INT32_MAX, second) ||
            !wholeNumber(r[2], 0, UINT32_MAX, list) || !wholeNumber(r[3], 0, UINT32_MAX, entry))
            return std::nullopt;
        // The step through int32_t matters for negative numbers: converting a negative double
        // straight to an unsigned type is undefined, while -1 taken this way becomes 0xFFFFFFFF,
        // the two's complement bytes a reader of s32 expects.
        putU32(b, static_cast<uint32_t>(static_cast<int32_t>(first)));
        putU32(b, static_cast<uint32_t>(static_cast<int32_t>(second)));
        putU32(b, static_cast<uint32_t>(list));
        putU32(b, static_cast<uint32_t>(entry));
    }
    return b;
}

// The value 0 to 15 in either letter case, or -1, which lets hexBytes tell a stray character from
// the digit 0.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Bytes written as two-digit hexadecimal numbers between blanks; anything
// else (a lone digit, three digits in a row, a stray character) makes the
// source malformed rather than give a byte it does not say.
std::optional<Bytes> hexBytes(const QByteArray& source) {
    Bytes b;
    const char* p = source.constData();
    const char* end = p + source.size();
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    // At the top of each turn p stands on a blank, a '#' or the first digit of a number. A comment
    // stops on its newline, which the next turn skips as a blank. A source of nothing but blanks
    // and comments gives an empty result, not a malformed one.
    while (p < end) {
        if (blank(*p)) {
            ++p;
        } else if (*p == '#') {
            while (p < end && *p != '\n') ++p;
        } else {
            // Tested before p[1] is read, so a lone digit at the very end is refused without
            // looking past the source.
            if (end - p < 2) return std::nullopt;
            int high = hexDigit(p[0]), low = hexDigit(p[1]);
            if (high < 0 || low < 0) return std::nullopt;
            p += 2;
            // A number must end at a blank, a comment or the end of the source: "0A#x" gives the
            // byte 0x0A, "0A1" is refused.
            if (p < end && !blank(*p) && *p != '#') return std::nullopt;
            // The first digit is the high half: "3F" gives 3 * 16 + 15 = 63.
            b.push_back(static_cast<uint8_t>(high << 4 | low));
        }
    }
    return b;
}

// One row of the table readBytes searches. convert answers nullopt for a malformed source. The
// search ends at the first row with the wanted type, so a type may have one row only.
struct ByteType {
    int32_t type;
    const char* folder;
    const char* ending;
    std::optional<Bytes> (*convert)(const QByteArray&);
};

constexpr ByteType kByteTypes[] = {
    {urestype::MessageMap, "maps", ".json", messageMapBytes},
    {urestype::PatternList, "patterns", ".hex", hexBytes},
};

// Builds the path from the table row, so message map 5 is read from "maps/5.json", and runs that
// row's conversion on it.
Loaded<Bytes> readBytes(int32_t type, int32_t id) {
    Loaded<Bytes> out;
    // Set in advance so that a type without a row and a row without a source give the same status.
    out.status = ustatus::kResNotFound;
    for (const ByteType& t : kByteTypes) {
        if (t.type != type) continue;
        auto source = readSource(QStringLiteral("%1/%2%3").arg(t.folder).arg(id).arg(t.ending));
        if (!source) return out;
        auto bytes = t.convert(*source);
        if (!bytes) {
            out.status = ustatus::kResMalformed;
            return out;
        }
        out.status = 0;
        out.value = std::make_shared<const Bytes>(std::move(*bytes));
        return out;
    }
    return out;
}

// The sources packs stand for: a type and where its sources live.
struct PackType {
    int32_t type;
    const char* folder;
    const char* ending;
};

// These rows have no conversion: URESCREATEPACK only checks that the source exists, and whoever
// resolves the pack reads and decodes it.
constexpr PackType kPackTypes[] = {
    {urestype::Layout, "layouts", ".json"},
    {urestype::Icon, "icons", ".png"},
};

struct CursorPicture {
    QImage image;
    int hotX = 0, hotY = 0;
};

// A cursor's picture and hot spot, or the status that stopped it.
int16_t readCursor(int32_t id, CursorPicture& out) {
    auto picture = readSource(QStringLiteral("cursors/%1.png").arg(id));
    auto spot = readSource(QStringLiteral("cursors/%1.json").arg(id));
    if (!picture || !spot) return ustatus::kResNotFound;
    if (!out.image.loadFromData(*picture, "PNG") || out.image.isNull()) return ustatus::kResMalformed;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*spot, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return ustatus::kResMalformed;
    // A missing "hotspot", or one that is not an array, turns into an empty array here and fails
    // the size test below.
    const QJsonArray at = doc.object().value(QStringLiteral("hotspot")).toArray();
    double x = 0, y = 0;
    // The hot spot must lie on the picture: for one 32 pixels wide, x may be 0 to 31. The null
    // test above ensures a width and height of at least 1.
    if (at.size() != 2 || !wholeNumber(at[0], 0, out.image.width() - 1, x) ||
        !wholeNumber(at[1], 0, out.image.height() - 1, y))
        return ustatus::kResMalformed;
    out.hotX = static_cast<int>(x);
    out.hotY = static_cast<int>(y);
    return 0;
}

// Shares ownership of the bytes with the cache, so a pointer given out by URESLOCK stays good even
// when a test empties the cache.
struct LoadedResource {
    std::shared_ptr<const Bytes> bytes;
    int locks = 0;
};

struct ResState {
    // The ids now open. They carry no data of their own, since each stands for the same
    // compiled-in set.
    std::unordered_set<UId> files;
    // One entry per successful URESLOAD, so loading the same (type, id) twice gives two ids over
    // the same bytes.
    std::unordered_map<UId, LoadedResource> resources;
    // Sources are read once per run; what they give does not change.
    std::map<int32_t, Loaded<std::vector<std::string>>> stringLists;
    // Failures are kept here too, so a missing or malformed source is not read again on the next
    // load.
    std::map<std::pair<int32_t, int32_t>, Loaded<Bytes>> byteResources;
    // Packs are interned: one id per (type, id) for as long as resources run.
    std::map<std::pair<int32_t, int32_t>, UId> packIds;
    // The reverse of packIds; the two are filled and cleared together, or a pack would be handed
    // out that packContents does not know.
    std::unordered_map<UId, std::pair<int32_t, int32_t>> packs;
    // Cursors are interned likewise.
    std::map<int32_t, UId> cursorIds;
    // Keyed by handle, where cursorIds is keyed by resource id; both must change together.
    std::unordered_map<UId, CursorPicture> cursors;
    bool stopHookSet = false;
};

ResState& res() {
    static ResState* s = new ResState;
    return *s;
}

// URESOPENMODULE calls this before it hands out an id. Packs, cursors and loaded resources all
// need an open file first, so none of their ids can exist without the hook that gives them back.
void ensureStopHook() {
    ResState& r = res();
    if (r.stopHookSet) return;
    r.stopHookSet = true;
    onStop(ucomp::Resources, [] {
        ResState& s = res();
        for (UId id : s.files) releaseId(id);
        for (auto& [id, loaded] : s.resources) releaseId(id);
        for (auto& [id, what] : s.packs) releaseId(id);
        for (auto& [id, picture] : s.cursors) releaseId(id);
        // The containers are cleared only after the loops above have released the ids in them. The
        // string list and byte caches stay, as they hold no ids and can serve the next start.
        s.files.clear();
        s.cursors.clear();
        s.cursorIds.clear();
        s.resources.clear();
        s.packs.clear();
        s.packIds.clear();
        // Lets the first open after a stop register the hook again.
        s.stopHookSet = false;
    });
}

// The reference stays valid while other lists are added, since std::map does not move its
// elements; setResourceSource and clearResourceSources end it.
const Loaded<std::vector<std::string>>& stringList(int32_t id) {
    auto& lists = res().stringLists;
    auto it = lists.find(id);
    if (it == lists.end()) it = lists.emplace(id, readStringList(id)).first;
    return it->second;
}

// The shared lookup of lock, unlock and size. The pointer holds until the entry is erased: by
// URESRELEASE or when resources stop.
LoadedResource* findResource(Client& c, UId id) {
    if (!requireStarted(c, ucomp::Resources)) return nullptr;
    auto it = res().resources.find(id);
    if (it == res().resources.end()) {
        setStatus(c, ustatus::kResBadId, ucomp::Resources);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

// Whether resources are started is asked first, so a bad id is reported only while they run.
bool checkResourceFile(Client& c, UId file) {
    if (!requireStarted(c, ucomp::Resources)) return false;
    if (res().files.count(file) == 0) {
        setStatus(c, ustatus::kResBadId, ucomp::Resources);
        return false;
    }
    return true;
}

bool readResourceSource(const std::string& relative, std::string& out) {
    auto source = readSource(QString::fromStdString(relative));
    if (!source) return false;
    // Copied by length, not up to a zero byte, because PNG data contains zeros.
    out.assign(source->constData(), static_cast<size_t>(source->size()));
    return true;
}

// Sets no status and leaves type and id untouched when the pack is unknown.
bool packContents(UId pack, int32_t& type, int32_t& id) {
    auto it = res().packs.find(pack);
    if (it == res().packs.end()) return false;
    type = it->second.first;
    id = it->second.second;
    return true;
}

// The I-beam is a fixed handle with no entry in the table, so it is tested first. A handle the
// table does not know gives the arrow, so the caller gets a usable cursor either way.
QCursor qtCursor(uint32_t handle) {
    if (handle == kUCursorIBeam) return QCursor(Qt::IBeamCursor);
    auto it = res().cursors.find(handle);
    if (it == res().cursors.end()) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(it->second.image), it->second.hotX, it->second.hotY);
}

// The first answer for a pack is kept, even an empty icon, so the picture is decoded at most once
// for each pack id.
QIcon qtIcon(UId pack) {
    static auto* icons = new std::map<UId, QIcon>;
    auto it = icons->find(pack);
    if (it != icons->end()) return it->second;
    QIcon icon;
    int32_t type = 0, id = 0;
    std::string bytes;
    // A layout pack is a valid pack too, so the type must be checked before its id is used as an
    // icon number.
    if (packContents(pack, type, id) && type == urestype::Icon &&
        readResourceSource("icons/" + std::to_string(id) + ".png", bytes)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()), "PNG"))
            icon = QIcon(pixmap);
    }
    return icons->emplace(pack, icon).first->second;
}

namespace testing {

void setResourceSource(const std::string& relative, const std::string& text) {
    replacedSources()[QString::fromStdString(relative)] = QByteArray::fromStdString(text);
    // Without dropping the caches, a list or map that was already read would go on being served
    // from its old text. Resources loaded earlier keep their old bytes through their own share.
    res().stringLists.clear();
    res().byteResources.clear();
    forgetLayouts();
}

// From here on the compiled-in sources are read again; the caches go for the same reason as in
// setResourceSource.
void clearResourceSources() {
    replacedSources().clear();
    res().stringLists.clear();
    res().byteResources.clear();
    forgetLayouts();
}

}  // namespace testing

}  // namespace toolkit

// The order is fixed: the old status is cleared, then the started check, the injected failure and
// the module check each may answer 0 before an id is allocated.
UId URESOPENMODULE(Client& c, uint32_t module, int32_t mode) {
    (void)mode;
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Resources)) return 0;
    if (toolkit::injectedFailure(c, "URESOPENMODULE", ucomp::Resources)) return 0;
    if (module != toolkit::testing::moduleId()) {
        toolkit::setStatus(c, ustatus::kResBadId, ucomp::Resources);
        return 0;
    }
    toolkit::ensureStopHook();
    UId id = toolkit::allocateId(toolkit::IdKind::ResourceFile);
    toolkit::res().files.insert(id);
    return id;
}

// Resources, packs and cursors obtained through this file stay usable, as none of them records
// which file it came from.
void URESCLOSE(Client& c, UId file, int32_t flags) {
    (void)flags;
    toolkit::clearStatus(c);
    if (!toolkit::checkResourceFile(c, file)) return;
    toolkit::res().files.erase(file);
    toolkit::releaseId(file);
}

int URESGETINDSTR(Client& c, UId file, int32_t list, int32_t index, char* buffer, int max) {
    toolkit::clearStatus(c);
    // Done before the first check, so each later early return leaves an empty string. A negative
    // max means there is not even room for the terminator, and nothing is written.
    if (buffer && max >= 0) buffer[0] = '\0';
    if (!toolkit::checkResourceFile(c, file)) return 0;
    if (toolkit::injectedFailure(c, "URESGETINDSTR", ucomp::Resources)) return 0;
    const auto& loaded = toolkit::stringList(list);
    if (loaded.status != 0) {
        toolkit::setStatus(c, loaded.status, ucomp::Resources);
        return 0;
    }
    const auto& strings = *loaded.value;
    // The lower bound is tested first, so a negative index never reaches the cast, which would
    // turn it into a huge number.
    if (index < 1 || static_cast<size_t>(index) > strings.size()) {
        toolkit::setStatus(c, ustatus::kResIndex, ucomp::Resources);
        return 0;
    }
    // Placed after the lookups, so a call without a usable buffer still reports a missing list or
    // entry.
    if (!buffer || max < 0) return 0;
    const std::string& s = strings[static_cast<size_t>(index) - 1];
    // A longer entry is cut without a status: with 5 bytes and max 3, three bytes are copied, the
    // terminator goes to buffer[3] and the answer is 3.
    size_t n = std::min(s.size(), static_cast<size_t>(max));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

UId URESCREATEPACK(Client& c, UId file, int32_t type, int32_t id) {
    toolkit::clearStatus(c);
    if (!toolkit::checkResourceFile(c, file)) return 0;
    if (toolkit::injectedFailure(c, "URESCREATEPACK", ucomp::Resources)) return 0;
    auto& r = toolkit::res();
    auto key = std::make_pair(type, id);
    auto known = r.packIds.find(key);
    // A known pack is answered without looking at its source again.
    if (known != r.packIds.end()) return known->second;
    for (const toolkit::PackType& t : toolkit::kPackTypes) {
        if (t.type != type) continue;
        // Leaves the loop for the shared not-found exit below, where a type missing from the table
        // ends up as well.
        if (!toolkit::readSource(QStringLiteral("%1/%2%3").arg(t.folder).arg(id).arg(t.ending))) break;
        UId pack = toolkit::allocateId(toolkit::IdKind::Pack);
        r.packIds.emplace(key, pack);
        r.packs.emplace(pack, key);
        return pack;
    }
    toolkit::setStatus(c, ustatus::kResNotFound, ucomp::Resources);
    return 0;
}

// The pack is not looked up, so a stale or unknown one is not reported; its id is given back by
// the stop hook.
void URESRELEASEPACK(Client& c, UId pack) {
    toolkit::clearStatus(c);
    toolkit::requireStarted(c, ucomp::Resources);
}

UId URESLOAD(Client& c, UId file, int32_t flags, int32_t type, int32_t id, int32_t options) {
    (void)flags;
    (void)options;
    toolkit::clearStatus(c);
    if (!toolkit::checkResourceFile(c, file)) return 0;
    if (toolkit::injectedFailure(c, "URESLOAD", ucomp::Resources)) return 0;
    auto& cache = toolkit::res().byteResources;
    auto key = std::make_pair(type, id);
    auto it = cache.find(key);
    // The result is cached whether it succeeded or not; the status is looked at afterwards, so a
    // repeated load of a bad source reports the same failure.
    if (it == cache.end()) it = cache.emplace(key, toolkit::readBytes(type, id)).first;
    if (it->second.status != 0) {
        toolkit::setStatus(c, it->second.status, ucomp::Resources);
        return 0;
    }
    UId resource = toolkit::allocateId(toolkit::IdKind::Resource);
    toolkit::res().resources.emplace(resource, toolkit::LoadedResource{it->second.value, 0});
    return resource;
}

const uint8_t* URESLOCK(Client& c, UId resource) {
    toolkit::clearStatus(c);
    toolkit::LoadedResource* r = toolkit::findResource(c, resource);
    if (!r) return nullptr;
    ++r->locks;
    static const uint8_t kNoBytes = 0;  // an empty resource still has an address
    // data() of an empty vector may be null, which would look like the answer for a bad id.
    return r->bytes->empty() ? &kNoBytes : r->bytes->data();
}

void URESUNLOCK(Client& c, UId resource) {
    toolkit::clearStatus(c);
    toolkit::LoadedResource* r = toolkit::findResource(c, resource);
    // The count stops at zero, so unlocks without a matching lock do not make it negative.
    if (r && r->locks > 0) --r->locks;
}

// An empty resource and a bad id both give 0; only the status tells them apart.
uint32_t URESGETSIZE(Client& c, UId resource) {
    toolkit::clearStatus(c);
    toolkit::LoadedResource* r = toolkit::findResource(c, resource);
    return r ? static_cast<uint32_t>(r->bytes->size()) : 0;
}

void URESRELEASE(Client& c, UId resource) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Resources)) return;
    // The id is given back only if an entry was really erased, so a second release of the same id
    // does nothing. Unlike URESLOCK, an unknown id sets no bad-id status here.
    if (toolkit::res().resources.erase(resource)) toolkit::releaseId(resource);
}

uint32_t URESLOADCURSOR(Client& c, UId file, int32_t id) {
    toolkit::clearStatus(c);
    if (!toolkit::checkResourceFile(c, file)) return 0;
    if (toolkit::injectedFailure(c, "URESLOADCURSOR", ucomp::Resources)) return 0;
    auto& r = toolkit::res();
    auto known = r.cursorIds.find(id);
    if (known != r.cursorIds.end()) return known->second;
    toolkit::CursorPicture picture;
    // A failed read is not remembered, so the next call for this id tries the sources again.
    if (int16_t status = toolkit::readCursor(id, picture)) {
        toolkit::setStatus(c, status, ucomp::Resources);
        return 0;
    }
    // Allocated only once the picture and hot spot are good, so a failure uses up no id.
    const UId handle = toolkit::allocateId(toolkit::IdKind::Other);
    r.cursorIds.emplace(id, handle);
    r.cursors.emplace(handle, std::move(picture));
    return handle;
}
