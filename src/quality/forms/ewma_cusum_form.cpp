/*
 * Three windows cooperate. The setup form turns its lists, check boxes and bound parameter boxes
 * into options. Action hands them to a single chart window, created on demand, whose Open
 * validates them, computes the EWMA or CUSUM result and draws the selected chart variable. The
 * chart window keeps the options, the result, a run counter and the data change stamp it ran on,
 * and it re-runs for view toggles, F9 and reactivation after the data changed. The report window
 * rebuilds from the chart's result whenever the run counter moves, and writes its decimals and
 * point-table choice back into the chart's options.
 */
#include "quality/forms/ewma_cusum_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "data/data_state.h"
#include "data/loads.h"
#include "data/rules.h"
#include "numerics/format.h"
#include "numerics/plain_number.h"
#include "output/report_writer.h"
#include "quality/forms/setup_options.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/variable_lists.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// A function-local QPointer, so every setup form shares one chart window. The pointer turns null
// when that window is deleted, and the next Action then builds a new one.
QPointer<TEwmaCusumChart_Form>& Instance() {
  static QPointer<TEwmaCusumChart_Form> form;
  return form;
}

const TOptionSpec& Spec(const char* name) { return RegisteredOption(EwmaCusumChartsCommand, name); }

// Each box is bound to its registered option, so its text enters BoundOptions without further
// code.
QLineEdit* OptionEdit(TAnalysisWindow& window, QWidget* parent, const char* name,
                      const char* objectName) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(objectName));
  BindOption(window, e, Spec(name));
  e->setMaximumWidth(110);
  return e;
}

// Binds a new check box to its registered option, like OptionEdit does for line edits.
QCheckBox* OptionCheck(TAnalysisWindow& window, QWidget* parent, const char* name,
                       const char* objectName) {
  auto* b = new QCheckBox(parent);
  b->setObjectName(QString::fromLatin1(objectName));
  BindOption(window, b, Spec(name));
  return b;
}

}  // namespace

