/*
 * Lays out the windows shared by the typed-count tests and binds their boxes and radio groups to
 * the options of one command, which is kept in command_. The constructor builds the skeleton: a
 * grid of boxes with the action button under it, a column of radio groups to its right, and the
 * report underneath. Subclass constructors then fill it through AddEdit, AddGroup and
 * AddConfAndDecimals. Button_ActionClick, and Recompute through it, runs that command with the
 * current options into the single report.
 */
#include "hypothesis/forms/typed_test_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "numerics/format.h"
#include "ui/option_binders.h"
#include "ui/report_view.h"

namespace sorvel {

TTypedTestForm::TTypedTestForm(QWidget* owner, const QString& caption, const QString& subject,
                               int helpTopic, const std::string& command)
    : TAnalysisForm(owner, caption, subject, helpTopic), command_(command) {
  Central = new QWidget(this);
  auto* outer = new QVBoxLayout(Central);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  Boxes = new QGridLayout;
  left->addLayout(Boxes);
  auto* buttons = new QHBoxLayout;
  Button_Action = MakeActionButton(Central);
  buttons->addWidget(Button_Action);
  buttons->addStretch(1);
  left->addLayout(buttons);
  left->addStretch(1);
  Groups = new QVBoxLayout;
  top->addLayout(left);
  top->addLayout(Groups);
  top->addStretch(1);
  outer->addLayout(top);
  RichEdit = new TReportView(Central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  // Stretch 1 gives the report all spare height, while the upper row keeps its natural size.
  outer->addWidget(RichEdit, 1);
  setCentralWidget(Central);
  // The form's only report, so it is made current once here.
  SetCurrentReport(RichEdit);
  connect(Button_Action, &QPushButton::clicked, this, &TTypedTestForm::Button_ActionClick);
}

// Leaving a box regroups its text; the box's own signals must not reach a half-destroyed
// window when closing takes its focus.
TTypedTestForm::~TTypedTestForm() {
  // Cuts every descendant's connections to this window, including the editingFinished lambdas
  // AddEdit attaches with this as their context.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

QLineEdit* TTypedTestForm::AddEdit(int row, int pair, const char* name, const std::string& option,
                                   const QString& label, TKeyFilter filter, QLabel** labelOut,
                                   bool regroup) {
  auto* e = new QLineEdit(Central);
  e->setObjectName(QString::fromLatin1(name));
  // The option must be registered under command_, so one helper serves every derived form's
  // command.
  BindNumberOption(*this, e, RegisteredOption(command_, option));
  e->setMaximumWidth(120);
  SetKeyFilter(e, std::move(filter));
  auto* l = new QLabel(label, Central);
  l->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(name));
  l->setBuddy(e);
  // Pair p uses grid columns 2p and 2p+1: pair 1 places its label in column 2 and its box in
  // column 3.
  Boxes->addWidget(l, row, 2 * pair, Qt::AlignRight);
  Boxes->addWidget(e, row, 2 * pair + 1);
  if (regroup)
    connect(e, &QLineEdit::editingFinished, this, [e] {
      const std::string plain = Plain(e);
      // An empty box stays empty. Otherwise the text is rebuilt from Plain, the text with its
      // commas removed, so regrouping an already grouped number does not stack separators.
      if (!e->text().trimmed().isEmpty()) e->setText(QString::fromStdString(GroupThousands(plain)));
    });
  if (labelOut) *labelOut = l;
  return e;
}

QButtonGroup* TTypedTestForm::AddGroup(const char* name, const std::string& option,
                                       QChar accelerator, QGroupBox** boxOut) {
  auto* box = new QGroupBox(Central);
  box->setObjectName(QString::fromLatin1(name));
  QButtonGroup* group = BindOption(*this, box, RegisteredOption(command_, option), accelerator);
  Groups->addWidget(box);
  if (boxOut) *boxOut = box;
  return group;
}

void TTypedTestForm::AddConfAndDecimals(int row, TDecimalSpinEdit** decimals) {
  ConfComboBox = new QComboBox(Central);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  ConfComboBox->setEditable(true);
  ConfComboBox->addItems({QStringLiteral("90"), QStringLiteral("95"), QStringLiteral("99")});
  BindNumberOption(*this, ConfComboBox->lineEdit(), RegisteredOption(command_, "conf"));
  SetKeyFilter(ConfComboBox->lineEdit(), PosRealComboFilter);
  auto* confLabel = new QLabel(QStringLiteral("Con&f:"), Central);
  confLabel->setBuddy(ConfComboBox);
  Boxes->addWidget(confLabel, row, 0, Qt::AlignRight);
  Boxes->addWidget(ConfComboBox, row, 1);
  // With a null out-pointer the row holds only the confidence combo.
  if (!decimals) return;
  const TOptionSpec& spec = RegisteredOption(command_, "decimals");
  *decimals =
      MakeDecimalSpinEdit(Central, QStringLiteral("DecimalSpinEdit1"), std::stoi(spec.Default));
  BindOption(*this, *decimals, spec);
  SetKeyFilter(*decimals, IntegerSpinKeyFilter);
  auto* decimalsLabel = new QLabel(QStringLiteral("&Decimals:"), Central);
  decimalsLabel->setBuddy(*decimals);
  // Decimals share the confidence row, taking columns 2 and 3.
  Boxes->addWidget(decimalsLabel, row, 2, Qt::AlignRight);
  Boxes->addWidget(*decimals, row, 3);
}

std::string TTypedTestForm::Plain(const QLineEdit* edit) { return NumberOptionText(edit); }

void TTypedTestForm::Button_ActionClick() { RunAnalysis(command_, CurrentOptions(), RichEdit); }

}  // namespace sorvel
