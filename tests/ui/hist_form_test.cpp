// The "Histogram" window under the offscreen platform, started with a run filled as
// Explore fills it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "explore/explore_selection.h"
#include "explore/forms/hist_form.h"
#include "ui/messages.h"

using namespace sorvel;

namespace {

// Directory of example files, from which process.sorvel is loaded for every test.
const std::string Examples = std::string(SORVEL_SOURCE_DIR) + "/examples/";

class HistFormTest : public ::testing::Test {
 protected:
  // Data is loaded before the form is made, and the form is shown and exposed so visibility and
  // widths are real.
  void SetUp() override {
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(Examples + "process.sorvel").Ok);
    form = std::make_unique<THistForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  // Restores the shared state the tests change: data, report title, black-and-white flag and
  // recorder.
  void TearDown() override {
    form.reset();
    ResetDataState();
    SharedReportTitle().clear();
    ChartBlackWhite() = false;
    SetMessageRecorder(nullptr);
  }
  // Builds the run from the selection as Explore does. An error string fails the test; otherwise
  // the histogram starts with that run.
  void Start(const TExploreSelection& sel) {
    TRunInfo ri;
    ASSERT_EQ(BuildExploreRun(DataList(), sel, ri), "");
    form->StartHistogram(ri);
  }
  // Returns the first chart series with this kind and title, or null. Tests use it to tell whether
  // an option added or removed a line.
  const TChartSeries* Series(TSeriesKind kind, const std::string& title) {
    for (const auto& s : form->ChartView->Chart().Series)
      if (s.Kind == kind && s.Title == title) return &s;
    return nullptr;
  }
  TMessageLog messages;
  std::unique_ptr<THistForm> form;
};

TEST_F(HistFormTest, SetListAndTitles) {
  // The shared report title becomes the first line of the chart title.
  SharedReportTitle() = "Shafts";
  Start({{}, 2, {3}, ""});  // Diameter by Machine
  // Three sets: "(All)" followed by each Machine value.
  ASSERT_EQ(form->ListBox_Sets->count(), 3);
  EXPECT_EQ(form->ListBox_Sets->item(0)->text(), QStringLiteral("(All)"));
  EXPECT_EQ(form->ListBox_Sets->item(2)->text(), QStringLiteral("M2"));
  const TChart& c = form->ChartView->Chart();
  EXPECT_EQ(c.Title, (std::vector<std::string>{"Shafts", "Histogram: (All)"}));
  EXPECT_EQ(c.Bottom.Title, "Shaft diameter (mm)");
  EXPECT_EQ(form->Histogram().n, 99);
  // Choosing a row redraws for that set only, so n falls below the 99 of all rows.
  form->ListBox_Sets->setCurrentRow(2);
  EXPECT_EQ(form->ChartView->Chart().Title.back(), "Histogram: Machine (M2)");
  EXPECT_LT(form->Histogram().n, 99);
  // The label shows the histogram's SizeUsed text unchanged.
  EXPECT_EQ(form->Label_SizeUsed->text().toStdString(), form->Histogram().SizeUsed);
}

TEST_F(HistFormTest, OptionsRedraw) {
  // A dependent variable with no grouping gives a single set.
  Start({{2}, 0, {}, ""});
  ASSERT_EQ(form->ListBox_Sets->count(), 1);  // one set: no "(All)"
  EXPECT_EQ(form->ChartView->Chart().Title.back(), "Histogram: Shaft diameter (mm)");
  EXPECT_NE(Series(TSeriesKind::Lines, "Specifications"), nullptr);  // ticked at start
  // Each trigger toggles the option. Specifications starts ticked, so this removes its lines.
  form->SpecificationsAction->trigger();
  EXPECT_EQ(Series(TSeriesKind::Lines, "Specifications"), nullptr);
  form->ProcessLimitsAction->trigger();
  EXPECT_NE(Series(TSeriesKind::Lines, "Process Limits"), nullptr);
  // The normal curve is added as a single Line series.
  form->CheckBox_NormalCurve->setChecked(true);
  EXPECT_NE(Series(TSeriesKind::Line, "Normal Curve"), nullptr);
  form->RelativeAction->trigger();
  EXPECT_EQ(form->ChartView->Chart().Panels[0].Left.Title, "Relative Frequency");
  // Polygons replace the bars with a line titled after the relative axis, and the chart title's
  // prefix changes to match.
  form->RadioButton_Polygons->setChecked(true);
  EXPECT_NE(Series(TSeriesKind::Line, "Relative Frequency"), nullptr);
  EXPECT_EQ(form->ChartView->Chart().Title.back(), "Frequency Polygon: Shaft diameter (mm)");

  form->CheckBox_IntervalSize->setChecked(true);
  EXPECT_TRUE(form->Edit_IntervalSize->isVisible());
  // The typed size takes effect on Enter, and the label shows it in brackets.
  form->Edit_IntervalSize->setText("0.01");
  QTest::keyClick(form->Edit_IntervalSize, Qt::Key_Return);
  EXPECT_EQ(form->Label_SizeUsed->text(), QStringLiteral("Size Used: (0.01)"));
  EXPECT_DOUBLE_EQ(form->Histogram().g, 0.01);
}

TEST_F(HistFormTest, TooManyIntervalsIsShownAndTheAutomaticSizeUsed) {
  Start({{2}, 0, {}, ""});
  const double automatic = form->Histogram().g;
  form->CheckBox_IntervalSize->setChecked(true);
  // An interval of 1e-9 would need too many intervals. The warning shows once and the automatic
  // size g is kept.
  form->Edit_IntervalSize->setText("1e-9");
  QTest::keyClick(form->Edit_IntervalSize, Qt::Key_Return);
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("Too Many Intervals!")});
  EXPECT_EQ(form->Histogram().g, automatic);
}

