/*
 * Builds and runs the Mean/Dispersion Tests window. Number boxes for one or two groups feed member
 * values in two ways: EditLeft when a box is left, and SetOptions when options are applied. The
 * options themselves are read back from the box texts through bindings, not from the members. The
 * test, variance and df choices drive UpdateLabels, which relabels and hides boxes. "F&ile Data"
 * fills the boxes from data-set summaries and marks the window as file data until the user types
 * into a box. Each successful run appends its report to an output window created on first use.
 */
#include "hypothesis/forms/mean_dispersion_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "data/data_state.h"
#include "editor/column_selection_form.h"
#include "numerics/format.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

// Button ids equal the items' positions, so checkedId is the item index. The first button is
// checked so that a group never starts with no choice (checkedId -1). The items must not be empty,
// since button(0) is used.
QButtonGroup* MakeRadioGroup(QGroupBox* box, const QStringList& items, const QString& name) {
  box->setObjectName(name);
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(2);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box);
    group->addButton(b, i);
    layout->addWidget(b);
  }
  group->button(0)->setChecked(true);
  return group;
}

// A box's text without the thousands separators it is shown with: options are plain numbers.
std::string Plain(const QString& text) {
  // Example: " 1,234.5 " becomes "1234.5".
  std::string s = text.trimmed().toStdString();
  std::erase(s, ',');
  return s;
}
std::string Plain(const QLineEdit* e) { return Plain(e->text()); }

}  // namespace

