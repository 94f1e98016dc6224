/*
 * Edits the program-wide control test settings returned by ControlTestSettings(). Each test 1 to 9
 * gets a standard-chart box and a moving-range box (test 9 has none), tests 2 to 8 get a length
 * spin box, and zone rules 7 and 8 also get a window spin box and a one-side box. ShowSettings
 * writes a TControlTestSettings into the controls and ControlsToSettings reads one back, so both
 * must cover the same fields. Every hand edit runs SelectionEdited, which switches the rule-set
 * combo to Custom once the controls stop matching its preset. OK and Save store the controls as
 * the global settings, and Cancel leaves those settings untouched.
 */
#include "quality/forms/control_tests_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "numerics/settings_store.h"
#include "quality/control_test_selection.h"
#include "ui/messages.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// Caption is the label placed left of a test's controls and carries the mnemonic for its standard
// box. Text is the label to the right of the spin boxes, and it is read only for tests 2 to 8.
struct TRow {
  const char* Caption;  // before the length
  const char* Text;     // after it
};
// Indexed by test number, so entry 0 is a blank that the loop never reads. Entries 1 and 9 have no
// length, which is why their Text is empty.
const TRow Rows[] = {
    {"", ""},
    {"Points &Outside Control Limits", ""},
    {"&Run: ", "Consecutive Points All Above or All Below the Centerline"},
    {"&Trend: ", "Consectutive Points All Increasing or All Decreasing"},
    {"&Excess Variablity:", "Consectutive Points Outside One Standard Error"},
    {"&Lack of Variablity:", "Consectutive Points Within One Standard Error"},
    {"&Alternating Values:", "Consectutive Points Alternating directiion"},
    {"Zone Rule &1:", "Consectutive Points Outside One Standard Error"},
    {"Zone Rule &2:", "Consectutive Points Outside Two Standard Errors"},
    {"Excessive &Moving Range between Two Points (3.6864 Standard Errors)", ""},
};

// Both the length and the window boxes come from here, so they share TestParamMax as their upper
// bound. The zone-rule coupling below relies on that shared bound.
QSpinBox* MakeSpin(QWidget* parent, const QString& name, int min) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(min, TestParamMax);
  s->setMaximumWidth(60);
  // A box left empty takes its minimum, not the value it had.
  s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  return s;
}

}  // namespace

