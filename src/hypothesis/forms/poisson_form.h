// "Poisson Rate Tests": one rate against Lo or two rates, from typed counts and units.
#pragma once

#include "hypothesis/forms/typed_test_form.h"

namespace sorvel {

class TPoissonForm : public TTypedTestForm {
  Q_OBJECT
 public:
  explicit TPoissonForm(QWidget* owner);

  QLineEdit* c1Edit = nullptr;
  QLineEdit* c2Edit = nullptr;
  QLineEdit* n1edit = nullptr;
  QLineEdit* n2edit = nullptr;
  QLabel* c1Label = nullptr;
  QLabel* c2Label = nullptr;
  QLabel* n1Label = nullptr;
  QLabel* n2Label = nullptr;
  QButtonGroup* RadioGroup_Sample = nullptr;  // 0 One-Sample, 1 Two-Sample
  QButtonGroup* HypRadioGroup = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;

  // Labels and hypotheses of the chosen sample mode.
  void SampleChanged();
};

}  // namespace sorvel
