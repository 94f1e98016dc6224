// "Proportion Tests": one proportion against Po or two, from proportions or counts.
#pragma once

#include <QString>

#include "hypothesis/forms/typed_test_form.h"

class QCheckBox;

namespace sorvel {

class TProportionForm : public TTypedTestForm {
  Q_OBJECT
 public:
  explicit TProportionForm(QWidget* owner);

  QLineEdit* p1Edit = nullptr;
  QLineEdit* p2Edit = nullptr;
  QLineEdit* n1edit = nullptr;
  QLineEdit* n2edit = nullptr;
  QLabel* p1Label = nullptr;
  QLabel* p2Label = nullptr;
  QLabel* n1Label = nullptr;
  QLabel* n2Label = nullptr;
  QButtonGroup* RadioGroup_Sample = nullptr;  // 0 One-Sample, 1 Two-Sample
  QButtonGroup* HypRadioGroup = nullptr;
  QCheckBox* NPCheckBox1 = nullptr;    // "Enter &Count"
  QCheckBox* ExactCheckBox = nullptr;  // "&Exact Test"
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  // The label strings of the sample mode.
  QString e1s, e2s, h1s, h2s;

  // Labels, hypotheses and key filters of the sample mode and "Enter &Count".
  void Relabel();
};

}  // namespace sorvel
