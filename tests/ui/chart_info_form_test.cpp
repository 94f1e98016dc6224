// "Variables Control Chart Analysis" opened from the chart window: its report and grid of
// the chart shown, the decimals, copying the grid, rebuilding after the chart was built
// again, Return and Close Form.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "quality/forms/chart_info_form.h"
#include "quality/forms/register.h"
#include "quality/forms/var_chart_form.h"
#include "ui/messages.h"
#include "ui/result_grid.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// Two phases of four subgroups of three; specifications 8 .. 14.
const char* Data =
    "Width\tSubgroup\tPhase\n"
    "USL:\t14\t\t\n"
    "LSL:\t8\t\t\n"
    "10\t1\t1\n12\t1\t1\n11\t1\t1\n"
    "11\t2\t1\n13\t2\t1\n12\t2\t1\n"
    "10\t3\t1\n11\t3\t1\n10\t3\t1\n"
    "12\t4\t1\n11\t4\t1\n13\t4\t1\n"
    "11\t5\t2\n11\t5\t2\n12\t5\t2\n"
    "13\t6\t2\n12\t6\t2\n14\t6\t2\n"
    "12\t7\t2\n10\t7\t2\n11\t7\t2\n"
    "11\t8\t2\n12\t8\t2\n13\t8\t2\n";

class ChartInfoFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    ResetDataState();
    ASSERT_TRUE(ReadDataBytes(Data, DataList()).Ok);
    DataList().UpdateData();
    RegisterQualityForms();
    ResetChartInfoSettings();
  }
  void TearDown() override {
    ResetForms();
    ResetChartInfoSettings();
    delete VariablesChartForm();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  static TVarChartRequest Request(int layout) {
    TVarChartRequest rq;
    rq.Layout = layout;
    rq.ChartVariables = {1};
    rq.SampleVariable = layout == 3 ? 2 : 0;
    rq.SetVariable = 3;
    if (layout == 1) {
      rq.Settings.LocationChart = ChartX;
      rq.Settings.DispersionChart = ChartMovingRange;
      rq.Settings.LocationMethod = rq.Settings.DispersionMethod = MethodAverageMR;
    }
    return rq;
  }
  void OpenInfo(int layout) {
    ShowVariablesChart(Request(layout), &caller, QStringLiteral("Variables Chart Setup Form"));
    chart = VariablesChartForm();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->ChartInformationAction->isEnabled());
    ASSERT_TRUE(chart->Button_ChartInformation->isEnabled());
    chart->ChartInformationAction->trigger();
    info = dynamic_cast<TForm_CChart_Info*>(FormFor(VariablesChartAnalysisCommand));
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
  }
  QString Report() const { return info->RichEdit->toPlainText(); }
  TMessageLog messages;
  QWidget caller;
  TVARchart_Form* chart = nullptr;
  QPointer<TForm_CChart_Info> info;
};

TEST_F(ChartInfoFormTest, ShowsTheChartsReportAndGrid) {
  OpenInfo(3);
  EXPECT_EQ(info->windowTitle(), "Variables Control Chart Analysis");
  EXPECT_EQ(info->ReturnAction->text(), "&Return to Variables Chart");
  EXPECT_TRUE(Report().startsWith("Mean and Range Chart: Width"));
  EXPECT_TRUE(Report().contains("Control Analysis - Set 1"));
  EXPECT_TRUE(Report().contains("Oneway ANOVA - Set 2"));
  EXPECT_TRUE(Report().contains("Below Lower Spec"));
  EXPECT_EQ(info->StatusPanel->text(), "Point Count: 8");
  const TTextGrid& g = info->Grid();
  ASSERT_EQ(g.RowCount(), 9);
  EXPECT_EQ(g.Cell(1, 0), "Set");
  EXPECT_EQ(g.Cell(1, 8), "2");
  EXPECT_EQ(g.Cell(3, 1), "11.0000");  // the first subgroup's mean, 4 decimals

  // Fewer decimals: the grid and the report follow.
  info->DecimalSpinEdit->setValue(1);
  EXPECT_EQ(info->Grid().Cell(3, 1), "11.0");
  EXPECT_TRUE(Report().contains("Mean = 11.4\n") || Report().contains("Mean = 11.3\n"));

  // Copy on the grid page copies the grid.
  info->PageControl->setCurrentIndex(TForm_CChart_Info::PagePoints);
  info->SelectAllAction->trigger();
  QApplication::clipboard()->clear();
  info->CopyAction->trigger();
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("11.0")));
  EXPECT_FALSE(info->IncreaseFontAction->isEnabled());
  info->PageControl->setCurrentIndex(TForm_CChart_Info::PageAnalysis);
  EXPECT_TRUE(info->IncreaseFontAction->isEnabled());
  // The command line of the window runs the page shown with its level and decimals.
  const TOptions o = info->CurrentOptions();
  EXPECT_EQ(o.at("page"), "analysis");
  EXPECT_EQ(o.at("conf"), "95");
  EXPECT_EQ(o.at("decimals"), "1");
  EXPECT_EQ(o.at("select"), "1");
}

TEST_F(ChartInfoFormTest, RebuildsWhenTheChartWasBuiltAgain) {
  OpenInfo(3);
  const int build = chart->BuildCount();
  // Another chart in the chart window: the analysis follows when it is activated.
  ShowVariablesChart(Request(1), &caller, QStringLiteral("Variables Chart Setup Form"));
  EXPECT_GT(chart->BuildCount(), build);
  EXPECT_TRUE(Report().startsWith("Mean and Range"));
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(info, &activate);
  EXPECT_TRUE(Report().startsWith("X and Moving Range Chart: Width"));
  EXPECT_EQ(info->StatusPanel->text(), "Point Count: 24");
  EXPECT_TRUE(Report().contains("Cannot Perform ANOVA - No Within Variation Found!"));
  EXPECT_EQ(info->Grid().Cell(2, 0), "X");  // no "n" for individuals
}

TEST_F(ChartInfoFormTest, ReturnAndCloseShowTheChart) {
  OpenInfo(3);
  chart->hide();
  info->ReturnAction->trigger();
  EXPECT_TRUE(chart->isVisible());
  chart->hide();
  info->CloseFormAction->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(info.isNull());  // destroyed, made again on the next use
  EXPECT_TRUE(chart->isVisible());
  chart->Button_ChartInformation->click();
  auto* again = dynamic_cast<TForm_CChart_Info*>(FormFor(VariablesChartAnalysisCommand));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
  // The decimals and report sizes chosen last stay for the program run.
  again->DecimalSpinEdit->setValue(2);
  again->IncreaseFontAction->trigger();
  again->CloseFormAction->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  chart->ChartInformationAction->trigger();
  auto* third = dynamic_cast<TForm_CChart_Info*>(FormFor(VariablesChartAnalysisCommand));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->DecimalSpinEdit->value(), 2);
  EXPECT_EQ(third->BodySize, ChartInfoBodySize + 1);
  EXPECT_EQ(third->Grid().Cell(3, 1), "11.00");
}

}  // namespace
