// Edit scripts: the words of a line, the faults a script can hold (each named by its line),
// and a replay that edits, undoes and redoes through the undo log as the editor does.
#include "data/edit_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/data_state.h"
#include "data/io/data_file.h"

using namespace sorvel;

namespace {

namespace fs = std::filesystem;

// Parses the text as a data file into a fresh data set and calls UpdateData before returning it; a
// failed read marks the test failed but still returns what was read.
TDataList Read(const std::string& text) {
  TDataList list;
  const TFileResult r = ReadDataBytes(text, list);
  EXPECT_TRUE(r.Ok) << r.Error;
  list.UpdateData();
  return list;
}

// Tests compare data sets through this saved text, byte for byte, always with default save
// options.
std::string FileText(const TDataList& list) { return DataFileText(list, TSaveOptions()); }

// A folder of its own for the files a script pastes.
class TScriptFolder {
 public:
  // The folder name carries the process id, so test processes running at once do not share one
  // folder; create_directories does not fail if the folder is already there.
  TScriptFolder()
      : dir_(fs::temp_directory_path() / ("sorvel-edit-script-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
  }
  // Each test makes its own folder, and this removes it with every file written into it, so no
  // test sees another's files.
  ~TScriptFolder() { fs::remove_all(dir_); }
  // Makes the parent folders first, so names such as "sub/block.txt" work. Binary mode keeps the
  // "\r\n" endings exactly as given.
  fs::path Write(const std::string& name, const std::string& text) const {
    const fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// Builds a fresh TEditLog for each script, so its undo and redo reach only this script's steps. A
// script that fails to parse is never replayed; the result then carries only the parse error.
TReplayResult Replay(TDataList& list, const std::string& script, const fs::path& folder = {}) {
  std::vector<TScriptStep> steps;
  std::string error;
  if (!ParseEditScript(script, steps, error)) {
    TReplayResult r;
    r.Error = error;
    return r;
  }
  TEditLog log;
  return ReplayEdits(list, log, steps, folder);
}

// Three cases with CRLF endings; Bob's score is the text NA.
const char* const Scores = "Name\tScore\r\nAnn\t5\r\nBob\tNA\r\nCy\t7\r\n";

TEST(EditScript, LinesSplitIntoWordsWithQuotedTexts) {
  struct TCase {
    const char* Line;
    std::vector<std::string> Words;
    const char* Error;  // "" when the line splits
  };
  // clang-format off
  const TCase cases[] = {
      {"set 1 2 abc", {"set", "1", "2", "abc"}, ""},
      {"  set\t1   2\t\"a b\"  ", {"set", "1", "2", "a b"}, ""},
      {"set 1 2 \"\"", {"set", "1", "2", ""}, ""},
      {"name 1 \"say \"\"hi\"\"\"", {"name", "1", "say \"hi\""}, ""},
      {"set 1 2 12\"", {"set", "1", "2", "12\""}, ""},  // a quote inside a word is kept
      {"set 1 2 \"tab\there\"", {"set", "1", "2", "tab\there"}, ""},
      {"", {}, ""},
      {"set 1 2 \"open", {}, "a quote is not closed"},
      {"set 1 2 \"a\"b", {}, "a closing quote is followed by 'b'"},
  };
  // clang-format on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    std::vector<std::string> words;
    std::string error;
    const bool ok = SplitScriptLine(c.Line, words, error);
    // A case expects success exactly when its Error is the empty string, which is tested by its
    // first character.
    EXPECT_EQ(ok, *c.Error == 0);
    // rfind(text, 0) == 0 means the error begins with the expected text, so a longer message still
    // passes.
    if (ok)
      EXPECT_EQ(words, c.Words);
    else
      EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
  }
}

TEST(EditScript, EveryBadLineIsNamedWithItsReason) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"set 1 1 a\nfrobnicate 2\n", "line 2: no step 'frobnicate'"},
      {"set 1 1\n", "line 1: the step is set R C TEXT"},
      {"  # a comment\n\"\" 1 1\n", "line 2: no step ''"},
      {"set 1 1 a b\n", "line 1: the step is set R C TEXT"},
      {"# note\n\nset 0 1 a\n", "line 3: R must be a whole number from 1 to 2147483647, not '0'"},
      {"set -1 1 a", "line 1: R must be a whole number from 1 to 2147483647, not '-1'"},
      {"insert-rows 1 1e3", "line 1: N must be a whole number from 1 to 2147483647, not '1e3'"},
      {"insert-rows 1 2147483648",
       "line 1: N must be a whole number from 1 to 2147483647, not '2147483648'"},
      {"set 1 \"\" a", "line 1: a column must be a number or a name, not empty"},
      {"describe 1 mean 5", "line 1: describe takes title, usl, target or lsl, not 'mean'"},
      {"describe 1 usl abc", "line 1: USL takes a number, not 'abc'"},
      {"transpose now", "line 1: the step is transpose"},
      {"replace 5 6 --relation =>",
       "line 1: --relation takes = > >= < <=, not '=>'"},
      {"replace 5 6 --all --all",
       "line 1: '--all' is not an option of replace FIND WITH [--all] [--relation REL] "
       "[--or REL VALUE] [--within R1 C1 R2 C2] [--from R C] (or is given twice)"},
      {"replace 5 6 --or >", "line 1: --or needs 2 words"},
      {"paste 1 1 \"\"", "line 1: paste needs a file"},
      {"transform Score sqrt", "line 1: no transform 'sqrt'"},
      {"transform Score none", "line 1: no transform 'none'"},
      {"transform Score power2 --c 0", "line 1: transform power2: C must not be 0 for POWER2"},
      {"transform Score log --a", "line 1: --a needs 1 word"},
      {"weight-cases", "line 1: the step is weight-cases C"},
      {"paste 1 1 a.txt --all",
       "line 1: '--all' is not an option of paste R C FILE [--names] [--to R2 C2] (or is "
       "given twice)"},
      {"undo\r\nset 1 1 \"a\r\n", "line 2: a quote is not closed"},
      {"set 1 1 a\x01\n", "line 1: a control character (byte 1)"},
      {"set 1 1 a\rb\n", "line 1: a control character (byte 13)"},
  };
  // clang-format on
  for (const auto& [script, error] : cases) {
    SCOPED_TRACE(script);
    std::vector<TScriptStep> steps;
    std::string why;
    EXPECT_FALSE(ParseEditScript(script, steps, why));
    EXPECT_EQ(why, error);
  }
}

