// "Power Curves": the power of a one-sided z test as a text chart with the curve drawn
// beside it, from a mean, its standard error, the critical value and the step of the true
// mean.
#pragma once

#include "distributions/power_curves.h"
#include "ui/analysis_form.h"
#include "ui/chart_view.h"

class QLineEdit;
class QSplitter;

namespace sorvel {

class TPowerForm : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TPowerForm(QWidget* owner);

  QLineEdit* Edit_Mean = nullptr;
  QLineEdit* Edit_StdErr = nullptr;
  QLineEdit* Edit_Limit = nullptr;
  QLineEdit* Edit_Interval = nullptr;
  TDecimalSpinEdit* DecimalSpinEdit1 = nullptr;
  QPushButton* CalcButton = nullptr;
  TReportView* RichEdit = nullptr;
  TChartView* ChartView = nullptr;  // the curve the last run drew
  QSplitter* Splitter_Output = nullptr;
  QAction* IncreaseFontAction = nullptr;
  QAction* DecreaseFontAction = nullptr;

  // The report's sizes; the font commands move both by one point.
  int TitleSize = PowerCurveTitleSize;
  int BodySize = PowerCurveBodySize;
  // The width the text chart needs beside a narrow curve: the window never gets narrower.
  int MinFormWidth = 0;

  std::string CommandName() const override { return PowerCurvesCommand; }
  void CalcButtonClick();
  void IncreaseFont();  // nothing at a title size of 72
  void DecreaseFont();  // nothing at a body size of 6

  // The drawn curve for Copy Graph and printing (with the report).
  bool HasGraphic() const override;
  void PaintGraphic(QPainter& painter, const QRectF& target) const override;
  bool PrintsGraphic() const override { return true; }

 protected:
  void Recompute() override { CalcButtonClick(); }
  bool event(QEvent* e) override;
};

}  // namespace sorvel
