#include "platform/toolkit/Menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QStyle>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <string>
#include <utility>
#include <vector>

#include "InstanceFixture.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/windows/Menus.h"

namespace {

const char* kBar = R"({"id": 750, "kind": "menubar", "filter": "TESTMENUFILTER", "items": [
  {"id": 751, "kind": "menu", "title": "&File", "items": [
    {"id": 300, "kind": "item", "text": "&New\tCtrl+N", "shortcut": {"vk": 78, "mods": ["Ctrl"]}},
    {"id": 303, "kind": "separator"},
    {"id": 307, "kind": "check", "text": "Make Backup"},
    {"id": 398, "kind": "menu", "title": "Font", "items": [
      {"id": 10001, "kind": "item", "text": "Arial\tCtrl+R", "shortcut": {"vk": 82, "mods": ["Ctrl"]}}]}
  ]},
  {"id": 752, "kind": "menu", "title": "&Edit", "items": [
    {"id": 343, "kind": "item", "text": "Can't Undo"}
  ]}
]})";

class Menus : public InstanceTest {
protected:
    static int32_t MenuFilter(UMsg* msg, intptr_t) { return Record(msg, 7); }

    void SetUp() override {
        InstanceTest::SetUp();
        UMODREGISTERPROC(c, "TESTMENUFILTER", reinterpret_cast<UProc>(&MenuFilter));
        file = URESOPENMODULE(c, toolkit::testing::moduleId(), 1);
        toolkit::testing::setResourceSource("layouts/30300.json", kBar);
        UAppCreate create{};
        create.flags = 0x301E;
        create.title = "Veltrane";
        create.menuBarPack = URESCREATEPACK(c, file, urestype::Layout, 30300);
        UInstRec rec{ucomptype::Application, 0, &create, 0};
        app = UINSTCREATE(c, 0, &rec, nullptr, 0);
        ASSERT_NE(app, 0u);
        made.push_back(app);
        bar = UMENUGETMENUBAR(c, app);
        ASSERT_NE(bar, 0u);
        fileMenu = UINSTGETREL(c, bar, urel::FirstChild);
        editMenu = UINSTGETREL(c, fileMenu, urel::NextSibling);
        fontMenu = UINSTGETREL(c, fileMenu, urel::FirstChild);
    }
    void TearDown() override {
        URESCLOSE(c, file, 0);
        toolkit::testing::clearResourceSources();
        InstanceTest::TearDown();
    }

    std::string Text(UId menu, int32_t position) {
        char buf[64];
        UMENUGETITEMTEXT(c, menu, position, buf, sizeof buf);
        return buf;
    }

    // Sends a key-down through the message map as the main loop does.
    bool Key(int32_t vk, int32_t mods) {
        UMsg msg{};
        msg.type = umsg::KeyDown;
        msg.inst = app;
        msg.p0 = mods;
        msg.p2 = vk;
        return UMSGMAP(c, 0, &msg, 0);
    }

    // The actions the application was told of since the last call.
    std::vector<std::pair<intptr_t, intptr_t>> Actions() {
        Drain();
        std::vector<std::pair<intptr_t, intptr_t>> out;
        for (const Seen& s : seen)
            if (s.inst == app && s.type == umsg::Action) out.emplace_back(s.p1, s.p2);
        seen.clear();
        return out;
    }

    QMenuBar* QtBar() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<QMainWindow*>(w)) return main->menuBar();
        return nullptr;
    }

    UId file = 0, app = 0, bar = 0, fileMenu = 0, editMenu = 0, fontMenu = 0;
};

