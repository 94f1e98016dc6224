/*
 * Builds and runs the window that gathers a variables control chart's columns, subgrouping, chart
 * types, limit methods and numbers, and then opens the chart. The constructor lays out the
 * controls, binds the plain numeric ones to registered options and connects every change to a
 * handler. The handlers read the controls into a TVarSetupChoices through Choices, pass it to
 * RefreshVarSetup, and apply the returned view through ShowLists and Refresh. While the combo
 * boxes are refilled, filling_ is raised so that their change signals do not start nested
 * refreshes, and filledMode_ records whether the lists were last filled for individuals or for
 * subgroups. WindowActivated refills the variable lists when the data or its columns changed,
 * judged against counters saved by FillLists. CalcButtonClick turns the window's options into a
 * checked request and shows the chart, and CurrentOptions rebuilds the option set that goes with
 * it.
 */
#include "quality/forms/var_setup_form.h"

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
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "quality/forms/setup_options.h"
#include "quality/forms/var_chart_form.h"
#include "ui/data_editor_hooks.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/recent_files_menu.h"
#include "ui/variable_lists.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// The base window title; WindowActivated appends the data file name to it.
const char* const Caption = "Variables Chart Setup";
// Always item 0 of the axis-labels box, ahead of the data columns, so each later index equals a
// column number and index 0 stands for order numbers.
const char* const OrderNumberItem = "        (Use Order Number)";

QString U(const std::string& s) { return QString::fromStdString(s); }
// Trims surrounding whitespace, so every text that Choices and CurrentOptions pass on carries no
// leading or trailing spaces.
std::string S(const QString& s) { return s.trimmed().toStdString(); }

// The box grows to its longest item but is never narrower than 18 characters, so a short list does
// not shrink it.
QComboBox* MakeCombo(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMinimumContentsLength(18);
  return box;
}

// Refills a combo box when its items changed and selects `current`.
void SetItems(QComboBox* box, const std::vector<std::string>& items, const std::string& current) {
  // Counts are compared first, and the loop stops at the first differing text. An unchanged list
  // is therefore never cleared, and it keeps its items as they were.
  bool same = box->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < box->count(); ++i)
    same = box->itemText(i) == U(items[static_cast<std::size_t>(i)]);
  if (!same) {
    box->clear();
    for (const std::string& item : items) box->addItem(U(item));
  }
  // findText gives -1 when `current` is not an item, and std::max turns that into 0, so an unknown
  // choice selects the first item.
  box->setCurrentIndex(std::max(0, box->findText(U(current))));
}

}  // namespace

