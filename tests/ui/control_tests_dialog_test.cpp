// The "Tests for Statistical Control" dialog under the offscreen platform.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "numerics/settings_store.h"
#include "quality/control_test_selection.h"
#include "quality/forms/control_tests_dialog.h"
#include "ui/messages.h"

using namespace sorvel;

namespace {

// The settings use an in-memory store and are loaded before the dialog is built, so the dialog
// starts from the loaded defaults.
class ControlTestsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    SetSettingsStore(&store);
    // The load must follow SetSettingsStore, or the values would come from whatever store was
    // active before.
    LoadControlTestSettings();
    dialog = std::make_unique<TForm_ControlTests>(nullptr);
    dialog->show();
  }
  void TearDown() override {
    dialog.reset();
    SetSettingsStore(nullptr);
    // Reloading with no store resets the shared settings, so this test's changes do not carry into
    // later tests.
    LoadControlTestSettings();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
  MemorySettingsStore store;
  std::unique_ptr<TForm_ControlTests> dialog;
};

TEST_F(ControlTestsDialogTest, ShowsTheSettings) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tests for Statistical Control"));
  EXPECT_TRUE(dialog->StdBoxes[6]->isChecked());
  EXPECT_FALSE(dialog->StdBoxes[7]->isChecked());
  EXPECT_TRUE(dialog->MRBoxes[1]->isChecked());
  EXPECT_FALSE(dialog->MRBoxes[2]->isChecked());
  // A null entry means that test has no moving-range box, so loops over MRBoxes must skip nulls.
  EXPECT_EQ(dialog->MRBoxes[9], nullptr);
  EXPECT_EQ(dialog->ParamEdits[5]->value(), 15);
  EXPECT_EQ(dialog->ParamEdits[4]->minimum(), 3);
  EXPECT_EQ(dialog->WindowEdits[7]->value(), 5);
  // Reaching controls by object name also checks the names the dialog gives its widgets.
  EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("SpinEdit18"))->value(), 3);
  EXPECT_NE(dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox18")), nullptr);
}

TEST_F(ControlTestsDialogTest, ZoneRulesKeepKBelowM) {
  // The rule holds both ways: raising k to 6 pushes m up to 7, and lowering m to 2 pulls k down to
  // 1.
  dialog->ParamEdits[7]->setValue(6);
  EXPECT_EQ(dialog->WindowEdits[7]->value(), 7);
  dialog->WindowEdits[8]->setValue(2);
  EXPECT_EQ(dialog->ParamEdits[8]->value(), 1);
}

TEST_F(ControlTestsDialogTest, RuleSetPresetsAndCustom) {
  EXPECT_EQ(dialog->RuleSetBox->currentText(), QStringLiteral("Custom"));
  // Choosing Nelson sets the tests and lengths; OK keeps them with the set's name.
  dialog->RuleSetBox->setCurrentIndex(RuleSetNelson);
  // setCurrentIndex emits no activated signal, and the dialog reacts only to that user signal, so
  // it is emitted by hand.
  emit dialog->RuleSetBox->activated(RuleSetNelson);
  EXPECT_EQ(dialog->ParamEdits[2]->value(), 9);
  EXPECT_TRUE(dialog->StdBoxes[8]->isChecked());
  EXPECT_FALSE(dialog->StdBoxes[9]->isChecked());
  EXPECT_TRUE(dialog->SameSideBoxes[8]->isChecked());
  EXPECT_EQ(dialog->RuleSetBox->currentIndex(), RuleSetNelson);
  EXPECT_EQ(dialog->CurrentOptions().at("rule-set"), "nelson");
  // A length changed by hand makes the selection Custom.
  dialog->ParamEdits[2]->setValue(10);
  EXPECT_EQ(dialog->RuleSetBox->currentIndex(), RuleSetCustom);
  dialog->OKBtn->click();
  EXPECT_EQ(ControlTestSettings().RuleSet, RuleSetCustom);
  EXPECT_EQ(ControlTestSettings().TestParam[2], 10);
  EXPECT_TRUE(ControlTestSettings().SameSide[7]);
}

// A spin edit emptied by the user and left goes to its minimum, not back to the old value.
TEST_F(ControlTestsDialogTest, AnEmptiedSpinEditTakesItsMinimum) {
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  for (QSpinBox* spin : {dialog->ParamEdits[5], dialog->WindowEdits[7]}) {
    SCOPED_TRACE(spin->objectName().toStdString());
    const int before = spin->value();
    // The value must start above its minimum, or landing on the minimum could not be told apart
    // from restoring the old value.
    ASSERT_GT(before, spin->minimum());
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A and Backspace leave the box empty, and Tab leaves it, which is the moment the empty
    // text is resolved.
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClick(spin, Qt::Key_Tab);
    EXPECT_EQ(spin->value(), spin->minimum());
    EXPECT_EQ(spin->text(), QString::number(spin->minimum()));
  }
}

TEST_F(ControlTestsDialogTest, OkCancelSaveRestore) {
  dialog->StdBoxes[9]->setChecked(true);
  // Cancel discards the change, so the settings keep the box unchecked.
  QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
  EXPECT_FALSE(ControlTestSettings().StdCheck[9]);

  dialog->show();
  // Showing the dialog again reloads its controls from the settings, so the change that was never
  // kept is gone.
  EXPECT_FALSE(dialog->StdBoxes[9]->isChecked());  // shown again from the settings
  dialog->StdBoxes[9]->setChecked(true);
  dialog->ParamEdits[2]->setValue(9);
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_TRUE(ControlTestSettings().StdCheck[9]);
  EXPECT_EQ(ControlTestSettings().TestParam[2], 9);
  // OK changes the in-memory settings only; nothing reaches the store until Save.
  EXPECT_TRUE(store.Values.empty());  // OK does not store

  dialog->show();
  QTest::mouseClick(dialog->Button_Save, Qt::LeftButton);
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts[0], QStringLiteral("Settings Saved as Default"));
  EXPECT_EQ(messages.Beeps, 1);
  // The expected store values are the exact texts that Save writes, so any change to their
  // encoding breaks these lines.
  EXPECT_EQ(store.Values["Settings\\StdControlTestCheck"], "111111001");
  EXPECT_EQ(store.Values["Settings\\ControlTestValues"], "@IFHONDB@@@@@@@EC@");

  dialog->ParamEdits[2]->setValue(20);
  dialog->StdBoxes[1]->setChecked(false);
  // Restore reads the saved defaults back into the controls, undoing the edits made after Save: 20
  // returns to 9 and the cleared box is checked again.
  QTest::mouseClick(dialog->Button_Restore, Qt::LeftButton);
  EXPECT_EQ(dialog->ParamEdits[2]->value(), 9);
  EXPECT_TRUE(dialog->StdBoxes[1]->isChecked());
}

}  // namespace
