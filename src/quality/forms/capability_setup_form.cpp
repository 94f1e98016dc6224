/*
 * Builds the capability/performance setup window: a dual list picker that moves data variables
 * into measures, a groups/streams list fed from the same source list, sample and set pickers, and
 * two radio groups made from the registered capability analysis options. Every control change
 * routes to Refresh. Refresh rebuilds a TCapabilitySetup from the controls through Setup and asks
 * CapabilitySetupViewOf which radio groups to show and whether Action is enabled. FillLists runs
 * at construction, and again on show when the data or column change counters differ from the ones
 * it recorded. Action checks the window's option values, then opens the capability plot with
 * CurrentOptions.
 */
#include "quality/forms/capability_setup_form.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "quality/forms/capability_plot_form.h"
#include "quality/forms/setup_options.h"
#include "ui/messages.h"
#include "ui/variable_lists.h"

namespace sorvel {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// A radio group over a registered choice option's captions, the first item checked.
QGroupBox* ChoiceGroup(QWidget* parent, const char* option, const char* name,
                       QButtonGroup*& group) {
  // The spec is found by scanning the whole list, so if several specs share the name the last one
  // wins. If none match, the box has no title and no buttons, and the group's checkedId() stays
  // -1.
  const TOptionSpec* spec = nullptr;
  // A function-local static, so the option specs are fetched once per program run and shared by
  // both radio groups.
  static const std::vector<TOptionSpec> specs = CapabilityAnalysisOptions();
  for (const auto& s : specs)
    if (s.Name == option) spec = &s;
  auto* box = new QGroupBox(spec ? U(spec->Label) : QString(), parent);
  box->setObjectName(QString::fromLatin1(name));
  group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(2);
  if (spec)
    for (const TChoice& c : spec->Choices) {
      auto* b = new QRadioButton(U(c.Caption), box);
      // Each button's id is the choice's Code, so checkedId() later returns that code directly and
      // Setup casts it to the represent enums.
      group->addButton(b, c.Code);
      layout->addWidget(b);
      // The button whose Value equals the spec's Default starts checked; the group is exclusive,
      // so only one stays checked.
      if (c.Value == spec->Default) b->setChecked(true);
    }
  return box;
}

}  // namespace

TForm_CapabilitySetup::TForm_CapabilitySetup(QWidget* owner)
    : TAnalysisForm(owner, QString::fromLatin1(CapabilitySetupCaption),
                    QStringLiteral("Capability/Performance Setup"), CapabilitySetupHelpTopic) {
  setObjectName(QStringLiteral("TForm_CapabilitySetup"));
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);

  // DataVarList and ListBox_Measures are aliases for the picker's own source and target lists, not
  // separate widgets. The groups buttons and both single pickers share that source list.
  Picker = new TDualListPicker(QStringLiteral("Measures"), central);
  DataVarList = Picker->Source;
  ListBox_Measures = Picker->Target;
  ListBox_Measures->setObjectName(QStringLiteral("ListBox_Measures"));
  outer->addWidget(Picker, 3);

  auto* right = new QGridLayout;
  ListBox_Groups = new QListWidget(central);
  ListBox_Groups->setObjectName(QStringLiteral("ListBox_Groups"));
  SetupVariableList(ListBox_Groups);
  SpeedButton_GroupsIn = new QPushButton(QStringLiteral(">"), central);
  SpeedButton_GroupsIn->setObjectName(QStringLiteral("SpeedButton_GroupsIn"));
  SpeedButton_GroupsOut = new QPushButton(QStringLiteral("<"), central);
  SpeedButton_GroupsOut->setObjectName(QStringLiteral("SpeedButton_GroupsOut"));
  for (QPushButton* b : {SpeedButton_GroupsIn, SpeedButton_GroupsOut}) b->setFixedWidth(36);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(SpeedButton_GroupsIn);
  buttons->addWidget(SpeedButton_GroupsOut);
  buttons->addStretch(1);
  Edit_Sample = new TSingleVarPicker(DataVarList, central);
  Edit_Sample->setObjectName(QStringLiteral("Edit_Sample"));
  right->addWidget(new QLabel(QStringLiteral("Groups/Streams"), central), 0, 1);
  right->addLayout(buttons, 1, 0);
  right->addWidget(ListBox_Groups, 1, 1);
  right->addWidget(new QLabel(QStringLiteral("Sample Variable"), central), 2, 1);
  right->addWidget(Edit_Sample, 3, 0, 1, 2);
  Edit_Set = new TSingleVarPicker(DataVarList, central);
  Edit_Set->setObjectName(QStringLiteral("Edit_Set"));
  right->addWidget(new QLabel(QStringLiteral("Set Variable"), central), 4, 1);
  right->addWidget(Edit_Set, 5, 0, 1, 2);
  outer->addLayout(right, 2);

  auto* choices = new QVBoxLayout;
  RadioGroup_Measures =
      ChoiceGroup(central, "multiple-measures-represent", "RadioGroup_Measures", MeasuresRepresent);
  RadioGroup_Groups =
      ChoiceGroup(central, "groups-represent", "RadioGroup_Groups", GroupsRepresent);
  choices->addWidget(RadioGroup_Measures);
  choices->addWidget(RadioGroup_Groups);
  choices->addStretch(1);
  Button_Action = MakeActionButton(central);
  choices->addWidget(Button_Action);
  outer->addLayout(choices, 2);
  setCentralWidget(central);
  // Saving, printing and copying a graph are hidden in this window.
  SaveAsAction->setVisible(false);
  PrintAction->setVisible(false);
  CopyGraphAction->setVisible(false);

  connect(Picker, &TDualListPicker::Moved, this, &TForm_CapabilitySetup::Refresh);
  connect(Edit_Sample, &TSingleVarPicker::Changed, this, &TForm_CapabilitySetup::Refresh);
  connect(Edit_Set, &TSingleVarPicker::Changed, this, &TForm_CapabilitySetup::Refresh);
  connect(SpeedButton_GroupsIn, &QPushButton::clicked, this, [this] {
    const int first = GetFirstSelection(DataVarList);
    // With nothing selected in the source list, it beeps and stops without moving anything.
    if (first < 0) return Beep();
    MoveSelected(DataVarList, ListBox_Groups);
    // After the move, the selection goes to the index IndexAfterMove gives for the old first
    // selected row and the list's new, smaller count, so repeated clicks keep moving items.
    SetItem(DataVarList, IndexAfterMove(first, DataVarList->count()));
    Refresh();
  });
  connect(SpeedButton_GroupsOut, &QPushButton::clicked, this, [this] {
    const int first = GetFirstSelection(ListBox_Groups);
    if (first < 0) return Beep();
    MoveSelected(ListBox_Groups, DataVarList);
    SetItem(ListBox_Groups, IndexAfterMove(first, ListBox_Groups->count()));
    Refresh();
  });
  connect(Button_Action, &QPushButton::clicked, this, &TForm_CapabilitySetup::CalcButtonClick);
  FillLists();
  resize(820, 460);
}

