// "Capability/Performance Setup" and "Capability/Performance & Distribution Analysis" under
// the offscreen platform, driven by clicks on the example process data (Subgroup, Diameter
// with LSL 9.95, Target 10, USL 10.05, Machine, Shift, Date).
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "output/report_text.h"
#include "quality/forms/capability_plot_form.h"
#include "quality/forms/capability_setup_form.h"
#include "quality/forms/dist_calc_form.h"
#include "quality/forms/fixed_dist_param_form.h"
#include "quality/forms/register.h"
#include "shell/analysis_registry.h"
#include "ui/messages.h"
#include "ui/result_grid.h"
#include "ui/variable_lists.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// The example data is read from the source tree, whose path is fixed at build time by
// SORVEL_SOURCE_DIR.
const std::string ProcessFile = std::string(SORVEL_SOURCE_DIR) + "/examples/process.sorvel";

class CapabilityFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Distribution Calculations command opens its window through the registry; a test
    // run alone must not rely on another test having registered it.
    RegisterQualityForms();
    // Messages are recorded before the file is read, so any raised while loading are captured too.
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(ProcessFile).Ok);
    form = std::make_unique<TForm_CapabilitySetup>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    // The analysis window is deleted here if a test opened it. ResetForms then clears the windows
    // held by the registry, and the setup window and data go last.
    if (TForm_CapabilityPlot* plot = CapabilityPlotForm()) delete plot;
    ResetForms();
    form.reset();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  // Pick clicks the centre of the item's rectangle inside the list's viewport, as a user would. It
  // fails the test if no item has that name.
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
    // The press lands near the left edge at mid height, where a check or radio box's indicator
    // sits, rather than at the centre of a possibly wide widget.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
  }
  void Measure(const char* name) {
    // A measure is added the way a user does it: select it in the variable list, then press
    // Include.
    Pick(form->DataVarList, name);
    Click(form->Picker->IncludeBtn);
  }
  // Grid label -> value of the window's grid.
  std::string Cell(const TForm_CapabilityPlot& plot, const std::string& label) {
    const TTextGrid& g = plot.StringGrid_Param->Grid();
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cell(0, r) == label) return g.Cell(1, r);
    return "(none)";
  }
  int Rows(const TForm_CapabilityPlot& plot, const std::string& label) {
    int n = 0;
    // Each row whose label matches adds 1, since the bool comparison converts to 0 or 1.
    for (const auto& row : plot.Result().Grid) n += row.Label == label;
    return n;
  }
  TMessageLog messages;
  std::unique_ptr<TForm_CapabilitySetup> form;
};

TEST_F(CapabilityFormsTest, SetupShowsTheRadioGroupsItsChoicesNeed) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Capability/Performance Setup - process.sorvel"));
  // With no measure chosen the Action button stays disabled, and neither radio group is shown.
  EXPECT_FALSE(form->Button_Action->isEnabled());
  EXPECT_FALSE(form->RadioGroup_Measures->isVisible());
  EXPECT_FALSE(form->RadioGroup_Groups->isVisible());
  Measure("Diameter");
  EXPECT_TRUE(form->Button_Action->isEnabled());
  // One measure alone does not show the "Multiple Measures Represent" group. A second measure
  // does.
  EXPECT_FALSE(form->RadioGroup_Measures->isVisible());
  Measure("Subgroup");
  EXPECT_TRUE(form->RadioGroup_Measures->isVisible());
  EXPECT_EQ(form->RadioGroup_Measures->title(), QStringLiteral("Multiple Measures Represent:"));
  EXPECT_EQ(form->MeasuresRepresent->button(3)->text(), QStringLiteral("Repeated Measures"));
  Pick(form->DataVarList, "Machine");
  // Moving Machine into the groups box is what shows the "Groups Represent" group.
  Click(form->SpeedButton_GroupsIn);
  EXPECT_TRUE(form->RadioGroup_Groups->isVisible());
  EXPECT_EQ(form->RadioGroup_Groups->title(), QStringLiteral("Groups Represent:"));
  Click(form->MeasuresRepresent->button(1));
  EXPECT_EQ(CapabilityLoadKey(form->Setup()), 211);
  // Radio button 1 of the measures group maps to the option value "subgroups-in-rows".
  EXPECT_EQ(form->CurrentOptions().at("multiple-measures-represent"), "subgroups-in-rows");
}

