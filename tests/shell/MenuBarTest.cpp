#include "shell/MenuBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <string>
#include <tuple>
#include <vector>

#include "framework/MemDesc.h"
#include "framework/StrListEntry.h"
#include "shell/MenuHelpers.h"
#include "platform/toolkit/TestSeams.h"
#include "tests/shell/MenuBarFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr int32_t kCtrl = umod::Ctrl, kAlt = umod::Alt;

// One item of the menu bar: its number, the menu and position that carry
// it, the item's id in the layout (its number but for the Line Path
// pictures), its text as Qt shows it (mnemonic mark and shown shortcut), its
// shortcut, and the Undo name the program's message maps give it.
struct Row {
    int32_t command;
    std::string menu;
    int position;
    int32_t id;
    std::string text;
    int32_t vk = 0, mods = 0;
    std::string undo;
    int32_t picture = 0;  // bitmap id, or -1 for a pattern swatch, -2 for a colour patch
};

Row R(int32_t command, const std::string& menu, int position, const std::string& text, const std::string& undo,
      int32_t vk = 0, int32_t mods = kCtrl) {
    return Row{command, menu, position, command, text, vk, vk ? mods : 0, undo};
}

std::vector<Row> MenuBarRows() {
    std::vector<Row> rows = {
        R(300, "File", 0, "&New Document\tCtrl+N", "File New", 'N'),
        R(301, "File", 1, "&Open Document...\tCtrl+O", "File Open", 'O'),
        R(302, "File", 2, "&Close Document\tCtrl+W", "File Close", 'W'),
        R(304, "File", 4, "&Save\tCtrl+S", "File Save", 'S'),
        R(305, "File", 5, "Save &As...", "File Save As"),
        R(306, "File", 6, "&Revert To Saved", "Revert To Save"),
        R(307, "File", 7, "&Make Backup", "Make Backup Change"),
        R(309, "File", 9, "Pr&int Setup...", "Page Setup"),
        R(310, "File", 10, "&Print Drawing...\tCtrl+P", "Print Drawing", 'P'),
        R(311, "File", 11, "Prin&t All Notecards", "Print All"),
        R(10, "File", 13, "E&xit\tAlt+F4", "Quit", 0x73, kAlt),
        R(343, "Edit", 0, "&Undo\tCtrl+Z", "Undo", 'Z'),
        R(345, "Edit", 2, "Cu&t\tCtrl+X", "Cut", 'X'),
        R(346, "Edit", 3, "&Copy\tCtrl+C", "Copy", 'C'),
        R(347, "Edit", 4, "&Paste\tCtrl+V", "Paste", 'V'),
        R(348, "Edit", 5, "Clea&r", "Clear"),
        R(350, "Edit", 7, "&Duplicate\tCtrl+D", "Duplicate", 'D'),
        R(351, "Edit", 8, "&Select All\tCtrl+A", "Select All", 'A'),
        R(352, "Edit", 9, "Select Connecting &Lines\tCtrl+Ins", "Select Connection Connecting Lines", 0x2D),
        R(396, "Text", 0, "&Attributes...", "Text Attributes Change"),
        R(398, "Text", 2, "Recent Fonts", "Font Change"),  // the font manager's, inserted with no id
        R(399, "Text", 3, "&Size", "Size"),
        R(400, "Text", 4, "St&yle", "Style"),
        R(401, "Text", 5, "&Justification", "Justification"),
        R(402, "Text", 6, "&Color", "Text Color"),
        R(403, "Text", 7, "&Background", "Text Background"),
        R(417, "Size", 9, "&Other...", "Font Size Change (Other)"),
        R(423, "Style", 0, "Plain Text", "Font Style Change (Plain)"),
        R(424, "Style", 1, "Bold\tCtrl+B", "Font Style Change (Bold)", 'B'),
        R(425, "Style", 2, "Italic\tCtrl+I", "Font Style Change (Italic)", 'I'),
        R(426, "Style", 3, "Underline\tCtrl+U", "Font Style Change (Underline)", 'U'),
        R(436, "Justification", 0, "&Left", "Text Justification Change (Left)"),
        R(437, "Justification", 1, "&Center", "Text Justification Change (Center)"),
        R(438, "Justification", 2, "&Right", "Text Justification Change (Right)"),
        R(454, "Background", 0, "&Transparent", "Text Background Change (Transparent)"),
        R(455, "Background", 1, "&White", "Text Background Change (White)"),
        R(460, "Layout", 0, "Show &Rulers", "Show Rulers Change"),
        R(461, "Layout", 1, "Hide &Page Breaks", "Show Pagebreaks Change"),
        R(462, "Layout", 2, "Set &Grid Spacing...", "Grid Spacing Change"),
        R(463, "Layout", 3, "Hide Grid &Lines", "Show Grid Lines Change"),
        R(464, "Layout", 4, "Turn Grid Snap &On\tCtrl+'", "Turn on Grid", 0xDE),
        R(466, "Layout", 6, "&View", "View"),
        R(467, "Layout", 7, "&Drawing Size...", "Drawing Size Change"),
        R(469, "Layout", 9, "&Tile Windows\tCtrl+L", "Tile Windows", 'L'),
        R(470, "Layout", 10, "Stack &Windows\tCtrl+K", "Stack Windows", 'K'),
        R(483, "View", 0, "&100%\tCtrl+J", "View Change (100%)", 'J'),
        R(484, "View", 1, "&75%", "View Change (75%)"),
        R(485, "View", 2, "&50%", "View Change (50%)"),
        R(486, "View", 3, "&Reduce To Fit\tCtrl+H", "View Change (Reduce To Fit)", 'H'),
        R(487, "View", 4, "&200%", "View Change (200%)"),
        R(491, "Pattern", 0, "P&en Pattern", "Pen Pattern"),
        R(492, "Pattern", 1, "Pe&n Pattern Color", "Pen Color"),
        R(494, "Pattern", 3, "&Fill Pattern", "Fill Pattern"),
        R(495, "Pattern", 4, "Fi&ll Pattern Color", "Fill Color"),
        R(616, "Lines", 0, "Line &Path", "Line Path"),
        R(617, "Lines", 1, "&Arrow Direction", "Arrow Direction"),
        R(618, "Lines", 2, "Pen &Thickness", "Pen Thickness"),
        R(619, "Lines", 3, "&Bound Text", "Bound Text"),
        R(620, "Lines", 4, "L&ine Distance", "Line Distance"),
        R(621, "Lines", 5, "&Dashed Lines", "Dashed Lines Change"),
        R(670, "Line Distance", 0, "&Reset To Line Distance", "Reset To Line Distance"),
        R(671, "Line Distance", 1, "&Set Line Distance...", "Line Distance Change"),
        R(676, "Symbols", 0, "Create &Notecard\tCtrl+T", "Create Notecard", 'T'),
        R(677, "Symbols", 1, "&Delete Notecard...", "Delete Notecard"),
        R(678, "Symbols", 2, "&Change Notecard Title...", "Notecard Title Change"),
        R(680, "Symbols", 4, "&Order Symbols", "Order Symbols"),
        R(681, "Symbols", 5, "&Align Symbols...\tCtrl+=", "Align Symbols", 0xBB),
        R(682, "Symbols", 6, "Align To &Grid", "Lock Alignment To Grid"),
        R(684, "Symbols", 8, "&Reset To Standard Size\tCtrl+Y", "Reset Symbol To Standard Size", 'Y'),
        R(685, "Symbols", 9, "Set Standard Size...", "Symbol Standard Size Change"),
        R(686, "Symbols", 10, "Change &Shape\tCtrl+;", "Symbol Shape Change", 0xBA),
        R(688, "Symbols", 12, "N&umber Symbols", "Number Symbols"),
        R(707, "Order Symbols", 0, "&Bring To Front", "Bring To Front"),
        R(708, "Order Symbols", 1, "&Send To Back", "Send To Back"),
        R(709, "Order Symbols", 2, "Bring &Forward", "Bring Forward"),
        R(710, "Order Symbols", 3, "Sen&d Behind", "Send Behind"),
        R(711, "Number Symbols", 0, "&Auto Renumber...", "Auto Numbering"),
        R(712, "Number Symbols", 1, "&Manually Renumber...", "Manual Numbering"),
        R(713, "Number Symbols", 2, "Set &Next Number...", "Next Number Change"),
        R(714, "Number Symbols", 3, "&Suppress Number", "Suppress Number"),
        R(715, "Number Symbols", 4, "&Display Number", "Display Number"),
        R(716, "Special", 0, "&Shadow All", "Shadow All Change"),
        R(718, "Special", 2, "Options...\tCtrl+M", "Mode Change", 'M'),
    };
    for (Row& row : rows)
        if (row.command == 398) row.id = 0;
    const char* sizes[] = {"9", "10", "12", "14", "18", "20", "24", "28"};
    for (int i = 0; i < 8; ++i)
        rows.push_back(R(408 + i, "Size", i, sizes[i], std::string("Font Size Change (") + sizes[i] + ")"));
    const char* colours[] = {"Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"};
    for (int i = 0; i < 8; ++i) {
        const std::string text = std::string("&") + colours[i];
        for (auto [base, menu, undo] : {std::tuple{442, "Color", "Text Color Change ("},
                                        std::tuple{540, "Pen Pattern Color", "Pen Color Change ("},
                                        std::tuple{601, "Fill Pattern Color", "Fill Color Change ("}}) {
            rows.push_back(R(base + i, menu, i, text, std::string(undo) + colours[i] + ")"));
            rows.back().picture = -2;
        }
    }
    for (int n = 1; n <= 36; ++n) {
        rows.push_back(R(498 + n, "Pen Pattern", n - 1, "", "Pen Pattern Change"));
        rows.back().picture = -1;
        rows.push_back(R(555 + n, "Fill Pattern", n - 1, "", "Fill Patern Change"));
        rows.back().picture = -1;
    }
    // Path types 1, 3, ... 11 stand at positions 0-5, 2, 4, ... 12 at 6-11.
    const int pathAt[12] = {1, 3, 5, 7, 9, 11, 2, 4, 6, 8, 10, 12};
    for (int position = 0; position < 12; ++position) {
        Row row = R(631 + position, "Line Path", position, "", "Line Path Change");
        row.id = 630 + pathAt[position];
        row.picture = 3279 + pathAt[position];
        rows.push_back(row);
    }
    const char* thickness[] = {"Hairline", "1 point", "2 point", "3 point", "4 point"};
    for (int k = 0; k < 5; ++k) {
        rows.push_back(R(659 + k, "Pen Thickness", k, "", std::string("Pen Size Change (") + thickness[k] + ")"));
        rows.back().picture = 3296 + k;
    }
    for (int k = 0; k < 4; ++k) {
        rows.push_back(R(651 + k, "Arrow Direction", k, "", "Arrow Change"));
        rows.back().picture = 3292 + k;
    }
    for (int k = 0; k < 2; ++k) {
        rows.push_back(R(666 + k, "Bound Text", k, "", "Text Binding Style Change"));
        rows.back().picture = 3301 + k;
    }
    return rows;
}

