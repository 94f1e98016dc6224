/*
 * A dialog for fixed distribution parameters: the type combo decides how many of four numeric rows
 * show. Set parses and checks the shown rows, stores them as the parameters and as a field
 * snapshot, reports them through the change callback and closes. Reset clears the shown fields,
 * the parameters and the snapshot, reports, and stays open. Every rejection puts the fields back
 * to the last snapshot before closing.
 */
#include "quality/forms/fixed_dist_param_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "numerics/keyfilters.h"
#include "numerics/parse.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/shell_services.h"

namespace sorvel {

TForm_FixedDistParam::TForm_FixedDistParam(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form_FixedDistParam"));
  setWindowTitle(QStringLiteral("Fixed Distribution Parameters"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Enter values on this form to set the Distribution Parameters"), this));
  auto* typeRow = new QHBoxLayout;
  auto* typeLabel = new QLabel(QStringLiteral("Distribution Type:"), this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The combo index is cast straight to TFixedDistType in ShowType and Set, so these items must
  // come in that type's order.
  for (const char* item : FixedDistItems()) ComboBox1->addItem(QString::fromUtf8(item));
  typeLabel->setBuddy(ComboBox1);
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(ComboBox1, 1);
  layout->addLayout(typeRow);
  auto* grid = new QGridLayout;
  // Four rows are always built; ShowType hides those the chosen type does not use, so no type can
  // have more than four parameters.
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    Labels[k] = new QLabel(this);
    Labels[k]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    Edits[k] = new QLineEdit(QStringLiteral("0"), this);
    Edits[k]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    Labels[k]->setBuddy(Edits[k]);
    SetKeyFilter(Edits[k], RealKeyFilter);
    FitFieldWidth(Edits[k]);
    grid->addWidget(Labels[k], i, 0, Qt::AlignRight);
    grid->addWidget(Edits[k], i, 1);
  }
  layout->addLayout(grid);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  Button_Action = new QPushButton(QStringLiteral("Set"), this);
  Button_Action->setObjectName(QStringLiteral("Button_Action"));
  Button_Action->setDefault(true);
  Button_Reset = new QPushButton(QStringLiteral("&Reset"), this);
  Button_Reset->setObjectName(QStringLiteral("Button_Reset"));
  Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
  Button_Help = new QPushButton(QStringLiteral("&Help"), this);
  Button_Help->setObjectName(QStringLiteral("Button_Help"));
  buttons->addWidget(Button_Action);
  buttons->addWidget(Button_Reset);
  buttons->addWidget(Button_Cancel);
  buttons->addStretch(1);
  buttons->addWidget(Button_Help);
  layout->addLayout(buttons);
  // This also fires when ShowFields sets the index, which keeps the rows in step with a restored
  // snapshot.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ShowType(); });
  connect(Button_Action, &QPushButton::clicked, this, &TForm_FixedDistParam::Button_ActionClick);
  connect(Button_Reset, &QPushButton::clicked, this, &TForm_FixedDistParam::Button_ResetClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &TForm_FixedDistParam::Button_CancelClick);
  connect(Button_Help, &QPushButton::clicked, this, [] { ShowHelpTopic(FixedDistParamHelpTopic); });
  // Called once here so the first type's rows are laid out before the dialog is first shown.
  ShowType();
}

// The fields of the chosen type, with their labels; the others hidden.
void TForm_FixedDistParam::ShowType() {
  const auto labels = FixedDistFieldLabels(static_cast<TFixedDistType>(ComboBox1->currentIndex()));
  for (std::size_t i = 0; i < 4; ++i) {
    // Example: a type with two labels shows rows 0 and 1 and hides rows 2 and 3 with their labels
    // blanked.
    const bool shown = i < labels.size();
    Labels[i]->setText(shown ? QString::fromUtf8(labels[i]) : QString());
    Labels[i]->setVisible(shown);
    Edits[i]->setVisible(shown);
  }
}

TForm_FixedDistParam::TFields TForm_FixedDistParam::ReadFields() const {
  TFields f;
  f.Type = ComboBox1->currentIndex();
  // All four texts are kept, hidden ones too, so a restored snapshot still holds the values of
  // rows the type does not show.
  for (std::size_t i = 0; i < 4; ++i) f.Texts[i] = Edits[i]->text();
  return f;
}

void TForm_FixedDistParam::ShowFields(const TFields& f) {
  ComboBox1->setCurrentIndex(f.Type);
  for (std::size_t i = 0; i < 4; ++i) Edits[i]->setText(f.Texts[i]);
  ShowType();
}

void TForm_FixedDistParam::Changed() {
  if (onChange_) onChange_(fixed_);
}

void TForm_FixedDistParam::Button_ActionClick() {
  const TFields fields = ReadFields();
  TFixedDistParams p;
  p.Type = static_cast<TFixedDistType>(fields.Type);
  // Only the type's own rows are read; the other entries of Values stay as TFixedDistParams sets
  // them.
  const std::size_t used = FixedDistFieldLabels(p.Type).size();
  for (std::size_t i = 0; i < used; ++i) {
    // The key filter admits numbers only; an empty or unfinished field ("-", ".") reads 0.
    const TRealConversion c = StrToReal(fields.Texts[i].toStdString());
    p.Values[i] = c.Code == 0 ? c.Value : 0;
  }
  const std::string message = CheckFixedDistParams(p);
  // A refusal leaves the dialog open, and neither the stored parameters nor the snapshot change.
  if (!message.empty()) {
    ShowInfo(QString::fromStdString(message));
    return;
  }
  fixed_ = p;
  setFields_ = fields;
  Changed();
  accept();
}

void TForm_FixedDistParam::Button_ResetClick() {
  // Unlike Cancel, this does not close the dialog, and the cleared state becomes the snapshot that
  // later rejections restore.
  ShowFields(TFields{});
  fixed_ = TFixedDistParams{};
  setFields_ = TFields{};
  Changed();
}

void TForm_FixedDistParam::Button_CancelClick() { reject(); }

// Cancel, Escape and the close box all end here.
void TForm_FixedDistParam::reject() {
  // Edits not confirmed by Set are dropped, so the next opening shows what was last set or reset.
  ShowFields(setFields_);
  // The callback gets fixed_, which the dropped edits never touched.
  Changed();
  QDialog::reject();
}

}  // namespace sorvel
