// Menus. The items live in plain C++ on the menu instances; Qt only mirrors
// them: the menu bar of the main window, a QMenu for each menu and a QAction
// for each item.
//
// A click on a menu title never opens the menu inside Qt's event handling:
// it is held back and queued as the menu bar's 1224, whose chain sets the
// menus up through the program; only the default processing of that message,
// after the chain has run, opens the menu (QMenu::exec runs no program code).
// An item chosen is queued as an action for the application.
//
// Items show their pictures: a bitmap of the program's resources for picture
// items, the document pattern drawn from the pattern list (type 987, id 257)
// for swatches, a colour patch beside the name of colour items, and the
// small menu font in its own face for the Style menu's items.

#include "platform/toolkit/Menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcutEvent>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/LayoutReader.h"
#include "platform/toolkit/Layouts.h"
#include "platform/toolkit/Messages.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Script.h"
#include "platform/toolkit/TestSeams.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/MessageQueue.h"
#include "platform/toolkit/internal/WindowParts.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Menus;
constexpr int32_t kInsertAtEnd = -5;
constexpr intptr_t kEveryItem = 0xFFFB;
constexpr intptr_t kUncheckEvery = 0xFFFF;

struct Element {
    int32_t kind = umenukind::Command;
    int32_t command = 0;
    std::string text;  // cp1252, the shown shortcut after "\t"
    UId submenu = 0;
    bool checked = false;
    bool enabled = true;
    int32_t shortcutKey = 0;   // virtual key, 0 for none
    int32_t shortcutMods = 0;  // umod bits
    int32_t bitmap = 0;        // picture items: the bitmap shown
    int32_t pattern = 0;       // swatches: the document pattern shown, 1-36
    std::optional<std::array<uint8_t, 3>> rgb;  // colour items: the colour shown
    std::optional<uint32_t> face;               // ulayoutface bits of the small font
    QPointer<QAction> action;
};

// ---- pictures of items ----

void warnOnce(const std::string& what) {
    static std::set<std::string>* told = new std::set<std::string>;
    if (told->insert(what).second) std::fprintf(stderr, "veltrane: %s\n", what.c_str());
}

QImage bitmapPicture(int32_t id) {
    std::string source;
    QImage image;
    if (readResourceSource("bitmaps/" + std::to_string(id) + ".png", source))
        image.loadFromData(reinterpret_cast<const uchar*>(source.data()), static_cast<int>(source.size()), "PNG");
    if (image.isNull()) warnOnce("menu picture " + std::to_string(id) + " is missing");
    return image;
}

// The eight rows of document pattern n (2-36), top first, the high bit the
// leftmost pixel, read from the pattern list: 8 bytes a pattern from pattern
// 2, each pair of rows stored exchanged. False when the list cannot be read
// or is too short.
bool patternRows(int32_t n, std::array<uint8_t, 8>& rows) {
    Client c;
    const UId file = URESOPENMODULE(c, testing::moduleId(), 1);
    if (!file) return false;
    bool read = false;
    if (const UId list = URESLOAD(c, file, 0, urestype::PatternList, 257, 0)) {
        const uint8_t* bytes = URESLOCK(c, list);
        const size_t at = static_cast<size_t>(n - 2) * 8;
        if (bytes && at + 8 <= URESGETSIZE(c, list)) {
            for (size_t r = 0; r < 8; ++r) rows[r] = bytes[at + (r ^ 1)];
            read = true;
        }
        URESUNLOCK(c, list);
        URESRELEASE(c, list);
    }
    URESCLOSE(c, file, 0);
    return read;
}

constexpr int kSwatchWidth = 24, kSwatchHeight = 16, kPatchSize = 16;

