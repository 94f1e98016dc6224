// "EWMA/CUSUM Chart Setup": the columns and subgroup layout of the variables chart, sets,
// the chart and its parameters, target and sigma; "Design..." solves L or h for a wanted
// in-control run length; Action opens the chart window. The core
// (quality/ewma_cusum_charts.h) computes and refuses.
#pragma once

#include <QPointer>
#include <cstdint>

#include "data/data_state.h"
#include "quality/ewma_cusum_charts.h"
#include "quality/forms/control_chart_form.h"
#include "ui/analysis_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace sorvel {

class TDualListPicker;
class TSingleVarPicker;

inline constexpr const char* EwmaCusumSetupCaption = "EWMA/CUSUM Chart Setup";

class TForm_EwmaCusumSetup : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_EwmaCusumSetup(QWidget* owner);

  TDualListPicker* Picker = nullptr;
  QListWidget* DataVarList = nullptr;
  QListWidget* ListBox_ChartVar = nullptr;
  TSingleVarPicker* Edit_Sample = nullptr;
  QCheckBox* CheckBox_n = nullptr;  // "Constant Sample Size"
  QLineEdit* Edit_n = nullptr;
  QCheckBox* CheckBox_Rows = nullptr;  // "Subgroups in Rows"
  TSingleVarPicker* Edit_Sets = nullptr;
  QCheckBox* CheckBox_PerSet = nullptr;
  QLineEdit* Edit_LimitsSet = nullptr;
  QComboBox* ComboBox_Chart = nullptr;
  QLineEdit *Edit_Lambda = nullptr, *Edit_L = nullptr, *Edit_K = nullptr, *Edit_H = nullptr;
  QLineEdit* Edit_HeadStart = nullptr;
  QLineEdit *Edit_Target = nullptr, *Edit_Sigma = nullptr;
  QComboBox* ComboBox_Sigma = nullptr;
  QCheckBox *CheckBox_Reset = nullptr, *CheckBox_FIR = nullptr, *CheckBox_SteadyState = nullptr;
  QLineEdit* Edit_Shifts = nullptr;
  QPushButton* Button_Design = nullptr;
  QPushButton* Button_Action = nullptr;

  std::string CommandName() const override { return EwmaCusumChartsCommand; }
  TOptions CurrentOptions() const override;
  void Refresh();
  // Action: computed and refused as the command does it, then the chart window. False when
  // a message stopped it.
  bool CalcButtonClick();
  // Design: L (EWMA, for the typed lambda) or h (CUSUM, for the typed k) whose in-control
  // ARL is `arl0` goes into its box; false with a message when it cannot.
  bool Design(const QString& arl0);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillLists();
  void DesignClick();
  std::int32_t seenNewData_ = -1, seenColumns_ = -1;
};

class TEwmaCusumInfo_Form;

// The chart window: the EWMA (z with its limits) or the CUSUM (C+ and -C- with ±H) of one
// chart variable, chosen from a selection list as in the variables chart; View
// "Steady-State Limits" and "Show Data" run the command again with those options.
// Recalculate (F9) runs it again on the data and rules of now, as does coming back to the
// window after they changed; "Chart Information" shows the command's report.
class TEwmaCusumChart_Form : public TControlChartForm {
  Q_OBJECT
 public:
  explicit TEwmaCusumChart_Form(QWidget* owner);
  QListWidget* ListBox_Selection = nullptr;
  QAction* RecalculateAction = nullptr;
  QAction* DisplayViolationsAction = nullptr;
  QAction* DisplayCodesAction = nullptr;
  QAction* SteadyStateAction = nullptr;
  QAction* ShowDataAction = nullptr;
  QAction* ChartInformationAction = nullptr;
  QPushButton* Button_ChartInformation = nullptr;

  // Shows the result of `options` (the setup's), the chart of the same name as before when
  // there is one; false with the refusal in `error`.
  bool Open(const TOptions& options, std::string& error);
  // F9: the same options on the data set and rules of now; a refusal is shown and leaves
  // no chart. Another data set than the charted one closes the window (its setup must
  // run again).
  void Recalculate();
  // Advanced by every result shown (and when the chart is cleared).
  int RunCount() const { return runCount_; }
  // The report's decimals (also the tags') and whether it holds the point table: report
  // options, so nothing is computed again.
  int Decimals() const;
  void SetReportOptions(int decimals, bool pointTable);
  // The report window, made on first use and shown.
  TEwmaCusumInfo_Form* ShowChartInfo();
  const TEwmaCusumResult& Result() const { return result_; }
  const TOptions& Options() const { return options_; }
  // The chart shown (-1: none), an index of Result().Charts.
  int Current() const { return current_; }
  void Select(int index);  // the selection list's item
  // The View state as the menus hold it.
  TChartViewOptions ViewOptions() const;
  std::string CommandLine() const override;

 protected:
  void DrawChart() override;
  void UpdateCommands() override;
  bool event(QEvent* e) override;

 private:
  void Clear();
  TOptions options_;
  TEwmaCusumResult result_;
  int current_ = -1;
  int runCount_ = 0;
  // The data set and counters the result was computed from.
  const TDataList* dataUsed_ = nullptr;
  TChangeStamp stamp_;
  QPointer<TEwmaCusumInfo_Form> info_;
};

// "EWMA/CUSUM Chart Information": the command's report of the chart window's result (run
// lengths, target and sigma, the point table with its codes, the CUSUM's signals), with
// its decimals and "Point Table"; Copy Command Line gives the line that prints it.
class TEwmaCusumInfo_Form : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TEwmaCusumInfo_Form(TEwmaCusumChart_Form* chart);

  TReportView* RichEdit = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit = nullptr;
  QCheckBox* CheckBox_PointTable = nullptr;

  std::string CommandName() const override { return EwmaCusumChartsCommand; }
  TOptions CurrentOptions() const override;
  // Written again when the chart's result changed since (or `force`).
  void Refresh(bool force = false);

 protected:
  void Recompute() override;
  void WindowActivated() override { Refresh(); }

 private:
  QPointer<TEwmaCusumChart_Form> chart_;
  int seenRun_ = -1;
};

inline constexpr const char* EwmaCusumInfoCaption = "EWMA/CUSUM Chart Information";
// Results with more points than this open their report without the point table: a report
// view takes seconds for a hundred thousand lines. Ticking "Point Table" adds it.
inline constexpr std::size_t InfoPointTableLimit = 20000;

// The one chart window (made on first use), or nullptr.
TEwmaCusumChart_Form* EwmaCusumChartForm();

}  // namespace sorvel
