/*
 * Runs a measurement systems study in four tabs: Setup, Item Analysis, System Analysis and Chart.
 * The Setup member holds the appraiser rows and their assigned columns, and every edit goes
 * through it before ShowSetup rebuilds the variable list and grid from it. While ShowSetup
 * rebuilds, filling_ is set so the grid and spin box handlers ignore the changes it makes. The
 * output tabs run the command with OptionsFor's options: ShowItemGrid parses the item page's
 * tab-separated text, and WriteReport fills the report and the chart. DataLevel's button id 1
 * switches the controls from the interval set to the nominal set.
 */
#include "quality/forms/msa_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <sstream>

#include "data/data_state.h"
#include "data/grid_edit.h"
#include "output/report_text.h"
#include "ui/chart_painter.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/variable_lists.h"
#include "ui/window_placement.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString U(const std::string& s) { return QString::fromStdString(s); }

// Grey fill for empty setup cells and for the item grid's last row and first column.
const QColor ButtonFace(0xF0, 0xF0, 0xF0);

// The heading row's white-to-silver gradient.
QBrush HeadingBrush() {
  // The gradient runs down the first 20 pixels; with Qt's default pad spread, a taller cell stays
  // silver below that.
  QLinearGradient g(0, 0, 0, 20);
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
  return QBrush(g);
}

// An item grid column's colour from its heading: measures white, Mean/Mode yellow, Std
// Diff and Diff green, spreads and Values aqua, the standard green.
QColor ItemColumnColour(const std::string& h) {
  // rfind with position 0 can only match at the start, so this is a prefix test.
  auto starts = [&](const char* p) { return h.rfind(p, 0) == 0; };
  // Checked before the prefixes, so a heading ending in ']' is white even if it starts with
  // "Mean(".
  if (!h.empty() && h.back() == ']') return Qt::white;
  if (starts("Mean(") || starts("Mode(")) return Qt::yellow;
  if (starts("Std Diff(") || starts("Diff(")) return Qt::green;
  if (starts("Range(") || starts("StdDev(") || starts("Values(")) return Qt::cyan;
  // Any other heading, including an empty one, falls through to green.
  return Qt::green;  // the standard
}

}  // namespace