TForm_EwmaCusumSetup::TForm_EwmaCusumSetup(QWidget* owner)
    : TAnalysisForm(owner, QString::fromLatin1(EwmaCusumSetupCaption),
                    QStringLiteral("EWMA/CUSUM Chart Setup"), EwmaCusumHelpTopic) {
  setObjectName(QStringLiteral("TForm_EwmaCusumSetup"));
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);

  // ---- Columns and layout ----
  Picker = new TDualListPicker(QStringLiteral("Chart Variables"), central);
  // The picker's source list doubles as DataVarList, which also feeds the two single-column
  // pickers below.
  DataVarList = Picker->Source;
  ListBox_ChartVar = Picker->Target;
  ListBox_ChartVar->setObjectName(QStringLiteral("ListBox_ChartVar"));
  Edit_Sample = new TSingleVarPicker(DataVarList, central);
  Edit_Sample->setObjectName(QStringLiteral("Edit_Sample"));
  CheckBox_n = new QCheckBox(QStringLiteral("Constant Sample Size"), central);
  CheckBox_n->setObjectName(QStringLiteral("CheckBox_n"));
  // The size here counts only while Constant Sample Size is ticked. Otherwise the sample variable
  // is used.
  Edit_n = new QLineEdit(QStringLiteral("5"), central);
  Edit_n->setObjectName(QStringLiteral("Edit_n"));
  Edit_n->setMaximumWidth(90);
  SetKeyFilter(Edit_n, PosRealKeyFilter);
  CheckBox_Rows = new QCheckBox(QStringLiteral("Subgroups in Rows"), central);
  CheckBox_Rows->setObjectName(QStringLiteral("CheckBox_Rows"));
  Edit_Sets = new TSingleVarPicker(DataVarList, central);
  Edit_Sets->setObjectName(QStringLiteral("Edit_Sets"));
  CheckBox_PerSet = OptionCheck(*this, central, "per-set", "CheckBox_PerSet");
  Edit_LimitsSet = OptionEdit(*this, central, "limits-set", "Edit_LimitsSet");
  auto* layout = new QGridLayout;
  layout->addWidget(new QLabel(QStringLiteral("Sample Variable"), central), 0, 0);
  layout->addWidget(Edit_Sample, 1, 0);
  layout->addWidget(CheckBox_n, 2, 0);
  layout->addWidget(Edit_n, 3, 0);
  layout->addWidget(CheckBox_Rows, 4, 0);
  layout->addWidget(new QLabel(QStringLiteral("Sets"), central), 5, 0);
  layout->addWidget(Edit_Sets, 6, 0);
  layout->addWidget(CheckBox_PerSet, 7, 0);
  auto* limitsSetLabel = new QLabel(QStringLiteral("Limits &Set:"), central);
  limitsSetLabel->setBuddy(Edit_LimitsSet);
  layout->addWidget(limitsSetLabel, 8, 0);
  layout->addWidget(Edit_LimitsSet, 9, 0);
  layout->setRowStretch(10, 1);
  auto* left = new QHBoxLayout;
  left->addWidget(Picker, 2);
  left->addLayout(layout, 1);
  outer->addLayout(left, 3);

  // ---- Chart and parameters ----
  ComboBox_Chart = new QComboBox(central);
  ComboBox_Chart->setObjectName(QStringLiteral("ComboBox_Chart"));
  BindOption(*this, ComboBox_Chart, Spec("chart-type"));
  Edit_Lambda = OptionEdit(*this, central, "lambda", "Edit_Lambda");
  Edit_L = OptionEdit(*this, central, "l", "Edit_L");
  Edit_HeadStart = OptionEdit(*this, central, "head-start", "Edit_HeadStart");
  SetKeyFilter(Edit_HeadStart, RealKeyFilter);
  Edit_K = OptionEdit(*this, central, "k", "Edit_K");
  Edit_H = OptionEdit(*this, central, "h", "Edit_H");
  Edit_Target = OptionEdit(*this, central, "target", "Edit_Target");
  Edit_Sigma = OptionEdit(*this, central, "sigma", "Edit_Sigma");
  for (QLineEdit* e : {Edit_Lambda, Edit_L, Edit_K, Edit_H, Edit_Sigma})
    SetKeyFilter(e, PosRealKeyFilter);
  SetKeyFilter(Edit_Target, RealKeyFilter);
  ComboBox_Sigma = new QComboBox(central);
  ComboBox_Sigma->setObjectName(QStringLiteral("ComboBox_Sigma"));
  BindOption(*this, ComboBox_Sigma, Spec("sigma-method"));
  CheckBox_Reset = OptionCheck(*this, central, "reset-after-signal", "CheckBox_Reset");
  CheckBox_FIR = OptionCheck(*this, central, "fast-initial-response", "CheckBox_FIR");
  CheckBox_SteadyState = OptionCheck(*this, central, "steady-state-limits", "CheckBox_SteadyState");
  Edit_Shifts = OptionEdit(*this, central, "arl-shifts", "Edit_Shifts");
  // Boxes the chart type or the design switch off count for nothing; the optional values
  // count when given, the flags when ticked, the sigma method when not the first.
  BindWhen("head-start", [this] { return Edit_HeadStart->isEnabled(); });
  // These BindWhen predicates check isEnabled, so disabling a box in Refresh also drops its option
  // from the command.
  for (auto [name, edit] : {std::pair{"target", Edit_Target}, std::pair{"sigma", Edit_Sigma},
                            std::pair{"limits-set", Edit_LimitsSet}})
    BindWhen(name, [edit] { return edit->isEnabled() && !OptionText(edit).empty(); });
  BindWhen("sigma-method", [this] { return ComboBox_Sigma->currentIndex() > 0; });
  for (auto [name, box] :
       {std::pair{"per-set", CheckBox_PerSet}, std::pair{"reset-after-signal", CheckBox_Reset},
        std::pair{"fast-initial-response", CheckBox_FIR},
        std::pair{"steady-state-limits", CheckBox_SteadyState}})
    BindWhen(name, [box] { return box->isEnabled() && box->isChecked(); });
  // Design solves L (EWMA) or h (CUSUM) from a wanted ARL0 and writes the answer into its box.
  Button_Design = new QPushButton(QStringLiteral("&Design..."), central);
  Button_Design->setObjectName(QStringLiteral("Button_Design"));
  Button_Action = MakeActionButton(central);

  auto* form = new QFormLayout;
  auto row = [&](const char* caption, QWidget* w) {
    auto* label = new QLabel(QString::fromUtf8(caption), central);
    label->setBuddy(w);
    form->addRow(label, w);
  };
  row("&Chart:", ComboBox_Chart);
  row("&λ (lambda):", Edit_Lambda);
  row("&L:", Edit_L);
  row("Head St&art:", Edit_HeadStart);
  row("&k:", Edit_K);
  row("&h:", Edit_H);
  row("&Target:", Edit_Target);
  row("Si&gma:", Edit_Sigma);
  row("Sigma &Estimate:", ComboBox_Sigma);
  row("ARL Shi&fts:", Edit_Shifts);
  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(CheckBox_Reset);
  right->addWidget(CheckBox_FIR);
  right->addWidget(CheckBox_SteadyState);
  right->addStretch(1);
  right->addWidget(Button_Design);
  right->addWidget(Button_Action);
  outer->addLayout(right, 2);
  setCentralWidget(central);
  // The setup has no report or picture of its own, so these commands are hidden.
  SaveAsAction->setVisible(false);
  PrintAction->setVisible(false);
  CopyGraphAction->setVisible(false);
  // The data editor these open returns here; a new data set refills the lists on show.
  AddDataFileCommands(QStringLiteral("EWMA/CUSUM Chart Setup Form"),
                      {QStringLiteral("&New Data"), QStringLiteral("&Open Data File"),
                       QStringLiteral("&Data Editor")});

  // Every change that can alter which boxes are enabled runs Refresh.
  connect(Picker, &TDualListPicker::Moved, this, &TForm_EwmaCusumSetup::Refresh);
  for (TSingleVarPicker* p : {Edit_Sample, Edit_Sets})
    connect(p, &TSingleVarPicker::Changed, this, &TForm_EwmaCusumSetup::Refresh);
  connect(CheckBox_n, &QCheckBox::toggled, this, &TForm_EwmaCusumSetup::Refresh);
  connect(ComboBox_Chart, &QComboBox::currentIndexChanged, this, [this](int) { Refresh(); });
  connect(Button_Design, &QPushButton::clicked, this, &TForm_EwmaCusumSetup::DesignClick);
  connect(Button_Action, &QPushButton::clicked, this, &TForm_EwmaCusumSetup::CalcButtonClick);

  FillLists();
  resize(900, 560);
}

