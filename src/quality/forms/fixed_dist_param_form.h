// "Fixed Distribution Parameters": the user types a distribution's parameters instead of
// having them estimated from the sample. "Set" checks them and makes them active, "&Reset"
// drops them, Cancel and closing put back what was set before.
#pragma once

#include <array>
#include <functional>

#include <QDialog>

#include "quality/distribution_fit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvel {

inline constexpr int FixedDistParamHelpTopic = 5320;

class TForm_FixedDistParam : public QDialog {
  Q_OBJECT
 public:
  explicit TForm_FixedDistParam(QWidget* owner = nullptr);

  // The parameters in use (Type None when nothing is fixed).
  const TFixedDistParams& Fixed() const { return fixed_; }
  // Called after "Set", "&Reset", Cancel and closing with the parameters in use, so the
  // caller switches its distribution (FixedDistModelCode) and redraws.
  void SetOnChange(std::function<void(const TFixedDistParams&)> onChange) {
    onChange_ = std::move(onChange);
  }

  QComboBox* ComboBox1 = nullptr;
  std::array<QLabel*, 4> Labels{};
  std::array<QLineEdit*, 4> Edits{};
  QPushButton* Button_Action = nullptr;  // "Set"
  QPushButton* Button_Reset = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Help = nullptr;

  void Button_ActionClick();
  void Button_ResetClick();
  void Button_CancelClick();

 public slots:
  void reject() override;

 private:
  struct TFields {
    int Type = 0;
    std::array<QString, 4> Texts{"0", "0", "0", "0"};
  };
  void ShowType();
  TFields ReadFields() const;
  void ShowFields(const TFields& f);
  void Changed();

  TFixedDistParams fixed_;
  TFields setFields_;  // what the last "Set" or "&Reset" left, for Cancel
  std::function<void(const TFixedDistParams&)> onChange_;
};

}  // namespace sorvel
