// The "Plots" window under the offscreen platform, started with a run filled as Explore
// fills it.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "explore/explore_selection.h"
#include "explore/forms/plot_form.h"
#include "ui/messages.h"
#include "ui/shell_services.h"

using namespace sorvel;

namespace {

// SORVEL_SOURCE_DIR comes from the build, so the example data is read from the source tree
// whatever the working directory.
const std::string Examples = std::string(SORVEL_SOURCE_DIR) + "/examples/";

// Fixture that loads the process example and opens the Plots window on one explore run, the same
// run in every test.
class PlotFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(Examples + "process.sorvel").Ok);
    form = std::make_unique<TPlot_Form>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TRunInfo ri;
    // An empty returned string means the run was built. The selection takes column 2 against
    // grouping column 4.
    ASSERT_EQ(BuildExploreRun(DataList(), {{}, 2, {4}, ""}, ri), "");  // Diameter by Shift
    // Started without options, so the window has no command line until a test restarts it with
    // some.
    form->StartPlots(ri);
  }
  // ChartBlackWhite is program-wide and is set by the black-and-white test, so it is put back here
  // along with the data state.
  void TearDown() override {
    form.reset();
    ResetDataState();
    ChartBlackWhite() = false;
    SetMessageRecorder(nullptr);
  }
  const TChart& Chart() { return form->ChartView->Chart(); }
  // Finds a series by kind and title in the current chart. It returns the first match, or nullptr
  // when the option that draws that series is off.
  const TChartSeries* Series(TSeriesKind kind, const std::string& title) {
    for (const auto& s : Chart().Series)
      if (s.Kind == kind && s.Title == title) return &s;
    return nullptr;
  }
  TMessageLog messages;
  std::unique_ptr<TPlot_Form> form;
};

TEST_F(PlotFormTest, PlotListAndFirstPlot) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Plots - process.sorvel"));
  ASSERT_EQ(form->ListBox_Plots->count(), 8);
  EXPECT_EQ(form->ListBox_Plots->item(0)->text(), QStringLiteral("B & W (outliers)"));
  EXPECT_EQ(form->ListBox_Plots->item(7)->text(), QStringLiteral("t CMD (LSD)"));
  EXPECT_EQ(form->ListBox_Plots->currentRow(), 0);
  EXPECT_EQ(Chart().Title, std::vector<std::string>{"Box & Whisker Plots"});
  EXPECT_EQ(Chart().Bottom.Title, "Shift");
  EXPECT_EQ(Chart().Panels[0].Left.Title, "Shaft diameter (mm)");
  // The grouping column has three levels, one group per level.
  ASSERT_EQ(form->Result().Groups.size(), 3u);
  EXPECT_EQ(form->Result().Groups[1].Title, "Late");
  // The column's limits are drawn at start ("Display Specifications" ticked).
  EXPECT_NE(Series(TSeriesKind::Segments, "USL"), nullptr);
}

// Edit > "Copy Command Line" is there only while the window's run is one the command builds
// from options (Oneway ANOVA's group range is none).
TEST_F(PlotFormTest, CopyCommandLineOnlyForASelectionsRun) {
  // Emits the menu's aboutToShow as opening it would, so the window updates the action's
  // visibility before it is checked.
  QMetaObject::invokeMethod(form->EditMenu, "aboutToShow");
  EXPECT_FALSE(form->CopyCommandLineAction->isVisible());
  EXPECT_EQ(form->CommandLine(), "");

  TRunInfo ri;
  ASSERT_EQ(BuildExploreRun(DataList(), {{}, 2, {4}, ""}, ri), "");
  // The same run restarted with the options the command builds from, which makes the action
  // visible.
  form->StartPlots(ri, TOptions{{"dependent-variable", "2"}, {"independent-variables", "4"}});
  QMetaObject::invokeMethod(form->EditMenu, "aboutToShow");
  ASSERT_TRUE(form->CopyCommandLineAction->isVisible());
  // The clipboard is cleared first, so the text read back can only come from the action.
  QGuiApplication::clipboard()->clear();
  form->CopyCommandLineAction->trigger();
  const std::string line = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(line.rfind("sorvelstats-cli plots ", 0), 0u) << line;
  EXPECT_NE(line.find("--dependent-variable"), std::string::npos) << line;
}