TEST_F(Menus, TheApplicationsMenuBarIsBuiltFromItsLayout) {
    EXPECT_EQ(UMENUGETITEMCOUNT(c, bar), 2);
    EXPECT_EQ(Text(bar, 0), "&File");
    EXPECT_EQ(UMENUGETITEMCOUNT(c, fileMenu), 4);
    EXPECT_EQ(Text(fileMenu, 0), "&New");
    EXPECT_EQ(Text(fontMenu, 0), "Arial");
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 307), 2);
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 303), 1);
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 343), -1);
    EXPECT_EQ(UMENUFINDITEM(c, editMenu, 343), 0);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 0), umenuflag::Enabled);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 1), umenuflag::Enabled | umenuflag::Separator);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 3), umenuflag::Enabled | umenuflag::Submenu);
    char title[16];
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetText, sizeof title - 1, reinterpret_cast<intptr_t>(title)), 5);
    EXPECT_STREQ(title, "&File");
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetState, 0, 0), -1);

    // Making the application sent nothing: the menu bar hears of its
    // creation from the queue.
    EXPECT_TRUE(seen.empty());
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].inst, bar);
    EXPECT_EQ(seen[0].type, umsg::Created);

    QMenuBar* qtBar = QtBar();
    ASSERT_NE(qtBar, nullptr);
    ASSERT_EQ(qtBar->actions().size(), 2);
    EXPECT_EQ(qtBar->actions()[1]->text(), QStringLiteral("&Edit"));
    QMenu* qtFile = qtBar->actions()[0]->menu();
    ASSERT_NE(qtFile, nullptr);
    EXPECT_EQ(qtFile->actions()[0]->text(), QStringLiteral("&New\tCtrl+N"));
    EXPECT_TRUE(qtFile->actions()[1]->isSeparator());
    EXPECT_TRUE(qtFile->actions()[2]->isCheckable());
}

TEST_F(Menus, RequestsChangeItemsByPosition) {
    EXPECT_EQ(UMSGSEND(c, editMenu, 1246, 0, reinterpret_cast<intptr_t>("Undo Move")), 1);
    EXPECT_EQ(Text(editMenu, 0), "Undo Move");
    UMSGSEND(c, editMenu, 1264, 0, 0);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, editMenu, 0), 0u);
    UMSGSEND(c, editMenu, 1264, 0, 1);
    UMSGSEND(c, fileMenu, 1276, 2, 1);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 2), umenuflag::Enabled | umenuflag::Checked);
    UMSGSEND(c, fileMenu, 1275, 0xFFFF, 0);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 2), umenuflag::Enabled);
    UMSGSEND(c, fileMenu, 1276, 2, 1);
    UMSGSEND(c, fileMenu, 1226, 0, 0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, i) & 3u, 0u) << i;
    UMSGSEND(c, fileMenu, 1226, 1, 0);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 2), umenuflag::Enabled);

    UMenuItem added{"Close", umenukind::Command, 302, 0};
    EXPECT_EQ(UMSGSEND(c, fileMenu, 1257, 1, reinterpret_cast<intptr_t>(&added)), 1);
    UMenuItem last{"Exit", umenukind::Command, 10, 0};
    UMSGSEND(c, fileMenu, 1257, -5, reinterpret_cast<intptr_t>(&last));
    EXPECT_EQ(UMENUGETITEMCOUNT(c, fileMenu), 6);
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 302), 1);
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 10), 5);
    UMSGSEND(c, fileMenu, 1267, 1, 0);
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 307), 2);

    // Positions that name no item change nothing.
    for (intptr_t bad : {intptr_t(-1), intptr_t(5), intptr_t(0xFFFF)}) {
        EXPECT_EQ(UMSGSEND(c, editMenu, 1246, bad, reinterpret_cast<intptr_t>("x")), 0);
        EXPECT_EQ(c.code, ustatus::kMenuBadPos);
        EXPECT_EQ(UMSGSEND(c, editMenu, 1276, bad, 1), 0);
        EXPECT_EQ(c.code, ustatus::kMenuBadPos);
        EXPECT_EQ(UMSGSEND(c, editMenu, 1257, bad + 7, reinterpret_cast<intptr_t>(&added)), 0);
    }
    EXPECT_EQ(UMENUGETITEMCOUNT(c, editMenu), 1);
    EXPECT_EQ(Text(editMenu, 0), "Undo Move");
    EXPECT_EQ(UMENUGETITEMTEXT(c, editMenu, 1, nullptr, 0), 0);
    EXPECT_EQ(c.code, ustatus::kMenuBadPos);
    EXPECT_EQ(UMENUGETITEMCOUNT(c, app), 0);
    EXPECT_EQ(c.code, ustatus::kMenuBadPos);

    UMSGSEND(c, fileMenu, 1267, 0xFFFB, 0);
    EXPECT_EQ(UMENUGETITEMCOUNT(c, fileMenu), 0);
    EXPECT_EQ(QtBar()->actions()[0]->menu()->actions().size(), 0);

    // The Qt items follow the model.
    QAction* undo = QtBar()->actions()[1]->menu()->actions()[0];
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move"));
    UMSGSEND(c, editMenu, 1264, 0, 0);
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(Menus, ChoosingAnItemTellsTheApplicationAndClickingATitleIsHeldBack) {
    Drain();
    seen.clear();
    UFilterRec f = Filter(3);
    ASSERT_TRUE(UINSTADDFILTER(c, app, &f, 0));

    QMenu* qtEdit = QtBar()->actions()[1]->menu();
    qtEdit->actions()[0]->trigger();
    EXPECT_TRUE(seen.empty());  // only queued
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].inst, app);
    EXPECT_EQ(seen[0].type, umsg::Action);
    EXPECT_EQ(seen[0].p1, 343);
    EXPECT_EQ(seen[0].p2, 0);
    EXPECT_EQ(UMSGSEND(c, editMenu, umsg::GetState, 0, 0), 0);

    seen.clear();
    QMenuBar* qtBar = QtBar();
    const QPoint title = qtBar->actionGeometry(qtBar->actions()[1]).center();
    QMouseEvent press(QEvent::MouseButtonPress, title, qtBar->mapToGlobal(title), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(qtBar, &press);
    EXPECT_TRUE(seen.empty());
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].inst, bar);
    EXPECT_EQ(seen[0].type, umsg::Activate);
    EXPECT_EQ(static_cast<UId>(seen[0].p2), editMenu);
}

