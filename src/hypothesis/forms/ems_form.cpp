/*
 * Builds two windows for the expected mean squares command: an input window with the number of
 * factors, n, and one row per factor (fixed or random, levels, and the factors it is nested
 * within), and an output window that holds the report. The input window creates its output window
 * the first time one is needed and keeps it in output_. The action button turns the shown rows
 * into the command's options, runs the command and, only when it succeeds, writes the report into
 * the output window and brings that window up. Activating the input window makes the output's
 * report the current one, and closing the input window hides the output window.
 */
#include "hypothesis/forms/ems_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "hypothesis/expected_mean_squares.h"
#include "ui/key_filter_qt.h"
#include "ui/option_binders.h"
#include "ui/window_placement.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// Maps a factor index to its capital letter, counting from A; for example 2 gives C. The labels,
// object names and tooltips all use it.
QChar LetterOf(int i) { return QChar(static_cast<char16_t>(u'A' + i)); }

}  // namespace

// ---------------------------------------------------------------------------

TEMSOutput_Form::TEMSOutput_Form(QWidget* owner, QWidget* input)
    : TAnalysisForm(owner, QStringLiteral("Expected Mean Squares - Output"),
                    QStringLiteral("EMS Output"), 2250) {
  setObjectName(QStringLiteral("EMSOutput_Form"));
  RichEdit = new TReportView(this);
  RichEdit->setObjectName(QStringLiteral("RichEdit1"));
  setCentralWidget(RichEdit);
  SetCurrentReport(RichEdit);
  SetReturnTarget(input, QStringLiteral("EMS Form"));
  CopyGraphAction->setVisible(false);
  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);
  IncreaseFontAction->setText(QStringLiteral("&Increase Font Size"));
  IncreaseFontAction->setToolTip(QStringLiteral("Increase Font Size"));
  DecreaseFontAction->setText(QStringLiteral("&Decrease Font Size"));
  DecreaseFontAction->setToolTip(QStringLiteral("Decrease Font Size"));
  resize(680, 480);
}

void TEMSOutput_Form::ShowRun(const TReport& run) {
  // Passes BodySize minus InitialBodySize so that a new run is written at the font step the user
  // has already applied. Moving the cursor to the start then opens the view at the top of the
  // report.
  AppendReportRun(RichEdit, run, true, Size, BodySize - InitialBodySize);
  RichEdit->moveCursor(QTextCursor::Start);
}

// Both font commands step the title and body sizes of the output report by one point, up or down.
void TEMSOutput_Form::IncreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, 1); }

void TEMSOutput_Form::DecreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, -1); }

// ---------------------------------------------------------------------------

