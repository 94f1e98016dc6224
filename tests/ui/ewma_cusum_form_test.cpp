// "EWMA/CUSUM Chart Setup" and its chart window under the offscreen platform, driven by
// clicks and keys on the example process data (Diameter in subgroups, Shift).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "data/rules.h"
#include "form_clicks.h"
#include "numerics/common.h"
#include "numerics/format.h"
#include "output/control_chart.h"
#include "quality/forms/ewma_cusum_form.h"
#include "quality/variables_chart.h"
#include "ui/messages.h"
#include "ui/variable_lists.h"

using namespace sorvel;

namespace {

const std::string ProcessFile = std::string(SORVEL_SOURCE_DIR) + "/examples/process.sorvel";

// The `nth` line of `role`: the statistic's line comes before its points, C+ before -C-.
const TChartSeries* Find(const TChart& c, TSeriesRole role, int nth = 0) {
  return FindRole(c, role, TSeriesKind::Line, -1, nth);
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
  void Pick(QListWidget* list, const char* name) { test::PickVariable(list, name); }
  void Click(QAbstractButton* b) { test::ClickIndicator(b); }
  void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  // Diameter's individuals charted; the chart window, shown and active.
  TEwmaCusumChart_Form* ChartIndividuals() {
    Pick(form->DataVarList, "Diameter");
    Click(form->Picker->IncludeBtn);
    Click(form->Button_Action);
    TEwmaCusumChart_Form* chart = EwmaCusumChartForm();
    EXPECT_NE(chart, nullptr);
    if (!chart) return nullptr;
    chart->resize(1000, 640);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(chart));
    chart->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([chart] { return QApplication::activeWindow() == chart; }, 2000));
    return chart;
  }
  static void Activate(QWidget* w) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    QApplication::processEvents();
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
  const TChartSeries* z = Find(c, TSeriesRole::Statistic);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Count(), 25u);  // 25 subgroups
  ASSERT_NE(Find(c, TSeriesRole::UpperLimit), nullptr);
  // The column's target 10.00 is the centre line.
  EXPECT_EQ(Find(c, TSeriesRole::Centre)->Y.front(), 10.0);
  // The exact limits widen towards the steady state; the View item makes them constant.
  const TChartSeries* ucl = Find(c, TSeriesRole::UpperLimit);
  EXPECT_LT(ucl->Y.front(), ucl->Y.back());
  chart->SteadyStateAction->trigger();
  EXPECT_EQ(chart->Options().count("steady-state-limits"), 1u);
  const TChartSeries* steady = Find(chart->ChartView->Chart(), TSeriesRole::UpperLimit);
  EXPECT_EQ(steady->Y.front(), steady->Y[1]);
  EXPECT_NE(chart->CommandLine().find("--steady-state-limits"), std::string::npos);

  // CUSUM: both sums and ±H.
  form->ComboBox_Chart->setCurrentIndex(1);
  EXPECT_FALSE(form->Edit_Lambda->isEnabled());
  Click(form->Button_Action);
  const TChart& u = chart->ChartView->Chart();
  ASSERT_NE(Find(u, TSeriesRole::Statistic), nullptr);
  ASSERT_NE(Find(u, TSeriesRole::Statistic, 1), nullptr);
  EXPECT_LT(Find(u, TSeriesRole::LowerLimit)->Y.front(), 0);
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
  // The 370 offered is selected: typed digits replace it. spc::xcusum.crit(0.5, 500, 0,
  // sided = "two") = 5.07070385476.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit_ARL0"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("370"));
    QTest::keyClicks(edit, QStringLiteral("500"));
    EXPECT_EQ(edit->text(), QStringLiteral("500"));
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  Click(form->Button_Design);
  EXPECT_EQ(form->Edit_H->text(), QStringLiteral("5.0707039"));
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
  auto count = [&](TSeriesKind kind, TSeriesRole role) {
    std::size_t n = 0;
    for (const auto& s : chart->ChartView->Chart().Series)
      if (s.Kind == kind && s.Role == role)
        for (std::size_t i = 0; i < s.Count(); ++i)
          n += kind == TSeriesKind::TopText ? s.Label(i) == "O"
                                            : s.PointColor(i) == ControlFlagColor;
    return n;
  };
  EXPECT_EQ(count(TSeriesKind::Points, TSeriesRole::Statistic), coded);
  EXPECT_EQ(count(TSeriesKind::TopText, TSeriesRole::Flagged), 0u);
  chart->DisplayCodesAction->trigger();
  EXPECT_EQ(count(TSeriesKind::TopText, TSeriesRole::Flagged), coded);
  EXPECT_NE(chart->CommandLine().find("--display-control-violation-codes"), std::string::npos);
  // Codes belong to the violation display: turning it off clears both.
  chart->DisplayViolationsAction->trigger();
  EXPECT_FALSE(chart->DisplayCodesAction->isEnabled());
  EXPECT_EQ(count(TSeriesKind::Points, TSeriesRole::Statistic), 0u);
  EXPECT_EQ(count(TSeriesKind::TopText, TSeriesRole::Flagged), 0u);
  // View > Axis Decimal Places > 2 reaches the chart's axis.
  chart->AxisDecimalsMenu->actions().value(3)->trigger();
  EXPECT_EQ(chart->ChartView->Chart().Panels[0].Left.Format, "#,##0.00");
}

