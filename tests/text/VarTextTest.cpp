#include "text/VarText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/Failure.h"
#include "framework/MemDesc.h"
#include "tests/support/SeamFiles.h"

namespace {

int16_t FailureOf(const std::function<void()>& body) {
    int16_t error = 0;
    Protect(body, [&](TryHandler& h) {
        error = gLastError;
        h.propagate = false;
    });
    return error;
}

// A section's bytes through one of the wrapper's getters.
std::string read(VVarText& t, uint8_t* (VVarText::*get)(int32_t*)) {
    int32_t n = 0;
    uint8_t* p = (t.*get)(&n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

std::string bytes(const uint8_t* p, int32_t n) {
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

// A record with every section filled: text "Hello", one symbol run, note
// "Note", no note runs, number 12 and title "T".
class StyledText : public ::testing::Test {
protected:
    void SetUp() override {
        handle_ = VMemAllocHandle(VVarText::kHeadSize);
        VVarText t(handle_);
        t.SetSymbolText("Hello", 5);
        tyScrpSTElement run{};
        run.size = 12;
        run.font = 3;
        uint8_t runs[2 + sizeof run];
        int16_t one = 1;
        std::memcpy(runs, &one, 2);
        std::memcpy(runs + 2, &run, sizeof run);
        t.SetSymbolStyleHandle(runs, 1);
        t.SetNoteText("Note", 4);
        t.SetSymbolNumber(int32_t{12});
        t.SetNotecardTitle("\x01T", 2);
    }
    void TearDown() override { VMemFreeHandle(handle_); }

    VMemDesc* handle_ = nullptr;
};

TEST_F(StyledText, SectionsLieBackToBackInIndexOrder) {
    VVarText t(handle_);
    int32_t n = 0;
    EXPECT_EQ(read(t, &VVarText::GetSymbolText), "Hello");
    EXPECT_EQ(t.GetOffset(1, &n), 5);
    EXPECT_EQ(n, 22);
    EXPECT_EQ(t.GetOffset(2), 27);
    EXPECT_EQ(read(t, &VVarText::GetNoteText), "Note");
    EXPECT_EQ(read(t, &VVarText::GetSymbolNumber), "\x02" "12");
    EXPECT_EQ(t.GetOffset(7), 27 + 4 + 3);
    EXPECT_EQ(t.GetNotecardTitle()[1], 'T');
    EXPECT_EQ(t.GetOffset(VVarText::kEnd), 36);
    EXPECT_EQ(t.GetPostset(2), 3 + 2);
    EXPECT_GE(VMemGetHandleSize(handle_), 56u + 36u);
    // Sections 4, 5, 8 and 9 take no bytes whatever their lengths say.
    t.SetOffset(4, 100);
    EXPECT_EQ(t.GetOffset(6), 31);
}

TEST_F(StyledText, GrowingAndShrinkingMoveTheLaterSections) {
    VVarText t(handle_);
    EXPECT_EQ(t.SetSymbolText("Hello, world", 12), 56u + 36u + 7u);
    int32_t n = 0;
    EXPECT_EQ(read(t, &VVarText::GetSymbolText), "Hello, world");
    EXPECT_EQ(t.GetOffset(2), 34);
    EXPECT_EQ(read(t, &VVarText::GetNoteText), "Note");
    EXPECT_EQ(read(t, &VVarText::GetSymbolNumber), "\x02" "12");
    // No runs at all: the section goes and everything after it moves down.
    EXPECT_EQ(t.SetSymbolStyleHandle(nullptr, 0), 56u + 36u + 7u - 22u);
    EXPECT_EQ(t.GetOffset(1, &n), 12);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(read(t, &VVarText::GetNoteText), "Note");
    EXPECT_EQ(t.GetNotecardTitle()[1], 'T');
    // Only resizing keeps the section's first bytes.
    EXPECT_EQ(t.ReplaceMem(nullptr, 3, 2), 56u + 12u + 3u + 3u + 2u);
    EXPECT_EQ(read(t, &VVarText::GetNoteText), "Not");
    EXPECT_EQ(read(t, &VVarText::GetSymbolNumber), "\x02" "12");
}

TEST_F(StyledText, SizesASectionOrTheRecordCannotHoldAreRefused) {
    VVarText t(handle_);
    std::string big(40000, 'x');
    EXPECT_EQ(FailureOf([&] { t.SetNoteText(big.data(), 40000); }), 2049);
    std::string most(32767, 'y');
    t.SetNoteText(most.data(), 32767);
    // Two full sections would take the record past 64 KB.
    EXPECT_EQ(FailureOf([&] { t.SetSymbolText(most.data(), 32767); }), 2049);
    EXPECT_TRUE(read(t, &VVarText::GetSymbolText) == "Hello");  // unchanged
}

const struct { double value; const char* text; } kNumberTexts[] = {
    {2.0, "2.0"}, {0.125, "0.125"}, {2.5, "2.5"}, {3, "3.0"}, {1.234567, "1.23457"}, {-4.5, "-4.5"},
};

void ExpectNumberTexts(VVarText& t) {
    int32_t n = 0;
    for (const auto& k : kNumberTexts) {
        ASSERT_NE(t.SetSymbolNumber(k.value), 0u) << k.text;
        uint8_t* number = t.GetSymbolNumber(&n);
        EXPECT_EQ(number[0], n - 1) << k.text;
        EXPECT_EQ(bytes(number + 1, n - 1), k.text);
    }
}

// Puts LC_NUMERIC under a locale whose decimal point is a comma, as a user's
// desktop may have it, for the fixture's life; made with localedef when the
// system has none installed.
class CommaLocale {
public:
    CommaLocale() {
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (use(name)) return;
        char pattern[] = "/tmp/veltrane-locale-XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder_ = pattern;
        std::string make = "localedef -i de_DE -f UTF-8 " + folder_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) return;
        const char* path = std::getenv("LOCPATH");
        savedPath_ = path ? path : "";
        hadPath_ = path != nullptr;
        setenv("LOCPATH", folder_.c_str(), 1);
        use("de_DE.UTF-8");
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, saved_.c_str());
        if (!folder_.empty()) {
            if (hadPath_)
                setenv("LOCPATH", savedPath_.c_str(), 1);
            else
                unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    bool active() const { return active_; }

private:
    bool use(const char* name) {
        active_ = std::setlocale(LC_NUMERIC, name) && std::string(localeconv()->decimal_point) == ",";
        if (!active_) std::setlocale(LC_NUMERIC, saved_.c_str());
        return active_;
    }
    std::string saved_, folder_, savedPath_;
    bool hadPath_ = false, active_ = false;
};

TEST_F(StyledText, SymbolNumbersAsText) {
    VVarText t(handle_);
    ExpectNumberTexts(t);
    t.SetSymbolNumber(int32_t{-12});
    EXPECT_EQ(read(t, &VVarText::GetSymbolNumber), "\x03-12");
    EXPECT_EQ(t.SetSymbolNumber(1e300), 0u);  // far too long a text: refused, kept
    EXPECT_EQ(read(t, &VVarText::GetSymbolNumber), "\x03-12");
}

TEST_F(StyledText, SymbolNumbersKeepTheirPointUnderAnyLocale) {
    CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma can be had here";
    VVarText t(handle_);
    ExpectNumberTexts(t);
}

TEST_F(StyledText, TextEditRecordsAndTheFirstStyleRun) {
    VVarText t(handle_);
    EXPECT_EQ(t.GetMTERec(0), nullptr);
    EXPECT_EQ(t.GetMTERec(4), nullptr);
    newShortMTERec layout{{1, 2, 3, 4}, -1, 9, 8};
    EXPECT_FALSE(t.SetMTERec(&layout, 2, 0x08));
    EXPECT_TRUE(t.SetMTERec(&layout, 2, 2));
    EXPECT_EQ(t.GetMTERec(2)->justification, -1);
    EXPECT_EQ(t.GetMTERec(2)->destRect.bottom, 0);
    EXPECT_TRUE(t.SetMTERec(&layout, 3, 7));
    EXPECT_EQ(std::memcmp(t.GetMTERec(3), &layout, sizeof layout), 0);

    tyScrpSTElement style{};
    style.size = 18;
    style.face = 1 | 4;
    EXPECT_EQ(t.SetOneStyle(1, &style, 0, 0x40), 0u);   // the value must be nonzero
    EXPECT_EQ(t.SetOneStyle(3, &style, 1, 0x40), 0u);   // no notecard runs
    EXPECT_NE(t.SetOneStyle(1, &style, 1, 0x40 | 0x20), 0u);
    int32_t n = 0;
    tyScrpSTElement run;
    std::memcpy(&run, t.GetSymbolStyleHandle(&n) + 2, sizeof run);
    EXPECT_EQ(run.size, 18);
    EXPECT_EQ(run.font, 3);
    EXPECT_EQ(run.face, 1 | 4);
    style.face = 1;
    t.SetOneStyle(1, &style, 1, 0x10);
    std::memcpy(&run, t.GetSymbolStyleHandle(&n) + 2, sizeof run);
    EXPECT_EQ(run.face, 4);
    style.face = 0;
    t.SetOneStyle(1, &style, 1, 0x20);
    std::memcpy(&run, t.GetSymbolStyleHandle(&n) + 2, sizeof run);
    EXPECT_EQ(run.face, 0);
}

TEST_F(StyledText, TheWrapperPutsTheLockBackAsItWas) {
    ASSERT_FALSE(VMemGetLockState(handle_));
    { VVarText t(handle_); EXPECT_TRUE(VMemGetLockState(handle_)); }
    EXPECT_FALSE(VMemGetLockState(handle_));
    VMemLock(handle_);
    { VVarText t(handle_); }
    EXPECT_TRUE(VMemGetLockState(handle_));
    VMemUnlock(handle_);
}

TEST_F(StyledText, ADamagedRecordIsRefusedWhenAddressed) {
    {
        VVarText t(handle_);
        t.SetOffset(0, 30000);  // the symbol text claims more than the block holds
    }
    VVarText t(handle_);
    int32_t n = 0;
    // Nobody can answer the fatal-error box here: it takes its default, Abort.
    EXPECT_EQ(FailureOf([&] { t.GetSymbolText(&n); }), kVarTextDamagedError);
    EXPECT_EQ(FailureOf([&] { t.SetNoteText("x", 1); }), kVarTextDamagedError);
    {
        VVarText u(handle_);
        u.SetOffset(0, -8);  // a negative length before the notecard text
    }
    EXPECT_EQ(FailureOf([&] { t.GetNoteText(&n); }), kVarTextDamagedError);
}

// A wrapper that resizes its record checks every later look against the
// block as it now is: grown, the record converts whole; shrunk, a length
// that reaches past the smaller block is damage.
TEST_F(StyledText, AWrapperChecksAgainstTheSizeItLastGaveTheBlock) {
    VVarText t(handle_);
    ASSERT_GT(t.SetNoteText("A much longer note", 18), 56u + 36u);
    EXPECT_EQ(FailureOf([&] {
                  t.UnConvertVarText();
                  t.ConvertVarText();
              }),
              0);
    EXPECT_EQ(read(t, &VVarText::GetNoteText), "A much longer note");

    ASSERT_EQ(t.SetNoteText("", 0), 56u + 32u);
    const uint32_t size = VMemGetHandleSize(handle_);
    {
        VVarText u(handle_);
        u.SetOffset(7, static_cast<int16_t>(size - 56 - 32 + 2 + 1));  // the title a byte past the block
    }
    int32_t n = 0;
    EXPECT_EQ(FailureOf([&] { t.GetNotecardTitle(); }), kVarTextDamagedError);
    EXPECT_EQ(FailureOf([&] { t.GetOffset(7, &n); }), kVarTextDamagedError);
}

TEST_F(StyledText, TheFatalErrorBoxCanRetryOrIgnore) {
    {
        VVarText t(handle_);
        t.SetOffset(0, 30000);
    }
    SeamFiles seams;
    // The setter meets the damage twice: at the record's end and at its own section.
    seams.script("msgbox retry\nmsgbox ignore\nmsgbox ignore\nmsgbox ignore\n");
    VVarText t(handle_);
    uint32_t size = VMemGetHandleSize(handle_);
    int32_t n = 7;
    uint8_t* text = nullptr;
    // Retry looks again and meets the same damage; Ignore answers the head's end and no bytes.
    EXPECT_EQ(FailureOf([&] { text = t.GetSymbolText(&n); }), 0);
    EXPECT_EQ(text, t.fRecord + VVarText::kHeadSize);
    EXPECT_EQ(n, 0);
    // A damage the user ignored is never written to.
    std::string before = bytes(t.fRecord, static_cast<int32_t>(size));
    uint32_t written = 1;
    EXPECT_EQ(FailureOf([&] { written = t.SetNoteText("x", 1); }), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(VMemGetHandleSize(handle_), size);
    EXPECT_EQ(bytes(t.fRecord, static_cast<int32_t>(size)), before);
    auto box = [&](long end) {
        return "A Fatal Error Has Occurred In Ombrel\\n\\nError: 15004, At Offset: " +
               std::to_string(end) + " in Length: " + std::to_string(size) + ".";
    };
    using Lines = std::vector<std::vector<std::string>>;
    EXPECT_EQ(seams.lines(), (Lines{{"msgbox", "0x2012", "", box(56 + 30000), "4"},
                                    {"msgbox", "0x2012", "", box(56 + 30000), "5"},
                                    {"msgbox", "0x2012", "", box(56 + 30000 + 22 + 4 + 3 + 2), "5"},
                                    {"msgbox", "0x2012", "", box(56 + 30000 + 22 + 4), "5"}}));
}

TEST(StyledTextRecord, EmptyAndTooSmallBlocks) {
    VVarText none(nullptr);
    int32_t n = 7;
    EXPECT_EQ(none.GetSymbolText(&n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(none.SetSymbolText("x", 1), 0u);
    EXPECT_EQ(none.GetMTERec(1), nullptr);
    VMemDesc* tiny = VMemAllocHandle(20);
    EXPECT_EQ(FailureOf([&] { VVarText t(tiny); }), kVarTextDamagedError);
    EXPECT_FALSE(VMemGetLockState(tiny));
    VMemFreeHandle(tiny);
}

}  // namespace
