// The application instance on a QMainWindow whose central widget is the
// document area (a QMdiArea), and the pump that lets Qt handle its events
// while the message loop waits.

#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/toolkit/Client.h"
#include "platform/toolkit/Instances.h"
#include "platform/toolkit/Resources.h"
#include "platform/toolkit/Windows.h"
#include "platform/toolkit/internal/Cp1252.h"
#include "platform/toolkit/internal/InstanceTree.h"
#include "platform/toolkit/internal/MessageQueue.h"
#include "platform/toolkit/internal/ResourceImages.h"
#include "platform/toolkit/internal/WindowParts.h"

namespace toolkit {
namespace {

constexpr int16_t kComp = ucomp::Application;

void onAppGeometry(UId inst);

// The height of a document window's title bar: how far its content lies
// below its frame's top.
int titleBarHeight(QMdiSubWindow* sub) {
    if (QWidget* inner = sub->widget()) {
        const int top = inner->geometry().top();
        if (top > 0) return top;
    }
    QStyle* style = sub->style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) +
           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
}

// Stacks the document windows as Windows cascades them: every shown window
// that is not minimised is restored and given one size, the area's less as
// many steps as the cascade has before it starts again at the top-left; each
// lies one title bar's height right of and below the one under it, so every
// title shows. A step is a title bar's height, and the cascade starts again
// after a third of the area's height, so the windows stay large enough to
// work in. The stacking order stays: the window on top ends last.
void cascade(QMdiArea* area) {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisibleTo(area) && !sub->isMinimized()) windows.push_back(sub);
    if (windows.empty()) return;
    for (QMdiSubWindow* sub : windows)
        if (sub->isMaximized()) sub->showNormal();
    const QSize room = area->viewport()->size();
    const int step = std::max(1, titleBarHeight(windows.front()));
    const int steps = std::max(0, room.height() / (3 * step));
    const QSize size(std::max(1, room.width() - steps * step), std::max(1, room.height() - steps * step));
    for (size_t i = 0; i < windows.size(); ++i) {
        const int at = step * static_cast<int>(i % static_cast<size_t>(steps + 1));
        windows[i]->setGeometry(QRect(QPoint(at, at), size));
        windows[i]->raise();
    }
}

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(UId inst) : inst_(inst) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        queueMessage(MsgSource::Input, inst_, 1233, 0, 0, 0);
    }
    void moveEvent(QMoveEvent* e) override {
        QMainWindow::moveEvent(e);
        onAppGeometry(inst_);
    }
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        onAppGeometry(inst_);
    }
    void changeEvent(QEvent* e) override {
        QMainWindow::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) onAppGeometry(inst_);
    }

private:
    UId inst_;
};

class AppPart : public FramePart {
public:
    QPointer<MainWindow> main;
    QPointer<QMdiArea> area;
    UId menuBarPack = 0;
    std::string helpFile;

    QWidget* outerWidget() const override { return main; }
    QWidget* contentWidget() const override { return area ? area->viewport() : nullptr; }
    QPoint parentOrigin() const override { return QPoint(0, 0); }
    bool takesActivation() const override { return false; }
    uint32_t native(const Instance& self) const override { return self.id; }

    void activateOnScreen() override {
        if (main) main->activateWindow();
    }

    void hide() override {
        HoldPlatformReports hold;
        if (main) main->hide();
    }

    void release() override {
        delete main.data();
        endApplicationLoop();
    }

    void defaultProcessing(Instance& self, UMsg& msg) override {
        if (msg.type == 1233) endApplicationLoop();
    }

    bool perform(Client& c, Instance& self, UMsg& msg, intptr_t& result, Notify how) override {
        if (msg.type == 1232) {
            {
                HoldPlatformReports hold;
                if (area && msg.p1 == 1) area->tileSubWindows();
                if (area && msg.p1 == 2) cascade(area);
            }
            result = 1;
            // Every document window may have moved.
            std::vector<UId> windows = self.children;
            for (UId w : windows) {
                if (FramePart* f = framePart(findInstance(w))) f->notifyChanges(how);
            }
            return true;
        }
        return performFrameRequest(c, self, msg, result, how);
    }

    Attr getAttr(Client& c, Instance& self, int32_t attr, void* buffer, int32_t size) override {
        if (attr != uattr::TimerPeriod) return getFrameAttr(c, attr, buffer, size);
        if (!buffer || size < 4) return Attr::Unsupported;
        int32_t period = timerPeriod();
        std::memcpy(buffer, &period, 4);
        return Attr::Done;
    }

    Attr setAttr(Client& c, Instance& self, int32_t attr, const void* buffer, int32_t size) override {
        if (attr != uattr::TimerPeriod) return setFrameAttr(c, attr, buffer, size);
        if (!buffer || size < 4) return Attr::Unsupported;
        int32_t period = 0;
        std::memcpy(&period, buffer, 4);
        setTimerPeriod(period);
        return Attr::Done;
    }
};

