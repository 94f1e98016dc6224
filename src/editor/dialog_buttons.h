// The OK / Cancel / Help row that ends the data editor's dialogs.
#pragma once

class QPushButton;
class QWidget;

namespace sorvel {

// Builds the row in `dialog`: OK is the default button, the keys take the buttons in the order
// OK, Cancel, Help (the order they are made in), and Help opens `helpTopic`. The caller places
// the row and connects OK and Cancel.
QWidget* AddOkCancelHelp(QWidget* dialog, int helpTopic, QPushButton*& ok, QPushButton*& cancel,
                         QPushButton*& help);

}  // namespace sorvel
