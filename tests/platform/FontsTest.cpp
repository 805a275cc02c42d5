// Font ids, their faces, sizes and metrics, the list of installed families,
// and the Windows font objects the font dialog works with.

#include "platform/toolkit/Fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Graphics.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Windows.h"
#include "platform/windows/Gdi.h"
#include "platform/windows/GdiFonts.h"

namespace {

constexpr uint32_t kAllFields = ufontfield::Face | ufontfield::Size | ufontfield::Weight | ufontfield::Style;
constexpr uint32_t kAllPhys = ufontphys::Height | ufontphys::Ascent | ufontphys::Descent |
                              ufontphys::InternalLeading | ufontphys::ExternalLeading;

UFontDesc desc(const char* face, int32_t size, int32_t weight = 400, uint32_t style = 0) {
    UFontDesc d{};
    std::strncpy(d.face, face, sizeof d.face - 1);
    d.size = size;
    d.weight = weight;
    d.style = style;
    return d;
}

bool hasFamily(const char* family) {
    for (const QString& f : QFontDatabase::families()) {
        if (f.compare(QString::fromLatin1(family), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// A screen graf (96 dots per inch) for the test's fonts.
class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VELTRANE_FAKE_FONTS");
        graf = UWNDOPENSCREENDC(c);
        ASSERT_NE(graf, 0u);
    }
    void TearDown() override {
        for (UId f : fonts) {
            Client ignored;
            UFONTRELEASE(ignored, f);
        }
        UWNDCLOSESCREENDC(c, graf);
        unsetenv("VELTRANE_FAKE_FONTS");
    }

    // A graf opened afresh, with the font setting as it stands now.
    void reopen() {
        UWNDCLOSESCREENDC(c, graf);
        graf = UWNDOPENSCREENDC(c);
        ASSERT_NE(graf, 0u);
    }

    UId make(const UFontDesc& d, uint32_t mask = kAllFields) {
        UId f = UFONTCREATE(c, 4, graf, &d, mask);
        if (f) fonts.push_back(f);
        return f;
    }

    UFontPhys phys(UId font, UId on = 0) {
        UFontPhys p{};
        EXPECT_TRUE(UFONTGETPHYSATTRS(c, font, on ? on : graf, &p, kAllPhys));
        return p;
    }

    Client c;
    UId graf = 0;
    std::vector<UId> fonts;
};

struct LogCase {
    UFontDesc in;
    uint32_t mask;
    const char* face;
    int32_t points;
    int32_t weight;
    uint32_t style;
};

TEST_F(FontsTest, TheDescriptionComesBackAsCreatedWithDefaultsOutsideTheMask) {
    const LogCase cases[] = {
        {desc("Times New Roman", kUFontSizeInPoints | 14, 700, ufontstyle::Italic | ufontstyle::Underline), 0x90102,
         "Times New Roman", 14, 700, ufontstyle::Italic | ufontstyle::Underline},
        {desc("Courier New", 900, 700, ufontstyle::Italic), 0x102, "Courier New", 9, 400, 0},  // weight, style default
        {desc("Arial", 1050, 0, ufontstyle::Outline | ufontstyle::Strikeout), kAllFields, "Arial", 11, 400,
         ufontstyle::Outline | ufontstyle::Strikeout},  // 10.5 points reads as 11; weight 0 is 400
        {desc("Helvetica", 2000), 0, "Arial", 12, 400, 0},  // nothing asked: every default
        {desc("Some Face Nobody Has", kUFontSizeInPoints | 1638, 100, 0), kAllFields, "Some Face Nobody Has", 1638,
         100, 0},
    };
    for (const LogCase& k : cases) {
        UId f = make(k.in, k.mask);
        ASSERT_NE(f, 0u) << k.face;
        UFontDesc out{};
        std::memset(&out, 0x55, sizeof out);
        ASSERT_TRUE(UFONTGETLOGATTRS(c, f, &out)) << k.face;
        EXPECT_STREQ(out.face, k.face);
        EXPECT_EQ(out.size, kUFontSizeInPoints | k.points) << k.face;
        EXPECT_EQ(out.weight, k.weight) << k.face;
        EXPECT_EQ(out.style, k.style) << k.face;
        // Description -> font -> description -> font keeps everything.
        UId again = make(out, kAllFields);
        UFontDesc second{};
        ASSERT_TRUE(UFONTGETLOGATTRS(c, again, &second));
        EXPECT_STREQ(second.face, out.face);
        EXPECT_EQ(second.size, out.size) << k.face;
        EXPECT_EQ(second.weight, out.weight) << k.face;
        EXPECT_EQ(second.style, out.style) << k.face;
    }
}

TEST_F(FontsTest, DescriptionsThatMakeNoFontAreRefused) {
    UFontDesc unterminated = desc("", 1200);
    std::memset(unterminated.face, 'a', sizeof unterminated.face);  // 33 bytes, no end
    const UFontDesc bad[] = {
        desc("Arial", 0),
        desc("Arial", -1200),
        desc("Arial", kUFontSizeInPoints | 0),
        desc("Arial", static_cast<int32_t>(0xFFFFFFF6u)),  // -10 points sign-extended over the flag
        desc("Arial", kUFontSizeInPoints | 1639),
        desc("Arial", 163900),
        desc("", 1200),
        unterminated,
        desc("Arial", 1200, -1),
        desc("Arial", 1200, 1001),
    };
    for (const UFontDesc& d : bad) {
        EXPECT_EQ(UFONTCREATE(c, 4, graf, &d, kAllFields), 0u) << d.size << " " << d.weight;
        EXPECT_EQ(c.code, ustatus::kFontCannotCreate) << d.size << " " << d.weight;
        EXPECT_EQ(c.component, ucomp::Fonts);
    }
    const UFontDesc good = desc("Arial", 1200);
    EXPECT_EQ(UFONTCREATE(c, 3, graf, &good, kAllFields), 0u);  // only kind 4 makes fonts
    EXPECT_EQ(c.code, ustatus::kFontCannotCreate);
    EXPECT_EQ(UFONTCREATE(c, 4, graf, nullptr, kAllFields), 0u);
    EXPECT_EQ(c.code, ustatus::kFontCannotCreate);
    EXPECT_EQ(UFONTCREATE(c, 4, 0, &good, kAllFields), 0u);
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
    // With nothing asked of the description there is nothing to read.
    UId defaults = UFONTCREATE(c, 4, graf, nullptr, 0);
    EXPECT_NE(defaults, 0u);
    fonts.push_back(defaults);
}

TEST_F(FontsTest, IdsAreCountedSharedByDescriptionAndNeverReused) {
    const UFontDesc d = desc("Arial", kUFontSizeInPoints | 12, 700);
    UId a = UFONTCREATE(c, 4, graf, &d, 0x90102);
    UId b = UFONTCREATE(c, 4, graf, &d, 0x90102);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(a, b);  // the same description: one id, counted twice
    UId copy = UFONTDUPLICATE(c, a);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, a);

    UFontDesc out{};
    UFONTRELEASE(c, a);
    EXPECT_EQ(c.code, 0);
    EXPECT_TRUE(UFONTGETLOGATTRS(c, a, &out));  // one count left
    UFONTRELEASE(c, a);
    EXPECT_FALSE(UFONTGETLOGATTRS(c, a, &out));
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_EQ(c.component, ucomp::Fonts);
    UFONTRELEASE(c, a);
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    UFontPhys p{};
    EXPECT_FALSE(UFONTGETPHYSATTRS(c, a, graf, &p, kAllPhys));
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_EQ(UFONTDUPLICATE(c, a), 0u);
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_EQ(UFONTGETNATIVE(c, a), 0u);
    EXPECT_EQ(c.code, ustatus::kFontBadId);

    // The copy lives on by itself; a new font of the description is a new id.
    EXPECT_TRUE(UFONTGETLOGATTRS(c, copy, &out));
    EXPECT_EQ(out.weight, 700);
    UId fresh = make(d, 0x90102);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, copy);
    UFONTRELEASE(c, copy);

    // A graf id, or any other kind of id, is no font.
    EXPECT_FALSE(UFONTGETLOGATTRS(c, graf, &out));
    EXPECT_EQ(c.code, ustatus::kFontBadId);
}

TEST_F(FontsTest, TheSystemFontIsAlwaysThereAndReleasingItIsHarmless) {
    UFontDesc out{};
    ASSERT_TRUE(UFONTGETLOGATTRS(c, 0, &out));
    EXPECT_STREQ(out.face, "Liberation Sans");
    EXPECT_EQ(out.size, kUFontSizeInPoints | 10);
    EXPECT_EQ(out.weight, 700);
    UFONTRELEASE(c, 0);
    EXPECT_EQ(c.code, 0);
    UFONTRELEASE(c, 0);
    EXPECT_TRUE(UFONTGETLOGATTRS(c, 0, &out));
    UFontPhys p = phys(0);
    EXPECT_EQ(p.height - p.internalLeading, 13);  // 10 points at 96 dots: 13 pixels
    UId copy = UFONTDUPLICATE(c, 0);
    ASSERT_NE(copy, 0u);
    fonts.push_back(copy);
    UFontDesc copied{};
    ASSERT_TRUE(UFONTGETLOGATTRS(c, copy, &copied));
    EXPECT_STREQ(copied.face, out.face);
    EXPECT_EQ(copied.size, out.size);
    EXPECT_EQ(copied.weight, out.weight);
}

TEST_F(FontsTest, MetricsAreConsistentIntegers) {
    if (!hasFamily("Liberation Sans")) GTEST_SKIP() << "Liberation Sans is not installed";
    struct Case {
        int32_t points;
        int16_t em, ascent, descent;
    };
    // Liberation Sans: ascent 0.905 em, descent 0.212 em, each rounded.
    const Case cases[] = {{12, 16, 14, 3}, {24, 32, 29, 7}, {36, 48, 43, 10}};
    for (const Case& k : cases) {
        UId f = make(desc("Arial", kUFontSizeInPoints | k.points));
        UFontPhys p = phys(f);
        EXPECT_EQ(p.ascent, k.ascent) << k.points;
        EXPECT_EQ(p.descent, k.descent) << k.points;
        EXPECT_EQ(p.height, p.ascent + p.descent) << k.points;
        EXPECT_EQ(p.internalLeading, p.height - k.em) << k.points;
        EXPECT_GE(p.externalLeading, 0) << k.points;
        EXPECT_LE(p.externalLeading, k.em / 8) << k.points;
        // The text height of a measure is the same height.
        UGrafText text{};
        text.font = f;
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x8, &text));
        int16_t w = -1, h = -1;
        ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, "x", 1, &w, &h, 0, 0));
        EXPECT_EQ(h, p.height) << k.points;
    }
    // Only the fields asked for are written.
    UId f = make(desc("Arial", kUFontSizeInPoints | 12));
    UFontPhys p{-1, -1, -1, -1, -1};
    ASSERT_TRUE(UFONTGETPHYSATTRS(c, f, graf, &p, 0x5800));
    EXPECT_EQ(p.height, -1);
    EXPECT_EQ(p.internalLeading, -1);
    EXPECT_EQ(p.ascent, 14);
    EXPECT_EQ(p.descent, 3);
    EXPECT_GE(p.externalLeading, 0);
    EXPECT_FALSE(UFONTGETPHYSATTRS(c, f, 0, &p, kAllPhys));
    EXPECT_EQ(c.code, ustatus::kGrafBadId);
    EXPECT_FALSE(UFONTGETPHYSATTRS(c, f, graf, nullptr, kAllPhys));
    EXPECT_NE(c.code, 0);
}