AppPart* appPart(UId inst) {
    Instance* node = findInstance(inst);
    if (!node || node->life == Instance::Life::Dead || !node->part) return nullptr;
    return dynamic_cast<AppPart*>(node->part.get());
}

void onAppGeometry(UId inst) {
    AppPart* a = appPart(inst);
    if (!a || platformReportsHeld()) return;
    a->notifyChanges(Notify::Queued);
}

bool stopHookSet = false;

std::unique_ptr<InstancePart> makeApplication(Client& c, Instance& self, const UInstRec& rec) {
    if (!requireStarted(c, kComp)) return nullptr;
    const auto* create = static_cast<const UAppCreate*>(rec.create);
    if (!create || applicationInstance() != 0) {
        setStatus(c, ustatus::kInstWrongComponent, ucomp::Instances);
        return nullptr;
    }
    int32_t packType = 0, packId = 0;
    if (create->menuBarPack != 0 &&
        !(packContents(create->menuBarPack, packType, packId) && packType == urestype::Layout)) {
        setStatus(c, ustatus::kResNotFound, ucomp::Resources);
        return nullptr;
    }
    if (!QApplication::instance()) {
        setStatus(c, ustatus::kClientNotStarted, kComp);
        return nullptr;
    }
    if (!stopHookSet) {
        stopHookSet = true;
        onStop(kComp, [] {
            stopHookSet = false;
            releaseInstancesOf([](uint32_t component) { return component == ucomptype::Application; });
        });
    }

    auto part = std::make_unique<AppPart>();
    AppPart& a = *part;
    a.id = self.id;
    a.style = create->flags;
    a.cursor = create->cursor;
    a.title = create->title ? create->title : "";
    a.helpFile = create->helpFile ? create->helpFile : "";
    a.menuBarPack = create->menuBarPack;

    auto* main = new MainWindow(self.id);
    auto* area = new QMdiArea(main);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    main->setCentralWidget(area);
    main->setWindowTitle(fromCp1252(a.title.c_str()));
    if (create->iconPack) main->setWindowIcon(qtIcon(create->iconPack));
    area->viewport()->setCursor(qtCursor(create->cursor));
    main->setMinimumSize(std::max(0, create->minWidth), std::max(0, create->minHeight));
    const URect& f = create->frame;
    if (f.left == 0 && f.top == 0 && f.right == 0 && f.bottom == 0) {
        main->setGeometry(40, 40, 800, 560);
    } else {
        // The rectangle is the frame, as the window's frame is read back:
        // the window's own area is what the frame leaves, so that a frame
        // read back and given again keeps the window where it was.
        const QRect frame(QPoint(f.left, f.top), QPoint(f.right - 1, f.bottom - 1));
        main->setGeometry(frame);
        main->winId();
        const QMargins border(main->geometry().left() - main->frameGeometry().left(),
                              main->geometry().top() - main->frameGeometry().top(),
                              main->frameGeometry().right() - main->geometry().right(),
                              main->frameGeometry().bottom() - main->geometry().bottom());
        if (!border.isNull()) main->setGeometry(frame.marginsRemoved(border));
    }
    Qt::WindowStates state = Qt::WindowNoState;
    if (create->flags & uappflag::Iconized) state |= Qt::WindowMinimized;
    if (create->flags & uappflag::Zoomed) state |= Qt::WindowMaximized;
    main->setWindowState(state);
    a.main = main;
    a.area = area;
    settleLayouts(main);
    a.takeStateAsNotified();

    // The desktop session is ending: the application is closed as the user
    // would close it, so that its save prompts run.
    const UId inst = self.id;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, main,
                     [inst](QSessionManager&) { queueMessage(MsgSource::Posted, inst, 1233, 0, 0, 0); });

    setApplicationInstance(self.id);
    startApplicationLoop();
    return part;
}

}  // namespace

void registerApplicationComponent() { registerComponent(ucomptype::Application, makeApplication); }

QMdiArea* applicationArea() {
    AppPart* a = appPart(applicationInstance());
    return a ? a->area.data() : nullptr;
}

void pumpPlatformEvents(bool wait, int timeoutMs) {
    if (!QCoreApplication::instance()) {
        if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs >= 0 ? timeoutMs : 10));
        return;
    }
    if (!wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // A timer of our own ends the wait when the application timer comes due.
    QTimer wake;
    wake.setSingleShot(true);
    if (timeoutMs >= 0) wake.start(timeoutMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace toolkit

UId UAPPGETSELF(Client& c) {
    toolkit::clearStatus(c);
    if (!toolkit::requireStarted(c, ucomp::Application)) return 0;
    return toolkit::applicationInstance();
}