TForm_VARsetup::TForm_VARsetup(QWidget* owner)
    : TAnalysisForm(owner, QString::fromLatin1(Caption), QStringLiteral("Variables Chart Setup"),
                    VarSetupHelpTopic) {
  setObjectName(QStringLiteral("TForm_VARsetup"));
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);

  // ---- Variable lists and slots ----
  Picker = new TDualListPicker(QStringLiteral("     Chart Variables"), central);
  Picker->setObjectName(QStringLiteral("Picker"));
  // These two are the picker's own lists under local names, so Picker->Fill fills them and the
  // picker's buttons move items between them.
  DataVarList = Picker->Source;
  DataVarList->setObjectName(QStringLiteral("DataVarList"));
  ListBox_Measures = Picker->Target;
  ListBox_Measures->setObjectName(QStringLiteral("ListBox_Measures"));
  Picker->IncAllBtn->hide();  // this window moves columns one selection at a time

  auto groupButton = [&](const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromLatin1(text), central);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(36);
    return b;
  };
  SpeedButton_GroupsIn = groupButton(">", "SpeedButton_GroupsIn");
  SpeedButton_GroupsOut = groupButton("<", "SpeedButton_GroupsOut");
  SpeedButton_GroupsAll = groupButton("<<", "SpeedButton_GroupsAll");
  ListBox_ChartGroups = new QListWidget(central);
  ListBox_ChartGroups->setObjectName(QStringLiteral("ListBox_ChartGroups"));
  SetupVariableList(ListBox_ChartGroups);
  ListBox_ChartGroups->setMaximumHeight(90);
  Label_ChartGroups = new QLabel(QStringLiteral("Chart Groups"), central);
  Label_ChartGroups->setBuddy(ListBox_ChartGroups);

  // Both single-column slots are built on DataVarList, the same source list that the
  // chart-variable and group lists draw from.
  Edit_Sample = new TSingleVarPicker(DataVarList, central);
  Edit_Sample->setObjectName(QStringLiteral("Edit_Sample"));
  Label_Sample = new QLabel(QStringLiteral("Sample Variable"), central);
  CheckBox_Sample = new QCheckBox(QStringLiteral("Constant Sample Size"), central);
  CheckBox_Sample->setObjectName(QStringLiteral("CheckBox_Sample"));
  SpinEdit_SampleSize = new QSpinBox(central);
  SpinEdit_SampleSize->setObjectName(QStringLiteral("SpinEdit_SampleSize"));
  // Sample sizes run from 2 to 999 and start at 5. CurrentOptions writes the value only when the
  // resolved choices ask for a constant sample size.
  SpinEdit_SampleSize->setRange(2, 999);
  SpinEdit_SampleSize->setValue(5);
  SetKeyFilter(SpinEdit_SampleSize, IntegerSpinKeyFilter);
  Edit_Sets = new TSingleVarPicker(DataVarList, central);
  Edit_Sets->setObjectName(QStringLiteral("Edit_Sets"));
  Label_Sets = new QLabel(QStringLiteral("Sets"), central);

  RadioGroup_Layout = new QGroupBox(QStringLiteral("Layout"), central);
  RadioGroup_Layout->setObjectName(QStringLiteral("RadioGroup_Layout"));
  // Button ids 0 and 1 follow the layouts array. Choices treats id 1 as subgroups in rows.
  Layout = new QButtonGroup(RadioGroup_Layout);
  auto* layoutBox = new QVBoxLayout(RadioGroup_Layout);
  layoutBox->setSpacing(2);
  const QString layouts[] = {QStringLiteral("Subgroups in Columns"),
                             QStringLiteral("Subgroups in Rows")};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QRadioButton(layouts[i], RadioGroup_Layout);
    Layout->addButton(b, i);
    layoutBox->addWidget(b);
  }
  // This is checked before the idToggled connection further down, so building the window does not
  // run LayoutChosen.
  Layout->button(0)->setChecked(true);

  auto* slotGrid = new QGridLayout;
  auto* groupButtons = new QVBoxLayout;
  groupButtons->addWidget(SpeedButton_GroupsIn);
  groupButtons->addWidget(SpeedButton_GroupsOut);
  groupButtons->addWidget(SpeedButton_GroupsAll);
  groupButtons->addStretch(1);
  slotGrid->addWidget(Label_ChartGroups, 0, 1);
  slotGrid->addLayout(groupButtons, 1, 0);
  slotGrid->addWidget(ListBox_ChartGroups, 1, 1);
  slotGrid->addWidget(Label_Sample, 2, 1);
  slotGrid->addWidget(Edit_Sample, 3, 0, 1, 2);
  slotGrid->addWidget(SpinEdit_SampleSize, 4, 1, Qt::AlignLeft);
  slotGrid->addWidget(CheckBox_Sample, 5, 1);
  slotGrid->addWidget(Label_Sets, 6, 1);
  slotGrid->addWidget(Edit_Sets, 7, 0, 1, 2);
  slotGrid->addWidget(RadioGroup_Layout, 8, 1);
  slotGrid->setRowStretch(9, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(Picker, 2);
  top->addLayout(slotGrid, 1);
  outer->addLayout(top, 1);

  // ---- Chart controls ----
  ComboBox_LocChartType = MakeCombo(central, "ComboBox_LocChartType");
  ComboBox_LocLimitCalc = MakeCombo(central, "ComboBox_LocLimitCalc");
  ComboBox_LocCL = MakeCombo(central, "ComboBox_LocCL");
  ComboBox_DispChartType = MakeCombo(central, "ComboBox_DispChartType");
  ComboBox_DispCalc = MakeCombo(central, "ComboBox_DispCalc");
  ComboBox_DispCL = MakeCombo(central, "ComboBox_DispCL");
  auto label = [&](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text), central);
    l->setBuddy(buddy);
    return l;
  };
  auto* locTypeLabel = label("Location Chart &Type", ComboBox_LocChartType);
  Label_LocLimitCalc = label("Location Limit Calculations", ComboBox_LocLimitCalc);
  Label_LocCL = label("Location Centerline", ComboBox_LocCL);
  auto* dispTypeLabel = label("Dispersion Chart &Type", ComboBox_DispChartType);
  Label_DispCalc = label("Dispersion Limit Calculations", ComboBox_DispCalc);
  Label_DispCL = label("Dispersion Centerline", ComboBox_DispCL);
  CheckBox_PositiveLimits = new QCheckBox(QStringLiteral("Positive Limits Only"), central);
  CheckBox_PositiveLimits->setObjectName(QStringLiteral("CheckBox_PositiveLimits"));

  // Builds three check/edit pairs and writes each new widget through the pointer-to-member arrays,
  // so a single helper fills both the location set and the dispersion set. Each box starts ticked
  // with its edit enabled, and unticking a box disables its edit. The names give object names; for
  // example, "DUCL" yields CheckBox_DUCL and Edit_DUCL.
  auto limitsBox = [&](const char* title, const char* name, std::array<QCheckBox**, 3> boxes,
                       std::array<QLineEdit**, 3> edits, std::array<const char*, 3> captions,
                       std::array<const char*, 3> names) {
    auto* g = new QGroupBox(QString::fromLatin1(title), central);
    g->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(g);
    for (int i = 0; i < 3; ++i) {
      auto* check = new QCheckBox(QString::fromLatin1(captions[static_cast<std::size_t>(i)]), g);
      check->setObjectName(QStringLiteral("CheckBox_") +
                           QString::fromLatin1(names[static_cast<std::size_t>(i)]));
      check->setChecked(true);
      auto* edit = new QLineEdit(g);
      edit->setObjectName(QStringLiteral("Edit_") +
                          QString::fromLatin1(names[static_cast<std::size_t>(i)]));
      edit->setMaximumWidth(110);
      SetKeyFilter(edit, RealKeyFilter);
      connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
      grid->addWidget(check, i, 0);
      grid->addWidget(edit, i, 1);
      *boxes[static_cast<std::size_t>(i)] = check;
      *edits[static_cast<std::size_t>(i)] = edit;
    }
    return g;
  };
  GroupBox_LocLimits =
      limitsBox("Location User Defined Limits", "GroupBox_LocLimits",
                {&CheckBox_UCL, &CheckBox_CL, &CheckBox_LCL}, {&Edit_UCL, &Edit_CL, &Edit_LCL},
                {"UCL", "CL", "LCL"}, {"UCL", "CL", "LCL"});
  // The captions match the location box, but the names carry a D prefix so that the object names
  // of the two sets stay distinct.
  GroupBox_DispLimits =
      limitsBox("Dispersion User Defined Limits", "GroupBox_DispLimits",
                {&CheckBox_DUCL, &CheckBox_DCL, &CheckBox_DLCL},
                {&Edit_DUCL, &Edit_DCL, &Edit_DLCL}, {"UCL", "CL", "LCL"}, {"DUCL", "DCL", "DLCL"});

  auto* charts = new QGridLayout;
  charts->addWidget(locTypeLabel, 0, 0);
  charts->addWidget(ComboBox_LocChartType, 1, 0);
  charts->addWidget(Label_LocLimitCalc, 2, 0);
  charts->addWidget(ComboBox_LocLimitCalc, 3, 0);
  charts->addWidget(Label_LocCL, 4, 0);
  charts->addWidget(ComboBox_LocCL, 5, 0);
  charts->addWidget(CheckBox_PositiveLimits, 6, 0);
  charts->addWidget(GroupBox_LocLimits, 7, 0);
  charts->addWidget(dispTypeLabel, 0, 1);
  charts->addWidget(ComboBox_DispChartType, 1, 1);
  charts->addWidget(Label_DispCalc, 2, 1);
  charts->addWidget(ComboBox_DispCalc, 3, 1);
  charts->addWidget(Label_DispCL, 4, 1);
  charts->addWidget(ComboBox_DispCL, 5, 1);
  // The dispersion column leaves row 6 empty because the positive-limits box sits only in the
  // location column.
  charts->addWidget(GroupBox_DispLimits, 7, 1);
  charts->setRowStretch(8, 1);

  // ---- Numbers, axis labels and Action ----
  Edit_StdErr = new QLineEdit(QStringLiteral("3"), central);
  Edit_StdErr->setObjectName(QStringLiteral("Edit_StdErr"));
  SetKeyFilter(Edit_StdErr, PosRealKeyFilter);
  SpinEdit_MR = new QSpinBox(central);
  SpinEdit_MR->setObjectName(QStringLiteral("SpinEdit_MR"));
  // The moving-range count runs from 2 to 100 and starts at 2.
  SpinEdit_MR->setRange(2, 100);
  SpinEdit_MR->setValue(2);
  SetKeyFilter(SpinEdit_MR, IntegerSpinKeyFilter);
  Edit_Sigma = new QLineEdit(central);
  Edit_Sigma->setObjectName(QStringLiteral("Edit_Sigma"));
  SetKeyFilter(Edit_Sigma, PosRealKeyFilter);
  Edit_Mu = new QLineEdit(central);
  Edit_Mu->setObjectName(QStringLiteral("Edit_Mu"));
  SetKeyFilter(Edit_Mu, RealKeyFilter);
  for (QLineEdit* e : {Edit_StdErr, Edit_Sigma, Edit_Mu}) e->setMaximumWidth(90);
  Label_StdErr = label("&Std Err:", Edit_StdErr);
  Label_MR = label("MR Count:", SpinEdit_MR);
  Label_Sigma = label("Sigma:", Edit_Sigma);
  Label_Mu = label("Mu:", Edit_Mu);
  ComboBox_AL = MakeCombo(central, "ComboBox_AL");
  auto* alLabel = label("&Axis Labels:", ComboBox_AL);
  Button_Action = MakeActionButton(central);

  auto* numbers = new QGridLayout;
  numbers->addWidget(Label_StdErr, 0, 0, Qt::AlignRight);
  numbers->addWidget(Edit_StdErr, 0, 1);
  numbers->addWidget(Label_MR, 1, 0, Qt::AlignRight);
  numbers->addWidget(SpinEdit_MR, 1, 1);
  numbers->addWidget(Label_Sigma, 2, 0, Qt::AlignRight);
  numbers->addWidget(Edit_Sigma, 2, 1);
  numbers->addWidget(Label_Mu, 3, 0, Qt::AlignRight);
  numbers->addWidget(Edit_Mu, 3, 1);
  numbers->addWidget(alLabel, 4, 0, 1, 2);
  numbers->addWidget(ComboBox_AL, 5, 0, 1, 2);
  numbers->setRowStretch(6, 1);
  numbers->addWidget(Button_Action, 7, 0, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(charts, 2);
  bottom->addLayout(numbers, 1);
  outer->addLayout(bottom);
  setCentralWidget(central);

  // ---- Status panels ----
  for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(StatusPanels[i]);
  }

  // ---- Commands of this window ----
  TDataEditorHooks& hooks = DataEditorHooks();
  const TDataFileCommands dataCommands =
      AddDataFileCommands(QStringLiteral("Variables Chart Setup Form"),
                          {QStringLiteral("&New Data"), QStringLiteral("&Open Data File"),
                           QStringLiteral("&Data Editor")});
  NewDataAction = dataCommands.New;
  OpenDataAction = dataCommands.Open;
  DataEditorAction = dataCommands.Editor;
  OpenDataAction->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  DataEditorAction->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ProcessIfAction = new QAction(QStringLiteral("Process &If"), this);
  ProcessIfAction->setShortcut(QKeySequence(Qt::Key_F8));
  // Runs the Process If hook only when one is installed, then refreshes the panels because the
  // third panel shows the Process If state.
  connect(ProcessIfAction, &QAction::triggered, this, [this] {
    if (DataEditorHooks().ProcessIf) DataEditorHooks().ProcessIf();
    UpdateStatusPanels();
  });
  const QList<QAction*> items = FileMenu->actions();  // after Data Editor
  // When Data Editor is the last action, value() returns null and insertAction appends Process If
  // at the end of the menu.
  FileMenu->insertAction(items.value(items.indexOf(DataEditorAction) + 1), ProcessIfAction);
  // Nothing to save or print here: the window has no report.
  SaveAsAction->setVisible(false);
  PrintAction->setVisible(false);
  CopyGraphAction->setVisible(false);
  AddRecentFileItems(FileMenu, this);
  // Open and Data Editor both go in front of the toolbar's second action, in that order. With
  // fewer than two actions, value() returns null and both are appended.
  QAction* afterReturn = ToolBar->actions().value(1);
  ToolBar->insertAction(afterReturn, OpenDataAction);
  ToolBar->insertAction(afterReturn, DataEditorAction);
  // Enabled only while a Process If hook exists; WindowActivated checks this again on each
  // activation.
  ProcessIfAction->setEnabled(static_cast<bool>(hooks.ProcessIf));

  // ---- Bound to their options (the lists, columns and user limits are read by hand: their
  // items and their showing depend on the other choices) ----
  const std::string command = VariablesControlChartsCommand;
  BindOptionByCode(*this, Layout, RegisteredOption(command, "layout"));
  // The predicate computes a fresh view from the current choices each time it is asked, so the
  // layout option follows whether the layout group is shown at that moment.
  BindWhen("layout", [this] { return RefreshVarSetup(Choices()).LayoutShown; });
  BindOption(*this, Edit_StdErr, RegisteredOption(command, "std-err"));
  BindOption(*this, SpinEdit_MR, RegisteredOption(command, "mr-count"));
  BindOption(*this, Edit_Sigma, RegisteredOption(command, "sigma"));
  BindOption(*this, Edit_Mu, RegisteredOption(command, "mu"));
  BindOption(*this, CheckBox_PositiveLimits, RegisteredOption(command, "positive-limits-only"));

  // ---- Every change refreshes ----
  connect(Picker, &TDualListPicker::Moved, this, &TForm_VARsetup::Refresh);
  connect(Edit_Sample, &TSingleVarPicker::Changed, this, &TForm_VARsetup::Refresh);
  connect(Edit_Sets, &TSingleVarPicker::Changed, this, &TForm_VARsetup::Refresh);
  connect(SpeedButton_GroupsIn, &QPushButton::clicked, this, &TForm_VARsetup::GroupsIn);
  connect(SpeedButton_GroupsOut, &QPushButton::clicked, this, &TForm_VARsetup::GroupsOut);
  connect(SpeedButton_GroupsAll, &QPushButton::clicked, this, &TForm_VARsetup::GroupsAll);
  connect(ListBox_ChartGroups, &QListWidget::itemDoubleClicked, this, &TForm_VARsetup::GroupsOut);
  connect(CheckBox_Sample, &QCheckBox::toggled, this, &TForm_VARsetup::Refresh);
  // idToggled fires for the button that turns off as well as the one that turns on; the `on` test
  // makes LayoutChosen run once per change.
  connect(Layout, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) LayoutChosen();
  });
  // Choosing a chart type or dispersion method goes through handlers that let the core adjust the
  // dependent choices. The other three boxes below only refresh.
  connect(ComboBox_LocChartType, &QComboBox::currentIndexChanged, this,
          &TForm_VARsetup::LocationChartChosen);
  connect(ComboBox_DispCalc, &QComboBox::currentIndexChanged, this,
          &TForm_VARsetup::DispersionMethodChosen);
  connect(ComboBox_DispChartType, &QComboBox::currentIndexChanged, this,
          &TForm_VARsetup::DispersionChartChosen);
  for (QComboBox* box : {ComboBox_LocLimitCalc, ComboBox_LocCL, ComboBox_DispCL})
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      if (!filling_) Refresh();
    });
  connect(Button_Action, &QPushButton::clicked, this, &TForm_VARsetup::CalcButtonClick);

  // WindowActivated fills the lists when it finds no data or changed counters. The Refresh that
  // follows covers the case where no fill ran, because only FillLists refreshes on its own.
  WindowActivated();
  Refresh();
  resize(900, 640);
}