TEST_F(CapabilityFormsTest, ActionOpensTheAnalysisOfEveryMachine) {
  Measure("Diameter");
  Pick(form->DataVarList, "Machine");
  Click(form->SpeedButton_GroupsIn);
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
  EXPECT_EQ(plot->windowTitle().left(46),
            QStringLiteral("Capability/Performance & Distribution Analysis"));
  // The list starts with "(All)", then one entry for each machine.
  ASSERT_GE(plot->ListBox_Selection->count(), 3);
  EXPECT_EQ(plot->ListBox_Selection->item(0)->text(), QStringLiteral("(All)"));
  EXPECT_EQ(plot->ListBox_Selection->item(1)->text(), QStringLiteral("M1"));
  EXPECT_EQ(plot->Label_Analysis->text(), QStringLiteral("(All)"));
  // USL comes from the example file's specification of 10.05 for Diameter.
  EXPECT_EQ(Cell(*plot, "USL"), "10.05");
  EXPECT_NE(Cell(*plot, "Cpk"), "(none)");
  EXPECT_FALSE(plot->Label_SizeUsed->text().isEmpty());

  // A machine's own sample.
  plot->ListBox_Selection->setCurrentRow(1);
  EXPECT_EQ(plot->Label_Analysis->text(), QStringLiteral("Analysis: Machine (M1)"));

  // Confidence intervals: one CI row under each of Cp, Cpk and Cpm.
  EXPECT_EQ(Rows(*plot, "CI"), 0);
  plot->IntervalsAction->trigger();
  // Three CI rows in total.
  EXPECT_EQ(Rows(*plot, "CI"), 3);
  EXPECT_EQ(plot->CurrentOptions().at("confidence-intervals"), "1");

  // The probability plot, linear against the fitted normal quantiles.
  plot->TabControl_Pages->setCurrentIndex(1);
  EXPECT_TRUE(plot->CheckBox_LinearPlot->isVisible());
  EXPECT_EQ(plot->ChartView->Chart().Panels[0].Left.Title, "Proportion");
  Click(plot->CheckBox_LinearPlot);
  // The linear plot titles its left axis with the measure's description instead of "Proportion".
  EXPECT_EQ(plot->ChartView->Chart().Panels[0].Left.Title, "Predicted Shaft diameter (mm)");
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.join("; ").toStdString();
}

// Options set into the analysis window show as the user's clicks would: the rows they add, the
// boxes they tick, and CurrentOptions gives them back.
TEST_F(CapabilityFormsTest, OptionsSetIntoTheAnalysisShowAsClicksDo) {
  Measure("Diameter");
  Pick(form->DataVarList, "Machine");
  Click(form->SpeedButton_GroupsIn);
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(Rows(*plot, "CI"), 0);
  const TOptions set = {{"confidence-intervals", "1"},
                        {"no-stats", "1"},
                        {"interval-size", "0.01"},
                        {"decimals", "3"}};
  // SetOptions applies options without any clicks, the way a command line would.
  plot->SetOptions(set);
  EXPECT_EQ(Rows(*plot, "CI"), 3);
  // "no-stats" set to 1 unticks Stats, and an interval size given ticks its box.
  EXPECT_FALSE(plot->CheckBox_Stats->isChecked());
  EXPECT_TRUE(plot->CheckBox_IntervalSize->isChecked());
  const TOptions shown = plot->CurrentOptions();
  // Every option set is given back with the same text by CurrentOptions.
  for (const auto& [name, text] : set) EXPECT_EQ(shown.at(name), text) << name;
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.join("; ").toStdString();
}

