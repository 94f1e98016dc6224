/*
 * Builds and runs the program's main window, a menu-bar-only window whose items come from the
 * command table and are routed by command name to RunCommand. It also tracks the program's other
 * windows. An event filter on the whole application records activation order in zOrder_, which
 * FormsFrontToBack merges with CreatedForms for the next-form commands and the open-forms menu.
 * The same filter switches the shared function keys between application and window context.
 * Data-file work goes through the data editor hooks, and the first activation closes the splash
 * and opens the start file. TInstanceCaption picks a caption no other running copy holds, using a
 * per-user local socket name.
 */
#include "shell/forms/main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/format.h"
#include "numerics/settings_store.h"
#include "shell/analysis_registry.h"
#include "shell/command_table.h"
#include "shell/forms/validation_report_form.h"
#include "shell/mru.h"
#include "shell/startup.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/output_log_form.h"
#include "ui/program_icon.h"
#include "ui/recent_files_menu.h"
#include "ui/shell_services.h"
#include "ui/window_placement.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A caption shown literally in a menu (Qt reads "&" as an accelerator).
QString MenuText(const QString& caption) {
  QString t = caption;
  // Example: a window titled "Save & Exit" becomes "Save && Exit", which Qt shows as a single
  // ampersand with no accelerator.
  return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// An absent key gives an empty string, and trimming makes a blank value count as empty too, which
// disables the matching Help item and stops the launch.
QString WebAddress(const char* key) {
  auto v = Settings().Read(SettingsGroup, key);
  return v ? Q(*v).trimmed() : QString();
}

// Only the exact Qt::Dialog type matches; such windows are left out of activation tracking and of
// next-form cycling.
bool IsDialogStyle(const QWidget* w) { return w->windowType() == Qt::Dialog; }

}  // namespace

// BuildMenus must run before FixMinimumSize, which sizes the window from the finished menu bar.
// The application-wide filter lets eventFilter see activations of every window, and
// NoteActivated(this) puts the main window into zOrder_ from the start.
TSorvelStatsMainForm::TSorvelStatsMainForm(const QString& caption, QWidget* parent)
    : QMainWindow(parent) {
  setObjectName(QStringLiteral("SorvelStatsMainForm"));
  setWindowTitle(caption);
  setAcceptDrops(true);
  BuildMenus();
  FixMinimumSize();
  SetMainForm(this);
  KeepOnScreen(this);
  qApp->installEventFilter(this);
  NoteActivated(this);
}

TSorvelStatsMainForm::~TSorvelStatsMainForm() {
  qApp->removeEventFilter(this);
  // Only clears the registration if no other main form has replaced this one.
  if (MainForm() == this) SetMainForm(nullptr);
}

void TSorvelStatsMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  std::map<std::string, QMenu*> menus;
  for (const auto& m : MainMenus()) {
    QMenu* menu = bar->addMenu(Q(m.Caption));
    menu->setObjectName(Q(m.Name) + QStringLiteral("Menu"));
    menus[m.Name] = menu;
  }
  // The File menu and, at the end, the Help menu are looked up by these names, for Output Log,
  // recent files and the forms menu position.
  fileMenu_ = menus["File"];

  for (const auto& e : CommandTable()) {
    QMenu* menu = menus[e.Menu];
    QAction* a = nullptr;
    // This entry becomes a submenu of two exclusive checkable items rather than a command;
    // RunCommand never sees it. NumberFormatPopup resyncs the checks each time it opens.
    if (e.Name == "number-format") {
      numberFormatMenu_ = menu->addMenu(Q(e.Caption));
      numberFormatMenu_->setObjectName(QStringLiteral("NumberFormatMenu"));
      a = numberFormatMenu_->menuAction();
      auto* group = new QActionGroup(this);
      useCommas_ = numberFormatMenu_->addAction(QStringLiteral("&Use Commas (123,123.11)"));
      noCommas_ = numberFormatMenu_->addAction(QStringLiteral("&No Commas (123123.11)"));
      for (QAction* f : {useCommas_, noCommas_}) {
        f->setCheckable(true);
        group->addAction(f);
      }
      connect(useCommas_, &QAction::triggered, this, [] { SetNumberFormat(3); });
      connect(noCommas_, &QAction::triggered, this, [] { SetNumberFormat(2); });
      connect(numberFormatMenu_, &QMenu::aboutToShow, this,
              &TSorvelStatsMainForm::NumberFormatPopup);
    } else {
      a = menu->addAction(Q(e.Caption));
      if (!e.Key.empty()) {
        a->setShortcut(QKeySequence(Q(e.Key)));
        // The function keys work from every window (F12 cycles through them all); F1
        // stays with each window, which has its own help.
        if (a->shortcut() != QKeySequence(Qt::Key_F1)) {
          a->setShortcutContext(Qt::ApplicationShortcut);
          applicationKeys_.push_back(a);
        }
      }
      // The name is copied into the lambda so the connection keeps its own string for the life of
      // the action.
      const std::string name = e.Name;
      connect(a, &QAction::triggered, this, [this, name] { RunCommand(name); });
    }
    a->setObjectName(Q(e.Name));
    if (!e.WindowCaption.empty()) a->setStatusTip(Q(e.WindowCaption));
    // Each entry gets an action here, so CommandAction finds every table command;
    // UpdateCommandStates and UpdateViewNextItems rely on this.
    actions_[e.Name] = a;
    // Made checkable so that, by the time RunCommand handles a trigger, isChecked already holds
    // the new state.
    if (e.Name == "stay-on-top") a->setCheckable(true);
    if (e.SeparatorAfter) menu->addSeparator();
  }

  // File > Output Log: the runs since the program started (a window of the program, not an
  // analysis, so not in the command table).
  QAction* outputLog = new QAction(QStringLiteral("Output &Log"), this);
  outputLog->setObjectName(QStringLiteral("output-log"));
  outputLog->setStatusTip(QStringLiteral("Output Log"));
  // Placed just above the View Main Form item.
  fileMenu_->insertAction(actions_["view-main-form"], outputLog);
  connect(outputLog, &QAction::triggered, this, [this] { ShowOutputLog(this); });

  // Recent files at the end of the File menu.
  QAction* line = fileMenu_->addSeparator();
  line->setObjectName(QStringLiteral("MenuLineMRU"));
  // Slots are numbered from 1, and MRFileClick passes the same number to RecentFileToOpen.
  for (int i = 1; i <= TMRUFiles::Slots; ++i) {
    QAction* a = fileMenu_->addAction(QString());
    a->setObjectName(QStringLiteral("MRFile%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { MRFileClick(i); });
  }
  connect(fileMenu_, &QMenu::aboutToShow, this, &TSorvelStatsMainForm::FileMenuPopup);

  // "View Open Forms": an icon-only menu listing every open window.
  formsMenu_ = new QMenu(bar);
  formsMenu_->setObjectName(QStringLiteral("FormsMenu"));
  formsMenu_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  formsMenu_->setToolTip(QStringLiteral("View Open Forms"));
  formsMenu_->menuAction()->setToolTip(QStringLiteral("View Open Forms"));
  formsMenu_->menuAction()->setIconText(QString());
  noOpenForms_ = formsMenu_->addAction(QStringLiteral("(No Open Forms)"));
  noOpenForms_->setEnabled(false);
  formsSeparator_ = formsMenu_->addSeparator();
  hideAllForms_ = formsMenu_->addAction(QStringLiteral("&Hide All Forms"));
  hideAllForms_->setObjectName(QStringLiteral("HideAllForms"));
  // The separator and Hide All stay hidden until FormsMenuPopup finds at least one other window.
  formsSeparator_->setVisible(false);
  hideAllForms_->setVisible(false);
  connect(hideAllForms_, &QAction::triggered, this, &TSorvelStatsMainForm::HideAllFormsClick);
  connect(formsMenu_, &QMenu::aboutToShow, this, &TSorvelStatsMainForm::FormsMenuPopup);
  bar->insertMenu(menus["Help"]->menuAction(), formsMenu_);

  // Run once here so the enabled states and recent-file items are right before any menu is first
  // opened.
  UpdateCommandStates();
  UpdateViewNextItems();
  FileMenuPopup();
}

QAction* TSorvelStatsMainForm::CommandAction(const std::string& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void TSorvelStatsMainForm::UpdateCommandStates() {
  const TDataEditorHooks& hooks = DataEditorHooks();
  for (const auto& e : CommandTable()) {
    QAction* a = CommandAction(e.Name);
    // Built (what --list prints), and reachable in this run: the data editor installed for
    // its commands, an address configured for the web items.
    bool enabled = IsCommandAvailable(e.Name);
    switch (e.Kind) {
      case TCommandKind::DataEditorCommand:
        // process-if needs only its own hook; every other editor command needs the editor as a
        // whole.
        enabled = enabled &&
                  (e.Name == "process-if" ? static_cast<bool>(hooks.ProcessIf) : hooks.Available());
        break;
      case TCommandKind::Help:
        if (e.Name == "sorvel-web-site")
          enabled = enabled && !WebAddress("WebSiteAddress").isEmpty();
        if (e.Name == "check-for-updates")
          enabled = enabled && !WebAddress("UpdateAddress").isEmpty();
        break;
      case TCommandKind::Analysis:
      case TCommandKind::Shell: break;
    }
    a->setEnabled(enabled);
  }
  UpdateViewNextItems();
}

// Recently activated windows come first, most recent at the front, with destroyed ones skipped.
// Windows never activated follow in CreatedForms order, and each window appears once.
std::vector<QWidget*> TSorvelStatsMainForm::FormsFrontToBack() const {
  std::vector<QWidget*> forms;
  for (const auto& w : zOrder_)
    if (w) forms.push_back(w);
  for (QWidget* w : CreatedForms())
    if (std::find(forms.begin(), forms.end(), w) == forms.end()) forms.push_back(w);
  return forms;
}

void TSorvelStatsMainForm::UpdateViewNextItems() {
  // The list includes the main window. For example, the main window plus one form gives a size of
  // 2 and keeps both items disabled.
  const bool enough = FormsFrontToBack().size() > 2;
  CommandAction("view-next-visible-form")->setEnabled(enough);
  CommandAction("view-next-open-form")->setEnabled(enough);
}

// Moves w to the front, dropping it from its old place and pruning destroyed windows in the same
// pass.
void TSorvelStatsMainForm::NoteActivated(QWidget* w) {
  zOrder_.erase(std::remove_if(zOrder_.begin(), zOrder_.end(),
                               [w](const QPointer<QWidget>& p) { return !p || p == w; }),
                zOrder_.end());
  zOrder_.insert(zOrder_.begin(), w);
}

// Collects shortcuts the activated window really uses: visible, attached to a widget or menu, and
// owned by a widget inside that window. Any application key the window also binds is narrowed to
// the main window; the rest are widened back. Activating the main window leaves own empty, so
// every key reverts to application-wide.
void TSorvelStatsMainForm::YieldKeysTo(QWidget* window) {
  QList<QAction*> own;
  if (window != this)
    for (QAction* a : window->findChildren<QAction*>()) {
      // Its own: not an action of a window it owns.
      const auto* owner = qobject_cast<QWidget*>(a->parent());
      if (owner && owner->window() == window && a->isVisible() && !a->shortcut().isEmpty() &&
          !a->associatedObjects().isEmpty())
        own.push_back(a);
    }
  for (QAction* a : applicationKeys_) {
    const bool taken = std::any_of(own.begin(), own.end(), [a](const QAction* o) {
      return o->shortcuts().contains(a->shortcut()) && o->shortcutContext() != Qt::WidgetShortcut;
    });
    // Only in the main window while the active one has the key itself; Qt would find
    // both and run neither.
    const Qt::ShortcutContext context = taken ? Qt::WindowShortcut : Qt::ApplicationShortcut;
    // The context is set only when it differs from the current one.
    if (a->shortcutContext() != context) a->setShortcutContext(context);
  }
}

// Sees every object's events but never consumes one. Key yielding applies to any top-level window,
// while ordering covers only the main window and non-dialog windows parented directly to it.
bool TSorvelStatsMainForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->isWindow()) YieldKeysTo(w);
    if (w && w->isWindow() && (w == this || w->parentWidget() == this) && !IsDialogStyle(w)) {
      NoteActivated(w);
      UpdateViewNextItems();
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// Takes the least recently activated eligible window and moves it to the front, so repeated calls
// cycle. Example: [B, Main, A, C] shows C; the next call sees [C, B, Main, A] and shows A. The
// main window can be chosen too.
void TSorvelStatsMainForm::ViewNextForm(bool visibleOnly) {
  const auto forms = FormsFrontToBack();
  if (forms.size() < 3) return;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    QWidget* w = *it;
    if (IsDialogStyle(w) || (visibleOnly && !w->isVisible())) continue;
    RestoreAndShow(w);
    NoteActivated(w);
    return;
  }
}

// A command whose hook is not installed does nothing.
void TSorvelStatsMainForm::RunCommand(const std::string& name) {
  TDataEditorHooks& hooks = DataEditorHooks();
  if (name == "new") {
    if (hooks.NewFile) hooks.NewFile();
  } else if (name == "open") {
    if (hooks.OpenDialog) hooks.OpenDialog();
  } else if (name == "data-editor") {
    if (hooks.ShowEditor) hooks.ShowEditor();
  } else if (name == "process-if") {
    if (hooks.ProcessIf) hooks.ProcessIf();
  } else if (name == "stay-on-top") {
    const bool onTop = CommandAction(name)->isChecked();
    const bool wasVisible = isVisible();
    // Changing window flags hides a shown window in Qt, so a window that was visible is shown
    // again.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) show();
  } else if (name == "view-main-form") {
    RestoreAndShow(this);
  } else if (name == "view-next-visible-form") {
    ViewNextForm(true);
  } else if (name == "view-next-open-form") {
    ViewNextForm(false);
  } else if (name == "exit") {
    close();
  } else if (name == "contents") {
    ShowHelpContents();
  } else if (name == "introduction") {
    ShowHelpTopic(100);
  } else if (name == "main-form") {
    ShowHelpTopic(500);
  } else if (name == "validation-report") {
    ShowValidationReport(this);
  } else if (name == "sorvel-web-site" || name == "check-for-updates") {
    const QString address =
        WebAddress(name == "sorvel-web-site" ? "WebSiteAddress" : "UpdateAddress");
    // One message covers both a missing address and a failed launch.
    if (address.isEmpty() || !LaunchAddress(address))
      ShowInfo(QStringLiteral("WEB Site not accessible"));
  } else if (name == "about") {
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("About Sorvelstats"));
    box.setIconPixmap(ProgramIcon().pixmap(64, 64));
    box.setText(
        QStringLiteral("<b>Sorvelstats</b><br>Version %1").arg(QStringLiteral(SORVEL_VERSION)));
    box.setInformativeText(QStringLiteral("Statistics and statistical process control."));
    box.exec();
  } else {
    // Any other name is a command with its own window; a non-null window from ShowForm is put at
    // the front of the order.
    if (QWidget* w = ShowForm(name)) NoteActivated(w);
    UpdateViewNextItems();
  }
}