// EWMA enables lambda, L, head start and steady-state limits. CUSUM enables k, h, reset and fast
// initial response. Target, sigma and the sigma estimate stay enabled for both.
void TForm_EwmaCusumSetup::Refresh() {
  const bool ewma = ComboBox_Chart->currentIndex() == static_cast<int>(TEwmaCusumKind::Ewma);
  Edit_Lambda->setEnabled(ewma);
  Edit_L->setEnabled(ewma);
  Edit_HeadStart->setEnabled(ewma);
  CheckBox_SteadyState->setEnabled(ewma);
  Edit_K->setEnabled(!ewma);
  Edit_H->setEnabled(!ewma);
  CheckBox_Reset->setEnabled(!ewma);
  CheckBox_FIR->setEnabled(!ewma);
  Edit_n->setEnabled(CheckBox_n->isChecked());
  Edit_Sample->setEnabled(!CheckBox_n->isChecked());
  // Subgroups in rows needs at least two chart variables. With fewer, CurrentOptions leaves the
  // layout out even if the box is ticked.
  CheckBox_Rows->setEnabled(ListBox_ChartVar->count() >= 2);
  // A column number above 0 means a Sets column is chosen, and only then do the per-set options
  // apply.
  const bool sets = Edit_Sets->Column() > 0;
  CheckBox_PerSet->setEnabled(sets);
  Edit_LimitsSet->setEnabled(sets);
  Picker->SetButtons();
}

// Records the data counters that the list contents now reflect. showEvent then refills only after
// new data or a column change.
void TForm_EwmaCusumSetup::FillLists() {
  seenNewData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  for (TSingleVarPicker* p : {Edit_Sample, Edit_Sets}) p->Clear(false);
  Picker->Fill(DataList());
  Refresh();
}

void TForm_EwmaCusumSetup::showEvent(QShowEvent* e) {
  TAnalysisForm::showEvent(e);
  // The lists are rebuilt only when either counter has moved since the last FillLists.
  if (seenNewData_ != NewDataCount || seenColumns_ != ColumnsChangeCount) FillLists();
  const std::string& name = DataEditor.DataFilename;
  setWindowTitle(name.empty() ? QString::fromLatin1(EwmaCusumSetupCaption)
                              : QString::fromLatin1(EwmaCusumSetupCaption) + QStringLiteral(" - ") +
                                    QFileInfo(U(name)).fileName());
}

