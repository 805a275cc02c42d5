// Fonts: reference-counted font ids made from a description, the faces they
// map to, their realisation on a graf, metrics, the list of installed
// families, and the Windows font objects of the font dialog.
//
// Contents
//   1. State: font records, realised fonts, the stop hook
//   2. Descriptions and faces
//   3. Realisation on a graf
//   4. The calls

#include "platform/toolkit/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/Grafs.h"
#include "platform/toolkit/internal/RealFonts.h"
#include "platform/windows/GdiFonts.h"

namespace toolkit {
namespace {

// ---------------------------------------------------------------------------
// 1. State

constexpr int16_t kComp = ucomp::Fonts;
constexpr int32_t kMaxPoints = 1638;       // the largest size a font can be made at
constexpr int32_t kMaxPixels = 2048;       // glyphs are realised at most this high
constexpr size_t kMaxRealised = 512;       // realised fonts kept before the cache starts afresh

// A font as created: the description in its own terms, and the family that
// realises it.
struct FontRecord {
    std::string face;        // cp1252, at most 32 bytes
    int32_t hundredths = 1200;
    int32_t weight = 400;
    uint32_t style = 0;
    QString family;
    int32_t refs = 1;
    bool shared = false;     // found again by UFONTCREATE of the same description
    HFONT native = 0;        // its Windows font object, made on first request

