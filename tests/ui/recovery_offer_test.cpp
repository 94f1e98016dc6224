// The recovery question at start and the autosave of the running program, in-process: the
// three answers, copies that cannot be opened, and the copy's life from the first unsaved
// change to the save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "data/io/recovery.h"
#include "editor/autosave.h"
#include "editor/data_form.h"
#include "editor/data_grid.h"
#include "editor/settings_form.h"
#include "numerics/settings_store.h"
#include "ui/messages.h"

namespace sorvel {
namespace {

// Forks a child that exits at once and waits for it, so the returned id belonged to a process that
// has already ended. A lock naming that id looks like one left behind by a killed run.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so a missing
// lock or copy compares unequal to any non-empty expected text.
std::string Slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Each test gets an in-memory settings store, a message log, a fresh data state and a temporary
// folder. The folder holds an empty recovery folder and orig.dat, a two-row tab-separated file
// with CRLF line ends.
class RecoveryOfferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store and recorder are installed before TDataForm is created, so whatever the form reads
    // or reports while it is being built goes to them.
    SetSettingsStore(&store);
    SetMessageRecorder(&messages);
    ResetDataState();
    folder = dir.filePath(QStringLiteral("recovery"));
    QDir().mkpath(folder);
    original = dir.filePath(QStringLiteral("orig.dat"));
    QFile f(original);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A\tB\r\n1\t2\r\n");
    f.close();
    form = std::make_unique<TDataForm>();
  }
  void TearDown() override {
    // The form is destroyed first, while the recorder is still set; then the shared state is reset
    // and the store detached.
    form.reset();
    SetMessageRecorder(nullptr);
    ResetDataState();
    SetSettingsStore(nullptr);
  }
  // A copy left by a killed run: its lock names a process that is gone.
  std::string LeaveCopy(const std::string& id, const std::string& text) {
    // The copy's data comes from parsing the text as a data file. Its info names orig.dat with its
    // current stamp and a fixed SavedAt, which TheThreeAnswers expects back, formatted, in the
    // question.
    auto list = std::make_unique<TDataList>();
    EXPECT_TRUE(ReadDataBytes(text, *list).Ok);
    TRecoveryInfo info;
    info.Original = original.toStdString();
    info.OriginalStamp = FileStampOf(info.Original);
    info.SavedAt = 1765000000;
    TRecoveryFolder f(folder.toStdString(), dead);
    auto writer = SystemRecoveryWriter();
    EXPECT_TRUE(WriteRecoveryFile(f.DataPath(id), *list, info, *writer).Ok);
    // The lock is written by hand as the dead id and a newline, with no start mark. The lock a
    // live run holds, as TheThreeAnswers reads it back, is id, space, ProcessStartMark, newline.
    QFile lock(QString::fromStdString(f.LockPath(id)));
    EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(static_cast<qint64>(dead)) + "\n");
    return f.DataPath(id);
  }
  // Answers the question with the button captioned `caption` once it shows; records its text.
  void Answer(const QString& caption) {
    // OfferRecovery blocks in the modal box's own event loop, so the answer comes from a timer
    // parented to qApp that fires inside that loop every 20 ms. It ignores any modal widget that
    // is not the box named RecoveryQuestion, clicks the button whose caption matches, and deletes
    // itself after the first answer.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, caption] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != QLatin1String("RecoveryQuestion")) return;
      asked << box->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) b->click();
      poll->deleteLater();
    });
    poll->start(20);
  }
  // Serves as the OpenRecovered callback and hands the recovered list and its info to the
  // fixture's form.
  bool OpenInForm(std::unique_ptr<TDataList> list, const TRecoveryInfo& info) {
    return form->OpenRecovered(std::move(list), info);
  }

  MemorySettingsStore store;
  TMessageLog messages;
  QTemporaryDir dir;
  QString folder, original;
  std::unique_ptr<TDataForm> form;
  QStringList asked;
  // Set per fixture object, so each test forks once for its own dead id.
  const long dead = DeadPid();
};