TVarSetupChoices TForm_VARsetup::Choices() const {
  TVarSetupChoices c;
  c.ChartVariables = ListBox_Measures->count();
  // Groups count only when the data has more than one column, which matches Refresh hiding the
  // group list otherwise; with a single column this is 0 whatever the list holds.
  c.ChartGroups = DataList().MaxCol() > 1 ? ListBox_ChartGroups->count() : 0;
  // A column number above 0 means the sample slot holds a variable.
  c.SampleVariable = Edit_Sample->Column() > 0;
  c.ConstantSampleSize = CheckBox_Sample->isChecked();
  c.SampleSize = SpinEdit_SampleSize->value();
  c.SubgroupsInRows = Layout->checkedId() == 1;
  // These are the texts as the boxes show them, which may belong to lists filled for an earlier
  // mode; Refresh resolves them again.
  c.LocationChart = S(ComboBox_LocChartType->currentText());
  c.LocationMethod = S(ComboBox_LocLimitCalc->currentText());
  c.LocationCentre = S(ComboBox_LocCL->currentText());
  c.DispersionChart = S(ComboBox_DispChartType->currentText());
  c.DispersionMethod = S(ComboBox_DispCalc->currentText());
  c.DispersionCentre = S(ComboBox_DispCL->currentText());
  c.StdErr = S(Edit_StdErr->text());
  c.Sigma = S(Edit_Sigma->text());
  c.Mu = S(Edit_Mu->text());
  c.MRCount = SpinEdit_MR->value();
  c.PositiveLimitsOnly = CheckBox_PositiveLimits->isChecked();
  c.UseUCL = CheckBox_UCL->isChecked();
  c.UseCL = CheckBox_CL->isChecked();
  c.UseLCL = CheckBox_LCL->isChecked();
  c.UseDUCL = CheckBox_DUCL->isChecked();
  c.UseDCL = CheckBox_DCL->isChecked();
  c.UseDLCL = CheckBox_DLCL->isChecked();
  c.UCL = S(Edit_UCL->text());
  c.CL = S(Edit_CL->text());
  c.LCL = S(Edit_LCL->text());
  c.DUCL = S(Edit_DUCL->text());
  c.DCL = S(Edit_DCL->text());
  c.DLCL = S(Edit_DLCL->text());
  return c;
}

