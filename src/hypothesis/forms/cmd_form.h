// "Critical Mean Difference": the smallest significant difference of two group means for
// Tukey's, Bonferroni's, Scheffe's or the t procedure, from typed summary figures.
#pragma once

#include "hypothesis/forms/typed_test_form.h"

namespace sorvel {

class TCMD_Form : public TTypedTestForm {
  Q_OBJECT
 public:
  explicit TCMD_Form(QWidget* owner);

  QLineEdit* AlphaEdit = nullptr;
  QLineEdit* GroupsEdit = nullptr;
  QLabel* Label_Groups = nullptr;
  QLineEdit* MSEEdit = nullptr;
  QLineEdit* dfMSEEdit = nullptr;
  QLineEdit* n1Edit = nullptr;
  QLineEdit* n2Edit = nullptr;
  QButtonGroup* Method_RadioGroup = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;

  // The groups box is hidden for the t-test and counts tests for Bonferroni.
  void MethodChanged();
};

}  // namespace sorvel