// QWidget's destructor closes the window, which takes the focus from a box whose
// editingFinished would then call this window's slots after its own destructor ran.
TT_testForm::~TT_testForm() {
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

TT_testForm::TT_testForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Mean/Dispersion Tests"),
                    QStringLiteral("T/F Tests Form"), 1000) {
  setObjectName(QStringLiteral("TT_testForm"));
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);

  // The two groups' boxes.
  auto* values = new QGridLayout;
  // Every box starts at "0" and calls EditLeft with itself when editing finishes, so one handler
  // picks the member to update by comparing pointers.
  auto edit = [&](const char* name, TKeyFilter filter) {
    auto* e = new QLineEdit(QStringLiteral("0"), central);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(120);
    SetKeyFilter(e, filter);
    connect(e, &QLineEdit::editingFinished, this, [this, e] { EditLeft(e); });
    return e;
  };
  auto label = [&](const char* text, QLineEdit* buddy) {
    auto* l = new QLabel(U(text), central);
    l->setBuddy(buddy);
    return l;
  };
  Mean1Edit = edit("Mean1Edit", RealKeyFilter);
  Std1Edit = edit("Std1Edit", PosRealKeyFilter);
  n1edit = edit("n1edit", IntegerKeyFilter);
  mean2edit = edit("mean2edit", RealKeyFilter);
  Std2Edit = edit("Std2Edit", PosRealKeyFilter);
  n2edit = edit("n2edit", IntegerKeyFilter);
  r12edit = edit("r12edit", RealKeyFilter);
  dfsEdit = edit("dfsEdit", IntegerKeyFilter);
  Group1Label = new QLabel(QStringLiteral("Group1"), central);
  Group1Label->setObjectName(QStringLiteral("Group1Label"));
  Group2Label = new QLabel(QStringLiteral("Group2"), central);
  Group2Label->setObjectName(QStringLiteral("Group2Label"));
  Mean1Label = label("X&1:", Mean1Edit);
  Std1Label = label("&s1:", Std1Edit);
  n1Label = label("&n1:", n1edit);
  Mean2Label = label("X2:", mean2edit);
  Std2Label = label("s2:", Std2Edit);
  n2Label = label("n2:", n2edit);
  r12Label = label("&r12:", r12edit);
  dfsLabel = label("df(s):", dfsEdit);
  values->addWidget(Group1Label, 0, 1);
  values->addWidget(Group2Label, 0, 3);
  // Group g's label goes in grid column 2g and its box in column 2g+1, one row per statistic. For
  // example, s2 lands in row 2, columns 2 and 3. r12 then sits under group 2 in row 4 and dfs
  // under group 1 in row 5.
  QLabel* rowLabels[][2] = {{Mean1Label, Mean2Label}, {Std1Label, Std2Label}, {n1Label, n2Label}};
  QLineEdit* rowEdits[][2] = {{Mean1Edit, mean2edit}, {Std1Edit, Std2Edit}, {n1edit, n2edit}};
  for (int r = 0; r < 3; ++r)
    for (int g = 0; g < 2; ++g) {
      values->addWidget(rowLabels[r][g], r + 1, 2 * g, Qt::AlignRight);
      values->addWidget(rowEdits[r][g], r + 1, 2 * g + 1);
    }
  values->addWidget(r12Label, 4, 2, Qt::AlignRight);
  values->addWidget(r12edit, 4, 3);
  values->addWidget(dfsLabel, 5, 0, Qt::AlignRight);
  values->addWidget(dfsEdit, 5, 1);
  // textEdited fires only on the user's typing, not on setText. Values loaded from a file or
  // rewritten at new decimals therefore keep the file's labels and FileData. r12 counts as group
  // 2.
  for (QLineEdit* e : {Mean1Edit, Std1Edit, n1edit})
    connect(e, &QLineEdit::textEdited, this, [this] { UserEdited(1); });
  for (QLineEdit* e : {mean2edit, Std2Edit, n2edit, r12edit})
    connect(e, &QLineEdit::textEdited, this, [this] { UserEdited(2); });

  ConfComboBox = new QComboBox(central);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  ConfComboBox->setEditable(true);
  ConfComboBox->addItems({QStringLiteral("90"), QStringLiteral("95"), QStringLiteral("99")});
  ConfComboBox->setCurrentText(QStringLiteral("95"));
  SetKeyFilter(ConfComboBox->lineEdit(), PosRealKeyFilter);
  auto* confLabel = new QLabel(QStringLiteral("C&onf:"), central);
  confLabel->setBuddy(ConfComboBox);
  DecimalSpinEdit1 = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit1"));
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decimalsLabel->setBuddy(DecimalSpinEdit1);
  values->addWidget(confLabel, 6, 0, Qt::AlignRight);
  values->addWidget(ConfComboBox, 6, 1);
  values->addWidget(decimalsLabel, 6, 2, Qt::AlignRight);
  values->addWidget(DecimalSpinEdit1, 6, 3);
  values->setRowStretch(7, 1);

  Button_Action = MakeActionButton(central);
  Button_FileData = new QPushButton(QStringLiteral("F&ile Data"), central);
  Button_FileData->setObjectName(QStringLiteral("Button_FileData"));
  Button_Reset = new QPushButton(QStringLiteral("Reset"), central);
  Button_Reset->setObjectName(QStringLiteral("Button_Reset"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button_Action);
  buttons->addWidget(Button_FileData);
  buttons->addWidget(Button_Reset);
  buttons->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addLayout(values);
  left->addLayout(buttons);

  // The choices.
  RadioGroup_Test = new QGroupBox(QStringLiteral("&Test"), central);
  Test = MakeRadioGroup(
      RadioGroup_Test,
      {QStringLiteral("One-Sample Mean Test"), QStringLiteral("One-Sample Variance Test"),
       QStringLiteral("Two-Sample Independent Tests"),
       QStringLiteral("Two-Sample Dependent Tests")},
      QStringLiteral("RadioGroup_Test"));
  // The default test is id 2, "Two-Sample Independent Tests", which overrides MakeRadioGroup's
  // first-button default; ResetClick restores the same choice.
  Test->button(2)->setChecked(true);
  RadioGroup_Var = new QGroupBox(QStringLiteral("&Variance"), central);
  Var =
      MakeRadioGroup(RadioGroup_Var,
                     {QStringLiteral("Enter Standard Deviation"), QStringLiteral("Enter Variance")},
                     QStringLiteral("RadioGroup_Var"));
  RadioGroup_MeanHyp = new QGroupBox(QStringLiteral("&Hyp Means"), central);
  // The three hypothesis texts stay empty here; UpdateLabels writes them for the current test.
  MeanHyp = MakeRadioGroup(RadioGroup_MeanHyp, {QString(), QString(), QString()},
                           QStringLiteral("RadioGroup_MeanHyp"));
  RadioGroup_VarHyp = new QGroupBox(QStringLiteral("Hyp Variance"), central);
  VarHyp = MakeRadioGroup(RadioGroup_VarHyp, {QString(), QString(), QString()},
                          QStringLiteral("RadioGroup_VarHyp"));
  RadioGroup_dfCalcs = new QGroupBox(QStringLiteral("df Calculations"), central);
  dfCalcs = MakeRadioGroup(
      RadioGroup_dfCalcs,
      {QStringLiteral("Standard"), QStringLiteral("df from MSE"), U("\xCF\x83 Known")},
      QStringLiteral("RadioGroup_dfCalcs"));
  auto* choices = new QGridLayout;
  choices->addWidget(RadioGroup_Test, 0, 0);
  choices->addWidget(RadioGroup_Var, 1, 0);
  choices->addWidget(RadioGroup_dfCalcs, 2, 0);
  choices->addWidget(RadioGroup_MeanHyp, 0, 1);
  choices->addWidget(RadioGroup_VarHyp, 1, 1);
  choices->setRowStretch(3, 1);

  outer->addLayout(left, 1);
  outer->addLayout(choices);
  setCentralWidget(central);

  connect(Button_Action, &QPushButton::clicked, this, &TT_testForm::Button_ActionClick);
  connect(Button_FileData, &QPushButton::clicked, this, &TT_testForm::Button_FileDataClick);
  connect(Button_Reset, &QPushButton::clicked, this, &TT_testForm::ResetClick);
  // idToggled fires for both the button turned off and the one turned on; filtering on `on` runs
  // UpdateLabels once per change.
  connect(Test, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) UpdateLabels();
  });
  connect(dfCalcs, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) UpdateLabels();
  });
  connect(Var, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) VarianceChanged();
  });
  // conf is updated both when editing ends and on each text change. "95" gives 0.95, and
  // unreadable text leaves conf as it was.
  connect(ConfComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    double c = 0;
    if (ReadPlainNumber(ConfComboBox->currentText().toStdString(), c)) conf = c / 100;
  });
  connect(ConfComboBox, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    double c = 0;
    if (ReadPlainNumber(t.toStdString(), c)) conf = c / 100;
  });

  // Commands of this window: the data and the output window.
  const TDataFileCommands dataCommands = AddDataFileCommands(
      QStringLiteral("Mean/Dispersion Tests Form"),
      {QString(), QStringLiteral("&Open Data File"), QStringLiteral("&Data Editor")}, SaveAsAction);
  OpenDataAction = dataCommands.Open;
  DataEditorAction = dataCommands.Editor;
  ViewOutputAction = new QAction(QStringLiteral("View Mean/Dispersion Tests &Output"), this);
  connect(ViewOutputAction, &QAction::triggered, this, [this] { RestoreAndShow(OutputForm()); });
  ViewMenu->addAction(ViewOutputAction);
  // The report lives in the output window.
  SaveAsAction->setVisible(false);
  PrintAction->setVisible(false);
  CopyGraphAction->setVisible(false);

  // Each control bound to its option once (the groups' buttons are numbered in the choices'
  // order); the number boxes read without their thousands separators.
  const std::string command = MeanDispersionTestsCommand;
  // Each group's option value is its checked id, so the option order is the item order given
  // above.
  BindOption(*this, Test, RegisteredOption(command, "test"));
  BindOption(*this, Var, RegisteredOption(command, "variance"));
  BindOption(*this, MeanHyp, RegisteredOption(command, "hyp-means"));
  BindOption(*this, VarHyp, RegisteredOption(command, "hyp-variance"));
  BindOption(*this, dfCalcs, RegisteredOption(command, "df-calculations"));
  // The decimals before the boxes: set from options, a new count rewrites the boxes.
  BindControl(*this, DecimalSpinEdit1, "decimals");
  // Every box except x2 reads through NumberOptionText. x2 reads its plain text, so an empty box
  // stays empty in the options.
  auto number = [this](const char* option, QLineEdit* box, bool emptyIsZero) {
    AddBinding({option,
                [box, emptyIsZero] { return emptyIsZero ? NumberOptionText(box) : Plain(box); },
                [box](const std::string& text) { SetOptionText(box, text); },
                {}});
  };
  number("x1", Mean1Edit, true);
  number("s1", Std1Edit, true);
  number("n1", n1edit, true);
  number("x2", mean2edit, false);  // empty: no Mo
  number("s2", Std2Edit, true);
  number("n2", n2edit, true);
  number("r12", r12edit, true);
  number("dfs", dfsEdit, true);
  // The conf option is the combo's text without separators ("95"), not the fraction kept in conf.
  AddBinding({"conf",
              [this] { return Plain(ConfComboBox->currentText()); },
              [this](const std::string& text) { ConfComboBox->setCurrentText(U(text)); },
              {}});

  // This sets labels and visibility for the default test. Activated then enables "F&ile Data" only
  // if data are loaded.
  UpdateLabels();
  Activated();
  resize(720, 400);
}