// A framed swatch of the pattern, black on white. Pattern 1 (none) is an
// empty frame crossed by a diagonal; an unreadable pattern an empty frame.
QImage swatchPicture(int32_t pattern) {
    QImage image(kSwatchWidth, kSwatchHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::array<uint8_t, 8> rows{};
    if (pattern >= 2) {
        if (patternRows(pattern, rows)) {
            for (int y = 1; y < kSwatchHeight - 1; ++y) {
                const uint8_t row = rows[static_cast<size_t>((y - 1) % 8)];
                for (int x = 1; x < kSwatchWidth - 1; ++x)
                    if (row & (0x80 >> ((x - 1) % 8))) image.setPixel(x, y, qRgb(0, 0, 0));
            }
        } else {
            warnOnce("the pattern list (type 987, id 257) cannot be read: pattern swatches are shown empty");
        }
    }
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(0, 0, kSwatchWidth - 1, kSwatchHeight - 1);
    if (pattern == 1) p.drawLine(1, kSwatchHeight - 2, kSwatchWidth - 2, 1);
    return image;
}

QImage colourPatch(const std::array<uint8_t, 3>& rgb) {
    QImage image(kPatchSize, kPatchSize, QImage::Format_RGB32);
    image.fill(qRgb(rgb[0], rgb[1], rgb[2]));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(0, 0, kPatchSize - 1, kPatchSize - 1);
    return image;
}

QImage pictureOf(const Element& e) {
    if (e.kind == umenukind::Picture && e.bitmap) return bitmapPicture(e.bitmap);
    if (e.kind == umenukind::Swatch && e.pattern) return swatchPicture(e.pattern);
    if (e.rgb) return colourPatch(*e.rgb);
    return QImage();
}

// A menu whose radio items show radio marks. The marks are only drawn: the
// items' check states stay the program's, never exchanged by Qt.
class ItemMenu : public QMenu {
protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        if (action && action->property(kRadioProperty).toBool())
            option->checkType = QStyleOptionMenuItem::Exclusive;
    }

public:
    static constexpr const char* kRadioProperty = "veltraneRadio";
};

// Menus show their pictures at full size: the icon extent grows to the
// largest picture of the menu.
class PictureStyle : public QProxyStyle {
public:
    int extent = 16;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_SmallIconSize) return std::max(extent, QProxyStyle::pixelMetric(metric, option, widget));
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The mnemonic of a caption: the character after a single '&', 0 for none.
char mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

class MenuPart;
MenuPart* menuPart(UId inst);

class MenuPart : public InstancePart {
public:
    MenuPart(UId self, bool bar, std::string caption) : self_(self), bar_(bar), caption_(std::move(caption)) {
        if (bar_) {
            if (QMdiArea* area = applicationArea())
                if (auto* main = qobject_cast<QMainWindow*>(area->window())) {
                    qtBar_ = main->menuBar();
                    qtBar_->installEventFilter(&holdBack_);
                    // Alt alone must reach the program (Alt + keypad
                    // digits), never move the focus to the menu bar.
                    auto* style = new NoAltNavigation;
                    style->setParent(qtBar_);
                    qtBar_->setStyle(style);
                }
        } else {
            qtMenu_ = new ItemMenu;
            qtMenu_->setTitle(fromCp1252(caption_.c_str()));
        }
        holdBack_.part = this;
    }

    std::vector<Element> items;
    int32_t current = -1;

    bool isBar() const { return bar_; }
    QMenu* qtMenu() const { return qtMenu_; }

    void retitle(const std::string& caption) {
        caption_ = caption;
        if (qtMenu_) qtMenu_->setTitle(fromCp1252(caption_.c_str()));
    }

    // Enables or greys an item; answers its state before (0 enabled, 1
    // greyed).
    int32_t setEnabled(size_t position, bool enable) {
        Element& e = items[position];
        const int32_t before = e.enabled ? 0 : 1;
        e.enabled = enable;
        show(e);
        return before;
    }

    bool validPosition(intptr_t position) const {
        return position >= 0 && position < static_cast<intptr_t>(items.size());
    }

    // Inserts an element; the submenu of a submenu element must be a menu.
    bool insert(Client& c, intptr_t position, Element e) {
        if (e.kind == umenukind::Submenu && !menuPart(e.submenu)) {
            setStatus(c, ustatus::kInstBadId, kComp);
            return false;
        }
        if (position == kInsertAtEnd || position == static_cast<intptr_t>(items.size())) {
            position = static_cast<intptr_t>(items.size());
        } else if (!validPosition(position)) {
            setStatus(c, ustatus::kMenuBadPos, kComp);
            return false;
        }
        auto at = items.insert(items.begin() + position, std::move(e));
        if (current >= position) ++current;
        makeAction(*at, position);
        return true;
    }

