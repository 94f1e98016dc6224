/*
 * Runs the autocorrelation command on one measured column over a range of lags and appends each
 * report to the window's report view. FillList rebuilds the measure combo when new data, a column
 * change or an empty combo calls for it, selecting the remembered or first measure. It then calls
 * LoadMeasure, which loads the column's series, limits both lag spin boxes to 1..m and resets them
 * for another measure or value count. A series too short for one lag disables the lags and Action
 * and shows the too-few message. Action refreshes through FillList before running, and
 * WindowActivated does the same on each activation.
 */
#include "quality/forms/autocorrelation_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "data/data_state.h"
#include "data/start_columns.h"
#include "ui/key_filter_qt.h"
#include "ui/option_binders.h"
#include "ui/recent_files_menu.h"
#include "ui/window_choices.h"
#include "ui/window_registry.h"

namespace sorvel {

TForm_AutoCorrelation::TForm_AutoCorrelation(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Autocorrelation"), QStringLiteral("Autocorrelation"),
                    AutocorrelationHelpTopic) {
  setObjectName(QStringLiteral("AutoCorrelationForm"));
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;

  auto* controls = new QGridLayout;
  auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text), central);
    l->setBuddy(buddy);
    return l;
  };
  ComboBox_Measure = new QComboBox(central);
  ComboBox_Measure->setObjectName(QStringLiteral("ComboBox_Measure"));
  ComboBox_Measure->setMinimumWidth(180);
  SpinEdit_LagLow = new QSpinBox(central);
  SpinEdit_LagLow->setObjectName(QStringLiteral("SpinEdit_LagLow"));
  SpinEdit_LagHigh = new QSpinBox(central);
  SpinEdit_LagHigh->setObjectName(QStringLiteral("SpinEdit_LagHigh"));
  for (QSpinBox* s : {SpinEdit_LagLow, SpinEdit_LagHigh}) {
    s->setMinimumWidth(80);
    SetKeyFilter(s, IntegerSpinKeyFilter);
  }
  // The column before the lags: a measure sets the lags' range.
  BindColumnOption(*this, ComboBox_Measure, "measure");
  BindControl(*this, SpinEdit_LagLow, "lag-low");
  BindControl(*this, SpinEdit_LagHigh, "lag-high");
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  BindOption(*this, DecimalSpinEdit1, RegisteredOption(AutocorrelationCommand, "decimals"));
  controls->addWidget(label("&Measure:", ComboBox_Measure), 0, 0, Qt::AlignRight);
  controls->addWidget(ComboBox_Measure, 0, 1, 1, 2);
  controls->addWidget(label("&Lag Low:", SpinEdit_LagLow), 1, 0, Qt::AlignRight);
  controls->addWidget(SpinEdit_LagLow, 1, 1);
  controls->addWidget(label("Lag High:", SpinEdit_LagHigh), 2, 0, Qt::AlignRight);
  controls->addWidget(SpinEdit_LagHigh, 2, 1);
  controls->addWidget(label("&Decimals:", DecimalSpinEdit1), 3, 0, Qt::AlignRight);
  controls->addWidget(DecimalSpinEdit1, 3, 1);
  controls->setRowStretch(4, 1);
  top->addLayout(controls);

  auto* run = new QVBoxLayout;
  CheckBox_Clear = new QCheckBox(QStringLiteral("Clear Before Display"), central);
  CheckBox_Clear->setObjectName(QStringLiteral("CheckBox_Clear"));
  run->addWidget(CheckBox_Clear);
  Button_Action = MakeActionButton(central);
  run->addWidget(Button_Action);
  Label_TooFew = new QLabel(QString::fromLatin1(TooFewValuesMessage), central);
  Label_TooFew->setObjectName(QStringLiteral("Label_TooFew"));
  Label_TooFew->setVisible(false);
  run->addWidget(Label_TooFew);
  run->addStretch(1);
  top->addLayout(run);
  top->addStretch(1);
  outer->addLayout(top);

  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  outer->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  // Without a series the lag boxes show nothing and take nothing.
  for (QSpinBox* s : {SpinEdit_LagLow, SpinEdit_LagHigh}) {
    s->setSpecialValueText(QStringLiteral(" "));
    s->setRange(0, 0);
    s->setEnabled(false);
  }
  Button_Action->setEnabled(false);

  connect(Button_Action, &QPushButton::clicked, this, &TForm_AutoCorrelation::Button_ActionClick);
  // `filling_` ignores the index changes FillList makes while clearing and refilling, and -1 is an
  // empty combo. A user's pick is remembered and resets the lags.
  connect(ComboBox_Measure, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (filling_ || i < 0) return;
    WindowChoices().AutoCorrelationMeasure = i;
    LoadMeasure(true);
  });

  DataEditorAction = AddDataFileCommands(QStringLiteral("Autocorrelation Form")).Editor;
  AddRecentFileItems(FileMenu, this);
  CopyGraphAction->setVisible(false);
  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);

  resize(DesignWidth, DesignHeight);
  setMinimumSize(DesignWidth, DesignHeight - 250);
  // Runs last, once every control it touches exists.
  WindowActivated();
}