// Button ids 0..3 map to TMDTest values 1..4, so the default id 2 gives value 3. MakeRadioGroup
// checks a button and the group is exclusive, so checkedId is never -1 here.
TMDTest TT_testForm::CurrentTest() const { return static_cast<TMDTest>(Test->checkedId() + 1); }

TTFOutputForm* TT_testForm::OutputForm() {
  // The QPointer becomes null once the output window is destroyed, so a deleted window is created
  // again on next use.
  if (!output_) {
    output_ = new TTFOutputForm(MainForm() ? MainForm() : parentWidget());
    output_->PlaceBelow(this);
  }
  return output_;
}

// The text uses the decimals box's current value; for example, 2.5 at 4 decimals gives "2.5000".
QString TT_testForm::Number(double x) const { return U(FormatReal(x, DecimalSpinEdit1->value())); }

// Example: with test 1 and "df from MSE", mse is true. The dfs box shows, second is false so s2
// hides, n2 hides, and the second mean is labelled "Mo:". With test 3 and "σ Known", the labels
// become Sigma1/Sigma2 and the variance hypotheses hide.
void TT_testForm::UpdateLabels() {
  const TMDTest test = CurrentTest();
  const bool t1 = test == TMDTest::OneSampleMean, t2 = test == TMDTest::OneSampleVariance;
  const bool t3 = test == TMDTest::TwoSampleIndependent, t4 = test == TMDTest::TwoSampleDependent;
  const bool variance = Var->checkedId() == 1;
  const int df = dfCalcs->checkedId();
  const bool dfShown = t1 || t3;
  // mse and known count only while the df group is visible. A df choice left over from test 1 or 3
  // therefore has no effect on tests 2 and 4.
  const bool mse = dfShown && df == 1, known = dfShown && df == 2;

  RadioGroup_dfCalcs->setVisible(dfShown);
  RadioGroup_MeanHyp->setVisible(!t2);
  RadioGroup_VarHyp->setVisible(!t1 && !known);
  Mean2Label->setText(t1 ? QStringLiteral("Mo:") : QStringLiteral("X2:"));
  Std1Label->setText(known      ? QStringLiteral("&Sigma1:")
                     : variance ? QStringLiteral("&V1:")
                                : QStringLiteral("&s1:"));
  // For the variance test the second dispersion box holds the hypothesised value, So or Vo.
  Std2Label->setText(t2         ? (variance ? QStringLiteral("Vo:") : QStringLiteral("So:"))
                     : known    ? QStringLiteral("Sigma2:")
                     : variance ? QStringLiteral("V2:")
                                : QStringLiteral("s2:"));
  const QString mu = U("\xCE\xBC"), sq = U("\xCF\x83\xC2\xB2");
  const QString ops[] = {QStringLiteral(" = "), U(" \xE2\x89\xA5 "), U(" \xE2\x89\xA4 ")};
  for (int i = 0; i < 3; ++i) {
    MeanHyp->button(i)->setText(t1 ? mu + ops[i] + QStringLiteral("Mo")
                                   : mu + QStringLiteral("1") + ops[i] + mu + QStringLiteral("2"));
    VarHyp->button(i)->setText(t2 ? sq + ops[i] + QStringLiteral("Vo")
                                  : sq + QStringLiteral("1") + ops[i] + sq + QStringLiteral("2"));
  }
  for (QWidget* w : {static_cast<QWidget*>(Mean1Edit), static_cast<QWidget*>(Mean1Label),
                     static_cast<QWidget*>(mean2edit), static_cast<QWidget*>(Mean2Label)})
    w->setVisible(!t2);
  // The second dispersion shows for three cases: the variance test (hypothesised value), the
  // dependent test, and the independent test unless df comes from MSE.
  const bool second = t2 || t4 || (t3 && !mse);
  Std2Edit->setVisible(second);
  Std2Label->setVisible(second);
  n2edit->setVisible(t3);
  n2Label->setVisible(t3);
  r12edit->setVisible(t4);
  r12Label->setVisible(t4);
  dfsEdit->setVisible(mse);
  dfsLabel->setVisible(mse);
  Group1Label->setVisible(!t2);
  Group2Label->setVisible(t3 || t4);
}

