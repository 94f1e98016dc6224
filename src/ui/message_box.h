// The program's message boxes, wide enough for their caption: a short message leaves a
// box too narrow for the desktop to write the program's name over it ("Sor...ats").
#pragma once

#include <QMessageBox>
#include <QString>

namespace sorvel {

// The least width a box needs for its caption and the desktop's buttons beside it.
int CaptionWidth(const QString& caption);
// Widens the box (its layout, which QMessageBox sizes itself) to CaptionWidth.
void FitCaption(QMessageBox& box);
// A box with the program's name as caption over the active window; returns the button.
int ShowBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace sorvel
