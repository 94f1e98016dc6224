// "Correlation Matrix" (TForm_CorrMatrix): row and column variables chosen on "Variable
// Selection", the measure on "Correlation Selection" (a 3 x 3 grid of measurement levels),
// and on "Output Grid" one cell per pair, recomputed whenever the measure, the shown item,
// the level or the decimals change.
#pragma once

#include <QString>
#include <array>
#include <string>

#include "data/data_state.h"
#include "hypothesis/correlation_matrix.h"
#include "ui/analysis_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QPushButton;
class QTabWidget;

namespace sorvel {

class TDualListPicker;
class TResultGrid;

class TForm_CorrMatrix : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_CorrMatrix(QWidget* owner);

  enum { PageVariables = 0, PageCorrelation = 1, PageGrid = 2 };

  QTabWidget* PageControl1 = nullptr;
  TDualListPicker* RowPicker = nullptr;  // "Rows"
  TDualListPicker* ColPicker = nullptr;  // "Columns"
  QListWidget* DataVarList1 = nullptr;
  QListWidget* Varlist1 = nullptr;
  QListWidget* DataVarList2 = nullptr;
  QListWidget* Varlist2 = nullptr;
  QRadioButton* RadioButton_Pearson = nullptr;
  QRadioButton* RadioButton_Spearman = nullptr;
  QRadioButton* RadioButton_PointBiserial1 = nullptr;  // interval rows, nominal columns
  QRadioButton* RadioButton_PointBiserial2 = nullptr;  // nominal rows, interval columns
  QRadioButton* RadioButton_ChiSquare = nullptr;
  QRadioButton* RadioButton_PhiV = nullptr;
  QRadioButton* RadioButton_Lambda = nullptr;
  QLabel* Panel_Heading = nullptr;
  TResultGrid* StringGrid_Corr = nullptr;
  QListWidget* ListBox_Selection = nullptr;
  QComboBox* ConfComboBox = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit = nullptr;
  QCheckBox* CheckBox_MinWidths = nullptr;
  QPushButton* Button_Action = nullptr;  // shows the Output Grid
  std::array<QLabel*, 4> StatusPanels{};

  // The type the radio buttons choose.
  TCorrMatrixType Type() const;
  // The selection list for the type, its first item selected.
  void RebuildSelectionList();
  // The grid from the data set (with the size question per large table).
  void Recalculate();
  void SaveClick();
  bool SaveGridToFile(const QString& path);
  void PrintClick();
  void CopyClick();
  void SelectAllClick();
  // The heading shown above the grid (and printed with it).
  std::string Heading() const;

  std::string CommandName() const override { return CorrelationMatrixCommand; }
  TOptions CurrentOptions() const override;

 protected:
  void Recompute() override;  // "&Decimals:" changed
  void AfterZoom(double ratio) override;
  bool event(QEvent* e) override;

 private:
  void FitToGrid();  // the window widened to show the grid's columns
  void Activated();
  void ListsChanged();
  void PageChanged(int page);
  void TypeClicked();
  void UpdateCommands();
  void UpdateStatusBar();
  void FontStep(int delta);
  void FitSelectionWidth();
  TChangeStamp seen_;
  bool building_ = false;
  int columnWidth_ = 64;  // the grid's narrowest column without "Minimize Column Widths"
};

}  // namespace sorvel
