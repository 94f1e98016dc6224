/*
 * Builds the OK / Cancel / Help row in a button box parented to the dialog and returns the three
 * buttons through the reference parameters. Only Help is connected here.
 */
#include "editor/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "ui/shell_services.h"

namespace sorvel {

QWidget* AddOkCancelHelp(QWidget* dialog, int helpTopic, QPushButton*& ok, QPushButton*& cancel,
                         QPushButton*& help) {
  auto* buttons = new QDialogButtonBox(dialog);
  ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
  ok->setDefault(true);
  // The topic is captured by value, and using `dialog` as the context ends this connection when
  // the dialog goes.
  QObject::connect(help, &QPushButton::clicked, dialog, [helpTopic] { ShowHelpTopic(helpTopic); });
  return buttons;
}

}  // namespace sorvel
