// "Expected Mean Squares": the design's factors (fixed or random, levels, the factors each
// is nested within) and the replicates; the report goes to the separate window
// "Expected Mean Squares - Output".
#pragma once

#include <QPointer>
#include <array>

#include "ui/analysis_form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace sorvel {

class TEMSOutput_Form : public TAnalysisForm {
  Q_OBJECT
 public:
  TEMSOutput_Form(QWidget* owner, QWidget* input);

  static constexpr int InitialTitleSize = 10;
  static constexpr int InitialBodySize = 8;
  int TitleSize = InitialTitleSize;
  int BodySize = InitialBodySize;
  TReportView* RichEdit = nullptr;
  QAction* IncreaseFontAction = nullptr;
  QAction* DecreaseFontAction = nullptr;

  // A run's report (written at the initial sizes and zoom 1), at the window's sizes.
  void ShowRun(const TReport& run);
  void IncreaseFont();  // not above a title size of 72
  void DecreaseFont();  // not below a body size of 6
};

class TEMS_form : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TEMS_form(QWidget* owner);

  QSpinBox* SpinEdit_Factors = nullptr;
  QSpinBox* SpinEdit_n = nullptr;
  std::array<QLabel*, 9> RowLabels{};     // "A:" .. "I:"
  std::array<QLabel*, 9> ColumnLabels{};  // "A" .. "I" over the nesting boxes
  std::array<QGroupBox*, 9> RadioGroups{};
  std::array<QButtonGroup*, 9> FixedRandom{};  // 0 "F", 1 "R"
  std::array<QSpinBox*, 9> SpinEdit_Levels{};  // SpinEdit_AL .. SpinEdit_IL
  // CheckBox[i][j]: factor i is nested within factor j (CheckBox<i+1><j+1>).
  std::array<std::array<QCheckBox*, 9>, 9> CheckBox{};
  QPushButton* Button_Action = nullptr;
  QPushButton* Button_Reset = nullptr;
  QAction* ViewOutputAction = nullptr;

  // The output window, created on first use below and to the right of this one.
  TEMSOutput_Form* OutputForm();
  // The distance it is placed down and across: a caption and a frame.
  int OutputOffset() const;

  std::string CommandName() const override;
  TOptions CurrentOptions() const override;
  void Button_ActionClick();
  void ResetClick();
  // Rows, columns and boxes beyond the number of factors are hidden.
  void FactorsChanged(int factors);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<TEMSOutput_Form> output_;
};

}  // namespace sorvel
