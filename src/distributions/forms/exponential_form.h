// "Exponential Distribution": the areas above and below an X value of the exponential
// distribution from a minimum with a mean, or the X values that cut off an area, with the
// density and the upper area shaded.
#pragma once

#include "distributions/exponential.h"
#include "ui/picture_report_form.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace sorvel {

class TExponentialForm : public TPictureReportForm {
  Q_OBJECT
 public:
  explicit TExponentialForm(QWidget* owner);
  ~TExponentialForm() override;

  QLineEdit* MinEdit = nullptr;
  QLineEdit* MeanEdit = nullptr;
  QLineEdit* XEdit = nullptr;
  QLabel* XvalueLabel = nullptr;
  QButtonGroup* WantRadioGroup = nullptr;  // 0 Area, 1 Value
  QCheckBox* CheckBox_Percent = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  QPushButton* Button_Action = nullptr;

  std::string CommandName() const override { return ExponentialCommand; }
  void Button_ActionClick();

  // The X box's label and key filter from the mode and the percent box (no computation).
  void UpdateLabels();

 protected:
  void Recompute() override;
};

}  // namespace sorvel