void TT_testForm::EditLeft(QLineEdit* e) {
  // A box's text is regrouped whenever it is not empty, even when it does not read as a number. A
  // value that cannot be read stores 0 but keeps its text.
  const std::string plain = Plain(e);
  double x = 0;
  const bool read = ReadPlainNumber(plain, x);
  if (!plain.empty()) e->setText(U(GroupThousands(plain)));
  const bool variance = Var->checkedId() == 1;
  // Members always hold standard deviations. In variance mode, typing 4 stores s1 = 2, and a
  // variance of 0 or less stores 0.
  auto dispersion = [&](double v) { return variance ? (v > 0 ? std::sqrt(v) : 0) : v; };
  // clang-format off
  if (e == Mean1Edit) X1 = read ? x : 0;
  else if (e == mean2edit) X2 = read ? x : 0;
  else if (e == Std1Edit) s1 = dispersion(read ? x : 0);
  else if (e == Std2Edit) s2 = dispersion(read ? x : 0);
  else if (e == n1edit) n1 = read ? static_cast<int>(x) : 0;
  else if (e == n2edit) n2 = read ? static_cast<int>(x) : 0;
  // clang-format on
  else if (e == r12edit) {
    // A correlation outside [-1, 1], such as 1.2, is refused.
    if (read && std::fabs(x) > 1) {
      // Refused at once: the box gets 0 and the focus back.
      Beep();
      r12 = 0;
      e->setText(QStringLiteral("0"));
      e->setFocus();
    } else {
      r12 = read ? x : 0;
    }
  } else if (e == dfsEdit) {
    // A df below 1, such as 0.5, stores 0 and shows "0". Text that cannot be read also stores 0
    // but keeps its text.
    dfs = read && x >= 1 ? static_cast<int>(x) : 0;
    if (read && x < 1) e->setText(QStringLiteral("0"));
  }
}