TOptions TForm_VARsetup::CurrentOptions() const {
  // The view decides which slots and limit groups count, so that hidden controls add nothing to
  // the options.
  const TVarSetupView v = RefreshVarSetup(Choices());
  const bool manyColumns = DataList().MaxCol() > 1;
  // Starts from the options of the bound controls; everything below is read by hand.
  TOptions o = BoundOptions();
  if (ListBox_Measures->count() > 0)
    o["chart-variables"] = ColumnsOptionText(ListColumns(ListBox_Measures));
  if (manyColumns && ListBox_ChartGroups->count() > 0)
    o["chart-groups"] = ColumnsOptionText(ListColumns(ListBox_ChartGroups));
  // The sample variable is written only while its slot is shown. After a switch to rows, for
  // example, a variable still in the slot would not be sent.
  if (v.SampleSlotShown) SetColumnOption(o, "sample-variable", Edit_Sample->Column());
  // Uses the resolved choice rather than the check box, so a constant size counts only when the
  // core settles on one.
  if (v.Resolved.ConstantSampleSize)
    o["sample-size"] = std::to_string(SpinEdit_SampleSize->value());
  if (manyColumns) SetColumnOption(o, "sets", Edit_Sets->Column());
  // The current index is stored as a column: index 0 is the order-number item and index c is data
  // column c, as FillLists adds them.
  SetColumnOption(o, "axis-labels", ComboBox_AL->currentIndex());
  // Left empty, a list's option is its first item, as a refilled box starts.
  auto item = [&](const char* name, const QComboBox* box) {
    // Index 0 writes nothing, so an untouched box leaves its option absent.
    if (box->currentIndex() > 0) o[name] = ItemShape(S(box->currentText()));
  };
  item("location-chart-type", ComboBox_LocChartType);
  item("location-limit-calculations", ComboBox_LocLimitCalc);
  item("location-centerline", ComboBox_LocCL);
  item("dispersion-chart-type", ComboBox_DispChartType);
  item("dispersion-limit-calculations", ComboBox_DispCalc);
  item("dispersion-centerline", ComboBox_DispCL);
  auto limit = [&](const char* name, const QCheckBox* ticked, const QLineEdit* edit) {
    // An unticked limit writes nothing, and a ticked one writes its trimmed text through
    // TickedBoxText.
    if (ticked->isChecked()) o[name] = TickedBoxText(S(edit->text()));
  };
  // Limits count only when their group is shown, even if boxes in a hidden group are ticked.
  if (v.LocationUserLimitsShown) {
    limit("ucl", CheckBox_UCL, Edit_UCL);
    limit("cl", CheckBox_CL, Edit_CL);
    limit("lcl", CheckBox_LCL, Edit_LCL);
  }
  if (v.DispersionUserLimitsShown) {
    limit("ducl", CheckBox_DUCL, Edit_DUCL);
    limit("dcl", CheckBox_DCL, Edit_DCL);
    limit("dlcl", CheckBox_DLCL, Edit_DLCL);
  }
  SetSharedTitleOption(o, CommandName());
  return o;
}