    // The last realisations, so that drawing with an unchanged font on an
    // unchanged graf looks nothing up.
    struct Recent {
        int32_t pixels = 0;
        bool fake = false;
        uint64_t generation = 0;
        RealFont* font = nullptr;
    };
    std::array<Recent, 4> recent{};
    size_t nextRecent = 0;
};

struct KeyHash {
    size_t operator()(const FontKey& k) const {
        size_t h = qHash(k.family);
        h = h * 1000003u ^ static_cast<size_t>(k.pixels);
        h = h * 1000003u ^ static_cast<size_t>(k.weight);
        h = h * 1000003u ^ (k.italic ? 1u : 0u) ^ (k.underline ? 2u : 0u) ^ (k.strikeout ? 4u : 0u) ^
            (k.fake ? 8u : 0u);
        return h;
    }
};

struct FontState {
    std::unordered_map<UId, FontRecord> fonts;
    std::map<std::string, UId> shared;   // description -> the id UFONTCREATE answers for it
    std::unordered_map<FontKey, std::unique_ptr<RealFont>, KeyHash> realised;
    uint64_t generation = 1;             // moves on whenever realised fonts are dropped
    std::unordered_map<std::string, QString> families;  // face (folded) -> family
    bool stopHookSet = false;
    size_t staleReleases = 0;
};

FontState& fs() {
    static FontState* s = new FontState;
    return *s;
}

void dropRealised() {
    FontState& s = fs();
    s.realised.clear();
    ++s.generation;
}

void ensureStopHook() {
    FontState& s = fs();
    if (s.stopHookSet) return;
    s.stopHookSet = true;
    onStop(kComp, [] {
        FontState& s = fs();
        s.stopHookSet = false;
        for (auto& [id, rec] : s.fonts) {
            if (rec.native) windows::deleteFontObject(rec.native);
            releaseId(id);
        }
        s.fonts.clear();
        s.shared.clear();
        dropRealised();
    });
}

bool beginFontCall(Client& c, const char* call) {
    clearStatus(c);
    if (!requireStarted(c, kComp)) return false;
    return !injectedFailure(c, call, kComp);
}

// ---------------------------------------------------------------------------
// 2. Descriptions and faces

std::string folded(const std::string& face) {
    std::string out(face);
    for (char& ch : out) ch = static_cast<char>(cp1252Lower(static_cast<uint8_t>(ch)));
    return out;
}

// Families as Qt knows them, taken once: looking a face up is then a search
// of this list.
const QStringList& installedFamilies() {
    static const QStringList* list = new QStringList(QFontDatabase::families());
    return *list;
}

QString installedFamily(const QString& name) {
    for (const QString& f : installedFamilies()) {
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return QString();
}

// The metric-compatible stand-ins of the Windows and PostScript core faces.
const char* standInFamilyOf(const std::string& foldedFace) {
    static const std::pair<const char*, const char*> kFaces[] = {
        {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},   {"courier", "Liberation Mono"},
    };
    for (const auto& [face, family] : kFaces) {
        if (foldedFace == face) return family;
    }
    return nullptr;
}

// The family that realises a face: its stand-in when installed, else the
// installed family of that name, else whatever fontconfig substitutes.
QString familyOf(const std::string& face) {
    FontState& s = fs();
    const std::string key = folded(face);
    if (auto it = s.families.find(key); it != s.families.end()) return it->second;
    QString family;
    if (const char* standIn = standInFamilyOf(key)) family = installedFamily(QString::fromLatin1(standIn));
    if (family.isEmpty()) family = installedFamily(fromCp1252(face));
    if (family.isEmpty()) {
        QFont probe(fromCp1252(face));
        family = QFontInfo(probe).family();
    }
    s.families.emplace(key, family);
    return family;
}

// Size field to hundredths of a point; false when it is no size at all.
bool hundredthsOf(int32_t size, int32_t& out) {
    const auto bits = static_cast<uint32_t>(size);
    if (bits & static_cast<uint32_t>(kUFontSizeInPoints)) {
        // A negative point size sign-extended sets the high bits too.
        if ((bits & 0xF0000000u) != static_cast<uint32_t>(kUFontSizeInPoints)) return false;
        const uint32_t points = bits & 0x0FFFFFFFu;
        if (points < 1 || points > static_cast<uint32_t>(kMaxPoints)) return false;
        out = static_cast<int32_t>(points) * 100;
        return true;
    }
    if (size < 1 || size > kMaxPoints * 100) return false;
    out = size;
    return true;
}

// A description checked and completed with the defaults; false when it
// cannot make a font.
bool recordOf(const UFontDesc* desc, uint32_t mask, FontRecord& rec) {
    rec.face = "Arial";
    rec.hundredths = 1200;
    rec.weight = 400;
    rec.style = 0;
    const bool any = mask & (ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style);
    if (any && !desc) return false;
    if (mask & ufontfield::Face) {
        const size_t n = strnlen(desc->face, sizeof desc->face);
        if (n == 0 || n >= sizeof desc->face) return false;  // no face, or more than 32 bytes
        rec.face.assign(desc->face, n);
    }
    if ((mask & ufontfield::Size) && !hundredthsOf(desc->size, rec.hundredths)) return false;
    if (mask & ufontfield::Weight) {
        if (desc->weight < 0 || desc->weight > 1000) return false;
        rec.weight = desc->weight == 0 ? 400 : desc->weight;
    }
    if (mask & ufontfield::Style) rec.style = desc->style;
    return true;
}

std::string sharingKey(const FontRecord& rec) {
    return rec.face + '\0' + std::to_string(rec.hundredths) + '\0' + std::to_string(rec.weight) + '\0' +
           std::to_string(rec.style);
}

FontRecord& systemFont() {
    static FontRecord* rec = [] {
        auto* r = new FontRecord;
        r->face = "Liberation Sans";
        r->hundredths = 1000;
        r->weight = 700;
        r->style = 0;
        return r;
    }();
    if (rec->family.isEmpty()) rec->family = familyOf(rec->face);
    return *rec;
}

FontRecord* findFont(UId font) {
    if (font == 0) return &systemFont();
    if (idKind(font) != IdKind::Font) return nullptr;
    auto it = fs().fonts.find(font);
    return it == fs().fonts.end() ? nullptr : &it->second;
}

FontRecord* requireFont(Client& c, UId font, int16_t component = kComp) {
    FontRecord* rec = findFont(font);
    if (!rec) setStatus(c, ustatus::kFontBadId, component);
    return rec;
}

// A new font id for the record, or the shared one of the same description.
UId addFont(FontRecord rec, bool share) {
    ensureStopHook();
    FontState& s = fs();
    const std::string key = sharingKey(rec);
    if (share) {
        if (auto it = s.shared.find(key); it != s.shared.end()) {
            ++s.fonts.at(it->second).refs;
            return it->second;
        }
    }
    rec.family = familyOf(rec.face);
    rec.refs = 1;
    rec.shared = share;
    rec.native = 0;
    rec.recent = {};
    const UId id = allocateId(IdKind::Font);
    s.fonts.emplace(id, std::move(rec));
    if (share) s.shared.emplace(key, id);
    return id;
}

// Hundredths of a point from an em height in pixels at 96 dots per inch,
// whole points when a whole point size gives exactly that height.
int32_t hundredthsOfPixels96(int32_t pixels) {
    const long points = std::lround(pixels * 0.75);
    if (points >= 1 && std::lround(points * 96.0 / 72.0) == pixels) return static_cast<int32_t>(points * 100);
    return static_cast<int32_t>(pixels * 75);
}

// ---------------------------------------------------------------------------
// 3. Realisation

// Logical units per inch for font sizes: points on grafs in coordinate
// mode 2, 96 on screen-like surfaces and dots on a printer still in device
// units, so that a font keeps its size in logical units and zooms with the
// graf's scale.
double fontUnitsPerInch(const Graf& g) { return g.logicalPerInchY(); }

int32_t pixelsFor(const FontRecord& rec, const Graf& g) {
    const double em = rec.hundredths / 100.0 * fontUnitsPerInch(g) / 72.0;
    const double px = em * g.effectiveVScale() / 65536.0;
    return static_cast<int32_t>(std::clamp<long long>(std::llround(px), 1, kMaxPixels));
}

RealFont* realised(FontRecord& rec, int32_t pixels, bool fake) {
    FontState& s = fs();
    for (const auto& r : rec.recent) {
        if (r.font && r.pixels == pixels && r.fake == fake && r.generation == s.generation) return r.font;
    }
    ensureStopHook();
    FontKey key;
    key.family = rec.family;
    key.pixels = pixels;
    key.weight = rec.weight;
    key.italic = rec.style & ufontstyle::Italic;
    key.underline = rec.style & ufontstyle::Underline;
    key.strikeout = rec.style & ufontstyle::Strikeout;
    key.fake = fake;
    auto it = s.realised.find(key);
    if (it == s.realised.end()) {
        if (s.realised.size() >= kMaxRealised) dropRealised();
        it = s.realised.emplace(key, std::make_unique<RealFont>(key)).first;
    }
    auto& slot = rec.recent[rec.nextRecent];
    rec.nextRecent = (rec.nextRecent + 1) % rec.recent.size();
    slot = FontRecord::Recent{pixels, fake, s.generation, it->second.get()};
    return it->second.get();
}

// Converts a LOGFONT into a font record; false when it describes no font.
bool recordOfLogFont(const LOGFONT& lf, FontRecord& rec) {
    const size_t n = strnlen(lf.lfFaceName, LF_FACESIZE);
    if (n == 0 || n >= LF_FACESIZE) return false;
    rec.face.assign(lf.lfFaceName, n);
    if (lf.lfWeight < 0 || lf.lfWeight > 1000) return false;
    rec.weight = lf.lfWeight == 0 ? 400 : lf.lfWeight;
    rec.style = (lf.lfItalic ? ufontstyle::Italic : 0u) | (lf.lfUnderline ? ufontstyle::Underline : 0u) |
                (lf.lfStrikeOut ? ufontstyle::Strikeout : 0u);
    int32_t em = 0;
    if (lf.lfHeight < 0) {
        em = -static_cast<int32_t>(lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        // A cell height: the em that gives that cell in this face.
        FontKey probe;
        probe.family = familyOf(rec.face);
        probe.pixels = 100;
        probe.weight = rec.weight;
        probe.italic = rec.style & ufontstyle::Italic;
        probe.fake = fakeFonts();
        const RealFont sample(probe);
        const int32_t cell = std::max(1, sample.ascent() + sample.descent());
        em = std::max(1, static_cast<int32_t>(std::lround(lf.lfHeight * 100.0 / cell)));
    } else {
        rec.hundredths = 1200;
        return true;
    }
    rec.hundredths = hundredthsOfPixels96(em);
    return rec.hundredths >= 1 && rec.hundredths <= kMaxPoints * 100;
}

}  // namespace

size_t liveFontCount() { return fs().fonts.size(); }
size_t staleFontReleases() { return fs().staleReleases; }

RealFont* realiseFont(Client& c, UId font, const Graf& g, int16_t component) {
    FontRecord* rec = requireFont(c, font, component);
    if (!rec) return nullptr;
    return realised(*rec, pixelsFor(*rec, g), g.fakeFonts >= 0 ? g.fakeFonts == 1 : fakeFonts());
}

int32_t pixelsToLogicalY(const Graf& g, int32_t pixels) {
    return static_cast<int32_t>(std::llround(pixels * 65536.0 / g.effectiveVScale()));
}
int32_t pixelsToLogicalXCeil(const Graf& g, int32_t pixels) { return unscaleCeil(pixels, g.effectiveHScale()); }
int32_t pixelsToLogicalYCeil(const Graf& g, int32_t pixels) { return unscaleCeil(pixels, g.effectiveVScale()); }

}  // namespace toolkit

// ---------------------------------------------------------------------------
// 4. The calls

using toolkit::FontRecord;

UId UFONTCREATE(Client& c, int32_t kind, UId graf, const UFontDesc* desc, uint32_t fieldMask) {
    if (!toolkit::beginFontCall(c, "UFONTCREATE")) return 0;
    if (!toolkit::findGraf(graf)) {
        toolkit::setStatus(c, ustatus::kGrafBadId, toolkit::kComp);
        return 0;
    }
    FontRecord rec;
    if (kind != 4 || !toolkit::recordOf(desc, fieldMask, rec)) {
        toolkit::setStatus(c, ustatus::kFontCannotCreate, toolkit::kComp);
        return 0;
    }
    return toolkit::addFont(std::move(rec), true);
}

void UFONTRELEASE(Client& c, UId font) {
    if (!toolkit::beginFontCall(c, "UFONTRELEASE")) return;
    if (font == 0) return;
    FontRecord* rec = toolkit::requireFont(c, font);
    if (!rec) ++toolkit::fs().staleReleases;
    if (!rec || --rec->refs > 0) return;
    auto& s = toolkit::fs();
    if (rec->shared) s.shared.erase(toolkit::sharingKey(*rec));
    if (rec->native) windows::deleteFontObject(rec->native);
    s.fonts.erase(font);
    toolkit::releaseId(font);
}

UId UFONTDUPLICATE(Client& c, UId font) {
    if (!toolkit::beginFontCall(c, "UFONTDUPLICATE")) return 0;
    const FontRecord* rec = toolkit::requireFont(c, font);
    if (!rec) return 0;
    return toolkit::addFont(*rec, false);
}

bool UFONTGETLOGATTRS(Client& c, UId font, UFontDesc* desc) {
    if (!toolkit::beginFontCall(c, "UFONTGETLOGATTRS")) return false;
    const FontRecord* rec = toolkit::requireFont(c, font);
    if (!rec) return false;
    if (!desc) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    std::memset(desc->face, 0, sizeof desc->face);
    std::memcpy(desc->face, rec->face.data(), std::min(rec->face.size(), sizeof desc->face - 1));
    desc->size = kUFontSizeInPoints | static_cast<int32_t>((rec->hundredths + 50) / 100);
    desc->weight = rec->weight;
    desc->style = rec->style;
    return true;
}

bool UFONTGETPHYSATTRS(Client& c, UId font, UId graf, UFontPhys* phys, uint32_t mask) {
    if (!toolkit::beginFontCall(c, "UFONTGETPHYSATTRS")) return false;
    const toolkit::Graf* g = toolkit::findGraf(graf);
    if (!g) {
        toolkit::setStatus(c, ustatus::kGrafBadId, toolkit::kComp);
        return false;
    }
    toolkit::RealFont* f = toolkit::realiseFont(c, font, *g, toolkit::kComp);
    if (!f) return false;
    if (!phys) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    auto logical = [&](int32_t px) {
        return static_cast<int16_t>(std::clamp<int32_t>(toolkit::pixelsToLogicalY(*g, px), INT16_MIN, INT16_MAX));
    };
    if (mask & ufontphys::Height) phys->height = logical(f->ascent() + f->descent());
    if (mask & ufontphys::Ascent) phys->ascent = logical(f->ascent());
    if (mask & ufontphys::Descent) phys->descent = logical(f->descent());
    if (mask & ufontphys::InternalLeading) phys->internalLeading = logical(f->ascent() + f->descent() - f->em());
    if (mask & ufontphys::ExternalLeading) phys->externalLeading = logical(f->leading());
    return true;
}

bool UFONTENUM(Client& c, UId graf, UFontEnumProc proc, intptr_t data) {
    (void)graf;  // every graf shows the same families
    if (!toolkit::beginFontCall(c, "UFONTENUM")) return false;
    if (!proc) {
        toolkit::setStatus(c, ustatus::kGrafBadAttr, toolkit::kComp);
        return false;
    }
    // The whole list first: the procedure may do anything, even throw.
    std::vector<UFontEnumRec> list;
    auto add = [&list](const QString& family, uint16_t type) {
        const std::string name = toolkit::toCp1252(family);
        // A family that cp1252 cannot spell, or longer than a face may be,
        // could never be asked for again.
        if (name.empty() || name.size() > 32 || toolkit::fromCp1252(name) != family) return;
        UFontEnumRec rec{};
        std::memcpy(rec.face, name.data(), name.size());
        rec.type = type;
        list.push_back(rec);
    };
    for (const QString& family : toolkit::installedFamilies()) {
        add(family, QFontDatabase::isScalable(family) ? 4 : 1);
    }
    const std::pair<const char*, const char*> kStandIns[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto& [face, standIn] : kStandIns) {
        if (!toolkit::installedFamily(QString::fromLatin1(standIn)).isEmpty()) add(QString::fromLatin1(face), 4);
    }
    std::stable_sort(list.begin(), list.end(), [](const UFontEnumRec& a, const UFontEnumRec& b) {
        return toolkit::cp1252CompareFolded(a.face, b.face) < 0;
    });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const UFontEnumRec& a, const UFontEnumRec& b) {
                               return toolkit::cp1252CompareFolded(a.face, b.face) == 0;
                           }),
               list.end());
    for (const UFontEnumRec& rec : list) {
        if (proc(&rec, data) == 0) break;
    }
    return true;
}

