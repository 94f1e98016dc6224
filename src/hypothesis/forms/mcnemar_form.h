// "McNemar's Test": change between two pass/fail measurements of the same units, and
// their agreement.
#pragma once

#include "hypothesis/forms/typed_test_form.h"

class QCheckBox;

namespace sorvel {

class TMcNemarForm : public TTypedTestForm {
  Q_OBJECT
 public:
  explicit TMcNemarForm(QWidget* owner);

  QLineEdit* a_Edit = nullptr;  // P1P2
  QLineEdit* b_Edit = nullptr;  // P1F2
  QLineEdit* C_edit = nullptr;  // F1P2
  QLineEdit* d_edit = nullptr;  // F1F2
  QButtonGroup* HypRadioGroup = nullptr;
  QCheckBox* ExactCheckBox = nullptr;
  QCheckBox* CheckBox_Kappa = nullptr;

  // a and d take part only in kappa: grey without it.
  void KappaChanged();
};

}  // namespace sorvel
