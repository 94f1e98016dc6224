// What the probability-table windows (binomial, Poisson, hypergeometric, geometric) share:
// boxes on a top panel, "&Action", "&Decimals:", the report below with its own title and
// body sizes, and a width they cannot be made narrower than.
#pragma once

#include <string>

#include "ui/analysis_form.h"
#include "ui/key_filter_qt.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace sorvel {

class TProbTableForm : public TAnalysisForm {
  Q_OBJECT
 public:
  TProbTableForm(QWidget* owner, const QString& caption, const QString& subject, int helpTopic,
                 const std::string& command);
  ~TProbTableForm() override;

  // The report's sizes at start; Increase/Decrease Font move both by one point.
  static constexpr int InitialTitleSize = 10;
  static constexpr int InitialBodySize = 8;
  int TitleSize = InitialTitleSize;
  int BodySize = InitialBodySize;

  QPushButton* CalcButton = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  TReportView* RichEdit = nullptr;
  QAction* IncreaseFontAction = nullptr;
  QAction* DecreaseFontAction = nullptr;

  std::string CommandName() const override { return command_; }
  void CalcButtonClick();
  void IncreaseFont();  // not above a title size of 72
  void DecreaseFont();  // not below a body size of 6

 protected:
  void Recompute() override { CalcButtonClick(); }
  // Before the table is written (the geometric window fills an emptied start box).
  virtual void BeforeRun() {}
  // A box of an option in the next row of the top panel, with its label and hint;
  // leaving it regroups its thousands when `regroup`.
  QLineEdit* AddEdit(const char* name, const std::string& option, const QString& label,
                     const QString& hint, TKeyFilter filter, bool regroup,
                     QLabel** labelOut = nullptr);
  // A control of the window's own in the next row, with its label.
  void AddRow(const QString& label, QWidget* control);
  // "&Decimals:" in the next row and "&Action" under the boxes; then the window's width
  // becomes its least.
  void FinishPanel();
  // A box's text as an option: thousands separators out, empty as 0.
  static std::string Plain(const QLineEdit* edit);

  QWidget* Central = nullptr;
  QGridLayout* Boxes = nullptr;
  QVBoxLayout* Side = nullptr;  // beside the boxes: radio groups, check boxes

 private:
  std::string command_;
  int rows_ = 0;
};

}  // namespace sorvel
