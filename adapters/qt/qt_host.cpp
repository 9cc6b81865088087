#include "adapters/qt/qt_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "adapters/qt/qt_activation.h"
#include "adapters/qt/qt_app_rules_dialog.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_icon.h"
#include "adapters/qt/qt_menus.h"
#include "adapters/qt/qt_popups.h"
#include "adapters/qt/qt_tray_watch.h"
#include "adapters/qt/qt_window.h"
#include "skin/control_font.h"

namespace zrv {
namespace {

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return icon;
}

// A host asking the program to show its own tray menu (swaybar does) gets it where the program
// can place a popup at the icon; a Wayland client cannot.
bool PlacesTrayMenu() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The command item with this identifier in the menu or its submenus.
QAction* FindCommand(const QMenu& menu, int32_t id) {
    for (QAction* action : menu.actions()) {
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = FindCommand(*submenu, id)) return found;
        } else if (action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

QString FindCalculator() {
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

QtHost::QtHost()
    : window_(std::make_unique<QtWindow>()),
      menuStyle_(std::make_unique<QtMenuStyle>()),
      controls_(std::make_unique<QtMacroControls>(*window_, *menuStyle_)) {
    window_->setWindowIcon(ProgramIcon());
}

QtHost::~QtHost() {
    // The popups and controls are children of the window; they go with it.
    DestroyMacroControls();
}

void QtHost::SetWindowTitle(const std::string& title) { window_->setWindowTitle(Q(title)); }

void QtHost::MessageBox(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok);
    box.exec();
}

std::vector<bool> QtHost::AboutBox(const std::string& caption, const std::string& text,
                                   const std::vector<AboutSwitch>& switches) {
    QDialog box;
    box.setWindowTitle(Q(caption));
    auto* layout = new QVBoxLayout(&box);  // it and the widgets are owned by the box
    layout->addWidget(new QLabel(Q(text)));
    std::vector<QCheckBox*> checks;
    for (const AboutSwitch& s : switches) {
        checks.push_back(new QCheckBox(Q(s.label)));
        checks.back()->setChecked(s.checked);
        layout->addWidget(checks.back());
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
    std::vector<bool> checked;
    checked.reserve(checks.size());
    for (const QCheckBox* check : checks) checked.push_back(check->isChecked());
    return checked;
}

void QtHost::EditAppRules(AppRulesModel& model) {
    QtAppRulesDialog dialog(model);
    dialog.exec();
}

void QtHost::ShowNotice(const Notice& notice) { notices_.Show(notice); }

// Adding while the icon is there changes nothing. Without a tray yet (an autostart can beat
// the panel) the icon comes with the first tray that appears.
void QtHost::AddTrayIcon(const std::string& tip) {
    if (tray_) return;
    trayTip_ = Q(tip);
    if (ShowTrayIcon()) return;
    if (!trayWatch_) trayWatch_ = std::make_unique<QtTrayWatch>([this] { ShowTrayIcon(); });
    ShowTrayIcon();  // a tray that came while the watch was set up
}

// Qt picks a StatusNotifier item or an XEmbed icon once per process, on its first icon, by
// the same question as CurrentTray; nothing asks it before a tray is there, so a host that
// comes later still gets the item. After that Qt follows the tray's restarts itself.
bool QtHost::ShowTrayIcon() {
    if (tray_) return true;
    if (!trayTip_) return false;
    const TrayKind kind = CurrentTray();
    if (kind == TrayKind::None) return false;
    statusNotifierTray_ = kind == TrayKind::StatusNotifier;
    tray_ = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    tray_->setToolTip(*trayTip_);
    // Queued, as a tray message would be: what the program does (show a menu, exit and
    // delete the icon) happens after the icon's own event handling has returned.
    connect(
        tray_.get(), &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) { OnTrayActivated(reason); }, Qt::QueuedConnection);
    tray_->show();
    // Only a StatusNotifier host reads the menu; an XEmbed icon would pop it up itself, unskinned.
    // Given once the item is on the bus, where its menu object goes.
    if (statusNotifierTray_ && exportedMenu_) tray_->setContextMenu(exportedMenu_.get());
    return true;
}

void QtHost::SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) {
    exportedChosen_ = std::move(chosen);
    if (!exportedMenu_) {
        exportedMenu_ = std::make_unique<QMenu>();
        connect(exportedMenu_.get(), &QMenu::aboutToShow, this, [this] {
            if (traySink_) traySink_(TrayNotify::MenuShown);
        });
        // Queued as the icon's clicks are: the choice may end the program and delete the icon.
        connect(
            exportedMenu_.get(), &QMenu::triggered, this,
            [this](QAction* action) {
                if (exportedChosen_) exportedChosen_(action->data().toInt());
            },
            Qt::QueuedConnection);
    }
    // In place: a host that shows the menu reads the new items on DBusMenu's LayoutUpdated.
    ReplaceMenuItems(*exportedMenu_, popup, *menuStyle_);
    if (tray_ && statusNotifierTray_ && tray_->contextMenu() != exportedMenu_.get()) tray_->setContextMenu(exportedMenu_.get());
}

void QtHost::OnTrayActivated(int reason) {
    if (!traySink_) return;
    switch (reason) {
    case QSystemTrayIcon::Context: traySink_(PlacesTrayMenu() ? TrayNotify::ContextMenu : TrayNotify::Activate); break;
    case QSystemTrayIcon::DoubleClick: traySink_(TrayNotify::Activate); break;
    case QSystemTrayIcon::Trigger:
        if (statusNotifierTray_) traySink_(TrayNotify::Activate);
        break;
    default: break;
    }
}

std::optional<int32_t> QtHost::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    if (trayMenu_ || popup.empty()) return std::nullopt;
    std::unique_ptr<QMenu> menu = BuildMenu(popup, *menuStyle_);
    std::optional<int32_t> chosen;
    connect(menu.get(), &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action->data().toInt(); });
    QEventLoop loop;
    connect(menu.get(), &QMenu::aboutToHide, &loop, &QEventLoop::quit);
    trayMenu_ = menu.get();
    scriptedChoice_.reset();
    menu->popup(QCursor::pos());
    if (menu->isVisible()) loop.exec();
    trayMenu_ = nullptr;
    if (scriptedChoice_) chosen = scriptedChoice_;
    scriptedChoice_.reset();
    // The menu may still be inside its own handlers; it goes once they have returned.
    QObject::disconnect(menu.get(), nullptr, this, nullptr);
    menu->hide();
    menu.release()->deleteLater();
    return chosen;
}

