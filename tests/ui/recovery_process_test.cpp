// The program itself, killed with unsaved changes after an autosave and started again: the
// next start offers the copy, and the recovered data set, saved, is what was autosaved.
//
// Keys reach another process only through a display server, so this test runs the program
// on a virtual screen (Xvfb, a window manager, xdotool) and is skipped where those are
// missing. HOME and the XDG folders point into a temporary folder: nothing touches the
// user's own files. SORVEL_AUTOSAVE_SECONDS shortens the interval to a second.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

#include "data/io/data_file.h"
#include "data/io/recovery.h"

namespace sorvel {
namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

class TVirtualScreen {
 public:
  bool Start() {
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    int d = 90;
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(d))) ++d;
    display_ = QStringLiteral(":%1").arg(d);
    xvfb_.start(QStringLiteral("Xvfb"), {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                                         QStringLiteral("1600x1000x24"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_.waitForStarted() ||
        !WaitFor([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(d)); }, 5000))
      return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    wm_.setProcessEnvironment(env);
    wm_.start(QStringLiteral("openbox"), {});
    QThread::msleep(500);
    return wm_.waitForStarted();
  }
  ~TVirtualScreen() {
    for (QProcess* p : {&wm_, &xvfb_}) {
      p->terminate();
      p->waitForFinished(3000);
    }
  }
  const QString& Display() const { return display_; }
  // xdotool's output (window ids), or empty.
  QString Tool(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }
  QString FindWindow(const QString& pattern, int ms) const {
    QString id;
    WaitFor(
        [&] {
          id = Tool({QStringLiteral("search"), QStringLiteral("--name"), pattern})
                   .split(QLatin1Char('\n'))
                   .last();
          return !id.isEmpty();
        },
        ms);
    return id;
  }

 private:
  QString display_;
  QProcess xvfb_, wm_;
};

std::string Slurp(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

TEST(RecoveryProcess, KilledWithUnsavedChangesOffersTheAutosavedSetAtTheNextStart) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/sorvelstats");
  if (!QFile::exists(program)) GTEST_SKIP() << "no " << program.toStdString();
  TVirtualScreen screen;
  if (!screen.Start()) GTEST_SKIP() << "no virtual screen (Xvfb, openbox, xdotool)";

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString data = home.filePath(QStringLiteral("data.dat"));
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Width\tShift\r\n1.5\tday\r\n2.5\tnight\r\n");
  }
  const QString folder = home.filePath(QStringLiteral("data/Sorvel Darovovu/Sorvelstats/recovery"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.insert(QStringLiteral("DISPLAY"), screen.Display());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("SORVEL_AUTOSAVE_SECONDS"), QStringLiteral("1"));
  auto copies = [&] {
    return QDir(folder).entryList({QStringLiteral("*.sorvelrec")}, QDir::Files);
  };

  // First run: the file opens in the editor; a cell is typed; the autosave follows.
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {data});
  ASSERT_TRUE(first.waitForStarted());
  const QString editor = screen.FindWindow(QStringLiteral("^Data - "), 30000);
  ASSERT_FALSE(editor.isEmpty()) << "the data editor did not open";
  screen.Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
  // Cell (1, 1): below the tool bar, the tab and the names row.
  screen.Tool({QStringLiteral("mousemove"), QStringLiteral("--window"), editor,
               QStringLiteral("55"), QStringLiteral("103"), QStringLiteral("click"),
               QStringLiteral("1")});
  screen.Tool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"),
               QStringLiteral("42")});
  screen.Tool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(WaitFor([&] { return copies().size() == 1; }, 20000)) << "no autosave";
  const QString copyPath = QDir(folder).filePath(copies().front());
  std::unique_ptr<TDataList> autosaved;
  ASSERT_TRUE(WaitFor(
      [&] {
        autosaved = std::make_unique<TDataList>();
        return ReadRecoveryFile(copyPath.toStdString(), *autosaved).Status == TRecoveryStatus::Ok &&
               autosaved->DataGrid.Cell(1, 1) == "42";
      },
      10000))
      << "the copy does not hold the typed cell: " << DataFileText(*autosaved, TSaveOptions());
  const std::string expected = DataFileText(*autosaved, TSaveOptions());

  first.kill();  // SIGKILL: no clean exit
  first.waitForFinished(5000);
  ASSERT_EQ(copies().size(), 1);

  // Second run: the question, answered Yes (its default button).
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {});
  ASSERT_TRUE(second.waitForStarted());
  const QString lock =
      QString(copyPath).replace(QStringLiteral(".sorvelrec"), QStringLiteral(".lock"));
  // The new run claims the copy just before it asks.
  ASSERT_TRUE(WaitFor(
      [&] {
        const long pid = static_cast<long>(second.processId());
        return Slurp(lock) == std::to_string(pid) + " " + ProcessStartMark(pid) + "\n";
      },
      30000))
      << "the copy was not offered";
  QThread::msleep(1500);  // the box on the screen
  screen.Tool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString recovered = screen.FindWindow(QStringLiteral("^Data - .*modified"), 20000);
  ASSERT_FALSE(recovered.isEmpty()) << "the recovered data set did not open";
  EXPECT_EQ(copies().size(), 1);  // kept until saved

  // Save writes the original's place; the copy goes.
  screen.Tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), recovered});
  screen.Tool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  EXPECT_TRUE(WaitFor([&] { return copies().isEmpty(); }, 10000));
  EXPECT_EQ(Slurp(data), expected);

  second.kill();
  second.waitForFinished(5000);
}

}  // namespace
}  // namespace sorvel
