// "Attributes Chart Setup" and "Attributes Chart" under the offscreen platform, driven by
// clicks and keys on the example inspection data (Lot, Inspected, Defective, Defects).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "form_clicks.h"
#include "output/control_chart.h"
#include "quality/forms/attr_chart_form.h"
#include "quality/forms/attr_setup_form.h"
#include "quality/variables_setup.h"
#include "ui/messages.h"
#include "ui/variable_lists.h"

using namespace sorvel;

namespace {

// Built from SORVEL_SOURCE_DIR; SetUp loads it and two tests load it again to stand for a new data
// set.
const std::string DefectsFile = std::string(SORVEL_SOURCE_DIR) + "/examples/defects.sorvel";

// The first series of `role` and `kind` (a statistic's line comes before its points, the
// upper zone line before the lower).
const TChartSeries* Find(const TChart& c, TSeriesRole role,
                         TSeriesKind kind = TSeriesKind::Segments) {
  // Only supplies the default kind, so a bare role looks up the limit segments rather than points
  // or lines.
  return FindRole(c, role, kind);
}

// Each test starts with the defects example loaded into the data grid and the setup window shown;
// the chart window is created only when the action succeeds.
class AttrChartFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is installed before anything runs so every message and beep from the forms
    // lands in messages.
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(DefectsFile).Ok);
    form = std::make_unique<TForm_AttrSetup>(nullptr);
    form->show();
    // Waiting for exposure lets the later isVisible checks on child widgets reflect the form's own
    // logic rather than an unshown parent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    // The chart window is reached through AttributesChartForm, not owned by the fixture, so it is
    // deleted here before the setup form and the data state are reset.
    if (TAttrChart_Form* chart = AttributesChartForm()) delete chart;
    form.reset();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  void Pick(QListWidget* list, const char* name) { test::PickVariable(list, name); }
  void Click(QAbstractButton* b) { test::ClickIndicator(b); }
  // Clearing first makes the typed text replace the field's content instead of appending to it.
  void Type(QLineEdit* edit, const char* text) {
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  // Defective units charted with the inspected counts as sample sizes.
  void ChooseDefectiveOfInspected() {
    Pick(form->DataVarList, "Defective");
    Click(form->Picker->IncludeBtn);
    Pick(form->DataVarList, "Inspected");
    Click(form->Edit_SampleCol->SelectBtn);
  }
  TMessageLog messages;
  std::unique_ptr<TForm_AttrSetup> form;
};