// The name the program gives a command for the Undo item: the pattern
// commands are named as the first of their menu.
std::string UndoName(int32_t command) {
    if (command >= 499 && command <= 534) command = 499;
    if (command >= 556 && command <= 591) command = 556;
    VStrListSpec spec;
    const char* name = spec.LookupCommand(command, 3);
    return name ? name : "";
}

std::string Title(UId menu) {
    char title[256] = "";
    UMSGSEND(gClient, menu, umsg::GetText, 255, reinterpret_cast<intptr_t>(title));
    return title;
}

TEST_F(MenuBarTest, EveryNumberNamesItsMenuPositionTextAndShortcutInTheQtMenuBar) {
    QMenuBar* bar = QtBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    for (QAction* a : bar->actions()) titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Text", "&Layout", "&Pattern", "L&ines",
                                                "&Symbols", "Spe&cial", "&Help"}));

    for (const Row& row : MenuBarRows()) {
        SCOPED_TRACE(row.command);
        UId menu = 0;
        EXPECT_EQ(MBCommandToMenuItem(row.command, &menu), row.position);
        ASSERT_NE(menu, 0u);
        char title[256] = "";
        UMSGSEND(gClient, menu, umsg::GetText, 255, reinterpret_cast<intptr_t>(title));
        EXPECT_EQ(WithoutMarks(QString::fromLatin1(title)), row.menu);
        EXPECT_EQ(UMENUFINDITEM(gClient, menu, row.id), row.position);

        QAction* item = QtItem(row.menu, row.position);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), row.text);
        EXPECT_EQ(UndoName(row.command), row.undo);
        if (row.picture > 0) {
            ASSERT_FALSE(item->icon().isNull());
            EXPECT_EQ(item->icon().availableSizes().value(0), QSize(36, 24));
            QImage shown = item->icon().pixmap(QSize(36, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
            QImage bitmap = QImage(QString(VELTRANE_SOURCE_DIR "/resources/bitmaps/%1.png").arg(row.picture))
                                .convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, bitmap) << "bitmap " << row.picture;
        } else if (row.picture < 0) {
            EXPECT_FALSE(item->icon().isNull());
        } else {
            EXPECT_TRUE(item->icon().isNull());
        }
    }

    // Separators use up their numbers; the Help items and numbers between
    // the ranges have no place.
    for (int32_t separator : {303, 308, 312, 344, 349, 397, 416, 465, 468, 493, 679, 683, 687, 717, 719}) {
        QAction* item = QtItemOf(separator);
        ASSERT_NE(item, nullptr) << separator;
        EXPECT_TRUE(item->isSeparator()) << separator;
    }
    for (int32_t none : {1, 2, 475, 482, 700, 706, 737, 8999, 0, -1}) {
        UId menu = 1;
        EXPECT_EQ(MBCommandToMenuItem(none, &menu), kNoMenuPosition) << none;
        EXPECT_EQ(menu, 0u) << none;
    }
    EXPECT_EQ(QtItem("Help", 0)->text(), QStringLiteral("Veltrane Help..."));
    EXPECT_EQ(QtItem("Help", 1)->text(), QStringLiteral("&About Veltrane..."));
    EXPECT_EQ(QtMenu("Special")->actions().size(), 4);
    EXPECT_EQ(QtMenu("Style")->actions()[1]->font().bold(), true);
    EXPECT_EQ(QtMenu("Style")->actions()[2]->font().italic(), true);
    EXPECT_EQ(QtMenu("Style")->actions()[3]->font().underline(), true);
    EXPECT_EQ(QtMenu("Style")->actions()[0]->font().pointSize(), 9);
}

