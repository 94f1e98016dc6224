/*
 * Shared base of the probability-table windows. It builds a top panel, with a grid of labelled
 * rows and a side column, and puts a report view below. Subclasses add rows through AddEdit or
 * AddRow in display order, each taking the next grid row, and call FinishPanel last to add the
 * decimals row and the Action button and fix the least width. CalcButtonClick calls the BeforeRun
 * hook, runs the command given at construction with the current options, and on success replaces
 * the report at the window's zoom and font step.
 */
#include "distributions/forms/prob_table_form.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "numerics/format.h"
#include "ui/option_binders.h"
#include "ui/report_view.h"

namespace sorvel {

TProbTableForm::TProbTableForm(QWidget* owner, const QString& caption, const QString& subject,
                               int helpTopic, const std::string& command)
    : TAnalysisForm(owner, caption, subject, helpTopic), command_(command) {
  // Central stays a member so subclasses can parent their own widgets, such as check boxes, to it.
  Central = new QWidget(this);
  auto* outer = new QVBoxLayout(Central);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  Boxes = new QGridLayout;
  left->addLayout(Boxes);
  left->addStretch(1);
  Side = new QVBoxLayout;
  top->addLayout(left);
  // A 16-pixel gap separates the grid from the side column, and the final stretch keeps both at
  // their natural width.
  top->addSpacing(16);
  top->addLayout(Side);
  top->addStretch(1);
  outer->addLayout(top);
  RichEdit = new TReportView(Central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  outer->addWidget(RichEdit, 1);
  setCentralWidget(Central);
  SetCurrentReport(RichEdit);
  // Table windows draw no graphic, so Copy Graph is hidden.
  CopyGraphAction->setVisible(false);
  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);
}

// Leaving a box regroups its text; the boxes' signals must not reach a half-destroyed
// window when closing takes their focus.
TProbTableForm::~TProbTableForm() {
  // Every descendant's connections to this form are cut, including the regrouping lambdas, before
  // the base class is destroyed.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

QLineEdit* TProbTableForm::AddEdit(const char* name, const std::string& option,
                                   const QString& label, const QString& hint, TKeyFilter filter,
                                   bool regroup, QLabel** labelOut) {
  auto* e = new QLineEdit(Central);
  e->setObjectName(QString::fromLatin1(name));
  // The box reads and writes the option registered under this window's command with the given
  // name.
  BindNumberOption(*this, e, RegisteredOption(command_, option));
  e->setAlignment(Qt::AlignRight);
  e->setMaximumWidth(140);
  if (!hint.isEmpty()) e->setToolTip(hint);
  SetKeyFilter(e, std::move(filter));
  auto* l = new QLabel(label, Central);
  l->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(name));
  l->setBuddy(e);
  // rows_ gives the next grid row, with labels in column 0 and boxes in column 1; each call uses
  // one row.
  Boxes->addWidget(l, rows_, 0, Qt::AlignRight);
  Boxes->addWidget(e, rows_, 1);
  ++rows_;
  if (regroup)
    connect(e, &QLineEdit::editingFinished, this, [e] {
      // An empty box is left empty rather than regrouped. Otherwise its plain digits are
      // regrouped, so a typed 1234567 comes back with its thousands separated.
      if (!e->text().trimmed().isEmpty())
        e->setText(QString::fromStdString(GroupThousands(Plain(e))));
    });
  if (labelOut) *labelOut = l;
  return e;
}

void TProbTableForm::AddRow(const QString& label, QWidget* control) {
  auto* l = new QLabel(label, Central);
  l->setBuddy(control);
  Boxes->addWidget(l, rows_, 0, Qt::AlignRight);
  Boxes->addWidget(control, rows_, 1, Qt::AlignLeft);
  ++rows_;
}

void TProbTableForm::FinishPanel() {
  // The spin box starts at the option's registered default read by std::stoi, which throws if that
  // default is not an integer.
  const TOptionSpec& spec = RegisteredOption(command_, "decimals");
  DecimalSpinEdit1 =
      MakeDecimalSpinEdit(Central, QStringLiteral("DecimalSpinEdit1"), std::stoi(spec.Default));
  BindOption(*this, DecimalSpinEdit1, spec);
  SetKeyFilter(DecimalSpinEdit1, IntegerSpinKeyFilter);
  AddRow(QStringLiteral("&Decimals:"), DecimalSpinEdit1);
  CalcButton = MakeActionButton(Central);
  CalcButton->setObjectName(QStringLiteral("CalcButton"));
  // The Action button takes column 1 of the row after Decimals, directly under the boxes.
  Boxes->addWidget(CalcButton, rows_++, 1, Qt::AlignLeft);
  connect(CalcButton, &QPushButton::clicked, this, &TProbTableForm::CalcButtonClick);
  Side->addStretch(1);
  // The width is the panel's size hint but at least 560, and the height is 480. That width then
  // becomes the least, so the window never narrows below it.
  resize(std::max(sizeHint().width(), 560), 480);
  setMinimumWidth(width());
}

std::string TProbTableForm::Plain(const QLineEdit* edit) { return NumberOptionText(edit); }

void TProbTableForm::CalcButtonClick() {
  // BeforeRun comes before the options are read, so anything it puts into the boxes reaches this
  // run.
  BeforeRun();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RichEdit->setUpdatesEnabled(false);
  // A refused input leaves the table shown before.
  const TOutcome outcome = RunAnalysis(command_, CurrentOptions(), nullptr);
  if (outcome.Status == TOutcome::TStatus::Ok) {
    SetCurrentReport(RichEdit);
    RichEdit->SetReport(outcome.Report);
    // Reports are written at zoom 1 and the initial sizes; zoom and font steps apply on top.
    if (Size != 1.0) RichEdit->ScaleReportFonts(Size, 0);
    if (BodySize != InitialBodySize) RichEdit->ScaleReportFonts(1.0, BodySize - InitialBodySize);
  }
  RichEdit->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TProbTableForm::IncreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, 1); }

void TProbTableForm::DecreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, -1); }

}  // namespace sorvel