TEST_F(AttrChartFormsTest, SetupOpensTheChartWithStepsZonesAndMemo) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Attributes Chart Setup - defects.sorvel"));
  EXPECT_EQ(form->PageControl->tabText(0), QStringLiteral("Columns"));
  EXPECT_EQ(form->PageControl->tabText(1), QStringLiteral("Reference"));
  EXPECT_EQ(form->Calc->checkedButton()->text(), QStringLiteral("Exact"));
  ChooseDefectiveOfInspected();
  Click(form->Button_Action);
  // Joining with '|' shows every recorded message on failure, not just the count.
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();

  TAttrChart_Form* chart = AttributesChartForm();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  EXPECT_EQ(chart->windowTitle(), QStringLiteral("Attributes Chart - defects.sorvel"));
  EXPECT_EQ(chart->ReturnAction->text(), QStringLiteral("&Return to Attributes Chart Setup Form"));
  ASSERT_EQ(chart->ListBox_Selection->count(), 1);
  EXPECT_EQ(chart->ListBox_Selection->item(0)->text(), QStringLiteral("Defective"));
  // R: (qbinom(pnorm(-3), 200, 246/6700, lower.tail = FALSE) + 0.5)/200 = 0.0825 at the last lot.
  EXPECT_EQ(chart->Memo1->toPlainText(),
            QStringLiteral("       UCL = 0.08250        Exact Binomial Limits\n"
                           "Centerline = 0.03672        Centerline from Mean\n"
                           "       LCL = 0.002500       (3) Sigma Limits\n"));
  const TChart& model = chart->ChartView->Chart();
  EXPECT_EQ(model.Title, (std::vector<std::string>{"p Chart: Defective units"}));
  EXPECT_EQ(model.Panels[0].Left.Title, "Proportion");
  ASSERT_NE(Find(model, TSeriesRole::UpperLimit), nullptr);
  // Lots of 250 and 200 inspected units: the UCL steps between 19.5/250 and 16.5/200.
  EXPECT_DOUBLE_EQ(Find(model, TSeriesRole::UpperLimit)->Y[0], 19.5 / 250);
  EXPECT_DOUBLE_EQ(Find(model, TSeriesRole::UpperLimit)->Y[1], 16.5 / 200);
  // The statistic line holds one point per data row, 30 here.
  EXPECT_EQ(Find(model, TSeriesRole::Statistic, TSeriesKind::Line)->Count(), 30u);

  // Zones on: bands and zone lines appear.
  EXPECT_TRUE(chart->DisplayZonesAction->isEnabled());
  // Triggering toggles zones on; the chart model is rebuilt, so it is read again into zoned.
  chart->DisplayZonesAction->trigger();
  const TChart& zoned = chart->ChartView->Chart();
  std::size_t bands = 0;
  for (const auto& s : zoned.Series)
    if (s.Kind == TSeriesKind::Bands) bands += s.Count();
  EXPECT_GT(bands, 0u);
  // A non-missing first value shows the zone line is drawn from the start, not left as a gap.
  EXPECT_FALSE(ChartValueMissing(Find(zoned, TSeriesRole::ZoneLine)->Y[0]));
  // Warning limits: the View item draws them, tagged UWL and LWL.
  EXPECT_EQ(Find(zoned, TSeriesRole::WarningLimit), nullptr);
  EXPECT_TRUE(chart->WarningLimitsAction->isEnabled());
  chart->WarningLimitsAction->trigger();
  ASSERT_NE(Find(chart->ChartView->Chart(), TSeriesRole::WarningLimit), nullptr);
  // rfind with position 0 is a prefix test: the first tag must begin with "UWL = ".
  EXPECT_EQ(chart->ChartView->Chart().Tags.front().Text.rfind("UWL = ", 0), 0u);
  EXPECT_TRUE(chart->DisplayCodesAction->isChecked()) << "flagged points carry their codes";
  chart->DisplayCodesAction->trigger();
  chart->AddLimitInformationAction->trigger();
  // With limit information added, the footer repeats the memo's lines; its first is the LCL line.
  EXPECT_EQ(chart->ChartView->Chart().Foot.front(), "       LCL = 0.002500       (3) Sigma Limits");
  // Three decimals show both in the menu title and as three zeros after the point in the axis
  // format.
  chart->SetAxisDecimals(3);
  EXPECT_EQ(chart->AxisDecimalsMenu->title(), QStringLiteral("Axis Decimal &Places (3)"));
  EXPECT_EQ(chart->ChartView->Chart().Panels[0].Left.Format, "#,##0.000");

  ASSERT_TRUE(chart->CopyText());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), chart->Memo1->toPlainText());
  // Screenshots are taken only when SORVEL_SCREENSHOTS names a directory; otherwise the test ends
  // here.
  if (const char* dir = std::getenv("SORVEL_SCREENSHOTS")) {
    chart->resize(1100, 700);
    QTest::qWait(50);
    chart->grab().save(QString::fromLatin1(dir) + QStringLiteral("/attributes_chart.png"));
  }
}