TEST_F(FontsTest, SizesFollowTheGrafsUnitsPerInch) {
    UId f = make(desc("Arial", kUFontSizeInPoints | 12));
    // 96 units per inch: 12 points are 16 units.
    UFontPhys screen = phys(f);
    EXPECT_EQ(screen.height - screen.internalLeading, 16);

    // Points as units (mode 2), at factor 1: the em is 12 units of 1 pixel.
    UGrafCoords points{2, 0x10000, 0x10000};
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Coords, 7, &points));
    UFontPhys inPoints = phys(f);
    EXPECT_EQ(inPoints.height - inPoints.internalLeading, 12);

    // A printer context at 288 dots: 48 device units in device units, still
    // 12 logical units when its units are points at a factor of 4.
    UId printer = UPRGETCONTEXT(c, kUPrPdfDevice);
    ASSERT_NE(printer, 0u);
    UFontPhys device = phys(f, printer);
    EXPECT_EQ(device.height - device.internalLeading, 48);
    UGrafCoords factor4{2, 4 * 0x10000, 4 * 0x10000};
    ASSERT_TRUE(UGRAFSETATTRS(c, printer, 0, ugrafattr::Coords, 7, &factor4));
    UFontPhys scaled = phys(f, printer);
    EXPECT_EQ(scaled.height - scaled.internalLeading, 12);
    // Realised at 48 pixels, the metrics are those pixels in points.
    EXPECT_NEAR(scaled.height * 4, device.height, 2);
    EXPECT_NEAR(scaled.ascent * 4, device.ascent, 2);
    DeleteDC(UGRAFGETNATIVE(c, printer));
}

