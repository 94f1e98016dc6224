// "Variable Selection" of the correlation tests (TForm_CorrColSel): two or three columns
// ("Define Columns"), or two columns split by two codes of a reference column ("Define
// Reference", the independent test). Created on demand and freed when closed; the choices
// live program-wide and go back to the first column when the data set's columns change.
#pragma once

#include <QDialog>
#include <cstdint>
#include <limits>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace sorvel {

// Columns 1-based in 16 bits and codes in 32, so column 300 and code 256 stay themselves.
struct TCorrColumnChoice {
  std::uint16_t Variable1 = 1, Variable2 = 1, Variable3 = 1;  // "Define Columns"
  std::uint16_t Reference = 1, RefVariable1 = 1, RefVariable2 = 1;
  std::int32_t Group1 = 1, Group2 = 1;
  bool OK = false;
  std::int32_t SeenColumnsChange = std::numeric_limits<std::int32_t>::min();
};
TCorrColumnChoice& CorrColumnChoice();

class TForm_CorrColSel : public QDialog {
  Q_OBJECT
 public:
  // test: 1 one sample, 2 two independent (the reference page), 3 two dependent.
  TForm_CorrColSel(QWidget* parent, int test);

  QTabWidget* PageControl = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox21 = nullptr;
  QComboBox* ComboBox22 = nullptr;
  QComboBox* ComboBox23 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QSpinBox* SpinEdit2 = nullptr;
  QLabel* Level1Name = nullptr;
  QLabel* Level2Name = nullptr;
  QPushButton* Button_OK = nullptr;
  QPushButton* Button_Cancel = nullptr;
  QPushButton* Button_Data = nullptr;

  void OKClick();
  void DataClick();

 protected:
  void reject() override;

 private:
  void ReferenceChosen(int index);
  void LevelChanged();
  int test_;
  bool filling_ = false;
};

}  // namespace sorvel