// The steps of a small cleanup, with an undo and a redo; undoing every step afterwards
// gives back the file read, byte for byte.
TEST(EditScript, ReplayEditsUndoesAndRedoesAsTheEditor) {
  // extra.txt is a single column of 1 to 4, which the script pastes into the inserted column 3.
  TScriptFolder folder;
  folder.Write("extra.txt", "1\r\n2\r\n3\r\n4\r\n");
  TDataList list = Read(Scores);
  const std::string original = FileText(list);
  TEditLog log;
  std::vector<TScriptStep> steps;
  std::string error;
  // The script opens with a UTF-8 byte order mark and a comment, and both must be accepted.
  ASSERT_TRUE(
      ParseEditScript("\xEF\xBB\xBF# scores tidied\n"
                      "replace NA \"\" --all\n"
                      "set 2 Score 6\n"
                      "insert-rows 4 1\n"
                      "set 4 1 Dee\n"
                      "set 4 2 8\n"
                      "name 2 Points\n"
                      "describe Points usl 10\n"
                      "describe 2 title \"Test score\"\n"
                      "insert-columns 3 1\n"
                      "paste 1 3 extra.txt\n"
                      "delete-rows 1 1\n"
                      "undo\n"
                      "redo\n",
                      steps, error))
      << error;
  // Paste file names in the steps resolve against folder.Dir().
  const TReplayResult r = ReplayEdits(list, log, steps, folder.Dir());
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_TRUE(r.Notes.empty());
  // 13 counts every line after the comment: 11 edits plus the undo and the redo.
  EXPECT_EQ(r.Steps, 13);
  // Trace: NA is emptied, Bob gets 6, and Dee is appended as case 4. Column 3 takes 1 to 4 down
  // rows 1 to 4. Deleting row 1 removes Ann and her 1; the undo and redo repeat that deletion.
  // That leaves Bob 2, Cy 3 and Dee 4, with the title and USL lines saved under the names line.
  EXPECT_EQ(FileText(list),
            "Name\tPoints\tCol3\r\n"
            "Title:\t\tTest score\t\r\n"
            "USL:\t\t10\t\r\n"
            "Bob\t6\t2\r\n"
            "Cy\t7\t3\r\n"
            "Dee\t8\t4\r\n");
  // Undo runs until it reports nothing done, taking back every recorded step, including the redone
  // deletion.
  while (log.Undo(list).Done) {
  }
  EXPECT_EQ(FileText(list), original);
}

