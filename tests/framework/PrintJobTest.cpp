// The print loop driving print jobs on the PDF device: pages of a grid job
// in order and where each falls on the grid, page ranges, copies, and what a
// failure in the middle leaves behind.
#include "framework/PrintJob.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/Printer.h"
#include "platform/toolkit/Printing.h"
#include "platform/toolkit/Status.h"
#include "platform/toolkit/TestSeams.h"

namespace fs = std::filesystem;

namespace {

// A grid job that records each page it is asked for and the grid cell the
// page falls on.
class RecordingJob : public VGridPrintJob {
public:
    struct Page {
        int16_t page;
        int32_t column, row;
        int16_t offset;
    };
    std::vector<Page> pages;
    int starts = 0, ends = 0, errors = 0;
    int16_t lastError = 0;

    bool StartPrintJob(int16_t copies, int16_t first, int16_t last) override {
        ++starts;
        return VGridPrintJob::StartPrintJob(copies, first, last);
    }
    void EndPrintJob() override { ++ends; }
    void HandleJobError(int16_t error) override {
        ++errors;
        lastError = error;
    }
    void PrintPage(int16_t page, const tagRECT& band) override {
        int32_t column = 0, row = 0;
        PageCell(page, column, row);
        pages.push_back({page, column, row, fPageOffset});
        VGridPrintJob::PrintPage(page, band);
    }
};

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/veltrane-printjob-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("VELTRANE_PRINT_TO", out().c_str(), 1);
        toolkit::testing::setFailureSetting(nullptr);
        toolkit::testing::resetFailureCounts();
        printer_ = new VPrinter;
        printer_->IPrinter(0, kMeasureScreen);
        ASSERT_TRUE(printer_->GetSession());
        gIsInUCSPrintJob = 0;
    }
    void TearDown() override {
        if (job_) job_->Free();
        printer_->Free();
        unsetenv("VELTRANE_PRINT_TO");
        toolkit::testing::setFailureSetting(nullptr);
        fs::remove_all(dir_);
    }
    fs::path out() const { return dir_ / "out.pdf"; }
    // A job on an area of so many pages of the PDF device (552 x 730 points).
    RecordingJob* Job(int across, int down) {
        job_ = new RecordingJob;
        job_->IGridPrintJob(tagRECT{0, 0, static_cast<int16_t>(across * 552 - 10), static_cast<int16_t>(down * 730 - 10)},
                            nullptr);
        return job_;
    }
    void Range(int16_t copies, int16_t first, int16_t last) {
        UPrAttrs range;
        range.copies = copies;
        range.firstPage = first;
        range.lastPage = last;
        ASSERT_TRUE(UPRSETATTRS(gClient, printer_->fSession, &range, kUPrRange));
    }
    // Prints under a handler; the failure that reached the caller, 0 for none.
    int16_t Print(VPrintJob* job) {
        int16_t error = 0;
        Protect([&] { printer_->PrintJob(job, "Job"); },
                [&](TryHandler& h) {
                    error = gLastError;
                    h.propagate = false;
                });
        return error;
    }

    fs::path dir_;
    VPrinter* printer_ = nullptr;
    RecordingJob* job_ = nullptr;
};

TEST_F(PrintJobTest, PagesRunAcrossFirstOnAPortraitPageAndEveryPageOfTheGridPrints) {
    RecordingJob* job = Job(3, 2);
    EXPECT_EQ(Print(job), 0);
    ASSERT_EQ(job->pages.size(), 6u);
    const int32_t cells[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(job->pages[i].page, static_cast<int16_t>(i + 1));
        EXPECT_EQ(job->pages[i].column, cells[i][0]) << i;
        EXPECT_EQ(job->pages[i].row, cells[i][1]) << i;
    }
    EXPECT_EQ(job->fPagesAcross, 3);
    EXPECT_EQ(job->fPagesDown, 2);
    EXPECT_TRUE(fs::exists(out()));
    // The job is its owner's again, and no print document is left open.
    EXPECT_EQ(printer_->fPrintJob, nullptr);
    EXPECT_EQ(job->fPrinter, nullptr);
    EXPECT_EQ(gIsInUCSPrintJob, 0);
}

