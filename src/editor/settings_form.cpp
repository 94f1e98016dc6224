/*
 * Settings dialog for the undo memory cap and the autosave interval. The constructor reads both
 * stored values into spin boxes. OK writes them back and applies them at once; Cancel only closes.
 */
#include "editor/settings_form.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "editor/autosave.h"
#include "editor/dialog_buttons.h"

namespace sorvel {

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Settings"));
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  SpinEdit_UndoMemory = new QSpinBox(this);
  SpinEdit_UndoMemory->setObjectName(QStringLiteral("SpinEdit_UndoMemory"));
  SpinEdit_UndoMemory->setRange(1, MaxUndoMegabytes);
  SpinEdit_UndoMemory->setSuffix(QStringLiteral(" MB"));
  // The stored capacity is in bytes, and shifting by 20 gives whole megabytes: 67108864 shows as
  // 64. The spin box clamps a result below 1 or above MaxUndoMegabytes to its range.
  SpinEdit_UndoMemory->setValue(static_cast<int>(ReadUndoCapacity(Settings()) >> 20));
  SpinEdit_UndoMemory->setToolTip(
      QStringLiteral("The most memory the data editor's undo steps may hold; the oldest steps "
                     "are dropped beyond it"));
  form->addRow(QStringLiteral("&Undo memory:"), SpinEdit_UndoMemory);
  SpinEdit_AutosaveMinutes = new QSpinBox(this);
  SpinEdit_AutosaveMinutes->setObjectName(QStringLiteral("SpinEdit_AutosaveMinutes"));
  SpinEdit_AutosaveMinutes->setRange(0, MaxAutosaveMinutes);
  SpinEdit_AutosaveMinutes->setSuffix(QStringLiteral(" min"));
  // The special text replaces the minimum, 0, so the box shows 'Off' instead of '0 min'.
  SpinEdit_AutosaveMinutes->setSpecialValueText(QStringLiteral("Off"));
  SpinEdit_AutosaveMinutes->setValue(AutosaveMinutes());
  SpinEdit_AutosaveMinutes->setToolTip(
      QStringLiteral("How often a recovery copy of unsaved changes is written; 0 for never"));
  form->addRow(QStringLiteral("&Autosave every:"), SpinEdit_AutosaveMinutes);
  top->addLayout(form);

  top->addWidget(AddOkCancelHelp(this, SettingsHelpTopic, Button_OK, Button_Cancel, Button_Help));
  connect(Button_OK, &QPushButton::clicked, this, &TSettingsForm::OKClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSettingsForm::OKClick() {
  // The value is written in megabytes, then read back through ReadUndoCapacity, so the log gets
  // bytes in the same form the constructor reads.
  WriteUndoCapacity(Settings(), SpinEdit_UndoMemory->value());
  // A smaller cap drops the oldest steps now.
  DataEditLog().SetCapacity(ReadUndoCapacity(Settings()));
  SetAutosaveMinutes(SpinEdit_AutosaveMinutes->value());  // autosave reads it at each look
  accept();
}

}  // namespace sorvel