// Starts from the bound options that BindWhen lets through, then adds the column choices.
TOptions TForm_EwmaCusumSetup::CurrentOptions() const {
  TOptions o = BoundOptions();
  if (ListBox_ChartVar->count() > 0)
    o["chart-variables"] = ColumnsOptionText(ListColumns(ListBox_ChartVar));
  // A ticked constant size replaces the sample variable, so the two options never appear together.
  if (CheckBox_n->isChecked())
    o["constant-sample-size"] = TickedBoxText(OptionText(Edit_n));
  else
    SetColumnOption(o, "sample-variable", Edit_Sample->Column());
  if (CheckBox_Rows->isEnabled() && CheckBox_Rows->isChecked()) o["layout"] = "subgroups-in-rows";
  SetColumnOption(o, "sets", Edit_Sets->Column());
  return o;
}

// Returns true only when the chart window opened. On failure, the error is shown and the setup
// stays in front.
bool TForm_EwmaCusumSetup::CalcButtonClick() {
  QPointer<TEwmaCusumChart_Form>& form = Instance();
  // The chart window is owned by the main form rather than by this setup, so it outlives the
  // setup.
  if (!form) form = new TEwmaCusumChart_Form(MainForm());
  std::string error;
  // Open rejects options that fail validation or computation, and leaves an existing chart as it
  // was.
  if (!form->Open(CurrentOptions(), error)) {
    ShowInfo(U(error));
    return false;
  }
  form->SetReturnTarget(this, QStringLiteral("EWMA/CUSUM Setup"));
  RestoreAndShow(form);
  return true;
}

// ARL0 must be a number above 1 and at most 1e9; for example, 370 passes and 1 is refused. Writing
// !(arl0 > 1) also refuses NaN.
bool TForm_EwmaCusumSetup::Design(const QString& arl0Text) {
  double arl0 = 0;
  if (!ReadPlainNumber(arl0Text.trimmed().toStdString(), arl0) || !(arl0 > 1) || arl0 > 1e9) {
    ShowInfo(QString::fromLatin1(DesignArlNotValidMessage));
    return false;
  }
  const bool ewma = ComboBox_Chart->currentIndex() == static_cast<int>(TEwmaCusumKind::Ewma);
  double given = 0;
  QLineEdit* from = ewma ? Edit_Lambda : Edit_K;
  // The EWMA lambda must lie in (0, 1], so 0.2 passes and 1.5 fails. The CUSUM k only needs to be
  // positive.
  if (!ReadPlainNumber(OptionText(from), given) || !(ewma ? given > 0 && given <= 1 : given > 0)) {
    ShowInfo(QString::fromLatin1(ewma ? LambdaNotValidMessage : KNotValidMessage));
    return false;
  }
  // L for the limits drawn and the head start typed (a head start not a number: none).
  double hs = 0;
  // The head start is read even for CUSUM, but only the EWMA solver uses it.
  if (!ReadPlainNumber(OptionText(Edit_HeadStart), hs) || !std::isfinite(hs)) hs = 0;
  // Unticked steady-state limits mean the exact time-varying limits are solved for.
  const bool exact = !CheckBox_SteadyState->isChecked();
  if (ewma)
    if (std::string why = EwmaArlRefusal(given, 6, exact); !why.empty()) {
      ShowInfo(U(why));
      return false;
    }
  // CUSUM takes fast initial response into account; EWMA takes the head start and the limit kind.
  const double solved = ewma ? EwmaCriticalL(given, arl0, hs, exact)
                             : CusumCriticalH(given, arl0, CheckBox_FIR->isChecked());
  // A non-finite answer means the solver found no value for this ARL0. L and h are then left as
  // they were.
  if (!std::isfinite(solved)) {
    ShowInfo(QString::fromLatin1(DesignNotReachedMessage));
    return false;
  }
  (ewma ? Edit_L : Edit_H)->setText(U(FormatGeneral(solved, 8)));
  return true;
}

