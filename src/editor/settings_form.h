// "Settings": the program's own choices that last between runs: the memory that the data
// editor's undo may hold, and how often autosave keeps a recovery copy.
#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;

namespace sorvel {

inline constexpr int SettingsHelpTopic = 7010;

class TSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSettingsForm(QWidget* parent = nullptr);

  QSpinBox* SpinEdit_UndoMemory;       // megabytes
  QSpinBox* SpinEdit_AutosaveMinutes;  // 0: off
  QPushButton* Button_OK;
  QPushButton* Button_Cancel;
  QPushButton* Button_Help;

  // OK: the choices are stored and take effect at once.
  void OKClick();
};

}  // namespace sorvel
