#include "ui/option_binders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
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
constexpr const char* NegatedProperty = "sorvelOptionNegated";

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string S(const QVariant& v) { return v.toString().toStdString(); }

int DefaultIndex(const TOptionSpec& spec) {
  for (std::size_t i = 0; i < spec.Choices.size(); ++i)
    if (spec.Choices[i].Value == spec.Default) return static_cast<int>(i);
  return 0;
}

bool Negated(const TOptionSpec& spec) { return spec.Name.rfind("no-", 0) == 0; }

bool FlagOn(const std::string& text) {
  return text == "1" || text == "true" || text == "yes" || text == "on";
}

}  // namespace

const TOptionSpec& RegisteredOption(const std::string& command, const std::string& option) {
  const TAnalysis* a = AnalysisRegistry().Find(command);
  if (!a) throw std::logic_error("no analysis '" + command + "'");
  const TOptionSpec* spec = a->FindOption(option);
  if (!spec) throw std::logic_error(command + " has no option '" + option + "'");
  return *spec;
}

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
    group->addButton(b, static_cast<int>(i));
    layout->addWidget(b);
  }
  // Tab enters the group at its checked choice (the arrows move between the choices), as
  // on every desktop, not at whichever button comes first.
  auto tabAtChecked = [group] {
    const QAbstractButton* at = group->checkedButton();
    if (!at && !group->buttons().isEmpty()) at = group->buttons().first();
    for (QAbstractButton* b : group->buttons())
      b->setFocusPolicy(b == at ? Qt::StrongFocus : Qt::ClickFocus);
  };
  QObject::connect(group, &QButtonGroup::buttonToggled, group,
                   [tabAtChecked](QAbstractButton*, bool) { tabAtChecked(); });
  if (QAbstractButton* b = group->button(DefaultIndex(spec))) b->setChecked(true);
  tabAtChecked();
  return group;
}

void BindOption(QSpinBox* box, const TOptionSpec& spec) {
  box->setRange(spec.Min, spec.Max);
  bool ok = false;
  const int value = Q(spec.Default).toInt(&ok);
  box->setValue(ok ? value : spec.Min);
}

void BindOption(QListWidget* list, const TOptionSpec& spec) {
  list->clear();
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
  box->setChecked(FlagOn(spec.Default) != Negated(spec));
}

void BindOption(QLineEdit* edit, const TOptionSpec& spec) { edit->setText(Q(spec.Default)); }

std::string OptionText(const QComboBox* box) { return S(box->currentData()); }

std::string OptionText(const QButtonGroup* group) {
  const QAbstractButton* b = group->checkedButton();
  return b ? S(b->property(ValueProperty)) : std::string();
}

std::string OptionText(const QSpinBox* box) { return std::to_string(box->value()); }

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

std::string NumberOptionText(const QLineEdit* edit) {
  std::string s = OptionText(edit);
  std::erase(s, ',');
  return s.empty() ? std::string("0") : s;
}

}  // namespace sorvel