HFONT UFONTGETNATIVE(Client& c, UId font) {
    if (!toolkit::beginFontCall(c, "UFONTGETNATIVE")) return 0;
    FontRecord* rec = toolkit::requireFont(c, font);
    if (!rec) return 0;
    if (rec->native && windows::isFontObject(rec->native)) return rec->native;
    if (rec->face.size() >= LF_FACESIZE) {  // no room for the terminating zero
        toolkit::setStatus(c, ustatus::kFontCannotCreate, toolkit::kComp);
        return 0;
    }
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(-std::lround(rec->hundredths / 100.0 * 96.0 / 72.0));
    lf.lfWeight = static_cast<int16_t>(rec->weight);
    lf.lfItalic = (rec->style & ufontstyle::Italic) ? 1 : 0;
    lf.lfUnderline = (rec->style & ufontstyle::Underline) ? 1 : 0;
    lf.lfStrikeOut = (rec->style & ufontstyle::Strikeout) ? 1 : 0;
    std::memcpy(lf.lfFaceName, rec->face.data(), rec->face.size());
    rec->native = CreateFontIndirect(&lf);
    if (!rec->native) toolkit::setStatus(c, ustatus::kFontCannotCreate, toolkit::kComp);
    return rec->native;
}

UId UFONTCONVERTNATIVE(Client& c, HFONT font) {
    if (!toolkit::beginFontCall(c, "UFONTCONVERTNATIVE")) return 0;
    LOGFONT lf{};
    FontRecord rec;
    if (windows::getFontObject(font, sizeof lf, &lf) != static_cast<int>(sizeof lf) ||
        !toolkit::recordOfLogFont(lf, rec)) {
        toolkit::setStatus(c, ustatus::kFontCannotCreate, toolkit::kComp);
        return 0;
    }
    return toolkit::addFont(std::move(rec), true);
}
