/*
 * Shell services shared by the windows: launching addresses through a replaceable launcher,
 * finding help and data folders near the program, opening help from a configured web address or
 * the local folder, and two single-instance dialogs. The notice and the loading gauge are each
 * held in a QPointer, so a new one deletes the old one and the pointer turns null once its dialog
 * is destroyed.
 */
#include "ui/shell_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "numerics/settings_store.h"
#include "ui/messages.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {
std::function<bool(const QString&)>& Launcher() {
  // A function-local static built on first use; an empty function counts as false, so
  // LaunchAddress falls back to the desktop.
  static std::function<bool(const QString&)> launcher;
  return launcher;
}
}  // namespace

bool LaunchAddress(const QString& address) {
  if (Launcher()) return Launcher()(address);
  // fromUserInput turns a plain local path or a bare host name into a URL.
  QUrl url = QUrl::fromUserInput(address);
  return QDesktopServices::openUrl(url);
}

void SetAddressLauncher(std::function<bool(const QString& address)> launcher) {
  Launcher() = std::move(launcher);
}

QString LocalHelpFolder() {
  // SORVEL_HELP_DIR names the folder outright (an empty or missing one means none).
  if (qEnvironmentVariableIsSet("SORVEL_HELP_DIR")) {
    const QString dir = qEnvironmentVariable("SORVEL_HELP_DIR");
    return !dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/index.html")) ? dir
                                                                                    : QString();
  }
  return ProgramDataFolder(QCoreApplication::applicationDirPath(), QStringLiteral("help"),
                           QStringLiteral("index.html"));
}

QString LocalExamplesFolder() {
  return ProgramDataFolder(QCoreApplication::applicationDirPath(), QStringLiteral("examples"));
}

QString ProgramDataFolder(const QString& binDir, const QString& name, const QString& marker) {
  // SORVEL_DATA_FROM_BIN is the install's path from its bin folder to its data folder
  // (relative, normally "../share/sorvelstats"), so no absolute path is compiled in.
  for (const QString& candidate :
       {binDir + QStringLiteral("/" SORVEL_DATA_FROM_BIN "/") + name,
        binDir + QStringLiteral("/../") + name, binDir + QStringLiteral("/") + name}) {
    const bool found = marker.isEmpty()
                           ? QFileInfo(candidate).isDir()
                           : QFileInfo::exists(candidate + QStringLiteral("/") + marker);
    // cleanPath folds the dots, so /opt/app/bin/../help becomes /opt/app/help.
    if (found) return QDir::cleanPath(candidate);
  }
  return {};
}

namespace {

QString HelpAddress() {
  auto v = Settings().Read(SettingsGroup, "HelpAddress");
  // A missing setting and a blank one both mean no web help.
  return v ? QString::fromStdString(*v).trimmed() : QString();
}

// page: "contents" or a topic number.
void ShowHelpPage(const QString& page) {
  const QString address = HelpAddress();
  if (!address.isEmpty()) {
    // Topic 12 gives <address>/help/help.php?m12, and the contents page gives ...?mcontents.
    if (!LaunchAddress(address + QStringLiteral("/help/help.php?m") + page))
      ShowInfo(QStringLiteral("WEB Site not accessible"));
    return;
  }
  const QString folder = LocalHelpFolder();
  if (folder.isEmpty()) {
    ShowWarning(QStringLiteral("The Help file was not found."));
    return;
  }
  QString file =
      folder + (page == QLatin1String("contents") ? QStringLiteral("/index.html")
                                                  : QStringLiteral("/topic%1.html").arg(page));
  // A topic page that does not exist opens the index instead.
  if (!QFileInfo::exists(file)) file = folder + QStringLiteral("/index.html");
  // A desktop without a browser or file handler opens nothing: say so.
  if (!LaunchAddress(QUrl::fromLocalFile(file).toString()))
    ShowWarning(QStringLiteral("The Help file was not found."));
}

QPointer<QDialog> notice;
QPointer<QDialog> gauge;

}  // namespace

void ShowHelpContents() { ShowHelpPage(QStringLiteral("contents")); }
void ShowHelpTopic(int topic) { ShowHelpPage(QString::number(topic)); }

void ShowNotice(const QString& text, int seconds) {
  // Deleting a null pointer does nothing, so this also works when no notice is open.
  delete notice.data();
  auto* dlg = new QDialog(MainForm());
  dlg->setWindowTitle(QStringLiteral("Notice"));
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dlg);
  auto* label = new QLabel(text, dlg);
  label->setObjectName(QStringLiteral("NoticePanel"));
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  // Wide enough for the text plus 92 pixels of margin.
  dlg->resize(QFontMetrics(label->font()).horizontalAdvance(text) + 92, dlg->sizeHint().height());
  notice = dlg;
  // The timer is tied to the dialog, so it is dropped if the dialog goes first; close then deletes
  // the dialog through WA_DeleteOnClose, which nulls notice.
  QTimer::singleShot(seconds * 1000, dlg, &QDialog::close);
  dlg->show();
}

QString CurrentNoticeText() {
  if (!notice) return {};
  auto* label = notice->findChild<QLabel*>(QStringLiteral("NoticePanel"));
  return label ? label->text() : QString();
}

void ShowLoadingGauge() {
  delete gauge.data();
  auto* dlg = new QDialog(MainForm());
  dlg->setWindowTitle(QStringLiteral("Loading File..."));
  auto* layout = new QVBoxLayout(dlg);
  auto* bar = new QProgressBar(dlg);
  bar->setRange(0, 1000);
  bar->setValue(0);
  layout->addWidget(bar);
  dlg->resize(320, dlg->sizeHint().height());
  gauge = dlg;
  dlg->show();
  // Lets the gauge paint before the caller starts reading the file.
  QCoreApplication::processEvents();
}

void SetLoadingGauge(double fraction) {
  if (!gauge) return;
  if (auto* bar = gauge->findChild<QProgressBar*>()) {
    // Rounded to thousandths and clamped: 0.4567 gives 457, 1.2 gives 1000 and -0.1 gives 0.
    int v = static_cast<int>(fraction * 1000.0 + 0.5);
    bar->setValue(v < 0 ? 0 : (v > 1000 ? 1000 : v));
  }
  QCoreApplication::processEvents();
}

void FreeLoadingGauge() { delete gauge.data(); }

// Reports whether the dialog exists; the gauge has no delete-on-close, so a gauge closed by hand
// still counts until FreeLoadingGauge.
bool LoadingGaugeShown() { return !gauge.isNull(); }

}  // namespace sorvel
