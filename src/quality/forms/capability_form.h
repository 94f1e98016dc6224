// "Capability": the calculator of process limits, estimated fractions out of
// specification and capability indices from typed values.
#pragma once

#include "quality/capability_calculator.h"
#include "ui/analysis_form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace sorvel {

class TCapabilityForm : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TCapabilityForm(QWidget* owner);
  ~TCapabilityForm() override;

  QLineEdit* Edit_Mean = nullptr;
  QLineEdit* Edit_Std = nullptr;
  QLineEdit* Edit_USL = nullptr;
  QLineEdit* Edit_Target = nullptr;
  QLineEdit* Edit_LSL = nullptr;
  QCheckBox* CheckBox_USL = nullptr;
  QCheckBox* CheckBox_Target = nullptr;
  QCheckBox* CheckBox_LSL = nullptr;
  QGroupBox* RadioGroup_Dist = nullptr;
  QGroupBox* RadioGroup_Study = nullptr;
  QButtonGroup* Dist = nullptr;   // 0 Normal, 1 Nonnormal
  QButtonGroup* Study = nullptr;  // 0 Short-term, 1 Long-term
  QLineEdit* Edit_UPL = nullptr;
  QLineEdit* Edit_LPL = nullptr;
  QLineEdit* Edit_OutUSL = nullptr;
  QLineEdit* Edit_OutLSL = nullptr;
  QLabel* Label_UPL = nullptr;
  QLabel* Label_LPL = nullptr;
  QLabel* Label_OutUSL = nullptr;
  QLabel* Label_OutLSL = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit = nullptr;
  QPushButton* Button_Action = nullptr;
  TReportView* RichEdit = nullptr;

  std::string CommandName() const override { return CapabilityCommand; }
  void CalcButtonClick();

 protected:
  void Recompute() override { CalcButtonClick(); }

 private:
  // The nonnormal boxes show with "Nonnormal"; each percentage only with its limit.
  void UpdateVisibility();
};

}  // namespace sorvel
