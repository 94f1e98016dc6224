// The "Expected Mean Squares" window under the offscreen platform: the grid follows the
// number of factors, "&Reset" puts the rows back, the report goes to the output window
// (placed below and to the right, fonts changed by one point, Return back to the form), and
// circular nesting is refused with nothing written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "hypothesis/forms/ems_form.h"
#include "output/report_text.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

class EmsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TEMS_form>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    delete form->OutputForm();
    form.reset();
    SetMessageRecorder(nullptr);
  }
  QString Output() const { return form->OutputForm()->RichEdit->toPlainText(); }
  void Action() { QTest::mouseClick(form->Button_Action, Qt::LeftButton); }

  TMessageLog messages;
  std::unique_ptr<TEMS_form> form;
};

TEST_F(EmsFormTest, GridFollowsTheNumberOfFactors) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Expected Mean Squares"));
  EXPECT_EQ(form->SpinEdit_Factors->value(), 3);
  EXPECT_EQ(form->SpinEdit_Factors->minimum(), 1);
  EXPECT_EQ(form->SpinEdit_Factors->maximum(), 9);
  EXPECT_EQ(form->SpinEdit_n->value(), 1);
  EXPECT_EQ(form->SpinEdit_n->maximum(), 99999);
  EXPECT_EQ(form->SpinEdit_Levels[0]->minimum(), 2);
  EXPECT_EQ(form->SpinEdit_Levels[0]->maximum(), 99);
  EXPECT_EQ(form->findChild<QCheckBox*>(QStringLiteral("CheckBox23")), form->CheckBox[1][2]);
  for (int factors : {3, 1, 9, 5}) {
    form->SpinEdit_Factors->setValue(factors);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(form->RowLabels[i]->isVisible(), i < factors) << factors << " row " << i;
      EXPECT_EQ(form->ColumnLabels[i]->isVisible(), i < factors) << factors << " column " << i;
      EXPECT_EQ(form->RadioGroups[i]->isVisible(), i < factors) << factors << " row " << i;
      EXPECT_EQ(form->SpinEdit_Levels[i]->isVisible(), i < factors) << factors << " row " << i;
      for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(form->CheckBox[i][j]->isVisible(), i < factors && j < factors)
            << factors << " box " << i << j;
        EXPECT_EQ(form->CheckBox[i][j]->isEnabled(), i != j) << i << j;
      }
    }
  }
  // An emptied box (being retyped) leaves the rows as they are.
  form->SpinEdit_Factors->clear();
  EXPECT_TRUE(form->RowLabels[4]->isVisible());
}

TEST_F(EmsFormTest, ResetKeepsTheNumberOfFactors) {
  form->SpinEdit_Factors->setValue(4);
  form->SpinEdit_n->setValue(7);
  form->FixedRandom[2]->button(1)->click();
  form->SpinEdit_Levels[2]->setValue(12);
  form->CheckBox[2][0]->click();
  form->CheckBox[8][1]->setChecked(true);  // hidden
  QTest::mouseClick(form->Button_Reset, Qt::LeftButton);
  EXPECT_EQ(form->SpinEdit_Factors->value(), 4);
  EXPECT_EQ(form->SpinEdit_n->value(), 1);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(form->FixedRandom[i]->checkedId(), 0) << i;
    EXPECT_EQ(form->SpinEdit_Levels[i]->value(), 2) << i;
    for (int j = 0; j < 9; ++j) EXPECT_FALSE(form->CheckBox[i][j]->isChecked()) << i << j;
  }
}

