// File > Output Log: the runs of the windows collected in order; removing, reordering and
// noting entries by buttons and keys; the whole saved as one document.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "analysis/run_observer.h"
#include "hypothesis/forms/statistic_calculator_form.h"
#include "menu_access_keys.h"
#include "pdf_pages.h"
#include "ui/messages.h"
#include "ui/output_log_document.h"
#include "ui/output_log_form.h"

using namespace sorvel;

namespace {

// Fixture that records every run into the program-wide output log and keeps one Test Statistics
// calculator open, so each test can make entries by running it and then open a log window over
// them.
class OutputLogFormTest : public ::testing::Test {
 protected:
  // The log is cleared before recording starts, so each test sees only its own runs.
  void SetUp() override {
    SetMessageRecorder(&messages);
    ProgramOutputLog().Clear();
    RecordRunsInOutputLog();
    calculator = std::make_unique<TTestStatForm>(nullptr);
    calculator->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calculator.get()));
  }
  // Undoes SetUp in reverse. The run observer is cleared first, and the log window is reset before
  // the calculator. The program-wide log and message recorder are reset last, so no entry or
  // message reaches the next test.
  void TearDown() override {
    SetRunObserver(nullptr);
    log.reset();
    calculator.reset();
    ProgramOutputLog().Clear();
    SetMessageRecorder(nullptr);
  }
  // The z page of Test Statistics, run on `value`.
  void RunZ(const QString& value) {
    // Selects the first tab, picks the first choice of the page's Want group, types the value and
    // clicks Action like a user. A refused value therefore adds no entry.
    calculator->PageControl->setCurrentIndex(0);
    TTestStatForm::TPage& page = calculator->Page(1);
    page.Want->button(0)->click();
    page.ValueEdit->setText(value);
    QTest::mouseClick(calculator->Button_Action, Qt::LeftButton);
  }
  // The value each entry's report was run on, in the log's order.
  std::vector<std::string> Values() const {
    // Takes each entry's first report line, keeps the text after "= " and drops the line's last
    // character. For a first line of length L with "= " at index eq, that is L - eq - 3
    // characters. A line without "= " is kept whole, and an empty report gives "".
    std::vector<std::string> v;
    for (const TLogEntry& e : ProgramOutputLog().Entries()) {
      const std::string first = e.Report.Lines.empty() ? "" : e.Report.Lines[0].Text();
      const auto eq = first.find("= ");
      v.push_back(eq == std::string::npos ? first : first.substr(eq + 2, first.size() - eq - 3));
    }
    return v;
  }

  TMessageLog messages;
  std::unique_ptr<TTestStatForm> calculator;
  std::unique_ptr<TOutputLogForm> log;
};

TEST_F(OutputLogFormTest, CollectsTheRunsInOrderWithTheirCommandLines) {
  RunZ(QStringLiteral("1.96"));
  RunZ(QStringLiteral("abc"));  // refused with a box: not an entry
  RunZ(QStringLiteral("2.5"));
  // Three runs, but "abc" was refused, so only the two accepted values make entries, in run order.
  ASSERT_EQ(ProgramOutputLog().Size(), 2u);
  EXPECT_EQ(Values(), (std::vector<std::string>{"1.96", "2.5"}));
  const TLogEntry& e = ProgramOutputLog()[0];
  EXPECT_EQ(e.Heading.Title, "Test Statistics");
  // rfind at position 0 succeeds only when the command line begins with the program and
  // subcommand.
  EXPECT_EQ(e.Heading.CommandLine.rfind("sorvelstats-cli test-statistics", 0), 0u)
      << e.Heading.CommandLine;
  EXPECT_NE(e.Heading.CommandLine.find("1.96"), std::string::npos);
  EXPECT_EQ(e.Heading.Date.size(), 19u);  // yyyy-MM-dd HH:mm:ss
  EXPECT_TRUE(e.HasGraphic());            // the picture the page drew
  EXPECT_FALSE(e.Failed());

  // The window is opened only after the runs, so it must read the log's existing entries rather
  // than only new ones.
  log = std::make_unique<TOutputLogForm>();
  log->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(log.get()));
  ASSERT_EQ(log->List->count(), 2);
  EXPECT_EQ(log->Current(), 1);  // the latest run is shown
  EXPECT_TRUE(log->List->item(0)->text().startsWith(QStringLiteral("1. Test Statistics")));
  EXPECT_TRUE(log->Preview->toPlainText().contains(QStringLiteral("Value = 2.5")));
  // a run while the log is open comes in at the end and is shown
  RunZ(QStringLiteral("3"));
  // The run made while the window is open must reach it without reopening, and it becomes the
  // current row.
  ASSERT_EQ(log->List->count(), 3);
  EXPECT_EQ(log->Current(), 2);
  EXPECT_TRUE(log->Preview->toPlainText().contains(QStringLiteral("Value = 3")));
}

