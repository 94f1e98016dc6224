/*
 * Builds the attributes chart setup window and turns its controls into a chart request. The
 * "Columns" page picks measures in a dual list, and the "Reference" page picks one measure plus
 * grouping variables; each page has its own sample-size and sets controls. The chart type, limit
 * calculation and centre line radio groups, the parameter, std err and Laney box are bound to
 * registered options of the command. Every control change calls Refresh, which shows or enables
 * the dependent controls. CurrentOptions reads the shown page by hand, and CalcButtonClick
 * validates it through AttrChartRequestFrom before opening the chart window; FillLists refills the
 * lists when showEvent sees the data counters move.
 */
#include "quality/forms/attr_setup_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "quality/forms/attr_chart_form.h"
#include "quality/forms/setup_options.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/variable_lists.h"

namespace sorvel {

namespace {

// Item 0 of the axis-label list. Columns follow from index 1, so the combo's index equals the
// column number, and 0 selects the order number.
const char* const OrderNumberItem = "        (Use Order Number)";

QString U(const std::string& s) { return QString::fromStdString(s); }
// Trims before converting, so text typed with spaces round it gives the same option value.
std::string S(const QString& s) { return s.trimmed().toStdString(); }

// One radio button per item, each with its item index as id, so checkedId() compares directly with
// constants such as AttrP or AttrExact. The new button group is handed back through `group` and is
// owned by the box.
QGroupBox* RadioGroup(QWidget* parent, const char* title, const char* name,
                      const std::vector<std::string>& items, int checked, QButtonGroup*& group) {
  auto* box = new QGroupBox(QString::fromLatin1(title), parent);
  box->setObjectName(QString::fromLatin1(name));
  group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(2);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(U(items[i]), box);
    group->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
  }
  group->button(checked)->setChecked(true);
  return box;
}

}  // namespace

