// "z - Score": a normal value to its z-score and areas, or an upper-tail area to its
// z-score and value, with the normal curve and the z-score marked.
#pragma once

#include <QString>

#include "hypothesis/z_score.h"
#include "ui/picture_report_form.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace sorvel {

class TZscoreForm : public TPictureReportForm {
  Q_OBJECT
 public:
  explicit TZscoreForm(QWidget* owner);
  ~TZscoreForm() override;

  QLineEdit* MeanEdit = nullptr;
  QLineEdit* StdEdit = nullptr;
  QLineEdit* XEdit = nullptr;
  QLabel* MeanLabel = nullptr;
  QLabel* StdLabel = nullptr;
  QLabel* XLabel = nullptr;
  QButtonGroup* WantRadioGroup = nullptr;      // 0 Area, 1 Value (Given upper-tail area)
  QButtonGroup* RadioGroup_Display = nullptr;  // 0 Percent, 1 Proportion, 2 ppm, 3 ppb
  QCheckBox* CheckBox_Zonly = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  QPushButton* Button_Action = nullptr;
  QString valuetext = QStringLiteral("X-&Value:");

  std::string CommandName() const override { return ZScoreCommand; }
  void Button_ActionClick();

  // The value label and the boxes "&z only" hides, from the current choices.
  void UpdateLabels();

 protected:
  void Recompute() override { Button_ActionClick(); }
};

}  // namespace sorvel
