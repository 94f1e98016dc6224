// "Binomial Distribution": the table of the binomial distribution for pi and n, its rows
// labelled by the count r or the proportion r/n.
#pragma once

#include "distributions/forms/prob_table_form.h"

class QAbstractButton;

namespace sorvel {

class TBinomialDist : public TProbTableForm {
  Q_OBJECT
 public:
  explicit TBinomialDist(QWidget* owner);

  QLineEdit* PEdit = nullptr;
  QLineEdit* Nedit = nullptr;
  QButtonGroup* RowLabel = nullptr;
  QAbstractButton* RadioButton_r = nullptr;
  QAbstractButton* RadioButton_Proportion = nullptr;
};

}  // namespace sorvel