// A box typed into: the group's label is the typed group's again, and the groups no
// longer come from the data set (the report must not claim a file for typed values).
void TT_testForm::UserEdited(int group) {
  // For one-sample tests the second column is the hypothesised population, so its label becomes
  // "Population" rather than "Group2".
  if (group == 1)
    Group1Label->setText(QStringLiteral("Group1"));
  else
    Group2Label->setText(CurrentTest() == TMDTest::TwoSampleIndependent ||
                                 CurrentTest() == TMDTest::TwoSampleDependent
                             ? QStringLiteral("Group2")
                             : QStringLiteral("Population"));
  // Clearing FileData also stops CurrentOptions from adding the column selection.
  if (FileData) {
    FileData = false;
    setWindowTitle(QStringLiteral("Mean/Dispersion Tests"));
  }
}

// Only the real-valued boxes are rewritten at the new decimals; the n and dfs boxes hold integers.
// In variance mode s1 = 2 shows as 4.0000 at 4 decimals.
void TT_testForm::RewriteEdits() {
  const bool variance = Var->checkedId() == 1;
  auto disp = [&](double s) { return Number(variance ? s * s : s); };
  Mean1Edit->setText(Number(X1));
  mean2edit->setText(Number(X2));
  Std1Edit->setText(disp(s1));
  Std2Edit->setText(disp(s2));
  r12edit->setText(Number(r12));
}