    bool perform(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how) override {
        result = 1;
        switch (msg.type) {
        case 1226:
            for (Element& e : items) {
                e.enabled = msg.p1 != 0;
                if (!msg.p1) e.checked = false;
                show(e);
            }
            return true;
        case 1246: {
            if (!item(c, msg.p1, result)) return true;
            Element& e = items[msg.p1];
            std::string text = msg.p2 ? reinterpret_cast<const char*>(msg.p2) : "";
            // A new caption keeps the shown shortcut, which its key still has.
            const size_t tab = e.text.find('\t');
            if (text.find('\t') == std::string::npos && tab != std::string::npos) text += e.text.substr(tab);
            e.text = std::move(text);
            if (e.kind == umenukind::Submenu)
                if (MenuPart* sub = menuPart(e.submenu)) sub->retitle(e.text);
            show(e);
            return true;
        }
        case 1257: {
            const auto* in = reinterpret_cast<const UMenuItem*>(msg.p2);
            if (!in) {
                result = 0;
                setStatus(c, ustatus::kMenuBadPos, kComp);
                return true;
            }
            Element e;
            e.kind = in->kind;
            e.command = in->command;
            e.text = in->text ? in->text : "";
            e.submenu = in->submenu;
            if (!insert(c, msg.p1, std::move(e))) result = 0;
            return true;
        }
        case 1264:
            if (!item(c, msg.p1, result)) return true;
            items[msg.p1].enabled = msg.p2 != 0;
            show(items[msg.p1]);
            return true;
        case 1267:
            if (msg.p1 == kEveryItem) {
                while (!items.empty()) remove(items.size() - 1);
                return true;
            }
            if (!item(c, msg.p1, result)) return true;
            remove(static_cast<size_t>(msg.p1));
            return true;
        case 1275:
            if (msg.p1 != kUncheckEvery) {
                result = 0;
                setStatus(c, ustatus::kMenuBadPos, kComp);
                return true;
            }
            for (Element& e : items) {
                e.checked = false;
                show(e);
            }
            return true;
        case 1276:
            if (!item(c, msg.p1, result)) return true;
            items[msg.p1].checked = msg.p2 != 0;
            show(items[msg.p1]);
            return true;
        case 1321: {
            char* buffer = reinterpret_cast<char*>(msg.p2);
            if (!buffer || msg.p1 < 0) {
                result = 0;
                return true;
            }
            size_t n = std::min(caption_.size(), static_cast<size_t>(msg.p1));
            std::memcpy(buffer, caption_.data(), n);
            buffer[n] = '\0';
            result = static_cast<intptr_t>(n);
            return true;
        }
        case 1324:
            result = current;
            return true;
        default:
            return false;
        }
    }

    void defaultProcessing(Instance& self, UMsg& msg) override {
        // The menu bar's chain has set the menus up: now the menu opens.
        // Left and Right close it and open its neighbour, every menu having
        // been set up already, until one is chosen from or left.
        if (!bar_ || msg.type != 1224 || !qtBar_ || headlessRun()) return;
        UId open = static_cast<UId>(msg.p2);
        while (open) {
            MenuPart* menu = menuPart(open);
            const Element* title = titleOf(open);
            if (!menu || !menu->qtMenu() || !title) return;
            const QPoint at = qtBar_->mapToGlobal(qtBar_->actionGeometry(title->action).bottomLeft());
            MenuKeys keys;
            keys.watch(menu->qtMenu());
            menu->qtMenu()->exec(at);
            keys.unwatch();
            open = keys.move ? neighbourOf(open, keys.move) : 0;
        }
    }

    // The bar's element of a menu, or null.
    const Element* titleOf(UId menu) const {
        for (const Element& e : items)
            if (e.submenu == menu && e.action) return &e;
        return nullptr;
    }

    // The menu on the bar next to the given one, to the right (1) or the left
    // (-1), around from the last to the first; 0 when there is none.
    UId neighbourOf(UId menu, int direction) const {
        std::vector<UId> menus;
        size_t at = 0;
        for (const Element& e : items) {
            if (!e.submenu || !e.action || !e.action->isVisible()) continue;
            if (e.submenu == menu) at = menus.size();
            menus.push_back(e.submenu);
        }
        if (menus.empty()) return 0;
        const size_t n = menus.size();
        return menus[(at + n + (direction > 0 ? 1 : n - 1)) % n];
    }