TEST_F(MenuBarTest, EachItemActsWithItsNumberWhenChosenOrByItsShortcut) {
    for (const Row& row : MenuBarRows()) {
        if (QtItem(row.menu, row.position)->menu()) continue;  // a submenu's title
        SCOPED_TRACE(row.command);
        log.clear();
        // Exit's action would end the loop: it is checked as it comes out of the queue.
        if (row.id != 10) {
            QtItem(row.menu, row.position)->trigger();
            Turns();
            EXPECT_EQ(log, std::vector<std::string>{"app " + std::to_string(row.id)});
            UId menu = 0;
            MBCommandToMenuItem(row.command, &menu);
            EXPECT_EQ(UMSGSEND(gClient, menu, umsg::GetState, 0, 0), row.position);
        }
        if (!row.vk) continue;
        const int setups = app->setups;
        EXPECT_FALSE(Key(row.vk, row.mods));
        EXPECT_EQ(app->setups, setups + 1);  // set up before it acts
        UMsg msg;
        ASSERT_TRUE(UMSGGET(gClient, &msg, 0, 0));
        EXPECT_EQ(msg.inst, idApp);
        EXPECT_EQ(msg.type, umsg::Action);
        EXPECT_EQ(msg.p1, row.id);
        EXPECT_EQ(msg.p2, row.position);
        EXPECT_FALSE(UMSGGET(gClient, &msg, 0, 0));
    }
    EXPECT_TRUE(Key('Q', kCtrl));  // no item's shortcut
}