TEST_F(AttrChartFormsTest, MessagesAndBeepsStopTheAction) {
  // With neither a sample-size column nor a constant n, the sample-size message comes first,
  // before the missing measure is noticed.
  Click(form->Button_Action);  // no measure, no sample size
  EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(SampleSizeNotGivenMessage)});
  Click(form->CheckBox_nCol);
  Type(form->Edit_nCol, "200");
  // Beeps are compared to the count before the click, so only this click's beep is measured.
  const int beeps = messages.Beeps;
  Click(form->Button_Action);  // still no measure: a beep only
  EXPECT_EQ(messages.Beeps, beeps + 1);
  EXPECT_EQ(messages.Texts.size(), 1);

  Pick(form->DataVarList, "Defective");
  Click(form->Picker->IncludeBtn);
  // A standard-error multiplier of 0 is refused with its own message.
  Type(form->Edit_StdErr, "0");
  Click(form->Button_Action);
  EXPECT_EQ(messages.Texts.back(), QString::fromLatin1(StdErrNotValidMessage));
  // Restored to 3 so the following refusals come from the parameter and limits, not from this
  // field.
  Type(form->Edit_StdErr, "3");

  // A known centre line shows the parameter field labelled Pi for a p chart; a Pi of 1 is refused.
  Click(form->CL->button(AttrCentreKnown));
  EXPECT_TRUE(form->Edit_Parameter->isVisible());
  EXPECT_EQ(form->Label_Parameter->text(), QStringLiteral("Pi:"));
  Type(form->Edit_Parameter, "1");
  Click(form->Button_Action);
  EXPECT_EQ(messages.Texts.back(), QString::fromLatin1(KnownParameterNotValidMessage));

  // User-defined limits hide the parameter and sets fields and show the limits group.
  Click(form->Calc->button(AttrUserDefined));
  EXPECT_TRUE(form->GroupBox_Limits->isVisible());
  EXPECT_FALSE(form->Edit_Parameter->isVisible());
  EXPECT_FALSE(form->Edit_SetsCol->isVisible());  // user limits are not estimated per set
  Click(form->CheckBox_UCL);
  Click(form->CheckBox_LCL);
  Type(form->Edit_UCL, "0.01");
  // The upper limit 0.01 below the lower 0.05 makes the pair invalid.
  Type(form->Edit_LCL, "0.05");
  Click(form->Button_Action);
  EXPECT_EQ(messages.Texts.back(), QString::fromLatin1(UserLimitsNotValidMessage));
  // Every refusal above stops before the chart window is created.
  EXPECT_EQ(AttributesChartForm(), nullptr);
}

TEST_F(AttrChartFormsTest, CChartTakesAConstantSampleSizeOfOne) {
  Pick(form->DataVarList, "Defects");
  Click(form->Picker->IncludeBtn);
  Pick(form->DataVarList, "Inspected");
  Click(form->Edit_SampleCol->SelectBtn);
  // Choosing a c chart clears the sample-size column (Column 0) and ticks a constant n of 1.
  Click(form->Type->button(AttrC));
  ASSERT_EQ(form->Type->checkedId(), AttrC);
  EXPECT_EQ(form->Edit_SampleCol->Column(), 0);
  EXPECT_TRUE(form->CheckBox_nCol->isChecked());
  EXPECT_EQ(form->Edit_nCol->text(), QStringLiteral("1"));
  EXPECT_EQ(form->Label_Parameter->text(), QStringLiteral("Lambda:"));
  // CalcButtonClick returns whether the chart was produced, so the refusal below can be checked
  // directly.
  ASSERT_TRUE(form->CalcButtonClick());
  // R: qpois(pnorm(-3), 310/30, lower.tail = FALSE) + 0.5 = 21.5.
  EXPECT_EQ(AttributesChartForm()->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("       UCL = 21.50          Exact Poisson Limits"));
  // A c chart plots counts, so the axis reads Count instead of Proportion.
  EXPECT_EQ(AttributesChartForm()->ChartView->Chart().Panels[0].Left.Title, "Count");
  // Unticked, with no sample-size column, a c chart is refused as any other (the command
  // line alone counts it per unit).
  Click(form->CheckBox_nCol);
  EXPECT_FALSE(form->CalcButtonClick());
  EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(SampleSizeNotGivenMessage)});
}

