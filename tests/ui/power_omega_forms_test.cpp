// The "Power Curves" and "Omega-Squared Calculation" windows under the offscreen platform:
// their boxes, the refusals that leave the last report, the decimals redraw, the power
// curve's drawn chart, font commands and minimum width, and the thousands regrouped on
// leaving a box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "distributions/forms/omega2_form.h"
#include "distributions/forms/power_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

// The report view's plain text split into lines, so whole reports can be compared line by line.
QStringList LinesOf(const TReportView* view) { return view->toPlainText().split(QChar('\n')); }

// Finds the label named "Label_" plus the box's name; a missing label gives an empty string, and
// the comparison then fails.
QString LabelOf(QWidget* form, const char* edit) {
  auto* label = form->findChild<QLabel*>(QStringLiteral("Label_") + QLatin1String(edit));
  return label ? label->text() : QString();
}

// Sizes of the report's first (title) and last (body) line.
std::pair<int, int> ReportSizes(const TReportView* view) {
  // Uses the first run of the first and last lines, so it expects a report with at least one line
  // and a run on each.
  const TReport report = view->Report();
  return {report.Lines.front().Runs.front().Style.Size,
          report.Lines.back().Runs.front().Style.Size};
}

// Selecting all first makes the keys replace the box's text. Tab then leaves the box, which
// triggers the regrouping and sign handling on leaving.
void TypeInto(QLineEdit* edit, const QString& keys) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, keys);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Fixture that opens a fresh Power Curves window with every box at its default and records the
// messages it shows.
class PowerFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TPowerForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
  std::unique_ptr<TPowerForm> form;
};

TEST_F(PowerFormTest, ControlsAsDesigned) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Power Curves"));
  EXPECT_EQ(form->HelpTopic, 2100);
  EXPECT_EQ(form->HelpAction->text(), QStringLiteral("&Help on Power Curves"));
  // One row per box: the widget, its object name (which also names its label), the label text,
  // default text and tooltip.
  const struct {
    QLineEdit* Edit;
    const char* Name;
    const char* Label;
    const char* Text;
    const char* Hint;
  } boxes[] = {
      {form->Edit_Mean, "Edit_Mean", "&Mean:", "0", "Mean"},
      {form->Edit_StdErr, "Edit_StdErr", "&Std Err:", "1", "Standard Error (sigama/sqrt(n))"},
      {form->Edit_Limit, "Edit_Limit", "&Critical Value:", "3", "Rejection Limit"},
      {form->Edit_Interval, "Edit_Interval", "&Interval:", "0",
       "Display Intervals (0 for Default)"},
  };
  for (const auto& b : boxes) {
    EXPECT_EQ(LabelOf(form.get(), b.Name), QLatin1String(b.Label));
    EXPECT_EQ(b.Edit->text(), QLatin1String(b.Text)) << b.Name;
    EXPECT_EQ(b.Edit->toolTip(), QLatin1String(b.Hint)) << b.Name;
  }
  EXPECT_EQ(form->DecimalSpinEdit1->value(), 4);
  EXPECT_EQ(form->CalcButton->text(), QStringLiteral("&Action"));
  EXPECT_EQ(form->CalcButton->toolTip(), QStringLiteral("Display Results"));
  EXPECT_EQ(form->RichEdit->lineWrapMode(), QTextEdit::NoWrap);
}

TEST_F(PowerFormTest, ActionDrawsTheCurveAndARefusalKeepsIt) {
  // Action with the defaults: mean 0, standard error 1, critical value 3, interval 0 and 4
  // decimals.
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  QStringList lines = LinesOf(form->RichEdit);
  // The title line plus the table; later checks rely on this count staying the same.
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines.first(), QStringLiteral("Power Curve"));
  // pnorm(6 - 3) = 0.99865: 49 blanks, then the "*".
  EXPECT_EQ(lines.last(), QStringLiteral("        6.0000      0.9987    |") +
                              QString(49, QChar(' ')) + QChar('*'));

  // The standard error box takes no sign; 0 is refused and the curve stays.
  TypeInto(form->Edit_StdErr, QStringLiteral("-0"));
  // The sign is not accepted, so only "0" remains in the box.
  EXPECT_EQ(form->Edit_StdErr->text(), QStringLiteral("0"));
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Std Error must be greater than 0")});
  // The refused run leaves the earlier report exactly as it was.
  EXPECT_EQ(LinesOf(form->RichEdit), lines);

  // A mean above the critical value: the true means fall; the decimals redraw at once.
  messages.Texts.clear();
  TypeInto(form->Edit_StdErr, QStringLiteral("1"));
  TypeInto(form->Edit_Mean, QStringLiteral("5"));
  // Changing the decimals redraws from the current boxes without another Action click, and raises
  // no refusal.
  form->DecimalSpinEdit1->setValue(3);
  EXPECT_TRUE(messages.Texts.isEmpty());
  lines = LinesOf(form->RichEdit);
  ASSERT_EQ(lines.size(), 22);
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("         4.667       0.048    |")))
      << lines[7].toStdString();
  // The row for true mean 0 reads 0.999 at three decimals, the same 0.99865 that showed as 0.9987
  // at four.
  EXPECT_TRUE(lines.last().startsWith(QStringLiteral("         0.000       0.999    |")));
}

