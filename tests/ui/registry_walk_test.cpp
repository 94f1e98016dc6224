// One walk over the analysis registry: every analysis that has a window opens with options
// its command accepts, and once filled from a small data set its report is the command
// line's for the same options and for the line its Edit > "Copy Command Line" gives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "distributions/forms/binomial_form.h"
#include "distributions/forms/exponential_form.h"
#include "distributions/forms/geometric_form.h"
#include "distributions/forms/hypergeometric_form.h"
#include "distributions/forms/omega2_form.h"
#include "distributions/forms/poisson_dist_form.h"
#include "distributions/forms/power_form.h"
#include "distributions/forms/random_form.h"
#include "distributions/forms/sample_size_form.h"
#include "explore/explore_tables.h"
#include "explore/forms/descriptive_form.h"
#include "explore/forms/explore_form.h"
#include "explore/forms/frequency_plot_form.h"
#include "explore/forms/hist_form.h"
#include "explore/forms/plot_form.h"
#include "explore/forms/scatter_form.h"
#include "explore/frequency_plot.h"
#include "explore/histogram.h"
#include "explore/plots.h"
#include "explore/scatter_plot.h"
#include "hypothesis/forms/cmd_form.h"
#include "hypothesis/forms/corr_matrix_form.h"
#include "hypothesis/forms/correlation_form.h"
#include "hypothesis/forms/crosstabs_form.h"
#include "hypothesis/forms/ems_form.h"
#include "hypothesis/forms/mcnemar_form.h"
#include "hypothesis/forms/mean_dispersion_form.h"
#include "hypothesis/forms/np_form.h"
#include "hypothesis/forms/oneway_form.h"
#include "hypothesis/forms/poisson_form.h"
#include "hypothesis/forms/proportion_form.h"
#include "hypothesis/forms/statistic_calculator_form.h"
#include "hypothesis/forms/z_score_form.h"
#include "menu_access_keys.h"
#include "numerics/intervals.h"
#include "output/chart.h"
#include "output/grid_print.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "quality/capability_analysis.h"
#include "quality/chart_analysis.h"
#include "quality/control_test_selection.h"
#include "quality/forms/attr_chart_form.h"
#include "quality/forms/attr_setup_form.h"
#include "quality/forms/autocorrelation_form.h"
#include "quality/forms/capability_form.h"
#include "quality/forms/capability_plot_form.h"
#include "quality/forms/capability_setup_form.h"
#include "quality/forms/chart_info_form.h"
#include "quality/forms/control_limit_form.h"
#include "quality/forms/control_tests_dialog.h"
#include "quality/forms/dist_calc_form.h"
#include "quality/forms/ewma_cusum_form.h"
#include "quality/forms/msa_form.h"
#include "quality/forms/study_form.h"
#include "quality/forms/var_chart_form.h"
#include "quality/forms/var_setup_form.h"
#include "quality/variables_control_charts.h"
#include "shell/analysis_registry.h"
#include "shell/command_line_text.h"
#include "shell/forms/register_forms.h"
#include "ui/analysis_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"
#include "ui/result_grid.h"
#include "ui/variable_lists.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// Fixture names are relative to the source tree's examples folder; those starting with
// ../tests/golden reach test data beside it.
const std::string Examples = std::string(SORVEL_SOURCE_DIR) + "/examples/";

// A line as a POSIX shell splits it, for the words ShellQuote writes: blanks between
// words, single quotes around any part, a backslash before a quote.
std::vector<std::string> ShellWords(const std::string& line) {
  // Splits the line as a POSIX shell would for the words ShellQuote writes. Only a space separates
  // words, so runs of spaces yield no empty words. inWord marks that a word has begun, so '' on
  // its own still yields an empty argument. Traced example: a 'b c' d\'e gives a, then b c, then
  // d'e.
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false, escaped = false;
  for (char c : line) {
    // After a backslash the next character is taken literally, even a quote or a space.
    if (escaped) {
      word += c;
      escaped = false;
    } else if (quoted) {
      // Inside quotes every character is literal up to the closing quote, and a backslash there is
      // kept as it is.
      if (c == '\'')
        quoted = false;
      else
        word += c;
    } else if (c == '\'') {
      quoted = inWord = true;
    } else if (c == '\\') {
      escaped = inWord = true;
    } else if (c == ' ') {
      // A word is pushed only once one has begun, so repeated blanks add nothing.
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  // The last word has no blank after it, so it is pushed here.
  if (inWord) words.push_back(word);
  return words;
}

// Types into a box as the user does, then leaves it.
void Type(QLineEdit* edit, const QString& text) {
  // selectAll makes the typed text replace what the box held. The Tab moves focus away, so
  // whatever the window does on leaving a box runs just as it would for a user.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Clicks the item of a variable list named `name`, selecting it alone.
void PickItem(QListWidget* list, const char* name) {
  // Matches each item by ItemName and clicks the centre of the first match in the viewport. A
  // missing name records a failure without stopping the row.
  for (int i = 0; i < list->count(); ++i)
    if (ItemName(list->item(i)) == QLatin1String(name)) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->item(i)).center());
      return;
    }
  ADD_FAILURE() << "no variable " << name;
}

// Chooses a combo box's item with the arrow keys, as a user tabbing to it does.
void Choose(QComboBox* box, const char* item) {
  // This ASSERT ends only this function, not the row. Moving one key press at a time gives the box
  // the same index changes a user would cause, each one emitting its signal.
  const int at = box->findText(QString::fromUtf8(item));
  ASSERT_GE(at, 0) << item;
  box->setFocus();
  while (box->currentIndex() < at) QTest::keyClick(box, Qt::Key_Down);
  while (box->currentIndex() > at) QTest::keyClick(box, Qt::Key_Up);
}

// On a check box's or radio button's indicator, not the empty room beside its text.
void ClickBox(QAbstractButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

// A null view gives an empty string, which the walk's ASSERT_FALSE(shown.empty()) then rejects.
std::string ReportOf(const TReportView* view) {
  return view ? ReportPlainText(view->Report()) : std::string();
}

// Every line ends with a newline, the last one included; no lines give an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// A user's click on a variable list's item.
void ClickItem(QListWidget* list, const QString& name) {
  // The same click as PickItem, for a name already held as a QString.
  for (int i = 0; i < list->count(); ++i)
    if (ItemName(list->item(i)) == name) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->item(i)).center());
      return;
    }
  ADD_FAILURE() << "no item " << name.toStdString();
}