// A Laney type shows the fallback box and moves Exact to Normal Approximation; the chart's
// memo carries Sigma Z (defects p': 0.9292716579 in tests/quality/r/laney_charts.R).
TEST_F(AttrChartFormsTest, LaneyChartShowsSigmaZ) {
  ChooseDefectiveOfInspected();
  EXPECT_FALSE(form->CheckBox_LaneyFallback->isVisible());
  // The Laney p type reveals the fallback box and switches the calculation to normal
  // approximation.
  Click(form->Type->button(AttrPLaney));
  ASSERT_EQ(form->Type->checkedId(), AttrPLaney);
  EXPECT_TRUE(form->CheckBox_LaneyFallback->isVisible());
  EXPECT_EQ(form->Calc->checkedId(), AttrNormal);
  EXPECT_EQ(form->Label_Parameter->text(), QStringLiteral("Pi:"));
  ASSERT_TRUE(form->CalcButtonClick());
  const QString memo = AttributesChartForm()->Memo1->toPlainText();
  EXPECT_TRUE(memo.contains(QStringLiteral("   Sigma Z = 0.9293         Average MR of z / d2(2)")))
      << memo.toStdString();
  // With fallback ticked, a Sigma Z of 0.9293, not above 1, makes the chart fall back to the plain
  // p chart and say so in the memo.
  Click(form->CheckBox_LaneyFallback);
  ASSERT_TRUE(form->CalcButtonClick());
  EXPECT_TRUE(AttributesChartForm()->Memo1->toPlainText().contains(
      QStringLiteral("Fallback to p: Sigma Z from MR was 0.9293 <= 1")));
}

// Edited data keeps the chart (F9 reads it again); another data set closes it.
TEST_F(AttrChartFormsTest, EditedDataKeepsTheChartAndANewDataSetClosesIt) {
  ChooseDefectiveOfInspected();
  ASSERT_TRUE(form->CalcButtonClick());
  TAttrChart_Form* chart = AttributesChartForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  // Raising the change counter marks the data as edited; the activation event is what makes the
  // chart check it.
  ++DataChangeCount;
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(chart, &activate);
  EXPECT_TRUE(chart->isVisible());
  EXPECT_GT(chart->ListBox_Selection->count(), 0);
  // Loading the file again counts as another data set even though it is the same file, so
  // activation hides the chart and empties its selection.
  ASSERT_TRUE(FileToDataGrid(DefectsFile).Ok);
  QApplication::sendEvent(chart, &activate);
  EXPECT_FALSE(chart->isVisible());
  EXPECT_EQ(chart->ListBox_Selection->count(), 0);
}

TEST_F(AttrChartFormsTest, RecalculateReadsEditsButNotAnotherDataSet) {
  ChooseDefectiveOfInspected();
  ASSERT_TRUE(form->CalcButtonClick());
  TAttrChart_Form* chart = AttributesChartForm();
  // Lot 1 edited to 25 defectives of 250: beyond its UCL of 19.5/250 after F9.
  DataList().SetCellText(3, 1, "25");
  ++DataChangeCount;
  chart->RecalculateAction->trigger();
  EXPECT_DOUBLE_EQ(chart->Current().Table(AttrRowStat, 1), 0.1);
  EXPECT_NE(chart->Current().Codes[1].find('O'), std::string::npos);
  // Another data set: the charts of the old one are gone.
  ASSERT_TRUE(FileToDataGrid(DefectsFile).Ok);
  // After another data set is loaded, recalculation drops the old charts rather than reading the
  // new data.
  chart->RecalculateAction->trigger();
  EXPECT_EQ(chart->ListBox_Selection->count(), 0);
  EXPECT_EQ(chart->Current().Table.Count, 0);
}

}  // namespace
