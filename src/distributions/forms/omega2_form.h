// "Omega-Squared Calculation": the importance of an effect of an analysis of variance from
// four figures of its table.
#pragma once

#include "distributions/omega_squared.h"
#include "ui/analysis_form.h"

class QLineEdit;

namespace sorvel {

class TOmega2form : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TOmega2form(QWidget* owner);

  QLineEdit* Edit_SSE = nullptr;
  QLineEdit* Edit_df = nullptr;
  QLineEdit* Edit_SST = nullptr;
  QLineEdit* Edit_MSR = nullptr;
  QPushButton* CalcButton = nullptr;
  TReportView* RichEdit = nullptr;

  std::string CommandName() const override { return OmegaSquaredCommand; }
  void CalcButtonClick();

 protected:
  bool event(QEvent* e) override;
};

}  // namespace sorvel
