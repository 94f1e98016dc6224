// The "Correlation Tests" window under the offscreen platform: labels and hypothesis items
// per test, the messages, and "F&ile Data" through its Variable Selection dialog.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "hypothesis/forms/corr_col_sel_form.h"
#include "hypothesis/forms/correlation_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

class CorrelationFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataState();
    CorrColumnChoice() = TCorrColumnChoice();
    SetMessageRecorder(&messages);
    form = std::make_unique<TCorrelationForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
    ResetDataState();
  }
  // Selecting all first makes the keystrokes replace the box's text, and the closing Tab leaves
  // the box so its exit check runs; ReportAndMessages relies on that for the beep at |r| >= 1.
  void Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  // Presses "F&ile Data" and lets `fill` work the dialog, as a user would.
  void FileData(const std::function<void(TForm_CorrColSel&)>& fill) {
    bool seen = false;
    // The click below opens the dialog in a modal loop. This zero-delay timer fires inside that
    // loop, so the dialog already exists as a child of the form. A failed ASSERT here only leaves
    // the lambda, so `seen` is what shows the dialog was reached.
    QTimer::singleShot(0, form.get(), [&] {
      auto* d = form->findChild<TForm_CorrColSel*>();
      ASSERT_NE(d, nullptr);
      seen = true;
      fill(*d);
    });
    QTest::mouseClick(form->Button_FileData, Qt::LeftButton);
    EXPECT_TRUE(seen);
  }
  QString Output() { return form->RichEdit->toPlainText(); }
  // The counter bump marks the columns as changed. Hiding and showing the window re-activates it,
  // and "F&ile Data" follows the data on activation.
  void Load(const char* text) {
    ASSERT_TRUE(ReadDataBytes(text, DataList()).Ok);
    ++ColumnsChangeCount;
    form->hide();
    form->show();  // the window is activated again: "F&ile Data" follows the data
  }

  TMessageLog messages;
  std::unique_ptr<TCorrelationForm> form;
};

// Button ids as this table uses them: 0 is a single r against rho (HoEdit), 1 is two independent
// samples (r34Edit and n2Edit), and 2 is two dependent correlations (r34Edit under the label r&23,
// plus r13edit).
TEST_F(CorrelationFormTest, LabelsFollowTheTestAndRho) {
  struct Case {
    int test;
    const char* rho;
    const char *r12, *r34, *n1, *hyp1;
    bool rhoShown, r34Shown, r13Shown, n2Shown;
  };
  // clang-format off
  const Case cases[] = {
      {0, "0", "&r:", "r&23:", "&n:", "\xCF\x81 \xE2\x89\xA5 0", true, false, false, false},
      {0, "0.3", "&r:", "r&23:", "&n:", "\xCF\x81 \xE2\x89\xA5 X", true, false, false, false},
      {1, "0", "&r12:", "r&34:", "&n1:", "\xCF\x81" "12 \xE2\x89\xA5 \xCF\x81" "34", false, true, false, true},
      {2, "0", "&r12:", "r&23:", "&n:", "\xCF\x81" "12 \xE2\x89\xA5 \xCF\x81" "13", false, true, true, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    form->Test->button(c.test)->click();
    // Only test 0 shows the rho box. The second row shows a nonzero rho turning the hypothesis
    // text from 0 into X.
    if (c.test == 0) Type(form->HoEdit, QString::fromUtf8(c.rho));
    EXPECT_EQ(form->r12Label->text(), QString::fromUtf8(c.r12)) << c.test;
    // r34Label is only checked when its box is shown.
    if (c.r34Shown) {
      EXPECT_EQ(form->r34Label->text(), QString::fromUtf8(c.r34)) << c.test;
    }
    EXPECT_EQ(form->n1Label->text(), QString::fromUtf8(c.n1)) << c.test;
    EXPECT_EQ(form->Hyp->button(1)->text(), QString::fromUtf8(c.hyp1)) << c.test << c.rho;
    EXPECT_EQ(form->HoEdit->isVisible(), c.rhoShown) << c.test;
    EXPECT_EQ(form->r34Edit->isVisible(), c.r34Shown) << c.test;
    EXPECT_EQ(form->r13edit->isVisible(), c.r13Shown) << c.test;
    EXPECT_EQ(form->n2Edit->isVisible(), c.n2Shown) << c.test;
  }
}

TEST_F(CorrelationFormTest, ReportAndMessages) {
  // No data is loaded yet, so the file button starts disabled.
  EXPECT_FALSE(form->Button_FileData->isEnabled());  // no data
  Type(form->r12Edit, "0.5");
  Type(form->n1Edit, "28");
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_TRUE(messages.Texts.isEmpty());
  // Worked example: t = r*sqrt(n-2)/sqrt(1-r^2) = 0.5*sqrt(26)/sqrt(0.75) = 2.944, and df = n-2 =
  // 26.
  EXPECT_TRUE(Output().contains(QStringLiteral("t = 2.944   df = 26   p = 0.007*")))
      << Output().toStdString();

  // With n = 3, df would be 1, and the form refuses it with a message.
  Type(form->n1Edit, "3");
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts[0], QStringLiteral("n must be > 3"));
  // The refusal leaves the last result in place.
  EXPECT_TRUE(Output().contains(QStringLiteral("t = 2.944   df = 26   p = 0.007*")));

  // Leaving a correlation box with |r| >= 1 beeps and keeps the focus there.
  const int beeps = messages.Beeps;
  Type(form->r12Edit, "1.5");
  EXPECT_GT(messages.Beeps, beeps);
  EXPECT_TRUE(form->r12Edit->hasFocus());
  Type(form->n1Edit, "30");
  // r12 still holds 1.5 from the refused exit, so Action gives the second message.
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  ASSERT_EQ(messages.Texts.size(), 2);
  EXPECT_EQ(messages.Texts[1], QString::fromUtf8("ABS(r) must be \xE2\x89\xA4 1.00"));

  // 0.9, 0.9 and -0.9 can't be one correlation matrix: its determinant is 1 - 3(0.81) +
  // 2(0.9)(0.9)(-0.9) = -2.888, which is below zero.
  form->Test->button(2)->click();
  Type(form->r12Edit, "0.9");
  Type(form->r34Edit, "0.9");
  Type(form->r13edit, "-0.9");
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  ASSERT_EQ(messages.Texts.size(), 3);
  EXPECT_EQ(messages.Texts[2], QStringLiteral("r12, r23 and r13 cannot occur together!"));
}