// A modal dialog on the stack. The lambda below captures it and the line edit by reference, which
// holds because exec returns before either goes out of scope.
void TForm_EwmaCusumSetup::DesignClick() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("DesignDialog"));
  const QString title = QStringLiteral("Design by Run Length");
  dialog.setWindowTitle(title);
  // Wide enough for its title beside the frame's buttons, which a window manager would
  // otherwise cut.
  QFont bold = dialog.font();
  bold.setBold(true);
  // For example, a bold title 200 pixels wide gives 200 × 5 / 4 + 160 = 410 pixels.
  dialog.setMinimumWidth(QFontMetrics(bold).horizontalAdvance(title) * 5 / 4 + 160);
  auto* edit = new QLineEdit(QStringLiteral("370"), &dialog);
  edit->setObjectName(QStringLiteral("Edit_ARL0"));
  SetKeyFilter(edit, PosRealKeyFilter);
  // The usual ARL0 offered, selected: typing replaces it.
  edit->selectAll();
  edit->setFocus();
  auto* layout = new QFormLayout(&dialog);
  const bool ewma = ComboBox_Chart->currentIndex() == static_cast<int>(TEwmaCusumKind::Ewma);
  layout->addRow(new QLabel(ewma ? QStringLiteral("Solves L for the typed lambda.")
                                 : QStringLiteral("Solves h for the typed k."),
                            &dialog));
  layout->addRow(QStringLiteral("Wanted &ARL0:"), edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addRow(buttons);
  // OK closes the dialog only when Design succeeds. A refused ARL0 shows its message and leaves
  // the dialog open for another try.
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (Design(edit->text())) dialog.accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  dialog.exec();
}

// ---- The chart window ----

TEwmaCusumChart_Form::TEwmaCusumChart_Form(QWidget* owner)
    : TControlChartForm(owner, QStringLiteral("EWMA/CUSUM Chart"),
                        QStringLiteral("EWMA/CUSUM Chart"), EwmaCusumHelpTopic) {
  setObjectName(QStringLiteral("TEwmaCusumChart_Form"));
  // One chart per chart variable, chosen on the right as in the variables chart.
  ListBox_Selection = new QListWidget(this);
  ListBox_Selection->setObjectName(QStringLiteral("ListBox_Selection"));
  ShareWidthWith(ListBox_Selection);
  // Programmatic row changes are made under a QSignalBlocker, so only the user's picks arrive
  // here. Choosing the chart already shown is ignored.
  connect(ListBox_Selection, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row != current_) Select(row);
  });
  Button_ChartInformation = new QPushButton(QStringLiteral("&Chart &Information"), this);
  Button_ChartInformation->setObjectName(QStringLiteral("Button_ChartInformation"));
  connect(Button_ChartInformation, &QPushButton::clicked, this, [this] { ShowChartInfo(); });
  // Lifts the base class's chart area out so it can sit in a row beside the chart-variable list.
  QWidget* chartArea = takeCentralWidget();
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(chartArea, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(ListBox_Selection, 1);
  side->addWidget(Button_ChartInformation);
  row->addLayout(side);
  setCentralWidget(central);

  // Works on a copy of the options. When Open refuses, the window keeps its previous options,
  // result and chart, and only the error is shown.
  auto rerun = [this](const char* option, bool on) {
    TOptions o = options_;
    if (on)
      o[option] = "1";
    else
      o.erase(option);
    std::string error;
    if (!Open(o, error)) ShowInfo(U(error));
  };
  DisplayViolationsAction =
      NewViewCheck("&Display Control Violations", true, "Colour the points beyond the limits");
  DisplayCodesAction =
      NewViewCheck("Display Control Violation C&odes", false, "Show the codes above the chart");
  SteadyStateAction = new QAction(QStringLiteral("&Steady-State Limits"), this);
  SteadyStateAction->setCheckable(true);
  connect(SteadyStateAction, &QAction::triggered, this,
          [rerun](bool on) { rerun("steady-state-limits", on); });
  ShowDataAction = new QAction(QStringLiteral("Sho&w Data"), this);
  ShowDataAction->setCheckable(true);
  connect(ShowDataAction, &QAction::triggered, this, [rerun](bool on) { rerun("show-data", on); });
  RecalculateAction = new QAction(QStringLiteral("Recalculate"), this);
  RecalculateAction->setShortcut(QKeySequence(Qt::Key_F9));
  RecalculateAction->setToolTip(QStringLiteral("Recalculate from the current data"));
  connect(RecalculateAction, &QAction::triggered, this, &TEwmaCusumChart_Form::Recalculate);
  ChartInformationAction = new QAction(QStringLiteral("&Chart &Information"), this);
  ChartInformationAction->setToolTip(
      QStringLiteral("The report: run lengths, target and sigma, points and signals"));
  connect(ChartInformationAction, &QAction::triggered, this, [this] { ShowChartInfo(); });
  // Each action is inserted before the first existing View item, so the new items keep their order
  // at the top, followed by a separator.
  QAction* first = ViewMenu->actions().value(0);
  for (QAction* a : {RecalculateAction, DisplayViolationsAction, DisplayCodesAction,
                     SteadyStateAction, ShowDataAction})
    ViewMenu->insertAction(first, a);
  ViewMenu->insertMenu(first, AxisDecimalsMenu);
  ViewMenu->insertAction(first, ChartInformationAction);
  ViewMenu->insertSeparator(first);
  ToolBar->addSeparator();
  ToolBar->addAction(RecalculateAction);
  AddPointStyleControls();
  UpdateCommands();
  resize(900, 600);
}

