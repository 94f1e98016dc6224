// Controls filled from their option declarations and read back as option texts, so that a
// window states a caption, a choice, a range or a start value nowhere but in the declaration
// the command line also parses. Bind... fills a control; OptionText reads it as the
// text ValidateOptions takes for that option and SetOptionText sets it from one. Given the
// window, Bind... also records the pair in its binding table, which gives the window's
// CurrentOptions and SetOptions.
#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <string>

#include "analysis/analysis.h"
#include "ui/analysis_window.h"

class QAction;
class QButtonGroup;
class QAbstractSlider;
class QGridLayout;
class QWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace sorvel {

// The declaration of one option of a registered analysis. A window naming an option its command
// does not declare is a programming error (std::logic_error).
const TOptionSpec& RegisteredOption(const std::string& command, const std::string& option);

// The control's caption: the declaration's Label with "&" before the first `accelerator` in it.
QString OptionCaption(const TOptionSpec& spec, QChar accelerator = {});

// Choice: the captions in the declaration's order, the default selected.
void BindOption(QComboBox* box, const TOptionSpec& spec);
// Choice as a radio group: one button per choice (id = its index) laid out in `box`,
// whose title becomes the caption; the default checked.
QButtonGroup* BindOption(QGroupBox* box, const TOptionSpec& spec, QChar accelerator = {});
// WholeNumber: the range Min..Max, the default value.
void BindOption(QSpinBox* box, const TOptionSpec& spec);
// Choices: one checkable item per choice, those of the default checked.
void BindOption(QListWidget* list, const TOptionSpec& spec);
// Flag: the caption, the default state. A "no-..." flag is the box unticked.
void BindOption(QCheckBox* box, const TOptionSpec& spec, QChar accelerator = {});
// Number, Text and the other typed kinds: the default text.
void BindOption(QLineEdit* edit, const TOptionSpec& spec);

std::string OptionText(const QComboBox* box);        // the chosen choice's value
std::string OptionText(const QButtonGroup* group);   // the checked button's value
std::string OptionText(const QSpinBox* box);         // the number
std::string OptionText(const QListWidget* list);     // checked values, comma separated
std::string OptionText(const QCheckBox* box);        // "1" or "0"
std::string OptionText(const QLineEdit* edit);       // the text, trimmed
std::string OptionText(const QAbstractSlider* bar);  // the position
// A number box as an option: trimmed, without the thousands separators it is shown with;
// an emptied box reads "0".
std::string NumberOptionText(const QLineEdit* edit);

// The control set from an option's text, as the user would set it: a choice or a value the
// control does not offer leaves it as it was.
void SetOptionText(QComboBox* box, const std::string& text);
void SetOptionText(QButtonGroup* group, const std::string& text);
void SetOptionText(QSpinBox* box, const std::string& text);
void SetOptionText(QListWidget* list, const std::string& text);
void SetOptionText(QCheckBox* box, const std::string& text);
void SetOptionText(QLineEdit* edit, const std::string& text);
void SetOptionText(QAbstractSlider* bar, const std::string& text);

// Bound into `window`'s table: filled as above, read by OptionText, set by SetOptionText.
void BindOption(TAnalysisWindow& window, QComboBox* box, const TOptionSpec& spec);
QButtonGroup* BindOption(TAnalysisWindow& window, QGroupBox* box, const TOptionSpec& spec,
                         QChar accelerator = {});
void BindOption(TAnalysisWindow& window, QSpinBox* box, const TOptionSpec& spec);
void BindOption(TAnalysisWindow& window, QListWidget* list, const TOptionSpec& spec);
void BindOption(TAnalysisWindow& window, QCheckBox* box, const TOptionSpec& spec,
                QChar accelerator = {});
void BindOption(TAnalysisWindow& window, QLineEdit* edit, const TOptionSpec& spec);
// A radio group made elsewhere whose button ids are the choices' indexes.
void BindOption(TAnalysisWindow& window, QButtonGroup* group, const TOptionSpec& spec);
// A radio group made elsewhere whose button ids are the choices' codes (the enumerators the
// analysis reads, as the variables and attributes chart windows number their buttons).
void BindOptionByCode(TAnalysisWindow& window, QButtonGroup* group, const TOptionSpec& spec);
// A number box, read by NumberOptionText.
void BindNumberOption(TAnalysisWindow& window, QLineEdit* edit, const TOptionSpec& spec);
// A control the window fills itself (from the data set, or with a range of its own),
// recorded in the table as `option`'s.
template <class TControl>
void BindControl(TAnalysisWindow& window, TControl* control, const std::string& option) {
  window.AddBinding({option,
                     [control] { return OptionText(control); },
                     [control](const std::string& text) { SetOptionText(control, text); },
                     {}});
}
// An option shown by one of several controls, the one `current` gives (the control on the
// page shown, say; none on a page without it); bind the option that chooses the page first.
template <class TControl>
void BindCurrentControl(TAnalysisWindow& window, const std::string& option,
                        std::function<TControl*()> current) {
  window.AddBinding({option,
                     [current] {
                       const TControl* c = current();
                       return c ? OptionText(c) : std::string();
                     },
                     [current](const std::string& text) {
                       if (TControl* c = current()) SetOptionText(c, text);
                     },
                     {}});
}
// A checkable menu item as a flag (a "no-..." flag is the item unchecked); set from an option
// it is triggered, so that the window redraws as for the user's click.
void BindCheckAction(TAnalysisWindow& window, QAction* action, const std::string& option);
// A box's text that counts while its check box is ticked: unticked, the option is empty. Set
// from a text, the box is ticked (an empty text unticks it).
void BindTickedText(TAnalysisWindow& window, QCheckBox* ticked, QLineEdit* edit,
                    const std::string& option);
// A list of the data set's columns whose items carry their column numbers: the option is the
// chosen column's number (a name may look like another column's number).
void BindColumnOption(TAnalysisWindow& window, QComboBox* box, const std::string& option);
// The same for several columns: the checked items of a check list, their numbers joined by
// commas.
void BindColumnsOption(TAnalysisWindow& window, QListWidget* list, const std::string& option);

// A labelled row for `spec` in row `row` of `grid` (caption in column 0, control in 1; a
// flag's box spans both), made by the option's kind and bound into `window`: a combo box
// for a choice, a spin box for a whole number, a check list for choices, a check box for a
// flag and a box for the others (a number box for the number kinds). Returns the control.
QWidget* AddOptionRow(TAnalysisWindow& window, QGridLayout* grid, int row, QWidget* parent,
                      const TOptionSpec& spec, QChar accelerator = {});

}  // namespace sorvel
