// The probability-table windows under the offscreen platform: a refusal leaves the table
// shown before, the row labels and decimals write the table again, the hypergeometric
// window's first box follows "Enter Count", an emptied start is the first trial, and the
// font commands stop at their limits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "distributions/forms/binomial_form.h"
#include "distributions/forms/geometric_form.h"
#include "distributions/forms/hypergeometric_form.h"
#include "distributions/forms/poisson_dist_form.h"
#include "output/report.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

QStringList Lines(const TProbTableForm& f) { return f.RichEdit->toPlainText().split(QChar('\n')); }

template <class TForm>
class DistTableFormTest : public ::testing::Test {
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
  void Action() { QTest::mouseClick(form->CalcButton, Qt::LeftButton); }
  TMessageLog messages;
  std::unique_ptr<TForm> form;
};

using BinomialTableFormTest = DistTableFormTest<TBinomialDist>;
using PoissonTableFormTest = DistTableFormTest<TPoissonDistForm>;
using HypergeometricTableFormTest = DistTableFormTest<THypergeometricForm>;
using GeometricTableFormTest = DistTableFormTest<TGeoDistForm>;

TEST_F(BinomialTableFormTest, RefusalsKeepTheTableAndRowLabelsRewriteIt) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Binomial Distribution"));
  EXPECT_EQ(form->PEdit->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Nedit->text(), QStringLiteral("1"));
  EXPECT_TRUE(form->RadioButton_r->isChecked());
  Type(form->PEdit, QStringLiteral("0.5"));
  Type(form->Nedit, QStringLiteral("4"));
  Action();
  ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join("; ").toStdString();
  const QStringList table = Lines(*form);
  ASSERT_GE(table.size(), 12);
  EXPECT_TRUE(table[9].startsWith(QStringLiteral("   2      0.3750      0.6875      0.6875 |")));

  // Each check stops the action with its message; the table stays.
  struct TCase {
    const char* Pi;
    const char* N;
    const char* Message;
  };
  const TCase cases[] = {{"1", "4", "\xCF\x80 must be < 1.0!"},
                         {"0", "4", "\xCF\x80 must be > 0!"},
                         {"0.5", "0", "n must be > 0!"}};
  for (const TCase& c : cases) {
    messages.Texts.clear();
    // Typed past the key filters, as a paste would be.
    form->PEdit->setText(U(c.Pi));
    form->Nedit->setText(U(c.N));
    Action();
    EXPECT_EQ(messages.Texts, QStringList{U(c.Message)});
    EXPECT_EQ(Lines(*form), table);
  }

  // A click on "Proportion" writes the table at once; so does a change of decimals.
  Type(form->PEdit, QStringLiteral("0.5"));
  Type(form->Nedit, QStringLiteral("4"));
  form->RadioButton_Proportion->click();
  EXPECT_TRUE(Lines(*form)[7].startsWith(QStringLiteral(" 0.0000")));
  form->DecimalSpinEdit1->setValue(2);
  EXPECT_TRUE(Lines(*form)[7].startsWith(QStringLiteral(" 0.00")));
  // The binomial decimals start at 1.
  form->DecimalSpinEdit1->setValue(0);
  EXPECT_EQ(form->DecimalSpinEdit1->value(), 1);
}

