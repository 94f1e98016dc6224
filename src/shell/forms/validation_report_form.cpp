/*
 * Builds a window with a text view, a progress row with Abort, a status bar and File and Help
 * menus, and runs the validation suite inside it. Run calls RunValidationSuite synchronously; the
 * progress callback updates the bar and pumps events, so a click on Abort sets abort_ and the next
 * callback stops the run. ShowRunning keeps the controls in step with running_ and hasReport_.
 * Save, print and the text report all read report_, which only a completed run fills.
 * ShowValidationReport keeps a single window and starts a fresh run each time it is shown while
 * idle.
 */
#include "shell/forms/validation_report_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/report_blocks.h"
#include "output/report_writer.h"
#include "ui/messages.h"
#include "ui/printing.h"
#include "ui/report_document.h"
#include "ui/shell_services.h"

namespace sorvel {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString HtmlText(const QString& text) {
  return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace

TValidationReportForm::TValidationReportForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("ValidationReportForm"));
  setWindowTitle(QStringLiteral("Validation Report"));
  // Closing only hides the window, so the static pointer in ShowValidationReport keeps finding the
  // same window and its last report.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  View = new QTextBrowser(central);
  View->setObjectName(QStringLiteral("ReportView"));
  // Links in the report do not navigate the view away from it.
  View->setOpenLinks(false);
  layout->addWidget(View, 1);
  auto* progressRow = new QHBoxLayout;
  ProgressLabel = new QLabel(central);
  ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
  // Reserves room for about 40 characters of area title beside the bar.
  ProgressLabel->setMinimumWidth(ProgressLabel->fontMetrics().averageCharWidth() * 40);
  Progress = new QProgressBar(central);
  Progress->setObjectName(QStringLiteral("ProgressBar"));
  Button_Abort = new QPushButton(QStringLiteral("&Abort"), central);
  Button_Abort->setObjectName(QStringLiteral("Button_Abort"));
  progressRow->addWidget(ProgressLabel);
  progressRow->addWidget(Progress, 1);
  progressRow->addWidget(Button_Abort);
  layout->addLayout(progressRow);
  setCentralWidget(central);
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName(QStringLiteral("StatusText"));
  statusBar()->addWidget(statusLabel_, 1);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  SaveAsAction = file->addAction(QStringLiteral("Save &As..."));
  SaveAsAction->setShortcut(QKeySequence::SaveAs);
  PrintAction = file->addAction(QStringLiteral("&Print..."));
  PrintAction->setShortcut(QKeySequence::Print);
  file->addSeparator();
  RunAgainAction = file->addAction(QStringLiteral("&Run Again"));
  RunAgainAction->setShortcut(QKeySequence(Qt::Key_F5));
  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Close"));
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* helpTopic = help->addAction(QStringLiteral("&Help on Validation Report"));
  helpTopic->setShortcut(QKeySequence(Qt::Key_F1));
  // Window context: these keys work only while this window is active, so they do not compete with
  // the same keys in other windows.
  for (QAction* a : {SaveAsAction, PrintAction, RunAgainAction, helpTopic})
    a->setShortcutContext(Qt::WindowShortcut);

  connect(SaveAsAction, &QAction::triggered, this, &TValidationReportForm::SaveAs);
  connect(PrintAction, &QAction::triggered, this, &TValidationReportForm::Print);
  // folder_ is empty after a run that found no suite, so Run Again searches for the suite again
  // instead of reusing a bad path.
  connect(RunAgainAction, &QAction::triggered, this, [this] { Run(folder_); });
  connect(close, &QAction::triggered, this, &QWidget::close);
  connect(helpTopic, &QAction::triggered, this, [] { ShowHelpTopic(HelpTopic); });
  connect(Button_Abort, &QPushButton::clicked, this, [this] { abort_ = true; });
  // Starts idle: the progress row is hidden, and Save As and Print are disabled because there is
  // no report yet.
  ShowRunning(false);
  // the table's width on a large screen, most of a small one
  QSize size(1000, 700);
  // For example, an available area of 1280x720 is scaled to 1152x648, and bounding 1000x700 by it
  // gives 1000x648.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.9);
  resize(size);
}

// The single place that switches between idle and running; Save As and Print need both an idle
// window and a finished report.
void TValidationReportForm::ShowRunning(bool running) {
  running_ = running;
  Progress->setVisible(running);
  ProgressLabel->setVisible(running);
  Button_Abort->setVisible(running);
  Button_Abort->setEnabled(running);
  SaveAsAction->setEnabled(!running && hasReport_);
  PrintAction->setEnabled(!running && hasReport_);
  RunAgainAction->setEnabled(!running);
}

