// "EWMA/CUSUM Chart Setup" and its chart window under the offscreen platform, driven by
// clicks and keys on the example process data (Diameter in subgroups, Shift).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "numerics/common.h"
#include "quality/forms/ewma_cusum_form.h"
#include "quality/variables_chart.h"
#include "ui/messages.h"
#include "ui/variable_lists.h"

using namespace sorvel;

namespace {

const std::string ProcessFile = std::string(SORVEL_SOURCE_DIR) + "/examples/process.sorvel";

const TChartSeries* Find(const TChart& c, const char* title) {
  for (const auto& s : c.Series)
    if (s.Title == title) return &s;
  return nullptr;
}

class EwmaCusumFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(ProcessFile).Ok);
    form = std::make_unique<TForm_EwmaCusumSetup>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    if (TEwmaCusumChart_Form* chart = EwmaCusumChartForm()) delete chart;
    form.reset();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  void Pick(QListWidget* list, const char* name) {
    for (int i = 0; i < list->count(); ++i)
      if (ItemName(list->item(i)) == QLatin1String(name)) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        return;
      }
    ADD_FAILURE() << "no variable " << name;
  }
  void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  void ChooseDiameterBySubgroup() {
    Pick(form->DataVarList, "Diameter");
    Click(form->Picker->IncludeBtn);
    Pick(form->DataVarList, "Subgroup");
    Click(form->Edit_Sample->SelectBtn);
  }
  TMessageLog messages;
  std::unique_ptr<TForm_EwmaCusumSetup> form;
};

TEST_F(EwmaCusumFormTest, ActionOpensTheEwmaChartAndCusumChart) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("EWMA/CUSUM Chart Setup - process.sorvel"));
  ChooseDiameterBySubgroup();
  Click(form->Button_Action);
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
  TEwmaCusumChart_Form* chart = EwmaCusumChartForm();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  const TChart& c = chart->ChartView->Chart();
  const TChartSeries* z = Find(c, "z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Count(), 25u);  // 25 subgroups
  ASSERT_NE(Find(c, "UCL"), nullptr);
  // The column's target 10.00 is the centre line.
  EXPECT_EQ(Find(c, "Target")->Y.front(), 10.0);
  // The exact limits widen towards the steady state; the View item makes them constant.
  const TChartSeries* ucl = Find(c, "UCL");
  EXPECT_LT(ucl->Y.front(), ucl->Y.back());
  chart->SteadyStateAction->trigger();
  EXPECT_EQ(chart->Options().count("steady-state-limits"), 1u);
  const TChartSeries* steady = Find(chart->ChartView->Chart(), "UCL");
  EXPECT_EQ(steady->Y.front(), steady->Y[1]);
  EXPECT_NE(chart->CommandLine().find("--steady-state-limits"), std::string::npos);

  // CUSUM: both sums and ±H.
  form->ComboBox_Chart->setCurrentIndex(1);
  EXPECT_FALSE(form->Edit_Lambda->isEnabled());
  Click(form->Button_Action);
  const TChart& u = chart->ChartView->Chart();
  ASSERT_NE(Find(u, "C+"), nullptr);
  ASSERT_NE(Find(u, "-C-"), nullptr);
  EXPECT_LT(Find(u, "-H")->Y.front(), 0);
  EXPECT_EQ(chart->Result().Inputs.Kind, TEwmaCusumKind::Cusum);
}

TEST_F(EwmaCusumFormTest, BadParametersAreRefusedWithTheirBox) {
  ChooseDiameterBySubgroup();
  // clang-format off
  struct { QLineEdit* edit; const char* text; const char* message; int chart; } cases[] = {
      {form->Edit_Lambda, "1.5", LambdaNotValidMessage, 0},
      {form->Edit_L, "0", LNotValidMessage, 0},
      {form->Edit_H, "0", HNotValidMessage, 1},
      {form->Edit_Sigma, "0", SigmaNotValidMessage, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    form->ComboBox_Chart->setCurrentIndex(c.chart);
    const QString before = c.edit->text();
    Type(c.edit, c.text);
    messages.Texts.clear();
    Click(form->Button_Action);
    EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(c.message)});
    // Nothing drawn.
    TEwmaCusumChart_Form* chart = EwmaCusumChartForm();
    EXPECT_TRUE(!chart || !chart->isVisible());
    c.edit->setText(before);
  }
}

TEST_F(EwmaCusumFormTest, DesignPutsTheSolvedParameterInItsBox) {
  // L for the limits drawn: spc::xewma.crit(0.1, 370, sided = "two", limits = "vacl",
  // r = 200) = 2.71420790883; steady-state: spc::xewma.crit(0.1, 370, sided = "two") =
  // 2.7010461515.
  form->Edit_Lambda->setText(QStringLiteral("0.1"));
  ASSERT_TRUE(form->Design(QStringLiteral("370")));
  EXPECT_EQ(form->Edit_L->text(), QStringLiteral("2.7142079"));
  form->CheckBox_SteadyState->setChecked(true);
  ASSERT_TRUE(form->Design(QStringLiteral("370")));
  EXPECT_EQ(form->Edit_L->text(), QStringLiteral("2.7010462"));
  form->CheckBox_SteadyState->setChecked(false);
  // Through the dialog, for the CUSUM: spc::xcusum.crit(0.5, 370, 0, sided = "two") = 4.773834.
  form->ComboBox_Chart->setCurrentIndex(1);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  Click(form->Button_Design);
  EXPECT_EQ(form->Edit_H->text(), QStringLiteral("4.7738337"));
  EXPECT_FALSE(form->Design(QStringLiteral("1")));
  EXPECT_EQ(messages.Texts.back(), QString::fromLatin1(DesignArlNotValidMessage));
}