TEST_F(MenuBarTest, OpeningAMenuOrAShortcutSetsTheMenusUpAndADisabledItemDoesNothing) {
    bool documentOpen = false;
    app->setup = [&] {
        MBEnableByCommandNumber(300, !documentOpen);
        MBEnableViewMenu(documentOpen);
    };

    // A click on a title is held back until the program has set the menus up.
    QMenuBar* bar = QtBar();
    const QPoint title = bar->actionGeometry(bar->actions()[3]).center();
    QMouseEvent press(QEvent::MouseButtonPress, title, bar->mapToGlobal(title), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    EXPECT_EQ(app->setups, 0);
    Turns();
    EXPECT_EQ(app->setups, 1);
    EXPECT_FALSE(QtItemOf(466)->isEnabled());

    EXPECT_FALSE(Key('J', kCtrl));  // 100%, in the disabled View menu
    EXPECT_FALSE(Key('N', kCtrl));
    Turns();
    EXPECT_EQ(log, std::vector<std::string>{"app 300"});

    log.clear();
    documentOpen = true;
    EXPECT_FALSE(Key('N', kCtrl));
    EXPECT_FALSE(Key('J', kCtrl));
    Turns();
    EXPECT_EQ(log, std::vector<std::string>{"app 483"});
    EXPECT_FALSE(QtItemOf(300)->isEnabled());
    EXPECT_TRUE(QtItemOf(466)->isEnabled());
}

TEST_F(MenuBarTest, CheckingEnablingAndRetitlingByNumberShowInQt) {
    MBCheckByCommandNumber(307, true);
    EXPECT_TRUE(QtItemOf(307)->isChecked());
    MBCheckByCommandNumber(307, false);
    EXPECT_FALSE(QtItemOf(307)->isChecked());
    MBCheckByCommandNumber(10000, true);  // the first font
    EXPECT_TRUE(QtMenu("Recent Fonts")->actions()[0]->isChecked());
    MBCheckByCommandNumber(10000 + 0x10000, true);  // far past the fonts: no wrap onto the first
    MBCheckByCommandNumber(10000, false);
    MBCheckByCommandNumber(10000 + 0x10000, true);
    EXPECT_FALSE(QtMenu("Recent Fonts")->actions()[0]->isChecked());

    MBEnableByCommandNumber(302, false);
    EXPECT_FALSE(QtItemOf(302)->isEnabled());
    MBEnableByCommandNumber(10, false);
    EXPECT_FALSE(QtItem("File", 13)->isEnabled());
    MBEnableByCommandNumber(399, false);  // a submenu, as a whole
    EXPECT_FALSE(QtMenu("Size")->menuAction()->isEnabled());
    MBEnableByCommandNumber(303, false);  // a separator's number greys the separator
    EXPECT_FALSE(QtItemOf(303)->isEnabled());
    EXPECT_EQ(UMENUGETITEMFLAGS(gClient, MBFindMenuIDByCommandNo(751), 3), umenuflag::Separator);
    MBEnableByCommandNumber(1, false);  // Help items have no number
    MBEnableByCommandNumber(2, false);
    EXPECT_TRUE(QtItem("Help", 0)->isEnabled());
    EXPECT_TRUE(QtItem("Help", 1)->isEnabled());
    MBEnableByCommandNumber(302, true);
    EXPECT_TRUE(QtItemOf(302)->isEnabled());

    MBSetItemByCommandNumber(343, "Undo Move");
    EXPECT_EQ(QtItemOf(343)->text(), QStringLiteral("Undo Move\tCtrl+Z"));
    MBToggleByCommandNumber(460, "Hide &Rulers", "Show &Rulers");
    EXPECT_EQ(QtItemOf(460)->text(), QStringLiteral("Hide &Rulers"));
    MBToggleByCommandNumber(460, "Hide &Rulers", "Show &Rulers");
    EXPECT_EQ(QtItemOf(460)->text(), QStringLiteral("Show &Rulers"));

    bool checked = false, enabled = false;
    char text[8] = "x";
    MBSetMenuItemState(621, true, false, "Dashed");
    MBGetMenuItemState(621, &checked, &enabled, text, sizeof text);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(enabled);
    EXPECT_STREQ(text, "Dashed");
    EXPECT_TRUE(QtItemOf(621)->isChecked());
    EXPECT_FALSE(QtItemOf(621)->isEnabled());
    MBSetItemByCommandNumber(621, "&Dashed Lines Drawn Long");
    MBGetMenuItemState(621, &checked, &enabled, text, sizeof text);
    EXPECT_STREQ(text, "&Dashed");  // cut to the buffer
    MBGetMenuItemState(475, &checked, &enabled, text, sizeof text);
    EXPECT_FALSE(checked);
    EXPECT_FALSE(enabled);
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(gAffectingMenus);
}

TEST_F(MenuBarTest, ActionsCausedWhileItemsChangeAreIgnored) {
    // An action arriving while the program changes an item (as a change of
    // the native menu could cause) is no command; afterwards actions count.
    QAction* backup = QtItemOf(307);
    std::vector<bool> affecting;
    QObject::connect(backup, &QAction::changed, backup, [&] {
        affecting.push_back(gAffectingMenus);
        UMSGSEND(gClient, idApp, umsg::Action, 999, 0);
    });
    MBCheckByCommandNumber(307, true);
    MBEnableByCommandNumber(307, false);
    MBSetItemByCommandNumber(307, "Backup");
    MBUncheckAllFor(751);
    EXPECT_EQ(affecting, std::vector<bool>(4, true));
    EXPECT_FALSE(gAffectingMenus);
    EXPECT_TRUE(log.empty());
    QObject::disconnect(backup, &QAction::changed, backup, nullptr);
    UMSGSEND(gClient, idApp, umsg::Action, 999, 0);
    EXPECT_EQ(log, std::vector<std::string>{"app 999"});
}

TEST_F(MenuBarTest, MenusAreFoundByTitleAndTheTableGrowsByFiveEntries) {
    // 26 menus and the fonts.
    EXPECT_EQ(gMenuAssocCount, 27);
    EXPECT_EQ(VMemGetHandleSize(gMenuCommandAssoc), kMenuAssocFirstBytes);
    EXPECT_EQ(Title(MBFindMenuIDByCommandNo(758)), "Spe&cial");
    EXPECT_EQ(Title(MBFindMenuIDByCommandNo(759)), "&Help");  // its layout calls it 758 too
    EXPECT_EQ(Title(MBFindMenuIDByCommandNo(495)), "Fi&ll Pattern Color");
    EXPECT_EQ(MBFindMenuIDByCommandNo(751 + 1000), 0u);

    EXPECT_FALSE(MBAddMenuCmdAssociation("file", 9751));  // case counts
    EXPECT_FALSE(MBAddMenuCmdAssociation("&File", 9751));
    EXPECT_EQ(gMenuAssocCount, 27);
    for (int32_t extra : {9001, 9002, 9003}) ASSERT_TRUE(MBAddMenuCmdAssociation("Help", extra));
    EXPECT_EQ(VMemGetHandleSize(gMenuCommandAssoc), 240u);

    // The 31st: a block that cannot grow takes nothing and fails nothing.
    toolkit::testing::resetFailureCounts();
    toolkit::testing::setFailureSetting("UMEMSETSIZE:2049:1");
    EXPECT_FALSE(MBAddMenuCmdAssociation("Size", 9004));
    toolkit::testing::setFailureSetting(nullptr);
    EXPECT_EQ(gMenuAssocCount, 30);
    EXPECT_EQ(MBFindMenuIDByCommandNo(9004), 0u);
    ASSERT_TRUE(MBAddMenuCmdAssociation("Size", 9004));
    EXPECT_EQ(gMenuAssocCount, 31);
    // 280 bytes asked; the toolkit's blocks come in steps of 16.
    EXPECT_EQ(VMemGetHandleSize(gMenuCommandAssoc), 288u);
    EXPECT_EQ(MBFindMenuIDByCommandNo(9004), MBFindMenuIDByCommandNo(399));

    // Without the table nothing is found and nothing changes.
    MBEnd();
    EXPECT_EQ(gMenuCommandAssoc, nullptr);
    EXPECT_FALSE(MBAddMenuCmdAssociation("File", 751));
    MBCheckByCommandNumber(307, true);
    MBEnableByCommandNumber(300, false);
    MBUncheckAllFor(751);
    EXPECT_FALSE(QtItem("File", 7)->isChecked());
    EXPECT_TRUE(QtItem("File", 0)->isEnabled());
    MBStartup();
    EXPECT_EQ(gMenuAssocCount, 27);  // and the font manager enters its Recent Fonts
}

TEST_F(MenuBarTest, PatternAndColourMenusShowTheirPatternsAndColours) {
    // Each menu's pictures in a row of its own, in item order, on grey.
    const char* menus[] = {"Pen Pattern", "Fill Pattern", "Pen Pattern Color", "Fill Pattern Color", "Color"};
    QImage sheet(12 * 28 + 4, 6 * 20 + 3 * 20 + 4, QImage::Format_RGB32);
    sheet.fill(qRgb(192, 192, 192));
    QPainter painter(&sheet);
    int row = 0;
    for (const char* name : menus) {
        QMenu* menu = QtMenu(name);
        ASSERT_NE(menu, nullptr) << name;
        const int perRow = menu->actions().size() == 36 ? 12 : 8;
        for (int i = 0; i < menu->actions().size(); ++i) {
            QIcon icon = menu->actions()[i]->icon();
            ASSERT_FALSE(icon.isNull()) << name << " " << i;
            const QSize size = icon.availableSizes().value(0);
            painter.drawPixmap(4 + (i % perRow) * 28, 4 + (row + i / perRow) * 20, icon.pixmap(size));
        }
        row += (static_cast<int>(menu->actions().size()) + perRow - 1) / perRow;
    }
    painter.end();
    PixelImage drawn(sheet.width(), sheet.height(), 0);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) drawn.at(x, y) = sheet.pixel(x, y);
    EXPECT_MATCHES_GOLDEN("menu-patterns-and-colours", drawn);
}

}  // namespace