// Left and Right on an open menu open its neighbour on the bar, around from
// the last to the first; Right on a submenu's element opens the submenu, and
// the other keys stay in the menu.
TEST_F(Menus, LeftAndRightMoveToTheNeighbouringMenu) {
    const struct {
        const char* what;
        UId open;
        int key;
        int active;  // the highlighted item, -1 none
        UId then;
    } cases[] = {
        {"File, Right", fileMenu, Qt::Key_Right, -1, editMenu},
        {"Edit, Right: around to the first", editMenu, Qt::Key_Right, 0, fileMenu},
        {"File, Left: around to the last", fileMenu, Qt::Key_Left, 0, editMenu},
        {"Edit, Left", editMenu, Qt::Key_Left, -1, fileMenu},
        {"File, Right on Make Backup", fileMenu, Qt::Key_Right, 2, editMenu},
        {"File, Right on the Font submenu opens it", fileMenu, Qt::Key_Right, 3, fileMenu},
        {"File, Down", fileMenu, Qt::Key_Down, 0, fileMenu},
    };
    for (const auto& t : cases)
        EXPECT_EQ(toolkit::testing::menuAfterKey(bar, t.open, t.key, t.active), t.then) << t.what;
}

TEST_F(Menus, ShortcutsSetTheMenusUpBeforeTheirItemActs) {
    Drain();
    seen.clear();
    UFilterRec f = Filter(3);
    ASSERT_TRUE(UINSTADDFILTER(c, app, &f, 0));
    auto key = [&](int32_t vk, int32_t mods) {
        UMsg msg{};
        msg.type = umsg::KeyDown;
        msg.inst = app;
        msg.p0 = mods;
        msg.p2 = vk;
        return UMSGMAP(c, 0, &msg, 0);
    };

    EXPECT_FALSE(key(78, umod::Ctrl));
    ASSERT_EQ(seen.size(), 1u);  // the set-up, at once
    EXPECT_EQ(seen[0].inst, bar);
    EXPECT_EQ(seen[0].type, umsg::Activate);
    EXPECT_EQ(static_cast<UId>(seen[0].p2), fileMenu);
    Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].inst, app);
    EXPECT_EQ(seen[1].type, umsg::Action);
    EXPECT_EQ(seen[1].p1, 300);

    // A set-up that disables the item keeps it from acting; the key is
    // still taken.
    seen.clear();
    onMessage = [&](UMsg* msg) {
        if (msg->type == umsg::Activate) UMSGSEND(c, fileMenu, 1264, 0, 0);
        return 1;
    };
    EXPECT_FALSE(key(78, umod::Ctrl));
    Drain();
    EXPECT_EQ(TypesFor(app), std::vector<int32_t>{});

    // Other modifiers, other keys: not a shortcut.
    EXPECT_TRUE(key(78, umod::Ctrl | umod::Shift));
    EXPECT_TRUE(key(78, 0));
    EXPECT_TRUE(key(0x5A, umod::Ctrl));

    // Alt and a title's mnemonic open that menu through the menu bar.
    seen.clear();
    onMessage = nullptr;
    EXPECT_FALSE(key('E', umod::Alt));
    EXPECT_TRUE(seen.empty());
    Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, umsg::Activate);
    EXPECT_EQ(static_cast<UId>(seen[0].p2), editMenu);
    EXPECT_TRUE(key('Q', umod::Alt));
}

