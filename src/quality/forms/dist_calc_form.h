// "Distribution Calculations": the capability analysis's companion that answers
// proportions and values from its fitted model, beside the sample's own counts.
#pragma once

#include "quality/distribution_calculations.h"
#include "ui/analysis_form.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace sorvel {

class TForm_DistCalc : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_DistCalc(QWidget* owner);
  ~TForm_DistCalc() override;

  QLabel* Label_DistTitle = nullptr;
  QLabel* Label_MeasureTitle = nullptr;
  QGroupBox* WantRadioGroup = nullptr;
  QButtonGroup* Want = nullptr;  // w - 1
  QGroupBox* RadioGroup_Display = nullptr;
  QButtonGroup* Display = nullptr;
  QLabel* Label_Value = nullptr;
  QLabel* Label_Dtype = nullptr;
  QLabel* Label_Result = nullptr;
  QLabel* Label_Observed = nullptr;
  QLineEdit* Edit_Value = nullptr;
  QLineEdit* Edit_Result = nullptr;
  QLineEdit* Edit_Observed = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  QPushButton* Button_Action = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Close

  // The analysis whose model it answers from: the capability analysis's sample options
  // (measures, distribution, ...). The labels follow; the model is fitted once here.
  void SetAnalysis(const TOptions& sampleOptions);

  std::string CommandName() const override { return DistributionCalculationsCommand; }
  TOptions CurrentOptions() const override;
  // Compute: both answer boxes ("Error" in both when there is nothing to answer).
  void Button_ActionClick();
  // The labels and boxes as the command prints them.
  std::vector<std::string> ShownLines() const;

 protected:
  void Recompute() override { Button_ActionClick(); }

 private:
  void Relabel();  // labels and the entry's key filter by "&Want" and "&Display"

  TOptions sample_;
  TDistCalcModel model_;
};

}  // namespace sorvel
