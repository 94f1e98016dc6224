#include "ui/messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "data/shared_records.h"
#include "numerics/common.h"
#include "ui/message_box.h"

namespace sorvel {

namespace {
TMessageLog* recorder = nullptr;

QWidget* BoxParent() { return QApplication::activeWindow(); }
}  // namespace

int CaptionWidth(const QString& caption) {
  // Captions are drawn in a bold face somewhat larger than the text; the desktop puts an
  // icon on the left and three buttons on the right.
  QFont font = QApplication::font();
  font.setBold(true);
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.2);
  constexpr int IconAndButtons = 160;
  return QFontMetrics(font).horizontalAdvance(caption) + IconAndButtons;
}

void FitCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(
      new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
      grid->rowCount(), 0, 1, grid->columnCount());
}

int ShowBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, QApplication::applicationName(), text, buttons, BoxParent());
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  FitCaption(box);
  return box.exec();
}

void SetMessageRecorder(TMessageLog* log) { recorder = log; }

void Beep() {
  if (recorder)
    ++recorder->Beeps;
  else
    QApplication::beep();
}

void ShowInfo(const QString& text) {
  Beep();
  if (recorder) {
    recorder->Texts << text;
    return;
  }
  ShowBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

void ShowFileError() { ShowInfo(QStringLiteral("File Error!")); }

void ShowMessage(const QString& text) {
  if (recorder) {
    recorder->Texts << text;
    return;
  }
  ShowBox(QMessageBox::Information, text, QMessageBox::Ok);
}

void ShowWarning(const QString& text) {
  if (recorder) {
    recorder->Texts << text;
    return;
  }
  ShowBox(QMessageBox::Warning, text, QMessageBox::Ok);
}

int AskYesNoCancel(const QString& text) {
  if (recorder) {
    recorder->Texts << text;
    return recorder->Answer ? recorder->Answer : QMessageBox::Cancel;
  }
  return ShowBox(QMessageBox::Question, text,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

bool AskYesNo(const QString& text) {
  if (recorder) {
    recorder->Texts << text;
    return recorder->Answer == QMessageBox::Yes;
  }
  return ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

void InstallGuiWarningHandler() {
  SetWarningHandler([](const std::string& text) { ShowWarning(QString::fromStdString(text)); });
  // The data set's messages (a transformation that failed and was switched off) reach the
  // user in a box, not on a terminal a desktop user never sees.
  SetDataMessageHandler([](const std::string& text) { ShowInfo(QString::fromStdString(text)); });
}

}  // namespace sorvel