void TForm_VARsetup::ShowChoices(const TVarSetupChoices& c) {
  // The adjusted choices are written into the boxes first. Refresh then reads them back through
  // Choices, so an adjustment made by a Choose function survives unless the mode changes.
  ShowLists(RefreshVarSetup(c));
  Refresh();
}

void TForm_VARsetup::ShowLists(const TVarSetupView& v) {
  // Refilling changes current indexes, which fires currentIndexChanged; with filling_ raised,
  // every handler returns at once.
  filling_ = true;
  SetItems(ComboBox_LocChartType, v.LocationCharts, v.Resolved.LocationChart);
  SetItems(ComboBox_LocLimitCalc, v.LocationMethods, v.Resolved.LocationMethod);
  SetItems(ComboBox_LocCL, v.LocationCentres, v.Resolved.LocationCentre);
  SetItems(ComboBox_DispChartType, v.DispersionCharts, v.Resolved.DispersionChart);
  SetItems(ComboBox_DispCalc, v.DispersionMethods, v.Resolved.DispersionMethod);
  SetItems(ComboBox_DispCL, v.DispersionCentres, v.Resolved.DispersionCentre);
  filling_ = false;
  // Recorded as the chart the lists were built for, so DispersionChartChosen can pass it on as the
  // previous choice.
  shownDispChart_ = v.Resolved.DispersionChart;
}

