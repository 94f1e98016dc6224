/*
 * Builds the oneway ANOVA window: a measure column, a grouping column with a low and a high code,
 * the analysis type with optional parts, and the report page below. FillLists fills both column
 * combos and restores the indexes kept in WindowChoices. GroupsChanged then sets the code spins
 * from the grouping column's low and high, and UpdateSpinLabels names their levels. The filling_
 * flag keeps the combo handlers from storing choices or resetting codes while the lists are
 * rebuilt. A run sets the shared confidence level, reads the options from the bound controls and
 * appends the report; PlotsClick hands the same selection, described by RunDescription, to the
 * plot window.
 */
#include "hypothesis/forms/oneway_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "data/data_state.h"
#include "data/start_columns.h"
#include "explore/forms/plot_form.h"
#include "explore/plots.h"
#include "hypothesis/oneway_anova.h"
#include "numerics/intervals.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/recent_files_menu.h"
#include "ui/window_choices.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

int CodeOf(double x) {
  return static_cast<int>(std::clamp(std::nearbyint(x), -2147483647.0, 2147483647.0));
}

}  // namespace

// Lays out the columns, the type and the settings in a row above the report, binds the controls to
// the options of OnewayAnovaCommand, wires the handlers and then fills the lists.
TOnewayForm::TOnewayForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Oneway ANOVA"), QStringLiteral("Oneway ANOVA"), 1700) {
  setObjectName(QStringLiteral("OnewayForm"));
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;

  // Columns and codes.
  auto* columns = new QGridLayout;
  auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text), central);
    l->setBuddy(buddy);
    return l;
  };
  ComboBox_Meas = new QComboBox(central);
  ComboBox_Meas->setObjectName(QStringLiteral("ComboBox_Meas"));
  ComboBox_Groups = new QComboBox(central);
  ComboBox_Groups->setObjectName(QStringLiteral("ComboBox_Groups"));
  for (QComboBox* c : {ComboBox_Meas, ComboBox_Groups}) c->setMinimumWidth(150);
  SpinEdit1 = new QSpinBox(central);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit2 = new QSpinBox(central);
  SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
  Label_Spin1 = new QLabel(central);
  Label_Spin1->setObjectName(QStringLiteral("Label_Spin1"));
  Label_Spin2 = new QLabel(central);
  Label_Spin2->setObjectName(QStringLiteral("Label_Spin2"));
  // The range stays 0..0 until GroupsChanged reads the grouping column.
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) {
    s->setRange(0, 0);
    s->setMinimumWidth(90);
    SetKeyFilter(s, IntegerSpinKeyFilter);
  }
  // The columns before the levels: a groups column sets the levels' range.
  BindColumnOption(*this, ComboBox_Meas, "measure");
  BindColumnOption(*this, ComboBox_Groups, "groups");
  BindControl(*this, SpinEdit1, "low-group");
  BindControl(*this, SpinEdit2, "high-group");
  columns->addWidget(label("&Measure:", ComboBox_Meas), 0, 0, Qt::AlignRight);
  columns->addWidget(ComboBox_Meas, 0, 1, 1, 2);
  columns->addWidget(label("&Groups:", ComboBox_Groups), 1, 0, Qt::AlignRight);
  columns->addWidget(ComboBox_Groups, 1, 1, 1, 2);
  columns->addWidget(label("&Low Group:", SpinEdit1), 2, 0, Qt::AlignRight);
  columns->addWidget(SpinEdit1, 2, 1);
  columns->addWidget(Label_Spin1, 2, 2);
  columns->addWidget(label("High Group:", SpinEdit2), 3, 0, Qt::AlignRight);
  columns->addWidget(SpinEdit2, 3, 1);
  columns->addWidget(Label_Spin2, 3, 2);
  columns->setColumnMinimumWidth(2, 90);
  columns->setRowStretch(4, 1);
  top->addLayout(columns);

  // Type and the optional parts.
  // Captions, choices and start values from the command's option declarations.
  auto spec = [](const char* option) -> const TOptionSpec& {
    return RegisteredOption(OnewayAnovaCommand, option);
  };
  RadioGroup1 = new QGroupBox(central);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  // Type is the button group that BindOption builds inside RadioGroup1; its ids drive the
  // dispersion box below.
  Type = BindOption(*this, RadioGroup1, spec("type"), QChar('T'));
  auto* parts = new QVBoxLayout;
  parts->addWidget(RadioGroup1);
  CheckBox_Disp = new QCheckBox(central);
  CheckBox_Disp->setObjectName(QStringLiteral("CheckBox_Disp"));
  BindOption(*this, CheckBox_Disp, spec("dispersion-tests"));
  CheckBox_Pairwise = new QCheckBox(central);
  CheckBox_Pairwise->setObjectName(QStringLiteral("CheckBox_Pairwise"));
  BindOption(*this, CheckBox_Pairwise, spec("pairwise-comparisons"));
  parts->addWidget(CheckBox_Disp);
  parts->addWidget(CheckBox_Pairwise);
  parts->addStretch(1);
  top->addLayout(parts);

  // Settings and the action.
  auto* settings = new QGridLayout;
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  BindOption(*this, DecimalSpinEdit1, spec("decimals"));
  ConfComboBox = new QComboBox(central);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  BindOption(*this, ConfComboBox, spec("conf"));
  settings->addWidget(label("&Decimals:", DecimalSpinEdit1), 0, 0, Qt::AlignRight);
  settings->addWidget(DecimalSpinEdit1, 0, 1);
  settings->addWidget(label("&Conf:", ConfComboBox), 1, 0, Qt::AlignRight);
  settings->addWidget(ConfComboBox, 1, 1);
  CheckBox_Clear = new QCheckBox(QStringLiteral("Clear Before Display"), central);
  CheckBox_Clear->setObjectName(QStringLiteral("CheckBox_Clear"));
  // Checked at start, so each run replaces the report unless the user unticks it.
  CheckBox_Clear->setChecked(true);
  settings->addWidget(CheckBox_Clear, 2, 0, 1, 2);
  Button_Action = MakeActionButton(central);
  settings->addWidget(Button_Action, 3, 0, 1, 2);
  settings->setRowStretch(4, 1);
  top->addLayout(settings);
  top->addStretch(1);
  outer->addLayout(top);

  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  outer->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  connect(Button_Action, &QPushButton::clicked, this, &TOnewayForm::Button_ActionClick);
  // While filling_ is set, clearing gives -1 and refilling gives index 0; neither is kept as the
  // user's choice.
  connect(ComboBox_Meas, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!filling_ && i >= 0) WindowChoices().OnewayMeasure = i;
  });
  // Only a user's pick of grouping column is remembered and resets the codes; during a refill,
  // FillLists calls GroupsChanged once itself.
  connect(ComboBox_Groups, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (filling_ || i < 0) return;
    WindowChoices().OnewayGroups = i;
    GroupsChanged();
  });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TOnewayForm::UpdateSpinLabels);
  connect(SpinEdit2, &QSpinBox::valueChanged, this, &TOnewayForm::UpdateSpinLabels);
  // Dispersion tests are hidden for Kruskal-Wallis (id 2) and shown for the other two types.
  connect(Type, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) CheckBox_Disp->setVisible(id != 2);
  });

  // Commands of this window.
  const TDataFileCommands dataCommands = AddDataFileCommands(
      QStringLiteral("Oneway Form"),
      {QString(), QStringLiteral("&Open Data File"), QStringLiteral("&Data Editor")});
  OpenDataAction = dataCommands.Open;
  DataEditorAction = dataCommands.Editor;
  AddRecentFileItems(FileMenu, this);
  CopyGraphAction->setVisible(false);

  PlotsAction = new QAction(QStringLiteral("&Plots"), this);
  PlotsAction->setObjectName(QStringLiteral("PlotsAction"));
  PlotsAction->setToolTip(QStringLiteral("Plots"));
  connect(PlotsAction, &QAction::triggered, this, &TOnewayForm::PlotsClick);
  ViewMenu->addAction(PlotsAction);

  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);

  resize(DesignWidth, DesignHeight);
  // The height may shrink by up to 250 below the design size; the width may not shrink.
  setMinimumSize(DesignWidth, DesignHeight - 250);
  // FillLists comes first; the FillLists call inside WindowActivated then returns early unless the
  // lists are still empty.
  FillLists();
  WindowActivated();
}

