// The shell's dialogs on the real toolkit under a small application of the
// tests' own: the program's layouts and filters, the dialog script and the
// transcript, and real Qt input played into a dialog once it runs.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <Qt>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Startup.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/TestSeams.h"
#include "shell/DialogConventions.h"
#include "tests/framework/AppFixture.h"

class DialogTest : public AppTest {
protected:
    using Line = std::vector<std::string>;

    void SetUp() override {
        AppTest::SetUp();
        RegisterDialogProcs();
        toolkit::testing::resetFailureCounts();
    }
    void TearDown() override {
        toolkit::testing::setFailureSetting(nullptr);
        toolkit::testing::clearResourceSources();
        AppTest::TearDown();
    }

    // The control of the window with that item id, at any depth.
    static UId Control(UId window, int32_t id) {
        Client quiet;
        for (UId k = UINSTGETREL(quiet, window, urel::FirstChild); k; k = UINSTGETREL(quiet, k, urel::NextSibling)) {
            int32_t item = 0;
            UINSTGETATTR(quiet, k, uattr::ItemId, &item, sizeof item);
            if (item == id) return k;
            if (UId inner = Control(k, id)) return inner;
        }
        return 0;
    }
    static std::string Text(UId inst) {
        char text[300] = "";
        Client quiet;
        UMSGSEND(quiet, inst, umsg::GetText, 299, reinterpret_cast<intptr_t>(text));
        return text;
    }

    // Runs play once, as soon as *window names a window while a dialog runs
    // (its first Qt events), then never again.
    void WhenShown(const UId* window, std::function<void(UId)> play) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this, window, play] {
            if (!*window) return;
            timer_->stop();
            play(*window);
        });
        timer_->start(0);
    }

    // Real key and mouse events, as Qt delivers them to the control.
    static void QtKey(UId control, int key, const char* text, int mods = 0) {
        toolkit::testing::injectKey(control, key, mods, text, true);
        toolkit::testing::injectKey(control, key, mods, text, false);
    }
    static void QtType(UId control, const std::string& text) {
        for (char ch : text) {
            const char one[2] = {ch, 0};
            int key = ch >= 'a' && ch <= 'z' ? Qt::Key_A + (ch - 'a') : ch == '.' ? Qt::Key_Period : Qt::Key_0 + (ch - '0');
            QtKey(control, key, one);
        }
    }
    static void QtClick(UId control, int x = 20, int y = 10) {
        using toolkit::testing::MouseKind;
        toolkit::testing::injectMouse(control, MouseKind::Press, x, y, Qt::LeftButton, Qt::LeftButton, 0);
        toolkit::testing::injectMouse(control, MouseKind::Release, x, y, Qt::LeftButton, 0, 0);
    }

    // The transcript's lines of one kind.
    std::vector<Line> Lines(const std::string& kind) const {
        std::vector<Line> out;
        for (const Line& l : seams.lines())
            if (!l.empty() && l[0] == kind) out.push_back(l);
        return out;
    }
    // (title, text) of each message box shown.
    std::vector<std::pair<std::string, std::string>> Messages() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Line& l : Lines("msgbox"))
            if (l.size() >= 4) out.emplace_back(l[2], l[3]);
        return out;
    }

private:
    std::unique_ptr<QTimer> timer_;
};