TCapabilitySetup TForm_CapabilitySetup::Setup() const {
  TCapabilitySetup s;
  s.Measures = ListColumns(ListBox_Measures);
  s.Groups = ListColumns(ListBox_Groups);
  s.SampleVariable = Edit_Sample->Column();
  s.SetVariable = Edit_Set->Column();
  // checkedId() is -1 when no button is checked, for example when the option was not registered;
  // that -1 is cast to the enum as is.
  s.MeasuresRepresent = static_cast<TMeasuresRepresent>(MeasuresRepresent->checkedId());
  s.GroupsRepresent = static_cast<TGroupsRepresent>(GroupsRepresent->checkedId());
  return s;
}

void TForm_CapabilitySetup::Refresh() {
  const TCapabilitySetupView v = CapabilitySetupViewOf(Setup());
  RadioGroup_Measures->setVisible(v.MeasuresRepresentShown);
  RadioGroup_Groups->setVisible(v.GroupsRepresentShown);
  Button_Action->setEnabled(v.ActionEnabled);
  // Each arrow is enabled only while the list it takes from has items.
  SpeedButton_GroupsIn->setEnabled(DataVarList->count() > 0);
  SpeedButton_GroupsOut->setEnabled(ListBox_Groups->count() > 0);
  Picker->SetButtons();
}

void TForm_CapabilitySetup::FillLists() {
  const TDataList& list = DataList();
  // The counters are recorded before refilling, so showEvent refills only when new data or column
  // changes arrive afterwards.
  seenNewData_ = NewDataCount;
  seenColumns_ = ColumnsChangeCount;
  Edit_Sample->Clear(false);
  Edit_Set->Clear(false);
  Picker->Fill(list);
  ListBox_Groups->clear();
  Refresh();
}

void TForm_CapabilitySetup::showEvent(QShowEvent* e) {
  TAnalysisForm::showEvent(e);
  // When both counters are unchanged the lists keep their contents, so hiding and showing the
  // window keeps the user's choices.
  if (seenNewData_ != NewDataCount || seenColumns_ != ColumnsChangeCount) FillLists();
  const std::string& name = DataEditor.DataFilename;
  // Example: with DataFilename "/d/plant.csv" the title is "Capability/Performance Setup -
  // plant.csv"; with an empty name it is the caption alone.
  setWindowTitle(name.empty() ? QString::fromLatin1(CapabilitySetupCaption)
                              : QString::fromLatin1(CapabilitySetupCaption) +
                                    QStringLiteral(" - ") + QFileInfo(U(name)).fileName());
}

TOptions TForm_CapabilitySetup::CurrentOptions() const {
  const std::string command = CommandName();
  const TCapabilitySetup s = Setup();
  const TCapabilitySetupView v = CapabilitySetupViewOf(s);
  TOptions o;
  // An empty list leaves its key out of the options entirely rather than setting an empty value.
  if (!s.Measures.empty()) o["measures"] = ColumnsOptionText(s.Measures);
  if (!s.Groups.empty()) o["groups-streams"] = ColumnsOptionText(s.Groups);
  SetColumnOption(o, "sample-variable", s.SampleVariable);
  SetColumnOption(o, "set-variable", s.SetVariable);
  // A hidden radio group counts as its first item.
  o["multiple-measures-represent"] =
      RegisteredChoiceValue(command, "multiple-measures-represent",
                            v.MeasuresRepresentShown ? static_cast<int>(s.MeasuresRepresent) : 0);
  o["groups-represent"] =
      RegisteredChoiceValue(command, "groups-represent",
                            v.GroupsRepresentShown ? static_cast<int>(s.GroupsRepresent) : 0);
  return o;
}

bool TForm_CapabilitySetup::CalcButtonClick() {
  TOptionValues values;
  std::string error;
  // When the option values fail the check, the error text is shown, no plot opens, and the method
  // returns false.
  if (!WindowOptionValues(*this, values, error)) {
    ShowInfo(U(error));
    return false;
  }
  // The options are built afresh from the controls at the moment of the click.
  ShowCapabilityPlot(CurrentOptions(), this, QString::fromLatin1(CapabilitySetupReturnName));
  return true;
}

}  // namespace sorvel