void TForm_VARsetup::Refresh() {
  // Returns at once while lists are refilled, so that a batch of changes ends in a single refresh.
  if (filling_) return;
  TVarSetupChoices c = Choices();
  // Mode 1 means individuals and 0 means subgroups, worked out from the choices as the controls
  // currently hold them.
  const int mode = RefreshVarSetup(c).Individuals ? 1 : 0;
  // An empty location box means the lists were never filled. When filledMode_ is 0 and the choices
  // now give individuals (1), all six list choices are cleared, so SetItems falls back to each
  // first item.
  if (mode != filledMode_ || ComboBox_LocChartType->count() == 0) {
    // A new mode offers new lists: every box starts at its first item.
    c.LocationChart = c.LocationMethod = c.LocationCentre = "";
    c.DispersionChart = c.DispersionMethod = c.DispersionCentre = "";
    filledMode_ = mode;
  }
  // Computed again because the list choices may just have been cleared.
  const TVarSetupView v = RefreshVarSetup(c);
  ShowLists(v);

  const bool rows = v.Resolved.SubgroupsInRows;
  Picker->TargetLabel->setText(rows ? QStringLiteral("Subgroup Measures")
                                    : QStringLiteral("     Chart Variables"));
  // With a single data column, the group list, its buttons and the sets slot are all hidden.
  const bool manyColumns = DataList().MaxCol() > 1;
  for (QWidget* w :
       {static_cast<QWidget*>(Label_ChartGroups), static_cast<QWidget*>(ListBox_ChartGroups),
        static_cast<QWidget*>(SpeedButton_GroupsIn), static_cast<QWidget*>(SpeedButton_GroupsOut),
        static_cast<QWidget*>(SpeedButton_GroupsAll), static_cast<QWidget*>(Label_Sets),
        static_cast<QWidget*>(Edit_Sets)})
    w->setVisible(manyColumns);
  // Only the list counts are tested here; a move with nothing selected is stopped inside
  // MoveGroups.
  SpeedButton_GroupsIn->setEnabled(DataVarList->count() > 0);
  SpeedButton_GroupsOut->setEnabled(ListBox_ChartGroups->count() > 0);
  SpeedButton_GroupsAll->setEnabled(ListBox_ChartGroups->count() > 0);
  Picker->SetButtons();

  CheckBox_Sample->setVisible(v.SampleControlsShown);
  Edit_Sample->setVisible(v.SampleSlotShown);
  // The size spin box stands in for the sample slot: it is shown only when sample controls are
  // shown and the slot is not.
  SpinEdit_SampleSize->setVisible(v.SampleControlsShown && !v.SampleSlotShown);
  Label_Sample->setVisible(v.SampleControlsShown);
  Label_Sample->setText(v.SampleSlotShown ? QStringLiteral("Sample Variable")
                                          : QStringLiteral("  Sample Size"));
  // The label's buddy follows whichever sample control is visible.
  Label_Sample->setBuddy(v.SampleSlotShown ? static_cast<QWidget*>(Edit_Sample->Box)
                                           : SpinEdit_SampleSize);
  RadioGroup_Layout->setVisible(v.LayoutShown);

  Label_LocLimitCalc->setVisible(v.LocationMethodShown);
  ComboBox_LocLimitCalc->setVisible(v.LocationMethodShown);
  Label_LocCL->setVisible(v.LocationCentreShown);
  ComboBox_LocCL->setVisible(v.LocationCentreShown);
  CheckBox_PositiveLimits->setVisible(v.PositiveLimitsShown);
  GroupBox_LocLimits->setVisible(v.LocationUserLimitsShown);
  Label_DispCalc->setVisible(v.DispersionMethodShown);
  ComboBox_DispCalc->setVisible(v.DispersionMethodShown);
  Label_DispCL->setVisible(v.DispersionCentreShown);
  ComboBox_DispCL->setVisible(v.DispersionCentreShown);
  GroupBox_DispLimits->setVisible(v.DispersionUserLimitsShown);
  Label_Mu->setVisible(v.MuShown);
  Edit_Mu->setVisible(v.MuShown);
  Label_Sigma->setVisible(v.SigmaShown);
  Edit_Sigma->setVisible(v.SigmaShown);
  Label_StdErr->setVisible(v.StdErrShown);
  Edit_StdErr->setVisible(v.StdErrShown);
  Label_MR->setVisible(v.MRCountShown);
  SpinEdit_MR->setVisible(v.MRCountShown);
  // Action stays disabled until the view says the choices are complete; CalcButtonClick checks
  // this too.
  Button_Action->setEnabled(v.ActionEnabled);
}

