// "Measurement Systems Analysis": the setup of appraisers, trials and the standard, the
// "Item Analysis" grid and the "System Analysis" report.
#pragma once

#include <string>

#include "data/data_state.h"
#include "quality/msa.h"
#include "quality/msa_setup.h"
#include "ui/analysis_form.h"
#include "ui/chart_view.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGridLayout;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace sorvel {

class TForm_MSA : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_MSA(QWidget* owner);

  TMSASetup Setup;
  int TitleSize = 10, BodySize = 8;

  QTabWidget* PageControl = nullptr;  // "Setup", "Item Analysis", "System Analysis", "Chart"
  QListWidget* DataVarList = nullptr;
  QPushButton* IncludeBtn1 = nullptr;  // ">"
  QPushButton* ExcludeBtn1 = nullptr;  // "<"
  QPushButton* Button_Std = nullptr;   // "Set Standard"
  QSpinBox* SpinEdit_AP = nullptr;     // "&Appraisers:"
  QTableWidget* StringGrid_Var = nullptr;
  QGroupBox* RadioGroup_DataLevel = nullptr;
  QButtonGroup* DataLevel = nullptr;
  QGroupBox* RadioGroup_RSCalc = nullptr;
  QButtonGroup* RSCalc = nullptr;
  QGroupBox* RadioGroupSigmas = nullptr;
  QButtonGroup* Sigmas = nullptr;
  QComboBox* ConfComboBox = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit = nullptr;
  QCheckBox* CheckBox_Range = nullptr;
  QLineEdit* Edit_Range = nullptr;
  QCheckBox* CheckBox_USL = nullptr;
  QLineEdit* Edit_USL = nullptr;
  QCheckBox* CheckBox_LSL = nullptr;
  QLineEdit* Edit_LSL = nullptr;
  QToolButton* ToolButton_CrossTabs = nullptr;
  QTableWidget* StringGrid_ItemInfo = nullptr;
  TReportView* RichEdit = nullptr;
  TChartView* ChartView = nullptr;  // the "Chart" page: the gauge study's chart
  // The method's rows (interval data: the first StudyIntervalRows) and the agreement's.
  QGridLayout* StudyGrid = nullptr;
  static constexpr int StudyIntervalRows = 4;

  void IncludeBtn1Click();
  void ExcludeBtn1Click();
  void Button_StdClick();
  void ResetSetup();
  std::string CommandName() const override { return MeasurementSystemsAnalysisCommand; }
  // The setup and controls as the command's options, for the page asked.
  TOptions OptionsFor(TMSAPage page) const;
  TOptions CurrentOptions() const override;
  // The output pages are offered (data, and every row with a first measure).
  bool OutputsShown() const;

 protected:
  void Recompute() override;
  bool HasGraphic() const override;
  void PaintGraphic(QPainter& painter, const QRectF& target) const override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Activated();
  void ShowSetup();
  void UpdateButtons();
  void DataLevelClick();
  void SpecBoxClick(QCheckBox* box);
  void PageChanged(int page);
  void ShowItemGrid();
  void WriteReport(bool keepPosition);
  void FontStep(int delta);
  void ApplySpecFill(const TMSASpecFill& fill);

  TChangeStamp seen_;
  bool filling_ = false;
  int reportStep_ = 0;
};

}  // namespace sorvel