    // Left and Right on an open menu, as on any menu bar: Right on an item
    // with a submenu opens that submenu, and Left in a submenu closes it;
    // otherwise the key closes the open menus and asks for the neighbour.
    class MenuKeys : public QObject {
    public:
        int move = 0;
        void watch(QMenu* top) {
            top_ = top;
            watchAll(top);
        }
        void unwatch() {
            for (QMenu* m : watched_)
                if (m) m->removeEventFilter(this);
            watched_.clear();
        }
        ~MenuKeys() override { unwatch(); }

        bool eventFilter(QObject* object, QEvent* event) override {
            auto* menu = qobject_cast<QMenu*>(object);
            if (!menu || event->type() != QEvent::KeyPress) return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Right) {
                QAction* active = menu->activeAction();
                if (active && active->menu() && active->isEnabled()) return false;
                move = 1;
            } else if (key == Qt::Key_Left) {
                if (menu != top_) return false;
                move = -1;
            } else {
                return false;
            }
            if (top_) top_->close();
            return true;
        }

    private:
        void watchAll(QMenu* menu) {
            if (!menu) return;
            menu->installEventFilter(this);
            watched_.push_back(menu);
            for (QAction* a : menu->actions())
                if (a->menu()) watchAll(a->menu());
        }
        QPointer<QMenu> top_;
        std::vector<QPointer<QMenu>> watched_;
    };

    uint32_t native(const Instance& self) const override { return self.id; }

    void release() override {
        for (Element& e : items)
            if (e.kind != umenukind::Submenu) delete e.action.data();
        items.clear();
        if (qtBar_) qtBar_->removeEventFilter(&holdBack_);
        delete qtMenu_.data();
    }

    // An item of this menu was chosen in Qt: it becomes the menu's last
    // chosen, and its command goes to the application.
    void chosen(QAction* action) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].action != action) continue;
            current = static_cast<int32_t>(i);
            // Qt toggled a checkable item as it was triggered; its mark is
            // the program's to change.
            show(items[i]);
            if (UId app = applicationInstance())
                queueMessage(MsgSource::Input, app, 1231, 0, items[i].command, static_cast<intptr_t>(i));
            return;
        }
    }

    // The title clicked on the menu bar: held back, told to the chain first.
    void titleClicked(QAction* action) {
        for (const Element& e : items)
            if (e.action == action && e.submenu) queueMessage(MsgSource::Input, self_, 1224, 0, 1, e.submenu);
    }

private:
    class NoAltNavigation : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returned) const override {
            if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 0;
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    };

    // Clicks on titles and the titles' mnemonic shortcuts open no menu in
    // Qt: they become the menu bar's 1224.
    class HoldBack : public QObject {
    public:
        MenuPart* part = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* bar = qobject_cast<QMenuBar*>(watched);
            if (!bar || !part) return false;
            if (event->type() == QEvent::Shortcut) {
                const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
                for (QAction* action : bar->actions()) {
                    if (QKeySequence::mnemonic(action->text()) == key) {
                        part->titleClicked(action);
                        return true;
                    }
                }
                return false;
            }
            if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
                return false;
            QAction* action = bar->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!action) return false;
            part->titleClicked(action);
            return true;
        }
    };

    bool item(Client& c, intptr_t position, intptr_t& result) {
        if (validPosition(position)) return true;
        result = 0;
        setStatus(c, ustatus::kMenuBadPos, kComp);
        return false;
    }

    void makeAction(Element& e, intptr_t position) {
        QWidget* host = bar_ ? static_cast<QWidget*>(qtBar_.data()) : static_cast<QWidget*>(qtMenu_.data());
        if (!host) return;
        QAction* before = position + 1 < static_cast<intptr_t>(items.size()) ? items[position + 1].action.data() : nullptr;
        QAction* action = nullptr;
        if (e.kind == umenukind::Submenu) {
            MenuPart* sub = menuPart(e.submenu);
            if (!sub || !sub->qtMenu()) return;
            action = sub->qtMenu()->menuAction();
        } else {
            action = new QAction(host);
            if (e.kind == umenukind::Separator) action->setSeparator(true);
            if (e.kind == umenukind::Radio || e.kind == umenukind::Swatch)
                action->setProperty(ItemMenu::kRadioProperty, true);
            QObject::connect(action, &QAction::triggered, host, [self = self_, action] {
                if (MenuPart* p = menuPart(self)) p->chosen(action);
            });
            const QImage picture = pictureOf(e);
            if (!picture.isNull()) {
                fitPictures(std::max(picture.width(), picture.height()));
                action->setIcon(QIcon(QPixmap::fromImage(picture)));
            }
            if (e.face) {
                QFont font = host->font();
                font.setPointSize(9);
                font.setBold(*e.face & ulayoutface::Bold);
                font.setItalic(*e.face & ulayoutface::Italic);
                font.setUnderline(*e.face & ulayoutface::Underline);
                action->setFont(font);
            }
        }
        host->insertAction(before, action);
        e.action = action;
        show(e);
    }

    void fitPictures(int extent) {
        if (!qtMenu_ || extent <= 16) return;
        if (!pictureStyle_) {
            pictureStyle_ = new PictureStyle;
            pictureStyle_->setParent(qtMenu_);
            qtMenu_->setStyle(pictureStyle_);
        }
        pictureStyle_->extent = std::max(pictureStyle_->extent, extent);
    }

    void show(Element& e) {
        if (!e.action) return;
        if (e.kind == umenukind::Submenu) {
            e.action->setText(fromCp1252(e.text.c_str()));
        } else if (e.kind != umenukind::Separator) {
            e.action->setText(fromCp1252(e.text.c_str()));
            e.action->setCheckable(e.kind == umenukind::Check || e.kind == umenukind::Radio || e.checked);
            e.action->setChecked(e.checked);
        }
        e.action->setEnabled(e.enabled);
    }

    void remove(size_t position) {
        Element& e = items[position];
        if (e.action) {
            if (e.kind == umenukind::Submenu) {
                if (QWidget* host = bar_ ? static_cast<QWidget*>(qtBar_.data()) : qtMenu_.data())
                    host->removeAction(e.action);
            } else {
                delete e.action.data();
            }
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
        if (current == static_cast<int32_t>(position)) current = -1;
        else if (current > static_cast<int32_t>(position)) --current;
    }

    UId self_;
    bool bar_;
    std::string caption_;
    QPointer<QMenuBar> qtBar_;
    QPointer<QMenu> qtMenu_;
    QPointer<PictureStyle> pictureStyle_;
    HoldBack holdBack_;
};