// Switching the display leaves the members unchanged. With s1 = 3, choosing "Enter Variance"
// rewrites the box as 9.
void TT_testForm::VarianceChanged() {
  const bool variance = Var->checkedId() == 1;
  auto disp = [&](double s) { return Number(variance ? s * s : s); };
  Std1Edit->setText(disp(s1));
  Std2Edit->setText(disp(s2));
  UpdateLabels();
}

void TT_testForm::Recompute() {
  const QString t = DecimalSpinEdit1->text().trimmed();
  // An empty or lone-sign decimals text means the user is still typing. The boxes are left as they
  // are rather than rewritten at that count.
  if (t.isEmpty() || t == QStringLiteral("-") || t == QStringLiteral("+")) return;
  RewriteEdits();
}

void TT_testForm::SetOptions(const TOptions& options) {
  TAnalysisForm::SetOptions(options);
  // The values the boxes now show are the window's, as typed ones are once a box is left
  // (without a box's own refusal as the user leaves it: the run refuses such a value).
  const bool variance = Var->checkedId() == 1;
  auto read = [](const QLineEdit* e) {
    double x = 0;
    return ReadPlainNumber(Plain(e), x) ? x : 0.0;
  };
  auto dispersion = [&](double v) { return variance ? (v > 0 ? std::sqrt(v) : 0) : v; };
  X1 = read(Mean1Edit);
  X2 = read(mean2edit);
  s1 = dispersion(read(Std1Edit));
  s2 = dispersion(read(Std2Edit));
  n1 = static_cast<int>(read(n1edit));
  n2 = static_cast<int>(read(n2edit));
  r12 = read(r12edit);
  // This uses EditLeft's df rule: a value below 1 gives 0.
  const double df = read(dfsEdit);
  dfs = df >= 1 ? static_cast<int>(df) : 0;
}

TOptions TT_testForm::CurrentOptions() const {
  TOptions o = BoundOptions();
  // The column selection is added only while the values come from the data set.
  if (FileData) ColumnSelectionToOptions(Selection, o);
  return o;
}

void TT_testForm::Button_ActionClick() {
  // The output window is created before the run. If the status is not Ok, the run adds nothing and
  // the output window is not shown.
  TTFOutputForm* out = OutputForm();
  const TOutcome outcome = RunAnalysis(MeanDispersionTestsCommand, CurrentOptions(), nullptr);
  if (outcome.Status != TOutcome::TStatus::Ok) return;
  out->AppendRun(outcome.Report);
  RestoreAndShow(out);
}