// The curve drawn beside the table is the analysis's own chart of the same run; a refusal
// leaves it, and Copy Graph copies it.
TEST_F(PowerFormTest, ActionDrawsTheChartBesideTheTable) {
  // Before any Action there is nothing to draw, yet Copy Graph is already visible.
  EXPECT_FALSE(form->HasGraphic());
  EXPECT_TRUE(form->CopyGraphAction->isVisible());
  // The chart's left edge lies past the report's right edge, so the two sit side by side without
  // overlap.
  EXPECT_GT(form->ChartView->x(), form->RichEdit->x() + form->RichEdit->width() - 1);
  TypeInto(form->Edit_Mean, QStringLiteral("5"));
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  ASSERT_TRUE(form->HasGraphic());
  // The form's state at that moment: mean 5, the other boxes at their defaults and four decimals.
  // The chart is rebuilt from them directly for comparison.
  const TPowerCurveInputs in{5, 1, 3, 0, 4};
  const TChart want = PowerCurveChart(in, ComputePowerCurve(in));
  const TChart& got = form->ChartView->Chart();
  EXPECT_EQ(got.Foot, want.Foot);
  ASSERT_EQ(got.Series.size(), want.Series.size());
  for (std::size_t i = 0; i < want.Series.size(); ++i) {
    EXPECT_EQ(got.Series[i].X, want.Series[i].X) << i;
    EXPECT_EQ(got.Series[i].Y, want.Series[i].Y) << i;
  }
  // Standard error 0 is refused, so the chart drawn from the earlier run must stay.
  TypeInto(form->Edit_StdErr, QStringLiteral("0"));
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_EQ(form->ChartView->Chart().Foot, want.Foot);
  QApplication::clipboard()->clear();
  form->CopyGraphAction->trigger();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(PowerFormTest, EmptiedDecimalsShowFourAgainAndRedraw) {
  form->DecimalSpinEdit1->setValue(2);
  // At two decimals the last row shows 6.00 and 1.00.
  EXPECT_TRUE(
      LinesOf(form->RichEdit).last().startsWith(QStringLiteral("          6.00        1.00")));
  form->DecimalSpinEdit1->clear();
  // editingFinished is emitted by hand because clear() alone does not emit it. An emptied box then
  // goes back to 4 and redraws.
  emit form->DecimalSpinEdit1->editingFinished();
  EXPECT_EQ(form->DecimalSpinEdit1->value(), 4);
  EXPECT_TRUE(
      LinesOf(form->RichEdit).last().startsWith(QStringLiteral("        6.0000      0.9987")));
}

TEST_F(PowerFormTest, LeavingABoxRegroupsIt) {
  TypeInto(form->Edit_Limit, QStringLiteral("-12345.5"));
  // The box shows thousands separators after leaving it, while the option passed on keeps the
  // plain number.
  EXPECT_EQ(form->Edit_Limit->text(), QStringLiteral("-12,345.5"));
  TypeInto(form->Edit_Interval, QStringLiteral("2500"));
  EXPECT_EQ(form->Edit_Interval->text(), QStringLiteral("2,500"));
  EXPECT_EQ(form->CurrentOptions().at("critical-value"), "-12345.5");
}

TEST_F(PowerFormTest, FontCommandsStopAtTheirLimits) {
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  // Title 10 and body 8 at the start; the title stays two points above the body at every step.
  EXPECT_EQ(ReportSizes(form->RichEdit), std::make_pair(10, 8));
  // Ctrl+I as the user presses it, then the wheel with Ctrl held.
  QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(ReportSizes(form->RichEdit), std::make_pair(11, 9));
  // A 120-unit wheel step downward (negative delta), sent to the viewport where the view receives
  // wheel events.
  QWheelEvent down(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->RichEdit->viewport(), &down);
  EXPECT_EQ(ReportSizes(form->RichEdit), std::make_pair(10, 8));
  // Ten decreases stop at body 6 and title 8, so the extra presses change nothing.
  for (int i = 0; i < 10; ++i) form->DecreaseFontAction->trigger();
  EXPECT_EQ(form->BodySize, 6);
  EXPECT_EQ(ReportSizes(form->RichEdit), std::make_pair(8, 6));
  // A new curve keeps the window's sizes.
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_EQ(ReportSizes(form->RichEdit), std::make_pair(8, 6));
  // Eighty increases stop at title 72, with body 70.
  for (int i = 0; i < 80; ++i) form->IncreaseFontAction->trigger();
  EXPECT_EQ(form->TitleSize, 72);
  EXPECT_EQ(ReportSizes(form->RichEdit), std::make_pair(72, 70));
}

TEST_F(PowerFormTest, NeverNarrowerThanTheTableNeeds) {
  const int start = form->MinFormWidth;
  EXPECT_GT(start, 0);
  // Resizing to half the minimum is not honoured: the width stays at least MinFormWidth.
  form->resize(start / 2, form->height());
  EXPECT_GE(form->width(), start);
}

// Fixture that opens a fresh Omega-Squared window with all four boxes at 0 and records its
// messages.
class OmegaFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TOmega2form>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
  std::unique_ptr<TOmega2form> form;
};

