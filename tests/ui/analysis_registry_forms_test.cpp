// The windows over the analysis registry: every registered analysis has its window, the
// main menu enables exactly the built commands, and a data analysis gives the same report
// from its window as from the command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "cli/cli.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "explore/descriptive_statistics.h"
#include "explore/forms/descriptive_form.h"
#include "numerics/settings_store.h"
#include "output/report_text.h"
#include "shell/analysis_registry.h"
#include "shell/command_table.h"
#include "shell/forms/main_form.h"
#include "shell/forms/register_forms.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/report_view.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

const std::string Examples = std::string(SORVEL_SOURCE_DIR) + "/examples/";

class RegistryFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    RegisterAllForms();
  }
  void TearDown() override {
    ResetForms();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  TMessageLog messages;
};

TEST_F(RegistryFormsTest, EveryRegisteredAnalysisOpensItsWindow) {
  for (const TAnalysis& a : AnalysisRegistry().All()) {
    SCOPED_TRACE(a.Name);
    ASSERT_TRUE(HasForm(a.Name));
    QWidget* w = FormFor(a.Name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), FindCommand(a.Name)->WindowCaption);
  }
}

// One predicate, IsCommandAvailable, says what is built: the main window (with the data
// editor installed and the web addresses configured, as in a full program) enables
// exactly the commands --list calls available, File > Process If among them.
TEST_F(RegistryFormsTest, TheMainMenuAndListAgreeOnEveryCommand) {
  MemorySettingsStore store;
  store.Write(SettingsGroup, "WebSiteAddress", "https://example.org/");
  store.Write(SettingsGroup, "UpdateAddress", "https://example.org/update");
  SetSettingsStore(&store);
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"--list"}, out, err), CliOk);
  std::map<std::string, bool> listed;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    const auto name = line.substr(0, line.find('\t'));
    listed[name] = line.find("\tavailable\t") != std::string::npos;
  }
  {
    TSorvelStatsMainForm main(QStringLiteral("Sorvelstats"));
    main.UpdateCommandStates();
    for (const TCommandEntry& e : CommandTable()) {
      SCOPED_TRACE(e.Name);
      ASSERT_NE(main.CommandAction(e.Name), nullptr);
      ASSERT_TRUE(listed.count(e.Name));
      // The view-next items wait for open windows: not a question of being built.
      if (e.Name == "view-next-visible-form" || e.Name == "view-next-open-form") continue;
      EXPECT_EQ(main.CommandAction(e.Name)->isEnabled(), listed[e.Name]);
      EXPECT_EQ(listed[e.Name], IsCommandAvailable(e.Name));
      if (e.Kind == TCommandKind::Analysis && listed[e.Name]) {
        EXPECT_TRUE(HasForm(e.Name));
      }
    }
    EXPECT_TRUE(main.CommandAction("process-if")->isEnabled());
    EXPECT_TRUE(main.CommandAction("test-statistics")->isEnabled());
    // Whichever analyses are not built yet stay disabled.
    for (const TCommandEntry& e : CommandTable()) {
      if (e.Kind == TCommandKind::Analysis && !IsCommandAvailable(e.Name)) {
        EXPECT_FALSE(main.CommandAction(e.Name)->isEnabled()) << e.Name;
      }
    }
  }
  EXPECT_TRUE(listed["process-if"]);
  SetSettingsStore(nullptr);
}

std::string ReportOf(TReportView* view) { return ReportPlainText(view->Report()); }

TEST_F(RegistryFormsTest, DescriptiveStatisticsWindowAndCommandLineAgree) {
  const std::string file = Examples + "process.sorvel";
  std::ostringstream cliOut, cliErr;
  ASSERT_EQ(
      RunCli({"descriptive-statistics", file, "--columns", "Diameter,Subgroup", "--decimals", "3"},
             cliOut, cliErr),
      CliOk)
      << cliErr.str();

  ASSERT_TRUE(FileToDataGrid(file).Ok);  // the editor's data set
  auto* form = static_cast<TDescriptiveForm*>(ShowForm(DescriptiveStatisticsCommand));
  ASSERT_NE(form, nullptr);
  QListWidget* list = form->ListBox_Columns;
  ASSERT_EQ(list->count(), 5);
  // Numeric columns start checked; leave Diameter and Subgroup, in the list's order.
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setCheckState(i <= 1 ? Qt::Checked : Qt::Unchecked);
  form->DecimalSpinEdit->setValue(3);
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_TRUE(messages.Texts.empty());
  // The window lists columns in data order; the command line was asked for the other order.
  std::ostringstream inOrder, err2;
  ASSERT_EQ(RunCli({"descriptive-statistics", file, "--columns", "1,2", "--decimals", "3"}, inOrder,
                   err2),
            CliOk);
  EXPECT_EQ(ReportOf(form->RichEdit), inOrder.str());
  EXPECT_NE(cliOut.str(), inOrder.str());
  EXPECT_NE(inOrder.str().find("Diameter   99"), std::string::npos) << inOrder.str();
}

