/*
 * Builds the nonparametric-tests window and keeps its controls in step with the chosen test, the
 * chosen hypothesis and the data set's columns. Each control is bound to an option of
 * NonparametricTestsCommand, so a run reads its options straight from the controls. BindWhen
 * conditions decide which column options count, by test and by the page shown. Test and hypothesis
 * toggles drive TestChanged and HypothesisChanged, which show or hide controls. FormActivate
 * refills the column lists only when the data set's change counters moved, and GroupsChanged and
 * then SpinChanged reset the level spins and their labels; activation, showing and the action
 * button all pass through FormActivate first.
 */
#include "hypothesis/forms/np_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "data/column_selection.h"
#include "data/data_state.h"
#include "data/start_columns.h"
#include "ui/key_filter_qt.h"
#include "ui/option_binders.h"
#include "ui/report_view.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// Converts a std::string to QString; fromStdString reads the bytes as UTF-8.
QString U(const std::string& s) { return QString::fromStdString(s); }

// Italic heading placed above a section of test radio buttons; it is a plain label and is not
// added to the button group.
QLabel* SectionLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setItalic(true);
  l->setFont(f);
  return l;
}

// Column picker with an object name and a minimum width of 140; FormActivate fills it later with
// one item per column, with the column number as item data.
QComboBox* ColumnCombo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setMinimumWidth(140);
  return c;
}

}  // namespace

