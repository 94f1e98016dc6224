// "Capability/Performance Setup" (TForm_CapabilitySetup): the measures, the group or stream
// columns, a sample variable and what several measures or the groups represent. The core
// (quality/capability_analysis.h) gives the load key and the samples; Action opens the
// analysis window.
#pragma once

#include <cstdint>

#include "quality/capability_analysis.h"
#include "ui/analysis_form.h"

class QButtonGroup;
class QGroupBox;
class QListWidget;

namespace sorvel {

class TDualListPicker;
class TSingleVarPicker;

inline constexpr const char* CapabilitySetupCaption = "Capability/Performance Setup";
inline constexpr const char* CapabilitySetupReturnName = "Capability/Performance Setup Form";

class TForm_CapabilitySetup : public TAnalysisForm {
  Q_OBJECT
 public:
  explicit TForm_CapabilitySetup(QWidget* owner);

  TDualListPicker* Picker = nullptr;  // "Data Variables" -> "Measures"
  QListWidget* DataVarList = nullptr;
  QListWidget* ListBox_Measures = nullptr;
  QListWidget* ListBox_Groups = nullptr;  // "Groups/Streams"
  QPushButton* SpeedButton_GroupsIn = nullptr;
  QPushButton* SpeedButton_GroupsOut = nullptr;
  TSingleVarPicker* Edit_Sample = nullptr;   // "Sample Variable"
  TSingleVarPicker* Edit_Set = nullptr;      // "Set Variable"
  QGroupBox* RadioGroup_Measures = nullptr;  // "Multiple Measures Represent:"
  QButtonGroup* MeasuresRepresent = nullptr;
  QGroupBox* RadioGroup_Groups = nullptr;  // "Groups Represent:"
  QButtonGroup* GroupsRepresent = nullptr;
  QPushButton* Button_Action = nullptr;

  std::string CommandName() const override { return CapabilityAnalysisCommand; }
  // The lists, the slot and the two radio groups as the command's options.
  TOptions CurrentOptions() const override;
  // The choices the controls hold.
  TCapabilitySetup Setup() const;
  // Shows the radio groups the choices call for, enables Action.
  void Refresh();
  // Action: the options checked as the command checks them, then the analysis window.
  bool CalcButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillLists();
  std::int32_t seenNewData_ = -1, seenColumns_ = -1;
};

}  // namespace sorvel