struct Enumerated {
    std::vector<std::string> faces;
    std::vector<uint16_t> types;
    size_t stopAfter = SIZE_MAX;
};

int32_t collect(const UFontEnumRec* rec, intptr_t data) {
    auto* e = reinterpret_cast<Enumerated*>(data);
    e->faces.push_back(rec->face);
    e->types.push_back(rec->type);
    return e->faces.size() < e->stopAfter ? 1 : 0;
}

int32_t throwing(const UFontEnumRec*, intptr_t) { throw 42; }

TEST_F(FontsTest, EnumerationIsSortedWithoutRegardToCaseAndNamesTheWindowsFaces) {
    Enumerated all;
    ASSERT_TRUE(UFONTENUM(c, graf, &collect, reinterpret_cast<intptr_t>(&all)));
    ASSERT_FALSE(all.faces.empty());
    for (size_t i = 1; i < all.faces.size(); ++i) {
        EXPECT_LT(strcasecmp(all.faces[i - 1].c_str(), all.faces[i].c_str()), 0)
            << all.faces[i - 1] << " before " << all.faces[i];
    }
    auto typeOf = [&](const char* face) -> int {
        for (size_t i = 0; i < all.faces.size(); ++i) {
            if (all.faces[i] == face) return all.types[i];
        }
        return -1;
    };
    const std::pair<const char*, const char*> standIns[] = {
        {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"}};
    for (const auto& [face, standIn] : standIns) {
        if (!hasFamily(standIn)) continue;
        EXPECT_EQ(typeOf(face), 4) << face;
        EXPECT_EQ(typeOf(standIn), 4) << standIn;
    }
    // The program keeps a face only when no bit outside 0xE06 is set.
    for (uint16_t t : all.types) EXPECT_TRUE(t == 4 || t == 1);

    // Answering 0 stops it at once; graf 0 will do.
    Enumerated two;
    two.stopAfter = 2;
    ASSERT_TRUE(UFONTENUM(c, 0, &collect, reinterpret_cast<intptr_t>(&two)));
    ASSERT_EQ(two.faces.size(), std::min<size_t>(2, all.faces.size()));
    EXPECT_EQ(two.faces[0], all.faces[0]);

    // A procedure that throws leaves the enumeration usable.
    EXPECT_THROW(UFONTENUM(c, graf, &throwing, 0), int);
    Enumerated again;
    ASSERT_TRUE(UFONTENUM(c, graf, &collect, reinterpret_cast<intptr_t>(&again)));
    EXPECT_EQ(again.faces, all.faces);

    EXPECT_FALSE(UFONTENUM(c, graf, nullptr, 0));
    EXPECT_NE(c.code, 0);
}

TEST_F(FontsTest, WindowsFacesUseTheirLiberationStandIns) {
    if (!hasFamily("Liberation Sans") || !hasFamily("Liberation Serif") || !hasFamily("Liberation Mono")) {
        GTEST_SKIP() << "the Liberation faces are not installed";
    }
    auto widthOf = [&](const char* face, const char* text) {
        UGrafText rec{};
        rec.font = make(desc(face, kUFontSizeInPoints | 24));
        EXPECT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x8, &rec));
        int16_t w = 0, h = 0;
        EXPECT_TRUE(UGRAFMEASURETEXT(c, graf, text, static_cast<int32_t>(std::strlen(text)), &w, &h, 0, 0));
        return w;
    };
    const char* sample = "Flowchart Wilhelm 1234";
    const int16_t sans = widthOf("Liberation Sans", sample);
    EXPECT_EQ(widthOf("Arial", sample), sans);
    EXPECT_EQ(widthOf("ARIAL", sample), sans);
    EXPECT_EQ(widthOf("Helvetica", sample), sans);
    const int16_t serif = widthOf("Liberation Serif", sample);
    EXPECT_NE(serif, sans);
    EXPECT_EQ(widthOf("Times New Roman", sample), serif);
    EXPECT_EQ(widthOf("times", sample), serif);
    // A fixed pitch: every character the same advance.
    EXPECT_EQ(widthOf("Courier New", "iiii"), widthOf("Courier", "WWWW"));
    EXPECT_EQ(widthOf("Courier New", "iiii"), widthOf("Liberation Mono", "mmmm"));
    // Any other name still gives a font, through fontconfig.
    EXPECT_GT(widthOf("No Such Face At All", sample), 0);
}