// The table's columns say whether the copy's rows reach the data set, whether the copy file still
// exists after the answer, and whether its lock now names this process.
TEST_F(RecoveryOfferTest, TheThreeAnswers) {
  struct TCase {
    const char* Caption;
    bool Recovered, CopyKept, LockHeld;
  };
  // clang-format off
  const TCase cases[] = {
      {"&Yes",   true,  true,  true},   // this run's copy now, until saved
      {"&No",    false, false, false},
      {"&Later", false, true,  false},  // offered again at the next start
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    // Each answer starts from an empty recovery folder and data state. The copy holds a second
    // data row (9, 10) that orig.dat lacks, so Cell(1, 2) reads "9" only after recovery.
    ResetDataState();
    asked.clear();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const std::string copy = LeaveCopy("k-1-1", "A\tB\r\n7\t8\r\n9\t10\r\n");
    TAutosave autosave(folder);
    autosave.OpenRecovered = [this](std::unique_ptr<TDataList> l, const TRecoveryInfo& i) {
      return OpenInForm(std::move(l), i);
    };
    Answer(QString::fromLatin1(c.Caption));
    // Returns only after the timer started by Answer has answered the box, so exactly one question
    // text is recorded.
    autosave.OfferRecovery(nullptr);
    ASSERT_EQ(asked.size(), 1);
    // The question names the original's full path and SavedAt in local time as yyyy-MM-dd
    // hh:mm:ss.
    EXPECT_EQ(asked[0], QStringLiteral("Recover unsaved changes to %1 from %2?")
                            .arg(original, QDateTime::fromSecsSinceEpoch(1765000000)
                                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    EXPECT_EQ(DataList().DataGrid.Cell(1, 2) == "9", c.Recovered);
    EXPECT_EQ(DataEditor.FileModified, c.Recovered);
    EXPECT_EQ(QFile::exists(QString::fromStdString(copy)), c.CopyKept);
    // The lock sits beside the copy, with the .sorvelrec extension replaced by .lock.
    const QString lock =
        QString::fromStdString(copy).replace(QStringLiteral(".sorvelrec"), QStringLiteral(".lock"));
    EXPECT_EQ(Slurp(lock) == std::to_string(::getpid()) + " " + ProcessStartMark(::getpid()) + "\n",
              c.LockHeld);
    if (c.Recovered) {
      EXPECT_EQ(DataEditor.DataFilename, original.toStdString());
      EXPECT_EQ(autosave.CopyPath(), QString::fromStdString(copy));
      // Saved where the original was: the copy has nothing left to keep.
      ASSERT_TRUE(form->Save1Click());
      autosave.Tick();
      EXPECT_FALSE(QFile::exists(QString::fromStdString(copy)));
      EXPECT_EQ(Slurp(original), DataFileText(DataList(), TSaveOptions()));
    }
  }
}

TEST_F(RecoveryOfferTest, CopiesThatCannotBeOpenedAreKeptAsideWithAMessage) {
  // Two copies are spoiled in different ways: d-1-1 gets one bit of its third byte flipped, and
  // v-1-1 has its "version 1" header line rewritten to "version 9". The callback fails the test if
  // either one is opened.
  const std::string damaged = LeaveCopy("d-1-1", "A\r\n1\r\n");
  {
    std::string bytes = Slurp(QString::fromStdString(damaged));
    bytes[2] ^= 1;
    QFile f(QString::fromStdString(damaged));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  const std::string other = LeaveCopy("v-1-1", "A\r\n1\r\n");
  {
    std::string bytes = Slurp(QString::fromStdString(other));
    const std::string v = "version 1\r\n";
    bytes.replace(bytes.find(v), v.size(), "version 9\r\n");
    QFile f(QString::fromStdString(other));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  // Read after the bit flip, so the check below shows that the damaged copy is moved aside byte
  // for byte.
  const std::string damagedBytes = Slurp(QString::fromStdString(damaged));
  TAutosave autosave(folder);
  autosave.OpenRecovered = [](std::unique_ptr<TDataList>, const TRecoveryInfo&) {
    ADD_FAILURE() << "nothing should open";
    return false;
  };
  autosave.OfferRecovery(nullptr);
  // One message per copy. The damaged one names its .damaged.kept path; the other says it is from
  // another version and is renamed with its version number.
  ASSERT_EQ(messages.Texts.size(), 2);
  const QString aside = folder + QStringLiteral("/d-1-1.damaged.kept");
  EXPECT_TRUE(messages.Texts.join(QLatin1Char('\n')).contains(QStringLiteral("is damaged")));
  EXPECT_TRUE(messages.Texts.join(QLatin1Char('\n')).contains(aside));
  EXPECT_TRUE(messages.Texts.join(QLatin1Char('\n')).contains(QStringLiteral("another version")));
  EXPECT_EQ(Slurp(aside), damagedBytes);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/v-1-1.version-9.kept")));
  EXPECT_FALSE(DataEditor.FileModified);
  // Not offered again.
  messages.Texts.clear();
  // Both copies now have .kept names, so a second offer finds nothing and says nothing.
  autosave.OfferRecovery(nullptr);
  EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(RecoveryOfferTest, CopyFollowsTheUnsavedChangesAndNeverTouchesTheUsersFile) {
  // The interval rules as traced here: with the variable "0" and 0 minutes the interval is 0; with
  // the variable unset, 0 minutes means off (0 seconds); 3 minutes gives 180 seconds. The variable
  // "1" then shortens the interval to one second for the rest of the test.
  qputenv("SORVEL_AUTOSAVE_SECONDS", "0");
  SetAutosaveMinutes(0);
  EXPECT_EQ(AutosaveSeconds(), 0);
  qunsetenv("SORVEL_AUTOSAVE_SECONDS");
  EXPECT_EQ(AutosaveSeconds(), 0);  // off
  SetAutosaveMinutes(3);
  EXPECT_EQ(AutosaveSeconds(), 180);
  qputenv("SORVEL_AUTOSAVE_SECONDS", "1");

  ASSERT_TRUE(form->FileToDataGrid(original));
  const std::string before = Slurp(original);
  TAutosave autosave(folder);
  autosave.Tick();
  EXPECT_TRUE(autosave.CopyPath().isEmpty());  // nothing unsaved
  DataList().SetCellText(1, 1, "5");
  form->SetFileModified(true);
  autosave.Tick();  // the interval starts with the first unsaved change
  // Polls every 100 ms, processing events, until a copy appears or 10 s pass, which is well above
  // the one-second interval.
  QElapsedTimer t;
  t.start();
  while (autosave.CopyPath().isEmpty() && t.elapsed() < 10000) {
    QApplication::processEvents();
    ::usleep(100000);
    autosave.Tick();
  }
  ASSERT_FALSE(autosave.CopyPath().isEmpty());
  EXPECT_TRUE(autosave.CopyPath().startsWith(folder));
  // The autosave writes only into its folder, so orig.dat keeps its bytes.
  EXPECT_EQ(Slurp(original), before);
  TDataList copy;
  // The copy reads back as a recovery file that holds the edited cell.
  ASSERT_EQ(ReadRecoveryFile(autosave.CopyPath().toStdString(), copy).Status, TRecoveryStatus::Ok);
  EXPECT_EQ(copy.DataGrid.Cell(1, 1), "5");
  // A clean exit removes it.
  const QString path = autosave.CopyPath();
  autosave.Finish();
  EXPECT_FALSE(QFile::exists(path));
  // No file at all is left in the folder, so the lock goes with the copy.
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  qunsetenv("SORVEL_AUTOSAVE_SECONDS");
}

// A folder that cannot be made (a file stands in its way): one warning, not one per
// interval, no copy, and the data set as it was.
TEST_F(RecoveryOfferTest, CopyThatCannotBeWrittenIsSaidOnce) {
  // The folder is given as a path under orig.dat, which is a file, so the folder cannot be made.
  // Ticking for 3.5 s at a one-second interval makes several attempts, yet only one message is
  // expected.
  qputenv("SORVEL_AUTOSAVE_SECONDS", "1");
  ASSERT_TRUE(form->FileToDataGrid(original));
  TAutosave autosave(original + QStringLiteral("/recovery"));
  DataList().SetCellText(1, 1, "5");
  form->SetFileModified(true);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 3500) {
    autosave.Tick();
    ::usleep(100000);
  }
  autosave.Finish();
  EXPECT_EQ(messages.Texts.size(), 1);
  EXPECT_TRUE(messages.Texts.value(0).startsWith(
      QStringLiteral("The recovery copy of the unsaved changes could not be written.")));
  EXPECT_TRUE(autosave.CopyPath().isEmpty());
  EXPECT_EQ(DataList().DataGrid.Cell(1, 1), "5");
  EXPECT_TRUE(DataEditor.FileModified);
  qunsetenv("SORVEL_AUTOSAVE_SECONDS");
}

// Settings > "Autosave every:": the stored interval, 0 for off, kept with OK only.
TEST_F(RecoveryOfferTest, SettingsWindowSetsTheInterval) {
  // Each case types into the minutes box and closes with OK or Cancel. The store is emptied first
  // so an earlier OK does not carry over; after Cancel, the stored value is the 2 read from an
  // empty store.
  struct TCase {
    const char* Keys;
    bool Ok;
    int Stored;
  };
  // clang-format off
  const TCase cases[] = {
      {"5", true,  5},
      {"0", true,  0},
      {"9", false, 2},  // Cancel keeps the default
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    store.Values.clear();
    TSettingsForm settings;
    QSpinBox* spin = settings.SpinEdit_AutosaveMinutes;
    EXPECT_EQ(spin->value(), DefaultAutosaveMinutes);
    spin->setFocus();
    // Ctrl+A selects the box's text, so the typed digits replace it instead of being appended.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, c.Keys);
    EXPECT_EQ(spin->value(), QString::fromLatin1(c.Keys).toInt());
    EXPECT_EQ(spin->specialValueText(), QStringLiteral("Off"));  // what 0 shows
    QTest::mouseClick(c.Ok ? settings.Button_OK : settings.Button_Cancel, Qt::LeftButton);
    EXPECT_EQ(AutosaveMinutes(), c.Stored);
    EXPECT_EQ(AutosaveSeconds(), c.Stored * 60);
  }
}

// Typed in the window, autosaved, killed and recovered: Undo walks the recovered changes
// back to the file as saved, where the title's "(modified)" clears, and Redo brings them
// again. A copy whose edit log is gone or damaged comes back as it is, said in a message.
// When another program changed the file since, the state it had is no longer "unmodified".
TEST_F(RecoveryOfferTest, RecoveredChangesUndoBackToTheSavedFile) {
  // Each case types two cells through the model and lets an autosave write the copy and its edit
  // log. It then leaves as a killed run would, spoils things as its Spoil column says, starts
  // again and answers Yes.
  struct TCase {
    const char* Name;
    const char* Spoil;  // what happens before the next start
    const char* Message;
  };
  // clang-format off
  const TCase cases[] = {
      {"with its log", "",       ""},
      {"log removed",  "remove", "The recovered changes cannot be undone: the recovery copy has "
                                 "no undo history beside it."},
      {"log damaged",  "damage", "The recovered changes cannot be undone: the undo history "
                                 "beside the recovery copy is damaged."},
      {"file changed", "file",   ""},
  };
  // clang-format on
  qputenv("SORVEL_AUTOSAVE_SECONDS", "1");
  const std::string saved = Slurp(original);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetDataState();
    messages.Texts.clear();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    form = std::make_unique<TDataForm>();
    ASSERT_TRUE(form->FileToDataGrid(original));
    TDataGridModel* model = form->DataModel;
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("5"), Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("6"), Qt::EditRole));
    QString copy, log;
    {
      // The autosave goes out of scope without Finish, which leaves the copy and its log behind.
      // The lock is then overwritten to name the dead process.
      TAutosave autosave(folder);
      QElapsedTimer t;
      t.start();
      while (autosave.CopyPath().isEmpty() && t.elapsed() < 10000) {
        autosave.Tick();
        ::usleep(100000);
      }
      copy = autosave.CopyPath();
      ASSERT_FALSE(copy.isEmpty());
      log = QString::fromStdString(RecoveryLogPath(copy.toStdString()));
      ASSERT_TRUE(QFile::exists(log));
    }  // killed: no Finish, and its lock names a process that is gone
    QFile lock(QString(copy).replace(QStringLiteral(".sorvelrec"), QStringLiteral(".lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write(QByteArray::number(static_cast<qint64>(dead)) + "\n");
    lock.close();
    // "remove" deletes the log; "damage" overwrites one byte in its middle with '#'; "file"
    // appends a row to orig.dat, so the file no longer matches the stamp the copy recorded.
    if (std::string(c.Spoil) == "remove") QFile::remove(log);
    if (std::string(c.Spoil) == "damage") {
      QFile f(log);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.seek(f.size() / 2);
      f.write("#");
    }
    if (std::string(c.Spoil) == "file") {
      QFile f(original);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
      f.write("3\t4\r\n");
    }

    ResetDataState();
    form = std::make_unique<TDataForm>();
    TAutosave next(folder);
    next.OpenRecovered = [this](std::unique_ptr<TDataList> l, const TRecoveryInfo& i) {
      return OpenInForm(std::move(l), i);
    };
    Answer(QStringLiteral("&Yes"));
    next.OfferRecovery(nullptr);
    EXPECT_EQ(DataList().DataGrid.Cell(1, 1), "5");
    EXPECT_EQ(DataList().DataGrid.Cell(2, 1), "6");
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("  (modified)")));
    EXPECT_EQ(messages.Texts.join(QLatin1Char('\n')), QString::fromLatin1(c.Message));
    // When a message is given, the recovered edits come with no undo steps: Undo is disabled and
    // clicking it leaves the edited cell.
    if (*c.Message) {
      EXPECT_FALSE(form->Action("Undo1")->isEnabled());
      form->UndoClick();
      EXPECT_EQ(DataList().DataGrid.Cell(1, 1), "5");
      continue;
    }
    // Two edits give two undo steps. After the first the set is still modified; after the second
    // its text equals the file as saved, and it counts as unmodified only if orig.dat has not
    // changed since.
    EXPECT_EQ(form->Action("Undo1")->text(), QStringLiteral("&Undo Typing"));
    form->UndoClick();
    EXPECT_TRUE(form->FileModified());
    form->UndoClick();
    EXPECT_EQ(DataFileText(DataList(), TSaveOptions()), saved);
    const bool changed = std::string(c.Spoil) == "file";
    EXPECT_EQ(form->FileModified(), changed);
    EXPECT_EQ(form->windowTitle().contains(QStringLiteral("modified")), changed);
    EXPECT_FALSE(form->Action("Undo1")->isEnabled());
    // Two redos bring both edits back and leave nothing to redo.
    form->RedoClick();
    form->RedoClick();
    EXPECT_EQ(DataList().DataGrid.Cell(2, 1), "6");
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("  (modified)")));
    EXPECT_FALSE(form->Action("Redo1")->isEnabled());
    next.Finish();
    // The "file" case appended a row, so orig.dat is written back for the cases that follow.
    if (changed) {
      QFile f(original);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(saved.data(), qint64(saved.size()));
    }
  }
  qunsetenv("SORVEL_AUTOSAVE_SECONDS");
}

}  // namespace
}  // namespace sorvel