TEMS_form::TEMS_form(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Expected Mean Squares"), QStringLiteral("EMS Form"),
                    2200) {
  setObjectName(QStringLiteral("EMS_form"));
  const char* command = ExpectedMeanSquaresCommand;
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);

  auto* top = new QHBoxLayout;
  SpinEdit_Factors = new QSpinBox(central);
  SpinEdit_Factors->setObjectName(QStringLiteral("SpinEdit_Factors"));
  BindOption(SpinEdit_Factors, RegisteredOption(command, "number-of-factors"));
  SetKeyFilter(SpinEdit_Factors, IntegerSpinKeyFilter);
  auto* factorsLabel = new QLabel(QStringLiteral("Number of Factors"), central);
  factorsLabel->setBuddy(SpinEdit_Factors);
  SpinEdit_n = new QSpinBox(central);
  SpinEdit_n->setObjectName(QStringLiteral("SpinEdit_n"));
  BindOption(SpinEdit_n, RegisteredOption(command, "n"));
  SetKeyFilter(SpinEdit_n, IntegerSpinKeyFilter);
  auto* nLabel = new QLabel(QStringLiteral("n:"), central);
  nLabel->setBuddy(SpinEdit_n);
  top->addWidget(factorsLabel);
  top->addWidget(SpinEdit_Factors);
  top->addSpacing(24);
  top->addWidget(nLabel);
  top->addWidget(SpinEdit_n);
  top->addStretch(1);
  outer->addLayout(top);

  // One row per factor: its label, F/R, its levels and the boxes of the factors it is
  // nested within.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  auto* nestedLabel = new QLabel(QStringLiteral("Factors Nested Within"), central);
  // The header spans all EmsMaxFactors checkbox columns, starting at grid column 3. Columns 0, 1
  // and 2 hold the row label, the F/R pair and the levels.
  grid->addWidget(nestedLabel, 0, 3, 1, EmsMaxFactors, Qt::AlignHCenter);
  grid->addWidget(new QLabel(QStringLiteral("Levels"), central), 1, 2, Qt::AlignHCenter);
  for (int j = 0; j < EmsMaxFactors; ++j) {
    ColumnLabels[j] = new QLabel(QString(LetterOf(j)), central);
    ColumnLabels[j]->setObjectName(QStringLiteral("Label_Col") + LetterOf(j));
    grid->addWidget(ColumnLabels[j], 1, 3 + j, Qt::AlignHCenter);
  }
  for (int i = 0; i < EmsMaxFactors; ++i) {
    // Rows 0 and 1 of the grid hold the headers, so factor i sits on grid row 2 + i.
    const int row = 2 + i;
    RowLabels[i] = new QLabel(QString(LetterOf(i)) + QStringLiteral(":"), central);
    RowLabels[i]->setObjectName(QStringLiteral("Label_") + LetterOf(i));
    grid->addWidget(RowLabels[i], row, 0, Qt::AlignRight);

    RadioGroups[i] = new QGroupBox(central);
    RadioGroups[i]->setObjectName(QStringLiteral("RadioGroup%1").arg(i + 1));
    RadioGroups[i]->setFlat(true);
    auto* fr = new QHBoxLayout(RadioGroups[i]);
    fr->setContentsMargins(2, 0, 2, 0);
    FixedRandom[i] = new QButtonGroup(RadioGroups[i]);
    for (int b = 0; b < 2; ++b) {
      auto* button =
          new QRadioButton(b == 0 ? QStringLiteral("F") : QStringLiteral("R"), RadioGroups[i]);
      // Button id 0 is F and id 1 is R. CurrentOptions treats any id other than 1 as fixed.
      FixedRandom[i]->addButton(button, b);
      fr->addWidget(button);
    }
    FixedRandom[i]->button(0)->setChecked(true);
    grid->addWidget(RadioGroups[i], row, 1);

    SpinEdit_Levels[i] = new QSpinBox(central);
    SpinEdit_Levels[i]->setObjectName(QStringLiteral("SpinEdit_") + LetterOf(i) +
                                      QStringLiteral("L"));
    // Each factor's levels start at the smallest value allowed.
    SpinEdit_Levels[i]->setRange(EmsMinLevels, EmsMaxLevels);
    SpinEdit_Levels[i]->setValue(EmsMinLevels);
    SetKeyFilter(SpinEdit_Levels[i], IntegerSpinKeyFilter);
    grid->addWidget(SpinEdit_Levels[i], row, 2);

    for (int j = 0; j < EmsMaxFactors; ++j) {
      auto* box = new QCheckBox(central);
      box->setObjectName(QStringLiteral("CheckBox%1%2").arg(i + 1).arg(j + 1));
      box->setToolTip(QString(LetterOf(i)) + QStringLiteral(" nested within ") + LetterOf(j));
      // A factor is never nested within itself.
      if (i == j) box->setEnabled(false);
      CheckBox[i][j] = box;
      grid->addWidget(box, row, 3 + j, Qt::AlignHCenter);
    }
  }
  // A stretching column after the last checkbox keeps the boxes packed to the left.
  grid->setColumnStretch(3 + EmsMaxFactors, 1);
  outer->addLayout(grid);

  Button_Action = MakeActionButton(central);
  Button_Reset = new QPushButton(QStringLiteral("&Reset"), central);
  Button_Reset->setObjectName(QStringLiteral("Button_Reset"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button_Action);
  buttons->addWidget(Button_Reset);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  outer->addStretch(1);
  setCentralWidget(central);

  connect(Button_Action, &QPushButton::clicked, this, &TEMS_form::Button_ActionClick);
  connect(Button_Reset, &QPushButton::clicked, this, &TEMS_form::ResetClick);
  // While the box is being retyped (empty) the rows stay as they are.
  connect(SpinEdit_Factors, &QSpinBox::textChanged, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) FactorsChanged(SpinEdit_Factors->value());
  });

  ViewOutputAction = new QAction(QStringLiteral("&View EMS Output"), this);
  ViewOutputAction->setObjectName(QStringLiteral("ViewOutputAction"));
  ViewOutputAction->setToolTip(QStringLiteral("View EMS Output"));
  // OutputForm creates the output window if it does not exist yet, so this action always has a
  // window to show.
  connect(ViewOutputAction, &QAction::triggered, this, [this] { RestoreAndShow(OutputForm()); });
  FileMenu->insertAction(SaveAsAction, ViewOutputAction);
  ToolBar->insertAction(SaveAsAction, ViewOutputAction);
  // The report lives in the output window.
  SaveAsAction->setVisible(false);
  PrintAction->setVisible(false);
  CopyGraphAction->setVisible(false);

  // Hides the rows and columns beyond the starting factor count before the window is first shown.
  FactorsChanged(SpinEdit_Factors->value());
  resize(620, 420);
}

