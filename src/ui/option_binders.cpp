/*
 * Ties analysis option specs to Qt controls. BindOption fills a control with the spec's choices,
 * range, caption and default; OptionText reads a control back as the option's command-line text,
 * and SetOptionText sets a control from such text. The overloads that take a window do both and
 * register a binding of name, reader and writer with the analysis window. Values live on the
 * controls themselves, in a dynamic property on buttons and check boxes and in item data on combo
 * and list items, so reading needs no other state. AddOptionRow picks the control for an option
 * kind and lays it out with its label.
 */
#include "ui/option_binders.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

#include "analysis/analysis.h"
#include "shell/analysis_registry.h"

namespace sorvel {

namespace {

// Where a bound control keeps the command-line value of a button, an item or a box.
constexpr const char* ValueProperty = "sorvelOptionValue";
// Set on a check box whose option name starts with "no-": the box shows the positive sense, and
// reading and writing invert it.
constexpr const char* NegatedProperty = "sorvelOptionNegated";

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string S(const QVariant& v) { return v.toString().toStdString(); }

// The index of the first choice whose value equals the default; 0 when none matches or there are
// no choices.
int DefaultIndex(const TOptionSpec& spec) {
  for (std::size_t i = 0; i < spec.Choices.size(); ++i)
    if (spec.Choices[i].Value == spec.Default) return static_cast<int>(i);
  return 0;
}

bool Negated(const TOptionSpec& spec) { return spec.Name.rfind("no-", 0) == 0; }

// Only these exact lowercase words mean on; "TRUE", "0" or an empty string are off.
bool FlagOn(const std::string& text) {
  return text == "1" || text == "true" || text == "yes" || text == "on";
}

}  // namespace

// Throws std::logic_error when the command or the option is not registered.
const TOptionSpec& RegisteredOption(const std::string& command, const std::string& option) {
  const TAnalysis* a = AnalysisRegistry().Find(command);
  if (!a) throw std::logic_error("no analysis '" + command + "'");
  const TOptionSpec* spec = a->FindOption(option);
  if (!spec) throw std::logic_error(command + " has no option '" + option + "'");
  return *spec;
}

// Uses the label, or the name when the label is empty. The '&' goes before the first
// case-sensitive match, else the first case-insensitive one; with no match the caption has no
// accelerator. For example, "Confidence level" with 'l' becomes "Confidence &level".
QString OptionCaption(const TOptionSpec& spec, QChar accelerator) {
  QString caption = Q(spec.Label.empty() ? spec.Name : spec.Label);
  if (accelerator.isNull()) return caption;
  int at = caption.indexOf(accelerator);
  if (at < 0) at = caption.indexOf(accelerator, 0, Qt::CaseInsensitive);
  if (at >= 0) caption.insert(at, QChar('&'));
  return caption;
}

void BindOption(QComboBox* box, const TOptionSpec& spec) {
  box->clear();
  // Each item carries its choice value as data, which OptionText reads with currentData and
  // SetOptionText finds with findData.
  for (const TChoice& c : spec.Choices) box->addItem(Q(c.Caption), Q(c.Value));
  box->setCurrentIndex(DefaultIndex(spec));
}

QButtonGroup* BindOption(QGroupBox* box, const TOptionSpec& spec, QChar accelerator) {
  box->setTitle(OptionCaption(spec, accelerator));
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(2);
  for (std::size_t i = 0; i < spec.Choices.size(); ++i) {
    auto* b = new QRadioButton(Q(spec.Choices[i].Caption), box);
    b->setProperty(ValueProperty, Q(spec.Choices[i].Value));
    // Button ids equal the choice indexes, which the group->button(DefaultIndex(spec)) lookup
    // below relies on.
    group->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
  }
  // Tab enters the group at its checked choice (the arrows move between the choices), as
  // on every desktop, not at whichever button comes first.
  auto tabAtChecked = [group] {
    const QAbstractButton* at = group->checkedButton();
    // With nothing checked, the first button takes the Tab focus.
    if (!at && !group->buttons().isEmpty()) at = group->buttons().first();
    for (QAbstractButton* b : group->buttons())
      b->setFocusPolicy(b == at ? Qt::StrongFocus : Qt::ClickFocus);
  };
  // Rerun on every toggle, so the Tab stop follows the checked choice.
  QObject::connect(group, &QButtonGroup::buttonToggled, group,
                   [tabAtChecked](QAbstractButton*, bool) { tabAtChecked(); });
  if (QAbstractButton* b = group->button(DefaultIndex(spec))) b->setChecked(true);
  // Also run directly, which covers a group where no default button exists and nothing toggles.
  tabAtChecked();
  return group;
}

void BindOption(QSpinBox* box, const TOptionSpec& spec) {
  // The range is set before the value, so the value is clamped to it; a default that is not an
  // integer becomes Min.
  box->setRange(spec.Min, spec.Max);
  bool ok = false;
  const int value = Q(spec.Default).toInt(&ok);
  box->setValue(ok ? value : spec.Min);
}

void BindOption(QListWidget* list, const TOptionSpec& spec) {
  list->clear();
  // The default is a comma-separated list; each part is trimmed and compared with the choice
  // values, so "a, b" checks both a and b.
  const QStringList checked = Q(spec.Default).split(QChar(','), Qt::SkipEmptyParts);
  for (const TChoice& c : spec.Choices) {
    auto* item = new QListWidgetItem(Q(c.Caption), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, Q(c.Value));
    bool on = false;
    for (const QString& v : checked) on = on || v.trimmed() == Q(c.Value);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
}

void BindOption(QCheckBox* box, const TOptionSpec& spec, QChar accelerator) {
  box->setText(OptionCaption(spec, accelerator));
  box->setProperty(NegatedProperty, Negated(spec));
  // For "no-header" with default "0": FlagOn gives false, which differs from negated true, so the
  // box is checked; OptionText then returns "0" again.
  box->setChecked(FlagOn(spec.Default) != Negated(spec));
}

void BindOption(QLineEdit* edit, const TOptionSpec& spec) { edit->setText(Q(spec.Default)); }

// Empty when no item is current.
std::string OptionText(const QComboBox* box) { return S(box->currentData()); }

std::string OptionText(const QButtonGroup* group) {
  const QAbstractButton* b = group->checkedButton();
  // Empty when no button is checked.
  return b ? S(b->property(ValueProperty)) : std::string();
}

std::string OptionText(const QSpinBox* box) { return std::to_string(box->value()); }

// The values of the checked items, joined with commas in list order.
std::string OptionText(const QListWidget* list) {
  std::string out;
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    if (item->checkState() != Qt::Checked) continue;
    if (!out.empty()) out += ',';
    out += S(item->data(Qt::UserRole));
  }
  return out;
}

std::string OptionText(const QCheckBox* box) {
  return box->isChecked() != box->property(NegatedProperty).toBool() ? "1" : "0";
}

std::string OptionText(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

std::string OptionText(const QAbstractSlider* bar) { return std::to_string(bar->value()); }

// Commas are dropped and an empty box reads "0": "1,000" gives "1000".
std::string NumberOptionText(const QLineEdit* edit) {
  std::string s = OptionText(edit);
  std::erase(s, ',');
  return s.empty() ? std::string("0") : s;
}

// Text matching no item leaves the selection as it was.
void SetOptionText(QComboBox* box, const std::string& text) {
  const int at = box->findData(Q(text));
  if (at >= 0) box->setCurrentIndex(at);
}

// Checks the first button whose stored value equals the text; with no match nothing changes.
void SetOptionText(QButtonGroup* group, const std::string& text) {
  for (QAbstractButton* b : group->buttons())
    if (S(b->property(ValueProperty)) == text) {
      b->setChecked(true);
      return;
    }
}

// Text that is not an integer leaves the value; setValue clamps to the range.
void SetOptionText(QSpinBox* box, const std::string& text) {
  bool ok = false;
  const int value = Q(text).trimmed().toInt(&ok);
  if (ok) box->setValue(value);
}

// Every item is set, so values absent from the text become unchecked.
void SetOptionText(QListWidget* list, const std::string& text) {
  const QStringList values = Q(text).split(QChar(','), Qt::SkipEmptyParts);
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    bool on = false;
    for (const QString& v : values) on = on || v.trimmed() == item->data(Qt::UserRole).toString();
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
}

void SetOptionText(QCheckBox* box, const std::string& text) {
  // The same inversion as in BindOption, so writing back what OptionText read restores the state.
  box->setChecked(FlagOn(text) != box->property(NegatedProperty).toBool());
}

void SetOptionText(QLineEdit* edit, const std::string& text) { edit->setText(Q(text)); }

void SetOptionText(QAbstractSlider* bar, const std::string& text) {
  bool ok = false;
  const int value = Q(text).trimmed().toInt(&ok);
  if (ok) bar->setValue(value);
}

namespace {

// The pair of one control: read and set through its own overloads.
template <class TControl>
TOptionBinding BindingOf(TControl* control, const TOptionSpec& spec) {
  // The lambdas hold the raw control pointer, so the binding is valid only while the control
  // exists; the last member is left empty.
  return {spec.Name,
          [control] { return OptionText(control); },
          [control](const std::string& text) { SetOptionText(control, text); },
          {}};
}

}  // namespace

// Each window overload fills the control as above and then registers a binding reading and writing
// it through the matching overloads.
void BindOption(TAnalysisWindow& window, QComboBox* box, const TOptionSpec& spec) {
  BindOption(box, spec);
  window.AddBinding(BindingOf(box, spec));
}

QButtonGroup* BindOption(TAnalysisWindow& window, QGroupBox* box, const TOptionSpec& spec,
                         QChar accelerator) {
  QButtonGroup* group = BindOption(box, spec, accelerator);
  window.AddBinding(BindingOf(group, spec));
  return group;
}

void BindOption(TAnalysisWindow& window, QSpinBox* box, const TOptionSpec& spec) {
  BindOption(box, spec);
  window.AddBinding(BindingOf(box, spec));
}

void BindOption(TAnalysisWindow& window, QListWidget* list, const TOptionSpec& spec) {
  BindOption(list, spec);
  window.AddBinding(BindingOf(list, spec));
}

void BindOption(TAnalysisWindow& window, QCheckBox* box, const TOptionSpec& spec,
                QChar accelerator) {
  BindOption(box, spec, accelerator);
  window.AddBinding(BindingOf(box, spec));
}

void BindOption(TAnalysisWindow& window, QLineEdit* edit, const TOptionSpec& spec) {
  BindOption(edit, spec);
  window.AddBinding(BindingOf(edit, spec));
}

// For a group built elsewhere: the button whose id equals a choice's index gets that choice's
// value, and ids with no button are skipped.
void BindOption(TAnalysisWindow& window, QButtonGroup* group, const TOptionSpec& spec) {
  for (std::size_t i = 0; i < spec.Choices.size(); ++i)
    if (QAbstractButton* b = group->button(static_cast<int>(i)))
      b->setProperty(ValueProperty, Q(spec.Choices[i].Value));
  if (QAbstractButton* b = group->button(DefaultIndex(spec))) b->setChecked(true);
  window.AddBinding(BindingOf(group, spec));
}

// Buttons are matched by each choice's Code, not its index; if no button has the default's code,
// nothing is checked.
void BindOptionByCode(TAnalysisWindow& window, QButtonGroup* group, const TOptionSpec& spec) {
  for (const TChoice& c : spec.Choices) {
    if (QAbstractButton* b = group->button(c.Code)) {
      b->setProperty(ValueProperty, Q(c.Value));
      if (c.Value == spec.Default) b->setChecked(true);
    }
  }
  window.AddBinding(BindingOf(group, spec));
}

// Read through NumberOptionText, so commas are dropped and an empty box reads "0"; written
// unchanged.
void BindNumberOption(TAnalysisWindow& window, QLineEdit* edit, const TOptionSpec& spec) {
  BindOption(edit, spec);
  window.AddBinding({spec.Name,
                     [edit] { return NumberOptionText(edit); },
                     [edit](const std::string& text) { SetOptionText(edit, text); },
                     {}});
}

// The action is triggered rather than set, so its triggered handlers run, and only when the state
// differs. For "no-grid" and text "1", FlagOn true != negated true gives false, so a checked
// action is triggered off.
void BindCheckAction(TAnalysisWindow& window, QAction* action, const std::string& option) {
  const bool negated = option.rfind("no-", 0) == 0;
  window.AddBinding({option,
                     [action, negated] {
                       return action->isChecked() != negated ? std::string("1") : std::string("0");
                     },
                     [action, negated](const std::string& text) {
                       if (action->isChecked() != (FlagOn(text) != negated)) action->trigger();
                     },
                     {}});
}

// An unticked box reads as empty. Writing empty text unticks the box and leaves the edit as it
// was; other text sets the edit and ticks the box.
void BindTickedText(TAnalysisWindow& window, QCheckBox* ticked, QLineEdit* edit,
                    const std::string& option) {
  window.AddBinding({option,
                     [ticked, edit] { return ticked->isChecked() ? OptionText(edit) : ""; },
                     [ticked, edit](const std::string& text) {
                       if (!text.empty()) SetOptionText(edit, text);
                       ticked->setChecked(!text.empty());
                     },
                     {}});
}

void BindColumnOption(TAnalysisWindow& window, QComboBox* box, const std::string& option) {
  window.AddBinding({option,
                     [box] {
                       // An optional column's "(none)" item holds 0: no column given.
                       const int column = box->currentData().toInt();
                       return column > 0 ? std::to_string(column) : std::string();
                     },
                     [box](const std::string& text) {
                       // Empty text selects the item holding 0; text that is not an integer
                       // changes nothing. The loop does not stop at a match, so the last item with
                       // that column wins.
                       bool ok = Q(text).trimmed().isEmpty();
                       const int column = ok ? 0 : Q(text).trimmed().toInt(&ok);
                       for (int i = 0; ok && i < box->count(); ++i)
                         if (box->itemData(i).toInt() == column) box->setCurrentIndex(i);
                     },
                     {}});
}

void BindColumnsOption(TAnalysisWindow& window, QListWidget* list, const std::string& option) {
  window.AddBinding({option,
                     [list] {
                       std::string text;
                       for (int i = 0; i < list->count(); ++i)
                         if (list->item(i)->checkState() == Qt::Checked)
                           text += (text.empty() ? "" : ",") +
                                   std::to_string(list->item(i)->data(Qt::UserRole).toInt());
                       return text;
                     },
                     [list](const std::string& text) {
                       std::vector<int> chosen;
                       // Parts that are not integers are skipped: "2, x,5" checks columns 2 and 5
                       // and unchecks all others.
                       for (const QString& part : Q(text).split(QLatin1Char(',')))
                         if (bool ok = false; part.trimmed().toInt(&ok), ok)
                           chosen.push_back(part.trimmed().toInt());
                       for (int i = 0; i < list->count(); ++i) {
                         const int column = list->item(i)->data(Qt::UserRole).toInt();
                         const bool on =
                             std::find(chosen.begin(), chosen.end(), column) != chosen.end();
                         list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                       }
                     },
                     {}});
}

// A flag becomes a check box spanning both columns, with the caption on the box and no label.
// Every other kind gets a label "caption:" right-aligned in column 0, made the control's buddy so
// the accelerator focuses it, and the control in column 1. Returns the control.
QWidget* AddOptionRow(TAnalysisWindow& window, QGridLayout* grid, int row, QWidget* parent,
                      const TOptionSpec& spec, QChar accelerator) {
  QWidget* control = nullptr;
  switch (spec.Kind) {
    case TOptionKind::Flag: {
      auto* box = new QCheckBox(parent);
      BindOption(window, box, spec, accelerator);
      grid->addWidget(box, row, 0, 1, 2);
      return box;
    }
    case TOptionKind::Choice: {
      auto* box = new QComboBox(parent);
      BindOption(window, box, spec);
      control = box;
      break;
    }
    case TOptionKind::WholeNumber: {
      auto* box = new QSpinBox(parent);
      BindOption(window, box, spec);
      control = box;
      break;
    }
    case TOptionKind::Choices: {
      auto* list = new QListWidget(parent);
      BindOption(window, list, spec);
      control = list;
      break;
    }
    // The numeric kinds read through BindNumberOption, so commas typed in them are dropped.
    case TOptionKind::Number:
    case TOptionKind::PositiveNumber:
    case TOptionKind::Probability: {
      auto* edit = new QLineEdit(parent);
      BindNumberOption(window, edit, spec);
      control = edit;
      break;
    }
    // Any other kind is a plain text box whose trimmed text is the option's value.
    default: {
      auto* edit = new QLineEdit(parent);
      BindOption(window, edit, spec);
      control = edit;
      break;
    }
  }
  auto* label = new QLabel(OptionCaption(spec, accelerator) + QStringLiteral(":"), parent);
  label->setBuddy(control);
  grid->addWidget(label, row, 0, Qt::AlignRight);
  grid->addWidget(control, row, 1);
  return control;
}

}  // namespace sorvel
