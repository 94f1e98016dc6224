// What the windows of the typed-count tests (Poisson rates, proportions, McNemar) share:
// a grid of boxes, radio groups beside it, "Con&f:", "&Action" and the report page below.
#pragma once

#include <string>

#include "ui/analysis_form.h"
#include "ui/key_filter_qt.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace sorvel {

class TTypedTestForm : public TAnalysisForm {
  Q_OBJECT
 public:
  TTypedTestForm(QWidget* owner, const QString& caption, const QString& subject, int helpTopic,
                 const std::string& command);
  ~TTypedTestForm() override;

  QComboBox* ConfComboBox = nullptr;
  QPushButton* Button_Action = nullptr;
  TReportView* RichEdit = nullptr;

  std::string CommandName() const override { return command_; }
  void Button_ActionClick();

 protected:
  void Recompute() override { Button_ActionClick(); }
  // The box of an option in row `row` of the grid's column pair `pair` (0 or 1), with its
  // label; leaving it regroups its thousands unless `regroup` is false.
  QLineEdit* AddEdit(int row, int pair, const char* name, const std::string& option,
                     const QString& label, TKeyFilter filter, QLabel** labelOut = nullptr,
                     bool regroup = true);
  // A radio group of an option in the column beside the boxes.
  QButtonGroup* AddGroup(const char* name, const std::string& option, QChar accelerator,
                         QGroupBox** boxOut = nullptr);
  // The "Con&f:" combo (and the decimals box when the command has one) under the boxes.
  void AddConfAndDecimals(int row, TDecimalSpinEdit** decimals);
  // A box's text as an option: commas out, empty as 0.
  static std::string Plain(const QLineEdit* edit);

  QGridLayout* Boxes = nullptr;
  QVBoxLayout* Groups = nullptr;
  QWidget* Central = nullptr;

 private:
  std::string command_;
};

}  // namespace sorvel
