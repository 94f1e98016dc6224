// Help > Validation Report: runs the bundled validation suite (as `sorvelstats-cli validate`
// does) with a progress bar and Abort, then shows the report, which the user saves as text,
// HTML or PDF, or prints.
#pragma once

#include <QMainWindow>
#include <QString>
#include <string>

#include "output/report.h"
#include "shell/validation_suite.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace sorvel {

class TValidationReportForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TValidationReportForm(QWidget* parent = nullptr);
  static constexpr int HelpTopic = 7050;

  // Runs the suite in `folder` ("" : where the program finds it) and shows its report, or
  // the reason there is none. Returns when the run is over (done, stopped or refused).
  void Run(const std::string& folder = {});
  bool Running() const { return running_; }
  bool HasReport() const { return hasReport_; }
  const TValidationReport& Report() const { return report_; }
  // The report as the command line's text report.
  std::string ReportText() const;
  // The summary or the reason, as the status bar shows it.
  QString StatusText() const;

  // By the suffix: .txt, .html/.htm, .pdf. False after telling the user.
  bool SaveToFile(const QString& path);
  void SaveAs();
  void Print();

  QTextBrowser* View = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* ProgressLabel = nullptr;
  QPushButton* Button_Abort = nullptr;
  QAction *SaveAsAction = nullptr, *PrintAction = nullptr, *RunAgainAction = nullptr;

 signals:
  // Before each case: the area's title, the cases done and the cases to run.
  void Progressed(const QString& area, int done, int total);

 private:
  void ShowRunning(bool running);
  TReport DocumentReport() const;

  QLabel* statusLabel_ = nullptr;
  TValidationReport report_;
  bool hasReport_ = false, running_ = false, abort_ = false;
  std::string folder_;
};

// The validation report window, made when first asked for, shown, raised and run.
TValidationReportForm* ShowValidationReport(QWidget* parent);

// What the window says when the suite is not beside the program.
inline constexpr const char* ValidationSuiteMissingText =
    "The validation suite was not found. It is installed with the program in its data "
    "folder (validation); reinstall the program to restore it.";

}  // namespace sorvel