TEST_F(Menus, RetitlingKeepsTheShownShortcutAndASubmenuTakesItsNewTitle) {
    QMenu* qtFile = QtBar()->actions()[0]->menu();
    UMSGSEND(c, fileMenu, 1246, 0, reinterpret_cast<intptr_t>("&Fresh"));
    EXPECT_EQ(Text(fileMenu, 0), "&Fresh");
    EXPECT_EQ(qtFile->actions()[0]->text(), QStringLiteral("&Fresh\tCtrl+N"));
    UMSGSEND(c, fileMenu, 1246, 0, reinterpret_cast<intptr_t>("&New\tF2"));
    EXPECT_EQ(qtFile->actions()[0]->text(), QStringLiteral("&New\tF2"));

    UMSGSEND(c, fileMenu, 1246, 3, reinterpret_cast<intptr_t>("Recent &Fonts"));
    char title[32];
    UMSGSEND(c, fontMenu, umsg::GetText, sizeof title - 1, reinterpret_cast<intptr_t>(title));
    EXPECT_STREQ(title, "Recent &Fonts");
    EXPECT_EQ(qtFile->actions()[3]->menu()->title(), QStringLiteral("Recent &Fonts"));
    EXPECT_EQ(qtFile->actions()[3]->text(), QStringLiteral("Recent &Fonts"));
}

TEST_F(Menus, TheLastChosenItemStaysOnItsItemWhileOthersComeAndGo) {
    QMenu* qtFile = QtBar()->actions()[0]->menu();
    qtFile->actions()[2]->trigger();
    Drain();
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetState, 0, 0), 2);
    UMenuItem close{"Close", umenukind::Command, 302, 0};
    UMSGSEND(c, fileMenu, 1257, 0, reinterpret_cast<intptr_t>(&close));
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetState, 0, 0), 3);
    UMSGSEND(c, fileMenu, 1257, 4, reinterpret_cast<intptr_t>(&close));  // after it
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetState, 0, 0), 3);
    UMSGSEND(c, fileMenu, 1267, 1, 0);
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetState, 0, 0), 2);
    EXPECT_EQ(UMENUFINDITEM(c, fileMenu, 307), 2);
    UMSGSEND(c, fileMenu, 1267, 2, 0);
    EXPECT_EQ(UMSGSEND(c, fileMenu, umsg::GetState, 0, 0), -1);
}