MenuPart* menuPart(UId inst) {
    Instance* node = findInstance(inst);
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<MenuPart*>(node->part.get());
}

MenuPart* requireMenu(Client& c, UId inst) {
    clearStatus(c);
    if (!requireStarted(c, kComp)) return nullptr;
    MenuPart* m = menuPart(inst);
    if (!m) setStatus(c, ustatus::kMenuBadPos, kComp);
    return m;
}

bool stopHookSet = false;

std::unique_ptr<InstancePart> makeMenu(Client& c, Instance& self, const UInstRec& rec) {
    if (!requireStarted(c, kComp)) return nullptr;
    if (!stopHookSet) {
        stopHookSet = true;
        onStop(kComp, [] {
            stopHookSet = false;
            releaseInstancesOf([](uint32_t k) { return k == ucomptype::Menu || k == ucomptype::MenuBar; });
        });
    }
    const auto* create = static_cast<const UMenuCreate*>(rec.create);
    const bool bar = rec.component == ucomptype::MenuBar;
    return std::make_unique<MenuPart>(self.id, bar, create && create->caption ? create->caption : "");
}

int32_t elementKind(LayoutKind kind) {
    switch (kind) {
    case LayoutKind::Separator: return umenukind::Separator;
    case LayoutKind::Check: return umenukind::Check;
    case LayoutKind::Radio: return umenukind::Radio;
    case LayoutKind::Menu: return umenukind::Submenu;
    case LayoutKind::Picture: return umenukind::Picture;
    case LayoutKind::Swatch: return umenukind::Swatch;
    default: return umenukind::Command;
    }
}

}  // namespace

UId buildLayoutMenu(Client& c, UId parent, const LayoutItem& item) {
    const bool bar = item.kind == LayoutKind::MenuBar;
    UMenuCreate create{item.text.c_str(), menuPart(parent) ? umenukind::Submenu : 0};
    UInstRec rec{bar ? ucomptype::MenuBar : ucomptype::Menu, item.userData, &create, static_cast<uint32_t>(item.id)};
    return UINSTCREATE(c, parent, &rec, nullptr, 0);
}