TEST_F(FontsTest, TheFakeBackendHasFixedMetricsForAnyFace) {
    setenv("VELTRANE_FAKE_FONTS", "1", 1);
    reopen();
    for (const char* face : {"Arial", "No Such Face At All"}) {
        UId f = make(desc(face, kUFontSizeInPoints | 12));
        UFontPhys p = phys(f);  // em 16 pixels
        EXPECT_EQ(p.ascent, 13) << face;
        EXPECT_EQ(p.descent, 4) << face;
        EXPECT_EQ(p.internalLeading, 1) << face;
        EXPECT_EQ(p.externalLeading, 1) << face;
        UGrafText rec{};
        rec.font = f;
        ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x8, &rec));
        int16_t w = 0, h = 0;
        ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, "Wil l", 5, &w, &h, 0, 0));
        EXPECT_EQ(w, 50) << face;  // 10 pixels a byte
        EXPECT_EQ(h, 17) << face;
        ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, "a\tb", 3, &w, &h, 0, 0));
        EXPECT_EQ(w, 20) << face;  // control bytes take no room
    }
    // Back to the real faces: the same font measures by its face again.
    unsetenv("VELTRANE_FAKE_FONTS");
    reopen();
    if (hasFamily("Liberation Sans")) {
        UId f = make(desc("Arial", kUFontSizeInPoints | 12));
        EXPECT_EQ(phys(f).ascent, 14);
    }
}