TForm_ControlTests::TForm_ControlTests(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form_ControlTests"));
  setWindowTitle(QStringLiteral("Tests for Statistical Control"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* ruleRow = new QHBoxLayout;
  RuleSetBox = new QComboBox(this);
  RuleSetBox->setObjectName(QStringLiteral("RuleSetBox"));
  // The combo row number is the rule-set index, and ShowSettings, SelectionEdited and
  // ControlsToSettings all rely on this.
  for (int r = 0; r < RuleSetCount; ++r) RuleSetBox->addItem(QString::fromUtf8(RuleSetName(r)));
  auto* ruleLabel = new QLabel(QStringLiteral("R&ule Set:"), this);
  ruleLabel->setBuddy(RuleSetBox);
  ruleRow->addWidget(ruleLabel);
  ruleRow->addWidget(RuleSetBox);
  ruleRow->addWidget(new QLabel(
      QStringLiteral("(a preset also keeps dispersion and moving-range charts to test O)"), this));
  ruleRow->addStretch(1);
  layout->addLayout(ruleRow);
  auto* box = new QGroupBox(QStringLiteral("Statistical Tests"), this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("Standard"), box), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Moving Range"), box), 0, 1);
  // The box arrays are indexed by test number and are never filled at index 0. Any slot a test
  // does not build stays null, and the later loops check for that.
  for (int t = 1; t <= ControlTestCount; ++t) {
    const auto i = static_cast<std::size_t>(t);
    StdBoxes[i] = new QCheckBox(box);
    StdBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(t));
    grid->addWidget(StdBoxes[i], t, 0, Qt::AlignCenter);
    // Test 9 has no moving-range box, so MRBoxes[9] stays null. ControlsToSettings carries the
    // stored MRCheck[9] through unchanged.
    if (t != 9) {
      MRBoxes[i] = new QCheckBox(box);
      // The moving-range boxes are named with the test number plus 10, so test 3's box is
      // CheckBox13.
      MRBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(10 + t));
      grid->addWidget(MRBoxes[i], t, 1, Qt::AlignCenter);
    }
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QString::fromUtf8(Rows[t].Caption), box);
    caption->setBuddy(StdBoxes[i]);
    row->addWidget(caption);
    // Only tests 2 to 8 take a length k. Tests 7 and 8 also take a window m, which reads as "k of
    // m".
    if (t >= 2 && t <= 8) {
      ParamEdits[i] = MakeSpin(box, QStringLiteral("SpinEdit%1").arg(t), TestParamMin(t));
      row->addWidget(ParamEdits[i]);
      if (t >= 7) {
        row->addWidget(new QLabel(QStringLiteral("of"), box));
        WindowEdits[i] = MakeSpin(box, QStringLiteral("SpinEdit%1").arg(10 + t), ZoneWindowMin);
        row->addWidget(WindowEdits[i]);
        // These coupling slots are connected before the SelectionEdited ones below. For one
        // valueChanged, Qt runs slots in connection order, so k < m is restored before the
        // selection is compared with the preset.
        connect(ParamEdits[i], &QSpinBox::valueChanged, this, [this, t] { ZoneParamChanged(t); });
        connect(WindowEdits[i], &QSpinBox::valueChanged, this, [this, t] { ZoneWindowChanged(t); });
      }
      row->addWidget(new QLabel(QString::fromUtf8(Rows[t].Text), box));
      if (t >= 7) {
        SameSideBoxes[i] = new QCheckBox(
            t == 7 ? QStringLiteral("on one s&ide") : QStringLiteral("o&n one side"), box);
        SameSideBoxes[i]->setObjectName(QStringLiteral("SameSide%1").arg(t));
        row->addWidget(SameSideBoxes[i]);
        connect(SameSideBoxes[i], &QCheckBox::toggled, this, [this] { SelectionEdited(); });
      }
      connect(ParamEdits[i], &QSpinBox::valueChanged, this, [this] { SelectionEdited(); });
      if (WindowEdits[i])
        connect(WindowEdits[i], &QSpinBox::valueChanged, this, [this] { SelectionEdited(); });
    }
    // Every check box, like every spin box, sends its change to SelectionEdited.
    connect(StdBoxes[i], &QCheckBox::toggled, this, [this] { SelectionEdited(); });
    if (MRBoxes[i]) connect(MRBoxes[i], &QCheckBox::toggled, this, [this] { SelectionEdited(); });
    row->addStretch(1);
    grid->addLayout(row, t, 2);
  }
  layout->addWidget(box);

  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton(QStringLiteral("O&K"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  Button_Save = new QPushButton(QStringLiteral("&Save as Default"), this);
  Button_Save->setObjectName(QStringLiteral("Button_Save"));
  Button_Restore = new QPushButton(QStringLiteral("Restore &Default"), this);
  Button_Restore->setObjectName(QStringLiteral("Button_Restore"));
  buttons->addWidget(Button_Save);
  buttons->addWidget(Button_Restore);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  // activated fires only when the user picks an item. The setCurrentIndex calls in ShowSettings
  // and SelectionEdited therefore never apply a preset a second time.
  connect(RuleSetBox, &QComboBox::activated, this, &TForm_ControlTests::RuleSetChosen);
  connect(OKBtn, &QPushButton::clicked, this, &TForm_ControlTests::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button_Save, &QPushButton::clicked, this, &TForm_ControlTests::Button_SaveClick);
  connect(Button_Restore, &QPushButton::clicked, this, &TForm_ControlTests::Button_RestoreClick);
  ShowSettings(ControlTestSettings());
}

void TForm_ControlTests::showEvent(QShowEvent* event) {
  // Each showing starts from the current settings: Cancel last time left them unchanged.
  ShowSettings(ControlTestSettings());
  QDialog::showEvent(event);
}

// The setters that are not blocked here emit their change signals, which reach SelectionEdited and
// may set the combo to Custom partway through. The combo is therefore set last, to the stored rule
// set, and an out-of-range stored value falls back to row 0.
void TForm_ControlTests::ShowSettings(const TControlTestSettings& s) {
  for (std::size_t t = 1; t <= ControlTestCount; ++t) {
    StdBoxes[t]->setChecked(s.StdCheck[t]);
    if (MRBoxes[t]) MRBoxes[t]->setChecked(s.MRCheck[t]);
  }
  // Windows first, so that the k < m coupling does not move the values being shown.
  for (std::size_t t = 7; t <= 8; ++t) {
    // Blocking both partner boxes stops ZoneParamChanged and ZoneWindowChanged from adjusting a
    // pair while it is half written. The blockers are released at the end of each pass.
    const QSignalBlocker a(WindowEdits[t]), b(ParamEdits[t]);
    WindowEdits[t]->setValue(s.TestWindow[t]);
    ParamEdits[t]->setValue(s.TestParam[t]);
  }
  // Tests 2 to 6 have no partner box, so their signals reach only SelectionEdited, and the final
  // combo assignment overrides that.
  for (std::size_t t = 2; t <= 6; ++t) ParamEdits[t]->setValue(s.TestParam[t]);
  for (std::size_t t = 7; t <= 8; ++t) SameSideBoxes[t]->setChecked(s.SameSide[t]);
  // Last: the controls' changes above have set it to Custom on the way.
  RuleSetBox->setCurrentIndex(s.RuleSet >= 0 && s.RuleSet < RuleSetCount ? s.RuleSet : 0);
}

// The preset is applied to what the controls show now, so whatever ApplyRuleSet leaves alone keeps
// its on-screen value. ShowSettings then sets the combo to the rule set of the result.
void TForm_ControlTests::RuleSetChosen(int ruleSet) {
  ShowSettings(ApplyRuleSet(ControlsToSettings(), ruleSet));
}

// ControlsToSettings reports the combo's own row unless the controls differ from that preset. Take
// a preset whose run length is 8: typing 9 makes the two differ, ControlsToSettings returns
// Custom, and the combo moves there. When the combo already shows Custom, nothing changes.
void TForm_ControlTests::SelectionEdited() {
  if (RuleSetBox->currentIndex() != ControlsToSettings().RuleSet)
    RuleSetBox->setCurrentIndex(RuleSetCustom);
}

// The result starts from the global settings so that fields without a control keep their stored
// values. Each null check skips a control that was never built for that test.
TControlTestSettings TForm_ControlTests::ControlsToSettings() const {
  TControlTestSettings s = ControlTestSettings();  // keeps MRCheck[9], which has no box
  for (std::size_t t = 1; t <= ControlTestCount; ++t) {
    s.StdCheck[t] = StdBoxes[t]->isChecked();
    if (MRBoxes[t]) s.MRCheck[t] = MRBoxes[t]->isChecked();
    if (ParamEdits[t]) s.TestParam[t] = ParamEdits[t]->value();
    if (WindowEdits[t]) s.TestWindow[t] = WindowEdits[t]->value();
    if (SameSideBoxes[t]) s.SameSide[t] = SameSideBoxes[t]->isChecked();
  }
  s.RuleSet = RuleSetBox->currentIndex();
  // A preset survives only if applying it again to the read values changes nothing. Otherwise the
  // selection counts as Custom.
  if (s.RuleSet != RuleSetCustom && !(ApplyRuleSet(s, s.RuleSet) == s)) s.RuleSet = RuleSetCustom;
  return s;
}

// The zone rules keep k < m.
void TForm_ControlTests::ZoneParamChanged(int test) {
  // Raising k to m or above pushes m to k + 1. If k is at TestParamMax, k first drops to
  // TestParamMax - 1 so that m = TestParamMax still fits. For example, k = 5 with m = 5 becomes m
  // = 6. Setting m here runs ZoneWindowChanged, which then finds m > k and does nothing.
  const auto t = static_cast<std::size_t>(test);
  if (ParamEdits[t]->value() >= WindowEdits[t]->value()) {
    if (ParamEdits[t]->value() >= TestParamMax) ParamEdits[t]->setValue(TestParamMax - 1);
    WindowEdits[t]->setValue(ParamEdits[t]->value() + 1);
  }
}

// Lowering m to k or below pulls k down to m - 1. For example, m = 3 with k = 4 gives k = 2.
void TForm_ControlTests::ZoneWindowChanged(int test) {
  const auto t = static_cast<std::size_t>(test);
  if (WindowEdits[t]->value() <= ParamEdits[t]->value())
    ParamEdits[t]->setValue(WindowEdits[t]->value() - 1);
}

// Only the in-memory settings change here; nothing is written to the settings store.
void TForm_ControlTests::OKBtnClick() {
  ControlTestSettings() = ControlsToSettings();
  accept();
}

// Also makes the controls the in-memory settings, so OK is not needed after saving.
void TForm_ControlTests::Button_SaveClick() {
  ControlTestSettings() = ControlsToSettings();
  WriteControlTestSettings(Settings(), ControlTestSettings());
  Beep();
  ShowMessage(QString::fromLatin1(SettingsSavedMessage));
}

// The controls are filled from ControlTestSettings() as LoadControlTestSettings leaves it. Cancel
// afterwards does not undo that load.
void TForm_ControlTests::Button_RestoreClick() {
  LoadControlTestSettings();
  ShowSettings(ControlTestSettings());
}

// The dialog lives on the stack and is destroyed as soon as exec returns.
void ShowControlTestsDialog(QWidget* owner) {
  TForm_ControlTests dialog(owner);
  dialog.exec();
}

}  // namespace sorvel
