// "Geometric Distribution": the table of the trial of the first occurrence for a
// probability pi, from a chosen trial on.
#pragma once

#include "distributions/forms/prob_table_form.h"

class QSpinBox;

namespace sorvel {

class TGeoDistForm : public TProbTableForm {
  Q_OBJECT
 public:
  explicit TGeoDistForm(QWidget* owner);

  QLineEdit* PEdit = nullptr;
  QSpinBox* SpinEdit_Start = nullptr;

 protected:
  void BeforeRun() override;
};

}  // namespace sorvel