// A graf measures with the fonts of the moment it opened, whatever the
// setting says later: the setting is read when a graf opens, not for every
// text.
TEST_F(FontsTest, AGrafKeepsTheFontBackendItWasOpenedWith) {
    UId f = make(desc("Arial", kUFontSizeInPoints | 12));
    UGrafText rec{};
    rec.font = f;
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x8, &rec));
    const char* words = "Wil l";
    int16_t real = 0, later = 0, fake = 0, h = 0;
    ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, words, 5, &real, &h, 0, 0));
    setenv("VELTRANE_FAKE_FONTS", "1", 1);
    ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, words, 5, &later, &h, 0, 0));
    EXPECT_EQ(later, real);
    UGrafInfo info{};
    ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
    EXPECT_EQ(info.kind & kUGrafKindFakeFonts, 0u);
    // A graf opened now has the fake backend, and says so.
    reopen();
    ASSERT_TRUE(UGRAFSETATTRS(c, graf, 0, ugrafattr::Text, 0x8, &rec));
    ASSERT_TRUE(UGRAFMEASURETEXT(c, graf, words, 5, &fake, &h, 0, 0));
    EXPECT_EQ(fake, 50);  // 10 pixels a byte
    ASSERT_TRUE(UGRAFGETINFO(c, graf, &info));
    EXPECT_NE(info.kind & kUGrafKindFakeFonts, 0u);
}