// Lays out the tabs on the left (stretch 3) and the chart choices on the right (stretch 2). It
// then wires every control to Refresh, binds the choices to options and fills the lists.
TForm_AttrSetup::TForm_AttrSetup(QWidget* owner)
    : TAnalysisForm(owner, QString::fromLatin1(AttrSetupCaption),
                    QStringLiteral("Attributes Chart Setup"), AttrSetupHelpTopic) {
  setObjectName(QStringLiteral("TForm_AttrSetup"));
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);

  // ---- Pages ----
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // Builds one page's sample-size column, constant box and edit, and sets picker, all drawing from
  // `source`, and stores them in the caller's members. `suffix` ("Col"/"Ref") keeps the object
  // names of the two pages apart. The stretch on row 6 keeps the controls at the top.
  auto sizeControls = [&](QWidget* page, QListWidget* source, TSingleVarPicker*& column,
                          QCheckBox*& constant, QLineEdit*& size, TSingleVarPicker*& sets,
                          QLabel*& setsLabel, const char* suffix) {
    const QString s = QString::fromLatin1(suffix);
    column = new TSingleVarPicker(source, page);
    column->setObjectName(QStringLiteral("Edit_Sample") + s);
    constant = new QCheckBox(QStringLiteral("Constant Sample Size"), page);
    constant->setObjectName(QStringLiteral("CheckBox_n") + s);
    size = new QLineEdit(page);
    size->setObjectName(QStringLiteral("Edit_n") + s);
    size->setMaximumWidth(90);
    SetKeyFilter(size, PosRealKeyFilter);
    sets = new TSingleVarPicker(source, page);
    sets->setObjectName(QStringLiteral("Edit_Sets") + s);
    setsLabel = new QLabel(QStringLiteral("Sets"), page);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Sample Size"), page), 0, 0);
    grid->addWidget(column, 1, 0);
    grid->addWidget(constant, 2, 0);
    grid->addWidget(size, 3, 0);
    grid->addWidget(setsLabel, 4, 0);
    grid->addWidget(sets, 5, 0);
    grid->setRowStretch(6, 1);
    return grid;
  };

  auto* columns = new QWidget(PageControl);
  // The dual picker's source and target lists become DataVarList and ListBox_AnalysisVar, so the
  // Columns page's sample and sets pickers offer the same variables as the picker.
  Picker = new TDualListPicker(QStringLiteral("Analysis Variables"), columns);
  DataVarList = Picker->Source;
  ListBox_AnalysisVar = Picker->Target;
  ListBox_AnalysisVar->setObjectName(QStringLiteral("ListBox_AnalysisVar"));
  auto* columnsLayout = new QHBoxLayout(columns);
  columnsLayout->addWidget(Picker, 2);
  columnsLayout->addLayout(sizeControls(columns, DataVarList, Edit_SampleCol, CheckBox_nCol,
                                        Edit_nCol, Edit_SetsCol, Label_SetsCol, "Col"),
                           1);
  PageControl->addTab(columns, QStringLiteral("Columns"));

  auto* reference = new QWidget(PageControl);
  RefVarList = new QListWidget(reference);
  RefVarList->setObjectName(QStringLiteral("RefVarList"));
  SetupVariableList(RefVarList);
  Edit_Measure = new TSingleVarPicker(RefVarList, reference);
  Edit_Measure->setObjectName(QStringLiteral("Edit_Measure"));
  IndVarList = new QListWidget(reference);
  IndVarList->setObjectName(QStringLiteral("IndVarList"));
  SetupVariableList(IndVarList);
  SpeedButton_IndIn = new QPushButton(QStringLiteral(">"), reference);
  SpeedButton_IndIn->setObjectName(QStringLiteral("SpeedButton_IndIn"));
  SpeedButton_IndOut = new QPushButton(QStringLiteral("<"), reference);
  SpeedButton_IndOut->setObjectName(QStringLiteral("SpeedButton_IndOut"));
  for (QPushButton* b : {SpeedButton_IndIn, SpeedButton_IndOut}) b->setFixedWidth(36);
  auto* refGrid = new QGridLayout(reference);
  refGrid->addWidget(new QLabel(QStringLiteral("Data Variables"), reference), 0, 0);
  refGrid->addWidget(RefVarList, 1, 0, 4, 1);
  refGrid->addWidget(new QLabel(QStringLiteral("Measure"), reference), 0, 1, 1, 2);
  refGrid->addWidget(Edit_Measure, 1, 1, 1, 2);
  auto* indButtons = new QVBoxLayout;
  indButtons->addWidget(SpeedButton_IndIn);
  indButtons->addWidget(SpeedButton_IndOut);
  indButtons->addStretch(1);
  refGrid->addWidget(new QLabel(QStringLiteral("Grouping Variables"), reference), 2, 2);
  refGrid->addLayout(indButtons, 3, 1);
  refGrid->addWidget(IndVarList, 3, 2);
  refGrid->addLayout(sizeControls(reference, RefVarList, Edit_SampleRef, CheckBox_nRef, Edit_nRef,
                                  Edit_SetsRef, Label_SetsRef, "Ref"),
                     4, 1, 1, 2);
  PageControl->addTab(reference, QStringLiteral("Reference"));
  outer->addWidget(PageControl, 3);

  // ---- Chart controls ----
  auto* right = new QVBoxLayout;
  // Initial choices: a p chart, exact limits, mean centre line.
  RadioGroup_Type =
      RadioGroup(central, "Chart Type", "RadioGroup_Type", AttrChartTypeItems(), AttrP, Type);
  RadioGroup_Calc = RadioGroup(central, "Control &Limit Calculation", "RadioGroup_Calc",
                               AttrMethodItems(), AttrExact, Calc);
  RadioGroup_CL =
      RadioGroup(central, "&Centerline", "RadioGroup_CL", AttrCentreItems(), AttrCentreMean, CL);
  // Has no caption and sits inside the type box; Refresh shows it only for the two Laney types.
  CheckBox_LaneyFallback = new QCheckBox(central);
  CheckBox_LaneyFallback->setObjectName(QStringLiteral("CheckBox_LaneyFallback"));
  RadioGroup_Type->layout()->addWidget(CheckBox_LaneyFallback);
  Edit_Parameter = new QLineEdit(central);
  Edit_Parameter->setObjectName(QStringLiteral("Edit_Parameter"));
  SetKeyFilter(Edit_Parameter, PosRealKeyFilter);
  // Goes inside the centre line box; Refresh switches its text between "Pi:" and "Lambda:" and
  // hides it unless a known parameter is used.
  Label_Parameter = new QLabel(QStringLiteral("Pi:"), central);
  Label_Parameter->setBuddy(Edit_Parameter);
  RadioGroup_CL->layout()->addWidget(Label_Parameter);
  RadioGroup_CL->layout()->addWidget(Edit_Parameter);
  Edit_StdErr = new QLineEdit(QStringLiteral("3"), central);
  Edit_StdErr->setObjectName(QStringLiteral("Edit_StdErr"));
  Edit_StdErr->setMaximumWidth(90);
  SetKeyFilter(Edit_StdErr, PosRealKeyFilter);
  auto* stdErrLabel = new QLabel(QStringLiteral("&Std Err:"), central);
  stdErrLabel->setBuddy(Edit_StdErr);
  ComboBox_AL = new QComboBox(central);
  ComboBox_AL->setObjectName(QStringLiteral("ComboBox_AL"));
  auto* alLabel = new QLabel(QStringLiteral("&Axis Labels:"), central);
  alLabel->setBuddy(ComboBox_AL);

  GroupBox_Limits = new QGroupBox(QStringLiteral("User Defined Limits"), central);
  GroupBox_Limits->setObjectName(QStringLiteral("GroupBox_Limits"));
  auto* limits = new QGridLayout(GroupBox_Limits);
  const char* names[] = {"UCL", "CL", "LCL"};
  QCheckBox** checks[] = {&CheckBox_UCL, &CheckBox_CL, &CheckBox_LCL};
  QLineEdit** edits[] = {&Edit_UCL, &Edit_CL, &Edit_LCL};
  // The names, check boxes and edits are indexed alike, so row i gets UCL, CL or LCL with matching
  // object names. Each edit stays disabled until its box is ticked, through the toggled
  // connection.
  for (int i = 0; i < 3; ++i) {
    auto* check = new QCheckBox(QString::fromLatin1(names[i]), GroupBox_Limits);
    check->setObjectName(QStringLiteral("CheckBox_") + QString::fromLatin1(names[i]));
    auto* edit = new QLineEdit(GroupBox_Limits);
    edit->setObjectName(QStringLiteral("Edit_") + QString::fromLatin1(names[i]));
    edit->setMaximumWidth(110);
    edit->setEnabled(false);
    SetKeyFilter(edit, RealKeyFilter);
    connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    limits->addWidget(check, i, 0);
    limits->addWidget(edit, i, 1);
    *checks[i] = check;
    *edits[i] = edit;
  }
  Button_Action = MakeActionButton(central);

  auto* choices = new QHBoxLayout;
  auto* col1 = new QVBoxLayout;
  col1->addWidget(RadioGroup_Type);
  col1->addWidget(RadioGroup_CL);
  col1->addStretch(1);
  choices->addLayout(col1);
  auto* col2 = new QVBoxLayout;
  col2->addWidget(RadioGroup_Calc);
  col2->addWidget(GroupBox_Limits);
  col2->addStretch(1);
  choices->addLayout(col2);
  right->addLayout(choices);
  auto* numbers = new QGridLayout;
  numbers->addWidget(stdErrLabel, 0, 0, Qt::AlignRight);
  numbers->addWidget(Edit_StdErr, 0, 1);
  numbers->addWidget(alLabel, 1, 0, 1, 2);
  numbers->addWidget(ComboBox_AL, 2, 0, 1, 2);
  right->addLayout(numbers);
  right->addStretch(1);
  right->addWidget(Button_Action);
  outer->addLayout(right, 2);
  setCentralWidget(central);
  SaveAsAction->setVisible(false);
  PrintAction->setVisible(false);
  CopyGraphAction->setVisible(false);

  // Any change of the chosen variables refreshes, because the move buttons and pickers depend on
  // what the lists hold.
  connect(Picker, &TDualListPicker::Moved, this, &TForm_AttrSetup::Refresh);
  for (TSingleVarPicker* p :
       {Edit_SampleCol, Edit_SetsCol, Edit_Measure, Edit_SampleRef, Edit_SetsRef})
    connect(p, &TSingleVarPicker::Changed, this, &TForm_AttrSetup::Refresh);
  // Moves the selected data variables into the grouping list, or beeps when nothing is selected.
  // SetItem then selects the item IndexAfterMove gives for the first moved index and the shortened
  // list's count.
  connect(SpeedButton_IndIn, &QPushButton::clicked, this, [this] {
    const int first = GetFirstSelection(RefVarList);
    if (first < 0) return Beep();
    MoveSelected(RefVarList, IndVarList);
    SetItem(RefVarList, IndexAfterMove(first, RefVarList->count()));
    Refresh();
  });
  connect(SpeedButton_IndOut, &QPushButton::clicked, this, [this] {
    const int first = GetFirstSelection(IndVarList);
    if (first < 0) return Beep();
    MoveSelected(IndVarList, RefVarList);
    SetItem(IndVarList, IndexAfterMove(first, IndVarList->count()));
    Refresh();
  });
  // The chart's choices are bound to their options; the columns, the sample size and the
  // user's limits (which count by page and by the calculation chosen) are read by hand.
  const std::string command = AttributesControlChartsCommand;
  BindOptionByCode(*this, Type, RegisteredOption(command, "type"));
  BindOptionByCode(*this, Calc, RegisteredOption(command, "control-limit-calculation"));
  BindOptionByCode(*this, CL, RegisteredOption(command, "centerline"));
  BindOption(*this, Edit_Parameter, RegisteredOption(command, "parameter"));
  // The "parameter" binding applies only while its edit holds non-blank text.
  BindWhen("parameter", [this] { return !Edit_Parameter->text().trimmed().isEmpty(); });
  BindOption(*this, Edit_StdErr, RegisteredOption(command, "std-err"));
  BindOption(*this, CheckBox_LaneyFallback, RegisteredOption(command, "laney-fallback"), u'b');
  // A type click goes through TypeChosen rather than straight to Refresh, because a type can also
  // change the calculation and the sample sizes.
  connect(Type, &QButtonGroup::idClicked, this, &TForm_AttrSetup::TypeChosen);
  connect(Calc, &QButtonGroup::idClicked, this, [this](int) { Refresh(); });
  connect(CL, &QButtonGroup::idClicked, this, [this](int) { Refresh(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { Refresh(); });
  connect(CheckBox_nCol, &QCheckBox::toggled, this, &TForm_AttrSetup::Refresh);
  connect(CheckBox_nRef, &QCheckBox::toggled, this, &TForm_AttrSetup::Refresh);
  connect(Button_Action, &QPushButton::clicked, this, &TForm_AttrSetup::CalcButtonClick);

  // Also records the data counters, so the first showEvent does not refill unless the data changed
  // in between.
  FillLists();
  resize(900, 600);
}

// "Reference" is the second tab added, at index 1.
bool TForm_AttrSetup::ReferencePage() const { return PageControl->currentIndex() == 1; }

void TForm_AttrSetup::Refresh() {
  const int type = Type->checkedId();
  const int method = Calc->checkedId();
  // "Pi:" for the proportion types (p, np, p Laney), "Lambda:" for the rest.
  Label_Parameter->setText(type == AttrP || type == AttrNP || type == AttrPLaney
                               ? QStringLiteral("Pi:")
                               : QStringLiteral("Lambda:"));
  CheckBox_LaneyFallback->setVisible(type == AttrPLaney || type == AttrULaney);
  // The centre line counts only when limits are computed from it. It is disabled for "no limits"
  // and user-defined limits, and the parameter shows only with a known centre that is used.
  const bool known = CL->checkedId() == AttrCentreKnown;
  const bool centreUsed = method != AttrNoLimits && method != AttrUserDefined;
  RadioGroup_CL->setEnabled(centreUsed);
  Label_Parameter->setVisible(known && centreUsed);
  Edit_Parameter->setVisible(known && centreUsed);
  GroupBox_Limits->setVisible(method == AttrUserDefined);
  // Std err is used only when limits are drawn around a centre, not for "no limits" or centre
  // only.
  Edit_StdErr->setEnabled(method != AttrNoLimits && method != AttrCentreOnly);
  // Sets only where the limits are estimated from the data, and with more than one column.
  const bool sets = AttrLimitsEstimated(method, CL->checkedId()) && DataList().MaxCol() > 1;
  for (QWidget* w : {static_cast<QWidget*>(Edit_SetsCol), static_cast<QWidget*>(Label_SetsCol),
                     static_cast<QWidget*>(Edit_SetsRef), static_cast<QWidget*>(Label_SetsRef)})
    w->setVisible(sets);
  // With at most one data column, CurrentOptions always takes the constant from Edit_nCol, so the
  // edit stays usable even unticked.
  Edit_nCol->setEnabled(CheckBox_nCol->isChecked() || DataList().MaxCol() <= 1);
  Edit_nRef->setEnabled(CheckBox_nRef->isChecked());
  // While a constant is ticked, the page's sample-size column picker is disabled.
  Edit_SampleCol->setEnabled(!CheckBox_nCol->isChecked());
  Edit_SampleRef->setEnabled(!CheckBox_nRef->isChecked());
  SpeedButton_IndIn->setEnabled(RefVarList->count() > 0);
  SpeedButton_IndOut->setEnabled(IndVarList->count() > 0);
  Picker->SetButtons();
}

// Called for the user's type click and from SetOptions.
void TForm_AttrSetup::TypeChosen(int type) {
  // The Laney charts widen the normal-approximation limits: picking one moves the
  // calculation there unless it draws no limits.
  const int method = Calc->checkedId();
  // Example: with exact limits and p Laney picked, the calculation moves to the normal one.
  // setChecked emits no idClicked, so the Refresh at the end covers it.
  if ((type == AttrPLaney || type == AttrULaney) && method != AttrNormal &&
      method != AttrNoLimits && method != AttrCentreOnly)
    if (QAbstractButton* b = Calc->button(AttrNormal)) b->setChecked(true);
  // Ticking the boxes emits toggled, which also refreshes.
  if (type == AttrC) {
    // A c chart counts per unit: the sample size is the constant 1.
    Edit_SampleCol->Clear();
    Edit_SampleRef->Clear();
    Edit_nCol->setText(QStringLiteral("1"));
    Edit_nRef->setText(QStringLiteral("1"));
    CheckBox_nCol->setChecked(true);
    CheckBox_nRef->setChecked(true);
  }
  Refresh();
}

// Stores the counters first, so showEvent compares against the data these lists were filled from.
// The grouping list is emptied because the reference list is refilled with every column.
void TForm_AttrSetup::FillLists() {
  const TDataList& list = DataList();
  seenNewData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  for (TSingleVarPicker* p :
       {Edit_SampleCol, Edit_SetsCol, Edit_Measure, Edit_SampleRef, Edit_SetsRef})
    p->Clear(false);
  Picker->Fill(list);
  FillVariableList(RefVarList, list);
  IndVarList->clear();
  ComboBox_AL->clear();
  ComboBox_AL->addItem(QString::fromLatin1(OrderNumberItem));
  // Columns 1..MaxCol follow the order-number item, keeping index equal to column number.
  for (int c = 1; c <= list.MaxCol(); ++c) ComboBox_AL->addItem(U(list.ColumnName(c)));
  // MaxCol changes which sets and constant controls apply.
  Refresh();
}

void TForm_AttrSetup::showEvent(QShowEvent* e) {
  TAnalysisForm::showEvent(e);
  // The lists are refilled only when new data or a column change came since the last fill, so the
  // user's picks survive reopening the same data.
  if (seenNewData_ != NewDataCount || seenColumns_ != ColumnsChangeCount) FillLists();
  const std::string& name = DataEditor.DataFilename;
  // The caption gets " - " and the data file's name without its directory when a file name is
  // known.
  setWindowTitle(name.empty() ? QString::fromLatin1(AttrSetupCaption)
                              : QString::fromLatin1(AttrSetupCaption) + QStringLiteral(" - ") +
                                    QFileInfo(U(name)).fileName());
}

TOptions TForm_AttrSetup::CurrentOptions() const {
  const bool reference = ReferencePage();
  // With at most one column, the sample size is always a constant.
  const bool single = DataList().MaxCol() <= 1;
  TOptions o = BoundOptions();
  if (reference) {
    SetColumnOption(o, "measure", Edit_Measure->Column());
    if (IndVarList->count() > 0)
      o["grouping-variables"] = ColumnsOptionText(ListColumns(IndVarList));
  } else if (ListBox_AnalysisVar->count() > 0) {
    o["analysis-variables"] = ColumnsOptionText(ListColumns(ListBox_AnalysisVar));
  }
  // A single column's sample size is the constant of the "Columns" page, ticked or not.
  const bool constant =
      single || (reference ? CheckBox_nRef->isChecked() : CheckBox_nCol->isChecked());
  const int sizeColumn = reference ? Edit_SampleRef->Column() : Edit_SampleCol->Column();
  // A column wins only when no constant applies and one is chosen (column above 0). Otherwise the
  // constant's text is used, or an empty string when neither is given.
  if (!constant && sizeColumn > 0)
    o["sample-size-column"] = std::to_string(sizeColumn);
  else
    o["constant-sample-size"] = TickedBoxText(
        constant ? S(single || !reference ? Edit_nCol->text() : Edit_nRef->text()) : std::string());
  // Matches Refresh: sets are written only where they are shown.
  if (!single && AttrLimitsEstimated(Calc->checkedId(), CL->checkedId()))
    SetColumnOption(o, "sets", reference ? Edit_SetsRef->Column() : Edit_SetsCol->Column());
  // The combo index is the column number, with 0 for the order number item.
  SetColumnOption(o, "axis-labels", ComboBox_AL->currentIndex());
  // Only ticked limits, and only under the user-defined calculation.
  if (Calc->checkedId() == AttrUserDefined) {
    if (CheckBox_UCL->isChecked()) o["ucl"] = TickedBoxText(S(Edit_UCL->text()));
    if (CheckBox_CL->isChecked()) o["cl"] = TickedBoxText(S(Edit_CL->text()));
    if (CheckBox_LCL->isChecked()) o["lcl"] = TickedBoxText(S(Edit_LCL->text()));
  }
  SetSharedTitleOption(o, CommandName());
  return o;
}

void TForm_AttrSetup::SetOptions(const TOptions& options) {
  // The base sets the bound controls first, so TypeChosen sees the loaded calculation. A loaded
  // Laney type with exact limits thus ends with the normal calculation, and a loaded c chart with
  // sample size 1.
  TAnalysisForm::SetOptions(options);
  // As the user's click on the type would (a c chart's sample size is 1), then the rest.
  if (options.count("type"))
    TypeChosen(Type->checkedId());
  else
    Refresh();
}

bool TForm_AttrSetup::CalcButtonClick() {
  TOptionValues options;
  TAttrChartRequest request;
  std::string error;
  bool beep = false;
  // When WindowOptionValues fails, `beep` is still false, so its error is shown as a message.
  // AttrChartRequestFrom chooses between a beep and a message itself.
  if (!WindowOptionValues(*this, options, error) ||
      !AttrChartRequestFrom(options, DataList(), request, error, beep)) {
    if (beep)
      Beep();
    else
      ShowInfo(U(error));
    return false;
  }
  // Kept for LastRequest; the chart window names this form as the one to return to.
  lastRequest_ = request;
  ShowAttributesChart(request, this, QString::fromLatin1(AttrSetupReturnName));
  return true;
}

}  // namespace sorvel