bool QtHost::ChooseTrayMenuItem(int32_t id) {
    if (trayMenu_) {
        if (!FindCommand(*trayMenu_, id)) return false;
        scriptedChoice_ = id;
        trayMenu_->hide();
        return true;
    }
    if (!tray_ || !statusNotifierTray_ || !exportedMenu_) return false;
    QAction* action = FindCommand(*exportedMenu_, id);
    if (!action) return false;
    if (traySink_) traySink_(TrayNotify::MenuShown);
    action->trigger();
    return true;
}

void QtHost::DeleteTrayIcon() {
    trayTip_.reset();
    trayWatch_.reset();
    if (tray_) tray_->hide();
    tray_.reset();
}

void QtHost::DestroyWindow() {
    if (destroyed_) return;
    destroyed_ = true;
    // An exit that came while a box or menu waits in its own loop (a signal, --quit) ends
    // that loop too, with the answer that changes nothing; the main loop may not run yet.
    CloseFunctionMenu();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget)) dialog->reject();
        else if (auto* menu = qobject_cast<QMenu*>(widget)) menu->hide();
    }
    window_->hide();
    QCoreApplication::quit();
}

void QtHost::ShowAndRestore() {
    if (destroyed_) return;
    // Restored before it is mapped: a window shown while still minimized is mapped iconic,
    // and without a window manager to restore it, it stays minimized and paints black.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    PresentActivationToken(*window_, std::exchange(activationToken_, {}));
    window_->activateWindow();
}

