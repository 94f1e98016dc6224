/*
 * Connects a character filter to a Qt edit box through an event-filter object owned by the watched
 * widget, and sizes edit boxes and windows to their text. Each key press is turned into one
 * character or a copy, paste, cut or backspace code, then offered with the box's text and
 * selection to the filter. A refused key is swallowed with a beep; an accepted one passes on,
 * after any replacement text and selection the filter returned has been applied. Install deletes
 * earlier filter objects, found by their object name, before adding a new one, so setting a filter
 * replaces the old one.
 */
#include "ui/key_filter_qt.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/messages.h"

namespace sorvel {

namespace {

class TKeyFilterObject : public QObject {
 public:
  // Parented to the target, so the filter object is deleted together with the widget it watches.
  TKeyFilterObject(QWidget* target, QLineEdit* edit, TKeyFilter filter)
      : QObject(target), target_(target), edit_(edit), filter_(std::move(filter)) {
    // Install finds and removes an existing filter on a widget by this name.
    setObjectName(QStringLiteral("SorvelKeyFilter"));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses on the watched widget are filtered; returning false lets every other event
    // through unchanged.
    if (watched != target_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    char c = 0;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Shortcuts are matched first, so Ctrl+C reaches the filter as KeyCopy and not as the letter
    // c.
    if (key->matches(QKeySequence::Copy))
      c = KeyCopy;
    else if (key->matches(QKeySequence::Paste))
      c = KeyPaste;
    else if (key->matches(QKeySequence::Cut))
      c = KeyCut;
    else if (key->key() == Qt::Key_Backspace)
      c = KeyBackspace;
    else if (!ctrl && key->text().size() == 1 && key->text()[0].unicode() >= 32 &&
             key->text()[0].unicode() < 127)
      c = static_cast<char>(key->text()[0].unicode());
    else if (!ctrl && !key->text().isEmpty() && key->text()[0].unicode() >= 127)
      c = '\x7f';              // any other printable character: refused by every filter
    if (c == 0) return false;  // navigation, Delete, Enter, Ctrl+A, ...
    TKeyEdit state;
    // The filter sees the text as it is before the key acts. With no selection SelStart is the
    // cursor position and SelLength keeps its default; for example, the cursor after "12" in
    // "12.5" gives SelStart 2.
    state.Text = edit_->text().toStdString();
    if (edit_->hasSelectedText()) {
      state.SelStart = edit_->selectionStart();
      state.SelLength = static_cast<int>(edit_->selectedText().size());
    } else {
      state.SelStart = edit_->cursorPosition();
    }
    const TKeyResult result = filter_(state, c);
    if (!result.Accepted) {
      Beep();
      // Returning true consumes the key, so the edit box never receives it.
      return true;
    }
    // The replacement is applied before the key passes on, since false is returned below, so the
    // edit box then applies the key to the replaced text and selection.
    if (result.Replace) {
      edit_->setText(QString::fromStdString(result.Replace->Text));
      edit_->setSelection(result.Replace->SelStart, result.Replace->SelLength);
      // With an empty selection the cursor is also placed at SelStart.
      if (result.Replace->SelLength == 0) edit_->setCursorPosition(result.Replace->SelStart);
    }
    return false;
  }

 private:
  QWidget* target_;
  QLineEdit* edit_;
  TKeyFilter filter_;
};

// The target receives the keys and the edit is read and written; for a spin box they differ. A
// null target or edit does nothing, not even removing an old filter, and an empty filter only
// removes.
void Install(QWidget* target, QLineEdit* edit, TKeyFilter filter) {
  if (!target || !edit) return;
  for (auto* old : target->findChildren<QObject*>(QStringLiteral("SorvelKeyFilter"),
                                                  Qt::FindDirectChildrenOnly)) {
    target->removeEventFilter(old);
    delete old;
  }
  if (!filter) return;
  target->installEventFilter(new TKeyFilterObject(target, edit, std::move(filter)));
}

}  // namespace

void SetKeyFilter(QLineEdit* edit, TKeyFilter filter) { Install(edit, edit, std::move(filter)); }

void SetKeyFilter(QAbstractSpinBox* spin, TKeyFilter filter) {
  // If the spin box has no child line edit, Install returns without any change.
  if (spin) Install(spin, spin->findChild<QLineEdit*>(), std::move(filter));
}

void FitFieldWidth(QLineEdit* edit, int chars) {
  // As QLineEdit sizes itself: the text, its inner margins and the cursor, then the frame.
  const QFontMetrics fm(edit->font());
  const QMargins text = edit->textMargins(), contents = edit->contentsMargins();
  // The text width of `chars` eights, plus 2 * 2 for the inner margins and 1 for the cursor, plus
  // the text and contents margins; the style then adds the frame.
  const int inner = fm.horizontalAdvance(QString(chars, QLatin1Char('8'))) + 2 * 2 + 1 +
                    text.left() + text.right() + contents.left() + contents.right();
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  const int width =
      edit->style()
          ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, fm.height()), edit)
          .width();
  // Both bounds are only raised, so a box already wider than the computed width keeps its larger
  // limits.
  edit->setMinimumWidth(std::max(edit->minimumWidth(), width));
  edit->setMaximumWidth(std::max(edit->maximumWidth(), width));
}

void ReserveCaptionWidth(QWidget* window, QBoxLayout* column) {
  QFont bold = window->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // Room for the window icon and the minimize, maximize and close buttons beside the text.
  // The frame shows the title followed by the program's name, as Qt's windows are titled.
  QString caption = window->windowTitle();
  if (!QGuiApplication::applicationDisplayName().isEmpty())
    caption += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
  // Eight line heights of the bold font stand in for the icon and the three buttons. Each call
  // adds another fixed-width, zero-height spacer to the column.
  const int width = fm.horizontalAdvance(caption) + 8 * fm.height();
  column->addSpacerItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

}  // namespace sorvel
