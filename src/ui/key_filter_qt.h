// Connects the key filters of numeric edit boxes to Qt edit boxes: each typed
// character is offered to the filter; a refused one is dropped with a beep.
#pragma once

#include <functional>

#include "numerics/keyfilters.h"

class QAbstractSpinBox;
class QBoxLayout;
class QLineEdit;
class QWidget;

namespace sorvel {

using TKeyFilter = std::function<TKeyResult(const TKeyEdit& edit, char key)>;

// Replaces any filter the box had; an empty function removes it.
void SetKeyFilter(QLineEdit* edit, TKeyFilter filter);
// A spin edit takes the keys itself and hands them to its text box directly, so the
// filter sits on the spin edit and reads the text box.
void SetKeyFilter(QAbstractSpinBox* spin, TKeyFilter filter);

// The characters of the widest value a number box must show whole: a general-style number
// ("-99999", "-1.2345E-300").
inline constexpr int NumberFieldChars = 12;
// Widens `edit` (never narrows it) so that `chars` digits show whole, also at the window's
// minimum size.
void FitFieldWidth(QLineEdit* edit, int chars = NumberFieldChars);
// Keeps `window` at least as wide as its caption needs in a window frame (icon and
// buttons included), by a strut in `column`, a layout that spans the window's width.
void ReserveCaptionWidth(QWidget* window, QBoxLayout* column);

}  // namespace sorvel
