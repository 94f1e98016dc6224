// "Correlation Tests": typed coefficients, or coefficients computed from the data set's
// columns ("F&ile Data", through the Variable Selection dialog), tested and reported on
// the window's own output page.
#pragma once

#include "hypothesis/correlation_tests.h"
#include "ui/analysis_form.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace sorvel {

class TReportView;

class TCorrelationForm : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TCorrelationForm(QWidget* owner);
  ~TCorrelationForm() override;

  QGroupBox* TestRadioGroup = nullptr;
  QGroupBox* HypRadioGroup = nullptr;
  QButtonGroup* Test = nullptr;  // 0..2: tests 1..3
  QButtonGroup* Hyp = nullptr;   // 0 =, 1 >=, 2 <=
  QLineEdit* r12Edit = nullptr;
  QLineEdit* r34Edit = nullptr;
  QLineEdit* r13edit = nullptr;
  QLineEdit* HoEdit = nullptr;
  QLineEdit* n1Edit = nullptr;
  QLineEdit* n2Edit = nullptr;
  QLabel* r12Label = nullptr;
  QLabel* r34Label = nullptr;
  QLabel* r13Label = nullptr;
  QLabel* HoLabel = nullptr;
  QLabel* n1Label = nullptr;
  QLabel* n2Label = nullptr;
  QComboBox* ConfComboBox = nullptr;
  QPushButton* Button_Action = nullptr;
  QPushButton* Button_FileData = nullptr;
  TReportView* RichEdit = nullptr;

  TCorrTest CurrentTest() const;
  std::string CommandName() const override { return CorrelationTestsCommand; }
  void Button_ActionClick();
  void Button_FileDataClick();
  // Labels, hypothesis items and visibility for the current test and rho.
  void UpdateLabels();
  // What "F&ile Data" does after the dialog's "&OK": the boxes from the data.
  void UseFileData();

 protected:
  void WindowActivated() override;

 private:
  void CorrelationEditLeft(QLineEdit* edit);
  void CountEditLeft(QLineEdit* edit);
};

}  // namespace sorvel