// Lays out the inputs on the left and the report on the right, binds each control to its option
// and wires the signals. It ends with TestChanged and FormActivate, so visibility and column lists
// match the start state.
TNPForm::TNPForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Nonparametric Tests"),
                    QStringLiteral("Nonparmetrics Form"), 1800) {
  setObjectName(QStringLiteral("NPForm"));
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  auto* inputs = new QVBoxLayout;

  // "&Test": three sections of radio buttons.
  GroupBox_Test = new QGroupBox(QStringLiteral("&Test"), central);
  GroupBox_Test->setObjectName(QStringLiteral("GroupBox_Test"));
  Test = new QButtonGroup(GroupBox_Test);
  auto* testLayout = new QVBoxLayout(GroupBox_Test);
  testLayout->setSpacing(2);
  // Button id equals the TNPTest value i, and section headings go before buttons 0, 2 and 4: tests
  // 0 and 1 are one-sample, 2 and 3 independent, 4 to 6 dependent.
  for (int i = 0; i < 7; ++i) {
    if (i == 0)
      testLayout->addWidget(SectionLabel(QStringLiteral("One-Sample Tests"), GroupBox_Test));
    if (i == 2)
      testLayout->addWidget(
          SectionLabel(QStringLiteral("Independent Two-Sample Tests"), GroupBox_Test));
    if (i == 4)
      testLayout->addWidget(
          SectionLabel(QStringLiteral("Dependent Two-Sample Tests"), GroupBox_Test));
    // The caption comes from NPTestCaption of the same enum value, so button order and enum order
    // must agree.
    auto* b = new QRadioButton(QString::fromLatin1(NPTestCaption(static_cast<TNPTest>(i))),
                               GroupBox_Test);
    b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    RadioButtons[static_cast<std::size_t>(i)] = b;
    Test->addButton(b, i);
    testLayout->addWidget(b);
  }
  inputs->addWidget(GroupBox_Test);

  // "&Hypothesis", "&Location:", "Include equal", "Con&f:".
  RadioGroup_Hyp = new QGroupBox(QStringLiteral("&Hypothesis"), central);
  RadioGroup_Hyp->setObjectName(QStringLiteral("RadioGroup_Hyp"));
  Hyp = new QButtonGroup(RadioGroup_Hyp);
  auto* hypLayout = new QVBoxLayout(RadioGroup_Hyp);
  hypLayout->setSpacing(2);
  // Hypothesis buttons start without text, and TestChanged fills them for each test; their ids
  // 0..2 are the alternative codes.
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(RadioGroup_Hyp);
    HypButtons[static_cast<std::size_t>(i)] = b;
    Hyp->addButton(b, i);
    hypLayout->addWidget(b);
  }
  inputs->addWidget(RadioGroup_Hyp);

  auto* grid = new QGridLayout;
  Label_Loc = new QLabel(QStringLiteral("&Location:"), central);
  // Start values, captions and choices from the command's option declarations.
  auto spec = [](const char* option) -> const TOptionSpec& {
    return RegisteredOption(NonparametricTestsCommand, option);
  };
  // Test and Hyp are bound only after all their buttons are in the groups, so the bound start
  // value can check a button that exists.
  BindOption(*this, Test, spec("test"));
  BindOption(*this, Hyp, spec("hypothesis"));
  Edit_Loc = new QLineEdit(central);
  Edit_Loc->setObjectName(QStringLiteral("Edit_Loc"));
  BindOption(*this, Edit_Loc, spec("location"));
  Edit_Loc->setMaximumWidth(110);
  SetKeyFilter(Edit_Loc, RealKeyFilter);
  Label_Loc->setBuddy(Edit_Loc);
  grid->addWidget(Label_Loc, 0, 0, Qt::AlignRight);
  grid->addWidget(Edit_Loc, 0, 1);
  CheckBox_IncEq = new QCheckBox(central);
  CheckBox_IncEq->setObjectName(QStringLiteral("CheckBox_IncEq"));
  BindOption(*this, CheckBox_IncEq, spec("include-equal"));
  grid->addWidget(CheckBox_IncEq, 1, 1);
  auto* confLabel = new QLabel(QStringLiteral("Con&f:"), central);
  ComboBox_Conf = new QComboBox(central);
  ComboBox_Conf->setObjectName(QStringLiteral("ComboBox_Conf"));
  BindOption(*this, ComboBox_Conf, spec("conf"));
  confLabel->setBuddy(ComboBox_Conf);
  grid->addWidget(confLabel, 2, 0, Qt::AlignRight);
  grid->addWidget(ComboBox_Conf, 2, 1);
  grid->setColumnStretch(2, 1);
  inputs->addLayout(grid);

  // The groups: two columns, or two codes of a grouping column.
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  auto* columnsPage = new QWidget(PageControl);
  auto* columnsGrid = new QGridLayout(columnsPage);
  auto* g1Label = new QLabel(QStringLiteral("Group &1:"), columnsPage);
  ComboBox_G1 = ColumnCombo(columnsPage, "ComboBox_G1");
  g1Label->setBuddy(ComboBox_G1);
  Label_G2 = new QLabel(QStringLiteral("Group &2:"), columnsPage);
  ComboBox_G2 = ColumnCombo(columnsPage, "ComboBox_G2");
  Label_G2->setBuddy(ComboBox_G2);
  columnsGrid->addWidget(g1Label, 0, 0, Qt::AlignRight);
  columnsGrid->addWidget(ComboBox_G1, 0, 1);
  columnsGrid->addWidget(Label_G2, 1, 0, Qt::AlignRight);
  columnsGrid->addWidget(ComboBox_G2, 1, 1);
  columnsGrid->setRowStretch(2, 1);
  PageControl->addTab(columnsPage, QStringLiteral("Define &Columns"));

  auto* referencePage = new QWidget(PageControl);
  auto* refGrid = new QGridLayout(referencePage);
  auto* measLabel = new QLabel(QStringLiteral("&Measure:"), referencePage);
  ComboBox_Meas = ColumnCombo(referencePage, "ComboBox_Meas");
  measLabel->setBuddy(ComboBox_Meas);
  auto* groupsLabel = new QLabel(QStringLiteral("Groups:"), referencePage);
  ComboBox_Groups = ColumnCombo(referencePage, "ComboBox_Groups");
  groupsLabel->setBuddy(ComboBox_Groups);
  auto spin = [&](const char* name) {
    auto* s = new QSpinBox(referencePage);
    s->setObjectName(QString::fromLatin1(name));
    // The range stays 0..0 until GroupsChanged finds the grouping column's level range.
    s->setRange(0, 0);
    SetKeyFilter(s, IntegerSpinKeyFilter);
    return s;
  };
  SpinEdit1 = spin("SpinEdit1");
  SpinEdit2 = spin("SpinEdit2");
  // Columns by number: a name may look like another column's number. The page shown says
  // which groups count; the grouping column before its levels.
  BindColumnOption(*this, ComboBox_G1, "group1");
  BindColumnOption(*this, ComboBox_G2, "group2");
  BindColumnOption(*this, ComboBox_Groups, "reference");
  BindColumnOption(*this, ComboBox_Meas, "data");
  BindControl(*this, SpinEdit1, "level1");
  BindControl(*this, SpinEdit2, "level2");
  // The reference page counts only when the test offers one and that page is shown; otherwise
  // group1 is read, plus group2 when the test uses a second group.
  auto byReference = [this] {
    return NPOffersReference(CurrentTest()) && PageControl->currentIndex() == 1;
  };
  for (const char* option : {"reference", "data", "level1", "level2"})
    BindWhen(option, byReference);
  // group1 and the reference options have opposite conditions, so exactly one way of naming the
  // groups is active at a time.
  BindWhen("group1", [byReference] { return !byReference(); });
  BindWhen("group2",
           [this, byReference] { return !byReference() && NPUsesSecondGroup(CurrentTest()); });
  Label_Spin1 = new QLabel(referencePage);
  Label_Spin1->setObjectName(QStringLiteral("Label_Spin1"));
  Label_Spin2 = new QLabel(referencePage);
  Label_Spin2->setObjectName(QStringLiteral("Label_Spin2"));
  refGrid->addWidget(measLabel, 0, 0, Qt::AlignRight);
  refGrid->addWidget(ComboBox_Meas, 0, 1, 1, 2);
  refGrid->addWidget(groupsLabel, 1, 0, Qt::AlignRight);
  refGrid->addWidget(ComboBox_Groups, 1, 1, 1, 2);
  refGrid->addWidget(new QLabel(QStringLiteral("Group1:"), referencePage), 2, 0, Qt::AlignRight);
  refGrid->addWidget(SpinEdit1, 2, 1);
  refGrid->addWidget(Label_Spin1, 2, 2);
  refGrid->addWidget(new QLabel(QStringLiteral("Group2:"), referencePage), 3, 0, Qt::AlignRight);
  refGrid->addWidget(SpinEdit2, 3, 1);
  refGrid->addWidget(Label_Spin2, 3, 2);
  refGrid->setColumnStretch(2, 1);
  PageControl->addTab(referencePage, QStringLiteral("Define &Reference"));
  // Both tabs readable side by side, not behind scroll arrows.
  PageControl->setMinimumWidth(PageControl->tabBar()->sizeHint().width() + 12);
  inputs->addWidget(PageControl);

  Button_Action = MakeActionButton(central);
  inputs->addWidget(Button_Action);
  inputs->addStretch(1);

  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  row->addLayout(inputs, 0);
  row->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  connect(Button_Action, &QPushButton::clicked, this, &TNPForm::Button_ActionClick);
  // idToggled fires for the button turned off and for the one turned on; acting only when on is
  // true runs the handler once per change.
  connect(Test, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) TestChanged();
  });
  connect(Hyp, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) HypothesisChanged();
  });
  // A new grouping column brings new levels, so the spins are reset to its range.
  connect(ComboBox_Groups, &QComboBox::currentIndexChanged, this, &TNPForm::GroupsChanged);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &TNPForm::SpinChanged);
  connect(SpinEdit2, &QSpinBox::valueChanged, this, &TNPForm::SpinChanged);

  // Commands of this window: the data, which the editor returns to as "MW Form".
  const TDataFileCommands dataCommands = AddDataFileCommands(
      QStringLiteral("MW Form"),
      {QString(), QStringLiteral("&Open Data File"), QStringLiteral("&Data Editor")});
  OpenDataAction = dataCommands.Open;
  DataEditorAction = dataCommands.Editor;
  CopyGraphAction->setVisible(false);

  // Sets the initial visibility and hypothesis captions for whatever test the binding checked;
  // until this call the hypothesis buttons have no text.
  TestChanged();
  UpdateZoomHint();
  resize(900, 560);
  // The combos are still empty here, so this first call always fills them.
  FormActivate();
}

