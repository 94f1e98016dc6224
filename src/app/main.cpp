// The GUI program: start-up in the shell's order.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>
#include <cstdio>
#include <cstring>

#include "editor/autosave.h"
#include "numerics/settings_store.h"
#include "shell/forms/main_form.h"
#include "shell/forms/register_forms.h"
#include "shell/mru.h"
#include "shell/startup.h"
#include "ui/messages.h"
#include "ui/output_log_form.h"
#include "ui/program_icon.h"
#include "ui/settings_qt.h"
#include "ui/shell_services.h"
#include "ui/window_registry.h"

namespace {

QPixmap SplashPicture() {
  QPixmap p(420, 180);
  p.fill(Qt::white);
  QPainter painter(&p);
  painter.setPen(Qt::darkBlue);
  QFont f(QStringLiteral("Arial"), 28, QFont::Bold);
  painter.setFont(f);
  painter.drawText(p.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Sorvelstats"));
  painter.setFont(QFont(QStringLiteral("Arial"), 10));
  painter.drawText(p.rect().adjusted(0, 80, 0, 0), Qt::AlignCenter,
                   QStringLiteral("Statistics and process control, version %1")
                       .arg(QStringLiteral(SORVEL_VERSION)));
  return p;
}

// --version and --help answer without a display, before any window exists. A lone
// argument only: a data file may have any name, and a name with blanks arrives in parts.
bool AnswersProgramOption(int argc, char** argv, int& status) {
  if (argc != 2) return false;
  status = 0;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("sorvelstats %s\n", SORVEL_VERSION);
    return true;
  }
  if (std::strcmp(argv[1], "--help") != 0) return false;
  QCoreApplication core(argc, argv);  // for the program's own folder
  auto folder = [](const QString& f) {
    return f.isEmpty() ? std::string("(not found)") : f.toStdString();
  };
  std::printf(
      "Usage: sorvelstats [FILE...]\n"
      "       sorvelstats --version | --help\n"
      "Opens FILE (a data file, or @LAST for the most recent one) in the data editor; of\n"
      "several files the first is opened and the others are added to the recent files.\n"
      "sorvelstats-cli runs the analyses from the command line.\n"
      "Help pages: %s\n"
      "Examples:   %s\n",
      folder(sorvel::LocalHelpFolder()).c_str(), folder(sorvel::LocalExamplesFolder()).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = 0; AnswersProgramOption(argc, argv, status)) return status;
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Sorvel Darovovu"));
  QApplication::setApplicationName(QStringLiteral("Sorvelstats"));
  QApplication::setApplicationVersion(QStringLiteral(SORVEL_VERSION));
  // The desktop entry's name: Wayland desktops match the windows to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(SORVEL_APP_ID));
  QApplication::setWindowIcon(sorvel::ProgramIcon());

  // Library initialisation first: settings, the library's warnings, the recent files.
  sorvel::TQtSettingsStore settings;
  sorvel::SetSettingsStore(&settings);
  sorvel::InstallGuiWarningHandler();
  sorvel::RecordRunsInOutputLog();  // File > Output Log
  sorvel::MRUFiles().Read();
  sorvel::RegisterAllForms();

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  sorvel::TInstanceCaption instance;
  const QString caption = instance.Claim();
  QApplication::setApplicationDisplayName(caption);

  sorvel::TSorvelStatsMainForm mainForm(caption);
  mainForm.SetStartArgument(
      QString::fromStdString(sorvel::TakeStartFiles(args, sorvel::MRUFiles())));
  if (auto top = settings.Read(sorvel::SettingsGroup, "MainTop"),
      left = settings.Read(sorvel::SettingsGroup, "MainLeft");
      top && left) {
    const QPoint pos(std::atoi(left->c_str()), std::atoi(top->c_str()));
    for (QScreen* s : QGuiApplication::screens())
      if (s->availableGeometry().contains(pos)) mainForm.move(pos);
  }

  // Recovery copies of unsaved changes: offered once the start file is open, written while
  // the program runs, removed by a clean exit.
  sorvel::TAutosave autosave(sorvel::RecoveryFolderPath());
  mainForm.SetAfterStart([&autosave, &mainForm] {
    autosave.OfferRecovery(&mainForm);
    autosave.Start();
  });

  auto* splash = new QSplashScreen(SplashPicture());
  mainForm.SetSplash(splash);
  splash->show();
  mainForm.show();
  const int status = app.exec();
  autosave.Finish();
  return status;
}