TEST_F(FontsTest, StoppingTheComponentReleasesEveryFont) {
    UId f = make(desc("Arial", 1200));
    ASSERT_NE(f, 0u);
    HFONT native = UFONTGETNATIVE(c, f);
    ASSERT_NE(native, 0u);
    UFONTTERM(c);
    UFontDesc out{};
    EXPECT_FALSE(UFONTGETLOGATTRS(c, 0, &out));
    EXPECT_EQ(c.code, ustatus::kClientNotStarted);
    ASSERT_NE(UFONTINIT(c, 54, 0), 0);
    EXPECT_FALSE(UFONTGETLOGATTRS(c, f, &out));
    EXPECT_EQ(c.code, ustatus::kFontBadId);
    EXPECT_FALSE(windows::isFontObject(native));
    fonts.clear();
    EXPECT_TRUE(UFONTGETLOGATTRS(c, 0, &out));
}

// --- Windows font objects --------------------------------------------------

LOGFONT logFontOf(HFONT font) {
    LOGFONT lf{};
    EXPECT_EQ(windows::getFontObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

TEST_F(FontsTest, ANativeFontCarriesTheDescriptionAndComesBack) {
    UId f = make(desc("Times New Roman", kUFontSizeInPoints | 12, 700, ufontstyle::Italic | ufontstyle::Strikeout));
    HFONT native = UFONTGETNATIVE(c, f);
    ASSERT_NE(native, 0u);
    EXPECT_TRUE(windows::isFontObject(native));
    EXPECT_EQ(UFONTGETNATIVE(c, f), native);  // one object for the font
    LOGFONT lf = logFontOf(native);
    EXPECT_EQ(lf.lfHeight, -16);  // the em in pixels at 96 dots
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");

    UId back = UFONTCONVERTNATIVE(c, native);
    ASSERT_NE(back, 0u);
    EXPECT_TRUE(windows::isFontObject(native));  // still the caller's
    UFontDesc a{}, b{};
    ASSERT_TRUE(UFONTGETLOGATTRS(c, f, &a));
    ASSERT_TRUE(UFONTGETLOGATTRS(c, back, &b));
    EXPECT_STREQ(a.face, b.face);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(back, f);  // the same description: the same font, counted again
    UFONTRELEASE(c, back);

    // Every whole point size survives the trip through 96-dot pixels.
    for (int32_t points = 1; points <= 96; ++points) {
        UId sized = make(desc("Arial", kUFontSizeInPoints | points));
        UId trip = UFONTCONVERTNATIVE(c, UFONTGETNATIVE(c, sized));
        ASSERT_NE(trip, 0u);
        fonts.push_back(trip);
        UFontDesc out{};
        ASSERT_TRUE(UFONTGETLOGATTRS(c, trip, &out));
        EXPECT_EQ(out.size, kUFontSizeInPoints | points);
    }

    // Deleted by its user, the object is made again on the next request;
    // released with its font, it goes too.
    ASSERT_TRUE(windows::deleteFontObject(native));
    HFONT remade = UFONTGETNATIVE(c, f);
    EXPECT_NE(remade, 0u);
    EXPECT_NE(remade, native);
    UFONTRELEASE(c, f);
    fonts.erase(fonts.begin());
    EXPECT_FALSE(windows::isFontObject(remade));
    EXPECT_EQ(UFONTCONVERTNATIVE(c, remade), 0u);
    EXPECT_EQ(c.code, ustatus::kFontCannotCreate);
}

TEST_F(FontsTest, LogFontsByCellHeightOrNoHeightConvert) {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfWeight = FW_DONTCARE;
    lf.lfUnderline = 1;
    lf.lfHeight = 0;  // the default size
    HFONT byDefault = CreateFontIndirect(&lf);
    UId f = UFONTCONVERTNATIVE(c, byDefault);
    ASSERT_NE(f, 0u);
    fonts.push_back(f);
    UFontDesc out{};
    ASSERT_TRUE(UFONTGETLOGATTRS(c, f, &out));
    EXPECT_EQ(out.size, kUFontSizeInPoints | 12);
    EXPECT_EQ(out.weight, 400);
    EXPECT_EQ(out.style, ufontstyle::Underline);

    if (hasFamily("Liberation Sans")) {
        // Cell height 17 in Liberation Sans is an em of 15 pixels.
        lf.lfHeight = 17;
        HFONT byCell = CreateFontIndirect(&lf);
        UId g = UFONTCONVERTNATIVE(c, byCell);
        ASSERT_NE(g, 0u);
        fonts.push_back(g);
        UFontPhys p = phys(g);
        EXPECT_NEAR(p.height, 17, 1);
        windows::deleteFontObject(byCell);
    }
    windows::deleteFontObject(byDefault);

    lf.lfWeight = 1200;
    HFONT tooHeavy = CreateFontIndirect(&lf);
    EXPECT_EQ(UFONTCONVERTNATIVE(c, tooHeavy), 0u);
    EXPECT_EQ(c.code, ustatus::kFontCannotCreate);
    windows::deleteFontObject(tooHeavy);
    EXPECT_EQ(UFONTCONVERTNATIVE(c, 0), 0u);
    EXPECT_EQ(c.code, ustatus::kFontCannotCreate);

    // A face of 32 bytes has no room in a LOGFONT.
    UId longFace = make(desc("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", 1200));
    ASSERT_NE(longFace, 0u);
    EXPECT_EQ(UFONTGETNATIVE(c, longFace), 0u);
    EXPECT_EQ(c.code, ustatus::kFontCannotCreate);
}

TEST(GdiFonts, FontObjectsHoldTheirRecordUntilDeleted) {
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, 0u);
    EXPECT_TRUE(windows::isFontObject(font));
    EXPECT_EQ(windows::getFontObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));
    LOGFONT part{};
    EXPECT_EQ(windows::getFontObject(font, 2, &part), 2);  // at most the size given
    EXPECT_EQ(part.lfHeight, -13);
    EXPECT_EQ(part.lfWeight, 0);
    EXPECT_EQ(windows::getFontObject(font, -1, &part), 0);
    EXPECT_TRUE(windows::deleteFontObject(font));
    EXPECT_FALSE(windows::deleteFontObject(font));
    EXPECT_FALSE(windows::isFontObject(font));
    EXPECT_EQ(windows::getFontObject(font, sizeof part, &part), 0);
    EXPECT_FALSE(windows::isFontObject(0));

    EXPECT_EQ(CreateFontIndirect(nullptr), 0u);
    std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);  // no terminating zero
    EXPECT_EQ(CreateFontIndirect(&lf), 0u);
    EXPECT_EQ(sizeof(LOGFONT), 50u);  // the Windows 3.1 record's fields
}

}  // namespace
