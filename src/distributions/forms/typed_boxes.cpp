/*
 * Builds the number boxes of the distribution calculators and reads their text back as option
 * text. AddTypedBox makes the box, binds it to the registered option, gives it a buddy label in
 * column 0 and, on leaving, rewrites its text through BoxOptionText and GroupThousands.
 * BoxOptionText then strips the commas that regrouping puts in.
 */
#include "distributions/forms/typed_boxes.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "numerics/format.h"
#include "ui/option_binders.h"

namespace sorvel {

QLineEdit* AddTypedBox(TAnalysisWindow& window, QGridLayout* grid, int row, QWidget* parent,
                       const std::string& command, const std::string& option, const char* name,
                       const QString& label, const QString& hint, TKeyFilter filter) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  BindNumberOption(window, edit, RegisteredOption(command, option));
  edit->setToolTip(hint);
  edit->setAlignment(Qt::AlignRight);
  FitFieldWidth(edit);
  SetKeyFilter(edit, std::move(filter));
  auto* caption = new QLabel(label, parent);
  caption->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(name));
  caption->setBuddy(edit);
  grid->addWidget(caption, row, 0, Qt::AlignRight);
  grid->addWidget(edit, row, 1);
  // The box's own signal: it dies with the box, never reaching a window being destroyed.
  QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
    // An empty box stays empty rather than showing "0", which BoxOptionText would give for it.
    if (!edit->text().trimmed().isEmpty())
      edit->setText(QString::fromStdString(GroupThousands(BoxOptionText(edit))));
  });
  return edit;
}

std::string BoxOptionText(const QLineEdit* edit) {
  std::string s = edit->text().trimmed().toStdString();
  // Undoes the regrouping: "1,234,567" becomes "1234567", so the box's own display reads back as a
  // number.
  std::erase(s, ',');
  return s.empty() ? std::string("0") : s;
}

}  // namespace sorvel
