#include "document/TDocRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "document/Extended80.h"
#include "document/TDwgArray.h"
#include "document/TObjArray.h"
#include "framework/Failure.h"
#include "framework/Globals.h"
#include "framework/MemDesc.h"
#include "framework/Printer.h"
#include "platform/toolkit/Client.h"
#include "platform/toolkit/Memory.h"
#include "platform/toolkit/Profiles.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/Preferences.h"
#include "tests/support/ProgramHome.h"

namespace fs = std::filesystem;

namespace {

class NewDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.ok());
        root_ = new TDocRoot;
        root_->IDocRoot(nullptr);
    }
    void TearDown() override {
        root_->Free();
        toolkit::testing::setFailureSetting(nullptr);
    }

    TDocRoot* root_ = nullptr;
    ProgramHome home_;
};

TEST_F(NewDocument, HasThreeDrawingsOfWhichOnlyTheChartHasArrays) {
    ASSERT_TRUE(root_->IUsingDefaults());
    TDwgArray* drawings = root_->drawings;
    ASSERT_NE(drawings, nullptr);
    EXPECT_EQ(drawings->Size(), 3);
    for (int16_t i = 0; i < 2; ++i) {
        OMDwgRec* reserved = root_->GetDwgPtr(i);
        EXPECT_EQ(reserved->objects, nullptr) << i;
        EXPECT_EQ(reserved->nextDrawing, 2) << i;
    }
    OMDwgRec* chart = root_->GetDwgPtr(2);
    EXPECT_NE(chart->objects, nullptr);
    EXPECT_NE(chart->ends, nullptr);
    EXPECT_NE(chart->connections, nullptr);
    EXPECT_NE(chart->vertices, nullptr);
    EXPECT_EQ(chart->objects->docRoot, root_);
    EXPECT_EQ(chart->index, 2);
    EXPECT_EQ(chart->nextSymbolNumber, 1);
    EXPECT_EQ(chart->objectSlots, 10);
    EXPECT_EQ(chart->endSlots, 40);
    EXPECT_EQ(chart->connectionSlots, 20);
    EXPECT_EQ(chart->zoom, 100);
    // One page of the document's printer.
    ASSERT_NE(root_->GetPrinter(), nullptr);
    tagRECT page;
    root_->GetPrinter()->GetPageSize(&page);
    EXPECT_GT(page.right, 0);
    EXPECT_EQ(chart->drawingWidth, page.right - page.left);
    EXPECT_EQ(chart->drawingHeight, page.bottom - page.top);
    EXPECT_EQ(root_->GetChartWindowFor(2), nullptr);
    EXPECT_EQ(drawings->head, 2);
    EXPECT_EQ(drawings->tail, 2);
}

TEST_F(NewDocument, WithoutAPrinterADrawingIsOneLetterPage) {
    ASSERT_TRUE(root_->IUsingDefaults());
    root_->printer->Free();
    root_->printer = nullptr;
    int16_t index = root_->drawings->InsertDwg(0, 0, 0, 0);
    root_->BuildEmptyDrawing(index);
    EXPECT_EQ(root_->GetDwgPtr(index)->drawingWidth, 576);
    EXPECT_EQ(root_->GetDwgPtr(index)->drawingHeight, 792);
}

TEST_F(NewDocument, ThePrinterMeasuresAsTheShellSettingSays) {
    const struct { int16_t setting; int16_t mode; } cases[] = {
        {1, kMeasureNone}, {2, kMeasureScreen}, {3, kMeasurePrinter}, {0, kMeasureScreen}};
    int16_t saved = gWhatDC2UseForMeasure;
    for (const auto& k : cases) {
        gWhatDC2UseForMeasure = k.setting;
        root_->MakePrinter(0);
        ASSERT_NE(root_->GetPrinter(), nullptr);
        EXPECT_EQ(root_->GetPrinter()->GetMeasureDCState(), k.mode) << k.setting;
    }
    gWhatDC2UseForMeasure = saved;
}

TEST_F(NewDocument, HeaderAndDefaultsStartFromBuiltInValuesAndTheIniFile) {
    ASSERT_TRUE(root_->IUsingDefaults());
    OMHeaderRec* h = root_->LockHeader();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->format, 42);
    EXPECT_EQ(h->formatMinor, 36);
    EXPECT_EQ(h->currentDrawing, 2);
    EXPECT_EQ(h->chartCount, 2);
    EXPECT_EQ(h->drawingCount, 0);
    root_->UnlockHeader();

    OMDefaultRec* d = root_->LockDefaults();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dpiV, 72);
    EXPECT_EQ(d->dpiH, 72);
    EXPECT_EQ(d->pageRect.bottom, 792);
    EXPECT_EQ(d->pageRect.right, 576);
    EXPECT_EQ(d->paperRect.top, -18);
    EXPECT_EQ(d->paperRect.right, 594);
    EXPECT_EQ(d->snapToGrid, 1);
    EXPECT_EQ(d->gridH, 36);
    EXPECT_EQ(Extended80ToDouble(d->gridSpacingH), 0.5);
    EXPECT_EQ(Extended80ToDouble(d->gridSpacingV), 0.5);
    EXPECT_EQ(d->gridUnits, 1);
    EXPECT_EQ(d->stdWidth, 80);
    EXPECT_EQ(d->stdHeight, 50);
    EXPECT_EQ(d->copyPicturesInColor, 1);
    EXPECT_EQ(d->lineDistance, 36);
    EXPECT_EQ(d->bindStyle, 1);
    // From the INI file's defaults, and the section written for next time.
    EXPECT_EQ(d->penPattern, 12);
    EXPECT_EQ(d->showNumbers, 1);
    EXPECT_EQ(d->textBackground, 2);
    root_->UnlockDefaults();
    char buf[16];
    Client c;
    UPREFGETSTRING(c, "VLT.INI", "VLTDocumentDefaults", "PenPattern", buf, sizeof buf);
    EXPECT_STREQ(buf, "12");
}