TForm_MSA::TForm_MSA(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Measurement Systems Analysis"),
                    QStringLiteral("Measurement Systems Analysis"), 7900) {
  setObjectName(QStringLiteral("TForm_MSA"));
  // The command name that every RegisteredOption lookup below is keyed on.
  const char* cmd = MeasurementSystemsAnalysisCommand;
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));

  // Setup.
  auto* setup = new QWidget;
  auto* grid = new QGridLayout(setup);
  DataVarList = new QListWidget(setup);
  DataVarList->setObjectName(QStringLiteral("DataVarList"));
  SetupVariableList(DataVarList);
  auto* varLabel = new QLabel(QStringLiteral("Variables"), setup);
  grid->addWidget(varLabel, 0, 0);
  grid->addWidget(DataVarList, 1, 0, 6, 1);
  auto* buttons = new QVBoxLayout;
  IncludeBtn1 = new QPushButton(QStringLiteral(">"), setup);
  IncludeBtn1->setObjectName(QStringLiteral("IncludeBtn1"));
  ExcludeBtn1 = new QPushButton(QStringLiteral("<"), setup);
  ExcludeBtn1->setObjectName(QStringLiteral("ExcludeBtn1"));
  Button_Std = new QPushButton(QStringLiteral("Set Standard"), setup);
  Button_Std->setObjectName(QStringLiteral("Button_Std"));
  for (QPushButton* b : {IncludeBtn1, ExcludeBtn1}) b->setMaximumWidth(40);
  buttons->addStretch(1);
  buttons->addWidget(IncludeBtn1);
  buttons->addWidget(ExcludeBtn1);
  buttons->addStretch(1);
  grid->addLayout(buttons, 1, 1, 6, 1);
  auto* apRow = new QHBoxLayout;
  SpinEdit_AP = new QSpinBox(setup);
  SpinEdit_AP->setObjectName(QStringLiteral("SpinEdit_AP"));
  // One to 99 appraisers; each change resizes Setup through the valueChanged handler below.
  SpinEdit_AP->setRange(1, 99);
  auto* apLabel = new QLabel(QStringLiteral("&Appraisers:"), setup);
  apLabel->setBuddy(SpinEdit_AP);
  apRow->addWidget(apLabel);
  apRow->addWidget(SpinEdit_AP);
  apRow->addWidget(Button_Std);
  ToolButton_CrossTabs = new QToolButton(setup);
  ToolButton_CrossTabs->setObjectName(QStringLiteral("ToolButton_CrossTabs"));
  ToolButton_CrossTabs->setText(QStringLiteral("CrossTabs"));
  apRow->addWidget(ToolButton_CrossTabs);
  apRow->addStretch(1);
  grid->addLayout(apRow, 0, 2);
  StringGrid_Var = new QTableWidget(setup);
  StringGrid_Var->setObjectName(QStringLiteral("StringGrid_Var"));
  // The grid draws its own heading in row 0, so the Qt headers are hidden and setup row r sits in
  // grid row r + 1.
  StringGrid_Var->horizontalHeader()->setVisible(false);
  StringGrid_Var->verticalHeader()->setVisible(false);
  StringGrid_Var->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid_Var->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid_Var->setStyleSheet(
      QStringLiteral("QTableWidget { selection-background-color: navy; selection-color: white; }"));
  grid->addWidget(StringGrid_Var, 1, 2, 3, 1);

  auto* options = new QHBoxLayout;
  RadioGroup_DataLevel = new QGroupBox(setup);
  RadioGroup_DataLevel->setObjectName(QStringLiteral("RadioGroup_DataLevel"));
  DataLevel = BindOption(*this, RadioGroup_DataLevel, RegisteredOption(cmd, "data-level"));
  RadioGroup_RSCalc = new QGroupBox(setup);
  RadioGroup_RSCalc->setObjectName(QStringLiteral("RadioGroup_RSCalc"));
  RSCalc = BindOption(*this, RadioGroup_RSCalc, RegisteredOption(cmd, "calculation"));
  RadioGroupSigmas = new QGroupBox(setup);
  RadioGroupSigmas->setObjectName(QStringLiteral("RadioGroupSigmas"));
  Sigmas = BindOption(*this, RadioGroupSigmas, RegisteredOption(cmd, "sigmas"));
  options->addWidget(RadioGroup_DataLevel);
  options->addWidget(RadioGroup_RSCalc);
  options->addWidget(RadioGroupSigmas);
  auto* specs = new QGridLayout;
  CheckBox_Range = new QCheckBox(QStringLiteral("Range"), setup);
  CheckBox_Range->setObjectName(QStringLiteral("CheckBox_Range"));
  CheckBox_USL = new QCheckBox(QStringLiteral("USL"), setup);
  CheckBox_USL->setObjectName(QStringLiteral("CheckBox_USL"));
  CheckBox_LSL = new QCheckBox(QStringLiteral("LSL"), setup);
  CheckBox_LSL->setObjectName(QStringLiteral("CheckBox_LSL"));
  Edit_Range = new QLineEdit(QStringLiteral("0"), setup);
  Edit_Range->setObjectName(QStringLiteral("Edit_Range"));
  Edit_USL = new QLineEdit(QStringLiteral("0"), setup);
  Edit_USL->setObjectName(QStringLiteral("Edit_USL"));
  Edit_LSL = new QLineEdit(QStringLiteral("0"), setup);
  Edit_LSL->setObjectName(QStringLiteral("Edit_LSL"));
  for (QLineEdit* e : {Edit_Range, Edit_USL, Edit_LSL}) e->setMinimumWidth(80);
  // The limits start checked and Range starts unchecked, matching SpecBoxClick's rule that Range
  // and the limits exclude each other.
  CheckBox_USL->setChecked(true);
  CheckBox_LSL->setChecked(true);
  specs->addWidget(CheckBox_Range, 0, 0);
  specs->addWidget(Edit_Range, 0, 1);
  specs->addWidget(CheckBox_USL, 1, 0);
  specs->addWidget(Edit_USL, 1, 1);
  specs->addWidget(CheckBox_LSL, 2, 0);
  specs->addWidget(Edit_LSL, 2, 1);
  options->addLayout(specs);
  auto* numbers = new QGridLayout;
  ConfComboBox = new QComboBox(setup);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  BindOption(*this, ConfComboBox, RegisteredOption(cmd, "conf"));
  auto* confLabel = new QLabel(QStringLiteral("&Conf:"), setup);
  confLabel->setBuddy(ConfComboBox);
  DecimalSpinEdit = MakeDecimalSpinEdit(setup, QStringLiteral("DecimalSpinEdit"), 2);
  BindOption(*this, DecimalSpinEdit, RegisteredOption(cmd, "decimals"));
  // The calculation and the sigmas are for interval data.
  for (const char* option : {"calculation", "sigmas"})
    BindWhen(option, [this] { return DataLevel->checkedId() != 1; });
  auto* decLabel = new QLabel(QStringLiteral("&Decimals:"), setup);
  decLabel->setBuddy(DecimalSpinEdit);
  numbers->addWidget(confLabel, 0, 0);
  numbers->addWidget(ConfComboBox, 0, 1);
  numbers->addWidget(decLabel, 1, 0);
  numbers->addWidget(DecimalSpinEdit, 1, 1);
  options->addLayout(numbers);
  // The study's method and chart (interval data), the agreement's (nominal data).
  auto* study = StudyGrid = new QGridLayout;
  int studyRow = 0;
  // The first four rows are the interval rows and the last two the nominal ones; StudyIntervalRows
  // is 4, so reordering or inserting rows here would make DataLevelClick show the wrong set.
  for (auto [name, key] :
       {std::pair{"method", QChar('M')}, std::pair{"interaction-alpha", QChar('l')},
        std::pair{"process-sigma", QChar('P')}, std::pair{"gauge-chart", QChar('r')},
        std::pair{"agreement", QChar('g')}, std::pair{"ordinal", QChar('O')}})
    AddOptionRow(*this, study, studyRow++, setup, RegisteredOption(cmd, name), key);
  // These predicates split the six rows at the same point DataLevelClick uses for visibility.
  for (const char* option : {"method", "interaction-alpha", "process-sigma", "gauge-chart"})
    BindWhen(option, [this] { return DataLevel->checkedId() != 1; });
  for (const char* option : {"agreement", "ordinal"})
    BindWhen(option, [this] { return DataLevel->checkedId() == 1; });
  options->addLayout(study);
  options->addStretch(1);
  grid->addLayout(options, 4, 2, 3, 1);
  grid->setColumnStretch(2, 1);
  PageControl->addTab(setup, QStringLiteral("Setup"));

  StringGrid_ItemInfo = new QTableWidget;
  StringGrid_ItemInfo->setObjectName(QStringLiteral("StringGrid_ItemInfo"));
  StringGrid_ItemInfo->horizontalHeader()->setVisible(false);
  StringGrid_ItemInfo->verticalHeader()->setVisible(false);
  StringGrid_ItemInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Routes key presses through eventFilter for the Ctrl+arrow jumps.
  StringGrid_ItemInfo->installEventFilter(this);
  PageControl->addTab(StringGrid_ItemInfo, QStringLiteral("Item Analysis"));
  RichEdit = new TReportView;
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  PageControl->addTab(RichEdit, QStringLiteral("System Analysis"));
  ChartView = new TChartView;
  ChartView->setObjectName(QStringLiteral("ChartView"));
  PageControl->addTab(ChartView, QStringLiteral("Chart"));
  connect(ChartView, &TChartView::ChartDoubleClicked, this, [this] { CopyGraph(); });
  setCentralWidget(PageControl);
  SetCurrentReport(RichEdit);

  AddDataFileCommands(
      QStringLiteral("MSA Form"),
      {QStringLiteral("&New"), QStringLiteral("&Open File"), QStringLiteral("&Data Editor")});
  auto* reset = new QAction(QStringLiteral("Re&set"), this);
  reset->setObjectName(QStringLiteral("ResetAction"));
  // Puts Re&set first in the File menu; if the menu is empty, value(0) gives nullptr and the
  // action is appended.
  FileMenu->insertAction(FileMenu->actions().value(0), reset);
  connect(reset, &QAction::triggered, this, &TForm_MSA::ResetSetup);
  AddFontCommands([this] { FontStep(1); }, [this] { FontStep(-1); });

  connect(IncludeBtn1, &QPushButton::clicked, this, &TForm_MSA::IncludeBtn1Click);
  connect(ExcludeBtn1, &QPushButton::clicked, this, &TForm_MSA::ExcludeBtn1Click);
  connect(Button_Std, &QPushButton::clicked, this, &TForm_MSA::Button_StdClick);
  connect(SpinEdit_AP, &QSpinBox::valueChanged, this, [this](int k) {
    // ResetSetup blocks this box's signals while it sets 1; the guard covers any other change made
    // while the grid is refilled.
    if (filling_) return;
    Setup.SetRowCount(k);
    ShowSetup();
  });
  // The current row is drawn aqua: a move redraws the grid.
  connect(StringGrid_Var, &QTableWidget::currentCellChanged, this, [this](int row, int, int old) {
    if (filling_) return;
    if (row != old)
      QMetaObject::invokeMethod(
          this, [this] { ShowSetup(); }, Qt::QueuedConnection);
    // Runs even when only the column moved.
    UpdateButtons();
  });
  connect(DataLevel, &QButtonGroup::idToggled, this, [this](int, bool on) {
    // idToggled fires for the button going off and for the one going on; acting only on "on" runs
    // DataLevelClick once per switch.
    if (on) DataLevelClick();
  });
  for (QCheckBox* box : {CheckBox_Range, CheckBox_USL, CheckBox_LSL})
    connect(box, &QCheckBox::clicked, this, [this, box] { SpecBoxClick(box); });
  connect(PageControl, &QTabWidget::currentChanged, this, &TForm_MSA::PageChanged);
  connect(ConfComboBox, &QComboBox::currentIndexChanged, this, [this] {
    // Only the report and chart tabs are rerun here; the item grid is rebuilt when its tab is
    // shown.
    if (PageControl->currentIndex() >= 2) WriteReport(true);
  });
  connect(ToolButton_CrossTabs, &QToolButton::clicked, this, [] { ShowForm("crosstabs"); });

  // Set the visibility before the grid is built. The tab widget was already at index 0 when the
  // first tab was added, so PageChanged(0) is called directly to disable the output actions.
  DataLevelClick();
  ResetSetup();
  PageChanged(0);
  resize(860, 560);
}

