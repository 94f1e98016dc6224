// "Poisson Distribution": the table of the Poisson distribution with mean lambda.
#pragma once

#include "distributions/forms/prob_table_form.h"

namespace sorvel {

class TPoissonDistForm : public TProbTableForm {
  Q_OBJECT
 public:
  explicit TPoissonDistForm(QWidget* owner);

  QLineEdit* LambdaEdit = nullptr;
};

}  // namespace sorvel
