/*
 * Builds the Correlation Tests window: a test radio group, a hypothesis radio group, number boxes
 * bound to the command's registered options, a confidence box and a report view. UpdateLabels
 * reshapes the boxes whenever the test changes or the rho box is edited, so only the boxes the
 * chosen test reads are visible. The action button hands CurrentOptions() to RunAnalysis, which
 * writes into RichEdit. "F&ile Data" opens the column selection dialog; after its OK, UseFileData
 * computes coefficients and counts from the data set and writes them into the same boxes, which
 * the next run reads like typed values.
 */
#include "hypothesis/forms/correlation_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "data/data_state.h"
#include "data/loads.h"
#include "data/rules.h"
#include "hypothesis/forms/corr_col_sel_form.h"
#include "numerics/format.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/report_view.h"

namespace sorvel {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TCorrelationForm::~TCorrelationForm() {
  // Cuts every connection from a child to this form before the base destructor deletes the
  // children, so a signal a child emits while it is torn down (such as editingFinished on losing
  // focus) cannot reach this form's slots after its members are gone.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

TCorrelationForm::TCorrelationForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Correlation Tests"), QStringLiteral("Correlation Tests"),
                    1400) {
  setObjectName(QStringLiteral("CorrelationForm"));
  keepReportOnRefusal_ = true;
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;

  TestRadioGroup = new QGroupBox(central);
  TestRadioGroup->setObjectName(QStringLiteral("TestRadioGroup"));
  Test = BindOption(*this, TestRadioGroup, RegisteredOption(CorrelationTestsCommand, "test"),
                    QChar('T'));
  HypRadioGroup = new QGroupBox(central);
  HypRadioGroup->setObjectName(QStringLiteral("HypRadioGroup"));
  Hyp = BindOption(*this, HypRadioGroup, RegisteredOption(CorrelationTestsCommand, "hypotheses"),
                   QChar('H'));
  auto* groups = new QVBoxLayout;
  groups->addWidget(TestRadioGroup);
  groups->addWidget(HypRadioGroup);
  groups->addStretch(1);

  auto* values = new QGridLayout;
  // Each number box is bound to its registered option by name, capped in width and given a key
  // filter: real keys for the three coefficients and rho, integer keys for the two counts.
  auto edit = [&](const char* name, const char* option, TKeyFilter filter) {
    auto* e = new QLineEdit(central);
    e->setObjectName(QString::fromLatin1(name));
    BindNumberOption(*this, e, RegisteredOption(CorrelationTestsCommand, option));
    e->setMaximumWidth(110);
    SetKeyFilter(e, filter);
    return e;
  };
  r12Edit = edit("r12Edit", "r12", RealKeyFilter);
  r34Edit = edit("r34Edit", "r34", RealKeyFilter);
  r13edit = edit("r13edit", "r13", RealKeyFilter);
  HoEdit = edit("HoEdit", "rho", RealKeyFilter);
  n1Edit = edit("n1Edit", "n1", IntegerKeyFilter);
  n2Edit = edit("n2Edit", "n2", IntegerKeyFilter);
  // Each label sits in column 0 of its row with its box in column 1; r12, r34 and n1 are named
  // later by UpdateLabels because their text depends on the test.
  auto label = [&](QLineEdit* buddy, int row) {
    auto* l = new QLabel(central);
    l->setBuddy(buddy);
    values->addWidget(l, row, 0, Qt::AlignRight);
    values->addWidget(buddy, row, 1);
    return l;
  };
  r12Label = label(r12Edit, 0);
  r34Label = label(r34Edit, 1);
  r13Label = label(r13edit, 2);
  HoLabel = label(HoEdit, 3);
  n1Label = label(n1Edit, 4);
  n2Label = label(n2Edit, 5);
  r13Label->setText(QStringLiteral("r1&3:"));
  HoLabel->setText(U("\xCF\x81:"));
  n2Label->setText(QStringLiteral("n&2:"));
  // Coefficient boxes are only checked when focus leaves them, while count boxes are rewritten to
  // whole numbers at that moment.
  for (QLineEdit* e : {r12Edit, r34Edit, r13edit, HoEdit})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { CorrelationEditLeft(e); });
  for (QLineEdit* e : {n1Edit, n2Edit})
    connect(e, &QLineEdit::editingFinished, this, [this, e] { CountEditLeft(e); });
  // The hypothesis items show 0 or X depending on the rho text, so they are rebuilt on every
  // keystroke in that box.
  connect(HoEdit, &QLineEdit::textChanged, this, [this] { UpdateLabels(); });

