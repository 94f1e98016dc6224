// Help > Validation Report: the suite run in the window with progress and Abort, the
// report and its summary, the saved documents, and a missing suite.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "pdf_pages.h"
#include "shell/forms/validation_report_form.h"
#include "ui/messages.h"

using namespace sorvel;

namespace {

// Adjacent string literals join at compile time, so this is the shipped suite folder inside the
// source tree.
const std::string Shipped = SORVEL_SOURCE_DIR "/validation";

class ValidationReportFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TValidationReportForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
  std::unique_ptr<TValidationReportForm> form;
};

// Run is synchronous: Progressed is delivered while Run is still running, so the handler sees the
// window mid-run. A new area is recorded only when it differs from the one before, so consecutive
// repeats collapse.
TEST_F(ValidationReportFormTest, RunShowsTheReportWithProgressPerArea) {
  QStringList areas;
  int lastTotal = 0;
  bool abortShown = false;
  QObject::connect(
      form.get(), &TValidationReportForm::Progressed, [&](const QString& area, int, int total) {
        if (areas.isEmpty() || areas.back() != area) areas << area;
        lastTotal = total;
        // The Abort button and the progress bar are checked during the run, because once the run
        // finishes the button is hidden again (see the check after Run).
        abortShown = abortShown || (form->Button_Abort->isVisible() &&
                                    form->Button_Abort->isEnabled() && form->Progress->isVisible());
      });
  form->Run(Shipped);
  EXPECT_FALSE(form->Running());
  ASSERT_TRUE(form->HasReport());
  EXPECT_TRUE(abortShown);
  EXPECT_FALSE(form->Button_Abort->isVisible());
  EXPECT_EQ(areas.size(), 4) << areas.join(", ").toStdString();
  EXPECT_GT(lastTotal, 20);

  const QString shown = form->View->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("passed"))) << shown.left(400).toStdString();
  // The view is matched with \s* because its rendered spacing may differ, while the plain report
  // text uses spaces; sixteen hex digits make up the 64-bit checksum.
  EXPECT_TRUE(shown.contains(
      QRegularExpression(QStringLiteral("Suite checksum \\(FNV-1a 64\\)\\s*[0-9a-f]{16}"))));
  const QString text = QString::fromStdString(form->ReportText());
  EXPECT_TRUE(text.contains(
      QRegularExpression(QStringLiteral("Suite checksum \\(FNV-1a 64\\) +[0-9a-f]{16}"))));
  // the status says what the report's summary says
  const QString summary = QString::fromStdString(ValidationSummary(form->Report()));
  EXPECT_EQ(form->StatusText(), summary);
  // The summary must report zero failures, and the status line must match it word for word.
  EXPECT_TRUE(summary.contains(QRegularExpression(QStringLiteral("^\\d+ passed, 0 failed$"))))
      << summary.toStdString();
  EXPECT_TRUE(form->SaveAsAction->isEnabled());
  EXPECT_TRUE(form->PrintAction->isEnabled());
}

TEST_F(ValidationReportFormTest, AbortStopsTheRun) {
  int calls = 0;
  const auto clicker = QObject::connect(form.get(), &TValidationReportForm::Progressed,
                                        [&](const QString&, int done, int) {
                                          ++calls;
                                          // The click happens inside the progress handler itself,
                                          // so the run sees the abort before it starts the next
                                          // case.
                                          if (done == 2) form->Button_Abort->click();
                                        });
  form->Run(Shipped);
  EXPECT_FALSE(form->Running());
  EXPECT_FALSE(form->HasReport());
  // The stopped run still leaves a report object marked Stopped, even though HasReport is false.
  EXPECT_TRUE(form->Report().Stopped);
  EXPECT_EQ(calls, 3);  // two cases ran; the run stopped before the third
  EXPECT_EQ(form->StatusText(), QStringLiteral("The validation run was stopped."));
  EXPECT_FALSE(form->SaveAsAction->isEnabled());
  EXPECT_FALSE(form->PrintAction->isEnabled());
  // Run Again starts afresh and completes
  QObject::disconnect(clicker);
  form->RunAgainAction->trigger();
  EXPECT_TRUE(form->HasReport());
}

TEST_F(ValidationReportFormTest, MissingSuiteIsAMessage) {
  QTemporaryDir empty;
  // An existing but empty folder and a path that does not exist must give the same status.
  for (const std::string& folder :
       {empty.path().toStdString(), std::string("/nonexistent/suite")}) {
    form->Run(folder);
    EXPECT_FALSE(form->HasReport());
    EXPECT_EQ(form->StatusText(), QString::fromUtf8(ValidationSuiteMissingText));
    EXPECT_TRUE(
        form->View->toPlainText().contains(QStringLiteral("validation suite was not found")));
    EXPECT_FALSE(form->SaveAsAction->isEnabled());
    // With no report, SaveToFile refuses before writing anything.
    EXPECT_FALSE(form->SaveToFile(empty.filePath(QStringLiteral("r.txt"))));
  }
  // A missing suite is shown inside the window, never as a message box.
  EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(ValidationReportFormTest, SavesTextHtmlAndPdf) {
  form->Run(Shipped);
  ASSERT_TRUE(form->HasReport());
  QTemporaryDir dir;
  auto read = [&](const char* name) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
  };
  // Each file's format follows its extension.
  for (const char* name : {"r.txt", "r.html", "r.pdf"})
    EXPECT_TRUE(form->SaveToFile(dir.filePath(QLatin1String(name)))) << name;
  EXPECT_EQ(read("r.txt").toStdString(), form->ReportText());
  EXPECT_TRUE(read("r.html").contains(QStringLiteral("<table")));
  EXPECT_TRUE(read("r.pdf").startsWith(QStringLiteral("%PDF")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("r.pdf.part"))));
  const QStringList pages = PdfPages(dir.filePath(QStringLiteral("r.pdf")));
  // Reading the page text depends on an external tool; without it the remaining checks are skipped
  // rather than failed.
  if (pages.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  EXPECT_TRUE(pages.front().contains(QStringLiteral("Suite checksum")));
  EXPECT_TRUE(pages.back().contains(QString::fromStdString(ValidationSummary(form->Report()))));
  // an unwritable path is a file error, not a crash
  EXPECT_FALSE(form->SaveToFile(QStringLiteral("/nonexistent/folder/r.txt")));
  // The one message comes from the unwritable path; the three good saves raised none.
  EXPECT_EQ(messages.Texts.size(), 1);
}

// The menu's entry: the suite found where the program looks for it, run at once.
TEST(ValidationReportMenu, OpensOneWindowAndRunsTheSuiteItFinds) {
  TMessageLog messages;
  SetMessageRecorder(&messages);
  // The variable points the program's lookup at the shipped suite and is cleared at once, because
  // the first call has already found it and run it.
  qputenv("SORVEL_VALIDATION_DIR", QByteArray::fromStdString(Shipped));
  TValidationReportForm* form = ShowValidationReport(nullptr);
  qunsetenv("SORVEL_VALIDATION_DIR");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->HasReport());
  EXPECT_EQ(form->Report().SuiteFolder, Shipped);
  // A second call returns the same pointer, so only one window exists; the test owns it and
  // deletes it before detaching the recorder.
  EXPECT_EQ(ShowValidationReport(nullptr), form);  // the same window, run again
  delete form;
  SetMessageRecorder(nullptr);
}

}  // namespace
