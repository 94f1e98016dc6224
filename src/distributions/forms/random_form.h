// "Random Sequences": random orderings of From..To, a number of times, written as rows,
// columns side by side or one column, with the report's own font commands.
#pragma once

#include <cstdint>
#include <optional>

#include "distributions/random_sequences.h"
#include "ui/analysis_form.h"

class QButtonGroup;
class QSpinBox;

namespace sorvel {

class TRandomForm : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TRandomForm(QWidget* owner);

  QSpinBox* SpinEdit_From = nullptr;
  QSpinBox* SpinEdit_To = nullptr;
  QSpinBox* SpinEdit_Times = nullptr;
  QButtonGroup* RadioGroup_Output = nullptr;  // Horizontal Rows, Vertical Columns, Single Column
  QPushButton* CalcButton = nullptr;
  TReportView* RichEdit = nullptr;
  QAction* IncreaseFontAction = nullptr;
  QAction* DecreaseFontAction = nullptr;
  int TitleSize = RandomTitleSize;
  int BodySize = RandomBodySize;

  std::string CommandName() const override { return RandomSequencesCommand; }
  void CalcButtonClick();
  void IncreaseFont();  // not above a title size of 72
  void DecreaseFont();  // not below a body size of 6

 private:
  std::optional<std::uint64_t> seed_;
};

}  // namespace sorvel
