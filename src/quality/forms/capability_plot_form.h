// "Capability/Performance & Distribution Analysis" (TForm_CapabilityPlot): the samples of
// the setup's choices in a selection list, the statistics grid of the chosen one and its
// histogram or probability plot. Everything shown comes from the analysis's own functions
// (quality/capability_analysis.h) run with the window's options.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

#include "quality/capability_analysis.h"
#include "ui/analysis_window.h"
#include "ui/chart_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;

namespace sorvel {

class TResultGrid;
class TForm_FixedDistParam;
class TForm_DistCalc;

inline constexpr const char* CapabilityPlotCaption =
    "Capability/Performance & Distribution Analysis";

class TForm_CapabilityPlot : public TChartForm, public TAnalysisWindow {
  Q_OBJECT
 public:
  explicit TForm_CapabilityPlot(QWidget* owner);

  // The setup's options: loads the samples, fills the selection list, selects its first
  // item and draws.
  void Start(const TOptions& setupOptions);

  std::string CommandName() const override { return CapabilityAnalysisCommand; }
  // The setup's options with the window's controls.
  TOptions CurrentOptions() const override;
  std::string CommandLine() const override;

  QListWidget* ListBox_Selection = nullptr;
  QComboBox* ComboBox_Set = nullptr;  // "Set=All", "Set=" + value (with a set variable)
  QLabel* Label_Analysis = nullptr;
  QRadioButton* RadioButton_Capability = nullptr;
  QRadioButton* RadioButton_Performance = nullptr;
  QComboBox* ComboBox_Dist = nullptr;
  QPushButton* Button_SetParameters = nullptr;  // "Set Distribution Parameters"
  QPushButton* Button_DistCalc = nullptr;       // "Distribution Calculations"
  QLabel* Label_Dist = nullptr;
  QCheckBox* CheckBox_Stats = nullptr;
  QCheckBox* CheckBox_Parameters = nullptr;
  QCheckBox* CheckBox_Fit = nullptr;
  QCheckBox* CheckBox_Capability = nullptr;  // "Capability" / "Performance"
  QCheckBox* CheckBox_Interpolate = nullptr;
  QSpinBox* SpinEdit_Decimals = nullptr;
  QTabBar* TabControl_Pages = nullptr;  // "Histogram", "Probability Plot"
  QCheckBox* CheckBox_LinearPlot = nullptr;
  QCheckBox* CheckBox_IntervalSize = nullptr;
  QLineEdit* Edit_IntervalSize = nullptr;
  QCheckBox* CheckBox_FirstMidpoint = nullptr;
  QLineEdit* Edit_FirstMidpoint = nullptr;
  QCheckBox* CheckBox_ConstantX = nullptr;
  QLabel* Label_SizeUsed = nullptr;
  QLabel* Label_FirstUsed = nullptr;
  TResultGrid* StringGrid_Param = nullptr;
  QAction* RelativeAction = nullptr;        // "&Relative Frequencies"
  QAction* ProcessLimitsAction = nullptr;   // "Display Process &Limits"
  QAction* SpecificationsAction = nullptr;  // "&Display Specifications"
  QAction* FileModsAction = nullptr;        // "Add File &Modifications to Chart"
  QAction* IntervalsAction = nullptr;       // "Confidence &Intervals"

  // The last sample computed (tests, the registry walk).
  const TCapabilityResult& Result() const { return result_; }
  // The "Fixed Distribution Parameters" dialog (created on first use by the button).
  TForm_FixedDistParam* FixedDialog();
  // Selection list and charts cleared, the setup shown, when the data changed since Start.
  bool CheckData();
  // "Distribution Calculations": the calculator shown for the window's current model.
  void OpenDistCalc();

 protected:
  void DrawChart() override;
  bool event(QEvent* e) override;

 private:
  void ModeChosen();
  void ShowControls();
  void Clear();
  void FillSelection(int row);
  void SetChosen();
  // The calculator's labels and model follow the distribution and the selected sample.
  void UpdateDistCalc();

  TOptions setup_;
  TFixedDistParams fixed_;
  TForm_FixedDistParam* fixedDialog_ = nullptr;
  TCapabilitySetup loaded_;
  QPointer<TForm_DistCalc> distCalc_;  // opened by "Distribution Calculations"
  TCapabilityData data_;
  TCapabilityResult result_;
  int remembered_ = DistNormal;  // the distribution performance mode set aside
  std::int32_t seenChanges_ = -1, seenNewData_ = -1;
};

// Opens the window (created on first use) for the setup's options, remembering the caller
// for "Return to " + callerName.
void ShowCapabilityPlot(const TOptions& setupOptions, QWidget* caller, const QString& callerName);
// The window, when it exists (tests).
TForm_CapabilityPlot* CapabilityPlotForm();

}  // namespace sorvel