void TOnewayForm::FillLists() {
  // If nothing changed since the last fill and the lists hold columns, the lists and the user's
  // picks are kept.
  if (seenNewData_ == NewDataCount && seenColumns_ == ColumnsChangeCount &&
      ComboBox_Meas->count() > 0)
    return;
  seenNewData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  TDataList& list = DataList();
  if (list.DataChanged) list.UpdateData();
  filling_ = true;
  ComboBox_Meas->clear();
  ComboBox_Groups->clear();
  // With no data both combos stay empty and n is 0, which disables the action button and Plots
  // below.
  if (list.HaveData())
    for (int c = 1; c <= list.MaxCol(); ++c) {
      const QString name = QString::fromStdString(list.ColumnName(c));
      ComboBox_Meas->addItem(name, c);
      ComboBox_Groups->addItem(name, c);
    }
  const int n = ComboBox_Meas->count();
  if (n > 0) {
    // The picks of an earlier opening in this run; until the user picks, a measurement by
    // a grouping column, two different columns.
    const TWindowChoices& kept = WindowChoices();
    // Kept indexes are clamped to the list, so a kept 5 with 3 columns gives 2. The start-column
    // helpers return 1-based columns, hence the -1 to make an index.
    const int measure = kept.OnewayMeasure >= 0 ? std::min(kept.OnewayMeasure, n - 1)
                                                : MeasureColumnFirst(list) - 1;
    const int groups = kept.OnewayGroups >= 0 ? std::min(kept.OnewayGroups, n - 1)
                                              : GroupsColumnFor(list, measure + 1) - 1;
    ComboBox_Meas->setCurrentIndex(measure);
    ComboBox_Groups->setCurrentIndex(groups);
  }
  filling_ = false;
  // Called once after the refill, because the combo handlers were suppressed while filling.
  GroupsChanged();
  Button_Action->setEnabled(n > 0);
  PlotsAction->setEnabled(n > 0);
}

