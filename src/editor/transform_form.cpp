/*
 * Transform dialog with two pages. The first picks a transform, its constants A, B and C, and an
 * optional random-normal first step, and shows the resulting formula. The second applies the
 * current transform to checked columns, either as new variables or in place. Every edit writes
 * straight into the shared TransformRec through ChoiceChanged, so saved_ keeps the opening copy
 * and reject restores it. OK validates through SetTransform and reports a data rule change. Add
 * runs a command through the edit log and makes its result the new state that Cancel returns to.
 */
#include "editor/transform_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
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
#include "data/edit_log.h"
#include "editor/dialog_buttons.h"
#include "numerics/keyfilters.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"

namespace sorvel {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* box) { return box->text().toStdString(); }
}  // namespace

// saved_ copies TransformRec before any widget can change it.
TTransformForm::TTransformForm(QWidget* parent) : QDialog(parent), saved_(TransformRec) {
  setObjectName(QStringLiteral("TransformForm"));
  setWindowTitle(QStringLiteral("Transform"));
  setModal(true);
  auto* top = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  top->addWidget(PageControl);

  // ---- page "&Transform"
  auto* page = new QWidget(PageControl);
  auto* pageRow = new QHBoxLayout(page);
  auto* radios = new QGroupBox(QStringLiteral("&Transforms"), page);
  auto* radioColumn = new QVBoxLayout(radios);
  Transforms = new QButtonGroup(this);
  // The captions line up their formulas with blanks: a fixed-pitch font keeps them lined up.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The button ids are the transform numbers, so checkedId maps straight back to TransformRec.no.
  for (int no = TransformNone; no <= TransformChiSquare; ++no) {
    auto* b = new QRadioButton(Q(TransformCaption(no)), radios);
    b->setObjectName(QStringLiteral("Transform%1").arg(no));
    b->setFont(fixed);
    radioColumn->addWidget(b);
    Transforms->addButton(b, no);
  }
  pageRow->addWidget(radios);

  auto* right = new QVBoxLayout();
  pageRow->addLayout(right);
  ConstantsGroup = new QGroupBox(QStringLiteral("&Constants"), page);
  auto* constants = new QGridLayout(ConstantsGroup);
  auto box = [this](const char* name) {
    auto* e = new QLineEdit(ConstantsGroup);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(110);
    FitFieldWidth(e);
    SetKeyFilter(e, RealKeyFilter);
    return e;
  };
  EditA = box("EditA");
  EditB = box("EditB");
  EditC = box("EditC");
  auto* labelA = new QLabel(QStringLiteral("A"), ConstantsGroup);
  auto* labelB = new QLabel(QStringLiteral("B"), ConstantsGroup);
  LabelC = new QLabel(QStringLiteral("C"), ConstantsGroup);
  labelA->setBuddy(EditA);
  labelB->setBuddy(EditB);
  LabelC->setBuddy(EditC);
  constants->addWidget(labelA, 0, 0);
  constants->addWidget(EditA, 0, 1);
  constants->addWidget(labelB, 1, 0);
  constants->addWidget(EditB, 1, 1);
  constants->addWidget(LabelC, 2, 0);
  constants->addWidget(EditC, 2, 1);
  right->addWidget(ConstantsGroup);
  NormalFirst = new QCheckBox(QStringLiteral("Apply Random Normal (10=mean,1=std) First"), page);
  NormalFirst->setObjectName(QStringLiteral("NormalFirst"));
  right->addWidget(NormalFirst);
  FormulaLabel = new QLabel(page);
  FormulaLabel->setObjectName(QStringLiteral("FormulaLabel"));
  FormulaLabel->setMinimumWidth(240);
  right->addWidget(FormulaLabel);
  right->addStretch();
  PageControl->addTab(page, QStringLiteral("&Transform"));

  // ---- page "Add Transformed Variable"
  auto* addPage = new QWidget(PageControl);
  auto* addRow = new QHBoxLayout(addPage);
  auto* listColumn = new QVBoxLayout();
  auto* listLabel = new QLabel(QStringLiteral("&Select Variables to Transform"), addPage);
  ColumnList = new QListWidget(addPage);
  ColumnList->setObjectName(QStringLiteral("ColumnList"));
  listLabel->setBuddy(ColumnList);
  listColumn->addWidget(listLabel);
  listColumn->addWidget(ColumnList);
  addRow->addLayout(listColumn, 1);
  auto* addRight = new QVBoxLayout();
  addRow->addLayout(addRight);
  auto* mode = new QGroupBox(addPage);
  auto* modeColumn = new QVBoxLayout(mode);
  Button_AddNew = new QRadioButton(QStringLiteral("Add &New Variable"), mode);
  Button_Modify = new QRadioButton(QStringLiteral("Modify &Existing Variable"), mode);
  Button_AddNew->setChecked(true);
  modeColumn->addWidget(Button_AddNew);
  modeColumn->addWidget(Button_Modify);
  addRight->addWidget(mode);
  TurnOff = new QCheckBox(QStringLiteral("T&urn off Transform when done"), addPage);
  TurnOff->setObjectName(QStringLiteral("TurnOff"));
  TurnOff->setChecked(true);
  addRight->addWidget(TurnOff);
  Button_Add = new QPushButton(QStringLiteral("&Add"), addPage);
  Button_Add->setObjectName(QStringLiteral("Button_Add"));
  addRight->addWidget(Button_Add);
  addRight->addStretch();
  PageControl->addTab(addPage, QStringLiteral("Add Transformed &Variable"));

  top->addWidget(AddOkCancelHelp(this, 7400, Button_OK, Button_Cancel, Button_Help));

  // Only the newly checked button reacts, so ChoiceChanged runs once per switch and not again for
  // the button being unchecked.
  connect(Transforms, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) ChoiceChanged();
  });
  for (QLineEdit* e : {EditA, EditB, EditC})
    connect(e, &QLineEdit::textChanged, this, &TTransformForm::ChoiceChanged);
  connect(NormalFirst, &QCheckBox::toggled, this, &TTransformForm::ChoiceChanged);
  // Only the Modify radio is watched. The two radios share a group box, so they are exclusive, and
  // Modify's toggle covers both directions.
  connect(Button_Modify, &QRadioButton::toggled, this, [this](bool modify) {
    Button_Add->setText(modify ? QStringLiteral("&Modify") : QStringLiteral("&Add"));
  });
  connect(Button_Add, &QPushButton::clicked, this, &TTransformForm::AddClick);
  connect(Button_OK, &QPushButton::clicked, this, &TTransformForm::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &TTransformForm::CancelClick);

  FillColumns();
  // This runs last because ChoiceChanged, reached through Show, uses Button_OK, Button_Add and
  // every edit box created above.
  Show(TransformRec);
}

