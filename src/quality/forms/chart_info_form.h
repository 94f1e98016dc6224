// "Variables Control Chart Analysis" (TForm_CChart_Info): the analysis report and the point
// information grid of the chart shown in the variables chart window. Both are rebuilt when
// the chart was built again since they were made, or when the decimals change.
#pragma once

#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

#include "quality/chart_analysis.h"
#include "quality/variables_points.h"
#include "ui/analysis_form.h"

class QLabel;
class QTabWidget;

namespace sorvel {

class TResultGrid;
class TVARchart_Form;

// Cells of the point grid: statistics lime, or yellow with a run-test code; code cells
// yellow; the selection navy; fixed cells white to silver.
class TPointInfoDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

class TForm_CChart_Info : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_CChart_Info(QWidget* owner);

  enum TPage { PageAnalysis = 0, PagePoints = 1 };

  int HeadingSize = ChartInfoHeadingSize;
  int TitleSize = ChartInfoTitleSize;
  int BodySize = ChartInfoBodySize;

  QTabWidget* PageControl = nullptr;
  TReportView* RichEdit = nullptr;
  TResultGrid* StringGrid_Info = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit = nullptr;
  QLabel* StatusPanel = nullptr;  // "Point Count: " + count
  QAction* PrintTextAction = nullptr;
  QAction* PrintGridAction = nullptr;
  QAction* CloseFormAction = nullptr;
  QAction* DataEditorAction = nullptr;
  QAction* IncreaseFontAction = nullptr;
  QAction* DecreaseFontAction = nullptr;

  std::string CommandName() const override { return VariablesChartAnalysisCommand; }
  // The chart's options, the page shown, the confidence level and the decimals.
  TOptions CurrentOptions() const override;

  // The chart this window explains; rebuilds when it was built again since.
  void SetChart(TVARchart_Form* chart);
  // Rebuilds the report and the grid when the chart's build counter moved (or `force`).
  void Refresh(bool force = false);
  void StepFonts(int delta);
  const TTextGrid& Grid() const;
  // The grid of the window's point table as printed: the cells as shown.
  void PrintGridClick();

 protected:
  bool event(QEvent* e) override;
  void Recompute() override;

 private:
  void WriteReport();

  QPointer<TVARchart_Form> chart_;
  int seenBuild_ = -1;
  TVarPointTable points_;
  TChartInfoInputs inputs_;
  TChartInfoResult result_;
  std::string title_;
};

// The window's decimals and report sizes, kept for the program run (the window itself is
// destroyed when closed).
struct TChartInfoSettings {
  int Decimals = 4;
  int HeadingSize = ChartInfoHeadingSize;
  int TitleSize = ChartInfoTitleSize;
  int BodySize = ChartInfoBodySize;
};
TChartInfoSettings& ChartInfoSettings();
// Back to the start values (tests).
void ResetChartInfoSettings();

// Creates the window on first use, rebuilds it when the chart changed and shows it with
// "Return to " + callerName. The variables chart window calls it with "Variables Chart".
void ShowChartInfo(TVARchart_Form* chart, const QString& callerName);

}  // namespace sorvel