void TOnewayForm::GroupsChanged() {
  TDataList& list = DataList();
  const int c = ComboBox_Groups->currentData().toInt();
  int low = 0, high = 0;
  // Only a valid column with a known range (Highlow) sets the codes; otherwise both spins are held
  // at 0..0.
  if (c >= 1 && c <= list.MaxCol() && list.Highlow[c]) {
    low = CodeOf(list.ColumnLow[c]);
    high = CodeOf(list.ColumnHigh[c]);
  }
  // The range is set first, with signals blocked, so that values clamped by setRange do not
  // trigger UpdateSpinLabels.
  for (QSpinBox* s : {SpinEdit1, SpinEdit2}) {
    QSignalBlocker block(s);
    s->setRange(low, high);
  }
  {
    // The codes are then set to the two ends, so codes 1..4 give low 1 and high 4; the labels are
    // updated once below.
    QSignalBlocker block1(SpinEdit1), block2(SpinEdit2);
    SpinEdit1->setValue(low);
    SpinEdit2->setValue(high);
  }
  UpdateSpinLabels();
}

void TOnewayForm::UpdateSpinLabels() {
  TDataList& list = DataList();
  const int c = ComboBox_Groups->currentData().toInt();
  // Both labels stay empty unless the column is valid and LevelCount reports levels for it.
  const bool levels = c >= 1 && c <= list.MaxCol() && list.LevelCount(c) > 0;
  Label_Spin1->setText(levels ? QString::fromStdString(list.GetLevelName(c, SpinEdit1->value()))
                              : QString());
  Label_Spin2->setText(levels ? QString::fromStdString(list.GetLevelName(c, SpinEdit2->value()))
                              : QString());
}

void TOnewayForm::Button_ActionClick() {
  FillLists();
  if (ComboBox_Meas->count() == 0) return;
  // The level is shared: the Plots window this one opens draws its intervals at it. A text
  // that does not read leaves the last level.
  SharedConfI().SetConfText(ConfComboBox->currentText().toStdString());
  // No report view is passed; the report is appended to RichEdit only when the outcome is Ok, so a
  // failed run leaves the page as it was.
  const TOutcome outcome = RunAnalysis(OnewayAnovaCommand, CurrentOptions(), nullptr);
  if (outcome.Status != TOutcome::TStatus::Ok) return;
  SetCurrentReport(RichEdit);
  // BodySize - InitialBodySize passes the user's font steps (for example 10 - 8 = 2), so new text
  // matches the current size.
  AppendReportRun(RichEdit, outcome.Report, CheckBox_Clear->isChecked(), Size,
                  BodySize - InitialBodySize);
}

TRunInfo TOnewayForm::RunDescription() const {
  TDataList& list = DataList();
  TRunInfo ri;
  // The plot window reads the measure by the codes Afirst..Alast of the grouping column.
  ri.ColRefRun = LoadMeasureByLevel;
  ri.measure = ComboBox_Meas->currentData().toInt();
  ri.index = ComboBox_Groups->currentData().toInt();
  ri.Afirst = SpinEdit1->value();
  ri.Alast = SpinEdit2->value();
  // Names are set only for column numbers in range; an empty combo gives 0 and leaves the names at
  // their defaults.
  if (ri.measure >= 1 && ri.measure <= list.MaxCol())
    ri.MeasureName = list.ColumnTitleOrName(ri.measure);
  if (ri.index >= 1 && ri.index <= list.MaxCol()) ri.GroupName = list.ColumnTitleOrName(ri.index);
  return ri;
}

void TOnewayForm::PlotsClick() {
  FillLists();
  if (ComboBox_Meas->count() == 0) return;
  // qobject_cast gives null when the shown form is not a TPlot_Form, and then nothing happens.
  auto* plots = qobject_cast<TPlot_Form*>(ShowForm(PlotsCommand));
  if (!plots) return;
  plots->SetReturnTarget(this, QStringLiteral("Oneway ANOVA Form"));
  plots->StartPlots(RunDescription());
}

void TOnewayForm::Recompute() {
  // Reruns only when a report is already shown, so an unused window stays empty.
  if (!RichEdit->toPlainText().isEmpty()) Button_ActionClick();
}

void TOnewayForm::IncreaseFont() { StepReportFonts(RichEdit, HeadingSize, BodySize, 1); }

void TOnewayForm::DecreaseFont() { StepReportFonts(RichEdit, HeadingSize, BodySize, -1); }

void TOnewayForm::WindowActivated() {
  // Columns may have changed while another window was active.
  FillLists();
  SetCurrentReport(RichEdit);
  UpdateDataFileCommands();
}

}  // namespace sorvel