bool addLayoutMenuElement(Client& c, UId parent, const LayoutItem& item, UId child) {
    MenuPart* menu = menuPart(parent);
    if (!menu) {
        setStatus(c, ustatus::kInstWrongComponent, ucomp::Instances);
        return false;
    }
    Element e;
    e.kind = elementKind(item.kind);
    e.command = item.id;
    e.text = item.text;
    e.submenu = child;
    e.bitmap = item.bitmap;
    e.pattern = item.pattern;
    e.rgb = item.rgb;
    e.face = item.face;
    if (item.shortcut) {
        e.shortcutKey = item.shortcut->vk;
        if (item.shortcut->mods & ulayoutmod::Ctrl) e.shortcutMods |= umod::Ctrl;
        if (item.shortcut->mods & ulayoutmod::Shift) e.shortcutMods |= umod::Shift;
        if (item.shortcut->mods & ulayoutmod::Alt) e.shortcutMods |= umod::Alt;
    }
    return menu->insert(c, kInsertAtEnd, std::move(e));
}

namespace {

struct ShortcutItem {
    UId owner = 0;
    size_t position = 0;
    bool usable = false;  // the item and every menu above it enabled
};

// The first item, depth first below menu, whose shortcut is (vk, mods).
bool findShortcut(UId menu, int32_t vk, int32_t mods, bool reachable, ShortcutItem& found) {
    MenuPart* m = menuPart(menu);
    if (!m) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Element& e = m->items[i];
        if (e.kind == umenukind::Submenu) {
            if (findShortcut(e.submenu, vk, mods, reachable && e.enabled, found)) return true;
        } else if (e.shortcutKey && e.shortcutKey == vk && e.shortcutMods == mods) {
            found = ShortcutItem{menu, i, reachable && e.enabled};
            return true;
        }
    }
    return false;
}

}  // namespace

bool mapMenuKey(const UMsg& msg) {
    if (msg.type != 1238 || modalRunActive()) return false;
    const UId app = applicationInstance();
    Client quiet;
    const UId bar = app ? UMENUGETMENUBAR(quiet, app) : 0;
    MenuPart* barPart = menuPart(bar);
    if (!barPart) return false;
    const int32_t vk = static_cast<int32_t>(msg.p2);
    const int32_t mods = static_cast<int32_t>(msg.p0) & (umod::Alt | umod::Ctrl | umod::Shift);

    ShortcutItem found;
    if (findShortcut(bar, vk, mods, true, found)) {
        // The menus are set up as if the item's menu were opening; the
        // set-up decides whether the item may act: it, and every menu that
        // leads to it, must be enabled then. The set-up may have changed the
        // menus, so the item is looked for again.
        notify(Notify::Now, bar, 1224, 0, 1, found.owner);
        ShortcutItem now;
        if (menuPart(bar) && findShortcut(bar, vk, mods, true, now) && now.usable) {
            MenuPart* m = menuPart(now.owner);
            m->current = static_cast<int32_t>(now.position);
            queueMessage(MsgSource::Input, app, 1231, 0, m->items[now.position].command,
                         static_cast<intptr_t>(now.position));
        }
        return true;
    }
    if (mods == umod::Alt && vk >= 0x30 && vk <= 0x5A) {
        for (const Element& e : barPart->items) {
            if (e.kind == umenukind::Submenu && mnemonic(e.text) == static_cast<char>(vk)) {
                queueMessage(MsgSource::Input, bar, 1224, 0, 1, e.submenu);
                return true;
            }
        }
    }
    return false;
}

namespace {

// Windows' search by command: the menu's own items, then its submenus'.
bool findByCommand(UId menu, int32_t command, MenuPart*& holder, size_t& position) {
    MenuPart* m = menuPart(menu);
    if (!m) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].kind != umenukind::Submenu && m->items[i].command == command) {
            holder = m;
            position = i;
            return true;
        }
    }
    for (const Element& e : m->items)
        if (e.kind == umenukind::Submenu && findByCommand(e.submenu, command, holder, position)) return true;
    return false;
}

}  // namespace

int32_t enableMenuItem(UId menu, uint32_t item, bool byPosition, bool enable) {
    MenuPart* holder = menuPart(menu);
    if (!holder) return -1;
    size_t position = item;
    if (byPosition) {
        if (!holder->validPosition(static_cast<intptr_t>(item))) return -1;
    } else if (!findByCommand(menu, static_cast<int32_t>(item), holder, position)) {
        return -1;
    }
    return holder->setEnabled(position, enable);
}

