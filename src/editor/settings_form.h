// "Settings": the program's own choices that last between runs. Today the memory that the
// data editor's undo may hold.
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

  QSpinBox* SpinEdit_UndoMemory;  // megabytes
  QPushButton* Button_OK;
  QPushButton* Button_Cancel;
  QPushButton* Button_Help;

  // OK: the choices are stored and take effect at once.
  void OKClick();
};

}  // namespace sorvel