// The chart follows the data and the rules: coming back to it after they changed runs it
// again, F9 does so at once; a refusal says so and leaves no chart; another data set closes
// the window. Process If "Subgroup <= 10" keeps 39 of the 99 diameters (row 35 is empty).
TEST_F(EwmaCusumFormTest, ComingBackAndF9RecalculateOnTheDataAndRulesOfNow) {
  ApplyProcessIfChoice({1, 0, RelLessEqual, RelAll, "10", "0", ProcessIfAnd}, DataList());
  TEwmaCusumChart_Form* chart = ChartIndividuals();
  ASSERT_NE(chart, nullptr);
  auto points = [chart] {
    const TChartSeries* z = Find(chart->ChartView->Chart(), TSeriesRole::Statistic);
    return z ? z->Count() : 0u;
  };
  EXPECT_EQ(points(), 39u);
  const int runs = chart->RunCount();
  Activate(chart);  // nothing changed: nothing run
  EXPECT_EQ(chart->RunCount(), runs);

  ResetProcessIf();  // the editor's Reset
  Activate(chart);
  EXPECT_EQ(points(), 99u);
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();

  // An edit while the chart is shown: F9 reads it.
  DataList().SetCellText(2, 1, "10.5");
  DataList().UpdateData();
  ++DataChangeCount;
  QTest::keyClick(chart, Qt::Key_F9);
  EXPECT_EQ(chart->Result().Charts.at(0).X.front(), 10.5);
  EXPECT_EQ(Find(chart->ChartView->Chart(), TSeriesRole::Statistic)->Y.front(),
            chart->Result().Charts[0].Ewma.Z.front());

  // Rules that leave one point: the refusal once, no chart, F9 again after the next change.
  ApplyProcessIfChoice({1, 2, RelEqual, RelLessEqual, "1", "9.995", ProcessIfAnd}, DataList());
  Activate(chart);
  EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(TooFewPointsMessage)});
  EXPECT_EQ(points(), 0u);
  EXPECT_EQ(chart->ListBox_Selection->count(), 0);
  EXPECT_FALSE(chart->ChartInformationAction->isEnabled());
  Activate(chart);
  EXPECT_EQ(messages.Texts.size(), 1);
  ResetProcessIf();
  QTest::keyClick(chart, Qt::Key_F9);
  EXPECT_EQ(points(), 99u);
  EXPECT_EQ(chart->ListBox_Selection->count(), 1);

  ReplaceDataList(std::make_unique<TDataList>());
  Activate(chart);
  QApplication::processEvents();
  EXPECT_EQ(points(), 0u);
  EXPECT_FALSE(chart->isVisible());
}