// A Run reached through processEvents while a run is in progress returns at once, so the suite
// never runs twice at the same time.
void TValidationReportForm::Run(const std::string& folder) {
  if (running_) return;
  std::string found = folder.empty() ? ValidationSuiteFolder() : folder;
  hasReport_ = false;
  abort_ = false;
  report_ = {};
  std::error_code ec;
  // Clearing folder_ here makes Run Again fall back to ValidationSuiteFolder.
  if (found.empty() || !std::filesystem::exists(std::filesystem::path(found) / "suite.txt", ec)) {
    folder_.clear();
    const QString text = QString::fromUtf8(ValidationSuiteMissingText);
    View->setHtml(HtmlText(text));
    statusLabel_->setText(text);
    ShowRunning(false);
    return;
  }
  folder_ = found;
  View->setHtml(HtmlText(QStringLiteral("Running the validation suite in %1").arg(Q(found))));
  statusLabel_->setText(QStringLiteral("Running..."));
  // A range of 0..1 at value 0 shows an empty bar until the first callback sets the real total.
  Progress->setRange(0, 1);
  Progress->setValue(0);
  ShowRunning(true);
  std::string why;
  // The empty area runs every area of the suite.
  const bool ran = RunValidationSuite(found, "", report_, why,
                                      [this](const std::string& area, int done, int total) {
                                        Progress->setRange(0, total);
                                        Progress->setValue(done);
                                        ProgressLabel->setText(Q(area));
                                        emit Progressed(Q(area), done, total);
                                        // the window stays live, and Abort is heard, between cases
                                        QCoreApplication::processEvents();
                                        // Returning false makes RunValidationSuite stop, set
                                        // report_.Stopped and return false.
                                        return !abort_;
                                      });
  if (ran) {
    hasReport_ = true;
    std::ostringstream html;
    WriteValidationHtml(report_, html);
    View->setHtml(Q(html.str()));
    statusLabel_->setText(Q(ValidationSummary(report_)));
  } else {
    // Stopped tells an Abort apart from a list that could not be read; in the second case why
    // carries the reason.
    const QString text =
        report_.Stopped ? QStringLiteral("The validation run was stopped.")
                        : QStringLiteral("The validation suite could not be read: %1").arg(Q(why));
    View->setHtml(HtmlText(text));
    statusLabel_->setText(text);
  }
  ShowRunning(false);
}

QString TValidationReportForm::StatusText() const { return statusLabel_->text(); }

std::string TValidationReportForm::ReportText() const {
  // Empty until a run has completed.
  if (!hasReport_) return {};
  std::ostringstream text;
  WriteValidationText(report_, text);
  return text.str();
}

// The report with its tables, for the document writers and the printer.
TReport TValidationReportForm::DocumentReport() const {
  TReport report;
  if (!hasReport_) return report;
  // The scope is made on report before WriteValidationReport, which takes no report of its own,
  // writes its lines and tables.
  TReportScope scope(report);
  WriteValidationReport(report_);
  return report;
}

// The suffix is compared in lower case: .pdf goes to SaveReportPdf, .html or .htm to the HTML
// writer, and any other suffix, none included, to the plain text writer.
bool TValidationReportForm::SaveToFile(const QString& path) {
  if (!hasReport_) return false;
  const QString suffix = QFileInfo(path).suffix().toLower();
  QString why;
  if (suffix == QLatin1String("pdf")) {
    TDocumentHeading heading;
    heading.Title = "Validation Report";
    heading.Date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    heading.Program = "Sorvelstats " SORVEL_VERSION;
    if (!SaveReportPdf(DocumentReport(), heading, {}, path, why)) {
      ShowFileError();
      return false;
    }
    return true;
  }
  // written beside the target and renamed over it, so a failed save leaves the old file
  const QString part = path + QStringLiteral(".part");
  bool written = false;
  {
    std::ofstream out(part.toStdString(), std::ios::binary);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
      WriteValidationHtml(report_, out);
    else
      WriteValidationText(report_, out);
    out.close();
    // The stream state is read after close, so a failed write or a failed flush on close both give
    // false here.
    written = static_cast<bool>(out);
  }
  if (!Publish(written, part, path, why)) {
    ShowFileError();
    return false;
  }
  return true;
}

// The name of the chosen filter comes back in filter and supplies the suffix below.
void TValidationReportForm::SaveAs() {
  if (!hasReport_) return;
  QString filter;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save Validation Report As"), QStringLiteral("validation-report.pdf"),
      QStringLiteral("PDF (*.pdf);;Web Page (*.html *.htm);;Plain Text (*.txt)"), &filter);
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  QString file = path;
  // the type chosen gives the suffix of a name typed without one
  const QRegularExpressionMatch suffix =
      QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
  // The pattern takes the first "*.ext" of the chosen filter. For example, "results" typed with
  // Web Page chosen becomes "results.html", while "results.txt" is kept as typed.
  if (QFileInfo(file).suffix().isEmpty() && suffix.hasMatch())
    file += QLatin1Char('.') + suffix.captured(1);
  // SaveToFile tells the user about any failure, so its result is not needed here.
  SaveToFile(file);
}

void TValidationReportForm::Print() {
  if (!hasReport_) return;
  PrintReport(DocumentReport(), QStringLiteral("Validation Report"), this);
}

TValidationReportForm* ShowValidationReport(QWidget* parent) {
  // The pointer becomes null if the window is ever deleted, and a new one is made then; parent is
  // used only when the window is created.
  static QPointer<TValidationReportForm> form;
  if (!form) form = new TValidationReportForm(parent);
  // Makes it a top-level window even though it has a parent.
  form->setWindowFlag(Qt::Window);
  form->show();
  form->raise();
  form->activateWindow();
  // Each showing while idle starts a new run, which replaces the previous report.
  if (!form->Running()) form->Run();
  return form;
}

}  // namespace sorvel