  ConfComboBox = new QComboBox(central);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  ConfComboBox->setEditable(true);
  ConfComboBox->addItems({QStringLiteral("90"), QStringLiteral("95"), QStringLiteral("99")});
  ConfComboBox->setCurrentText(
      QString::fromStdString(RegisteredOption(CorrelationTestsCommand, "conf").Default));
  SetKeyFilter(ConfComboBox->lineEdit(), PosRealKeyFilter);
  // The level as typed, without separators; an emptied box is refused as empty.
  AddBinding({"conf",
              [box = ConfComboBox] {
                // Trims the text and removes commas, so " 95 " is stored as "95" and "9,5" as
                // "95".
                std::string conf = box->currentText().trimmed().toStdString();
                std::erase(conf, ',');
                return conf;
              },
              [box = ConfComboBox](const std::string& text) {
                box->setCurrentText(QString::fromStdString(text));
              },
              {}});
  auto* confLabel = new QLabel(QStringLiteral("Con&f:"), central);
  confLabel->setBuddy(ConfComboBox);
  values->addWidget(confLabel, 6, 0, Qt::AlignRight);
  values->addWidget(ConfComboBox, 6, 1);
  // The empty row below the confidence box takes the spare height, which keeps the boxes packed at
  // the top.
  values->setRowStretch(7, 1);

  Button_Action = MakeActionButton(central);
  Button_FileData = new QPushButton(QStringLiteral("F&ile Data"), central);
  Button_FileData->setObjectName(QStringLiteral("Button_FileData"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button_Action);
  buttons->addWidget(Button_FileData);
  buttons->addStretch(1);

  top->addLayout(groups);
  top->addLayout(values);
  top->addLayout(buttons);
  top->addStretch(1);
  outer->addLayout(top);
  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  outer->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  connect(Button_Action, &QPushButton::clicked, this, &TCorrelationForm::Button_ActionClick);
  connect(Button_FileData, &QPushButton::clicked, this, &TCorrelationForm::Button_FileDataClick);
  // idToggled fires for the button turned off as well as for the one turned on; only the newly
  // checked button triggers a relabel.
  connect(Test, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) UpdateLabels();
  });
  AddDataFileCommands(QStringLiteral("Correlation Tests Form"));
  // Run once here so the starting layout matches the initially checked test.
  UpdateLabels();
  resize(640, 480);
}

TCorrTest TCorrelationForm::CurrentTest() const {
  // Button ids 0..2 map to test values 1..3; with no button checked, checkedId() is -1, which the
  // max turns into 0, so the first test is assumed.
  return static_cast<TCorrTest>(std::max(0, Test->checkedId()) + 1);
}

void TCorrelationForm::UpdateLabels() {
  const TCorrTest test = CurrentTest();
  const bool one = test == TCorrTest::OneSample, two = test == TCorrTest::TwoIndependent;
  const QString ops[] = {QStringLiteral(" = "), U(" \xE2\x89\xA5 "), U(" \xE2\x89\xA4 ")};
  const QString rho = U("\xCF\x81");
  // Any rho text other than exactly "0" shows as X in the hypotheses, e.g. "0.3" gives the first
  // item with X.
  const QString c =
      HoEdit->text().trimmed() == QStringLiteral("0") ? QStringLiteral("0") : QStringLiteral("X");
  for (int i = 0; i < 3; ++i) {
    QString item;
    // One-sample items compare rho with the constant; the other tests compare rho12 with rho34
    // (two independent samples) or with rho13 (two dependent).
    if (one)
      item = rho + ops[i] + c;
    else
      item = rho + QStringLiteral("12") + ops[i] + rho +
             (two ? QStringLiteral("34") : QStringLiteral("13"));
    Hyp->button(i)->setText(item);
  }
  r12Label->setText(one ? QStringLiteral("&r:") : QStringLiteral("&r12:"));
  r34Label->setText(two ? QStringLiteral("r&34:") : QStringLiteral("r&23:"));
  n1Label->setText(two ? QStringLiteral("&n1:") : QStringLiteral("&n:"));
  // One-sample shows rho and hides r34; two independent samples show n2; only two dependent
  // samples show r13.
  HoEdit->setVisible(one);
  HoLabel->setVisible(one);
  r34Edit->setVisible(!one);
  r34Label->setVisible(!one);
  n2Edit->setVisible(two);
  n2Label->setVisible(two);
  r13edit->setVisible(test == TCorrTest::TwoDependent);
  r13Label->setVisible(test == TCorrTest::TwoDependent);
}