// In Explore: Diameter by Machine, titled.
void SelectDiameterByMachine(TWNormal_Form& f) {
  // Reference mode is chosen first. Diameter then goes in through the dependent-variable button
  // and Machine through the reference picker's include button, before the title is typed.
  QTest::mouseClick(f.RadioButton_Reference, Qt::LeftButton);
  ClickItem(f.DataVarList, QStringLiteral("Diameter"));
  QTest::mouseClick(f.SpeedButton_DepVar, Qt::LeftButton);
  ClickItem(f.DataVarList, QStringLiteral("Machine"));
  QTest::mouseClick(f.ReferencePicker->IncludeBtn, Qt::LeftButton);
  QTest::keyClicks(f.Edit_Title, QStringLiteral("Shafts"));
}

// A graph window as the user reaches it: Explore's selection, then its Graphs menu item.
void OpenFromExplore(QAction* TWNormal_Form::*item) {
  // Opens the Explore window, gives it the selection, then triggers the Graphs item named by the
  // member pointer.
  auto* explore = dynamic_cast<TWNormal_Form*>(ShowForm(ExploreCommand));
  ASSERT_NE(explore, nullptr);
  SelectDiameterByMachine(*explore);
  (explore->*item)->trigger();
}

// The command's decimals as the report of a window without a decimals box has them.
int DefaultDecimals(const std::string& command) {
  // Parses the option's declared default with stoi; a missing analysis or option gives 0.
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  const TOptionSpec* spec = analysis ? analysis->FindOption("decimals") : nullptr;
  return spec ? std::stoi(spec->Default) : 0;
}

template <class TWrite>
std::string ReportText(TWrite write) {
  // Writes made while the TReportScope exists go to the local report. The inner block closes the
  // scope before the text is taken.
  TReport report;
  {
    TReportScope scope(report);
    write();
  }
  return ReportPlainText(report);
}

// One row per analysis window: the command's name, the data file loaded first, and the user's
// steps.
struct TWindowCase {
  std::string Command;
  std::string Fixture;  // a file in examples/ loaded into the editor first; empty: none
  // The user's settings, then Action; returns the report the window shows.
  std::function<std::string(QWidget&)> Fill;
  // A non-empty Skip makes both tests skip the row, with this reason.
  std::string Skip = {};  // why the row cannot run yet
};