// Chooses the page before the base class sets the bound controls, so byReference, which reads the
// current page, matches the options given. When both reference and group1 are present the
// reference page wins; with neither, the page stays as it is.
void TNPForm::SetOptions(const TOptions& options) {
  if (options.count("reference"))
    PageControl->setCurrentIndex(1);
  else if (options.count("group1"))
    PageControl->setCurrentIndex(0);
  TAnalysisForm::SetOptions(options);
}

TNPTest TNPForm::CurrentTest() const {
  const int id = Test->checkedId();
  // An id outside 0..6, such as -1 when no button is checked, falls back to test 2.
  return static_cast<TNPTest>(id >= 0 && id <= 6 ? id : 2);
}

void TNPForm::TestChanged() {
  const TNPTest t = CurrentTest();
  const bool reference = NPOffersReference(t);
  // Moves to the columns page before the reference tab is hidden, so the hidden tab is not left as
  // the current page.
  if (!reference) PageControl->setCurrentIndex(0);
  PageControl->setTabVisible(1, reference);
  RadioGroup_Hyp->setVisible(NPUsesHypothesis(t));
  Label_Loc->setVisible(NPUsesLocation(t));
  Edit_Loc->setVisible(NPUsesLocation(t));
  Label_G2->setVisible(NPUsesSecondGroup(t));
  ComboBox_G2->setVisible(NPUsesSecondGroup(t));
  // Hypothesis captions depend on the test, so they are rewritten on every test change.
  for (int i = 0; i < 3; ++i)
    HypButtons[static_cast<std::size_t>(i)]->setText(U(NPHypothesisText(t, i)));
  // The include-equal box depends on both the test and the hypothesis, so it is refreshed here as
  // well.
  HypothesisChanged();
}

