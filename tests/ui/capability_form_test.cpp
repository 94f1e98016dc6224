// The "Capability" calculator under the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "quality/forms/capability_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

// Each test gets a fresh calculator window, shown and exposed, with its messages recorded.
class CapabilityFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TCapabilityForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  // Type selects the whole box so the new text replaces the old. The Tab press then moves focus
  // out, so the window sees the edit as finished.
  void Type(QLineEdit* e, const char* text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromLatin1(text));
    QTest::keyClick(e, Qt::Key_Tab);
  }
  // Press returns the report view's plain text right after the click, so an empty string means no
  // report was written.
  QString Press() {
    QTest::mouseClick(form->Button_Action, Qt::LeftButton);
    return form->RichEdit->toPlainText();
  }
  TMessageLog messages;
  std::unique_ptr<TCapabilityForm> form;
};

TEST_F(CapabilityFormTest, StartsAsDeclared) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Capability"));
  // All nine number boxes start at "0".
  for (QLineEdit* e :
       {form->Edit_Mean, form->Edit_Std, form->Edit_USL, form->Edit_Target, form->Edit_LSL,
        form->Edit_UPL, form->Edit_LPL, form->Edit_OutUSL, form->Edit_OutLSL})
    EXPECT_EQ(e->text(), QStringLiteral("0")) << e->objectName().toStdString();
  for (QCheckBox* b : {form->CheckBox_USL, form->CheckBox_Target, form->CheckBox_LSL})
    EXPECT_TRUE(b->isChecked());
  EXPECT_EQ(form->CheckBox_Target->text(), QStringLiteral("Target"));
  EXPECT_EQ(form->RadioGroup_Dist->title(), QStringLiteral("&Distribution"));
  EXPECT_EQ(form->Dist->button(1)->text(), QStringLiteral("Nonnormal"));
  EXPECT_EQ(form->RadioGroup_Study->title(), QStringLiteral("Study"));
  // Button 1 of the Study group is the Long-term choice, checked from the start.
  EXPECT_TRUE(form->Study->button(1)->isChecked());  // Long-term
  // The nonnormal boxes wait for "Nonnormal".
  EXPECT_FALSE(form->Edit_UPL->isVisible());
  EXPECT_FALSE(form->Edit_OutUSL->isVisible());
}

TEST_F(CapabilityFormTest, NonnormalBoxesFollowTheLimits) {
  // Button 1 of the Dist group is "Nonnormal". It shows the percentile limits and both
  // estimated-percent-out boxes.
  form->Dist->button(1)->click();
  EXPECT_TRUE(form->Edit_UPL->isVisible());
  EXPECT_TRUE(form->Edit_LPL->isVisible());
  EXPECT_TRUE(form->Label_OutUSL->isVisible());
  EXPECT_TRUE(form->Edit_OutLSL->isVisible());
  // Unchecking USL disables the USL box and hides only the USL side's percent-out box, while the
  // LSL side stays.
  form->CheckBox_USL->click();
  EXPECT_FALSE(form->Edit_OutUSL->isVisible());
  EXPECT_FALSE(form->Edit_USL->isEnabled());
  EXPECT_TRUE(form->Edit_OutLSL->isVisible());
  // Back to Normal (button 0) hides the nonnormal boxes again.
  form->Dist->button(0)->click();
  EXPECT_FALSE(form->Edit_OutLSL->isVisible());
}

// The four messages of the window and the new one, each shown once, the report left empty.
TEST_F(CapabilityFormTest, Messages) {
  // All limits at their start value 0: LSL = USL.
  EXPECT_EQ(Press(), QString());
  // Exactly one message is raised, and the report stays empty.
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts.back(), QStringLiteral("USL <= LSL"));
  Type(form->Edit_Mean, "10");
  Type(form->Edit_Std, "1");
  Type(form->Edit_USL, "13");
  Type(form->Edit_LSL, "7");
  // A target of 14 lies above USL 13.
  Type(form->Edit_Target, "14");
  Press();
  EXPECT_EQ(messages.Texts.back(), QStringLiteral("Target not in Spec. Range"));
  Type(form->Edit_Target, "11");
  form->Dist->button(1)->click();
  // With the mean at 10, a UPL of 9 lies below the mean.
  Type(form->Edit_UPL, "9");
  Press();
  EXPECT_EQ(messages.Texts.back(), QStringLiteral("UPL < Mean"));
  Type(form->Edit_UPL, "14");
  // An LPL of 11 lies above the mean of 10.
  Type(form->Edit_LPL, "11");
  Press();
  EXPECT_EQ(messages.Texts.back(), QStringLiteral("LPL > Mean"));
  Type(form->Edit_LPL, "7");
  Type(form->Edit_OutUSL, "-5");
  EXPECT_EQ(Press(), QString());
  EXPECT_EQ(messages.Texts.back(), QStringLiteral("Est % Out Not Valid!"));
  // Five messages so far, one for each refused case.
  EXPECT_EQ(messages.Texts.size(), 5);
  Type(form->Edit_OutUSL, "0");
  const QString report = Press();
  // A valid run raises nothing new. The report shows Cpk = INF for this input.
  EXPECT_EQ(messages.Texts.size(), 5);
  EXPECT_TRUE(report.contains(QStringLiteral("Cpk = INF"))) << report.toStdString();
}

TEST_F(CapabilityFormTest, ReportAndDecimals) {
  Type(form->Edit_Mean, "10");
  Type(form->Edit_Std, "1");
  Type(form->Edit_USL, "13");
  Type(form->Edit_Target, "11");
  Type(form->Edit_LSL, "7");
  const QString report = Press();
  EXPECT_TRUE(report.startsWith(QStringLiteral("Capability Study  -  Normal  -  Long-term\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("    Mean:   10.0000      USL:    13.0000\n")));
  // Cpm = (USL - LSL) / (6 * sqrt(s^2 + (mean - target)^2)). Here that is 6 / (6 * sqrt(1 + 1)) =
  // 0.707.
  EXPECT_TRUE(report.contains(QStringLiteral("               Cpm = 0.707")));
  // A change of the decimals recomputes at once.
  form->DecimalSpinEdit->setValue(1);
  EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("    Mean:      10.0")));
}

}  // namespace
