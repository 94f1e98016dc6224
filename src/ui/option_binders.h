// Controls filled from their option declarations and read back as option texts, so that a
// window states a caption, a choice, a range or a start value nowhere but in the declaration
// the command line also parses. Bind... fills a control; OptionText reads it as the
// text ValidateOptions takes for that option.
#pragma once

#include <QChar>
#include <QString>
#include <string>

#include "analysis/analysis.h"

class QButtonGroup;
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

std::string OptionText(const QComboBox* box);       // the chosen choice's value
std::string OptionText(const QButtonGroup* group);  // the checked button's value
std::string OptionText(const QSpinBox* box);        // the number
std::string OptionText(const QListWidget* list);    // checked values, comma separated
std::string OptionText(const QCheckBox* box);       // "1" or "0"
std::string OptionText(const QLineEdit* edit);      // the text, trimmed
// A number box as an option: trimmed, without the thousands separators it is shown with;
// an emptied box reads "0".
std::string NumberOptionText(const QLineEdit* edit);

}  // namespace sorvel
