// The typed-value test windows under the offscreen platform: "z - Score", "Poisson Rate
// Tests", "Proportion Tests" and "McNemar's Test" relabel their boxes and hypotheses as
// the choices change, grey what a choice leaves unused, and show refusals as the design
// says (a box, or the report's own line).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "hypothesis/forms/mcnemar_form.h"
#include "hypothesis/forms/poisson_form.h"
#include "hypothesis/forms/proportion_form.h"
#include "hypothesis/forms/z_score_form.h"
#include "ui/messages.h"
#include "ui/picture_view.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QStringList Captions(const QButtonGroup* g) {
  QStringList out;
  for (QAbstractButton* b : g->buttons()) out << b->text();
  return out;
}

// Stands in for a user: selecting all first makes the typed text replace the old contents, and the
// closing Tab moves the focus away, which is what sets off on-leave handling such as the thousands
// grouping checked in AGroupsItsThousands.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Each form type gets a fresh window per test, shown and exposed before the test body runs, with
// every message box recorded into `messages`; TearDown destroys the window before detaching the
// recorder.
template <class TForm>
class TypedFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
  std::unique_ptr<TForm> form;
};

using ZscoreFormTest = TypedFormTest<TZscoreForm>;
using PoissonFormTest = TypedFormTest<TPoissonForm>;
using ProportionFormTest = TypedFormTest<TProportionForm>;
using McNemarFormTest = TypedFormTest<TMcNemarForm>;

// The label depends on the Z-only box, the "Want" choice and the display choice together, so each
// case sets all three before reading it; the table has Z-only both on and off, so the two
// visibility checks are tried both ways.
TEST_F(ZscoreFormTest, ValueLabelFollowsWantDisplayAndZOnly) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("z - Score"));
  EXPECT_EQ(form->HelpTopic, 2900);
  EXPECT_EQ(form->XLabel->text(), QStringLiteral("X-&Value:"));
  struct {
    bool ZOnly;
    int Want, Display;
    const char* Label;
  } const cases[] = {
      {true, 0, 0, "z-&Value:"}, {false, 0, 2, "X-&Value:"}, {false, 1, 0, "% A&rea:"},
      {false, 1, 1, "A&rea:"},   {true, 1, 2, "ppm A&rea:"}, {false, 1, 3, "ppb A&rea:"},
  };
  for (const auto& c : cases) {
    form->CheckBox_Zonly->setChecked(c.ZOnly);
    form->WantRadioGroup->button(c.Want)->click();
    form->RadioGroup_Display->button(c.Display)->click();
    EXPECT_EQ(form->XLabel->text(), QString::fromLatin1(c.Label));
    // The mean input and the standard deviation label are shown exactly when Z-only is off.
    EXPECT_EQ(form->MeanEdit->isVisible(), !c.ZOnly);
    EXPECT_EQ(form->StdLabel->isVisible(), !c.ZOnly);
  }
}