void TForm_VARsetup::LocationChartChosen() {
  if (filling_) return;
  TVarSetupChoices c = Choices();
  // The core adjusts the other choices for the newly picked location chart before the lists are
  // refilled.
  ChooseLocationChart(c, c.LocationChart);
  ShowChoices(c);
}

// By the time this runs, the box already shows the new chart. The choices get back the chart the
// lists were built for, so the core sees both: if the lists were built for A and B is picked, c
// holds A and `chart` holds B.
void TForm_VARsetup::DispersionChartChosen() {
  if (filling_) return;
  TVarSetupChoices c = Choices();
  const std::string chart = c.DispersionChart;
  c.DispersionChart = shownDispChart_;
  ChooseDispersionChart(c, chart);
  ShowChoices(c);
}

void TForm_VARsetup::DispersionMethodChosen() {
  if (filling_) return;
  TVarSetupChoices c = Choices();
  // The core adjusts the other choices for the new dispersion method before the lists are
  // refilled.
  ChooseDispersionMethod(c, c.DispersionMethod);
  ShowChoices(c);
}

void TForm_VARsetup::LayoutChosen() {
  // Subgroups in rows take no sample variable: it goes back to the data variables.
  if (Layout->checkedId() == 1 && Edit_Sample->Column() > 0) Edit_Sample->Clear();
  Refresh();
}