// A narrower window narrows the option panel (a third of the window, at most its 340
// pixels while the options fit) instead of the chart, and the chart's foot wraps instead
// of being cut.
TEST_F(CapabilityFormsTest, ANarrowWindowNarrowsTheOptionsAndWrapsTheFoot) {
  Measure("Diameter");
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
  auto* box = plot->findChild<QScrollArea*>(QStringLiteral("ScrollBox_Options"));
  ASSERT_NE(box, nullptr);
  const std::size_t footLines = plot->ChartView->Chart().Foot.size();
  ASSERT_GT(footLines, 0u);  // the indices
  // 1400 pixels leaves the panel at full width. At 900 and 420 the panel takes a third, 300 and
  // 140 pixels.
  for (int width : {1400, 900, 420}) {
    SCOPED_TRACE(width);
    plot->resize(width, 700);
    // Posted layout requests are processed now so the widths read below are the resized ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(plot->width(), width);
    if (width == 1400) {
      EXPECT_GE(box->width(), 340);
    } else {
      EXPECT_EQ(box->width(), width / 3);
    }
    EXPECT_GT(plot->ChartView->width(), box->width());
    // grab() paints the chart once, which makes it lay out its foot at the current width.
    plot->ChartView->grab();  // lays the chart out at its width
    const TChartLayout& l = plot->ChartView->Layout();
    if (width == 420) {
      // At 420 pixels the foot needs more lines than the chart's own foot text. At the wider sizes
      // it keeps exactly those lines.
      EXPECT_GT(l.FootLines.size(), footLines);
    } else {
      EXPECT_EQ(l.FootLines, plot->ChartView->Chart().Foot);
    }
  }
}

TEST_F(CapabilityFormsTest, PerformanceSetsTheDistributionAsideAndBack) {
  Measure("Diameter");
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  // Weibull is chosen first so the test can see it set aside and brought back.
  plot->ComboBox_Dist->setCurrentIndex(DistWeibull);
  EXPECT_EQ(plot->Result().Fit.Code, DistWeibull);
  // Performance mode resets the distribution to none and hides both the family list and the fit
  // box.
  Click(plot->RadioButton_Performance);
  EXPECT_EQ(plot->ComboBox_Dist->currentIndex(), DistNone);
  EXPECT_FALSE(plot->ComboBox_Dist->isVisible());
  EXPECT_FALSE(plot->CheckBox_Fit->isVisible());
  EXPECT_EQ(plot->CheckBox_Capability->text(), QStringLiteral("Performance"));
  EXPECT_NE(Cell(*plot, "Ppk"), "(none)");
  // The Var(Total) cell must carry "(100.0%)".
  EXPECT_NE(Cell(*plot, "Var(Total)").find("(100.0%)"), std::string::npos);
  Click(plot->RadioButton_Capability);
  // Back in capability mode the earlier Weibull choice returns, with its Cpk(E) row.
  EXPECT_EQ(plot->ComboBox_Dist->currentIndex(), DistWeibull);
  EXPECT_TRUE(plot->ComboBox_Dist->isVisible());
  EXPECT_NE(Cell(*plot, "Cpk(E)"), "(none)");
}

TEST_F(CapabilityFormsTest, ADataChangeClearsTheWindowAndAsksTheSetupAgain) {
  Measure("Diameter");
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  ASSERT_GT(plot->ListBox_Selection->count(), 0);
  // CheckData reports false while the data rules are unchanged. After DataRuleChanged it reports
  // true and empties the selection list, the result grid and the command line.
  EXPECT_FALSE(plot->CheckData());  // nothing changed
  DataRuleChanged();
  EXPECT_TRUE(plot->CheckData());
  EXPECT_EQ(plot->ListBox_Selection->count(), 0);
  EXPECT_TRUE(plot->Result().Grid.empty());
  EXPECT_EQ(plot->CommandLine(), "");
}