const std::vector<TWindowCase>& WindowCases() {
  // Built once, on first use. The tests look rows up by Command, so their order does not matter.
  // Each Fill casts the widget to the form type of its command's window. A row for a command with
  // no window is never run, because the walk returns before looking for it.
  static const std::vector<TWindowCase> cases = {
      {"test-statistics", "",
       [](QWidget& w) {
         auto& f = static_cast<TTestStatForm&>(w);
         f.PageControl->setCurrentIndex(1);  // t
         TTestStatForm::TPage& page = f.Page(2);
         page.Tails->button(1)->click();
         Type(page.ValueEdit, QStringLiteral("2.1"));
         Type(page.Df1Edit, QStringLiteral("12"));
         f.Page(2).DecimalSpinEdit->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         // The report is read from the page's own rich edit, not from a window-wide one.
         return ReportOf(page.Richedit);
       }},
      {"sample-size", "",
       [](QWidget& w) {
         auto& f = static_cast<TSampleSizeForm&>(w);
         f.PageControl->setCurrentIndex(1);  // Variances
         // PageControlNamed finds a control by object name on the given page. The radio buttons
         // are reached by their order among that group's children.
         auto* sample = f.PageControlNamed(2, QStringLiteral("RadioGroup3"));
         sample->findChildren<QRadioButton*>().at(2)->click();  // Two-Sample
         auto* tails = f.PageControlNamed(2, QStringLiteral("RadioGroup4"));
         tails->findChildren<QRadioButton*>().at(0)->click();  // One-Tail
         Type(qobject_cast<QLineEdit*>(f.PageControlNamed(2, QStringLiteral("Vs1s2Edit"))),
              QStringLiteral("1.25"));
         QTest::mouseClick(f.Calc_Button, Qt::LeftButton);
         return ReportOf(f.RichEdit[1]);
       }},
      {"mean-dispersion-tests", "",
       [](QWidget& w) {
         auto& f = static_cast<TT_testForm&>(w);
         Type(f.Mean1Edit, QStringLiteral("10"));
         Type(f.Std1Edit, QStringLiteral("2"));
         Type(f.n1edit, QStringLiteral("10"));
         Type(f.mean2edit, QStringLiteral("12"));
         Type(f.Std2Edit, QStringLiteral("3"));
         Type(f.n2edit, QStringLiteral("12"));
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.OutputForm()->RichEdit);
       }},
      {"nonparametric-tests", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TNPForm&>(w);
         // Combo boxes are set by index, which depends on the column order of process.sorvel. The
         // comments name the item each index selects there.
         f.PageControl->setCurrentIndex(1);      // Define Reference
         f.ComboBox_Groups->setCurrentIndex(3);  // Shift: Early, Late
         f.ComboBox_Meas->setCurrentIndex(1);    // Diameter
         f.HypButtons[1]->click();
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"correlation-tests", "",
       [](QWidget& w) {
         auto& f = static_cast<TCorrelationForm&>(w);
         // Button ids pick the test and the hypothesis. The r boxes are filled by typing so that
         // each box's leave handling runs.
         f.Test->button(2)->click();  // Two-Dep.
         f.Hyp->button(1)->click();
         Type(f.r12Edit, QStringLiteral("0.5"));
         Type(f.r34Edit, QStringLiteral("0.3"));
         Type(f.r13edit, QStringLiteral("0.2"));
         Type(f.n1Edit, QStringLiteral("50"));
         f.ConfComboBox->setCurrentIndex(0);  // 90
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"oneway-anova", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TOnewayForm&>(w);
         f.ComboBox_Meas->setCurrentIndex(1);    // Diameter
         f.ComboBox_Groups->setCurrentIndex(2);  // Machine
         f.CheckBox_Pairwise->setChecked(true);
         f.ConfComboBox->setCurrentIndex(2);  // 99
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"autocorrelation", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_AutoCorrelation&>(w);
         Choose(f.ComboBox_Measure, "Diameter");
         f.SpinEdit_LagLow->setValue(2);
         f.SpinEdit_LagHigh->setValue(30);
         f.DecimalSpinEdit1->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"z-score-normal", "",
       [](QWidget& w) {
         auto& f = static_cast<TZscoreForm&>(w);
         Type(f.MeanEdit, QStringLiteral("12500"));
         Type(f.StdEdit, QStringLiteral("1250"));
         f.WantRadioGroup->button(1)->click();
         f.RadioGroup_Display->button(2)->click();  // ppm
         Type(f.XEdit, QStringLiteral("1350"));
         f.DecimalSpinEdit1->setValue(2);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"exponential", "",
       [](QWidget& w) {
         auto& f = static_cast<TExponentialForm&>(w);
         Type(f.MinEdit, QStringLiteral("2500"));
         Type(f.MeanEdit, QStringLiteral("4000.5"));
         f.WantRadioGroup->button(1)->click();
         ClickBox(f.CheckBox_Percent);
         Type(f.XEdit, QStringLiteral("0.025"));
         f.DecimalSpinEdit1->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      // The window seeds each run from the clock and its options carry that seed.
      {"random-sequences", "",
       [](QWidget& w) {
         auto& f = static_cast<TRandomForm&>(w);
         f.SpinEdit_From->setValue(5);
         f.SpinEdit_To->setValue(16);
         f.SpinEdit_Times->setValue(3);
         // After the click, the window's options carry the seed it used. The walk reads the
         // options after Fill, so both command-line runs take that same seed.
         f.RadioGroup_Output->button(1)->click();  // Vertical Columns
         QTest::mouseClick(f.CalcButton, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"poisson-rate-tests", "",
       [](QWidget& w) {
         auto& f = static_cast<TPoissonForm&>(w);
         f.RadioGroup_Sample->button(0)->click();
         Type(f.c1Edit, QStringLiteral("1200"));
         Type(f.c2Edit, QStringLiteral("2.5"));
         Type(f.n1edit, QStringLiteral("500"));
         f.HypRadioGroup->button(2)->click();
         f.ConfComboBox->setCurrentIndex(0);  // 90
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"proportion-tests", "",
       [](QWidget& w) {
         auto& f = static_cast<TProportionForm&>(w);
         // Check boxes are clicked on their indicator, so their toggle handlers run as they would
         // for a user.
         ClickBox(f.NPCheckBox1);
         ClickBox(f.ExactCheckBox);
         Type(f.p1Edit, QStringLiteral("1200"));
         Type(f.n1edit, QStringLiteral("5000"));
         Type(f.p2Edit, QStringLiteral("1100"));
         Type(f.n2edit, QStringLiteral("5000"));
         f.HypRadioGroup->button(1)->click();
         f.DecimalSpinEdit1->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"mcnemars-test", "",
       [](QWidget& w) {
         auto& f = static_cast<TMcNemarForm&>(w);
         ClickBox(f.CheckBox_Kappa);
         Type(f.a_Edit, QStringLiteral("1500"));
         Type(f.b_Edit, QStringLiteral("12"));
         Type(f.C_edit, QStringLiteral("25"));
         Type(f.d_edit, QStringLiteral("300"));
         f.HypRadioGroup->button(2)->click();
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"critical-mean-difference", "",
       [](QWidget& w) {
         auto& f = static_cast<TCMD_Form&>(w);
         f.Method_RadioGroup->button(1)->click();  // Bonferroni
         Type(f.AlphaEdit, QStringLiteral("0.1"));
         Type(f.GroupsEdit, QStringLiteral("6"));
         Type(f.MSEEdit, QStringLiteral("1500.25"));
         Type(f.dfMSEEdit, QStringLiteral("1200"));
         Type(f.n1Edit, QStringLiteral("8"));
         Type(f.n2Edit, QStringLiteral("11"));
         f.DecimalSpinEdit1->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"expected-mean-squares", "",
       [](QWidget& w) {
         auto& f = static_cast<TEMS_form&>(w);
         f.SpinEdit_Factors->setValue(4);
         // The arrays are indexed per factor. These calls change factors B and D, making B nested
         // in A and D nested in B, as the comments say.
         f.FixedRandom[1]->button(1)->click();
         f.SpinEdit_Levels[1]->setValue(5);
         f.CheckBox[1][0]->click();  // B in A
         f.FixedRandom[3]->button(1)->click();
         f.CheckBox[3][1]->click();  // D in B
         f.SpinEdit_Levels[2]->setValue(3);
         f.SpinEdit_n->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.OutputForm()->RichEdit);
       }},
      {"binomial", "",
       [](QWidget& w) {
         auto& f = static_cast<TBinomialDist&>(w);
         Type(f.PEdit, QStringLiteral("0.3"));
         Type(f.Nedit, QStringLiteral("25"));
         // The decimals are set before the radio click, because that click is what writes the
         // table.
         f.DecimalSpinEdit1->setValue(3);
         ClickBox(f.RadioButton_Proportion);  // writes the table
         return ReportOf(f.RichEdit);
       }},
      {"poisson", "",
       [](QWidget& w) {
         auto& f = static_cast<TPoissonDistForm&>(w);
         Type(f.LambdaEdit, QStringLiteral("2.5"));
         f.DecimalSpinEdit1->setValue(3);
         QTest::mouseClick(f.CalcButton, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"hypergeometric", "",
       [](QWidget& w) {
         auto& f = static_cast<THypergeometricForm&>(w);
         ClickBox(f.NPCheckBox1);
         Type(f.Edit_P, QStringLiteral("5"));
         Type(f.Edit_n, QStringLiteral("4"));
         Type(f.Edit_LotN, QStringLiteral("10"));
         QTest::mouseClick(f.CalcButton, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"geometric", "",
       [](QWidget& w) {
         auto& f = static_cast<TGeoDistForm&>(w);
         Type(f.PEdit, QStringLiteral(".25"));
         f.SpinEdit_Start->setValue(3);
         f.DecimalSpinEdit1->setValue(2);
         QTest::mouseClick(f.CalcButton, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"power-curves", "",
       [](QWidget& w) {
         auto& f = static_cast<TPowerForm&>(w);
         Type(f.Edit_Mean, QStringLiteral("1500"));
         Type(f.Edit_StdErr, QStringLiteral("250.5"));
         Type(f.Edit_Limit, QStringLiteral("1000"));
         Type(f.Edit_Interval, QStringLiteral("60"));
         f.DecimalSpinEdit1->setValue(2);
         QTest::mouseClick(f.CalcButton, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"omega-squared", "",
       [](QWidget& w) {
         auto& f = static_cast<TOmega2form&>(w);
         Type(f.Edit_SSE, QStringLiteral("1234.5"));
         Type(f.Edit_df, QStringLiteral("3"));
         Type(f.Edit_SST, QStringLiteral("5000"));
         Type(f.Edit_MSR, QStringLiteral("10.25"));
         QTest::mouseClick(f.CalcButton, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"descriptive-statistics", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TDescriptiveForm&>(w);
         // Unchecking the first column means the command line must carry the same column choice to
         // print the same report.
         f.ListBox_Columns->item(0)->setCheckState(Qt::Unchecked);
         f.DecimalSpinEdit->setValue(3);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"control-limit-calculations", "",
       [](QWidget& w) {
         auto& f = static_cast<TControl_Limit_Form&>(w);
         f.PageControl_cc->setCurrentIndex(6);  // p
         TControl_Limit_Form::TPage& page = f.Page(7);
         page.RadioGroup->button(1)->click();
         Type(page.Edit2, QStringLiteral("0.04"));
         Type(page.Edit3, QStringLiteral("50"));
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         // The report is the page's own rich edit, as for the test statistics.
         return ReportOf(page.RichEdit);
       }},
      {"capability", "",
       [](QWidget& w) {
         auto& f = static_cast<TCapabilityForm&>(w);
         Type(f.Edit_Mean, QStringLiteral("10.2"));
         Type(f.Edit_Std, QStringLiteral("0.9"));
         Type(f.Edit_USL, QStringLiteral("13"));
         // The target, distribution and study controls are clicked on their indicators, so each
         // one's toggle handler runs.
         ClickBox(f.CheckBox_Target);  // no target
         Type(f.Edit_LSL, QStringLiteral("7"));
         ClickBox(f.Dist->button(1));  // Nonnormal
         Type(f.Edit_UPL, QStringLiteral("14"));
         Type(f.Edit_LPL, QStringLiteral("7.5"));
         Type(f.Edit_OutUSL, QStringLiteral("0"));
         Type(f.Edit_OutLSL, QStringLiteral("0.2"));
         ClickBox(f.Study->button(0));  // Short-term
         f.DecimalSpinEdit->setValue(2);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      // The capability analysis hands over its sample options; the calculator's boxes are
      // what the command prints.
      {"distribution-calculations", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_DistCalc&>(w);
         // SetAnalysis passes in the options the capability analysis would hand over. The report
         // is the lines the window shows, one per line.
         f.SetAnalysis({{"measures", "Diameter"}, {"distribution", "weibull-2-param"}});
         ClickBox(f.Want->button(3));     // Value (Given Lower-Proportion)
         ClickBox(f.Display->button(2));  // ppm
         Type(f.Edit_Value, QStringLiteral("2500"));
         f.DecimalSpinEdit1->setValue(5);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return Lines(f.ShownLines());
       }},
      {"control-test-selection", "",
       [](QWidget& w) {
         auto& d = static_cast<TForm_ControlTests&>(w);
         // Each control array is indexed per test. These changes make the options differ from
         // those the dialog opened with.
         d.StdBoxes[2]->click();
         d.MRBoxes[1]->click();
         d.ParamEdits[3]->setValue(7);
         d.WindowEdits[8]->setValue(6);
         QTest::mouseClick(d.OKBtn, Qt::LeftButton);
         // The dialog shows no report: the command's report of what OK kept.
         TReport report;
         {
           TReportScope scope(report);
           // OK has stored the dialog's choice in ControlTestSettings, and that stored choice is
           // what this writes.
           WriteControlTestReport(ControlTestSettings());
         }
         // The command line then starts from the stored choice, not the dialog's.
         ControlTestSettings() = DefaultControlTestSettings();
         // The stored choice was just reset to the defaults, so the command-line runs that follow
         // in this process can match this report only through the options the walk reads.
         return ReportPlainText(report);
       }},
      // Its first two columns make a small table: opening asks nothing.
      {"crosstabs", "../tests/golden/crosstabs/defects.csv",
       [](QWidget& w) {
         auto& f = static_cast<TForm_Crosstabs&>(w);
         f.PageControl_Input->setCurrentIndex(0);  // From Data
         f.ComboBox_Rows->setCurrentIndex(2);      // Rater1
         f.ComboBox_Cols->setCurrentIndex(0);      // Shift
         // Statistics 0 and 4 are checked. GridClick then removes a row and merges two shifts, so
         // the command line must carry the grid edits too.
         for (int stat : {0, 4}) f.StatCheckListBox->item(stat)->setCheckState(Qt::Checked);
         f.Display->button(2)->click();
         f.DecimalSpinEdit->setValue(3);
         f.GridClick(2, 0);  // the second rating's row, removed
         f.RemoveClick();
         f.GridClick(0, 1);  // the first two shifts, merged
         f.GridClick(0, 2);
         f.MergeClick();
         // Not every window state is a command line (see OptionsReplayWindow): this is one.
         EXPECT_TRUE(f.OptionsReplayWindow());
         // The command prints the grid under its heading, then the report.
         QTableWidget* t = f.StringGrid_CT;
         // The table is copied cell by cell into a TTextGrid of the same column and row counts;
         // cells with no item stay unset.
         TTextGrid grid(t->columnCount(), t->rowCount());
         for (int r = 0; r < t->rowCount(); ++r)
           for (int c = 0; c < t->columnCount(); ++c)
             if (QTableWidgetItem* item = t->item(r, c))
               grid.SetCell(c, r, item->text().toStdString());
         // A blank line separates the grid from the report.
         return Lines(GridInJobLines(grid, "CrossTabs")) + "\n" + ReportOf(f.RichEdit);
       }},
      // Both lists filled by the pickers, Spearman chosen, p-values marked at 90 %.
      {"correlation-matrix", "../tests/golden/correlation-matrix/study.csv",
       [](QWidget& w) {
         auto& f = static_cast<TForm_CorrMatrix&>(w);
         // Each name is picked alone and included before the next one; Score goes into both lists.
         for (const char* name : {"Hours", "Score", "Rating"}) {
           PickItem(f.DataVarList1, name);
           QTest::mouseClick(f.RowPicker->IncludeBtn, Qt::LeftButton);
         }
         for (const char* name : {"Score", "Passed"}) {
           PickItem(f.DataVarList2, name);
           QTest::mouseClick(f.ColPicker->IncludeBtn, Qt::LeftButton);
         }
         f.PageControl1->setCurrentIndex(TForm_CorrMatrix::PageCorrelation);
         QTest::mouseClick(f.RadioButton_Spearman, Qt::LeftButton);
         f.PageControl1->setCurrentIndex(TForm_CorrMatrix::PageGrid);
         QListWidget* list = f.ListBox_Selection;
         // The fourth entry of the selection list is clicked. The grid page's text, under the
         // shared report title if there is one, is the report.
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(3)).center());
         Choose(f.ConfComboBox, "90");
         const std::string title = SharedReportTitle();
         return (title.empty() ? "" : title + "\n") +
                Lines(GridPageLines(f.StringGrid_Corr->Grid(), f.Heading()));
       }},
      {"explore", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TWNormal_Form&>(w);
         SelectDiameterByMachine(f);
         // Output tables 1 and 3 are checked and the groups are pooled.
         for (int table : {1, 3}) f.CheckListBox_Output->item(table)->setCheckState(Qt::Checked);
         f.CheckBox_Pool->setChecked(true);
         f.DecimalSpinEdit->setValue(3);
         // What the Output page prints.
         TExploreInputs in;
         // OutputInputs fills the run and report settings from the window. When it fails, the
         // empty result fails the walk.
         if (!f.OutputInputs(in)) return std::string();
         return Lines(ExploreReportLines(DataList(), in.Run, in.Report));
       }},
      // The graph windows draw what the caller's run holds; their reports are those of
      // what they drew.
      {"histogram", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<THistForm&>(w);
         // w is the Histogram window the walk opened, and Explore's Histograms item then runs with
         // that selection. The report is written from what the window draws, using the command's
         // default decimals.
         OpenFromExplore(&TWNormal_Form::HistogramsAction);
         EXPECT_TRUE(f.OptionsReplayWindow());
         // The sets row, the normal curve and the relative scale change the window's options after
         // it opens.
         f.ListBox_Sets->setCurrentRow(2);  // M2
         f.CheckBox_NormalCurve->click();
         f.RelativeAction->trigger();
         const THistogramDrawing& d = f.Drawing();
         return ReportText([&] {
           WriteHistogramReport(d.Histogram, d.Inputs, d.Labels, DefaultDecimals("histogram"));
         });
       }},
      {"plots", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TPlot_Form&>(w);
         OpenFromExplore(&TWNormal_Form::PlotsAction);
         EXPECT_TRUE(f.OptionsReplayWindow());
         f.ListBox_Plots->setCurrentRow(2);  // Mean (CI)
         f.SampleSizeAction->trigger();
         // The options are taken once and used for both the labels and the report.
         const TPlotOptions o = f.Options();
         return ReportText([&] {
           WritePlotsReport(f.Result(), o,
                            PlotLabelsFor(f.Run(), SharedReportTitle(), o, ChartBlackWhite()),
                            DefaultDecimals("plots"));
         });
       }},
      {"frequency-plots", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TFrequencyPlotForm&>(w);
         OpenFromExplore(&TWNormal_Form::FrequenciesAction);
         EXPECT_TRUE(f.OptionsReplayWindow());
         f.RadioButton_Relative->click();
         f.DecimalSpinEdit->setValue(3);
         // The command prints the report title, then the grid under its heading.
         const std::string title = SharedReportTitle();
         // An empty title adds no line above the grid.
         return (title.empty() ? "" : title + "\n") +
                Lines(GridPageLines(f.StringGrid->Grid(), FrequencyPlotHeading));
       }},
      // The chart window shows no report: the command's report of the chart it shows.
      {"scatter-plot", "heights.dat",
       [](QWidget& w) {
         auto& f = static_cast<TForm_ScatterPlot&>(w);
         // Choices are made by keyboard through Choose. FileModsAction is then triggered, and the
         // foot under the chart must match ScatterFoot for the same drawing and options.
         Choose(f.ComboBox_X, "Height");
         Choose(f.ComboBox_Y, "Weight");
         Choose(f.ComboBox_Fit, "Quadratic");
         Choose(f.ComboBox_EqnDec, "2");
         ClickBox(f.CheckBox_Line);
         f.FileModsAction->trigger();
         // The drawing is taken once and used for both the foot check and the report.
         const TScatterPlot& plot = f.Drawing();
         EXPECT_EQ(f.ChartView->Chart().Foot, ScatterFoot(plot, f.Options()));
         return ReportText([&] { WriteScatterPlotReport(plot, f.Options()); });
       }},
      {"variables-control-charts", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_VARsetup&>(w);
         // Diameter goes in through the picker's include button; Subgroup and Shift go in through
         // the select buttons of the sample and sets boxes.
         PickItem(f.DataVarList, "Diameter");
         QTest::mouseClick(f.Picker->IncludeBtn, Qt::LeftButton);
         PickItem(f.DataVarList, "Subgroup");
         QTest::mouseClick(f.Edit_Sample->SelectBtn, Qt::LeftButton);
         Choose(f.ComboBox_DispChartType, "Std Dev (s)");
         Choose(f.ComboBox_DispCalc, "Median Std Dev");
         PickItem(f.DataVarList, "Shift");
         QTest::mouseClick(f.Edit_Sets->SelectBtn, Qt::LeftButton);
         Choose(f.ComboBox_AL, "Date");
         Type(f.Edit_StdErr, QStringLiteral("2.5"));
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         // The chart window shows no report: the command's report of the chart it shows,
         // under the heading of its selection list.
         TVARchart_Form* chart = VariablesChartForm();
         // With no chart, or one without a builder, the row returns empty, which fails the walk.
         if (!chart || !chart->ModelInput().Builder) return std::string();
         std::vector<std::string> names;
         // The heading lists the selection list's entries in their shown order.
         for (int i = 0; i < chart->ListBox_Selection->count(); ++i)
           names.push_back(chart->ListBox_Selection->item(i)->text().toStdString());
         TReport report;
         {
           TReportScope scope(report);
           WriteVariablesChartsHeading(names);
           WriteVariablesChartReport(chart->ModelInput(),
                                     DefaultDecimals(VariablesControlChartsCommand));
         }
         // The chart window is deleted once its report has been taken.
         delete chart;
         return ReportPlainText(report);
       }},
      {"variables-control-chart-analysis", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_CChart_Info&>(w);
         // The setup window is opened and run first. Its chart's Chart Information item is then
         // triggered before the decimals and points page are set on the window the walk opened.
         auto* setup = dynamic_cast<TForm_VARsetup*>(ShowForm(VariablesControlChartsCommand));
         if (!setup) return std::string();
         PickItem(setup->DataVarList, "Diameter");
         QTest::mouseClick(setup->Picker->IncludeBtn, Qt::LeftButton);
         PickItem(setup->DataVarList, "Subgroup");
         QTest::mouseClick(setup->Edit_Sample->SelectBtn, Qt::LeftButton);
         PickItem(setup->DataVarList, "Shift");
         QTest::mouseClick(setup->Edit_Sets->SelectBtn, Qt::LeftButton);
         QTest::mouseClick(setup->Button_Action, Qt::LeftButton);
         TVARchart_Form* chart = VariablesChartForm();
         if (!chart) return std::string();
         chart->ChartInformationAction->trigger();
         f.DecimalSpinEdit->setValue(3);
         // The points page is selected so that its grid holds the rows the command prints.
         f.PageControl->setCurrentIndex(TForm_CChart_Info::PagePoints);
         // The command prints the grid shown, a row per line.
         return GridTabText(f.Grid());
       }},
      {"capability-performance-distribution-analysis", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_CapabilitySetup&>(w);
         PickItem(f.DataVarList, "Diameter");
         QTest::mouseClick(f.Picker->IncludeBtn, Qt::LeftButton);
         PickItem(f.DataVarList, "Machine");
         QTest::mouseClick(f.SpeedButton_GroupsIn, Qt::LeftButton);
         // The groups are treated as process streams, using the enum's value as the button id.
         ClickBox(f.GroupsRepresent->button(static_cast<int>(TGroupsRepresent::ProcessStreams)));
         PickItem(f.DataVarList, "Subgroup");
         QTest::mouseClick(f.Edit_Sample->SelectBtn, Qt::LeftButton);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         // The analysis window shows the grid of its first item, "(All)": the command's
         // report of it.
         TForm_CapabilityPlot* plot = CapabilityPlotForm();
         // No plot window, or an empty grid, gives an empty report.
         if (!plot || plot->Result().Grid.empty()) return std::string();
         EXPECT_EQ(plot->ListBox_Selection->item(0)->text().toStdString(), "(All)");
         TReport report;
         {
           TReportScope scope(report);
           WriteCapabilityReport(plot->Result());
         }
         delete plot;
         return ReportPlainText(report);
       }},
      {"attributes-control-charts", "defects.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_AttrSetup&>(w);
         PickItem(f.DataVarList, "Defective");
         QTest::mouseClick(f.Picker->IncludeBtn, Qt::LeftButton);
         PickItem(f.DataVarList, "Inspected");
         QTest::mouseClick(f.Edit_SampleCol->SelectBtn, Qt::LeftButton);
         // The chart type and calculation buttons are chosen by the ids AttrNP and AttrAverageMR.
         ClickBox(f.Type->button(AttrNP));
         ClickBox(f.Calc->button(AttrAverageMR));
         Type(f.Edit_StdErr, QStringLiteral("2"));
         Choose(f.ComboBox_AL, "Lot");
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         // The chart window shows the limit summary in its memo and the chart: the
         // command's report of that chart.
         TAttrChart_Form* chart = AttributesChartForm();
         // No chart, or a chart whose table has no rows, gives an empty report.
         if (!chart || chart->Current().Table.Count == 0) return std::string();
         TReport report;
         {
           TReportScope scope(report);
           WriteAttrChartReport(chart->Current(), DefaultDecimals(AttributesControlChartsCommand));
         }
         std::string text = ReportPlainText(report);
         // The memo's text must appear somewhere in the report's text.
         EXPECT_NE(text.find(chart->Memo1->toPlainText().toStdString()), std::string::npos)
             << "the memo's summary is not the report's";
         delete chart;
         return text;
       }},
      {"ewma-cusum-charts", "process.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_EwmaCusumSetup&>(w);
         PickItem(f.DataVarList, "Diameter");
         QTest::mouseClick(f.Picker->IncludeBtn, Qt::LeftButton);
         PickItem(f.DataVarList, "Subgroup");
         QTest::mouseClick(f.Edit_Sample->SelectBtn, Qt::LeftButton);
         Choose(f.ComboBox_Chart, "CUSUM");
         Type(f.Edit_K, QStringLiteral("0.75"));
         ClickBox(f.CheckBox_FIR);
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         // The chart window's Chart Information shows the report.
         TEwmaCusumChart_Form* chart = EwmaCusumChartForm();
         if (!chart || chart->Result().Charts.empty()) return std::string();
         // The report is the rich edit of the window ShowChartInfo returns.
         const std::string shown = ReportOf(chart->ShowChartInfo()->RichEdit);
         delete chart;
         return shown;
       }},
      {"type-1-gauge-study", "../tests/golden/type-1-gauge-study/reference-part.csv",
       [](QWidget& w) {
         auto& f = static_cast<TStudyForm&>(w);
         // SetOptions sets the window's controls from option texts, the same texts a command line
         // would give.
         f.SetOptions({{"reference", "10"},
                       {"usl", "10.05"},
                       {"lsl", "9.95"},
                       {"k-percent", "15"},
                       {"resolution", "0.001"}});
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"gauge-linearity-bias", "../tests/golden/gauge-linearity-bias/linearity.csv",
       [](QWidget& w) {
         auto& f = static_cast<TStudyForm&>(w);
         // ColumnBoxes are indexed in their layout order; Reference and Reading go to the first
         // two.
         Choose(f.ColumnBoxes.at(0), "Reference");
         Choose(f.ColumnBoxes.at(1), "Reading");
         f.SetOptions({{"process-variation", "6"}});
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"run-chart", "../tests/golden/run-chart/nile.csv",
       [](QWidget& w) {
         auto& f = static_cast<TStudyForm&>(w);
         f.SetOptions({{"values", "2"}, {"labels", "1"}, {"decimals", "1"}});
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"pareto-chart", "../tests/golden/pareto-chart/warpbreaks.csv",
       [](QWidget& w) {
         auto& f = static_cast<TStudyForm&>(w);
         Choose(f.ColumnBoxes.at(0), "tension");
         Choose(f.ColumnBoxes.at(1), "breaks");
         Choose(f.ColumnBoxes.at(2), "wool");
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"rare-event-charts", "../tests/golden/rare-event-charts/waiting.csv",
       [](QWidget& w) {
         auto& f = static_cast<TStudyForm&>(w);
         f.SetOptions({{"chart-type", "t"}, {"values", "1"}, {"t-transform", "weibull"}});
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"hotelling-t-squared-chart", "../tests/golden/hotelling-t-squared-chart/trees.csv",
       [](QWidget& w) {
         auto& f = static_cast<TStudyForm&>(w);
         f.SetOptions({{"variables", "2,3,4"}, {"sets", "1"}, {"reference-set", "A"}});
         QTest::mouseClick(f.Button_Action, Qt::LeftButton);
         return ReportOf(f.RichEdit);
       }},
      {"measurement-systems-analysis", "../tests/golden/measurement-systems-analysis/gauge.sorvel",
       [](QWidget& w) {
         auto& f = static_cast<TForm_MSA&>(w);
         f.SpinEdit_AP->setValue(3);
         // For rows 1 and 2 of the variable grid, two columns are selected together and included
         // at once. The selection is cleared before the next row.
         for (int row = 1; row <= 2; ++row) {
           f.StringGrid_Var->setCurrentCell(row, 0);
           for (const char* name : {row == 1 ? "B1" : "C1", row == 1 ? "B2" : "C2"}) {
             for (int k = 0; k < f.DataVarList->count(); ++k)
               if (ItemName(f.DataVarList->item(k)) == QString::fromUtf8(name))
                 f.DataVarList->item(k)->setSelected(true);
           }
           QTest::mouseClick(f.IncludeBtn1, Qt::LeftButton);
           f.DataVarList->clearSelection();
         }
         f.StringGrid_Var->setCurrentCell(3, 0);  // the standard, above the last appraiser
         PickItem(f.DataVarList, "Ref");
         QTest::mouseClick(f.IncludeBtn1, Qt::LeftButton);
         QTest::mouseClick(f.Button_Std, Qt::LeftButton);
         // After the standard's row, the appraiser count goes to 4 and A1 is included in row 4.
         f.SpinEdit_AP->setValue(4);
         f.StringGrid_Var->setCurrentCell(4, 0);
         PickItem(f.DataVarList, "A1");
         QTest::mouseClick(f.IncludeBtn1, Qt::LeftButton);
         f.RSCalc->button(1)->click();  // s
         f.CheckBox_Range->click();
         f.Edit_Range->setText(QStringLiteral("1.5"));
         f.DecimalSpinEdit->setValue(3);
         // No Action click is made: the report is read once the tab at index 2 is shown.
         f.PageControl->setCurrentIndex(2);
         return ReportOf(f.RichEdit);
       }},
  };
  return cases;
}

class RegistryWalk : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // Every test registers all forms afresh on a reset data state. TearDown resets the forms, the
    // data and the interval state, so no window or data set reaches the next parameter.
    ResetDataState();
    SetMessageRecorder(&messages);
    RegisterAllForms();
  }
  void TearDown() override {
    ResetForms();
    ResetDataState();
    ResetIntervalsState();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
};

// The window for a command is filled as a user would fill it. Its report must match two
// command-line runs: one with every option spelled out, and one from the line the window copies.
TEST_P(RegistryWalk, WindowGivesTheCommandLinesReport) {
  // The parameter is a name read from the registry when the suite was built, and it must still be
  // registered now.
  const TAnalysis* registered = AnalysisRegistry().Find(GetParam());
  ASSERT_NE(registered, nullptr) << GetParam() << " left the registry during the run";
  const TAnalysis& analysis = *registered;
  // An analysis without a window passes at once and needs no row.
  if (!HasForm(analysis.Name)) return;  // runs from the command line only
  const TWindowCase* row = nullptr;
  // Every row is scanned, so a second row for the same command fails instead of being ignored.
  for (const TWindowCase& c : WindowCases())
    if (c.Command == analysis.Name) {
      ASSERT_EQ(row, nullptr) << analysis.Name << " has two rows in this walk";
      row = &c;
    }
  // A window with no row fails, so every new window needs a row here.
  ASSERT_NE(row, nullptr) << analysis.Name << " has a window but no row in this walk";
  if (!row->Skip.empty()) GTEST_SKIP() << analysis.Name << ": " << row->Skip;

  // The full fixture path is kept in file because the command lines need it too.
  const std::string file = row->Fixture.empty() ? "" : Examples + row->Fixture;
  if (!file.empty()) {
    ASSERT_TRUE(FileToDataGrid(file).Ok);
  }
  // ShowForm opens the window after the data file is loaded, so the window sees its columns.
  QWidget* widget = ShowForm(analysis.Name);
  auto* window = dynamic_cast<TAnalysisWindow*>(widget);
  ASSERT_NE(window, nullptr) << analysis.Name << "'s window does not say what it runs";
  // Waiting until the window is exposed lets show and layout handling finish before its options
  // are read.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
  EXPECT_EQ(window->CommandName(), analysis.Name);

  // As freshly opened, the window's options are ones its command accepts.
  const TValidation fresh = ValidateOptions(analysis, window->CurrentOptions(), &DataList());
  EXPECT_TRUE(fresh.Ok) << fresh.Message;
  // ... and its controls start where the command's options do: a start value is written
  // once, in the option's declaration (columns and texts depend on the data and are left out).
  const TValidation byDefault = ValidateOptions(analysis, {}, &DataList());
  // Validating no options gives the declared defaults to compare with. Values are compared after
  // parsing, by their declared kind, so two texts of the same number agree.
  ASSERT_TRUE(byDefault.Ok) << byDefault.Message;
  for (const auto& [name, text] : window->CurrentOptions()) {
    const TOptionSpec* spec = analysis.FindOption(name);
    // Options the command does not declare are left to the EXPECT above, and so are all options
    // when the fresh ones failed validation.
    if (!spec || !fresh.Ok) continue;
    const TOptionValues &shownValues = fresh.Values, &specValues = byDefault.Values;
    switch (spec->Kind) {
      case TOptionKind::Number:
      case TOptionKind::PositiveNumber:
      case TOptionKind::Probability:
        EXPECT_EQ(shownValues.Number(name), specValues.Number(name))
            << analysis.Name << " --" << name;
        break;
      case TOptionKind::WholeNumber:
        EXPECT_EQ(shownValues.Whole(name), specValues.Whole(name))
            << analysis.Name << " --" << name;
        break;
      case TOptionKind::Choice:
        EXPECT_EQ(shownValues.Choice<int>(name), specValues.Choice<int>(name))
            << analysis.Name << " --" << name;
        break;
      case TOptionKind::Flag:
        EXPECT_EQ(shownValues.Flag(name), specValues.Flag(name)) << analysis.Name << " --" << name;
        break;
      case TOptionKind::Choices:
        EXPECT_EQ(shownValues.Choices<int>(name), specValues.Choices<int>(name))
            << analysis.Name << " --" << name;
        break;
      default: break;
    }
  }

  // before is compared with the options after Fill, so a row that changes nothing fails.
  const TOptions before = window->CurrentOptions();
  const std::string shown = row->Fill(*widget);
  // Fill must raise no message; any that appear are all listed in the failure.
  EXPECT_TRUE(messages.Texts.empty()) << messages.Texts.join("; ").toStdString();
  ASSERT_FALSE(shown.empty());
  const TOptions options = window->CurrentOptions();
  EXPECT_NE(options, before) << "the row changes none of the window's options";

  // Every window the run has opened (chart windows too) is reachable by its access keys.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* w = qobject_cast<QMainWindow*>(top)) {
      const QStringList faults = test::MenuAccessKeyFaults(w);
      EXPECT_TRUE(faults.isEmpty()) << analysis.Name << '\n' << faults.join('\n').toStdString();
    }
  }

  // A window with menus copies its line (a dialog has no Edit menu); the chart windows
  // (Histogram, Plots) have the item in their own Edit menu.
  std::string line;
  if (auto* form = dynamic_cast<TAnalysisForm*>(widget)) {
    // Invoking aboutToShow runs what opening the Edit menu would run, which decides whether Copy
    // Command Line is visible.
    QMetaObject::invokeMethod(form->EditMenu, "aboutToShow");
    ASSERT_TRUE(form->CopyCommandLineAction->isVisible());
    form->CopyCommandLineAction->trigger();
    // The clipboard's text is the copied line. The action was asserted visible first, so a hidden
    // item fails before it is triggered.
    line = QGuiApplication::clipboard()->text().toStdString();
  } else if (auto* chart = dynamic_cast<TChartForm*>(widget)) {
    // The clipboard is cleared first, so a line left by an earlier step cannot pass as the
    // chart's.
    QGuiApplication::clipboard()->clear();
    QMetaObject::invokeMethod(chart->EditMenu, "aboutToShow");
    ASSERT_TRUE(chart->CopyCommandLineAction->isVisible()) << analysis.Name;
    chart->CopyCommandLineAction->trigger();
    line = QGuiApplication::clipboard()->text().toStdString();
  } else {
    // A dialog has no menu, so the line is built from its options and the data file directly.
    line = CommandLineText(analysis, options, file);
  }

  // Every option spelled out.
  std::vector<std::string> args = {analysis.Name};
  // The data file is the first argument after the command name.
  if (!file.empty()) args.push_back(file);
  for (const auto& [name, value] : options) args.push_back("--" + name + "=" + value);
  // Every option the window reports goes in as --name=value, so this run checks the options alone,
  // apart from the copied line.
  const TCliRun spelled = Cli(args);
  EXPECT_EQ(spelled.Status, CliOk) << spelled.Err;
  EXPECT_EQ(spelled.Out, shown);

  // The copied line, as a shell would split it.
  std::vector<std::string> words = ShellWords(line);
  ASSERT_FALSE(words.empty());
  // The copied line starts with the program's name, which Cli does not take, so it is dropped.
  EXPECT_EQ(words.front(), "sorvelstats-cli") << line;
  words.erase(words.begin());
  if (!file.empty()) {
    // With the program dropped, words[0] is the command and words[1] must be the data file,
    // matching how the spelled-out run was built.
    ASSERT_GE(words.size(), 2u) << line;
    EXPECT_EQ(words[1], file) << line;
  }
  // Both runs must print exactly what the window showed.
  const TCliRun copied = Cli(words);
  EXPECT_EQ(copied.Status, CliOk) << line << '\n' << copied.Err;
  EXPECT_EQ(copied.Out, shown) << line;
}

// Another text its declaration accepts for a bound option shown as `current`: another choice,
// the other state, another whole number or number; empty where the declaration offers none
// (columns and texts depend on the data).
std::string OtherText(const TOptionSpec& spec, const std::string& current) {
  // Each kind gives a text its declaration accepts that differs from current. For whole numbers
  // with Min 1 and Max 10, "3" gives "4" and "10" gives "9". With Min and Max both 5, "5" gives 4,
  // which is below Min, so the result is empty.
  switch (spec.Kind) {
    case TOptionKind::Choice:
      // Gives the first declared choice whose value differs from current; a declaration whose only
      // choice equals current gives empty.
      for (const TChoice& c : spec.Choices)
        if (c.Value != current) return c.Value;
      return {};
    case TOptionKind::Choices:
      for (const TChoice& c : spec.Choices)
        if (c.Value != current) return c.Value;
      return {};
    // Anything other than "1" becomes "1".
    case TOptionKind::Flag: return current == "1" ? "0" : "1";
    case TOptionKind::WholeNumber: {
      // atoi reads non-numeric text as 0.
      const int shown = std::atoi(current.c_str());
      const int other = shown < spec.Max ? shown + 1 : shown - 1;
      return other >= spec.Min && other != shown ? std::to_string(other) : std::string();
    }
    // Two fixed texts are swapped, so the result always differs from current.
    case TOptionKind::Probability: return current == "0.125" ? "0.25" : "0.125";
    case TOptionKind::PositiveNumber: return current == "7.5" ? "12" : "7.5";
    case TOptionKind::Number: return current == "-3.5" ? "12" : "-3.5";
    default: return {};
  }
}

// Every window that binds its controls shows options set into it: SetOptions with other texts
// than it opened with, and CurrentOptions gives them back.
TEST_P(RegistryWalk, WindowShowsTheOptionsSetIntoIt) {
  const TAnalysis* analysis = AnalysisRegistry().Find(GetParam());
  ASSERT_NE(analysis, nullptr);
  if (!HasForm(analysis->Name)) return;
  const TWindowCase* row = nullptr;
  for (const TWindowCase& c : WindowCases())
    if (c.Command == analysis->Name) row = &c;
  ASSERT_NE(row, nullptr);
  if (!row->Skip.empty()) GTEST_SKIP() << analysis->Name << ": " << row->Skip;
  // The row's data file is loaded first, as in the first test, so the window opens on the same
  // data.
  if (!row->Fixture.empty()) {
    ASSERT_TRUE(FileToDataGrid(Examples + row->Fixture).Ok);
  }
  // The window is not waited for, because only its options are read and set.
  auto* window = dynamic_cast<TAnalysisWindow*>(ShowForm(analysis->Name));
  ASSERT_NE(window, nullptr);
  if (window->Bindings().empty())
    GTEST_SKIP() << analysis->Name << "'s window maps its controls by hand";

  const TOptions opened = window->CurrentOptions();
  TOptions set = opened;
  int changed = 0;
  for (const TOptionBinding& b : window->Bindings()) {
    const TOptionSpec* spec = analysis->FindOption(b.Option);
    // A binding must name an option the command declares, so SetOptions and the command parse the
    // same names.
    ASSERT_NE(spec, nullptr) << analysis->Name << " binds --" << b.Option << " it does not declare";
    const auto shown = opened.find(b.Option);
    if (shown == opened.end()) continue;  // not counted as the window opens
    const std::string other = OtherText(*spec, shown->second);
    // Bindings whose declaration offers no other text stay as they opened.
    if (other.empty()) continue;
    set[b.Option] = other;
    ++changed;
  }
  // At least one bound option must have been given a new text.
  ASSERT_GT(changed, 0) << analysis->Name << ": no bound option to set";
  // All new texts go in with one SetOptions call, together with the unchanged options from
  // opening.
  window->SetOptions(set);
  // Another choice may bring in options it needs (a t's df) and leave out ones it has no use
  // for (a one-sample test's second group); every one still counted shows what was set.
  const TOptions shown = window->CurrentOptions();
  int kept = 0;
  // Options no longer in the window's options are skipped; those still there must show the text
  // that was set.
  for (const auto& [name, text] : set) {
    const auto at = shown.find(name);
    if (at == shown.end()) continue;
    EXPECT_EQ(at->second, text) << analysis->Name << " --" << name;
    // kept counts, as 0 or 1 each, the options that were shown at opening and now show a different
    // text, so a window whose options all stayed the same fails.
    kept += opened.count(name) && opened.at(name) != text;
  }
  EXPECT_GT(kept, 0) << analysis->Name << ": none of the options set shows";
  // Shown again, the options stay as they are.
  window->SetOptions(shown);
  EXPECT_EQ(window->CurrentOptions(), shown) << analysis->Name;
}

// The names come in registry order, and each one becomes a parameter of both tests.
std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const TAnalysis& a : AnalysisRegistry().All()) names.push_back(a.Name);
  return names;
}

// Test parameter names may hold only letters, digits and underscores, so each '-' becomes '_'. For
// example, random-sequences runs as
// EveryAnalysis/RegistryWalk.WindowGivesTheCommandLinesReport/random_sequences.
INSTANTIATE_TEST_SUITE_P(EveryAnalysis, RegistryWalk, ::testing::ValuesIn(RegisteredNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name;
                           for (char c : param.param) name += c == '-' ? '_' : c;
                           return name;
                         });

}  // namespace