void TForm_AutoCorrelation::FillList() {
  // An empty combo is refilled even with unchanged counters, so data that arrived later is picked
  // up.
  if (seenNewData_ != NewDataCount || seenColumns_ != ColumnsChangeCount ||
      ComboBox_Measure->count() == 0) {
    seenNewData_ = NewDataCount;
    seenColumns_ = ColumnsChangeCount;
    TDataList& list = DataList();
    // Pending data edits are applied before the column names are read.
    if (list.DataChanged) list.UpdateData();
    filling_ = true;
    ComboBox_Measure->clear();
    if (list.HaveData())
      for (int c = 1; c <= list.MaxCol(); ++c)
        ComboBox_Measure->addItem(QString::fromStdString(list.ColumnName(c)), c);
    // Until the user picks, a measurement rather than the case counter.
    if (ComboBox_Measure->count() > 0)
      ComboBox_Measure->setCurrentIndex(
          WindowChoices().AutoCorrelationMeasure >= 0
              ? std::min(WindowChoices().AutoCorrelationMeasure, ComboBox_Measure->count() - 1)
              : MeasureColumnFirst(list) - 1);
    filling_ = false;
  }
  // Always reloads with `reset` false, so the lags change only if the series changed.
  LoadMeasure(false);
}

void TForm_AutoCorrelation::LoadMeasure(bool reset) {
  // An empty combo yields an invalid value and so 0, which the next check catches.
  const int column = ComboBox_Measure->currentData().toInt();
  if (column < 1) {  // no data: the lags stay as they are
    Button_Action->setEnabled(false);
    return;
  }
  const std::int64_t n = static_cast<std::int64_t>(
      LoadAutocorrelationSeries(DataList(), CurrentDataRules(), column).Values.size());
  // The user's lags stay while the series is the one they were chosen for.
  reset = reset || column != loadedColumn_ || n != loadedCount_;
  loadedColumn_ = column;
  loadedCount_ = n;
  // Example: n = 50 gives m = 40, a range 1..40 and two typed digits; n = 8 gives m below 1, so
  // there are not enough values.
  lagLimit_ = AutocorrelationLagLimit(n);
  const bool enough = lagLimit_ >= 1;
  const int digits = enough ? static_cast<int>(QString::number(lagLimit_).size()) : 1;
  for (QSpinBox* s : {SpinEdit_LagLow, SpinEdit_LagHigh}) {
    // Keeps range and text changes from emitting valueChanged while the boxes are reset.
    QSignalBlocker block(s);
    s->setEnabled(enough);
    // The blank text stands for the range's lowest value: only while there is no lag.
    s->setSpecialValueText(enough ? QString() : QStringLiteral(" "));
    s->setRange(enough ? 1 : 0, enough ? lagLimit_ : 0);
    // Example: with m = 40, at most two digits can be typed.
    if (QLineEdit* edit = s->findChild<QLineEdit*>()) edit->setMaxLength(digits);
  }
  if (enough && reset) {
    QSignalBlocker blockLow(SpinEdit_LagLow), blockHigh(SpinEdit_LagHigh);
    SpinEdit_LagLow->setValue(1);
    SpinEdit_LagHigh->setValue(lagLimit_);
  }
  Label_TooFew->setVisible(!enough);
  Button_Action->setEnabled(enough);
}

void TForm_AutoCorrelation::Button_ActionClick() {
  FillList();
  // FillList may have just disabled Action for a missing or too short series.
  if (!Button_Action->isEnabled()) return;
  const TOutcome outcome = RunAnalysis(AutocorrelationCommand, CurrentOptions(), nullptr);
  // A run that is not Ok leaves the report untouched.
  if (outcome.Status != TOutcome::TStatus::Ok) return;
  SetCurrentReport(RichEdit);
  AppendReportRun(RichEdit, outcome.Report, CheckBox_Clear->isChecked(), Size,
                  BodySize - InitialBodySize);
}

void TForm_AutoCorrelation::IncreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, 1); }

void TForm_AutoCorrelation::DecreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, -1); }

void TForm_AutoCorrelation::WindowActivated() {
  FillList();
  // Makes this window's report the current one again after activation.
  SetCurrentReport(RichEdit);
  UpdateDataFileCommands();
}

}  // namespace sorvel
