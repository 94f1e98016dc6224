// The "Critical Mean Difference" window under the offscreen platform: the method hides or
// renames the groups box, the checks come in order, and the decimals box recomputes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "hypothesis/forms/cmd_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

// Each test gets a freshly built and shown window, and messages go into a log instead of a box, so
// refusals can be compared as plain text.
class CmdFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is set before the form is built so that anything raised while it is constructed
    // or shown is captured.
    SetMessageRecorder(&messages);
    form = std::make_unique<TCMD_Form>(nullptr);
    form->show();
    // Waiting for exposure matters because the later isVisible checks are false for any child of a
    // window that has not been shown yet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    // The form is destroyed before the recorder is cleared, so any message raised during
    // destruction still reaches the live log.
    form.reset();
    SetMessageRecorder(nullptr);
  }
  // Setting text directly emits no editingFinished, so no thousands grouping runs and the values
  // reach the computation exactly as written here.
  void Fill(const QString& groups, const QString& mse, const QString& df, const QString& n1,
            const QString& n2) {
    form->GroupsEdit->setText(groups);
    form->MSEEdit->setText(mse);
    form->dfMSEEdit->setText(df);
    form->n1Edit->setText(n1);
    form->n2Edit->setText(n2);
  }
  // Blank lines between report blocks come back as empty strings, which the expected lists write
  // as {}.
  QStringList Lines() const { return form->RichEdit->toPlainText().split(QChar('\n')); }

  TMessageLog messages;
  std::unique_ptr<TCMD_Form> form;
};

TEST_F(CmdFormTest, ControlsAsDesigned) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Critical Mean Difference"));
  EXPECT_EQ(form->AlphaEdit->text(), QStringLiteral("0.05"));
  for (QLineEdit* e :
       {form->GroupsEdit, form->MSEEdit, form->dfMSEEdit, form->n1Edit, form->n2Edit})
    EXPECT_EQ(e->text(), QStringLiteral("0"));
  EXPECT_EQ(form->DecimalSpinEdit1->value(), 2);
  const char* methods[] = {"Tukey", "Bonferroni", "Scheffe", "t-test"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(form->Method_RadioGroup->button(i)->text().remove(QChar('&')),
              QString::fromLatin1(methods[i]));
  // Id 0 is Tukey, so the first method in the list is the one checked by default.
  EXPECT_EQ(form->Method_RadioGroup->checkedId(), 0);
}

TEST_F(CmdFormTest, MethodHidesOrRenamesTheGroupsBox) {
  struct TRow {
    int Method;
    bool Visible;
    const char* Label;
  };
  // In this order, t-test first hides the box, Bonferroni must show it again under "Tests:", and
  // Scheffe and Tukey must put back "&Groups:". Starting from the default alone would miss a label
  // left at "Tests:".
  const TRow rows[] = {
      {3, false, "&Groups:"}, {1, true, "Tests:"}, {2, true, "&Groups:"}, {0, true, "&Groups:"}};
  for (const TRow& r : rows) {
    form->Method_RadioGroup->button(r.Method)->click();
    // Streaming the method id tags each failed expectation with the row that caused it.
    EXPECT_EQ(form->GroupsEdit->isVisible(), r.Visible) << r.Method;
    EXPECT_EQ(form->Label_Groups->isVisible(), r.Visible) << r.Method;
    EXPECT_EQ(form->Label_Groups->text(), QString::fromLatin1(r.Label)) << r.Method;
  }
}

TEST_F(CmdFormTest, FirstFailingCheckIsShown) {
  // Every box still holds "0", so the groups check fails first and is the only message; the later
  // checks stay silent.
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("You must have more than one group")});
  messages.Texts.clear();
  // The t-test's hidden groups box is not checked.
  form->Method_RadioGroup->button(3)->click();
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // With groups skipped for the t-test, MSE is the next check in order.
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("MSE must be greater than 0")});
  EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());

  messages.Texts.clear();
  Fill(QStringLiteral("3"), QStringLiteral("2.5"), QStringLiteral("20"), QStringLiteral("5"),
       QStringLiteral("7"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QChar('|')).toStdString();
  // qt(0.975, 20) * sqrt(2.5 * (1/5 + 1/7)) = 1.9312; the groups line is left out.
  EXPECT_EQ(Lines(), (QStringList{QStringLiteral("Critical Mean Difference - t-test"),
                                  {},
                                  QString::fromUtf8("    \xCE\xB1 = 0.05         "),
                                  QStringLiteral("  MSE = 2.5          df(MSE) = 20"),
                                  QStringLiteral("   n1 = 5                 n2 = 7"),
                                  {},
                                  QStringLiteral("            CMD = 1.93")}));
  // The successful report is kept so the refused run below can be compared against it.
  const QStringList shown = Lines();
  // An n2 of 0 passes the groups, MSE and df checks and fails only at the n check.
  form->n2Edit->setText(QStringLiteral("0"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("n must be greater than 0")});
  EXPECT_EQ(Lines(), shown);  // a refusal leaves the last result in place
}

TEST_F(CmdFormTest, DecimalsRecomputeAndEmptyRestoresFour) {
  // Four groups under the default Tukey method use the studentized range rather than t.
  Fill(QStringLiteral("4"), QStringLiteral("2.5"), QStringLiteral("20"), QStringLiteral("5"),
       QStringLiteral("7"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // scipy studentized_range.isf(0.05, 4, 20) * sqrt(2.5 * (1/5 + 1/7) / 2) = 2.591311
  EXPECT_EQ(Lines().last(), QStringLiteral("            CMD = 2.59"));
  // Changing the decimals re-renders the result without a click on Action, so 2.591311 becomes
  // 2.59131 at 5 places.
  form->DecimalSpinEdit1->setValue(5);
  EXPECT_EQ(Lines().last(), QStringLiteral("            CMD = 2.59131"));
  form->DecimalSpinEdit1->clear();
  // Clearing the box and emitting editingFinished acts like a user leaving it empty; the form then
  // falls back to 4, giving 2.5913.
  emit form->DecimalSpinEdit1->editingFinished();
  EXPECT_EQ(form->DecimalSpinEdit1->value(), 4);
  EXPECT_EQ(Lines().last(), QStringLiteral("            CMD = 2.5913"));
  // With a refused input, changing the decimals shows the message again.
  form->MSEEdit->setText(QStringLiteral("0"));
  // The recompute validates the inputs again, so the zero MSE raises its message instead of
  // reformatting the old result.
  form->DecimalSpinEdit1->setValue(3);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("MSE must be greater than 0")});
}

TEST_F(CmdFormTest, LeavingABoxGroupsItsThousandsButNotAlpha) {
  // Focus is given first so the editingFinished below acts like the user leaving the box.
  form->MSEEdit->setFocus();
  form->MSEEdit->setText(QStringLiteral("1234567"));
  emit form->MSEEdit->editingFinished();
  EXPECT_EQ(form->MSEEdit->text(), QStringLiteral("1,234,567"));
  form->AlphaEdit->setText(QStringLiteral("0.05000"));
  emit form->AlphaEdit->editingFinished();
  // Alpha keeps its text as typed, trailing zeros included, and is not regrouped.
  EXPECT_EQ(form->AlphaEdit->text(), QStringLiteral("0.05000"));
}

}  // namespace