TEST_F(NewDocument, LocksAreCountedAndStayBalancedThroughAFailure) {
    ASSERT_TRUE(root_->IUsingDefaults());
    OMDefaultRec* first = root_->LockDefaults();
    ASSERT_NE(first, nullptr);
    Protect(
        [&] {
            EXPECT_EQ(root_->LockDefaults(), first);
            Failure(77, 0);
        },
        [&](TryHandler& h) {
            root_->UnlockDefaults();
            h.propagate = false;
        });
    // One lock is still open.
    EXPECT_EQ(root_->defaultsLocks, 1);
    EXPECT_EQ(toolkit::memLockCount(root_->defaultsBlock), 1);
    EXPECT_EQ(root_->defaults, first);
    root_->UnlockDefaults();
    EXPECT_EQ(root_->defaults, nullptr);
    EXPECT_EQ(toolkit::memLockCount(root_->defaultsBlock), 0);
    root_->UnlockDefaults();  // one too many: nothing happens
    EXPECT_EQ(root_->defaultsLocks, 0);

    root_->LockHeader();
    root_->LockHeader();
    root_->UnlockHeader();
    EXPECT_NE(root_->header, nullptr);
    root_->UnlockHeader();
    EXPECT_EQ(root_->header, nullptr);
    EXPECT_EQ(toolkit::memLockCount(root_->headerBlock), 0);
}

TEST_F(NewDocument, AFailedAllocationReleasesWhatWasMade) {
    // The first allocations: header, defaults, the drawing storage, then the
    // chart's object array and so on.
    for (int nth : {1, 2, 3, 4, 5, 6, 7}) {
        root_->Free();
        root_ = new TDocRoot;
        root_->IDocRoot(nullptr);
        toolkit::testing::resetFailureCounts();
        std::string fail = "UMEMALLOC:2049:" + std::to_string(nth);
        toolkit::testing::setFailureSetting(fail.c_str());
        bool made = root_->IUsingDefaults();
        toolkit::testing::setFailureSetting(nullptr);
        EXPECT_FALSE(made) << nth;
        EXPECT_EQ(root_->drawings, nullptr) << nth;
        EXPECT_EQ(root_->headerBlock, 0u) << nth;
        EXPECT_EQ(root_->defaultsBlock, 0u) << nth;
        EXPECT_EQ(root_->header, nullptr) << nth;
        EXPECT_EQ(root_->defaults, nullptr) << nth;
        EXPECT_EQ(root_->headerLocks, 0) << nth;
        EXPECT_EQ(root_->defaultsLocks, 0) << nth;
        // With no block a lock answers null and is not counted.
        EXPECT_EQ(root_->LockHeader(), nullptr) << nth;
        EXPECT_EQ(root_->LockDefaults(), nullptr) << nth;
        EXPECT_EQ(root_->headerLocks, 0) << nth;
        EXPECT_EQ(root_->defaultsLocks, 0) << nth;
        toolkit::clearStatus(gClient);
        // A root without drawings refuses instead of crashing.
        int16_t error = 0;
        Protect([&] { root_->GetDwgPtr(2); }, [&](TryHandler& h) {
            error = gLastError;
            h.propagate = false;
        });
        EXPECT_NE(error, 0) << nth;
    }
    // Nothing was injected this time.
    root_->Free();
    root_ = new TDocRoot;
    root_->IDocRoot(nullptr);
    EXPECT_TRUE(root_->IUsingDefaults());
}

TEST_F(NewDocument, FreeingTheRootFreesEveryDrawingsData) {
    ASSERT_TRUE(root_->IUsingDefaults());
    TObjArray* objects = root_->GetDwgPtr(2)->objects;
    int16_t i = objects->InsertObject();
    objects->GetObjectPtr(i)->shape = 4;
    objects->GetObjectPtr(i)->text = VMemAllocHandle(80);
    root_->GetDwgPtr(2)->titleHandle = VMemAllocHandle(8);
    root_->LockDefaults();  // freed even while locked
    // TearDown frees the root; the leak checker sees anything left over.
}

}  // namespace