void TTransformForm::FillColumns() {
  ColumnList->clear();
  const TDataList& list = DataList();
  for (int c = 1; c <= list.MaxCol(); ++c) {
    // Each item carries its 1-based column in UserRole, which AddClick reads back directly.
    auto* item = new QListWidgetItem(Q(list.ColumnName(c)), ColumnList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, c);
  }
}

void TTransformForm::Show(const TTransformRec& t) {
  // Show is often handed TransformRec itself, which ChoiceChanged rewrites. Without this guard,
  // setting A would fire ChoiceChanged and store the boxes' old B and C text over the values still
  // to be shown. The single call at the end syncs everything once.
  showing_ = true;
  Transforms->button(t.no)->setChecked(true);
  EditA->setText(Q(t.astr));
  EditB->setText(Q(t.Bstr));
  EditC->setText(Q(t.Cstr));
  NormalFirst->setChecked(t.NORMFirst);
  showing_ = false;
  ChoiceChanged();
}

void TTransformForm::ChoiceChanged() {
  if (showing_) return;
  // With no button checked the id is -1, which is read as TransformNone.
  const int no = Transforms->checkedId() < 0 ? TransformNone : Transforms->checkedId();
  TTransformRec& t = TransformRec;
  t.no = no;
  t.astr = S(EditA);
  t.Bstr = S(EditB);
  t.Cstr = S(EditC);
  if (!ReadTypedNumber(t.Bstr, t.B)) t.B = 0;  // the formula text shows the sign of B
  t.NORMFirst = NormalFirst->isChecked();
  FormulaLabel->setText(QStringLiteral("Transform: ") + Q(TransformFormulaText(t)));
  const bool chosen = no != TransformNone;
  NormalFirst->setEnabled(chosen);
  ConstantsGroup->setEnabled(chosen);
  EditC->setVisible(TransformUsesC(no));
  LabelC->setVisible(TransformUsesC(no));
  // OK and Add are enabled only while the constants pass TransformConstantsOk; Add also needs a
  // transform other than None.
  const bool ok = TransformConstantsOk(no, t.astr, t.Bstr, t.Cstr);
  Button_OK->setEnabled(ok);
  Button_Add->setEnabled(chosen && ok);
}

bool TTransformForm::ReadConstants() {
  std::string error;
  const int no = Transforms->checkedId() < 0 ? TransformNone : Transforms->checkedId();
  // SetTransform stores the record or fills error. On failure the error is shown and the caller
  // stops.
  if (SetTransform(TransformRec, no, S(EditA), S(EditB), S(EditC), NormalFirst->isChecked(), error))
    return true;
  ShowInfo(Q(error));
  return false;
}

void TTransformForm::OKClick() {
  // The enabled check repeats ChoiceChanged's verdict, so a direct call with bad constants does
  // nothing.
  if (!Button_OK->isEnabled() || !ReadConstants()) return;
  DataRuleChanged();  // analyses read their cases again, switched off too
  accept();
}

void TTransformForm::CancelClick() { reject(); }

// Cancel, Escape and the title bar's close all reach reject, which undoes the live edits to
// TransformRec.
void TTransformForm::reject() {
  TransformRec = saved_;
  QDialog::reject();
}

void TTransformForm::AddClick() {
  // With no transform, or with Add disabled, a direct call does nothing.
  if (TransformRec.no == TransformNone || !Button_Add->isEnabled()) return;
  std::vector<int> columns;
  for (int i = 0; i < ColumnList->count(); ++i)
    if (ColumnList->item(i)->checkState() == Qt::Checked)
      columns.push_back(ColumnList->item(i)->data(Qt::UserRole).toInt());
  if (columns.empty()) {
    Beep();
    return;
  }
  if (!ReadConstants()) return;
  const TDataCommandResult result = EditAddTransformedVariables(
      DataEditLog(), DataList(), columns, Button_Modify->isChecked(), TurnOff->isChecked());
  // When the command returns a message, it is shown and the dialog's state stays as it was.
  if (!result.Message.empty()) {
    ShowInfo(Q(result.Message));
    return;
  }
  if (DataEditLog().LastStepRefused()) return;  // No to the undo cap's question
  dataAdded_ = true;
  // Each column the transform could not produce is reported in its own box.
  for (const std::string& name : result.Failed)
    ShowInfo(QString::fromLatin1(TransformFailedText) + Q(name));
  // What was done stays done: Cancel now returns to the state after the command.
  saved_ = TransformRec;
  // The page is redrawn from the record, and the list is rebuilt so new columns appear and all
  // checks are cleared.
  Show(TransformRec);
  FillColumns();
}

}  // namespace sorvel