TEST_F(Menus, ChoosingACheckItemLeavesItsMarkToTheProgram) {
    QAction* backup = QtBar()->actions()[0]->menu()->actions()[2];
    backup->trigger();
    EXPECT_FALSE(backup->isChecked());
    UMSGSEND(c, fileMenu, 1276, 2, 1);
    backup->trigger();
    EXPECT_TRUE(backup->isChecked());
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 2), umenuflag::Enabled | umenuflag::Checked);
}

TEST_F(Menus, AShortcutActsOnlyWhenItsItemAndEveryMenuAboveItAreEnabled) {
    Drain();
    seen.clear();
    UFilterRec f = Filter(3);
    ASSERT_TRUE(UINSTADDFILTER(c, app, &f, 0));

    EXPECT_FALSE(Key(82, umod::Ctrl));
    EXPECT_EQ(Actions(), (std::vector<std::pair<intptr_t, intptr_t>>{{10001, 0}}));
    EXPECT_EQ(UMSGSEND(c, fontMenu, umsg::GetState, 0, 0), 0);

    UMSGSEND(c, fileMenu, 1264, 3, 0);  // the Font submenu
    EXPECT_FALSE(Key(82, umod::Ctrl));
    EXPECT_TRUE(Actions().empty());
    UMSGSEND(c, fileMenu, 1264, 3, 1);
    UMSGSEND(c, bar, 1264, 0, 0);  // the File menu
    EXPECT_FALSE(Key(82, umod::Ctrl));
    EXPECT_FALSE(Key(78, umod::Ctrl));
    EXPECT_TRUE(Actions().empty());

    // The set-up enables the menu and moves the item: it acts from where it
    // is then.
    onMessage = [&](UMsg* msg) {
        if (msg->inst == bar && msg->type == umsg::Activate) {
            UMSGSEND(c, bar, 1264, 0, 1);
            UMenuItem first{"First", umenukind::Command, 299, 0};
            UMSGSEND(c, fileMenu, 1257, 0, reinterpret_cast<intptr_t>(&first));
        }
        return 1;
    };
    EXPECT_FALSE(Key(78, umod::Ctrl));
    EXPECT_EQ(Actions(), (std::vector<std::pair<intptr_t, intptr_t>>{{300, 1}}));
}