TEST_F(CapabilityFormsTest, FixedParametersChooseTheirModelAndHeadTheGrid) {
  Measure("Diameter");
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  // Set Parameters opens the fixed-parameter dialog, which the plot window keeps and returns from
  // FixedDialog.
  Click(plot->Button_SetParameters);
  TForm_FixedDistParam* dialog = plot->FixedDialog();
  ASSERT_TRUE(dialog->isVisible());
  dialog->ComboBox1->setCurrentIndex(static_cast<int>(TFixedDistType::Normal));
  // The fixed Normal model has mean 10 and standard deviation 0.02.
  dialog->Edits[0]->setText(QStringLiteral("10"));
  dialog->Edits[1]->setText(QStringLiteral("0.02"));
  // Applying the dialog selects Normal in the family list and heads the grid with a "Normal"/"Set"
  // row.
  Click(dialog->Button_Action);
  EXPECT_EQ(plot->ComboBox_Dist->currentIndex(), DistNormal);
  ASSERT_FALSE(plot->Result().Grid.empty());
  EXPECT_EQ(plot->Result().Grid[0].Label, "Normal");
  EXPECT_EQ(plot->Result().Grid[0].Value, "Set");
  const TOptions o = plot->CurrentOptions();
  EXPECT_EQ(o.at("fixed-distribution-type"), "normal");
  EXPECT_EQ(o.at("fixed-parameters"), "10,0.02");
  // R: 100 * pnorm(9.95, 10, 0.02)
  EXPECT_EQ(Cell(*plot, "Est %Below Spec"), "0.621");
  // Another family in the list sets them aside.
  plot->ComboBox_Dist->setCurrentIndex(DistUniform);
  // Choosing Uniform drops the fixed options and puts the grid's "Stats" row back on top.
  EXPECT_EQ(plot->CurrentOptions().count("fixed-distribution-type"), 0u);
  EXPECT_EQ(plot->Result().Grid[0].Label, "Stats");
}

TEST_F(CapabilityFormsTest, DistributionCalculationsAnswerAsTheCommandDoes) {
  Measure("Diameter");
  Pick(form->DataVarList, "Machine");
  Click(form->SpeedButton_GroupsIn);
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  plot->ComboBox_Dist->setCurrentIndex(DistWeibull);
  // Row 1 is M1, so the calculator opens on that machine's Weibull fit.
  plot->ListBox_Selection->setCurrentRow(1);  // M1
  ASSERT_TRUE(plot->Button_DistCalc->isVisible());
  Click(plot->Button_DistCalc);
  // The calculator is opened through the registry under the command's name, which is why SetUp
  // registers the quality windows.
  auto* calc = qobject_cast<TForm_DistCalc*>(FormFor(DistributionCalculationsCommand));
  ASSERT_NE(calc, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(calc));
  EXPECT_EQ(calc->Label_DistTitle->text(), QStringLiteral("Distribution: Weibull (2 Param)"));
  EXPECT_EQ(calc->Label_MeasureTitle->text(), QStringLiteral("Analysis: Machine (M1)"));

  calc->Edit_Value->setFocus();
  calc->Edit_Value->selectAll();
  QTest::keyClicks(calc->Edit_Value, QStringLiteral("10.01"));
  // Return commits the typed value, and the calculator answers in Edit_Result.
  QTest::keyClick(calc->Edit_Value, Qt::Key_Return);
  const QString answer = calc->Edit_Result->text();
  ASSERT_NE(answer, QStringLiteral("Error"));
  // The command run with the calculator's options prints the same answer.
  const TAnalysis* command = AnalysisRegistry().Find(DistributionCalculationsCommand);
  ASSERT_NE(command, nullptr);
  const TOptions options = calc->CurrentOptions();
  EXPECT_EQ(options.at("distribution"), "weibull-2-param");
  // With M1 at list row 1, the "select" option reads "2".
  EXPECT_EQ(options.at("select"), "2");
  const TOutcome out =
      RunValidated(*command, options, &DataList(), CurrentDataRules(), {}, {}, nullptr);
  const std::string text = ReportPlainText(out.Report);
  EXPECT_NE(text.find("Analysis: Machine (M1)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Est. Proportion Below: " + answer.toStdString() + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Observed Below: " + calc->Edit_Observed->text().toStdString() + "\n"),
            std::string::npos)
      << text;

  // The labels follow the distribution and the sample.
  plot->ComboBox_Dist->setCurrentIndex(DistNormal);
  EXPECT_EQ(calc->Label_DistTitle->text(), QStringLiteral("Distribution: Normal"));
  plot->ListBox_Selection->setCurrentRow(0);
  EXPECT_EQ(calc->Label_MeasureTitle->text(), QStringLiteral("Analysis: (All)"));
  EXPECT_NE(calc->Edit_Result->text(), answer);
  // No model without a distribution, nor in performance mode: the command is hidden.
  plot->ComboBox_Dist->setCurrentIndex(DistNone);
  EXPECT_FALSE(plot->Button_DistCalc->isVisible());
  EXPECT_EQ(calc->Label_DistTitle->text(), QStringLiteral("Distribution:"));
  EXPECT_EQ(calc->Edit_Result->text(), QStringLiteral("Error"));
  plot->ComboBox_Dist->setCurrentIndex(DistNormal);
  EXPECT_TRUE(plot->Button_DistCalc->isVisible());
  // Performance mode hides the command too, even with Normal chosen.
  Click(plot->RadioButton_Performance);
  EXPECT_FALSE(plot->Button_DistCalc->isVisible());
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.join("; ").toStdString();
}

}  // namespace