TEST_F(OmegaFormTest, ControlsAsDesigned) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Omega-Squared Calculation"));
  EXPECT_EQ(form->HelpTopic, 1500);
  EXPECT_EQ(form->HelpAction->text(), QStringLiteral("&Help on w^2 Form"));
  const struct {
    QLineEdit* Edit;
    const char* Name;
    const char* Label;
    const char* Hint;
  } boxes[] = {
      {form->Edit_SSE, "Edit_SSE", "SS(&Effect):", "Sum of Squares of Effect"},
      {form->Edit_df, "Edit_df", "&df(Effect):", "Degrees of Freedom of Effect"},
      {form->Edit_SST, "Edit_SST", "SS(&Total):", "Total Sum of Squares"},
      {form->Edit_MSR, "Edit_MSR", "&MSE:", "Mean-Square Residual"},
  };
  for (const auto& b : boxes) {
    EXPECT_EQ(LabelOf(form.get(), b.Name), QLatin1String(b.Label));
    EXPECT_EQ(b.Edit->text(), QStringLiteral("0")) << b.Name;
    EXPECT_EQ(b.Edit->toolTip(), QLatin1String(b.Hint)) << b.Name;
  }
  // Unlike Power Curves, this window has no decimals spin box.
  EXPECT_EQ(form->findChild<QSpinBox*>(), nullptr);  // no decimals box
}

TEST_F(OmegaFormTest, RefusalsInOrderAndTheReport) {
  // With every box at 0, the first check to fail is the one on SS(Effect), so only its message is
  // shown and no report is drawn.
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("SS must be greater than 0")});
  EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());

  messages.Texts.clear();
  TypeInto(form->Edit_SSE, QStringLiteral("20"));
  TypeInto(form->Edit_df, QStringLiteral("2"));
  TypeInto(form->Edit_SST, QStringLiteral("100"));
  TypeInto(form->Edit_MSR, QStringLiteral("2"));
  // The percentage is 100 * (SSE - df * MSE) / (SST + MSE). Here that is 100 * (20 - 2 * 2) / (100
  // + 2) = 15.69, shown as 15.7%.
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_TRUE(messages.Texts.isEmpty());
  const QStringList report = LinesOf(form->RichEdit);
  EXPECT_EQ(report.first(), QStringLiteral("Omega-Squared - Importance"));
  EXPECT_EQ(report.last(), QString::fromUtf8("           \xCF\x89\xC2\xB2 = 15.7%"));

  // SSE above SST is refused and the report stays; equal is accepted.
  TypeInto(form->Edit_SSE, QStringLiteral("101"));
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  // SSE 101 against SST 100 is refused, and the report from the accepted run is kept unchanged.
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("SST must be greater than SSE")});
  EXPECT_EQ(LinesOf(form->RichEdit), report);
  messages.Texts.clear();
  // SSE equal to SST is accepted: 100 * (100 - 4) / 102 = 94.12, shown as 94.1%.
  TypeInto(form->Edit_SSE, QStringLiteral("100"));
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_TRUE(messages.Texts.isEmpty());
  EXPECT_EQ(LinesOf(form->RichEdit).last(),
            QString::fromUtf8("           \xCF\x89\xC2\xB2 = 94.1%"));
}

TEST_F(OmegaFormTest, LeavingABoxRegroupsItAndTheReportQuotesIt) {
  TypeInto(form->Edit_SSE, QStringLiteral("1234.5"));
  TypeInto(form->Edit_df, QStringLiteral("3"));
  TypeInto(form->Edit_SST, QStringLiteral("5000"));
  TypeInto(form->Edit_MSR, QStringLiteral("10.25"));
  EXPECT_EQ(form->Edit_SSE->text(), QStringLiteral("1,234.5"));
  EXPECT_EQ(form->Edit_SST->text(), QStringLiteral("5,000"));
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  const QStringList report = LinesOf(form->RichEdit);
  // The report quotes the boxes as grouped on screen, not as the plain numbers typed.
  EXPECT_TRUE(report.contains(QStringLiteral("   SS(Effect) = 1,234.5")));
  EXPECT_TRUE(report.contains(QStringLiteral("    SS(Total) = 5,000")));
  // 100 * (1234.5 - 3 * 10.25) / (5000 + 10.25) = 24.03
  EXPECT_EQ(report.last(), QString::fromUtf8("           \xCF\x89\xC2\xB2 = 24.0%"));
}

}  // namespace
