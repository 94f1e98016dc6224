// "Scatter Plot" (TForm_ScatterPlot): one column of the data set against another, with a
// fitted curve, its equation and r² in the foot and the line y = x. Every control redraws;
// activation refills the variable lists when the data set's columns changed.
#pragma once

#include <string>

#include "data/data_state.h"
#include "explore/scatter_plot.h"
#include "ui/analysis_window.h"
#include "ui/chart_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollBar;
class QSpinBox;

namespace sorvel {

class TForm_ScatterPlot : public TChartForm, public TAnalysisWindow {
  Q_OBJECT
 public:
  explicit TForm_ScatterPlot(QWidget* owner);

  std::string CommandName() const override { return ScatterPlotCommand; }
  // The columns (by number), the controls and the View ticks as the command's options.
  TOptions CurrentOptions() const override;
  std::string CommandLine() const override;
  TScatterOptions Options() const;

  // The variable lists from the data grid's header row, when the columns changed since
  // they were filled (or always with `force`).
  void FillLists(bool force = false);
  // "Copy &Equation": the equation in the general style onto the clipboard.
  void CopyEquation();
  // The last drawing (tests, Copy Equation).
  const TScatterPlot& Drawing() const { return plot_; }

  QComboBox* ComboBox_X = nullptr;
  QComboBox* ComboBox_Y = nullptr;
  QCheckBox* CheckBox_Line = nullptr;  // "(y = x) &Line"
  QComboBox* ComboBox_Fit = nullptr;   // "&Curve Fit"
  QLabel* Label_EqnDec = nullptr;
  QComboBox* ComboBox_EqnDec = nullptr;  // "Eqn. &Dec:"
  QScrollBar* ScrollBar_PointSize = nullptr;
  QSpinBox* UpDown_Thickness = nullptr;
  QLabel* Label_YValue = nullptr;  // "Y = " of the point under the mouse
  QLabel* Label_XValue = nullptr;  // "X = "
  QAction* OpenDataAction = nullptr;
  QAction* DataEditorAction = nullptr;
  QAction* ProcessIfAction = nullptr;
  QAction* CopyEquationAction = nullptr;
  QAction* FileModsAction = nullptr;  // "Add File &Modifications to Chart"
  QAction* EquationAction = nullptr;  // "Add &Regression Equation to Chart"

 protected:
  void DrawChart() override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FitChanged();
  void EqnDecChanged();
  void ThicknessChanged();
  TScatterPlot plot_;
  std::int32_t columnsChange_ = -1;
  TChangeStamp drawnStamp_;
};

}  // namespace sorvel
