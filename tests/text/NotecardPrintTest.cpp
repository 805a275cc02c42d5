// Printing notecards to PDF (pages of 552 x 730 points): a notecard over as
// many pages as its text needs, each with its footer, Print All Notecards one
// notecard after another, and what is left out.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/Printer.h"
#include "tests/text/NotecardFixture.h"

namespace fs = std::filesystem;
using namespace chart;

namespace {

// Runs a shell command and returns its standard output. The exit status is ignored, so a command
// that fails or cannot start shows up as empty or short text, which the callers' checks then
// catch.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

int PdfPages(const fs::path& pdf) {
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    // Skips the six characters of "Pages:" and lets atoi pass over the blanks, so "Pages:   3"
    // gives 3. A missing or unreadable file gives -1, which no expected page count equals.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

std::string PageText(const fs::path& pdf, int page) {
    const std::string p = std::to_string(page);
    // The same number as first and last page limits the output to one page, and the lone dash
    // sends it to standard output.
    return Output("pdftotext -f " + p + " -l " + p + " '" + pdf.string() + "' - 2>/dev/null");
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Sends each print to one PDF in a temporary folder of the test's own. A test makes notecards,
// gives a print command, lets Commands run what was posted, and reads the file back as page count
// and text.
class NotecardPrint : public NotecardTest {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char pattern[] = "/tmp/veltrane-noteprint-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Set before the base class builds the document, so the output path is in place for
        // whatever that sets up.
        setenv("VELTRANE_PRINT_TO", Pdf().c_str(), 1);
        NotecardTest::SetUp();
        ASSERT_NE(root->GetPrinter(), nullptr);
    }
    void TearDown() override {
        // The document goes first; the variable and the folder it points into stay valid until
        // then.
        NotecardTest::TearDown();
        unsetenv("VELTRANE_PRINT_TO");
        fs::remove_all(dir_);
    }
    // Every print uses this one path, so a test that prints repeatedly removes the file in
    // between, or it could read an earlier result.
    fs::path Pdf() const { return dir_ / "notes.pdf"; }

    // A notecard on a new selected symbol titled by its text, holding lines
    // of text; left open when asked.
    int16_t Notecard(const char* name, int lines, bool leaveOpen = false) {
        // Symbols are 60 high and 80 apart: the first spans 60 to 120, the second 140 to 200, so
        // none overlap.
        const int16_t box = Symbol(name, QDRect{int16_t(60 + 80 * made_), 60, int16_t(120 + 80 * made_), 220});
        ++made_;
        root->SelectAllSymbols(kChart, 1, 0);
        // Marked after the call that settles the whole selection, because CreateNotecard opens a
        // notecard for each selected symbol and this one must be among them.
        Obj(root, box)->selected = 1;
        CreateNotecard();
        OMNotecardWindow* n = Window(box);
        EXPECT_NE(n, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and the null window left alone.
        if (!n) return box;
        std::string text;
        for (int i = 0; i < lines; ++i) text += std::string(name) + " line " + std::to_string(i) + "\r";
        UTWSEND(gClient, n->fTextWorld, 0, twmsg::ReplaceSel, TWRange(0, static_cast<int32_t>(text.size())),
                text.data(), 0);
        if (!leaveOpen) {
            // Closing is what moves the text into the record. With zero lines there is nothing to
            // keep, and the symbol ends up without a notecard.
            n->CloseByUser();
            Turns();
        }
        return box;
    }
    // The lines of text one page holds: found by printing a notecard that
    // certainly runs over.
    int LinesPerPage() {
        const int16_t probe = Notecard("Probe", 400);
        // The probe was closed but is still selected, so this reopens it with its stored text.
        CreateNotecard();
        Window(probe)->DoMenuCommand(310);
        Commands();
        int lines = 0;
        const std::string first = PageText(Pdf(), 1);
        // The footer reads Notecard for "Probe" Page 1, which lacks "Probe line ", so just the
        // text lines are counted.
        for (size_t at = first.find("Probe line "); at != std::string::npos; at = first.find("Probe line ", at + 1))
            ++lines;
        // Removed so that the caller's own print cannot be mistaken for the probe's.
        fs::remove(Pdf());
        Window(probe)->CloseByUser();
        Turns();
        // Hidden and deselected, the probe stays out of a later Print All and is not reopened by a
        // later CreateNotecard.
        Obj(root, probe)->visible = 0;
        Obj(root, probe)->selected = 0;
        return lines;
    }

    fs::path dir_;
    // Counts the symbols made, the probe included, to place the next one below.
    int made_ = 0;
};

TEST_F(NotecardPrint, TwoAndAHalfPagesPrintAsThreeEachWithItsFooter) {
    const int perPage = LinesPerPage();
    // A failed print or a missing PDF tool gives 0 lines, which would make every expectation below
    // meaningless.
    ASSERT_GT(perPage, 10);
    // With 40 lines to a page this is 100 lines: pages of 40, 40 and 20.
    const int16_t box = Notecard("Long", perPage * 5 / 2, true);
    Window(box)->DoMenuCommand(310);
    Commands();
    ASSERT_EQ(PdfPages(Pdf()), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string text = PageText(Pdf(), page);
        EXPECT_TRUE(Has(text, "Notecard for \"Long\" Page " + std::to_string(page))) << text;
        EXPECT_TRUE(Has(text, "Long line " + std::to_string((page - 1) * perPage)));
    }
    EXPECT_FALSE(Has(PageText(Pdf(), 3), "Page 4"));
}

TEST_F(NotecardPrint, PrintAllRestartsEachNotecardAtPageOneAndLeavesOutWhatHasNoText) {
    const int perPage = LinesPerPage();
    ASSERT_GT(perPage, 10);
    Notecard("First", perPage + perPage / 2);
    const int16_t hidden = Notecard("Hidden", 3);
    // Hidden after closing, so its text is in the record and visibility alone keeps it out.
    Obj(root, hidden)->visible = 0;
    const int16_t emptied = Notecard("Emptied", 0);  // closed empty: no notecard left
    ASSERT_TRUE(imgEmptyRect(Obj(root, emptied)->noteRect));
    Notecard("Second", 2);
    const int16_t open = Notecard("Open", 0, true);  // open and empty: its footer alone
    ASSERT_NE(Window(open), nullptr);

    doc->DoMenuCommand(311);
    Commands();
    // Two pages for First at one and a half pages of text, one for Second and one for Open; Hidden
    // and Emptied add none.
    ASSERT_EQ(PdfPages(Pdf()), 4);
    const std::string p1 = PageText(Pdf(), 1), p2 = PageText(Pdf(), 2), p3 = PageText(Pdf(), 3),
                      p4 = PageText(Pdf(), 4);
    EXPECT_TRUE(Has(p1, "Notecard for \"First\" Page 1"));
    EXPECT_TRUE(Has(p2, "Notecard for \"First\" Page 2"));
    EXPECT_TRUE(Has(p3, "Notecard for \"Second\" Page 1"));
    EXPECT_TRUE(Has(p3, "Second line 1"));
    EXPECT_TRUE(Has(p4, "Notecard for \"Open\" Page 1"));
    EXPECT_FALSE(Has(p4, "line"));
    for (const std::string& page : {p1, p2, p3, p4}) EXPECT_FALSE(Has(page, "Hidden"));
}

TEST_F(NotecardPrint, PrintAllWithNothingToPrintSaysSoAndPrintsNothing) {
    // A hidden symbol's notecard counts for the document, not for the list.
    const int16_t hidden = Notecard("Hidden", 3);
    Obj(root, hidden)->visible = 0;
    // The answer is scripted before the command, since the message box comes up while the command
    // runs.
    seams.script("msgbox ok\n");
    doc->DoMenuCommand(311);
    Commands();
    EXPECT_FALSE(fs::exists(Pdf()));
    // And a document with no notecard at all says the same, asking nothing else.
    Obj(root, hidden)->noteRect = QDRect{0, 0, 0, 0};
    doc->DoMenuCommand(311);
    Commands();
    EXPECT_FALSE(fs::exists(Pdf()));
    size_t said = 0;
    for (const auto& line : seams.lines())
        if (line.size() > 3 && line[0] == "msgbox" && line[3] == "There are no notecards to print.") ++said;
    EXPECT_EQ(said, 2u);
}

}  // namespace

namespace {

// Lines of printed text on a page, the footer left out.
int TextLines(const std::string& page) {
    int lines = 0;
    size_t from = 0;
    // Goes from one newline to the next, so text after the last newline is not counted. The
    // caller's footer names "Wide" and holds no "word".
    for (size_t at = page.find('\n'); at != std::string::npos; from = at + 1, at = page.find('\n', from)) {
        const std::string line = page.substr(from, at - from);
        if (line.find("word") != std::string::npos) ++lines;
    }
    return lines;
}

TEST_F(NotecardPrint, ANotecardPrintsNoWiderThanItsWindowUnlessThatWasVeryNarrow) {
    std::string words;
    // One paragraph without breaks, so the number of printed lines depends on the wrapping width
    // alone.
    for (int i = 0; i < 120; ++i) words += "word ";
    const int16_t box = Notecard("Wide", 0, true);
    OMNotecardWindow* n = Window(box);
    ASSERT_NE(n, nullptr);
    UTWSEND(gClient, n->fTextWorld, 0, twmsg::ReplaceSel, TWRange(0, static_cast<int32_t>(words.size())),
            words.data(), 0);
    n->CloseByUser();
    Turns();
    const struct {
        int16_t width;
        bool atWindowWidth;
    } kCases[] = {{1000, false}, {300, true}, {140, false}};
    // Set by the 1000 case, which therefore has to come first: the other two are measured against
    // it.
    int pageWidthLines = 0;
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.width);
        // The fields run top, left, bottom, right, so 300 gives a right edge of 350. The window is
        // closed, so changing the record is enough.
        Obj(root, box)->noteRect = QDRect{50, 50, 400, static_cast<int16_t>(50 + k.width)};
        root->PrintNote(kChart, box);
        Commands();
        const int lines = TextLines(PageText(Pdf(), 1));
        // Without this a case that printed nothing would read the previous case's page and could
        // pass.
        fs::remove(Pdf());
        if (k.width == 1000) pageWidthLines = lines;
        ASSERT_GT(pageWidthLines, 1);
        // If the page width gives 8 lines, the 300 case needs more than 12.
        if (k.atWindowWidth)
            EXPECT_GT(lines, pageWidthLines * 3 / 2);
        else
            EXPECT_EQ(lines, pageWidthLines);
    }
}

}  // namespace
