/*
 * Tests the shell's command and start-up helpers. CommandName derives command names from menu
 * captions, and the command table together with the analysis registry decides which commands are
 * available. TMRUFiles keeps nine recent-file slots under "MRU Files" in whichever settings store
 * is installed. The startup functions choose the file to open and number the main caption of
 * further copies. The MRU fixture installs a MemorySettingsStore in SetUp and removes it in
 * TearDown, so every read and write stays in memory.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "numerics/settings_store.h"
#include "shell/analysis_registry.h"
#include "shell/command_table.h"
#include "shell/mru.h"
#include "shell/startup.h"

using namespace sorvel;

// From the cases: accelerators and "&&" vanish, slashes and blanks become single hyphens,
// apostrophes, parentheses and "..." are dropped, and the result is lower case.
TEST(CommandTable, NamesFollowTheCaptionRule) {
  struct Case {
    const char* caption;
    const char* name;
  };
  const Case cases[] = {
      {"&Mean/Dispersion Tests", "mean-dispersion-tests"},
      {"McNemar's Test", "mcnemars-test"},
      {"&z Score (Normal)", "z-score-normal"},
      {"Capability/Performance && Distribution Analysis",
       "capability-performance-distribution-analysis"},
      {"&Open...", "open"},
      {"E&xit", "exit"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandName(c.caption), c.name) << c.caption;
}

// Each entry's Menu must name one of MainMenus. WindowCaption can differ from the menu caption,
// e.g. "z - Score".
TEST(CommandTable, EveryCommandHasAUniqueNameAndAKnownMenu) {
  std::set<std::string> names, menus;
  for (const auto& m : MainMenus()) menus.insert(m.Name);
  for (const auto& e : CommandTable()) {
    EXPECT_TRUE(names.insert(e.Name).second) << "duplicate " << e.Name;
    EXPECT_TRUE(menus.count(e.Menu)) << e.Caption;
  }
  EXPECT_EQ(FindCommand("test-statistics")->WindowCaption, "Test Statistics");
  EXPECT_EQ(FindCommand("z-score-normal")->WindowCaption, "z - Score");
  EXPECT_EQ(FindCommand("explore")->Key, "F5");
}

TEST(CommandTable, StripAcceleratorKeepsDoubledAmpersand) {
  EXPECT_EQ(StripAccelerator("Capability/Performance && Distribution Analysis"),
            "Capability/Performance & Distribution Analysis");
  EXPECT_EQ(StripAccelerator("Cross&tabs"), "Crosstabs");
}

// Availability of an analysis is looked up in the registry at call time. The registration is
// copied before removal and added back, so later tests see the registry unchanged.
TEST(CommandTable, ShellCommandsAreAvailableAndUnbuiltAnalysesAreNot) {
  EXPECT_TRUE(IsCommandAvailable("stay-on-top"));
  EXPECT_TRUE(IsCommandAvailable("about"));
  // An analysis whose registration is taken out is no longer available.
  const TAnalysis* real = AnalysisRegistry().Find("omega-squared");
  ASSERT_NE(real, nullptr);
  const TAnalysis kept = *real;
  AnalysisRegistry().Remove("omega-squared");
  EXPECT_FALSE(IsCommandAvailable("omega-squared"));
  AnalysisRegistry().Add(kept);
  EXPECT_TRUE(IsCommandAvailable("omega-squared"));
  EXPECT_FALSE(IsCommandAvailable("no-such-command"));
}

class MruTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSettingsStore(&store); }
  void TearDown() override { SetSettingsStore(nullptr); }
  // Fill writes File1 to File9 as /d/f1 to /d/f9. Slots dereferences each read, so every key must
  // exist in the store.
  void Fill() {
    for (int i = 1; i <= 9; ++i)
      store.Write("MRU Files", "File" + std::to_string(i), "/d/f" + std::to_string(i));
  }
  std::vector<std::string> Slots() {
    std::vector<std::string> v;
    for (int i = 1; i <= 9; ++i) v.push_back(*store.Read("MRU Files", "File" + std::to_string(i)));
    return v;
  }
  MemorySettingsStore store;
  TMRUFiles mru;
};

// Reading an empty store writes each missing key back as an empty string.
TEST_F(MruTest, ReadCreatesMissingValuesEmpty) {
  mru.Read();
  for (const auto& f : mru.Flist) EXPECT_EQ(f, "");
  EXPECT_EQ(store.Read("MRU Files", "File9"), std::optional<std::string>(""));
}

// Slots 6 to 9 keep their paths; only slots 1 to 4 move down one to make room.
TEST_F(MruTest, PathInSlotFiveMovesToTopAndShiftsOnlySlotsAbove) {
  Fill();
  mru.UpdateList("/D/F5");  // names compare without case
  EXPECT_EQ(Slots(), (std::vector<std::string>{"/D/F5", "/d/f1", "/d/f2", "/d/f3", "/d/f4", "/d/f6",
                                               "/d/f7", "/d/f8", "/d/f9"}));
}

TEST_F(MruTest, NewPathDropsSlotNine) {
  Fill();
  mru.UpdateList("/new/file.dat");
  EXPECT_EQ(Slots(), (std::vector<std::string>{"/new/file.dat", "/d/f1", "/d/f2", "/d/f3", "/d/f4",
                                               "/d/f5", "/d/f6", "/d/f7", "/d/f8"}));
}

TEST_F(MruTest, PathAlreadyFirstChangesNothing) {
  Fill();
  mru.UpdateList("/D/F1");
  EXPECT_EQ(Slots()[0], "/d/f1");
  EXPECT_EQ(Slots()[1], "/d/f2");
}

// A caption is "&N", two blanks, then the path; PathFromMruCaption takes it back to the path, and
// LastPath gives the folder "/d" of the stored files.
TEST_F(MruTest, CaptionsAndLastPath) {
  Fill();
  mru.Read();
  EXPECT_EQ(mru.Caption(3), "&3  /d/f3");
  EXPECT_EQ(PathFromMruCaption(mru.Caption(3)), "/d/f3");
  EXPECT_EQ(mru.LastPath(), "/d");
}

// The arguments are joined with one blank, then surrounding quotes and trailing blanks are
// removed; no arguments give an empty string.
TEST(Startup, CommandLineArgumentDropsQuotesAndBlanks) {
  EXPECT_EQ(CommandLineArgument({"\"/home/a b/data.sorvel\"  "}), "/home/a b/data.sorvel");
  EXPECT_EQ(CommandLineArgument({"/home/a", "b.dat"}), "/home/a b.dat");
  EXPECT_EQ(CommandLineArgument({}), "");
}

// Several files at once (a file manager's selection): the first is opened, the others go
// to the recent files after it; a name with blanks given in parts still opens whole.
TEST(Startup, SeveralStartFilesOpenTheFirstAndListTheRest) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "sorvel_start_files_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  auto make = [&](const char* name) {
    std::ofstream(dir / name) << "A\n1\n";
    return (dir / name).string();
  };
  const std::string a = make("a.sorvel"), b = make("b.sorvel"), c = make("c.sorvel");
  const std::string blanks = make("two words.sorvel");
  const std::string missing = (dir / "missing.sorvel").string();
  const std::string folder = (dir / "sub").string();
  // b given relative to the working folder: the list must hold it from anywhere.
  const std::string bRelative = fs::relative(b).string();
  // Before each run "old" is in slot 1. Listed files go ahead of it, while missing files and
  // folders are not listed. If the first file is missing, the next existing one opens, and if none
  // exists the joined arguments are returned.
  struct Case {
    std::vector<std::string> args;
    std::string start;
    std::vector<std::string> recent;  // slots from 1 on, after the run
  };
  const std::string half = (dir / "two").string();
  const Case cases[] = {
      {{a, bRelative, c}, a, {b, c, "old"}},
      {{a, missing, folder, c}, a, {c, "old"}},
      {{missing, b}, b, {"old"}},
      {{half, "words.sorvel"}, blanks, {"old"}},  // one name, in parts
      {{missing, folder}, missing + " " + folder, {"old"}},
      {{a}, a, {"old"}},
      {{}, "", {"old"}},
  };
  for (const Case& k : cases) {
    MemorySettingsStore store;
    SetSettingsStore(&store);
    TMRUFiles mru;
    mru.UpdateList("old");
    // The relative path to b is listed as the absolute path b.
    EXPECT_EQ(TakeStartFiles(k.args, mru), k.start) << k.args.size() << " arguments";
    for (size_t i = 0; i < k.recent.size(); ++i) EXPECT_EQ(mru.Flist[i], k.recent[i]) << i;
    // The slot after the expected ones must be empty, so nothing else was added.
    EXPECT_EQ(mru.Flist[k.recent.size()], "");
    SetSettingsStore(nullptr);
  }
  fs::remove_all(dir);
}

// "@last" in any case gives slot 1, but only while it names an existing file; an empty slot gives
// an empty string.
TEST(Startup, StartFileResolvesLastInAnyCaseAndIgnoresMissingFiles) {
  auto dir = std::filesystem::temp_directory_path() / "sorvel_startup_test";
  std::filesystem::create_directories(dir);
  auto file = (dir / "recent.dat").string();
  std::ofstream(file) << "1\n";
  TMRUFiles mru;
  mru.Flist[0] = file;
  EXPECT_EQ(StartFile("@last", mru), file);
  EXPECT_EQ(StartFile("@LAST", mru), file);
  EXPECT_EQ(StartFile(file, mru), file);
  EXPECT_EQ(StartFile((dir / "missing.dat").string(), mru), "");
  EXPECT_EQ(StartFile(dir.string(), mru), "");  // a folder is not a data file
  mru.Flist[0] = "";
  EXPECT_EQ(StartFile("@LAST", mru), "");
  std::filesystem::remove_all(dir);
}

// Each call picks the first caption not yet taken, numbering from 2.
TEST(Startup, SecondAndThirdCopiesAreNumbered) {
  std::set<std::string> running;
  auto taken = [&](const std::string& c) { return running.count(c) > 0; };
  EXPECT_EQ(ChooseMainCaption(taken), "Sorvelstats");
  running.insert("Sorvelstats");
  EXPECT_EQ(ChooseMainCaption(taken), "Sorvelstats (2)");
  running.insert("Sorvelstats (2)");
  EXPECT_EQ(ChooseMainCaption(taken), "Sorvelstats (3)");
}
