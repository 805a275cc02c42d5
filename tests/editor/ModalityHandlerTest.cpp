// The document's modality handler: one modality at a time, and a modality
// that ends or cancels itself from inside one of its own calls is freed
// once, only after that call has returned (AddressSanitizer reports a
// modality touched after it was freed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/OMModality.h"
#include "framework/Failure.h"
#include "tests/editor/ChartWindowFixture.h"

namespace {

using Log = std::vector<std::string>;

// What a modality does to itself from inside its own calls.
enum class Then { Stay, Cancel, End, CancelAndEnterNext };

class LoggedModality : public OMModality {
public:
    LoggedModality(const char* name, Log* log, OMModalityHandler* handler) : name_(name), log_(log), handler_(handler) {}
    Then onStart = Then::Stay, onMouseDown = Then::Stay, onEnd = Then::Stay;
    LoggedModality* next = nullptr;  // entered by CancelAndEnterNext

    void StartModality() override { Act("start", onStart); }
    void EndModality() override { Act("end", onEnd); }
    void CancelModality(bool) override { log_->push_back(name_ + " cancel"); }
    bool DoMouseDown(OMWindow*, tagPOINT, int32_t, UMsg*) override {
        Act("mouse down", onMouseDown);
        return false;
    }
    void Free() override {
        log_->push_back(name_ + " freed");
        OMModality::Free();
    }

private:
    void Act(const char* what, Then then) {
        log_->push_back(name_ + " " + what);
        switch (then) {
        case Then::Stay: break;
        case Then::Cancel: handler_->CancelModality(true); break;
        case Then::End: handler_->EndModality(); break;
        case Then::CancelAndEnterNext:
            handler_->CancelModality(true);
            handler_->EnterNewModality(next);
            break;
        }
        // Its own fields, after it let itself go: still its own until the
        // call returns.
        log_->push_back(name_ + " " + what + " returns");
    }
    std::string name_;
    Log* log_;
    OMModalityHandler* handler_;
};

class ModalityHandler : public ::testing::Test {
protected:
    void SetUp() override {
        handler = new OMModalityHandler;
        handler->IModalityHandler(nullptr);
    }
    void TearDown() override { handler->Free(); }
    LoggedModality* Make(const char* name) { return new LoggedModality(name, &log, handler); }

    OMModalityHandler* handler = nullptr;
    Log log;
};

TEST_F(ModalityHandler, ASecondModalityIsRefusedAndStaysWithItsMaker) {
    LoggedModality* first = Make("first");
    first->fModalState = 2;
    EXPECT_TRUE(handler->EnterNewModality(first));
    LoggedModality* second = Make("second");
    second->fModalState = 7;
    EXPECT_EQ(RaisedBy([&] { handler->EnterNewModality(second); }), kModalityBusy);
    EXPECT_EQ(gLastMessage, 0);
    EXPECT_EQ(handler->GetCurrentModality(), first);
    EXPECT_EQ(handler->GetCurrentModalState(), 2);
    second->Free();
    EXPECT_EQ(log, (Log{"first start", "first start returns", "second freed"})) << "the refused one is not started";
    // Once the first is cancelled another may come.
    handler->CancelModality(false);
    EXPECT_FALSE(handler->HasModality());
    EXPECT_EQ(handler->GetCurrentModalState(), 0);
    LoggedModality* third = Make("third");
    EXPECT_TRUE(handler->EnterNewModality(third));
    EXPECT_EQ(handler->GetCurrentModality(), third);
}

TEST_F(ModalityHandler, AModalityThatLetsItselfGoIsFreedOnceAfterItsCallReturns) {
    struct Case {
        const char* what;
        Then onStart, onMouseDown, onEnd;
        bool entersNext;
        Log expected;
    };
    const Case cases[] = {
        {"cancelling itself as it starts", Then::Cancel, Then::Stay, Then::Stay, false,
         {"m start", "m cancel", "m start returns", "m freed"}},
        {"ending itself from a press", Then::Stay, Then::End, Then::Stay, false,
         {"m start", "m start returns", "m mouse down", "m end", "m end returns", "m mouse down returns", "m freed"}},
        {"an end that cancels instead", Then::Stay, Then::End, Then::Cancel, false,
         {"m start", "m start returns", "m mouse down", "m end", "m cancel", "m end returns", "m mouse down returns",
          "m freed"}},
        {"cancelling itself and entering the next, which cancels itself as it starts", Then::CancelAndEnterNext,
         Then::Stay, Then::Stay, true,
         {"m start", "m cancel", "n start", "n cancel", "n start returns", "m start returns", "m freed", "n freed"}},
    };
    for (const Case& c : cases) {
        log.clear();
        LoggedModality* m = Make("m");
        m->onStart = c.onStart;
        m->onMouseDown = c.onMouseDown;
        m->onEnd = c.onEnd;
        if (c.entersNext) {
            m->next = Make("n");
            m->next->onStart = Then::Cancel;
        }
        handler->EnterNewModality(m);
        if (handler->HasModality()) EXPECT_FALSE(handler->DoMouseDown(nullptr, tagPOINT{1, 1}, 0, nullptr)) << c.what;
        EXPECT_FALSE(handler->HasModality()) << c.what;
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(ModalityHandler, AModalityItsOwnHookPutInPlaceStays) {
    LoggedModality* m = Make("m");
    LoggedModality* n = Make("n");
    m->onMouseDown = Then::CancelAndEnterNext;
    m->next = n;
    handler->EnterNewModality(m);
    handler->DoMouseDown(nullptr, tagPOINT{1, 1}, 0, nullptr);
    EXPECT_EQ(handler->GetCurrentModality(), n);
    EXPECT_EQ(log, (Log{"m start", "m start returns", "m mouse down", "m cancel", "n start", "n start returns",
                        "m mouse down returns", "m freed"}));
    // The handler frees the current one with itself (TearDown).
}

TEST_F(ModalityHandler, AFailureOutOfAModalityStillFreesWhatWasLetGo) {
    class Failing : public LoggedModality {
    public:
        using LoggedModality::LoggedModality;
        bool DoMouseDown(OMWindow* w, tagPOINT p, int32_t mods, UMsg* msg) override {
            LoggedModality::DoMouseDown(w, p, mods, msg);
            Failure(77, 0);
        }
    };
    auto* m = new Failing("m", &log, handler);
    m->onMouseDown = Then::Cancel;
    handler->EnterNewModality(m);
    EXPECT_EQ(RaisedBy([&] { handler->DoMouseDown(nullptr, tagPOINT{1, 1}, 0, nullptr); }), 77);
    EXPECT_EQ(log.back(), "m freed");
    EXPECT_EQ(handler->fCallDepth, 0);
}

}  // namespace