TEST_F(PlotFormTest, OptionsRedrawTheSelectedPlot) {
  form->ListBox_Plots->setCurrentRow(2);  // Mean (CI)
  // Title[1] is the chart's second title line, which names the interval kind.
  EXPECT_EQ(Chart().Title[1], "95.00% Confidence Intervals");
  form->PooledAction->trigger();
  EXPECT_EQ(Chart().Title[1], "95.00% Confidence Intervals (Pooled)");
  EXPECT_TRUE(form->Result().Pooled);

  form->SampleSizeAction->trigger();
  // Turning on sample sizes adds labels along the top of the bottom axis.
  EXPECT_EQ(Chart().Bottom.TopLabels.size(), 4u);
  // Specifications start ticked, so this trigger turns them off and removes the USL segment.
  form->SpecificationsAction->trigger();
  EXPECT_EQ(Series(TSeriesKind::Segments, "USL"), nullptr);
  form->GridLinesAction->trigger();
  EXPECT_TRUE(Chart().Panels[0].Left.Grid);

  // The width scrollbar is a percentage: 80 becomes a box width of 0.8.
  form->ScrollBar_PlotWidth->setValue(80);
  EXPECT_EQ(form->ScrollBar_PlotWidth->toolTip(), QStringLiteral("Plot Width = 80%"));
  EXPECT_DOUBLE_EQ(Series(TSeriesKind::Candles, "Box")->BoxWidth, 0.8);
  form->UpDown_LineThickness->setValue(5);
  EXPECT_EQ(form->UpDown_LineThickness->toolTip(), QStringLiteral("Line Thickness = 5"));
  // Thickness 5 is asked for, but the drawn pen is capped at 3.
  EXPECT_DOUBLE_EQ(Series(TSeriesKind::Candles, "Box")->PenWidth, 3);  // at most 3

  // The fifth entry of the decimals group is the three-decimal choice, as the axis format and the
  // menu title both confirm.
  QAction* three = form->AxisDecimalsGroup->actions()[4];
  three->trigger();
  EXPECT_EQ(Chart().Panels[0].Left.Format, "#,##0.000");
  EXPECT_EQ(form->AxisDecimalsMenu->title(), QStringLiteral("Axis Decimal &Places (3)"));
}

TEST_F(PlotFormTest, ComparisonPlotsAndNaturalTolerances) {
  form->ListBox_Plots->setCurrentRow(6);
  EXPECT_EQ(Chart().Title[0], "Tukey Critical Mean Differences");
  EXPECT_EQ(Series(TSeriesKind::Candles, "Box")->BoxFill.Color, 0x00FFFFu);
  form->ListBox_Plots->setCurrentRow(5);
  EXPECT_EQ(Chart().Title,
            (std::vector<std::string>{"Natural Tolerances", "(Assuming Normality)"}));
  // One natural-tolerance polygon for each of the three groups.
  EXPECT_EQ(Series(TSeriesKind::Polygons, "Natural Tolerance")->Polygons.size(), 3u);
  form->BlackWhiteAction->trigger();
  EXPECT_TRUE(Chart().BlackWhite);
}

TEST_F(PlotFormTest, ChangedColumnsClearTheChart) {
  // Bumping the program-wide column change count stands in for the columns changing elsewhere.
  // Activated notices the change and empties the chart.
  ++ColumnsChangeCount;
  form->Activated();
  EXPECT_TRUE(Chart().Series.empty());
  // After the change, picking another plot does not redraw; the chart stays empty until the window
  // is opened again.
  form->ListBox_Plots->setCurrentRow(3);  // nothing is drawn until opened again
  EXPECT_TRUE(Chart().Series.empty());
}

TEST_F(PlotFormTest, ReadoutShowsTheValueUnderTheMouse) {
  // The resize and the two waits let the chart lay itself out. Without them Layout() has no panels
  // to map through.
  form->resize(900, 640);
  QTest::qWait(20);
  form->ChartView->update();
  QTest::qWait(20);
  const TChartLayout& l = form->ChartView->Layout();
  ASSERT_FALSE(l.Panels.empty());
  const TPlotGroup& g = form->Result().Groups[0];
  // The pixel of the first group's median: MapX(0) places the first group and MapY maps the median
  // on the first panel.
  const QPoint at(static_cast<int>(l.MapX(0)), static_cast<int>(l.MapY(0, g.Median)));
  QTest::mouseMove(form->ChartView, at);
  EXPECT_TRUE(form->Label_Y->text().startsWith(QStringLiteral("Y=")))
      << form->Label_Y->text().toStdString();
}

// The chart windows' Help menu opens the help contents as every window's does.
TEST_F(PlotFormTest, HelpMenuHasContents) {
  // Empty help pages in a temporary folder, pointed to by SORVEL_HELP_DIR, are enough for Contents
  // to find an index page.
  QTemporaryDir help;
  for (const char* page : {"index.html", "topic4200.html"}) {
    QFile f(help.filePath(QString::fromLatin1(page)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  qputenv("SORVEL_HELP_DIR", help.path().toUtf8());
  QStringList launched;
  // Replaces the address launcher so nothing is opened; it records the launched file name and
  // reports success.
  SetAddressLauncher([&](const QString& address) {
    launched << QUrl(address).fileName();
    return true;
  });
  ASSERT_EQ(form->HelpMenu->actions().value(0), form->ContentsAction);
  EXPECT_EQ(form->ContentsAction->text(), QStringLiteral("&Contents"));
  form->ContentsAction->trigger();
  EXPECT_EQ(launched, QStringList{QStringLiteral("index.html")});
  // Restores the launcher and the environment so later tests use the real help lookup.
  SetAddressLauncher({});
  qunsetenv("SORVEL_HELP_DIR");
}

}  // namespace
