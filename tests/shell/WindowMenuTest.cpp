// The window list at the end of the Special menu, on the real application
// with its documents made by File, New: read back from the Special menu of
// the Qt menu bar as the user sees it, and chosen from there.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "document/TDocRoot.h"
#include "framework/List.h"
#include "platform/toolkit/Menus.h"
#include "platform/toolkit/Windows.h"
#include "tests/shell/OMAppFixture.h"

namespace {

class WindowMenuTest : public OMAppTest {
protected:
    void SetUp() override {
        OMAppTest::SetUp();
        ASSERT_TRUE(Start());
        app->DoStartupAction();
        Turns();
        // The start-up's untitled document goes: each test opens its own.
        while (app->fDocuments->Size() > 0) dynamic_cast<VDocument*>(app->fDocuments->At(1))->CloseAndFree();
        Turns();
        gUntitledDocCounter = 0;
    }

    // File, New: answers the new document's chart window.
    UId NewWindow() {
        app->DoMenuCommand(300);
        Turns();
        return WindowOf(app->fDocuments->Size());
    }

    OMDocument* Document(int16_t i) { return dynamic_cast<OMDocument*>(app->fDocuments->At(i)); }

    UId WindowOf(int16_t document) {
        OMChartWindow* w = Document(document)->GetDocRoot()->GetChartWindowFor(TDocRoot::kChartDrawing);
        return w ? w->fInstance : 0;
    }

    // The text Qt shows: "&&" is one '&', a single '&' a mnemonic mark.
    static std::string Shown(const QString& text) {
        std::string out;
        const std::string s = text.toStdString();
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '&' && ++i == s.size()) break;
            out.push_back(s[i]);
        }
        return out;
    }

    static QMenu* Special() {
        QMainWindow* main = MainWindow();
        if (!main) return nullptr;
        for (QAction* a : main->menuBar()->actions())
            if (a->menu() && Shown(a->menu()->title()) == "Special") return a->menu();
        return nullptr;
    }

    // The window items of the Special menu, as Qt shows them.
    static std::vector<QAction*> Items() {
        QMenu* special = Special();
        EXPECT_NE(special, nullptr);
        std::vector<QAction*> items;
        if (!special) return items;
        const QList<QAction*> actions = special->actions();
        EXPECT_GE(actions.size(), 4);
        for (qsizetype i = 4; i < actions.size(); ++i) items.push_back(actions[i]);
        return items;
    }

    static std::vector<std::string> Listed() {
        std::vector<std::string> titles;
        for (QAction* a : Items()) titles.push_back(Shown(a->text()));
        return titles;
    }

    static std::vector<std::string> Checked() {
        std::vector<std::string> titles;
        for (QAction* a : Items())
            if (a->isChecked()) titles.push_back(Shown(a->text()));
        return titles;
    }

    static QAction* Item(const std::string& title) {
        for (QAction* a : Items())
            if (Shown(a->text()) == title) return a;
        return nullptr;
    }

    // A click on the Special menu's title: the program sets the menus up
    // before the menu would open.
    void OpenSpecialMenu() {
        QMenuBar* bar = MainWindow()->menuBar();
        const QPoint title = bar->actionGeometry(Special()->menuAction()).center();
        QMouseEvent press(QEvent::MouseButtonPress, title, bar->mapToGlobal(title), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        Turns();
    }

    // The title of the item carrying the number, "" when none does.
    static std::string TitleOfNumber(int32_t command) {
        const UId special = MBFindMenuIDByCommandNo(758);
        const int32_t position = UMENUFINDITEM(gClient, special, command);
        if (position < 0) return "";
        return Shown(Special()->actions()[position]->text());
    }

    static std::vector<std::string> Untitled(std::initializer_list<int> numbers) {
        std::vector<std::string> out;
        for (int n : numbers) out.push_back("Untitled " + std::to_string(n));
        return out;
    }
};

TEST_F(WindowMenuTest, EachNewWindowIsListedAsARadioItemAndAClosedOneLeavesTheMenu) {
    EXPECT_TRUE(Listed().empty());
    const UId first = NewWindow();
    NewWindow();
    EXPECT_EQ(Listed(), Untitled({1, 2}));
    for (QAction* a : Items()) EXPECT_TRUE(a->isCheckable());
    ASSERT_TRUE(toolkit::testing::closeBox(first));
    Turns();
    EXPECT_EQ(app->fDocuments->Size(), 1);
    EXPECT_EQ(Listed(), Untitled({2}));
}