// Each step is recorded as the editor's command of the same name.
TEST(EditScript, EachStepIsUndoneUnderItsEditorName) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"set 1 2 9", "Typing"},
      {"describe 1 title T", "Typing"},
      {"clear 1 1 2 2", "Clear"},
      {"cut 1 2 1 1", "Cut"},
      {"name 1 Who", "Column Name"},
      {"insert-rows 2 3", "Insert Rows"},
      {"delete-rows 1 2", "Delete Rows"},
      {"insert-columns 1 2", "Insert Columns"},
      {"delete-columns Score 1", "Delete Columns"},
      {"transpose", "Transpose"},
      {"case-numbers", "Insert Case Numbers"},
      {"replace 5 x", "Replace"},
      {"replace 4 x --relation > --all", "Replace All"},
      {"auto-recode Name", "Auto Recode"},
      {"run-numbers Name,Score", "Generate Run Numbers"},
      {"weight-cases Score", "Weight Cases"},
      {"transform all linear --a 2 --b 1", "Add Transformed Variable"},
      {"new", "New"},
  };
  // clang-format on
  for (const auto& [line, name] : cases) {
    SCOPED_TRACE(line);
    TDataList list = Read(Scores);
    std::vector<TScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseEditScript(line, steps, error)) << error;
    TEditLog log;
    // Each line is replayed alone on a fresh copy of Scores. UndoName gives the name the next undo
    // would show; describe is recorded as Typing, the same as set.
    const TReplayResult r = ReplayEdits(list, log, steps, {});
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(log.UndoName(list), name);
  }
}

TEST(EditScript, StepsThatCannotBeDoneNameTheirLine) {
  TScriptFolder folder;
  // 2 columns plus 510 inserted is 512, so any later step that adds a column must fail.
  std::string wide = "insert-columns 2 510\n";  // 512 columns
  // clang-format off
  const std::pair<std::string, const char*> cases[] = {
      {"set 1 1 a\nset 4 1 a", "line 2: row 4 is past the last case (3)"},
      {"set 1 Age 4", "line 1: no column 'Age' (the data set has 2 columns)"},
      {"set 1 3 4", "line 1: no column '3' (the data set has 2 columns)"},
      {"insert-rows 5 1", "line 1: row 5 is past the last case (3)"},
      {"delete-rows 2 3", "line 1: row 4 is past the last case (3)"},
      {"insert-columns 4 1", "line 1: no column '4' (the data set has 2 columns)"},
      {"delete-columns 2 2", "line 1: column 3 is past the last column (2)"},
      {"clear 3 1 2 1", "line 1: row 4 is past the last case (3)"},
      {"clear 2147483647 1 2147483647 1", "line 1: row 2147483647 is past the last case (3)"},
      {"delete-rows 3 2147483647", "line 1: row 2147483649 is past the last case (3)"},
      {"insert-rows 1 10000001", "line 1: insert-rows adds at most 10000000 cases at once"},
      {wide + "insert-columns 1 1", "line 2: Maximum Number of Columns Exceeded."},
      {"insert-columns 1 2147483647", "line 1: Maximum Number of Columns Exceeded."},
      {wide + "case-numbers", "line 2: Maximum Number of Columns Exceeded."},
      {"insert-rows 4 600\ntranspose", "line 2: Maximum Number of Columns Exceeded."},
      {"paste 1 1 missing.txt", "line 1: cannot read '"},
      {"paste 1 1 .", "line 1: cannot read '"},
      {"paste 1 1 /dev/zero", "line 1: cannot read '/dev/zero': not a file"},
      {"paste 1 1 empty.txt", "line 1: 'empty.txt' holds no text"},
      {"paste 1 2 wide.txt", "line 1: Maximum Number of Columns Exceeded."},
      {"undo", "line 1: nothing to undo"},
      {"set 1 1 a\nundo\nundo", "line 3: nothing to undo"},
      {"set 1 1 a\nredo", "line 2: nothing to redo"},
  };
  // clang-format on
  folder.Write("empty.txt", "");
  // The file's single line holds MaxColumns + 1 fields, which cannot fit when pasted at column 2.
  folder.Write("wide.txt", std::string(MaxColumns, '\t') + "x");
  for (const auto& [script, error] : cases) {
    SCOPED_TRACE(script);
    TDataList list = Read(Scores);
    // The reported row is the first row plus the count minus one: "delete-rows 2 3" reaches row 4.
    // "delete-rows 3 2147483647" reports 2147483649, so that sum does not wrap. "insert-rows 4
    // 600" makes 603 cases, and transposing them would give 603 columns.
    const TReplayResult r = Replay(list, script, folder.Dir());
    EXPECT_FALSE(r.Ok);
    // A prefix match, because "cannot read '" messages go on with the path and the system's
    // reason.
    EXPECT_EQ(r.Error.rfind(error, 0), 0u) << r.Error;
  }
}

