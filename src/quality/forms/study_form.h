// A window made from its command's options: a labelled row per option (the columns from
// the data set, "(none)" first where the column is optional), "&Action", and the report
// with the analysis's chart beside it. The gauge studies, the run chart and the Pareto
// chart use it.
#pragma once

#include <string>
#include <vector>

#include "ui/analysis_form.h"
#include "ui/chart_view.h"

class QComboBox;
class QListWidget;
class QSplitter;

namespace sorvel {

inline constexpr int Type1GaugeHelpTopic = 7910;
inline constexpr int GaugeLinearityHelpTopic = 7920;
inline constexpr int RunChartHelpTopic = 7930;
inline constexpr int ParetoChartHelpTopic = 7940;
inline constexpr int RareEventHelpTopic = 7950;
inline constexpr int HotellingT2HelpTopic = 7960;

class TStudyForm : public TAnalysisForm {
  Q_OBJECT
 public:
  TStudyForm(QWidget* owner, std::string command, const QString& caption, int helpTopic);

  QPushButton* Button_Action = nullptr;
  TReportView* RichEdit = nullptr;
  TChartView* ChartView = nullptr;
  QSplitter* Splitter_Output = nullptr;
  std::vector<QComboBox*> ColumnBoxes;    // one per column option, in the options' order
  std::vector<QListWidget*> ColumnLists;  // one per several-columns option

  std::string CommandName() const override { return command_; }
  void Button_ActionClick();

  bool HasGraphic() const override;
  void PaintGraphic(QPainter& painter, const QRectF& target) const override;
  bool PrintsGraphic() const override { return true; }

 protected:
  void WindowActivated() override;
  void Recompute() override { Button_ActionClick(); }

 private:
  void FillColumns();
  std::vector<QString> ColumnLabels;  // the column options' captions, as ColumnBoxes
  std::vector<bool> ColumnOptional;   // the column may be left at "(none)"
  std::string command_;
  int titleSize_ = 10, bodySize_ = 8;
  long long seenData_ = -1, seenColumns_ = -1;
};

}  // namespace sorvel