void TNPForm::HypothesisChanged() {
  // checkedId is -1 when no hypothesis is checked, and it is passed on as it is.
  CheckBox_IncEq->setVisible(NPOffersIncludeEqual(CurrentTest(), Hyp->checkedId()));
}

void TNPForm::FormActivate() {
  TDataList& list = DataList();
  // The lists are refilled only when the column-change or new-data counters differ from those last
  // seen, or when the lists are still empty; otherwise the user's picks stay.
  const bool changed = seenColumns_ != ColumnsChangeCount || seenNewData_ != NewDataCount;
  if (changed || ComboBox_G1->count() == 0) {
    seenColumns_ = ColumnsChangeCount;
    seenNewData_ = NewDataCount;
    // Pending data edits are applied before the column names are read.
    if (list.DataChanged) list.UpdateData();
    // Two different columns where there are two: a column tested against itself
    // compares nothing.
    const int measure = MeasureColumnFirst(list);
    // These are 1-based start columns. G1 starts on column 1, and G2 on column 2 unless there is
    // only one column (min(2, 1) = 1). The measure and its grouping column come from the
    // start-column rules.
    const std::pair<QComboBox*, int> starts[] = {{ComboBox_G1, 1},
                                                 {ComboBox_G2, std::min(2, list.MaxCol())},
                                                 {ComboBox_Meas, measure},
                                                 {ComboBox_Groups, GroupsColumnFor(list, measure)}};
    for (const auto& [c, start] : starts) {
      // Blocking stops clear and addItem from firing GroupsChanged for each item; it is called
      // once after the loop.
      const QSignalBlocker block(c);
      c->clear();
      for (int col = 1; col <= list.MaxCol(); ++col) c->addItem(U(list.ColumnName(col)), col);
      // Converts a column number to an index: start 2 gives index 1, and a start of 0 or less, as
      // min(2, 0) with no columns, gives index 0.
      c->setCurrentIndex(std::max(start, 1) - 1);
    }
    GroupsChanged();
  }
  // The action button follows whether data exist, even when the lists were not refilled.
  Button_Action->setEnabled(list.HaveData());
  UpdateDataFileCommands();
  SetCurrentReport(RichEdit);
}

void TNPForm::GroupsChanged() {
  TDataList& list = DataList();
  // currentIndex + 1 is the column number, because items are added in column order from 1; an
  // empty combo gives column 0.
  const TLevelRange range = ReferenceLevelRange(list, ComboBox_Groups->currentIndex() + 1);
  // When the range is unknown, the spins keep their old range and values.
  if (range.Known) {
    // Signals are blocked so that setRange and setValue do not call SpinChanged several times; it
    // runs once below with the final values.
    const QSignalBlocker b1(SpinEdit1), b2(SpinEdit2);
    for (QSpinBox* s : {SpinEdit1, SpinEdit2}) s->setRange(range.Low, range.High);
    // For example, levels 1..3 give SpinEdit1 = 1 and SpinEdit2 = 3, the two ends of the range.
    SpinEdit1->setValue(range.Low);
    SpinEdit2->setValue(range.High);
  }
  SpinChanged();
}

void TNPForm::SpinChanged() {
  const TDataList& list = DataList();
  const int column = ComboBox_Groups->currentIndex() + 1;
  Label_Spin1->setText(U(ReferenceLevelLabel(list, column, SpinEdit1->value())));
  Label_Spin2->setText(U(ReferenceLevelLabel(list, column, SpinEdit2->value())));
}

// FormActivate first brings the lists and the button's enabled state up to date, so the run uses
// the current columns and stops when there is no data.
void TNPForm::Button_ActionClick() {
  FormActivate();
  if (!Button_Action->isEnabled()) return;
  RunAnalysis(NonparametricTestsCommand, CurrentOptions(), RichEdit);
}

void TNPForm::UpdateZoomHint() {
  const QString hint =
      Size > 1.0 ? QStringLiteral("Minimize Form Height") : QStringLiteral("Maximize Form Height");
  ResizeAction->setToolTip(hint);
  ResizeAction->setStatusTip(hint);
}

// After a zoom, the ResizeAction hints are redone for the new Size; the ratio argument is not
// used.
void TNPForm::AfterZoom(double) { UpdateZoomHint(); }

void TNPForm::showEvent(QShowEvent* event) {
  FormActivate();
  TAnalysisForm::showEvent(event);
}

bool TNPForm::event(QEvent* e) {
  // Each window activation refreshes the column lists, so columns edited in another window appear
  // here.
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return TAnalysisForm::event(e);
}

}  // namespace sorvel