TEST_F(HistFormTest, ChangedColumnsClearTheWindow) {
  Start({{2}, 0, {}, ""});
  // With the column counter raised, CheckColumns empties both the set list and the chart.
  ++ColumnsChangeCount;
  form->CheckColumns();
  EXPECT_EQ(form->ListBox_Sets->count(), 0);
  EXPECT_TRUE(form->ChartView->Chart().Series.empty());
}

// A narrower window narrows the option panel (a third of the window; all the options need
// when there is room) instead of the chart; the options scroll inside it when they no
// longer fit. A Process If filter is named in the foot without asking for the file's
// modifications.
TEST_F(HistFormTest, ANarrowWindowNarrowsTheOptionsAndTheFootNamesTheFilter) {
  // The filter is parsed and applied to the data before the run is built, so the foot names it.
  TProcessIfChoice filter;
  std::string error;
  ASSERT_TRUE(ParseProcessIfText("Machine = M1", DataList(), filter, error)) << error;
  ApplyProcessIfChoice(filter, DataList());
  Start({{2}, 0, {}, ""});
  EXPECT_EQ(form->ChartView->Chart().Foot, std::vector<std::string>{"Process If: Machine = M1"});
  auto* box = form->findChild<QScrollArea*>(QStringLiteral("ScrollBox_Options"));
  ASSERT_NE(box, nullptr);
  // At 1200 the panel gets what the options need, at least 180, with no scroll bar. At 520 and 420
  // it is a third: 173 and 140.
  for (int width : {1200, 520, 420}) {
    SCOPED_TRACE(width);
    form->resize(width, 600);
    // Layout requests are flushed so the widths read below are final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(form->width(), width);
    EXPECT_GT(form->ChartView->width(), box->width());
    if (width == 1200) {
      EXPECT_GE(box->width(), 180);
      EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    } else {
      EXPECT_EQ(box->width(), width / 3);
    }
  }
  // At 420 pixels the options need more than their 140: they scroll across.
  EXPECT_TRUE(box->horizontalScrollBar()->isVisible());
}

TEST_F(HistFormTest, BlackAndWhite) {
  Start({{2}, 0, {}, ""});
  form->BlackWhiteAction->trigger();
  EXPECT_TRUE(form->ChartView->Chart().BlackWhite);
  const TChartSeries* bars = Series(TSeriesKind::Bars, "Frequency");
  ASSERT_NE(bars, nullptr);
  // In black and white, the first palette entry of the bars uses ChartSilver as its mono colour.
  EXPECT_EQ(bars->Palette[0].Mono, ChartSilver);
}

}  // namespace
