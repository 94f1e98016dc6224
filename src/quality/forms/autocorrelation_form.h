// "Autocorrelation": a measured column's coefficients over a range of lags with a text bar
// chart; each run is appended to the output page after a page mark unless "Clear Before
// Display" is set.
#pragma once

#include <cstdint>

#include "quality/autocorrelation.h"
#include "ui/analysis_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace sorvel {

class TForm_AutoCorrelation : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_AutoCorrelation(QWidget* owner);

  static constexpr int DesignWidth = 640, DesignHeight = 560;
  static constexpr int InitialTitleSize = 10, InitialBodySize = 8;
  int TitleSize = InitialTitleSize, BodySize = InitialBodySize;

  QComboBox* ComboBox_Measure = nullptr;
  QSpinBox* SpinEdit_LagLow = nullptr;
  QSpinBox* SpinEdit_LagHigh = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  QCheckBox* CheckBox_Clear = nullptr;
  QLabel* Label_TooFew = nullptr;  // why "&Action" is disabled for a short series
  QPushButton* Button_Action = nullptr;
  TReportView* RichEdit = nullptr;
  QAction* DataEditorAction = nullptr;
  QAction* IncreaseFontAction = nullptr;
  QAction* DecreaseFontAction = nullptr;

  // The measure list from the data set's columns (the remembered item selected), then the
  // measure loaded.
  void FillList();
  // Loads the measure: its number of values n gives the lags 1..m, m = min(100, n - 10).
  // With `reset` (another measure, other data) Lag Low becomes 1 and Lag High m.
  void LoadMeasure(bool reset);
  // m of the measure as last loaded; below 1 for ten values or fewer.
  int LagLimit() const { return lagLimit_; }
  std::string CommandName() const override { return AutocorrelationCommand; }
  void Button_ActionClick();
  void IncreaseFont();  // not above a title size of 72
  void DecreaseFont();  // not below a body size of 6

 protected:
  void WindowActivated() override;

 private:
  std::int32_t seenNewData_ = -1, seenColumns_ = -1;
  int loadedColumn_ = 0;
  std::int64_t loadedCount_ = -1;
  int lagLimit_ = 0;
  bool filling_ = false;
};

}  // namespace sorvel
