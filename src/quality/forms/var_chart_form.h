// "Variables Chart" (TVARchart_Form): the variables control charts of a setup, one at a
// time, chosen from a selection list; the View menu's commands redraw or rebuild it.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "quality/chart_view_options.h"
#include "quality/forms/control_chart_form.h"
#include "quality/variables_chart.h"
#include "quality/variables_points.h"

class QListWidget;
class QSlider;
class QPushButton;

namespace sorvel {

class TVARchart_Form : public TControlChartForm {
  Q_OBJECT
 public:
  explicit TVARchart_Form(QWidget* owner = nullptr);

  // Open: fills the selection list, draws the first chart that has points. `setupOptions`
  // are the setup's controls as the command's options (for the chart information's line).
  void Open(const TVarChartRequest& request, const TOptions& setupOptions = {});

  QListWidget* ListBox_Selection = nullptr;
  QAction* RecalculateAction = nullptr;
  QAction* DisplayViolationsAction = nullptr;
  QAction* DisplayCodesAction = nullptr;
  QAction* ControlTestsAction = nullptr;
  QAction* DisplayZonesAction = nullptr;
  QAction* WarningLimitsAction = nullptr;
  QAction* ShowAllPointsAction = nullptr;
  QAction* Show3SigmaAction = nullptr;
  QAction* ShowSpecificationsAction = nullptr;
  QAction* RemoveLocationAction = nullptr;
  QAction* ConnectPointsAction = nullptr;
  QAction* ShowBreaksAction = nullptr;
  QAction* ClearPointTextAction = nullptr;
  QAction* AddLimitInformationAction = nullptr;
  QAction* AddFileModificationsAction = nullptr;
  QAction* ChartInformationAction = nullptr;  // "&Chart &Information"
  QPushButton* Button_ChartInformation = nullptr;
  QSlider* TrackBar_Split = nullptr;

  // The chart shown (-1: none) and its point table.
  int Current() const { return current_; }
  const TVarPointTable& Points() const { return points_; }
  const TVarPointTexts& PointTexts() const { return texts_; }
  // The View state as the menus hold it.
  TChartViewOptions ViewOptions() const;
  // What the chart shown is drawn from (no Builder when none is shown); the command's
  // report of a chart is written from the same.
  TVarChartModelInput ModelInput() const;

  void Select(int index);  // the selection list's item

  // Advanced by every build of a chart (and when the chart is cleared).
  int BuildCount() const { return buildCount_; }
  // The run-test settings the chart shown was built with.
  const TControlTestSettings& TestsUsed() const { return testsUsed_; }
  // The chart shown as options of the chart commands: the setup's, the tests it was built
  // with and --select; empty when none is shown.
  TOptions ChartOptions() const;
  // The subgroups' values of the chart shown, read again into `out` (a copy of Points()).
  void LoadPointValues(TVarPointTable& out);
  void Recalculate();  // F9

 protected:
  void DrawChart() override;
  void PointClicked(int series, int point, QPoint globalPos) override;
  bool event(QEvent* e) override;

 private:
  void Rebuild();
  // The builder's transformation error, once per builder: it ran under the editor's
  // rules, so the editor's transformation goes off as the message says.
  void ShowTransformError();
  void UpdateCommands() override;
  void ClearChart();
  std::int64_t ChangeStamp() const;
  // The data set changed or was replaced since the charts were made.
  bool Stale() const;

  TVarChartRequest request_;
  std::unique_ptr<TVarChartBuilder> builder_;
  bool transformErrorShown_ = false;
  std::vector<TVarChartPosition> positions_;
  int current_ = -1;
  TVarPointTable points_;
  TVarPointTexts texts_;
  std::int64_t stamp_ = 0;
  const TDataList* dataUsed_ = nullptr;
  int buildCount_ = 0;
  TControlTestSettings testsUsed_;
  TOptions setupOptions_;
};

// Opens the chart window for a setup's request (creating it on first use): fills the
// selection list, draws the first chart that has points, remembers the caller for
// "Return to " + callerName and shows the window. The setup's Action calls it with
// "Variables Chart Setup Form".
void ShowVariablesChart(const TVarChartRequest& request, QWidget* caller, const QString& callerName,
                        const TOptions& setupOptions = {});
// The window, when it was created (tests).
TVARchart_Form* VariablesChartForm();

}  // namespace sorvel
