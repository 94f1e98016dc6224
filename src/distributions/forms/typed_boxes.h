// Number boxes of the distribution calculators: bound to an option of their command, with
// their label, hint and key filter; leaving one regroups its thousands.
#pragma once

#include <QString>
#include <string>

#include "ui/analysis_window.h"
#include "ui/key_filter_qt.h"

class QGridLayout;
class QLineEdit;
class QWidget;

namespace sorvel {

// A box for `option` of `command` in row `row` of `grid` (label in column 0, box in 1),
// bound into the window as a number box.
QLineEdit* AddTypedBox(TAnalysisWindow& window, QGridLayout* grid, int row, QWidget* parent,
                       const std::string& command, const std::string& option, const char* name,
                       const QString& label, const QString& hint, TKeyFilter filter);
// A box's text as an option: commas out, empty as 0.
std::string BoxOptionText(const QLineEdit* edit);

}  // namespace sorvel