// A set variable in the setup gives the window its set selector; a set analyses only its
// cases and the command line carries it.
TEST_F(CapabilityFormsTest, TheSetSelectorAnalysesOneSetsCases) {
  Measure("Diameter");
  Pick(form->DataVarList, "Shift");
  // Shift goes to the set box, which gives the plot window a set selector.
  Click(form->Edit_Set->SelectBtn);
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
  ASSERT_TRUE(plot->ComboBox_Set->isVisible());
  // The selector holds "Set=All" first, then one entry for each set. All cases count n = 99.
  ASSERT_EQ(plot->ComboBox_Set->count(), 4);
  EXPECT_EQ(plot->ComboBox_Set->itemText(0), QStringLiteral("Set=All"));
  EXPECT_EQ(plot->Result().n, 99);
  EXPECT_EQ(plot->CurrentOptions().at("set"), "all");
  const int late = plot->ComboBox_Set->findText(QStringLiteral("Set=Late"));
  ASSERT_GE(late, 1);
  // Choosing Late restricts the analysis to Late's 32 cases. The grid, the options and the command
  // line follow.
  plot->ComboBox_Set->setCurrentIndex(late);
  EXPECT_EQ(plot->Result().n, 32);
  EXPECT_EQ(Cell(*plot, "n"), "32");
  EXPECT_EQ(plot->CurrentOptions().at("set"), "Late");
  EXPECT_NE(plot->CommandLine().find("--set Late"), std::string::npos) << plot->CommandLine();
  plot->ComboBox_Set->setCurrentIndex(plot->ComboBox_Set->findText(QStringLiteral("Set=Night")));
  EXPECT_EQ(plot->Result().n, 31);
  // Index 0 brings back all 99 cases.
  plot->ComboBox_Set->setCurrentIndex(0);
  EXPECT_EQ(plot->Result().n, 99);
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.join("; ").toStdString();
}

TEST_F(CapabilityFormsTest, NoSetVariableNoSetSelector) {
  Measure("Diameter");
  Click(form->Button_Action);
  TForm_CapabilityPlot* plot = CapabilityPlotForm();
  ASSERT_NE(plot, nullptr);
  // Without a set variable the selector stays hidden, and the command line has no "--set" option.
  EXPECT_FALSE(plot->ComboBox_Set->isVisible());
  EXPECT_EQ(plot->CommandLine().find("--set "), std::string::npos) << plot->CommandLine();
}