// Chart Information shows the command's report of the chart shown: the run lengths, the
// point table with each point's case and codes, the CUSUM's signals with their new mean.
// Its decimals are the chart's tags' too; the point table can be left out.
TEST_F(EwmaCusumFormTest, ChartInformationShowsTheReport) {
  // Subgroups 3 and later: the first point is case 9 (rows of the data set from 1); 91
  // diameters (row 35 is empty).
  ApplyProcessIfChoice({1, 0, RelGreaterEqual, RelAll, "3", "0", ProcessIfAnd}, DataList());
  form->ComboBox_Chart->setCurrentIndex(1);
  Type(form->Edit_Target, "9.99");
  TEwmaCusumChart_Form* chart = ChartIndividuals();
  ASSERT_NE(chart, nullptr);
  // The readout names the case of the point under the mouse.
  chart->ChartView->repaint();
  const TChartLayout& l = chart->ChartView->Layout();
  const double c1 = chart->Result().Charts.at(0).Cusum.Upper[0];
  const QString readout = chart->ChartView->ReadoutAt(
      QPoint(static_cast<int>(l.MapX(1)), static_cast<int>(l.MapY(0, c1))));
  EXPECT_TRUE(readout.contains(QStringLiteral("  X=1  Y="))) << readout.toStdString();
  EXPECT_TRUE(readout.endsWith(QStringLiteral("  Case=9"))) << readout.toStdString();

  Click(chart->Button_ChartInformation);
  QApplication::processEvents();
  auto* info = chart->findChild<TEwmaCusumInfo_Form*>();
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
  auto text = [info] { return info->RichEdit->toPlainText().toStdString(); };
  EXPECT_NE(text().find("Average run length"), std::string::npos);
  EXPECT_NE(text().find(" Point  Case  n     Mean"), std::string::npos) << text();
  EXPECT_NE(text().find("\n     1     9  1   9.9950"), std::string::npos) << text();
  EXPECT_NE(text().find("Target (mu0):  9.9900  (typed)"), std::string::npos);
  EXPECT_NE(text().find("New mean"), std::string::npos);
  EXPECT_TRUE(info->CheckBox_PointTable->isChecked());
  const double h = chart->Result().Charts[0].Segments.back().H;
  EXPECT_EQ(chart->ChartView->Chart().Tags.front().Text, "H = " + FormatReal(h, 4));

  // Two decimals: the report and the tags; then without the point table.
  info->DecimalSpinEdit->setValue(2);
  EXPECT_NE(text().find("Target (mu0):  9.99  (typed)"), std::string::npos) << text();
  EXPECT_EQ(chart->ChartView->Chart().Tags.front().Text, "H = " + FormatReal(h, 2));
  Click(info->CheckBox_PointTable);
  EXPECT_EQ(text().find(" Point  Case  n"), std::string::npos);
  EXPECT_NE(text().find("Point table left out: 91 points."), std::string::npos);
  const std::string line = info->CommandLine();
  EXPECT_NE(line.find("--decimals 2"), std::string::npos) << line;
  EXPECT_NE(line.find("--no-point-table"), std::string::npos) << line;
  EXPECT_EQ(chart->CommandLine().find("--no-point-table") != std::string::npos, true);

  // A new run (Action) shows in the report window.
  Type(form->Edit_H, "3");
  Click(form->Button_Action);
  info->Refresh();
  EXPECT_NE(text().find("h:       3 sigma"), std::string::npos) << text();
}

// The setup speaks in its own words: no chart variable is refused without naming the
// command's option.
TEST_F(EwmaCusumFormTest, NoChartVariableIsRefusedInTheWindowsWords) {
  Click(form->Button_Action);
  EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(ChooseChartVariableMessage)});
  EXPECT_FALSE(messages.Texts.join(QString()).contains(QStringLiteral("--")));
}

}  // namespace