std::string TEMS_form::CommandName() const { return ExpectedMeanSquaresCommand; }

int TEMS_form::OutputOffset() const { return CascadeStep(this); }

TEMSOutput_Form* TEMS_form::OutputForm() {
  // The output window is created once and then reused. It is parented to the main form when there
  // is one, otherwise to this form's parent. It is placed OutputOffset() pixels right of and below
  // this window; with the window at (100, 80) and an offset of 20, it lands at (120, 100).
  if (!output_) {
    output_ = new TEMSOutput_Form(MainForm() ? MainForm() : parentWidget(), this);
    const int d = OutputOffset();
    output_->move(pos() + QPoint(d, d));
  }
  return output_;
}

// Row i is shown when i < factors, and box [i][j] only when both i and j are below factors. With
// factors = 2, rows A and B show boxes A and B only. Hidden rows keep their settings, so raising
// the count brings them back unchanged.
void TEMS_form::FactorsChanged(int factors) {
  for (int i = 0; i < EmsMaxFactors; ++i) {
    const bool shown = i < factors;
    RowLabels[i]->setVisible(shown);
    ColumnLabels[i]->setVisible(shown);
    SpinEdit_Levels[i]->setVisible(shown);
    RadioGroups[i]->setVisible(shown);
    for (int j = 0; j < EmsMaxFactors; ++j) CheckBox[i][j]->setVisible(shown && j < factors);
  }
}

TOptions TEMS_form::CurrentOptions() const {
  TOptions o;
  const int factors = SpinEdit_Factors->value();
  o["number-of-factors"] = OptionText(SpinEdit_Factors);
  // Hidden rows and boxes count for nothing, so they are not passed on.
  for (int i = 0; i < factors; ++i) {
    TEmsFactorRow row;
    row.Fixed = FixedRandom[i]->checkedId() != 1;
    row.Levels = SpinEdit_Levels[i]->value();
    // The diagonal is written as false whatever its box holds.
    for (int j = 0; j < factors; ++j) row.NestedIn[j] = i != j && CheckBox[i][j]->isChecked();
    o[EmsFactorOption(i)] = EmsFactorRowText(row, i);
  }
  o["n"] = OptionText(SpinEdit_n);
  return o;
}

void TEMS_form::Button_ActionClick() {
  TEMSOutput_Form* out = OutputForm();
  // The old report is cleared before the run. A failed run therefore leaves the output empty, and
  // the window is not raised.
  out->RichEdit->ClearReport();
  const TOutcome outcome = RunAnalysis(ExpectedMeanSquaresCommand, CurrentOptions(), nullptr);
  if (outcome.Status != TOutcome::TStatus::Ok) return;
  out->ShowRun(outcome.Report);
  RestoreAndShow(out);
}

void TEMS_form::ResetClick() {
  // Reset leaves the number of factors alone and resets every row, the hidden ones included.
  SpinEdit_n->setValue(1);
  for (int i = 0; i < EmsMaxFactors; ++i) {
    FixedRandom[i]->button(0)->setChecked(true);
    SpinEdit_Levels[i]->setValue(EmsMinLevels);
    for (QCheckBox* box : CheckBox[i]) box->setChecked(false);
  }
}

bool TEMS_form::event(QEvent* event) {
  // This calls OutputForm, so activating the input window creates the output window if there is
  // none yet.
  if (event->type() == QEvent::WindowActivate) SetCurrentReport(OutputForm()->RichEdit);
  return TAnalysisForm::event(event);
}

void TEMS_form::closeEvent(QCloseEvent* event) {
  // The output window is hidden, not closed, so the same window and its report come back on the
  // next run or View EMS Output.
  if (output_) output_->hide();
  TAnalysisForm::closeEvent(event);
}

}  // namespace sorvel