// The chart is drawn from untransformed values when the editor's transformation fails; the
// window says so once and switches the editor's transformation off.
TEST_F(EwmaCusumFormTest, ATransformationErrorIsShownOnceAndSwitchesTheTransformOff) {
  InstallGuiWarningHandler();
  std::string error;
  ASSERT_TRUE(SetTransform(TransformRec, TransformArcsin, "1", "0", "1", false, error)) << error;
  ChooseDiameterBySubgroup();  // diameters near 10: no arcsine
  Click(form->Button_Action);
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_TRUE(messages.Texts[0].startsWith("Transform Error - Turning Off Transform!"))
      << messages.Texts[0].toStdString();
  EXPECT_EQ(TransformRec.no, TransformNone);
  ASSERT_NE(EwmaCusumChartForm(), nullptr);
  EXPECT_NEAR(EwmaCusumChartForm()->Result().Charts[0].Segments[0].Target, 10.0, 1e-12);
  SetDataMessageHandler(nullptr);
  SetWarningHandler(nullptr);
  ResetDataRules();
}

// Two chart variables: the chart window lists both and moves between them as the variables
// chart's selection list does, by click and by the arrow keys; the chart shown is the one
// its command line draws. B shifts by 3 halfway, so its points beyond the limits are coded.
TEST_F(EwmaCusumFormTest, SelectionListShowsEveryChartVariable) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("two.dat"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray text = "A\tB\n";
    for (int i = 0; i < 20; ++i) {
      const double a = 10 + (i % 3 - 1) * 0.4 + (i % 2) * 0.2;
      text += QByteArray::number(a) + '\t' + QByteArray::number(a + (i >= 10 ? 3 : 0)) + '\n';
    }
    f.write(text);
  }
  form->hide();
  ASSERT_TRUE(FileToDataGrid(file.toStdString()).Ok);
  form->show();  // a new data set refills the lists
  Pick(form->DataVarList, "A");
  Click(form->Picker->IncludeBtn);
  Pick(form->DataVarList, "B");
  Click(form->Picker->IncludeBtn);
  Click(form->Button_Action);
  ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
  TEwmaCusumChart_Form* chart = EwmaCusumChartForm();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  QListWidget* list = chart->ListBox_Selection;
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("A"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("B"));
  EXPECT_EQ(list->currentRow(), 0);
  auto title = [&] { return chart->ChartView->Chart().Title.back(); };
  EXPECT_EQ(title(), "EWMA Chart of A");
  EXPECT_EQ(chart->CommandLine().find("--select"), std::string::npos);

  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(title(), "EWMA Chart of B");
  EXPECT_NE(chart->CommandLine().find("--select 2"), std::string::npos) << chart->CommandLine();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(title(), "EWMA Chart of A");
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(title(), "EWMA Chart of B");
  // A View item that runs the command again keeps B.
  chart->SteadyStateAction->trigger();
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(title(), "EWMA Chart of B");

  // B's coded points in the violation colour, their codes along the top when asked.
  const TEwmaCusumChartResult& b = chart->Result().Charts[1];
  std::size_t coded = 0;
  for (std::size_t i = 0; i < b.X.size(); ++i) coded += b.Code(i) == "O";
  EXPECT_GT(coded, 0u);
  auto count = [&](TSeriesKind kind, const char* name) {
    std::size_t n = 0;
    for (const auto& s : chart->ChartView->Chart().Series)
      if (s.Kind == kind && (!name || s.Title == name))
        for (std::size_t i = 0; i < s.Count(); ++i)
          n += kind == TSeriesKind::TopText ? s.Label(i) == "O"
                                            : s.PointColor(i) == VarViolationColor;
    return n;
  };
  EXPECT_EQ(count(TSeriesKind::Points, "z"), coded);
  EXPECT_EQ(count(TSeriesKind::TopText, nullptr), 0u);
  chart->DisplayCodesAction->trigger();
  EXPECT_EQ(count(TSeriesKind::TopText, nullptr), coded);
  EXPECT_NE(chart->CommandLine().find("--display-control-violation-codes"), std::string::npos);
  // Codes belong to the violation display: turning it off clears both.
  chart->DisplayViolationsAction->trigger();
  EXPECT_FALSE(chart->DisplayCodesAction->isEnabled());
  EXPECT_EQ(count(TSeriesKind::Points, "z"), 0u);
  EXPECT_EQ(count(TSeriesKind::TopText, nullptr), 0u);
  // View > Axis Decimal Places > 2 reaches the chart's axis.
  chart->AxisDecimalsMenu->actions().value(3)->trigger();
  EXPECT_EQ(chart->ChartView->Chart().Panels[0].Left.Format, "#,##0.00");
}

}  // namespace