void TForm_VARsetup::MoveGroups(QListWidget* from, QListWidget* to) {
  // The first selected row is taken before the move, because the move changes the rows of `from`.
  const int first = GetFirstSelection(from);
  // With nothing selected, nothing moves and no refresh happens.
  if (first < 0) return;
  MoveSelected(from, to);
  // Selects a row in the source list near the one that was moved, so that repeated clicks keep
  // moving items.
  SetItem(from, IndexAfterMove(first, from->count()));
  Refresh();
}

void TForm_VARsetup::GroupsIn() { MoveGroups(DataVarList, ListBox_ChartGroups); }
void TForm_VARsetup::GroupsOut() { MoveGroups(ListBox_ChartGroups, DataVarList); }

void TForm_VARsetup::GroupsAll() {
  // Everything is selected first, so the selection-based move sends every group back to
  // DataVarList.
  ListBox_ChartGroups->selectAll();
  MoveSelected(ListBox_ChartGroups, DataVarList);
  Refresh();
}

void TForm_VARsetup::FillLists() {
  const TDataList& list = DataList();
  // The counters are saved here so that WindowActivated refills again only after new data or a
  // change of columns.
  seenNewData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  filling_ = true;  // one refresh at the end
  Edit_Sample->Clear(false);
  Edit_Sets->Clear(false);
  // Groups are cleared along with the slots, since column names and numbers may no longer match
  // the new data.
  ListBox_ChartGroups->clear();
  Picker->Fill(list);
  ComboBox_AL->clear();
  ComboBox_AL->addItem(QString::fromLatin1(OrderNumberItem));
  // Columns are added from 1 upward after the order-number item, so the index of each item equals
  // its column number.
  for (int c = 1; c <= list.MaxCol(); ++c) ComboBox_AL->addItem(U(list.ColumnName(c)));
  filling_ = false;
  Refresh();
}

void TForm_VARsetup::UpdateStatusPanels() {
  // Panel order matches the constructor: missing values, transformation, Process If.
  StatusPanels[0]->setText(U(MissingStatusText()));
  StatusPanels[1]->setText(U(TransformStatusText()));
  StatusPanels[2]->setText(U(ProcessIfStatusText()));
}

void TForm_VARsetup::WindowActivated() {
  // The lists are rebuilt when no data is loaded or when either counter differs from the value
  // saved at the last fill.
  if (!DataList().HaveData() || seenNewData_ != NewDataCount || seenColumns_ != ColumnsChangeCount)
    FillLists();
  UpdateStatusPanels();
  const std::string& name = DataEditor.DataFilename;
  // Only the file name is shown, without its directory: a data file /data/run.csv gives "Variables
  // Chart Setup - run.csv".
  setWindowTitle(name.empty() ? QString::fromLatin1(Caption)
                              : QString::fromLatin1(Caption) + QStringLiteral(" - ") +
                                    QFileInfo(U(name)).fileName());
  TDataEditorHooks& hooks = DataEditorHooks();
  UpdateDataFileCommands();
  ProcessIfAction->setEnabled(static_cast<bool>(hooks.ProcessIf));
}

bool TForm_VARsetup::CalcButtonClick() {
  // The button's enabled state is checked again so that a direct call cannot run while the view
  // forbids Action.
  if (!Button_Action->isEnabled()) return false;
  TOptionValues options;
  TVarChartRequest request;
  std::string error;
  // Two stages run: the window's options are read and checked first, then the request is built
  // against the current data. The first error message from either stage is shown, and the method
  // returns false.
  if (!WindowOptionValues(*this, options, error) ||
      !VarChartRequestFrom(options, DataList(), request, error)) {
    ShowInfo(U(error));
    return false;
  }
  // Only an accepted request replaces the one that LastRequest returns.
  lastRequest_ = request;
  // The chart window receives the request and the current options together.
  ShowVariablesChart(request, this, QStringLiteral("Variables Chart Setup Form"), CurrentOptions());
  return true;
}

}  // namespace sorvel