// Validates and computes before changing any state. A failure returns with the previous options,
// result and chart intact, except that a transformation error is still reported.
bool TEwmaCusumChart_Form::Open(const TOptions& options, std::string& error) {
  const TAnalysis* a = AnalysisRegistry().Find(EwmaCusumChartsCommand);
  TValidation v = ValidateOptions(*a, options, &DataList());
  if (!v.Ok) {
    error = v.Message;
    return false;
  }
  TEwmaCusumResult r;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    error = ComputeEwmaCusum(EwmaCusumInputsFrom(v.Values), DataList(), CurrentDataRules(), r);
    QApplication::restoreOverrideCursor();
  }
  // Ran under the editor's rules: its transformation goes off, said once.
  if (!r.TransformError.empty()) EditorTransformFailed(r.TransformError);
  // The transformation error is reported above even when the computation itself failed.
  if (!error.empty()) return false;
  // A View item that runs again keeps the chart variable shown.
  const std::string shown = current_ >= 0 && current_ < static_cast<int>(result_.Charts.size())
                                ? result_.Charts[static_cast<std::size_t>(current_)].Name
                                : std::string();
  // The report's decimals stay the window's; a long report opens without its point table.
  const auto kept = options_.find("decimals");
  // Decimals chosen in the report window survive a re-run whose options lack them. Options that
  // carry their own decimals take precedence.
  const std::string decimals = kept != options_.end() ? kept->second : std::string();
  options_ = options;
  if (!decimals.empty() && !options_.count("decimals")) options_["decimals"] = decimals;
  std::size_t points = 0;
  for (const TEwmaCusumChartResult& c : r.Charts) points += c.X.size();
  // The point total covers all charts. For example, three variables with 400 points each give
  // 1200, and if that exceeds InfoPointTableLimit the report starts without the table.
  if (points > InfoPointTableLimit) {
    options_["no-point-table"] = "1";
    r.Inputs.PointTable = false;
  }
  result_ = std::move(r);
  dataUsed_ = &DataList();
  stamp_ = CurrentChangeStamp();
  // The report window compares this counter with the value it last saw to decide whether to
  // rebuild.
  ++runCount_;
  current_ = -1;
  int keep = 0;
  {
    const QSignalBlocker block(ListBox_Selection);
    ListBox_Selection->clear();
    for (const std::string& name : EwmaCusumChartNames(result_)) {
      // Keeps the row whose chart variable carries the name shown before. If none matches, keep
      // stays 0.
      if (name == shown) keep = ListBox_Selection->count();
      ListBox_Selection->addItem(U(name));
    }
  }
  SteadyStateAction->setChecked(options_.count("steady-state-limits") > 0);
  ShowDataAction->setChecked(options_.count("show-data") > 0);
  // On an empty result, Select returns without doing anything, leaving current_ at -1 so
  // UpdateCommands disables the chart commands.
  Select(keep);
  UpdateCommands();
  if (info_) info_->Refresh();
  return true;
}

// Indexes outside the result are ignored. Each valid pick resets the zoom before drawing.
void TEwmaCusumChart_Form::Select(int index) {
  if (index < 0 || index >= static_cast<int>(result_.Charts.size())) return;
  current_ = index;
  {
    const QSignalBlocker block(ListBox_Selection);
    ListBox_Selection->setCurrentRow(index);
  }
  ChartView->ZoomOut();
  Redraw();
}

