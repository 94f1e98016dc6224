// Access keys of the main window's and the data editor's menus; the analysis windows and
// the chart windows they open are walked in registry_walk_test.cpp.
#include "menu_access_keys.h"

#include <gtest/gtest.h>

#include "data/data_state.h"
#include "editor/data_form.h"
#include "editor/register.h"
#include "shell/forms/main_form.h"
#include "ui/window_registry.h"

using namespace sorvel;
using namespace sorvel::test;

namespace {

// Each case pairs a menu text with its expected key: "&&" is skipped as a literal ampersand, a
// trailing "&" has no letter after it, and in "&Delete &Row(s)" only the first single "&" counts,
// giving D.
TEST(MenuAccessKeys, TheKeyIsTheLetterAfterTheFirstSingleAmpersand) {
  // clang-format off
  const std::pair<const char*, QChar> cases[] = {
      {"&File", QChar('F')},
      {"Cu&t", QChar('T')},
      {"Find && Replace", QChar()},
      {"&Find && Replace", QChar('F')},
      {"Capability/Performance && &Distribution Analysis", QChar('D')},
      {"&Delete &Row(s)", QChar('D')},
      {"Main Form", QChar()},
      {"trailing &", QChar()},
  };
  // clang-format on
  for (const auto& [text, key] : cases) EXPECT_EQ(AccessKey(QString::fromUtf8(text)), key) << text;
}

// One small window shows each kind of fault once: a keyless bar menu, a key shared within one
// menu, and a keyless item in a submenu, whose path grows by " > " per level.
TEST(MenuAccessKeys, MissingAndSharedKeysAreFound) {
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("W"));
  w.menuBar()->addMenu(QStringLiteral("File"));
  QMenu* edit = w.menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addAction(QStringLiteral("&Delete Column(s)"));
  // Separators are skipped, so this one neither adds a fault nor splits the duplicate check
  // between the items around it.
  edit->addSeparator();
  // Its first single "&" gives D, which "&Delete Column(s)" already holds, so this later item is
  // the one reported.
  edit->addAction(QStringLiteral("&Delete &Row(s)"));
  QMenu* sub = edit->addMenu(QStringLiteral("&Sub"));
  sub->addAction(QStringLiteral("Plain"));
  EXPECT_EQ(MenuAccessKeyFaults(&w),
            (QStringList{"W: no access key in \"File\"",
                         "W > &Edit: \"&Delete &Row(s)\" takes D from \"&Delete Column(s)\"",
                         "W > &Edit > &Sub: no access key in \"Plain\""}));
}

TEST(MenuAccessKeys, MainWindowAndDataEditorReachEveryItem) {
  // The shared data state is reset before and after, so this test starts clean and leaves nothing
  // for the tests after it.
  ResetDataState();
  RegisterDataForms();
  {
    TSorvelStatsMainForm main(QStringLiteral("Sorvelstats"));
    // Comparing the joined faults with an empty string makes a failure print every fault line.
    EXPECT_EQ(MenuAccessKeyFaults(&main).join('\n').toStdString(), "");
    auto* editor = static_cast<TDataForm*>(FormFor("data-editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(MenuAccessKeyFaults(editor).join('\n').toStdString(), "");
    // ResetForms runs while main still exists, in the same order as the fixture's TearDown.
    ResetForms();
  }
  ResetDataState();
}

}  // namespace