TEST_F(WindowMenuTest, NineWindowsDropTheFirstAndActivatingItListsItAgain) {
    std::vector<UId> windows;
    for (int i = 0; i < 9; ++i) windows.push_back(NewWindow());
    EXPECT_EQ(Listed(), Untitled({2, 3, 4, 5, 6, 7, 8, 9}));

    // The first window comes back when it is activated, in its sorted place
    // and checked; the next oldest goes in its stead.
    UMSGSEND(gClient, windows[0], umsg::Activate, 1, 0);
    Turns();
    EXPECT_EQ(UWNDGETACTIVE(gClient), windows[0]);
    EXPECT_EQ(Listed(), Untitled({1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Checked(), Untitled({1}));
}

TEST_F(WindowMenuTest, ItemsSortByteByByteUpperCaseFirstAndShowTheirTitlesAsTheyStand) {
    struct Case {
        std::vector<const char*> titles;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{"b", "A", "a"}, {"A", "a", "b"}},
        {{"Zoo", "R&D", "apple", "Apple"}, {"Apple", "R&D", "Zoo", "apple"}},
        {{"Plan 2", "Plan 10", "Plan"}, {"Plan", "Plan 10", "Plan 2"}},
    };
    for (const Case& c : cases) {
        while (app->fDocuments->Size() > 0) Document(1)->CloseAndFree();
        for (const char* title : c.titles) {
            NewWindow();
            Document(app->fDocuments->Size())->SetTitle(VStr255(title));
        }
        EXPECT_EQ(Listed(), c.listed) << c.titles[0];
    }
}

TEST_F(WindowMenuTest, SavingUnderANewNameMovesTheItemAndKeepsItsWindowReachable) {
    const UId renamed = NewWindow();
    const UId other = NewWindow();
    NewWindow();
    EXPECT_EQ(Listed(), Untitled({1, 2, 3}));
    const std::string path = (home.folder() / "Budget.VLT").string();
    seams.script("file save " + path + "\n");
    Document(1)->DoMenuCommand(305);
    Turns();
    ASSERT_STREQ(Document(1)->fTitle.GetString(), "Budget.VLT");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Budget.VLT", "Untitled 2", "Untitled 3"}));

    UMSGSEND(gClient, other, umsg::Activate, 1, 0);
    Turns();
    ASSERT_NE(Item("Budget.VLT"), nullptr);
    Item("Budget.VLT")->trigger();
    Turns();
    EXPECT_EQ(UWNDGETACTIVE(gClient), renamed);
}

TEST_F(WindowMenuTest, AClosedWindowsNumberIsTheNextOneGivenOut) {
    NewWindow();
    const UId middle = NewWindow();
    NewWindow();
    EXPECT_EQ(TitleOfNumber(9000), "Untitled 1");
    EXPECT_EQ(TitleOfNumber(9001), "Untitled 2");
    EXPECT_EQ(TitleOfNumber(9002), "Untitled 3");
    ASSERT_TRUE(toolkit::testing::closeBox(middle));
    Turns();
    EXPECT_EQ(TitleOfNumber(9001), "");
    NewWindow();
    EXPECT_EQ(TitleOfNumber(9001), "Untitled 4");
    EXPECT_EQ(TitleOfNumber(9003), "");
}

TEST_F(WindowMenuTest, AfterAMiddleWindowClosesTheListStillKeepsTheEightListedLast) {
    std::vector<UId> windows;
    for (int i = 0; i < 8; ++i) windows.push_back(NewWindow());
    ASSERT_TRUE(toolkit::testing::closeBox(windows[3]));
    Turns();
    EXPECT_EQ(Listed(), Untitled({1, 2, 3, 5, 6, 7, 8}));
    for (int i = 0; i < 4; ++i) NewWindow();
    EXPECT_EQ(Listed(), Untitled({10, 11, 12, 5, 6, 7, 8, 9}));
}

TEST_F(WindowMenuTest, ChoosingAnItemBringsItsWindowForwardAndOnlyTheFrontWindowIsChecked) {
    const UId first = NewWindow();
    const UId second = NewWindow();
    EXPECT_EQ(UWNDGETACTIVE(gClient), second);

    // Opening the menu enables every window item and checks the front window.
    const UId special = MBFindMenuIDByCommandNo(758);
    for (int32_t at = 4; at < 6; ++at) UMSGSEND(gClient, special, 1264, at, 0);
    OpenSpecialMenu();
    for (QAction* a : Items()) EXPECT_TRUE(a->isEnabled()) << Shown(a->text());
    EXPECT_EQ(Checked(), Untitled({2}));

    ASSERT_NE(Item("Untitled 1"), nullptr);
    Item("Untitled 1")->trigger();
    Turns();
    EXPECT_EQ(UWNDGETACTIVE(gClient), first);
    EXPECT_EQ(Checked(), Untitled({1}));
    OpenSpecialMenu();
    EXPECT_EQ(Checked(), Untitled({1}));
}

}  // namespace