// Violation codes are shown only while violations are displayed.
TChartViewOptions TEwmaCusumChart_Form::ViewOptions() const {
  TChartViewOptions v;
  v.DisplayViolations = DisplayViolationsAction->isChecked();
  v.DisplayCodes = v.DisplayViolations && DisplayCodesAction->isChecked();
  FillStyleOptions(v);
  return v;
}

// Keeps the code display tied to the violation display and enables the commands that need a shown
// chart.
void TEwmaCusumChart_Form::UpdateCommands() {
  // Codes belong to the violation display.
  if (!DisplayViolationsAction->isChecked()) DisplayCodesAction->setChecked(false);
  DisplayCodesAction->setEnabled(DisplayViolationsAction->isChecked());
  const bool chart = current_ >= 0;
  for (QAction* a : {SaveAsAction, PrintAction, CopyChartAction, EditTitlesAction,
                     ChartInformationAction, SteadyStateAction, ShowDataAction})
    a->setEnabled(chart);
  // Steady-state limits are offered only while the computed result is an EWMA chart.
  if (chart) SteadyStateAction->setEnabled(result_.Inputs.Kind == TEwmaCusumKind::Ewma);
  Button_ChartInformation->setEnabled(chart);
  // Recalculate needs options from an earlier Open. After Clear the options remain, so F9 stays
  // available.
  RecalculateAction->setEnabled(!options_.empty());
}

std::string TEwmaCusumChart_Form::CommandLine() const {
  const TAnalysis* a = AnalysisRegistry().Find(EwmaCusumChartsCommand);
  if (!a || current_ < 0) return {};
  // The chart shown, as drawn: --chart FILE on this line gives the same picture.
  TOptions o = options_;
  // The selection is written 1-based and only after the first chart; for example, current_ = 2
  // writes "3".
  if (current_ > 0) o["select"] = std::to_string(current_ + 1);
  const TChartViewOptions v = ViewOptions();
  if (!v.DisplayViolations) o["no-display-control-violations"] = "1";
  if (v.DisplayCodes) o["display-control-violation-codes"] = "1";
  return WindowCommandLine(*a, o, true);
}

// Returns null when no chart window exists or the last one has been deleted.
TEwmaCusumChart_Form* EwmaCusumChartForm() { return Instance(); }

// With no chart selected, the view is given an empty TChart.
void TEwmaCusumChart_Form::DrawChart() {
  ChartView->Chart() = current_ >= 0 ? EwmaCusumChart(result_, static_cast<std::size_t>(current_),
                                                      ViewOptions(), Decimals())
                                     : TChart{};
  TControlChartForm::DrawChart();
}