TEST_F(PoissonTableFormTest, FontCommandsStopAtTheirLimits) {
  Type(form->LambdaEdit, QStringLiteral("1"));
  Action();
  auto titleSize = [this] {
    return form->RichEdit->Report().Lines.front().Runs.front().Style.Size;
  };
  auto bodySize = [this] { return form->RichEdit->Report().Lines.back().Runs.front().Style.Size; };
  EXPECT_EQ(titleSize(), 10);
  EXPECT_EQ(bodySize(), 8);
  for (int i = 0; i < 5; ++i) form->DecreaseFontAction->trigger();
  EXPECT_EQ(form->BodySize, 6);
  EXPECT_EQ(bodySize(), 6);
  EXPECT_EQ(titleSize(), 8);
  // Ctrl and the mouse wheel over the report: one point up.
  QWheelEvent wheel(QPointF(5, 5), form->RichEdit->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->RichEdit->viewport(), &wheel);
  EXPECT_EQ(form->BodySize, 7);
  EXPECT_EQ(bodySize(), 7);
  for (int i = 0; i < 70; ++i) form->IncreaseFontAction->trigger();
  EXPECT_EQ(form->TitleSize, 72);
  EXPECT_EQ(titleSize(), 72);
  // A new table keeps the window's sizes.
  Type(form->LambdaEdit, QStringLiteral("2"));
  Action();
  EXPECT_EQ(titleSize(), 72);
  EXPECT_EQ(bodySize(), 70);
  // The window cannot be made narrower than it started.
  const int least = form->minimumWidth();
  EXPECT_GT(least, 0);
  form->resize(least - 100, form->height());
  EXPECT_GE(form->width(), least);
}

TEST_F(HypergeometricTableFormTest, EnterCountRelabelsTheFirstBox) {
  EXPECT_EQ(form->Label_P->text(), U("\xCF\x80:"));
  EXPECT_EQ(form->NPCheckBox1->text(), QStringLiteral("Enter &Count"));
  QTest::mouseClick(form->NPCheckBox1, Qt::LeftButton, {},
                    QPoint(8, form->NPCheckBox1->height() / 2));
  EXPECT_EQ(form->Label_P->text(), QStringLiteral("N&p:"));
  // Counting, the box takes digits only.
  Type(form->Edit_P, QStringLiteral("5.5"));
  EXPECT_EQ(form->Edit_P->text(), QStringLiteral("55"));
  Type(form->Edit_P, QStringLiteral("5"));
  Type(form->Edit_n, QStringLiteral("4"));
  Type(form->Edit_LotN, QStringLiteral("10"));
  Action();
  const QStringList counted = Lines(*form);
  ASSERT_GE(counted.size(), 13);
  EXPECT_TRUE(counted[10].startsWith(QStringLiteral("   2      0.4762")));
  // The share 0.5 of a lot of 10 is the same table.
  QTest::mouseClick(form->NPCheckBox1, Qt::LeftButton, {},
                    QPoint(8, form->NPCheckBox1->height() / 2));
  EXPECT_EQ(form->Label_P->text(), QStringLiteral("&p:"));
  Type(form->Edit_P, QStringLiteral("0.5"));
  Action();
  EXPECT_EQ(Lines(*form), counted);
  // A sample larger than the lot: the message speaks of pi.
  Type(form->Edit_n, QStringLiteral("11"));
  Action();
  EXPECT_EQ(messages.Texts, QStringList{U("\xCF\x80 must be <= N!")});
  EXPECT_EQ(Lines(*form), counted);
}

TEST_F(GeometricTableFormTest, EmptyStartIsTheFirstTrial) {
  Type(form->PEdit, QStringLiteral(".5"));
  form->SpinEdit_Start->setFocus();
  form->SpinEdit_Start->selectAll();
  QTest::keyClick(form->SpinEdit_Start, Qt::Key_Delete);
  ASSERT_TRUE(form->SpinEdit_Start->cleanText().isEmpty());
  form->CalcButton->click();
  EXPECT_EQ(form->SpinEdit_Start->text(), QStringLiteral("1"));
  const QStringList lines = Lines(*form);
  ASSERT_GE(lines.size(), 8);
  // The heading quotes pi as the box holds it (its key filter puts the 0 before the point).
  EXPECT_EQ(lines[2], U("     \xCF\x80 = 0.5  E(x)=2.00"));
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("   1      0.5000      1.0000      0.5000 |")));
  form->PEdit->setText(QStringLiteral("1"));
  Action();
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("p must be < 1.0!")});
  EXPECT_EQ(Lines(*form), lines);
}

}  // namespace