// The Data menu's commands and New: done, undone back to the file read byte for byte, and
// redone to the same data set.
TEST(EditScript, DataMenuStepsUndoAndRedo) {
  // Line is 1, 2, 3 and W is 2, 0, 1. So f(W) = 2W + 1 gives 5, 1, 3, and W's weights keep case 1
  // twice, case 3 once and case 2 not at all.
  TDataList list = Read("Line\tW\r\n1\t2\r\n2\t0\r\n3\t1\r\n");
  const std::string original = FileText(list);
  TEditLog log;
  std::vector<TScriptStep> steps;
  std::string error;
  ASSERT_TRUE(
      ParseEditScript("auto-recode Line\n"
                      "transform W linear --a 2 --b 1\n"
                      "transform Line linear --a 10 --modify\n"
                      "run-numbers W\n"
                      "weight-cases W\n"
                      "new\n"
                      "undo\n",
                      steps, error))
      << error;
  // The script ends with New then undo, so the data set is back to the edited state, not empty.
  const TReplayResult r = ReplayEdits(list, log, steps, {});
  ASSERT_TRUE(r.Ok) << r.Error;
  // Line_R codes Line; f(W) = 2W + 1; Line times 10 in place; Run numbers W's levels;
  // case 1 (weight 2) is repeated below, case 2 (weight 0) dropped; New undone.
  const std::string edited = FileText(list);
  EXPECT_EQ(edited,
            "Line\tW\tLine_R\tf(W)\tRun\r\n"
            "10\t2\t1\t5\t3\r\n"
            "30\t1\t3\t3\t2\r\n"
            "10\t2\t1\t5\t3\r\n");
  // Undoing every step, including the undone New's own step, must restore the original file.
  while (log.Undo(list).Done) {
  }
  EXPECT_EQ(FileText(list), original);
  // Redo goes on through the New that was undone.
  while (log.Redo(list).Done) {
  }
  // Redo continues past the New, leaving the same text as a default-constructed data set.
  EXPECT_EQ(FileText(list), FileText(TDataList()));
  // One undo from the redone New gives back the edited data set.
  ASSERT_TRUE(log.Undo(list).Done);
  EXPECT_EQ(FileText(list), edited);
}

// A step that changes nothing records no step (an undo after it takes back the one
// before) and says so.
TEST(EditScript, StepsThatChangeNothingAreNoted) {
  TDataList list = Read(Scores);
  const TReplayResult r = Replay(list,
                                 "set 1 2 6\n"
                                 "set 1 2 6\n"
                                 "replace zzz y\n"
                                 "replace 7 7 --all\n"
                                 "clear 2 2 1 1\n"
                                 "clear 2 2 1 1\n"
                                 "undo\n");
  ASSERT_TRUE(r.Ok) << r.Error;
  // Lines that change data, such as 1 and 5, get no note; a replace that finds nothing gives the
  // Find message instead of the no-change note.
  EXPECT_EQ(r.Notes,
            (std::vector<std::string>{
                "line 2: no change, so no step to undo", "line 3: Find and Replace Not Found",
                "line 4: no change, so no step to undo", "line 6: no change, so no step to undo"}));
  EXPECT_EQ(list.DataGrid.Cell(2, 1), "6");
  EXPECT_EQ(list.DataGrid.Cell(2, 2), "NA");  // the clear was undone
}

// Paste files are found beside the script; --names answers the names question, --to
// gives the selection a single value fills; replace's Find options.
TEST(EditScript, PasteAndReplaceTakeTheWindowsChoices) {
  TScriptFolder folder;
  folder.Write("sub/block.txt", "Height\tWeight\r\n1\t2\r\n");
  folder.Write("sub/one.txt", "0");
  // The script sits in sub/, next to block.txt and one.txt, so its bare file names must resolve
  // there.
  const fs::path script = folder.Write("sub/steps.edits",
                                       "paste 1 1 block.txt --names\n"
                                       "paste 2 2 one.txt --to 3 2\n"
                                       "replace 5 x --or > 6 --within 1 1 3 1 --all\n"
                                       "replace 0 z --from 3 Weight\n");
  TDataList list = Read("A\tB\r\n5\t5\r\n6\t6\r\n7\t7\r\n");
  TEditLog log;
  // Trace: block.txt with --names renames the columns to Height and Weight and writes 1, 2 into
  // case 1. one.txt's single 0 fills column 2 of rows 2 to 3. In column 1, rows 1 to 3 hold 1, 6,
  // 7, and only 7 meets "= 5 or > 6", so it becomes x. The last replace starts at row 3 of Weight
  // and changes only that 0.
  const TReplayResult r = ReplayEditFile(list, log, script);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_EQ(FileText(list),
            "Height\tWeight\r\n"
            "1\t2\r\n"
            "6\t0\r\n"
            "x\tz\r\n");
  // Without --names the first line is data.
  TDataList plain = Read("A\tB\r\n5\t5\r\n");
  // Replay is given the folder, not the script, so this path names the subfolder itself.
  ASSERT_TRUE(Replay(plain, "paste 1 1 sub/block.txt", folder.Dir()).Ok);
  EXPECT_EQ(plain.DataGrid.Cell(1, 1), "Height");
  EXPECT_EQ(plain.ColumnName(1), "A");
}

}  // namespace