void TEwmaCusumChart_Form::Recalculate() {
  if (!dataUsed_) return;
  // Options that name another data set's columns cannot be re-run, so the window is emptied.
  // Closing is queued so that it happens after the current event is finished.
  if (&DataList() != dataUsed_ || NewDataCount != stamp_.NewData) {
    // The options name another data set's columns: its setup must run again.
    Clear();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  std::string error;
  const TOptions options = options_;
  if (Open(options, error)) return;
  // No chart of data that no longer gives one; F9 tries again after the next change.
  Clear();
  // The failed state is stamped as seen, so reactivation does not retry until the data or rules
  // change again.
  dataUsed_ = &DataList();
  stamp_ = CurrentChangeStamp();
  ShowInfo(U(error));
}

// Leaves options_ in place so that F9 can rebuild. The run counter moves so that an open report
// empties too.
void TEwmaCusumChart_Form::Clear() {
  result_ = TEwmaCusumResult{};
  result_.Inputs.PointTable = !options_.count("no-point-table");
  current_ = -1;
  dataUsed_ = nullptr;
  ++runCount_;
  {
    const QSignalBlocker block(ListBox_Selection);
    ListBox_Selection->clear();
  }
  ChartView->ZoomOut();
  Redraw();
  UpdateCommands();
  if (info_) info_->Refresh();
}

bool TEwmaCusumChart_Form::event(QEvent* e) {
  // Back from the data editor or a rule's dialog: the chart shows the data and rules of now.
  if (e->type() == QEvent::WindowActivate && dataUsed_ && CurrentChangeStamp() != stamp_)
    QMetaObject::invokeMethod(this, &TEwmaCusumChart_Form::Recalculate, Qt::QueuedConnection);
  // Recalculation is queued so it runs after activation completes, and only for a window that
  // holds a result whose stamp is out of date.
  return TControlChartForm::event(e);
}

// Defaults to 4 and clamps to 0–9. For example, "12" gives 9, and text that is not a number gives
// 0 through atoi.
int TEwmaCusumChart_Form::Decimals() const {
  const auto d = options_.find("decimals");
  return d == options_.end() ? 4 : std::clamp(std::atoi(d->second.c_str()), 0, 9);
}

// A value of 4 is the default in Decimals, so it is erased rather than stored. That keeps the
// options and the command line free of a default.
void TEwmaCusumChart_Form::SetReportOptions(int decimals, bool pointTable) {
  if (decimals == 4)
    options_.erase("decimals");
  else
    options_["decimals"] = std::to_string(decimals);
  if (pointTable)
    options_.erase("no-point-table");
  else
    options_["no-point-table"] = "1";
  result_.Inputs.PointTable = pointTable;
  Redraw();  // the tags carry the decimals
}

// A single report window, created on first use as a child of the chart. Refresh rebuilds it only
// when a run happened since it last looked.
TEwmaCusumInfo_Form* TEwmaCusumChart_Form::ShowChartInfo() {
  if (!info_) info_ = new TEwmaCusumInfo_Form(this);
  info_->SetReturnTarget(this, QStringLiteral("EWMA/CUSUM Chart"));
  info_->Refresh();
  RestoreAndShow(info_);
  return info_;
}

// ---- The report window ----

TEwmaCusumInfo_Form::TEwmaCusumInfo_Form(TEwmaCusumChart_Form* chart)
    : TAnalysisForm(chart, QString::fromLatin1(EwmaCusumInfoCaption),
                    QString::fromLatin1(EwmaCusumInfoCaption), EwmaCusumHelpTopic),
      chart_(chart) {
  setObjectName(QStringLiteral("TEwmaCusumInfo_Form"));
  CopyGraphAction->setVisible(false);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"));
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit);
  CheckBox_PointTable = new QCheckBox(QStringLiteral("Point &Table"), central);
  CheckBox_PointTable->setObjectName(QStringLiteral("CheckBox_PointTable"));
  CheckBox_PointTable->setToolTip(
      QStringLiteral("A row per point with its case, statistic, limits and codes"));
  // Ticking or unticking the table writes the choice into the chart and rebuilds the report.
  connect(CheckBox_PointTable, &QCheckBox::toggled, this, [this] { Recompute(); });
  top->addWidget(decimalsLabel);
  top->addWidget(DecimalSpinEdit);
  top->addSpacing(16);
  top->addWidget(CheckBox_PointTable);
  top->addStretch(1);
  layout->addLayout(top);
  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  layout->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);
  resize(760, 600);
}

// The chart's options, including the report's decimals and point-table choice. Empty when there is
// no chart.
TOptions TEwmaCusumInfo_Form::CurrentOptions() const {
  return chart_ ? chart_->Options() : TOptions{};
}

// Writes the controls into the chart's options first, then forces a rebuild that keeps the scroll
// position.
void TEwmaCusumInfo_Form::Recompute() {
  if (!chart_) return;
  chart_->SetReportOptions(DecimalSpinEdit->value(), CheckBox_PointTable->isChecked());
  Refresh(true);
}

void TEwmaCusumInfo_Form::Refresh(bool force) {
  if (!chart_) return;
  // Without force, nothing is rebuilt until the chart has run again.
  if (!force && chart_->RunCount() == seenRun_) return;
  seenRun_ = chart_->RunCount();
  const TEwmaCusumResult& r = chart_->Result();
  {
    // The controls are set under blockers so that showing the chart's values does not call
    // Recompute.
    const QSignalBlocker blockDecimals(DecimalSpinEdit), blockTable(CheckBox_PointTable);
    DecimalSpinEdit->setValue(chart_->Decimals());
    CheckBox_PointTable->setChecked(r.Inputs.PointTable);
  }
  // An empty or cleared chart empties the report.
  if (r.Charts.empty()) {
    RichEdit->ClearReport();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TReport report;
  {
    TReportScope scope(report);
    WriteEwmaCusumReport(r, chart_->Decimals());
  }
  // The scroll position is put back only for a forced rebuild, that is, a change of decimals or
  // table in this window.
  const int scroll = RichEdit->verticalScrollBar()->value();
  RichEdit->SetReport(report);
  if (force) RichEdit->verticalScrollBar()->setValue(scroll);
  QApplication::restoreOverrideCursor();
}

}  // namespace sorvel