void QtHost::ShowWindow() {
    if (!destroyed_) window_->show();
}

void QtHost::ReleaseWhileHidden() {
    if (destroyed_ || window_->isVisible()) return;
    CloseFunctionMenu();
    window_->ReleaseSurfaces();
    // The style's pieces of the menus and controls drawn so far.
    QPixmapCache::clear();
    if (hiddenSink_) hiddenSink_();
}

void QtHost::RequestRepaint() {
    PostToWindowThread([this] { window_->update(); });
}

void QtHost::PostToWindowThread(std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void QtHost::PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance()) QTimer::singleShot(delay, app, std::move(fn));
}

void QtHost::StartCalculator() {
    const QString calculator = FindCalculator();
    if (!calculator.isEmpty()) QProcess::startDetached(calculator, {});
}

void QtHost::StartTerminal() { QProcess::startDetached(QStringLiteral("x-terminal-emulator"), {}); }

}  // namespace zrv

namespace zrv {

void QtHost::SetWindowShape(const Region& shape, Size size) { window_->SetShape(shape, size); }

void QtHost::SetControlFont(Language language) {
    const ControlFont font = ControlFontFor(language);
    controlFont_ = QFont(QString::fromUtf8(font.family.data(), static_cast<qsizetype>(font.family.size())));
    controlFont_.setPixelSize(font.pixelSize);
    controls_->SetControlFont(controlFont_);
}

void QtHost::InvalidateWindow() { window_->Invalidate(window_->rect()); }
void QtHost::InvalidateRegion(const Region& region) { window_->Invalidate(ToQRegion(region)); }
void QtHost::UpdateWindow() { window_->PaintPending(); }
void QtHost::StartWindowDrag(Point p) { window_->StartDrag(p); }
void QtHost::MinimizeWindow() { window_->showMinimized(); }
void QtHost::HideWindow() {
    window_->hide();
    // Queued: the hide may come from the window's own close or click, still on the stack.
    QMetaObject::invokeMethod(
        this, [this] { ReleaseWhileHidden(); }, Qt::QueuedConnection);
}

Point QtHost::WindowOrigin() const {
    const QPoint origin = window_->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

void QtHost::OpenUrl(const std::string& url) { QDesktopServices::openUrl(QUrl(Q(url))); }

std::optional<std::string> QtHost::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(window_.get(), QString(), Q(request.folder), Q(request.filter));
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(Q(request.defaultSuffix));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);  // an existing file is replaced only when confirmed
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

UnsavedMacrosAnswer QtHost::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    QMessageBox box(QMessageBox::Question, Q(question.caption), Q(question.text), QMessageBox::NoButton, window_.get());
    QPushButton* save = box.addButton(Q(question.saveLabel), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(Q(question.discardLabel), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(Q(question.cancelLabel), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);  // closing the box loses nothing
    box.exec();
    if (box.clickedButton() == save) return UnsavedMacrosAnswer::Save;
    if (box.clickedButton() == discard) return UnsavedMacrosAnswer::Discard;
    return UnsavedMacrosAnswer::Cancel;
}

void QtHost::CreateMacroControls(const MacroControlRects& rects) { controls_->CreateMacroControls(rects); }
void QtHost::DestroyMacroControls() { controls_->DestroyMacroControls(); }

WarningButton QtHost::ShowWarning(const WarningRequest& request) {
    if (!images_) return WarningButton::Confirm;
    QtWarningDialog dialog(*images_, request, window_.get());
    return dialog.Ask();
}

void QtHost::OpenFunctionMenu(const FunctionMenuRequest& request) {
    CloseFunctionMenu();
    if (!images_) return;
    menu_ = new QtFunctionMenu(*images_, request, popupMemory_, window_.get());
    menu_->show();
}

bool QtHost::FunctionMenuKey(Key key) { return menu_ && menu_->isVisible() && menu_->OnKey(key); }

void QtHost::CloseFunctionMenu() {
    if (!menu_) return;
    menu_->hide();
    menu_->deleteLater();
    menu_ = nullptr;
}

}  // namespace zrv