TEST_F(Menus, TheWindowsServiceEnablesAndGreysByPositionOrByCommand) {
    const HMENU native = UINSTGETNATIVE(c, fileMenu);
    EXPECT_EQ(native, fileMenu);
    QAction* qtNew = QtBar()->actions()[0]->menu()->actions()[0];

    EXPECT_EQ(EnableMenuItem(native, 0, MF_BYPOSITION | MF_GRAYED | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 0), 0u);
    EXPECT_FALSE(qtNew->isEnabled());
    EXPECT_EQ(EnableMenuItem(native, 0, MF_BYPOSITION | MF_DISABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(native, 0, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(qtNew->isEnabled());

    // By command the submenus are searched too.
    EXPECT_EQ(EnableMenuItem(native, 10001, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fontMenu, 0), 0u);
    EXPECT_EQ(EnableMenuItem(native, 307, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, fileMenu, 2), 0u);

    // No such item: nothing changes.
    EXPECT_EQ(EnableMenuItem(native, 4, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(native, 0xFFFF, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(native, 343, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(0, 0, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_EQ(EnableMenuItem(app, 0, MF_BYPOSITION | MF_GRAYED), -1);
    EXPECT_EQ(UMENUGETITEMFLAGS(c, editMenu, 0), umenuflag::Enabled);
}

TEST_F(Menus, ASubmenuIsFoundFromItsElement) {
    EXPECT_EQ(UMENUGETSUBMENU(c, fileMenu, 3), fontMenu);
    EXPECT_EQ(UMENUGETSUBMENU(c, bar, 1), editMenu);
    EXPECT_EQ(UMENUGETSUBMENU(c, fileMenu, 0), 0u);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(UMENUGETSUBMENU(c, fileMenu, 4), 0u);
    EXPECT_EQ(c.code, ustatus::kMenuBadPos);
}

// Items drawn as pictures: a bitmap of the resources, a pattern swatch, a
// colour patch, a face of the small menu font.
class MenuPictures : public Menus {
protected:
    void SetUp() override {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        toolkit::testing::setResourceSource("bitmaps/30501.png", png.toStdString());
        Menus::SetUp();
    }
    static QImage Icon(QAction* action) {
        const QList<QSize> sizes = action->icon().availableSizes();
        return sizes.isEmpty() ? QImage() : action->icon().pixmap(sizes[0]).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QMenu* Load(const char* items) {
        toolkit::testing::setResourceSource(
            "layouts/30500.json", std::string(R"({"id": 30500, "kind": "menu", "title": "Pictures", "items": )") + items + "}");
        const UId menu = UINSTLOAD(c, bar, URESCREATEPACK(c, file, urestype::Layout, 30500), nullptr, 0);
        EXPECT_NE(menu, 0u) << c.code;
        UMenuItem element{"Pictures", umenukind::Submenu, 30500, menu};
        UMSGSEND(c, bar, 1257, -5, reinterpret_cast<intptr_t>(&element));
        return QtBar()->actions().back()->menu();
    }
};

TEST_F(MenuPictures, ItemsShowTheirPicturesAndAnUnreadablePatternListLeavesSwatchesEmpty) {
    // A pattern list that holds pattern 2 alone.
    toolkit::testing::setResourceSource("patterns/257.hex", "FF FF FF FF FF FF FF FF\n");
    QMenu* menu = Load(R"([
      {"id": 1, "kind": "picture", "bitmap": 30501},
      {"id": 2, "kind": "swatch", "pattern": 2},
      {"id": 3, "kind": "swatch", "pattern": 3},
      {"id": 4, "kind": "radio", "text": "&Red", "rgb": [221, 8, 6]},
      {"id": 5, "kind": "check", "text": "Bold", "face": ["Bold"]},
      {"id": 6, "kind": "picture", "bitmap": 30502}])");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 6);

    const QImage picture = Icon(menu->actions()[0]);
    EXPECT_EQ(picture.size(), QSize(30, 20));
    EXPECT_EQ(picture.pixel(5, 5), qRgb(10, 200, 30));
    EXPECT_GE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 30);

    const QImage solid = Icon(menu->actions()[1]);
    ASSERT_EQ(solid.size(), QSize(24, 16));
    EXPECT_EQ(solid.pixel(0, 0), qRgb(0, 0, 0));   // the frame
    EXPECT_EQ(solid.pixel(5, 5), qRgb(0, 0, 0));   // all set
    const QImage empty = Icon(menu->actions()[2]); // past the end of the list
    ASSERT_EQ(empty.size(), QSize(24, 16));
    EXPECT_EQ(empty.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(empty.pixel(5, 5), qRgb(255, 255, 255));

    EXPECT_EQ(Icon(menu->actions()[3]).pixel(8, 8), qRgb(221, 8, 6));
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("&Red"));
    EXPECT_TRUE(menu->actions()[4]->font().bold());
    EXPECT_FALSE(menu->actions()[4]->font().italic());
    EXPECT_EQ(menu->actions()[4]->font().pointSize(), 9);
    EXPECT_TRUE(menu->actions()[5]->icon().isNull());  // a missing bitmap: the item stays, empty
}

}  // namespace