void TSorvelStatsMainForm::FileMenuPopup() {
  FileClick(this);
  UpdateViewNextItems();
}

void TSorvelStatsMainForm::MRFileClick(int slot) {
  const QString path = RecentFileToOpen(this, slot);
  // An empty path means there is nothing to open for that slot.
  if (!path.isEmpty()) OpenDataFile(path);
}

void TSorvelStatsMainForm::OpenDataFile(const QString& file) {
  TDataEditorHooks& hooks = DataEditorHooks();
  if (hooks.OpenFile)
    hooks.OpenFile(file);
  else
    pendingStartFile_ = file;
}

void TSorvelStatsMainForm::NumberFormatPopup() {
  // Only 3 checks Use Commas; any other value checks No Commas.
  const bool commas = NumberFormat() == 3;
  useCommas_->setChecked(commas);
  noCommas_->setChecked(!commas);
}

// Lists the other windows sorted by title, with the main window left out. Items named FormsMenuN
// are reused and added on demand but never removed, and the unused ones are hidden. Example: 2
// items and 3 windows add one item, and texts are then assigned in menu order.
void TSorvelStatsMainForm::FormsMenuPopup() {
  std::vector<QWidget*> forms;
  for (QWidget* w : FormsFrontToBack())
    if (w != this) forms.push_back(w);
  std::sort(forms.begin(), forms.end(),
            [](QWidget* a, QWidget* b) { return a->windowTitle() < b->windowTitle(); });

  auto formItems = [this] {
    QList<QAction*> items;
    for (QAction* a : formsMenu_->actions())
      if (a->objectName().startsWith(QLatin1String("FormsMenu"))) items << a;
    return items;
  };
  QList<QAction*> items = formItems();
  while (items.size() < static_cast<int>(forms.size())) {
    auto* a = new QAction(formsMenu_);
    a->setObjectName(QStringLiteral("FormsMenu%1").arg(items.size() + 1));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, a] { FormsMenuItemClick(a); });
    // Inserting before the first action keeps all window items above "(No Open Forms)", the
    // separator and Hide All.
    formsMenu_->insertAction(formsMenu_->actions().first(), a);  // new items go on top
    items = formItems();
  }
  for (int i = 0; i < items.size(); ++i) {
    const bool used = i < static_cast<int>(forms.size());
    items[i]->setVisible(used);
    if (used) {
      items[i]->setText(MenuText(forms[i]->windowTitle()));
      // The check mark shows whether that window is currently visible.
      items[i]->setChecked(forms[i]->isVisible());
    }
  }
  const bool any = !forms.empty();
  noOpenForms_->setVisible(!any);
  formsSeparator_->setVisible(any);
  hideAllForms_->setVisible(any);
}