bool TT_testForm::UseSelection(const TColumnSelection& sel) {
  Selection = sel;
  FileData = true;
  // The boxes show the groups' summaries, as the report will use them.
  const TMDFileData file = ComputeMDFileData(DataList(), sel, CurrentTest());
  X1 = file.X1;
  s1 = file.S1;
  n1 = static_cast<int>(file.N1);
  n1edit->setText(U(FormatReal(n1, 0)));
  Group1Label->setText(U(file.Label1));
  const TMDTest test = CurrentTest();
  if (test == TMDTest::TwoSampleIndependent || test == TMDTest::TwoSampleDependent) {
    X2 = file.X2;
    s2 = file.S2;
    n2 = static_cast<int>(file.N2);
    r12 = file.R12;
    n2edit->setText(U(FormatReal(n2, 0)));
    Group2Label->setText(U(file.Label2));
  }
  const std::string& name = DataEditor.DataFilename;
  // The title names the data file only when the editor has a file name; otherwise it is the plain
  // window title.
  setWindowTitle(name.empty() ? QStringLiteral("Mean/Dispersion Tests")
                              : QStringLiteral("Mean/Dispersion Tests  -  ") +
                                    QFileInfo(U(name)).fileName());
  const bool variance = Var->checkedId() == 1;
  Mean1Edit->setText(Number(X1));
  // The dispersion box follows the variance choice; for example, S1 = 2 shows as 4 in variance
  // mode.
  Std1Edit->setText(Number(variance ? s1 * s1 : s1));
  if (test == TMDTest::TwoSampleIndependent || test == TMDTest::TwoSampleDependent) {
    mean2edit->setText(Number(X2));
    Std2Edit->setText(Number(variance ? s2 * s2 : s2));
    r12edit->setText(Number(r12));
  }
  return true;
}

void TT_testForm::Button_FileDataClick() {
  // The column dialog is created once, owned by this window, and reused. If GetColumns returns
  // false, the window keeps its typed values.
  if (!colSel_) colSel_ = new TColSel_Form(this);
  TRunInfo ri;
  if (!colSel_->GetColumns(static_cast<int>(CurrentTest()), ri)) return;
  UseSelection(colSel_->Sel);
}

void TT_testForm::ResetClick() {
  // Checking the Test button fires UpdateLabels before the boxes are reset; the final call below
  // brings the labels in line with every restored choice.
  Test->button(2)->setChecked(true);
  Var->button(0)->setChecked(true);
  MeanHyp->button(0)->setChecked(true);
  VarHyp->button(0)->setChecked(true);
  dfCalcs->button(0)->setChecked(true);
  for (QLineEdit* e : {Mean1Edit, Std1Edit, n1edit, mean2edit, Std2Edit, n2edit, r12edit, dfsEdit})
    e->setText(QStringLiteral("0"));
  X1 = X2 = s1 = s2 = r12 = 0;
  n1 = n2 = dfs = 0;
  ConfComboBox->setCurrentText(QStringLiteral("95"));
  conf = 0.95;
  DecimalSpinEdit1->setValue(4);
  Group1Label->setText(QStringLiteral("Group1"));
  Group2Label->setText(QStringLiteral("Group2"));
  FileData = false;
  setWindowTitle(QStringLiteral("Mean/Dispersion Tests"));
  UpdateLabels();
}

void TT_testForm::Activated() {
  // This is checked again on each activation, because data may be loaded while another window is
  // active.
  Button_FileData->setEnabled(DataList().HaveData());
  UpdateDataFileCommands();
}

void TT_testForm::showEvent(QShowEvent* e) {
  TAnalysisForm::showEvent(e);
  Activated();
  // Showing the window makes sure the output window exists, placed below this one.
  OutputForm();
}

bool TT_testForm::event(QEvent* e) {
  // WindowActivate re-runs Activated, so the data commands and "F&ile Data" follow data loaded
  // elsewhere.
  if (e->type() == QEvent::WindowActivate) Activated();
  return TAnalysisForm::event(e);
}

}  // namespace sorvel