void loadApplicationMenuBar(UId app, UId pack) {
    if (!pack) return;
    Client c;
    if (!loadLayout(c, app, pack, nullptr, Notify::Queued))
        std::fprintf(stderr, "veltrane: the menu bar could not be built (status %d)\n", c.code);
}

void registerMenuComponents() {
    registerComponent(ucomptype::MenuBar, makeMenu);
    registerComponent(ucomptype::Menu, makeMenu);
}

}  // namespace toolkit

UId UMENUGETMENUBAR(Client& c, UId app) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, toolkit::kComp)) return 0;
    if (toolkit::Instance* node = toolkit::findInstance(app)) {
        for (UId child : node->children) {
            toolkit::MenuPart* m = toolkit::menuPart(child);
            if (m && m->isBar()) return child;
        }
    }
    toolkit::setStatus(c, ustatus::kMenuNoBar, toolkit::kComp);
    return 0;
}

void UMENURELEASEMENUBAR(Client& c, UId menuBar) { toolkit::clearStatus(c); }

int32_t UMENUGETITEMCOUNT(Client& c, UId menu) {
    toolkit::MenuPart* m = toolkit::requireMenu(c, menu);
    return m ? static_cast<int32_t>(m->items.size()) : 0;
}

int32_t UMENUGETITEMTEXT(Client& c, UId menu, int32_t position, char* buffer, int32_t size) {
    if (buffer && size > 0) buffer[0] = '\0';
    toolkit::MenuPart* m = toolkit::requireMenu(c, menu);
    if (!m) return 0;
    if (!m->validPosition(position)) {
        toolkit::setStatus(c, ustatus::kMenuBadPos, toolkit::kComp);
        return 0;
    }
    if (!buffer || size <= 0) return 0;
    const std::string& text = m->items[static_cast<size_t>(position)].text;
    size_t n = std::min(text.find('\t'), text.size());
    n = std::min(n, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

uint32_t UMENUGETITEMFLAGS(Client& c, UId menu, int32_t position) {
    toolkit::MenuPart* m = toolkit::requireMenu(c, menu);
    if (!m) return 0;
    if (!m->validPosition(position)) {
        toolkit::setStatus(c, ustatus::kMenuBadPos, toolkit::kComp);
        return 0;
    }
    const toolkit::Element& e = m->items[static_cast<size_t>(position)];
    uint32_t flags = 0;
    if (e.checked) flags |= umenuflag::Checked;
    if (e.enabled) flags |= umenuflag::Enabled;
    if (e.kind == umenukind::Separator) flags |= umenuflag::Separator;
    if (e.kind == umenukind::Radio) flags |= umenuflag::Radio;
    if (e.kind == umenukind::Submenu) flags |= umenuflag::Submenu;
    return flags;
}

UId UMENUGETSUBMENU(Client& c, UId menu, int32_t position) {
    toolkit::MenuPart* m = toolkit::requireMenu(c, menu);
    if (!m) return 0;
    if (!m->validPosition(position)) {
        toolkit::setStatus(c, ustatus::kMenuBadPos, toolkit::kComp);
        return 0;
    }
    const toolkit::Element& e = m->items[static_cast<size_t>(position)];
    return e.kind == umenukind::Submenu ? e.submenu : 0;
}

int32_t UMENUFINDITEM(Client& c, UId menu, int32_t command) {
    toolkit::MenuPart* m = toolkit::requireMenu(c, menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].command == command) return static_cast<int32_t>(i);
    return -1;
}

namespace toolkit::testing {
UId menuAfterKey(UId bar, UId menu, int qtKey, int activeItem) {
    MenuPart* b = menuPart(bar);
    MenuPart* m = menuPart(menu);
    if (!b || !b->isBar() || !m || !m->qtMenu()) return 0;
    QMenu* shown = m->qtMenu();
    if (activeItem >= 0 && static_cast<size_t>(activeItem) < m->items.size() && m->items[activeItem].action)
        shown->setActiveAction(m->items[activeItem].action);
    MenuPart::MenuKeys keys;
    keys.watch(shown);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(shown, &press);
    keys.unwatch();
    // Highlighting a submenu's element may have opened the submenu.
    for (QAction* a : shown->actions())
        if (a->menu()) a->menu()->hide();
    return keys.move ? b->neighbourOf(menu, keys.move) : menu;
}
}  // namespace toolkit::testing