void TCorrelationForm::CorrelationEditLeft(QLineEdit* e) {
  double x = 0;
  // Rejects text that does not parse and any value with magnitude 1 or more; the negated
  // comparison also rejects NaN. Focus goes back to the box, e.g. "1" beeps and "-0.5" passes.
  if (!ReadPlainNumber(NumberOptionText(e), x) || !(std::fabs(x) < 1)) {
    Beep();
    e->setFocus();
  }
}

void TCorrelationForm::CountEditLeft(QLineEdit* e) {
  double x = 0;
  const bool read = ReadPlainNumber(NumberOptionText(e), x);
  // Whole counts of at least 1 are kept, truncated and capped at the int maximum; anything else
  // becomes "0". E.g. "12.7" gives "12", "0.5" gives "0", "3e10" gives "2147483647".
  e->setText(read && x >= 1 ? U(FormatReal(std::floor(std::min(x, 2147483647.0)), 0))
                            : QStringLiteral("0"));
}

void TCorrelationForm::Button_ActionClick() {
  RunAnalysis(CorrelationTestsCommand, CurrentOptions(), RichEdit);
}

void TCorrelationForm::Button_FileDataClick() {
  // The dialog is told the current test number so it can offer the matching variable slots.
  auto* dialog = new TForm_CorrColSel(this, static_cast<int>(CurrentTest()));
  dialog->exec();
  // The outcome is read from the shared CorrColumnChoice() after exec returns, not from the dialog
  // object.
  if (CorrColumnChoice().OK) UseFileData();
}

void TCorrelationForm::UseFileData() {
  const TCorrColumnChoice& c = CorrColumnChoice();
  const TCorrTest test = CurrentTest();
  TCorrFileChoice choice;
  // Two independent samples use a reference variable split into two groups, so the two group
  // levels go with the variables.
  if (test == TCorrTest::TwoIndependent) {
    choice.Variable1 = c.RefVariable1;
    choice.Variable2 = c.RefVariable2;
    choice.Reference = c.Reference;
    choice.Level1 = c.Group1;
    choice.Level2 = c.Group2;
  } else {
    choice.Variable1 = c.Variable1;
    choice.Variable2 = c.Variable2;
    if (test == TCorrTest::TwoDependent) choice.Variable3 = c.Variable3;
  }
  TDataList& list = DataList();
  // Pending edits in the data list are applied first so the coefficients reflect the current data.
  if (list.DataChanged) list.UpdateData();
  const TCorrFileData file = ComputeCorrFileData(list, CurrentDataRules(), test, choice);
  // A transformation error is reported but does not stop the computation; only file.Error does.
  if (!file.TransformError.empty()) EditorTransformFailed(file.TransformError);
  if (!file.Error.empty()) {
    ShowInfo(U(file.Error));
    return;
  }
  TCorrInputs in;
  in.Test = test;
  ApplyCorrFileData(in, file);
  // The old report is cleared so it is not shown next to inputs it was not computed from.
  RichEdit->clear();
  r12Edit->setText(U(in.R12Text));
  n1Edit->setText(U(in.N1Text));
  // Both two-sample tests fill r34 and n2, although n2 is hidden for two dependent samples.
  if (test != TCorrTest::OneSample) {
    r34Edit->setText(U(in.R34Text));
    n2Edit->setText(U(in.N2Text));
  }
  if (test == TCorrTest::TwoDependent) r13edit->setText(U(in.R13Text));
}

void TCorrelationForm::WindowActivated() {
  // "F&ile Data" is available only while the data set holds data.
  Button_FileData->setEnabled(DataList().HaveData());
  UpdateDataFileCommands();
}

}  // namespace sorvel