void TForm_MSA::ResetSetup() {
  // Recording the change stamp here stops Activated from resetting again for the same data change.
  Setup.Reset();
  seen_ = CurrentChangeStamp();
  {
    // Without the blocker, valueChanged would call SetRowCount and ShowSetup a second time.
    const QSignalBlocker block(SpinEdit_AP);
    SpinEdit_AP->setValue(1);
  }
  ShowSetup();
  PageControl->setCurrentIndex(0);
}

// Both data and a complete setup are needed; ShowSetup and DataLevelClick use this to show or hide
// the output tabs.
bool TForm_MSA::OutputsShown() const { return DataList().HaveData() && Setup.Complete(); }

void TForm_MSA::ShowSetup() {
  filling_ = true;
  const TDataList& d = DataList();
  // Grid row minus one is the setup row, and a current row of -1 (none) clamps to 0. For example,
  // grid row 3 is setup row 2.
  const int keepRow = std::max(0, StringGrid_Var->currentRow() - 1);
  const int keepCol = std::max(0, StringGrid_Var->currentColumn());
  DataVarList->clear();
  // Only columns not yet assigned to a row are offered.
  if (d.HaveData())
    for (int c : Setup.Unassigned(d.MaxCol())) AddVariableItem(DataVarList, c, d.ColumnName(c));
  // One extra row for the heading.
  const int cols = Setup.GridColumns(), rows = Setup.RowCount() + 1;
  StringGrid_Var->setColumnCount(cols);
  StringGrid_Var->setRowCount(rows);
  const QBrush heading = HeadingBrush();
  for (int c = 0; c < cols; ++c) {
    auto* item = new QTableWidgetItem(c == 0 ? QStringLiteral("Appraiser")
                                             : QStringLiteral("Measure %1").arg(c));
    item->setBackground(heading);
    item->setFlags(Qt::ItemIsEnabled);
    StringGrid_Var->setItem(0, c, item);
  }
  // Keeps the current row in range after the appraiser count shrinks: setup row 5 kept with 3 rows
  // becomes row 2.
  const int current = std::min(keepRow, Setup.RowCount() - 1);
  for (int r = 0; r < Setup.RowCount(); ++r) {
    const auto& columns = Setup.Rows[r].Columns;
    const bool standard = r == Setup.Standard;
    for (int c = 0; c < cols; ++c) {
      // Column 0 holds the row's label, and grid column c shows the row's assigned column c - 1.
      const bool filled = c >= 1 && c <= static_cast<int>(columns.size());
      auto* item = new QTableWidgetItem(c == 0   ? U(Setup.Label(r, d))
                                        : filled ? U(d.ColumnName(columns[c - 1]))
                                                 : QString());
      QColor back = filled ? QColor(Qt::white) : ButtonFace;
      // Later assignments win: the standard's colours override the current row's cyan, which
      // overrides white or grey.
      if (r == current) back = Qt::cyan;
      if (standard) back = c <= 1 ? QColor(Qt::green) : QColor(Qt::black);
      item->setBackground(back);
      // Cells past the standard's one measure cannot be chosen.
      item->setFlags(standard && c > 1 ? Qt::NoItemFlags
                                       : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      StringGrid_Var->setItem(r + 1, c, item);
    }
  }
  // Converts back to a grid row and clamps the kept column to the new width.
  StringGrid_Var->setCurrentCell(current + 1, std::min(keepCol, cols - 1));
  // Cleared before the tab and button updates, which may fire signals whose handlers should run.
  filling_ = false;
  const bool shown = OutputsShown();
  PageControl->setTabVisible(1, shown);
  PageControl->setTabVisible(2, shown);
  // The chart is of interval data's study.
  PageControl->setTabVisible(3, shown && DataLevel->checkedId() != 1);
  UpdateButtons();
}

void TForm_MSA::UpdateButtons() {
  // The same grid-to-setup row mapping as ShowSetup.
  const int row = std::max(0, StringGrid_Var->currentRow() - 1);
  IncludeBtn1->setEnabled(Setup.IncludeEnabled(row, DataVarList->count()));
  ExcludeBtn1->setEnabled(Setup.ExcludeEnabled(row));
}

void TForm_MSA::IncludeBtn1Click() {
  const int row = std::max(0, StringGrid_Var->currentRow() - 1);
  std::vector<int> columns;
  // Walking backwards and inserting at the front keeps the chosen columns in list order.
  for (int k = DataVarList->count() - 1; k >= 0; --k)
    if (DataVarList->item(k)->isSelected())
      columns.insert(columns.begin(), ItemColumn(DataVarList->item(k)));
  // With nothing selected, the first listed variable is taken.
  if (columns.empty() && DataVarList->count() > 0)
    columns.push_back(ItemColumn(DataVarList->item(0)));
  // Read before ShowSetup refills the list, so the selection can be put back near where it was.
  const int first = GetFirstSelection(DataVarList);
  // Include may return limit or target texts to fill in; they are applied before the redraw.
  ApplySpecFill(Setup.Include(row, columns, DataList()));
  ShowSetup();
  DataVarList->setFocus();
  SetItem(DataVarList, IndexAfterMove(first < 0 ? 0 : first, DataVarList->count()));
  // Returns the focus to the row's label cell.
  StringGrid_Var->setCurrentCell(row + 1, 0);
}

void TForm_MSA::ApplySpecFill(const TMSASpecFill& fill) {
  if (fill.Usl) Edit_USL->setText(U(fill.UslText));
  if (fill.Lsl) Edit_LSL->setText(U(fill.LslText));
  // The target only fills the Range edit for nominal data, where that box reads "OK". The USL and
  // LSL texts are filled at either level.
  if (fill.Target && DataLevel->checkedId() == 1) {
    Edit_Range->setText(U(fill.TargetText));
    CheckBox_Range->setChecked(true);
    // setChecked does not emit clicked, so the exclusion and visibility rules are applied by
    // calling SpecBoxClick directly.
    SpecBoxClick(CheckBox_Range);
  }
}

void TForm_MSA::ExcludeBtn1Click() {
  const int row = std::max(0, StringGrid_Var->currentRow() - 1);
  // The grid column is passed as it is: 0 is the label and 1 onward are measures.
  Setup.Exclude(row, StringGrid_Var->currentColumn());
  ShowSetup();
  StringGrid_Var->setCurrentCell(row + 1, 0);
}

void TForm_MSA::Button_StdClick() {
  const int row = std::max(0, StringGrid_Var->currentRow() - 1);
  Setup.ToggleStandard(row);
  ShowSetup();
  StringGrid_Var->setCurrentCell(row + 1, 0);
}

void TForm_MSA::DataLevelClick() {
  const bool interval = DataLevel->checkedId() != 1;
  CheckBox_Range->setText(interval ? QStringLiteral("Range") : QStringLiteral("OK"));
  RadioGroup_RSCalc->setVisible(interval);
  RadioGroupSigmas->setVisible(interval);
  // The method's rows for interval data, the agreement's for nominal: label and control.
  for (int r = 0; r < StudyGrid->rowCount(); ++r)
    for (int c = 0; c < StudyGrid->columnCount(); ++c)
      if (QLayoutItem* item = StudyGrid->itemAtPosition(r, c); item && item->widget())
        item->widget()->setVisible((r < StudyIntervalRows) == interval);
  PageControl->setTabVisible(3, OutputsShown() && interval);
  // nullptr matches none of the boxes, so no check changes; only the edits' visibility is
  // recomputed.
  SpecBoxClick(nullptr);
}

void TForm_MSA::SpecBoxClick(QCheckBox* box) {
  const bool interval = DataLevel->checkedId() != 1;
  // Checking Range clears both limits and checking a limit clears Range; unchecking a box changes
  // nothing else.
  if (box == CheckBox_Range && box->isChecked()) {
    CheckBox_USL->setChecked(false);
    CheckBox_LSL->setChecked(false);
  } else if ((box == CheckBox_USL || box == CheckBox_LSL) && box->isChecked()) {
    CheckBox_Range->setChecked(false);
  }
  CheckBox_USL->setVisible(interval);
  CheckBox_LSL->setVisible(interval);
  // The Range edit follows its box at both data levels, while the limit edits need interval data
  // and Range off.
  Edit_Range->setVisible(CheckBox_Range->isChecked());
  Edit_USL->setVisible(interval && CheckBox_USL->isChecked() && !CheckBox_Range->isChecked());
  Edit_LSL->setVisible(interval && CheckBox_LSL->isChecked() && !CheckBox_Range->isChecked());
}

TOptions TForm_MSA::OptionsFor(TMSAPage page) const {
  TOptions o = BoundOptions();
  TOptions setup;
  Setup.ToOptions(DataList(), setup);
  o.merge(setup);
  const bool interval = DataLevel->checkedId() != 1;
  if (interval) {
    // Matches the screen: with Range checked, the limits are not sent even if their boxes are
    // still checked.
    if (CheckBox_Range->isChecked()) {
      o["range"] = OptionText(Edit_Range);
    } else {
      if (CheckBox_USL->isChecked()) o["usl"] = OptionText(Edit_USL);
      if (CheckBox_LSL->isChecked()) o["lsl"] = OptionText(Edit_LSL);
    }
  } else if (CheckBox_Range->isChecked()) {
    o["ok"] = OptionText(Edit_Range);
  }
  // The chart and the report both use the system-analysis page.
  o["page"] = page == TMSAPage::ItemAnalysis ? "item-analysis" : "system-analysis";
  return o;
}

TOptions TForm_MSA::CurrentOptions() const {
  // Only tab 1 asks for the item page; Setup, the report and the chart all map to the system
  // analysis.
  return OptionsFor(PageControl->currentIndex() == 1 ? TMSAPage::ItemAnalysis
                                                     : TMSAPage::SystemAnalysis);
}

void TForm_MSA::PageChanged(int page) {
  // Save, print and copy are enabled only on output tabs.
  const bool output = page >= 1;
  SaveAsAction->setEnabled(output);
  PrintAction->setEnabled(output);
  CopyAction->setEnabled(output);
  if (page == 1) ShowItemGrid();
  // The report and the chart come from the same run; switching tabs does not keep the report's
  // scroll position.
  if (page == 2 || page == 3) WriteReport(false);
}

void TForm_MSA::ShowItemGrid() {
  // The grid is the command's item page: tab-separated rows.
  const TOutcome out = RunAnalysis(CommandName(), OptionsFor(TMSAPage::ItemAnalysis), nullptr);
  StringGrid_ItemInfo->clear();
  // A failed run leaves the grid empty.
  if (out.Status != TOutcome::TStatus::Ok) return;
  std::vector<std::vector<std::string>> rows;
  std::istringstream text(ReportPlainText(out.Report));
  std::string line;
  while (std::getline(text, line)) {
    std::vector<std::string> cells;
    std::size_t at = 0;
    // Each tab ends a cell, so a line with k tabs gives k + 1 cells; "a\tb\t" gives "a", "b" and
    // "". The guard caps the loop at one pass per character plus one.
    for (std::size_t guard = 0; guard <= line.size(); ++guard) {
      const std::size_t tab = line.find('\t', at);
      cells.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    rows.push_back(std::move(cells));
  }
  if (rows.empty()) return;
  // The width comes from the heading row. Shorter rows are padded with empty cells and longer rows
  // are cut off.
  const int cols = static_cast<int>(rows[0].size()), n = static_cast<int>(rows.size());
  StringGrid_ItemInfo->setColumnCount(cols);
  StringGrid_ItemInfo->setRowCount(n);
  const QBrush heading = HeadingBrush();
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < cols; ++c) {
      auto* item =
          new QTableWidgetItem(c < static_cast<int>(rows[r].size()) ? U(rows[r][c]) : QString());
      item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      // The heading row gets the gradient, the last row and first column are grey, and every other
      // cell takes its column heading's colour.
      if (r == 0)
        item->setBackground(heading);
      else if (r == n - 1 || c == 0)
        item->setBackground(ButtonFace);
      else
        item->setBackground(ItemColumnColour(rows[0][c]));
      StringGrid_ItemInfo->setItem(r, c, item);
    }
  StringGrid_ItemInfo->resizeColumnsToContents();
}

void TForm_MSA::WriteReport(bool keepPosition) {
  // A new report keeps the reader's place: the first visible line and the caret.
  const int scroll = RichEdit->verticalScrollBar()->value();
  const int caret = RichEdit->textCursor().position();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Updates stay off until the position is restored, so the view does not flash at the top.
  RichEdit->setUpdatesEnabled(false);
  const TOutcome out = RunAnalysis(CommandName(), OptionsFor(TMSAPage::SystemAnalysis), RichEdit);
  // A failed run or a missing chart gives an empty chart, so HasGraphic reports false.
  TChart chart = out.Status == TOutcome::TStatus::Ok && out.Chart ? *out.Chart : TChart{};
  chart.BlackWhite = ChartBlackWhite();
  ChartView->SetChart(std::move(chart));
  // Reapplies the accumulated font steps to the newly written report.
  if (reportStep_ != 0) RichEdit->ScaleReportFonts(1, reportStep_);
  if (keepPosition) {
    QTextCursor c = RichEdit->textCursor();
    // characterCount includes the final paragraph separator, so count - 1 is the last valid
    // position; the clamp handles a shorter new report.
    c.setPosition(std::min(caret, RichEdit->document()->characterCount() - 1));
    RichEdit->setTextCursor(c);
    RichEdit->verticalScrollBar()->setValue(scroll);
  }
  RichEdit->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TForm_MSA::Recompute() {
  // Rebuilds only the visible output tab; the Setup tab needs nothing.
  if (PageControl->currentIndex() == 1) ShowItemGrid();
  if (PageControl->currentIndex() >= 2) WriteReport(true);
}

bool TForm_MSA::HasGraphic() const {
  // Copying as a graphic is offered only on the Chart tab and only when there are series.
  return PageControl->currentIndex() == 3 && !ChartView->Chart().Series.empty();
}

void TForm_MSA::PaintGraphic(QPainter& painter, const QRectF& target) const {
  PaintChart(painter, ChartView->Chart(), target, false);
}

void TForm_MSA::FontStep(int delta) {
  if (PageControl->currentIndex() == 2) {
    // Title and body move together and start at 10 and 8, so the body can go down two steps (to 6)
    // and the title up 62 steps (to 72). reportStep_ keeps the net change for WriteReport.
    if ((delta > 0 && TitleSize >= 72) || (delta < 0 && BodySize <= 6)) return;
    TitleSize += delta;
    BodySize += delta;
    reportStep_ += delta;
    RichEdit->ScaleReportFonts(1, delta);
    return;
  }
  // On the Setup and Chart tabs, the setup grid is scaled.
  QTableWidget* g = PageControl->currentIndex() == 1 ? StringGrid_ItemInfo : StringGrid_Var;
  QFont f = g->font();
  f.setPointSize(std::clamp(f.pointSize() + delta, 6, 72));
  g->setFont(f);
  g->resizeRowsToContents();
}

void TForm_MSA::Activated() {
  // Named as the menu names it.
  const QString caption = QStringLiteral("Measurement Systems Analysis");
  // The data file's name is added only when data is loaded.
  setWindowTitle(DataList().HaveData() ? TitleWithDataFile(caption) : caption);
  // Only a change of columns or new data rebuilds the setup; other edits keep the assignments.
  if (CurrentChangeStamp().ColumnsChange != seen_.ColumnsChange ||
      CurrentChangeStamp().NewData != seen_.NewData)
    ResetSetup();
}

bool TForm_MSA::event(QEvent* e) {
  // Handling Show as well as WindowActivate makes the first display check the data too.
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Activated();
  return TAnalysisForm::event(e);
}

bool TForm_MSA::eventFilter(QObject* watched, QEvent* e) {
  // Ctrl+arrows in the item grid: to the end of the block of filled cells.
  if (watched == StringGrid_ItemInfo && e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    int dc = 0, dr = 0;
    switch (key->key()) {
      case Qt::Key_Left: dc = -1; break;
      case Qt::Key_Right: dc = 1; break;
      case Qt::Key_Up: dr = -1; break;
      case Qt::Key_Down: dr = 1; break;
      default: break;
    }
    if ((dc || dr) && (key->modifiers() & Qt::ControlModifier)) {
      QTableWidget* g = StringGrid_ItemInfo;
      // Copies the cell texts into a TTextGrid in column-then-row order for GridJump, leaving
      // empty items blank.
      TTextGrid text(g->columnCount(), g->rowCount());
      for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
          if (QTableWidgetItem* item = g->item(r, c))
            text.SetCell(c, r, item->text().toStdString());
      int c = g->currentColumn(), r = g->currentRow();
      GridJump(text, c, r, dc, dr, 0, 0);
      // With Shift, the rectangle from the unmoved current cell to the target is added to the
      // selection; without it, the current cell moves.
      if (key->modifiers() & Qt::ShiftModifier) {
        const int c0 = g->currentColumn(), r0 = g->currentRow();
        g->setRangeSelected(QTableWidgetSelectionRange(std::min(r0, r), std::min(c0, c),
                                                       std::max(r0, r), std::max(c0, c)),
                            true);
      } else {
        g->setCurrentCell(r, c);
      }
      // Consuming the key keeps the table's own arrow handling from moving the cell a second time.
      return true;
    }
  }
  return TAnalysisForm::eventFilter(watched, e);
}

}  // namespace sorvel