// Worked example: mean 100, standard deviation 15 and X 130 give z = (130 - 100) / 15 = 2,
// reported to four decimals.
TEST_F(ZscoreFormTest, ReportPictureAndTheAreaRefusal) {
  Type(form->MeanEdit, QStringLiteral("100"));
  Type(form->StdEdit, QStringLiteral("15"));
  Type(form->XEdit, QStringLiteral("130"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("z-score = 2.0000")));
  EXPECT_TRUE(form->Image_Graph->HasPicture());
  // An area of 0: the report holds the error, no box appears and the picture goes white.
  form->WantRadioGroup->button(1)->click();
  // X still holds 130 from the first run; Type selects all, so the 0 replaces it rather than being
  // appended.
  Type(form->XEdit, QStringLiteral("0"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_EQ(form->RichEdit->toPlainText(), QStringLiteral("Error: Area not valid"));
  EXPECT_TRUE(messages.Texts.isEmpty());
  // A standard deviation of 0: a box, and the report stays empty.
  Type(form->StdEdit, QStringLiteral("0"));
  Type(form->XEdit, QStringLiteral("5"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // Comparing against a one-item list shows that exactly one box was raised, with the area choice
  // still selected.
  EXPECT_EQ(messages.Texts, QStringList{"z-score is undefined, Standard deviation is zero!"});
  EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());
}

// Zoom scales the report's fonts and the picture, which is drawn again at its new size.
TEST_F(ZscoreFormTest, ZoomScalesReportAndPicture) {
  // Only X is typed; the mean and standard deviation keep whatever the window starts with.
  Type(form->XEdit, QStringLiteral("1.5"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  ASSERT_TRUE(form->Image_Graph->HasPicture());
  const QSize before = form->Image_Graph->size();
  // Ctrl++ zooms the window; form->Size is the resulting scale factor.
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  ASSERT_GT(form->Size, 1.0);  // as far as the screen lets the window grow
  // Gives deferred resize and paint events a chance to run before the picture and the report are
  // checked.
  QApplication::processEvents();
  // Report body text starts at 8 points and is scaled and rounded; for example, Size 1.25 gives
  // lround(10.0) = 10.
  const int body = static_cast<int>(std::lround(8 * form->Size));
  EXPECT_EQ(form->RichEdit->Report().Lines[0].Runs[0].Style.Size, body);
  EXPECT_TRUE(form->Image_Graph->HasPicture());
  EXPECT_GT(form->Image_Graph->width(), before.width());
  // A run at this zoom writes at it too.
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_EQ(form->RichEdit->Report().Lines[0].Runs[0].Style.Size, body);
}

TEST_F(PoissonFormTest, SampleRelabels) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Poisson Rate Tests"));
  EXPECT_EQ(form->HelpTopic, 1200);
  EXPECT_EQ(Captions(form->HypRadioGroup), (QStringList{U("\xCE\xBB"
                                                          "1 = \xCE\xBB"
                                                          "2"),
                                                        U("\xCE\xBB"
                                                          "1 \xE2\x89\xA5 \xCE\xBB"
                                                          "2"),
                                                        U("\xCE\xBB"
                                                          "1 \xE2\x89\xA4 \xCE\xBB"
                                                          "2")}));
  // Button 0 picks one sample: the count labels change to c and Lo, the second n is hidden, and
  // every hypothesis caption compares against Lo.
  form->RadioGroup_Sample->button(0)->click();
  EXPECT_EQ(form->c1Label->text(), QStringLiteral("&c:"));
  EXPECT_EQ(form->c2Label->text(), QStringLiteral("Lo:"));
  EXPECT_EQ(form->n1Label->text(), QStringLiteral("&n:"));
  EXPECT_FALSE(form->n2edit->isVisible());
  EXPECT_EQ(Captions(form->HypRadioGroup),
            (QStringList{U("\xCE\xBB = Lo"), U("\xCE\xBB \xE2\x89\xA5 Lo"),
                         U("\xCE\xBB \xE2\x89\xA4 Lo")}));
  // Button 1 goes back to two samples and brings back the c1/c2 labels and the second n box.
  form->RadioGroup_Sample->button(1)->click();
  EXPECT_EQ(form->c1Label->text(), QStringLiteral("&c1:"));
  EXPECT_EQ(form->c2Label->text(), QStringLiteral("c2:"));
  EXPECT_TRUE(form->n2edit->isVisible());
}

// n2 is checked in one-sample mode too, where its box is hidden.
TEST_F(PoissonFormTest, HiddenN2StillChecked) {
  // n2 is set to 0 while its box is still visible, then hidden by the switch to one sample, so the
  // run still sees that 0.
  Type(form->n2edit, QStringLiteral("0"));
  form->RadioGroup_Sample->button(0)->click();
  Type(form->c1Edit, QStringLiteral("3"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // Exactly one box appears, naming both n1 and n2, even though only n is on screen.
  EXPECT_EQ(messages.Texts, QStringList{"n1 and n2 must be greater than 0"});
}

TEST_F(ProportionFormTest, SampleAndCountRelabel) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Proportion Tests"));
  EXPECT_EQ(form->HelpTopic, 1100);
  EXPECT_EQ(form->NPCheckBox1->text(), QStringLiteral("Enter &Count"));
  EXPECT_EQ(form->ExactCheckBox->text(), QStringLiteral("&Exact Test"));
  // The exact test starts checked.
  EXPECT_TRUE(form->ExactCheckBox->isChecked());
  struct {
    int Sample;
    bool Counts;
    const char *P1, *P2, *N1, *H0;
    bool N2Shown;
  } const cases[] = {
      {1, false, "&p1:", "p2:", "&n1:",
       "\xCF\x80"
       "1 = \xCF\x80"
       "2",
       true},
      {1, true, "n&p1:", "np2:", "&n1:",
       "\xCF\x80"
       "1 = \xCF\x80"
       "2",
       true},
      {0, true, "n&p:", "Po:", "&n:", "\xCF\x80 = Po", false},
      {0, false, "&p:", "Po:", "&n:", "\xCF\x80 = Po", false},
  };
  // For each case the sample is chosen first and the count box is set second; the cases switch the
  // count box on and off in both sample modes, so each relabelling is seen in both directions.
  for (const auto& c : cases) {
    form->RadioGroup_Sample->button(c.Sample)->click();
    form->NPCheckBox1->setChecked(c.Counts);
    EXPECT_EQ(form->p1Label->text(), U(c.P1));
    EXPECT_EQ(form->p2Label->text(), U(c.P2));
    EXPECT_EQ(form->n1Label->text(), U(c.N1));
    EXPECT_EQ(form->HypRadioGroup->button(0)->text(), U(c.H0));
    EXPECT_EQ(form->n2edit->isVisible(), c.N2Shown);
    // e1s holds "1" for two samples and is empty for one sample, whatever the count box says.
    EXPECT_EQ(form->e1s, c.Sample == 1 ? QStringLiteral("1") : QString());
  }
}

TEST_F(McNemarFormTest, KappaGreysAAndD) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("McNemar's Test"));
  // The 2 x 2 entry names its rows (first measurement) as well as its columns.
  const QStringList rows = {form->findChild<QLabel*>(QStringLiteral("Label_a_Edit"))->text(),
                            form->findChild<QLabel*>(QStringLiteral("Label_C_edit"))->text()};
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Pass1"))) << rows[0].toStdString();
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Fail1"))) << rows[1].toStdString();
  EXPECT_EQ(form->HelpTopic, 1300);
  // With kappa off, only the b and c cells are enabled, the two cells a McNemar test uses.
  EXPECT_FALSE(form->a_Edit->isEnabled());
  EXPECT_FALSE(form->d_edit->isEnabled());
  EXPECT_TRUE(form->b_Edit->isEnabled());
  // A click on the indicator, as a user makes it, enables a and d and moves the focus to a;
  // clearing the box in code afterwards sends the focus back to b.
  QTest::mouseClick(form->CheckBox_Kappa, Qt::LeftButton, {},
                    QPoint(8, form->CheckBox_Kappa->height() / 2));
  EXPECT_TRUE(form->a_Edit->isEnabled());
  EXPECT_TRUE(form->d_edit->isEnabled());
  EXPECT_TRUE(form->a_Edit->hasFocus());
  form->CheckBox_Kappa->setChecked(false);
  EXPECT_FALSE(form->a_Edit->isEnabled());
  EXPECT_TRUE(form->b_Edit->hasFocus());
}

TEST_F(McNemarFormTest, AGroupsItsThousands) {
  form->CheckBox_Kappa->setChecked(true);
  // Leaving the a box through Type's Tab groups the thousands, and the report quotes the grouped
  // value.
  Type(form->a_Edit, QStringLiteral("40000"));
  EXPECT_EQ(form->a_Edit->text(), QStringLiteral("40,000"));
  Type(form->b_Edit, QStringLiteral("10"));
  Type(form->C_edit, QStringLiteral("5"));
  Type(form->d_edit, QStringLiteral("45"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("P1P2 = 40,000")));
  EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("Kappa = ")));
}

}  // namespace