void TSorvelStatsMainForm::FormsMenuItemClick(QAction* item) {
  // The text was escaped by MenuText, so it is stripped before comparing with titles. With
  // duplicate titles, the first match in front-to-back order is the one shown.
  const QString caption = Q(StripAccelerator(item->text().toStdString()));
  for (QWidget* w : FormsFrontToBack())
    if (w != this && w->windowTitle() == caption) {
      RestoreAndShow(w);
      NoteActivated(w);
      return;
    }
}

void TSorvelStatsMainForm::HideAllFormsClick() {
  for (QWidget* w : FormsFrontToBack())
    if (w != this) w->hide();
}

void TSorvelStatsMainForm::FixMinimumSize() {
  // The window is its menu bar: never narrower than the menus need, never lower than
  // one menu line.
  QMenuBar* bar = menuBar();
  // The menu bar's preferred size sets both the minimum and the starting size.
  MinFormHeight = bar->sizeHint().height();
  MinFormWidth = bar->sizeHint().width();
  setMinimumSize(MinFormWidth, MinFormHeight);
  resize(MinFormWidth, MinFormHeight);
}

bool TSorvelStatsMainForm::event(QEvent* e) {
  // activated_ makes FirstActivation run once, whichever of the two paths comes first.
  if (e->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    FirstActivation();
  } else if (e->type() == QEvent::Show && !activated_) {
    // Some desktops never activate a new window (focus-stealing prevention): do not keep
    // the splash and the start file waiting for an activation that may not come.
    QTimer::singleShot(1500, this, [this] {
      if (!activated_) {
        activated_ = true;
        FirstActivation();
      }
    });
  }
  return QMainWindow::event(e);
}

