#include "document/OMDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "document/OMHeaderRec.h"
#include "document/TDocRoot.h"
#include "editor/OMModality.h"
#include "framework/Failure.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/ToolPalette.h"
#include "tests/document/RootBlocks.h"
#include "tests/support/ProgramHome.h"

namespace {

// A modality of a given state that notes what happens to it.
class NotedModality : public OMModality {
public:
    int* cancels = nullptr;
    int16_t tweak = -1;
    void CancelModality(bool) override { ++*cancels; }
    int16_t TweakCurrentTool(int16_t tool) override { return tweak >= 0 ? tweak : tool; }
};

class ChartDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.ok());
        gLastSymbolHit = 0;
        gUntitledDocCounter = 0;
        doc = new OMDocument;
        doc->IOMDocument(nullptr);
    }
    void TearDown() override {
        if (doc) doc->Free();
        toolkit::testing::setFailureSetting(nullptr);
    }

    NotedModality* Enter(int32_t state) {
        auto* m = new NotedModality;
        m->cancels = &cancels;
        m->fModalState = state;
        doc->EnterModalState(m);
        return m;
    }

    OMDocument* doc = nullptr;
    int cancels = 0;
    ProgramHome home_;
};

TEST_F(ChartDocument, ANewDocumentHasItsChartAndThePointerTool) {
    gLastSymbolHit = 7;
    doc->DoInitialState();
    ASSERT_NE(doc->GetDocRoot(), nullptr);
    OMHeaderRec* header = doc->GetDocRoot()->LockHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->currentDrawing, 2);
    doc->GetDocRoot()->UnlockHeader();
    EXPECT_EQ(gLastSymbolHit, 0);  // the palette shows the pointer
    EXPECT_EQ(doc->GetCurrentTool(), 0);
}

// A document whose palette refuses the pointer tool.
class RefusingDocument : public OMDocument {
public:
    void SetCurrentTool(int16_t, int16_t, int32_t, bool) override { Failure(77, 0); }
};

int16_t FailureOf(const std::function<void()>& body) {
    int16_t error = 0;
    Protect(body, [&](TryHandler& h) {
        error = gLastError;
        h.propagate = false;
    });
    return error;
}

TEST_F(ChartDocument, ASetUpThatFailsForOtherReasonsThanMemoryPassesTheFailureOn) {
    auto* refusing = new RefusingDocument;
    refusing->IOMDocument(nullptr);
    EXPECT_EQ(FailureOf([&] { refusing->DoInitialState(); }), 77);
    // Nothing half-made is kept.
    TDocRoot* root = refusing->GetDocRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->drawings, nullptr);
    EXPECT_EQ(root->headerBlock, 0u);
    EXPECT_EQ(root->defaultsBlock, 0u);
    EXPECT_EQ(root->GetPrinter(), nullptr);
    refusing->Free();
}

TEST_F(ChartDocument, MemoryThatCannotBeHadIsRaisedNeverADocumentWithoutItsDrawing) {
    // The root's own blocks come first: failing one of them leaves no root.
    const int own = BlocksOfANewRoot();
    ASSERT_GT(own, 0);
    for (int nth : {1, own + 1, own + 2, own + 3, own + 5}) {
        doc->Free();
        doc = new OMDocument;
        doc->IOMDocument(nullptr);
        toolkit::testing::resetFailureCounts();
        toolkit::testing::setFailureSetting(("UMEMALLOC:2049:" + std::to_string(nth)).c_str());
        EXPECT_EQ(FailureOf([&] { doc->DoInitialState(); }), 2049) << nth;
        toolkit::testing::setFailureSetting(nullptr);
        TDocRoot* root = doc->GetDocRoot();
        if (nth <= own) {
            EXPECT_EQ(root, nullptr) << nth;
        } else {
            ASSERT_NE(root, nullptr) << nth;
            EXPECT_EQ(root->drawings, nullptr) << nth;
        }
    }
}

TEST_F(ChartDocument, ToolCommands) {
    const struct { int32_t command; int16_t tool; } cases[] = {{1001, 0}, {1005, 4}, {1200, 199}};
    for (const auto& k : cases) {
        doc->DoMenuCommand(k.command);
        EXPECT_EQ(doc->fCurrentTool, k.tool) << k.command;
    }
    doc->SetCurrentTool(3, 0, 0, false);
    doc->DoMenuCommand(1000);
    EXPECT_EQ(doc->fCurrentTool, 3);
    doc->DoMenuCommand(1201);
    EXPECT_EQ(doc->fCurrentTool, 3);
    EXPECT_EQ(gLastSymbolHit, 0);  // the palette was not asked to show them
}

TEST_F(ChartDocument, UntitledNamesCountOnlyWhenAsked) {
    VStr255 name;
    doc->UntitledName(name, true);
    EXPECT_STREQ(name.GetString(), "Untitled 1");
    doc->UntitledName(name, true);
    EXPECT_STREQ(name.GetString(), "Untitled 2");
    doc->UntitledName(name, false);
    EXPECT_STREQ(name.GetString(), "Untitled 2");
}

TEST_F(ChartDocument, ModalitiesAndTools) {
    NotedModality* m = Enter(2);
    EXPECT_EQ(doc->GetCurrentMode(), 2);
    EXPECT_EQ(doc->GetCurrentModeInfo(), m);
    m->tweak = 9;
    EXPECT_EQ(doc->GetCurrentTool(), 9);
    // A second one is refused and stays with its maker.
    auto* second = new NotedModality;
    second->cancels = &cancels;
    int16_t error = 0;
    Protect([&] { doc->EnterModalState(second); },
            [&](TryHandler& h) {
                error = gLastError;
                h.propagate = false;
            });
    EXPECT_EQ(error, kModalityBusy);
    second->Free();
    // Another tool cancels the modality, which is then let go.
    doc->SetCurrentTool(4, 0, 0, false);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(doc->GetCurrentModeInfo(), nullptr);
}

TEST_F(ChartDocument, ClosingIsRefusedSilentlyInTheBlockingModalStates) {
    doc->DoInitialState();
    for (int32_t state : {4, 5, 6}) {
        Enter(state);
        int16_t error = 0;
        int32_t message = 0;
        Protect([&] { doc->Close(); },
                [&](TryHandler& h) {
                    error = gLastError;
                    message = gLastMessage;
                    h.propagate = false;
                });
        EXPECT_EQ(error, 2) << state;
        EXPECT_EQ(message, 1) << state;
        EXPECT_EQ(doc->GetCurrentMode(), state);
        doc->ExitModalState(false);
    }
    // Any other modality is cancelled and the document closes.
    Enter(2);
    doc->Close();
    EXPECT_EQ(doc->GetCurrentMode(), 0);
    EXPECT_EQ(cancels, 4);
}

}  // namespace