TEST_F(RegistryFormsTest, DescriptiveStatisticsWindowRefusesAsItsAnalysisDoes) {
  auto* form = static_cast<TDescriptiveForm*>(ShowForm(DescriptiveStatisticsCommand));
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);  // no data set yet
  ASSERT_EQ(messages.Texts.size(), 1u);
  EXPECT_EQ(messages.Texts[0].toStdString(), DescriptiveStatisticsAnalysis().NoDataMessage);
  EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());

  ASSERT_TRUE(FileToDataGrid(Examples + "process.sorvel").Ok);
  form->FillColumnList();
  for (int i = 0; i < form->ListBox_Columns->count(); ++i)
    form->ListBox_Columns->item(i)->setCheckState(Qt::Unchecked);
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  ASSERT_EQ(messages.Texts.size(), 2u);
  EXPECT_EQ(messages.Texts[1], QStringLiteral("Select at least one column!"));
}

// The options a window fills pass the same validation as the command line's: a key the
// analysis does not declare would be refused, not silently defaulted.
TEST_F(RegistryFormsTest, WindowOptionsAreDeclaredOptions) {
  ASSERT_TRUE(FileToDataGrid(Examples + "process.sorvel").Ok);
  auto* form = static_cast<TDescriptiveForm*>(ShowForm(DescriptiveStatisticsCommand));
  TValidation v = ValidateOptions(*AnalysisRegistry().Find(DescriptiveStatisticsCommand),
                                  form->CurrentOptions(), &DataList());
  EXPECT_TRUE(v.Ok) << v.Message;
  EXPECT_EQ(v.Values.Columns("columns"), (std::vector<int>{1, 2, 5}));  // the numeric ones
}

// Every window's menus, submenus included: the keys they list.
void ListedKeys(QMenu* menu, QList<QKeySequence>& keys) {
  for (QAction* a : menu->actions()) {
    if (a->menu()) ListedKeys(a->menu(), keys);
    if (a->isVisible() && !a->shortcut().isEmpty()) keys << a->shortcut();
  }
}

QList<QKeySequence> ListedKeys(QWidget* w) {
  QList<QKeySequence> keys;
  if (auto* main = qobject_cast<QMainWindow*>(w))
    for (QAction* a : main->menuBar()->actions())
      if (a->menu()) ListedKeys(a->menu(), keys);
  return keys;
}

QStringList warnings;
void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; }

// F4 and F8 do one thing in every window: a window whose File menu lists "Data Editor F4"
// or "Process If F8" runs its own command (the editor then returns to it), any other but
// a modal dialog runs the main window's. Two owners of one key would make Qt run neither.
TEST_F(RegistryFormsTest, F4AndF8RunOneCommandInEveryWindow) {
  ASSERT_TRUE(FileToDataGrid(Examples + "process.sorvel").Ok);
  QWidget* editorCaller = nullptr;
  int ownEditor = 0, mainEditor = 0, processIf = 0;
  DataEditorHooks().OpenFile = [](const QString&) { return true; };
  DataEditorHooks().ShowEditor = [&] { ++mainEditor; };
  DataEditorHooks().ShowEditorFor = [&](QWidget* caller, const QString&) {
    ++ownEditor;
    editorCaller = caller;
  };
  DataEditorHooks().ProcessIf = [&] { ++processIf; };
  TSorvelStatsMainForm main(QStringLiteral("Sorvelstats"));
  main.UpdateCommandStates();
  main.show();
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
  int listing = 0;
  for (const TAnalysis& a : AnalysisRegistry().All()) {
    if (!HasForm(a.Name)) continue;
    SCOPED_TRACE(a.Name);
    QWidget* w = ShowForm(a.Name);
    ASSERT_NE(w, nullptr);
    if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000)) {
      ADD_FAILURE() << "not active";
      continue;
    }
    const QList<QKeySequence> keys = ListedKeys(w);
    const bool ownF4 = keys.contains(QKeySequence(Qt::Key_F4));
    const bool ownF8 = keys.contains(QKeySequence(Qt::Key_F8));
    listing += ownF4 || ownF8;
    ownEditor = mainEditor = processIf = 0;
    editorCaller = nullptr;
    // A modal dialog keeps the other windows' keys from running.
    const int others = w->isModal() ? 0 : 1;
    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_EQ(ownEditor, ownF4 ? 1 : 0);
    EXPECT_EQ(mainEditor, ownF4 ? 0 : others);
    if (ownF4) {
      EXPECT_EQ(editorCaller, w);
    }
    QTest::keyClick(w, Qt::Key_F8);
    EXPECT_EQ(processIf, ownF8 ? 1 : others);
    w->hide();
  }
  qInstallMessageHandler(previous);
  EXPECT_GE(listing, 5);  // Explore, the setup and the hypothesis windows at least
  EXPECT_TRUE(warnings.filter(QStringLiteral("Ambiguous")).isEmpty())
      << warnings.join('\n').toStdString();
  // In the main window its own commands run.
  RestoreAndShow(&main);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
  ownEditor = mainEditor = processIf = 0;
  QTest::keyClick(&main, Qt::Key_F4);
  QTest::keyClick(&main, Qt::Key_F8);
  EXPECT_EQ(mainEditor, 1);
  EXPECT_EQ(processIf, 1);
  DataEditorHooks() = TDataEditorHooks{};
}

}  // namespace
