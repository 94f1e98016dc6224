// "Hypergeometric Distribution": the table of the occurrences in a sample of n drawn
// without replacement from a lot of N, given the lot's share (or count) of occurrences.
#pragma once

#include "distributions/forms/prob_table_form.h"

class QCheckBox;

namespace sorvel {

class THypergeometricForm : public TProbTableForm {
  Q_OBJECT
 public:
  explicit THypergeometricForm(QWidget* owner);

  QLineEdit* Edit_P = nullptr;
  QLabel* Label_P = nullptr;
  QLineEdit* Edit_n = nullptr;
  QLineEdit* Edit_LotN = nullptr;
  QCheckBox* NPCheckBox1 = nullptr;
  // The first box takes a count of occurrences or a share: its caption and keys follow.
  void NPCheckBox1Click();
};

}  // namespace sorvel