TEST_F(CorrelationFormTest, FileDataFromColumnsAndFromTheReferencePage) {
  // Six rows, three per Group level. X, Y and Z are the numeric columns that the combo indices 1
  // to 3 pick below.
  Load("Group,X,Y,Z\nA,1,2.1,9\nB,2,2.9,7\nA,3,4.2,8\nB,4,3.8,5\nA,5,6.1,4\nB,6,5.5,2\n");
  ASSERT_TRUE(form->Button_FileData->isEnabled());
  // The Two-Dep. test only needs the column page, so the group page's tab is hidden.
  form->Test->button(2)->click();  // Two-Dep.
  FileData([](TForm_CorrColSel& d) {
    EXPECT_TRUE(d.PageControl->isTabVisible(0));
    EXPECT_FALSE(d.PageControl->isTabVisible(1));
    d.ComboBox1->setCurrentIndex(1);
    d.ComboBox2->setCurrentIndex(2);
    d.ComboBox3->setCurrentIndex(3);
    d.Button_OK->click();
  });
  // R: d <- read.csv(...); round(cor(d$X, d$Y), 4); round(cor(d$Y, d$Z), 4);
  //    round(cor(d$X, d$Z), 4)
  EXPECT_EQ(form->r12Edit->text(), QStringLiteral("0.9234"));
  EXPECT_EQ(form->r34Edit->text(), QStringLiteral("-0.8144"));
  EXPECT_EQ(form->r13edit->text(), QStringLiteral("-0.9518"));
  // n is the count of rows, which is six here.
  EXPECT_EQ(form->n1Edit->text(), QStringLiteral("6"));

  // Each level of Group has three rows, which gives n1 = n2 = 3. Action then refuses it with the
  // same "n must be > 3" message.
  form->Test->button(1)->click();  // Two-Ind.: groups of the text column
  FileData([](TForm_CorrColSel& d) {
    EXPECT_EQ(d.PageControl->currentIndex(), 1);
    d.ComboBox21->setCurrentIndex(0);
    d.ComboBox22->setCurrentIndex(1);
    d.ComboBox23->setCurrentIndex(2);
    EXPECT_EQ(d.SpinEdit1->value(), 1);
    EXPECT_EQ(d.SpinEdit2->value(), 2);
    EXPECT_EQ(d.Level1Name->text(), QStringLiteral("A"));
    EXPECT_EQ(d.Level2Name->text(), QStringLiteral("B"));
    d.Button_OK->click();
  });
  // R: A <- d$Group == "A"; round(cor(d$X[A], d$Y[A]), 4); the same for "B"
  EXPECT_EQ(form->r12Edit->text(), QStringLiteral("0.9996"));
  EXPECT_EQ(form->r34Edit->text(), QStringLiteral("0.9846"));
  EXPECT_EQ(form->n1Edit->text(), QStringLiteral("3"));
  EXPECT_EQ(form->n2Edit->text(), QStringLiteral("3"));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("n must be > 3")});

  // "&Cancel" leaves the boxes.
  FileData([](TForm_CorrColSel& d) { d.Button_Cancel->click(); });
  EXPECT_EQ(form->r12Edit->text(), QStringLiteral("0.9996"));
}

// Three hundred columns check that a choice past 255 survives the round trip. Index 299 is stored
// as Variable1 = 300, and the dialog opens on index 299 again.
TEST_F(CorrelationFormTest, ColumnsBeyond255AreKept) {
  std::string header, row;
  for (int c = 1; c <= 300; ++c) {
    header += (c > 1 ? "," : "") + std::string("C") + std::to_string(c);
    // The values repeat with c % 7, so every column holds a number.
    row += (c > 1 ? "," : "") + std::to_string(c % 7);
  }
  Load((header + "\n" + row + "\n").c_str());
  FileData([](TForm_CorrColSel& d) {
    d.ComboBox1->setCurrentIndex(299);
    d.Button_OK->click();
  });
  EXPECT_EQ(CorrColumnChoice().Variable1, 300);
  FileData([](TForm_CorrColSel& d) {
    EXPECT_EQ(d.ComboBox1->currentIndex(), 299);
    d.Button_Cancel->click();
  });
}

}  // namespace
