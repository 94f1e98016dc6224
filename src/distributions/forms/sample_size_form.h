// "Sample Size": six pages (Means, Variances, Proportions, Rates, ANOVA, Correlations),
// each with its edits, its "&Sample" and "Tai&ls" groups, its "&Power" box and its report.
#pragma once

#include <array>

#include "distributions/sample_size.h"
#include "ui/analysis_form.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace sorvel {

class TReportView;

class TSampleSizeForm : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TSampleSizeForm(QWidget* owner);

  QTabWidget* PageControl = nullptr;
  QPushButton* Calc_Button = nullptr;
  std::array<TReportView*, 6> RichEdit{};  // RichEdit1 .. RichEdit6

  int CurrentPage() const;  // 1..6
  // A control of page p by name, letter case ignored (as the window looks them up).
  QWidget* PageControlNamed(int p, const QString& name) const;
  // Whether the page's computations are part of this program yet.
  bool PageBuilt(int p) const;

  std::string CommandName() const override { return SampleSizeCommand; }
  TOptions CurrentOptions() const override;
  void Calc_ButtonClick();

 protected:
  void Recompute() override {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPage(int p);
  void UpdateVisibility(int p);
  void PageChanged();
  std::array<QButtonGroup*, 6> sample_{};
  std::array<QButtonGroup*, 6> tails_{};
};

}  // namespace sorvel
