// The "Fixed Distribution Parameters" dialog under the offscreen platform.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "quality/forms/fixed_dist_param_form.h"
#include "ui/messages.h"

using namespace sorvel;

namespace {

// Fixture that owns the dialog, counts every change notification and keeps the last parameters
// that were passed.
class FixedDistParamFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message boxes go to the log, so a refusal is read from Texts and does not block the test on
    // a modal box.
    SetMessageRecorder(&messages);
    dialog = std::make_unique<TForm_FixedDistParam>(nullptr);
    // The callback counts calls and copies the parameters. Set and Cancel each notify once, so
    // `changes` tells how many notifications fired.
    dialog->SetOnChange([this](const TFixedDistParams& p) {
      ++changes;
      last = p;
    });
    dialog->show();
  }
  // The dialog is destroyed before the recorder is detached, so a message raised while it closes
  // still reaches the log.
  void TearDown() override {
    dialog.reset();
    SetMessageRecorder(nullptr);
  }
  // Chooses by item text. A name that is not in the list leaves the current choice as it was.
  void Choose(const char* item) { dialog->ComboBox1->setCurrentText(QString::fromUtf8(item)); }
  // Clears the field and types key by key, so the field's key filter sees each character, which
  // setText would bypass.
  void Type(int field, const char* text) {
    // Fields are indexed from zero, and the tests use 0 to 3.
    QLineEdit* e = dialog->Edits[static_cast<std::size_t>(field)];
    e->clear();
    QTest::keyClicks(e, QString::fromUtf8(text));
  }
  TMessageLog messages;
  std::unique_ptr<TForm_FixedDistParam> dialog;
  int changes = 0;
  TFixedDistParams last;
};

TEST_F(FixedDistParamFormTest, ItemsAndFields) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fixed Distribution Parameters"));
  // Eleven choices with "None" current at the start, and with None no field is shown.
  ASSERT_EQ(dialog->ComboBox1->count(), 11);
  EXPECT_EQ(dialog->ComboBox1->itemText(3), QStringLiteral("Weibull (2 Param)"));
  EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("None"));
  EXPECT_FALSE(dialog->Edits[0]->isVisible());
  // Gamma shows fields 0 to 2 and hides field 3.
  Choose("Gamma");
  EXPECT_EQ(dialog->Labels[1]->text(), QStringLiteral("Lambda (rate):"));
  EXPECT_TRUE(dialog->Edits[2]->isVisible());
  EXPECT_FALSE(dialog->Edits[3]->isVisible());
  // After the switch to Johnson SL the first field reads "0", and the labels follow the chosen
  // type.
  Choose("Johnson SL");
  EXPECT_EQ(dialog->Labels[2]->text(), QStringLiteral("Epsilon:"));
  EXPECT_EQ(dialog->Edits[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->Button_Action->text(), QStringLiteral("Set"));
  EXPECT_EQ(dialog->Button_Reset->text(), QStringLiteral("&Reset"));
}

// Letters never reach a field: the real-number key filter drops them with a beep.
TEST_F(FixedDistParamFormTest, FieldsTakeNumbersOnly) {
  Choose("Normal");
  // The filter drops the x, leaving "2.5".
  Type(1, "2x.5");
  EXPECT_EQ(dialog->Edits[1]->text(), QStringLiteral("2.5"));
}

// A failed check shows the last failing message and keeps the dialog and nothing active.
TEST_F(FixedDistParamFormTest, SetRefusesWithTheMessage) {
  // Beta gets 0 in field 1 and -1 in field 3.
  Choose("Beta");
  Type(0, "1");
  Type(1, "0");
  Type(2, "2");
  Type(3, "-1");
  QTest::mouseClick(dialog->Button_Action, Qt::LeftButton);
  // Only one box is recorded, worded for Nu.
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts[0], QStringLiteral("Nu must be greater than Zero!"));
  EXPECT_TRUE(dialog->isVisible());
  // A refused Set leaves nothing fixed and never fires the callback.
  EXPECT_FALSE(dialog->Fixed().Active());
  EXPECT_EQ(changes, 0);
}

TEST_F(FixedDistParamFormTest, SetResetAndCancel) {
  // Gamma with 0, 2 and 3 passes every check.
  Choose("Gamma");
  Type(0, "0");
  Type(1, "2");
  Type(2, "3");
  QTest::mouseClick(dialog->Button_Action, Qt::LeftButton);
  EXPECT_TRUE(messages.Texts.isEmpty());
  // A successful Set closes the dialog and notifies exactly once.
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(last.Type, TFixedDistType::Gamma);
  EXPECT_EQ(last.Values[1], 2);
  EXPECT_EQ(last.Values[2], 3);
  // The model code follows from the Gamma type with the values that were set.
  EXPECT_EQ(FixedDistModelCode(last), DistGamma0);

  // Changes then Cancel: the fields and type that were set come back.
  dialog->show();
  // The choice and a field change while the dialog is open again.
  Choose("Normal");
  Type(0, "9");
  QTest::mouseClick(dialog->Button_Cancel, Qt::LeftButton);
  EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("Gamma"));
  EXPECT_EQ(dialog->Edits[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(dialog->Edits[1]->text(), QStringLiteral("2"));
  EXPECT_EQ(dialog->Fixed().Type, TFixedDistType::Gamma);
  // Cancel notifies as well, which raises the count to 2.
  EXPECT_EQ(changes, 2);

  // Escape cancels too.
  dialog->show();
  Choose("Uniform");
  // Escape on the dialog brings back the set choice, as Cancel does.
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("Gamma"));

  // Reset: None, every field "0", nothing fixed.
  dialog->show();
  // Reset clears the choice and fields and also notifies, so `last` becomes inactive.
  QTest::mouseClick(dialog->Button_Reset, Qt::LeftButton);
  EXPECT_EQ(dialog->ComboBox1->currentText(), QStringLiteral("None"));
  for (QLineEdit* e : dialog->Edits) EXPECT_EQ(e->text(), QStringLiteral("0"));
  EXPECT_FALSE(dialog->Fixed().Active());
  EXPECT_FALSE(last.Active());
}

}  // namespace