TEST_F(EmsFormTest, ReportGoesToTheOutputWindow) {
  form->SpinEdit_Factors->setValue(2);
  form->SpinEdit_Levels[0]->setValue(3);
  form->FixedRandom[1]->button(1)->click();
  form->SpinEdit_Levels[1]->setValue(4);
  form->SpinEdit_n->setValue(2);
  // Boxes of the hidden row and column C count for nothing.
  form->CheckBox[0][2]->setChecked(true);
  form->CheckBox[2][0]->setChecked(true);
  const TOptions options = form->CurrentOptions();
  EXPECT_EQ(options.at("a"), "F 3");
  EXPECT_EQ(options.at("b"), "R 4");
  EXPECT_EQ(options.count("c"), 0u);
  Action();
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.join("; ").toStdString();
  TEMSOutput_Form* out = form->OutputForm();
  EXPECT_TRUE(out->isVisible());
  EXPECT_EQ(out->windowTitle(), QStringLiteral("Expected Mean Squares - Output"));
  EXPECT_TRUE(
      Output().contains(QStringLiteral("  A                   2         8P[A] + 2V[AB] + V[e]")))
      << Output().toStdString();
  EXPECT_TRUE(Output().contains(QStringLiteral("  Total               23")));

  // Placed down and across from the form by a caption and a frame.
  const int d = form->OutputOffset();
  EXPECT_GT(d, 0);
  EXPECT_EQ(out->pos(), form->pos() + QPoint(d, d));

  // Fonts: title 10 and body 8, one point at a time, the body not below 6.
  const TReport before = out->RichEdit->Report();
  ASSERT_FALSE(before.Lines.empty());
  EXPECT_EQ(before.Lines.front().Runs.front().Style.Size, 10);
  EXPECT_EQ(before.Lines.back().Runs.front().Style.Size, 8);
  out->IncreaseFontAction->trigger();
  EXPECT_EQ(out->RichEdit->Report().Lines.front().Runs.front().Style.Size, 11);
  for (int i = 0; i < 5; ++i) out->DecreaseFontAction->trigger();
  EXPECT_EQ(out->BodySize, 6);
  EXPECT_EQ(out->RichEdit->Report().Lines.back().Runs.front().Style.Size, 6);
  // Ctrl and the mouse wheel over the report: one point up.
  QWheelEvent wheel(QPointF(5, 5), out->RichEdit->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(out->RichEdit->viewport(), &wheel);
  EXPECT_EQ(out->BodySize, 7);
  out->DecreaseFontAction->trigger();
  // A new run is written at the window's sizes.
  Action();
  EXPECT_EQ(out->RichEdit->Report().Lines.front().Runs.front().Style.Size, 8);

  // "Return to EMS Form" shows the form again; closing the form hides the output.
  EXPECT_EQ(out->ReturnAction->text(), QStringLiteral("&Return to EMS Form"));
  form->hide();
  out->ReturnAction->trigger();
  EXPECT_TRUE(form->isVisible());
  form->close();
  EXPECT_FALSE(out->isVisible());
  form->show();
  form->ViewOutputAction->trigger();
  EXPECT_TRUE(out->isVisible());
  EXPECT_EQ(form->HelpTopic, 2200);
  EXPECT_EQ(out->HelpTopic, 2250);
}

TEST_F(EmsFormTest, CircularNestingIsRefusedAndTheReportEmptied) {
  form->SpinEdit_Factors->setValue(2);
  Action();
  ASSERT_FALSE(Output().isEmpty());
  form->CheckBox[0][1]->click();
  form->CheckBox[1][0]->click();
  Action();
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Invalid Setup - Circular Nesting")});
  EXPECT_TRUE(Output().isEmpty());
  // With a third factor between them the circle is still found; with the box hidden, not.
  messages.Texts.clear();
  form->CheckBox[1][0]->click();
  form->SpinEdit_Factors->setValue(3);
  form->CheckBox[1][2]->click();
  form->CheckBox[2][0]->click();
  Action();
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Invalid Setup - Circular Nesting")});
  messages.Texts.clear();
  form->SpinEdit_Factors->setValue(2);
  Action();
  EXPECT_TRUE(messages.Texts.empty());
  EXPECT_TRUE(Output().contains(QStringLiteral("  A(B)        2         Fixed     Nested ")))
      << Output().toStdString();
}

}  // namespace