TEST_F(OutputLogFormTest, RemoveReorderAndNoteByButtonsAndKeys) {
  // Four entries whose values equal their starting positions, so each move or removal can be read
  // back from Values().
  for (const char* v : {"1", "2", "3", "4"}) RunZ(QString::fromLatin1(v));
  log = std::make_unique<TOutputLogForm>();
  log->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(log.get()));
  log->activateWindow();
  log->List->setFocus();

  log->SetCurrent(0);
  // Up is disabled on the first row and, further down, Down is disabled on the last.
  EXPECT_FALSE(log->Button_Up->isEnabled());
  // Ctrl+Down and the Down button move the same way. Trace: 1 2 3 4 with row 0 becomes 2 1 3 4
  // (row 1), then the Down button gives 2 3 1 4 (row 2). The Up button gives 2 1 3 4 (row 1), and
  // Ctrl+Up restores 1 2 3 4.
  QTest::keyClick(log->List, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Values(), (std::vector<std::string>{"2", "1", "3", "4"}));
  EXPECT_EQ(log->Current(), 1);  // the moved entry stays selected
  QTest::mouseClick(log->Button_Down, Qt::LeftButton);
  EXPECT_EQ(Values(), (std::vector<std::string>{"2", "3", "1", "4"}));
  QTest::mouseClick(log->Button_Up, Qt::LeftButton);
  QTest::keyClick(log->List, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Values(), (std::vector<std::string>{"1", "2", "3", "4"}));

  log->SetCurrent(3);
  EXPECT_FALSE(log->Button_Down->isEnabled());
  // Deleting the last of four rows leaves the new last row, index 2, current.
  QTest::keyClick(log->List, Qt::Key_Delete);
  EXPECT_EQ(Values(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(log->Current(), 2);
  log->SetCurrent(0);
  QTest::mouseClick(log->Button_Remove, Qt::LeftButton);
  EXPECT_EQ(Values(), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(log->List->item(0)->text().left(3), QStringLiteral("1. "));  // renumbered

  // The note is trimmed of surrounding spaces and the trailing newline before it is stored, then
  // marked in the list row and shown in the preview.
  log->SetNote(1, QStringLiteral("  checked against R: pnorm(3)\n"));
  EXPECT_EQ(ProgramOutputLog()[1].Note, "checked against R: pnorm(3)");
  EXPECT_TRUE(log->List->item(1)->text().endsWith(QStringLiteral("[note]")));
  EXPECT_TRUE(log->Preview->toPlainText().contains(QStringLiteral("checked against R")));

  QStringList faults;
  // Collects any access-key faults among the log window's menu bar actions; the test needs none.
  test::AccessKeyFaults(QStringLiteral("menu bar"), log->menuBar()->actions(), faults);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(QChar('\n')).toStdString();
}

TEST_F(OutputLogFormTest, SavesTheWholeLogInEveryFormat) {
  RunZ(QStringLiteral("1.5"));
  RunZ(QStringLiteral("2.25"));
  // The window is never shown here: saving and noting work on a hidden window.
  log = std::make_unique<TOutputLogForm>();
  // The note holds <, > and &, to check that the HTML output escapes them.
  log->SetNote(0, QStringLiteral("first <run> & more"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto read = [&](const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // One call per format, chosen by the file's extension. Each must succeed before the contents are
  // read.
  for (const char* name : {"log.html", "log.md", "log.txt", "log.pdf", "log.odt"})
    ASSERT_TRUE(log->SaveToFile(dir.filePath(QString::fromLatin1(name)))) << name;
  const QByteArray html = read(QStringLiteral("log.html"));
  // Both values must appear, with the first run before the second, which proves the log's order is
  // kept.
  const auto first = html.indexOf("Value = 1.5"), second = html.indexOf("Value = 2.25");
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_TRUE(html.contains("first &lt;run&gt; &amp; more"));
  EXPECT_EQ(html.count("<svg"), 2);  // each entry's picture
  EXPECT_TRUE(read(QStringLiteral("log.md")).contains("## 2. Test Statistics"));
  EXPECT_TRUE(read(QStringLiteral("log.txt")).contains("2 entries"));
  // The leading bytes only show that each binary file has the right container, a PDF header or a
  // zip archive.
  EXPECT_TRUE(read(QStringLiteral("log.pdf")).startsWith("%PDF"));
  EXPECT_TRUE(read(QStringLiteral("log.odt")).startsWith("PK"));
  // No partial file may remain beside the finished PDF.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("log.pdf.part"))));
  // a file that cannot be written is said, and nothing is left behind
  EXPECT_FALSE(log->SaveToFile(dir.filePath(QStringLiteral("none/log.html"))));
  EXPECT_FALSE(messages.Texts.isEmpty());
}

TEST_F(OutputLogFormTest, PrintsEachEntryFromANewPageWithPageNumbers) {
  RunZ(QStringLiteral("1.25"));
  RunZ(QStringLiteral("2.75"));
  log = std::make_unique<TOutputLogForm>();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("printed.pdf"));
  {
    QPrinter printer(QPrinter::HighResolution);
    SetupPdf(printer, path);
    ASSERT_TRUE(PaintOutputLog(printer, ProgramOutputLog(), log->Heading()));
  }
  const QStringList pages = PdfPages(path);
  // PdfPages gives no pages when the text extractor is unavailable. The test is then skipped
  // rather than failed.
  if (pages.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  // each short report with its picture below it fits on one page
  ASSERT_EQ(pages.size(), 2);
  const char* values[] = {"1.25", "2.75"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1 of 2").arg(i + 1)));
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Output Log")));
    EXPECT_TRUE(pages[i].contains(QStringLiteral("%1. Test Statistics").arg(i + 1)));
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Value = ") + QLatin1String(values[i])));
    // Each page holds only its own entry. For i = 0 it checks that "2. Test Statistics" is absent
    // from page 1.
    EXPECT_FALSE(pages[i].contains(QStringLiteral("%1. Test Statistics").arg(2 - i)));
  }
  QPrinter nothing(QPrinter::HighResolution);
  SetupPdf(nothing, dir.filePath(QStringLiteral("empty.pdf")));
  // An empty log prints nothing, and PaintOutputLog reports that with false.
  EXPECT_FALSE(PaintOutputLog(nothing, TOutputLog{}, log->Heading()));
}

}  // namespace