void TSorvelStatsMainForm::FirstActivation() {
  if (splash_) {
    splash_->close();
    splash_->deleteLater();
  }
  LoadNumberFormat();
  // StartFile chooses between the command-line argument and the recent-files list; an empty result
  // opens nothing.
  const std::string file = StartFile(startArgument_.toStdString(), MRUFiles());
  if (!file.empty()) OpenDataFile(Q(file));
  // afterStart_ is cleared before it is called, so it runs at most once even if it re-enters.
  if (afterStart_) std::exchange(afterStart_, nullptr)();
}

void TSorvelStatsMainForm::closeEvent(QCloseEvent* e) {
  TDataEditorHooks& hooks = DataEditorHooks();
  if (hooks.IsModified && hooks.IsModified()) {
    const int answer = AskYesNoCancel(QStringLiteral("File Not Saved.  Save?"));
    // Cancel, or Yes with no save hook or a failed save, keeps the window open; No closes and
    // discards the changes.
    if (answer == QMessageBox::Cancel ||
        (answer == QMessageBox::Yes && !(hooks.SaveAs && hooks.SaveAs()))) {
      e->ignore();
      return;
    }
  }
  Settings().Write(SettingsGroup, "MainTop", std::to_string(y()));
  Settings().Write(SettingsGroup, "MainLeft", std::to_string(x()));
  e->accept();
  // Closing the main window ends the program, whatever other windows are open.
  for (QWidget* w : CreatedForms()) w->hide();
  // The quit is queued so this close event finishes before the event loop stops.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TSorvelStatsMainForm::dragEnterEvent(QDragEnterEvent* e) {
  // Any drag with URLs is accepted; non-local ones are dropped later in dropEvent.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TSorvelStatsMainForm::dropEvent(QDropEvent* e) {
  QStringList files;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) files << u.toLocalFile();
  OpenDroppedFiles(files);
  e->acceptProposedAction();
}

void TSorvelStatsMainForm::OpenDroppedFiles(const QStringList& files) {
  // An empty drop neither raises the window nor opens anything.
  if (files.isEmpty()) return;
  RestoreAndShow(this);
  OpenDataFile(files.first());  // only the first dropped file is taken
}

QString TInstanceCaption::Claim() {
  const QString user = QDir::home().dirName();
  // Runs of non-alphanumerics become one dash. Example: caption "Sorvelstats 2" for home directory
  // "ann" gives "sorvelstats-ann-Sorvelstats-2".
  auto serverName = [&](const std::string& caption) {
    QString n = Q(caption);
    n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    return QStringLiteral("sorvelstats-%1-%2").arg(user, n);
  };
  auto taken = [&](const std::string& caption) {
    QLocalSocket probe;
    probe.connectToServer(serverName(caption));
    // A connection within 200 ms means another copy is listening on that name.
    return probe.waitForConnected(200);
  };
  const std::string caption = ChooseMainCaption(taken);
  const QString name = serverName(caption);
  QLocalServer::removeServer(name);  // a socket left behind by a copy that crashed
  server_ = new QLocalServer();
  // The server lives until the destructor, so copies started later find this caption taken.
  server_->listen(name);
  return Q(caption);
}

// Deleting the server frees the name for later copies.
TInstanceCaption::~TInstanceCaption() { delete server_; }

}  // namespace sorvel