TEST_F(PrintJobTest, PageCellsFollowTheOrderFlag) {
    struct Case {
        bool acrossFirst;
        int16_t page, offset;
        int32_t column, row;
    };
    const Case cases[] = {
        {true, 5, 0, 1, 1},   // three across: the second row's middle page
        {true, 3, 2, 1, 1},   // the same page with two printed before it
        {false, 5, 0, 2, 0},  // two down: down first, the third column's top
        {false, 4, 0, 1, 1},
    };
    RecordingJob* job = Job(3, 2);
    job->fPagesAcross = 3;
    job->fPagesDown = 2;
    for (const Case& c : cases) {
        job->fAcrossFirst = c.acrossFirst;
        job->fPageOffset = c.offset;
        int32_t column = -1, row = -1;
        job->PageCell(c.page, column, row);
        EXPECT_EQ(column, c.column) << c.page << " " << c.acrossFirst;
        EXPECT_EQ(row, c.row) << c.page << " " << c.acrossFirst;
    }
}

TEST_F(PrintJobTest, ARangeFromPageThreePrintsTheLoopsPagesOneAndTwoWithAnOffsetOfTwo) {
    Range(1, 3, 4);
    RecordingJob* job = Job(3, 2);
    EXPECT_EQ(Print(job), 0);
    ASSERT_EQ(job->pages.size(), 2u);
    EXPECT_EQ(job->pages[0].page, 1);
    EXPECT_EQ(job->pages[1].page, 2);
    EXPECT_EQ(job->pages[0].offset, 2);
    EXPECT_EQ(job->pages[0].column, 2);  // grid page 3
    EXPECT_EQ(job->pages[1].row, 1);     // grid page 4
    EXPECT_EQ(printer_->fPageOffset, 2);
}

TEST_F(PrintJobTest, EachCopyStartsAndEndsTheJob) {
    Range(2, 1, 0);
    RecordingJob* job = Job(1, 1);
    EXPECT_EQ(Print(job), 0);
    EXPECT_EQ(job->starts, 2);
    EXPECT_EQ(job->ends, 2);
    EXPECT_EQ(job->pages.size(), 2u);  // one page per copy
}

TEST_F(PrintJobTest, ARangeThatEndsBeforeItStartsPrintsNothingOnAnyCopy) {
    // Rewritten to start at 1, such a range would read "to the end" for the
    // second copy.
    Range(2, 5, 3);
    RecordingJob* job = Job(3, 2);
    EXPECT_EQ(Print(job), 0);
    EXPECT_TRUE(job->pages.empty());
    EXPECT_EQ(job->starts, 2);
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(PrintJobTest, FailuresEndThePageAndTheDocumentAndReachTheCallerUnlessTheUserStopped) {
    struct Case {
        const char* fail;
        int16_t reaching;  // what reaches the caller
        bool aborted;      // the document is thrown away
    };
    // A stop and a failing device end the document without aborting it: the
    // device itself throws away what it could not finish. Here the call alone
    // fails, so what was printed before stays.
    const Case cases[] = {
        {"UPRYIELD:4103", 0, false},  // the user's stop ends printing quietly
        {"UPRSTARTPAGE:4105:2", ustatus::kPrDeviceFailed, false},
        {"UPRSTARTDOC:4101", ustatus::kPrCannotWrite, true},
        {"UPRENDPAGE:4102", ustatus::kPrOrder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        toolkit::testing::setFailureSetting(c.fail);
        toolkit::testing::resetFailureCounts();
        auto* job = new RecordingJob;
        job->IGridPrintJob(tagRECT{0, 0, 1000, 100}, nullptr);
        EXPECT_EQ(Print(job), c.reaching);
        EXPECT_EQ(job->errors, 1);
        EXPECT_EQ(printer_->fPrintJob, nullptr);
        EXPECT_FALSE(printer_->fDocStarted);
        EXPECT_FALSE(printer_->fPageStarted);
        EXPECT_EQ(gIsInUCSPrintJob, 0);
        EXPECT_EQ(fs::exists(out()), !c.aborted);
        fs::remove(out());
        job->Free();
        toolkit::testing::setFailureSetting(nullptr);
    }
}

TEST_F(PrintJobTest, NothingPrintsWithoutAJob) {
    printer_->PrintJob(nullptr, "None");
    EXPECT_FALSE(fs::exists(out()));
}

}  // namespace
