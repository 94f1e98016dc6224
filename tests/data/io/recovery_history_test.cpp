// The edit log kept beside a recovery copy: the recovered data set undoes back to the file
// as saved and redoes; a log that does not belong to the copy, or whose steps do not give
// it, is refused and said; what is left out for size is said; a write cut off anywhere never
// pairs a copy with another copy's log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/io/data_file.h"
#include "data/io/recovery.h"
#include "file_bytes.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

using test::Slurp;
using test::Spit;

std::string FileText(const TDataList& list) {
  TSaveOptions o;
  o.VarNames = o.Descriptions = true;
  return DataFileText(list, o);
}

std::unique_ptr<TDataList> Read(const std::string& text) {
  auto list = std::make_unique<TDataList>();
  EXPECT_TRUE(ReadDataBytes(text, *list).Ok);
  return list;
}

const char* const Parts =
    "Width\tShift\tNote\r\nTitle:\tPart width\t\t\r\nUSL:\t10.5\t\t\r\n"
    "1.5\tday\tok\r\n2.25\tnight\t\r\n-3\tday\t*star\r\n4\tday\tx\r\n";

using TEdits = std::function<void(TEditLog&, TDataList&)>;

// A data set opened from `text` (the saved state), edited by `edits`; its copy and the log's
// history are written as autosave writes them.
struct TSession {
  std::unique_ptr<TDataList> List;
  TEditLog Log;
  std::string Saved;  // the file's text where the log's saved place is
  std::string Copy;   // the data set's text as copied
  TEditHistory History;
};

class RecoveryHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataState();
    dir_ = fs::temp_directory_path() /
           ("sorvel_history_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    copy_ = (dir_ / "r-1-1.sorvelrec").string();
    info_.Original = (dir_ / "parts.sorvel").string();
    info_.SavedAt = 1765000100;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    ResetDataState();
  }

  // Opens `text` (saved there), edits (which may save again) and writes the copy.
  void Run(TSession& s, const std::string& text, const TEdits& edits,
           std::size_t budget = std::size_t(1) << 20) {
    s.List = Read(text);
    s.Log.MarkSaved(*s.List);
    edits(s.Log, *s.List);
    s.Copy = FileText(*s.List);
    s.History = s.Log.History(*s.List, budget);
    auto writer = SystemRecoveryWriter();
    const TRecoveryWriteResult w = WriteRecoveryFile(copy_, *s.List, info_, *writer, &s.History);
    ASSERT_TRUE(w.Ok) << w.Error;
    EXPECT_TRUE(w.HistoryWritten);
    // The saved file's text, where the session's own undo or redo finds it.
    TEditLog& log = s.Log;
    TDataList& list = *s.List;
    for (const bool back : {true, false}) {
      int steps = 0;
      while (!log.AtSaved(list) && (back ? log.CanUndo(list) : log.CanRedo(list))) {
        back ? log.Undo(list) : log.Redo(list);
        ++steps;
      }
      if (log.AtSaved(list)) s.Saved = FileText(list);
      for (; steps > 0; --steps) back ? log.Redo(list) : log.Undo(list);
      if (!s.Saved.empty()) break;
    }
  }

  // Reads the copy and its log as the next start does.
  TRecoveredHistory Recover(TDataList& list) {
    const TRecoveryReadResult read = ReadRecoveryFile(copy_, list);
    EXPECT_EQ(read.Status, TRecoveryStatus::Ok) << read.Error;
    return ReadRecoveryHistory(copy_, read, list);
  }

  fs::path dir_;
  std::string copy_;
  TRecoveryInfo info_;
};

void Type(TEditLog& log, TDataList& list, int c, int r, const char* text) {
  EditTypeCell(log, list, TEditPage::Data, c, r, text);
}

// Edits of every kind the log records, with the file saved before them, between them or
// after some were undone: Undo walks the recovered data set back to the saved file (and
// finds it unmodified there), Redo on to what the session could redo.
TEST_F(RecoveryHistoryTest, RecoveredStepsUndoToTheSavedFileAndRedo) {
  struct TCase {
    const char* Name;
    TEdits Edits;
    int Count, Current, Saved;
    const char* Text = Parts;
  };
  const TCase cases[] = {
      {"typing", [](TEditLog& l, TDataList& d) { Type(l, d, 1, 2, "2.5"); }, 1, 1, 0},
      {"paste that widens, descriptions, column name",
       [](TEditLog& l, TDataList& d) {
         EditPaste(l, d, TEditPage::Data, "7\t8\r\n9\t10", {3, 4, 3, 4}, [] { return false; });
         EditTypeCell(l, d, TEditPage::Descriptions, 2, 3, "-1");
         EditColumnName(l, d, 2, "Crew");
       },
       3, 3, 0},
      {"rows and columns",
       [](TEditLog& l, TDataList& d) {
         EditInsertRows(l, d, 2, 2);
         EditDeleteRows(l, d, 4, 1);
         EditInsertColumns(l, d, 1, 1);
         EditDeleteColumns(l, d, 3, 1);
         EditInsertCaseNumbers(l, d);
       },
       5, 5, 0},
      {"transpose, replace all, clear",
       [](TEditLog& l, TDataList& d) {
         EditTranspose(l, d);
         EditTranspose(l, d);
         TFindSpec spec;
         spec.Relation1 = RelEqual;
         spec.Value1 = "day";
         int c = 1, r = 1;
         EditReplaceAll(l, d, spec, {1, 1, d.MaxCol(), d.DataGrid.RowCount() - 1}, c, r, "D");
         EditClearBlock(l, d, TEditPage::Data, {1, 1, 1, 2});
       },
       4, 4, 0},
      {"weight cases and auto recode",
       [](TEditLog& l, TDataList& d) {
         EditWeightCases(l, d, 1, [](std::int64_t) { return true; });
         EditAutoRecode(l, d, {2});
       },
       2, 2, 0, "N\tG\r\n2\ta\r\n1\tb\r\n3\ta\r\n"},
      {"saved between the edits",
       [](TEditLog& l, TDataList& d) {
         Type(l, d, 1, 1, "5");
         l.MarkSaved(d);
         Type(l, d, 1, 2, "6");
         Type(l, d, 1, 3, "7");
       },
       2, 2, 0},
      {"saved, then undone: the file is ahead",
       [](TEditLog& l, TDataList& d) {
         Type(l, d, 1, 1, "5");
         Type(l, d, 1, 2, "6");
         l.MarkSaved(d);
         l.Undo(d);
         l.Undo(d);
       },
       2, 0, 2},
      {"undone steps stay redoable",
       [](TEditLog& l, TDataList& d) {
         Type(l, d, 1, 1, "5");
         Type(l, d, 1, 2, "6");
         Type(l, d, 1, 3, "7");
         l.Undo(d);
       },
       3, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSession s;
    Run(s, c.Text, c.Edits);
    ASSERT_FALSE(s.Saved.empty());
    EXPECT_EQ(s.History.Count, c.Count);
    EXPECT_EQ(s.History.Current, c.Current);
    EXPECT_EQ(s.History.Saved, c.Saved);
    EXPECT_FALSE(s.History.LeftOut);
    // What the session reaches by redoing everything it can.
    while (s.Log.CanRedo(*s.List)) s.Log.Redo(*s.List);
    const std::string end = FileText(*s.List);

    auto list = std::make_unique<TDataList>();
    const TRecoveredHistory h = Recover(*list);
    ASSERT_EQ(h.Status, TRecoveryLogStatus::Ok) << h.Message;
    EXPECT_EQ(h.Message, "");
    ASSERT_EQ(FileText(*list), s.Copy);
    TEditLog log;
    ASSERT_TRUE(log.Restore(*list, *h.History, true));
    EXPECT_EQ(log.UndoCount(), c.Current);
    EXPECT_EQ(log.RedoCount(), c.Count - c.Current);
    EXPECT_EQ(log.AtSaved(*list), c.Saved == c.Current);
    // To the saved file: back, or on when it was saved before the undos.
    for (int i = c.Current; i > c.Saved; --i) ASSERT_TRUE(log.Undo(*list).Done);
    for (int i = c.Current; i < c.Saved; ++i) ASSERT_TRUE(log.Redo(*list).Done);
    EXPECT_EQ(FileText(*list), s.Saved);
    EXPECT_TRUE(log.AtSaved(*list));
    while (log.CanRedo(*list)) log.Redo(*list);
    EXPECT_EQ(FileText(*list), end);
    EXPECT_FALSE(log.AtSaved(*list) && c.Saved != c.Count);
  }
}

// Steps larger than the budget, a New among them, or steps the session itself had dropped:
// the nearer steps are kept and the message says how far back Undo reaches.
TEST_F(RecoveryHistoryTest, WhatIsLeftOutIsSaid) {
  const std::string big = "Big\r\n" + [] {
    std::string rows;
    for (int r = 0; r < 3000; ++r) rows += std::to_string(r * 7) + ".25\r\n";
    return rows;
  }();
  struct TCase {
    const char* Name;
    std::string Text;
    TEdits Edits;
    std::size_t Budget;
    bool Named;  // the data set has a file
    int Current;
    const char* Message;
  };
  const TCase cases[] = {
      {"nothing fits", Parts, [](TEditLog& l, TDataList& d) { Type(l, d, 1, 1, "9"); }, 1, true, 0,
       "The recovered changes cannot be undone: they were too large to keep with the recovery "
       "copy."},
      {"a column cleared, then typing", big,
       [](TEditLog& l, TDataList& d) {
         EditClearBlock(l, d, TEditPage::Data, {1, 1, 1, 3000});
         Type(l, d, 1, 1, "1");
         Type(l, d, 1, 2, "2");
       },
       4096, true, 2,
       "Only the last 2 recovered changes can be undone: earlier ones were too large to keep "
       "with the recovery copy."},
      {"New undone: the saved (empty) data set is a whole data set away", Parts,
       [](TEditLog& l, TDataList& d) {
         Type(l, d, 1, 1, "9");
         EditNew(l, d);  // saved there: New is what "unmodified" means
         l.Undo(d);
       },
       1 << 20, true, 0,
       "The recovered changes cannot be undone: they were too large to keep with the recovery "
       "copy."},
      {"one step fits", Parts,
       [](TEditLog& l, TDataList& d) {
         EditPaste(l, d, TEditPage::Data, "a long text to paste\r\nand another", {1, 1, 1, 1},
                   [] { return false; });
         Type(l, d, 1, 1, "8");
       },
       40, true, 1,
       "Only the last recovered change can be undone: earlier ones were too large to keep with "
       "the recovery copy."},
      {"the session's cap dropped the first step", Parts,
       [](TEditLog& l, TDataList& d) {
         Type(l, d, 1, 1, "9");
         Type(l, d, 1, 2, "8");
         Type(l, d, 1, 3, "7");
         l.SetCapacity(l.Bytes() * 2 / 3);
       },
       1 << 20, true, 2,
       "Only the last 2 recovered changes can be undone: earlier ones were not kept for undo."},
      {"never saved: every step is there", Parts,
       [](TEditLog& l, TDataList& d) {
         l.Clear();  // as a data set typed from nothing: no saved place
         Type(l, d, 1, 1, "9");
       },
       1 << 20, false, 1, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    info_.Original = c.Named ? (dir_ / "parts.sorvel").string() : std::string();
    TSession s;
    Run(s, c.Text, c.Edits, c.Budget);
    EXPECT_EQ(s.History.Saved, -1);
    auto list = std::make_unique<TDataList>();
    const TRecoveredHistory h = Recover(*list);
    ASSERT_EQ(h.Status, TRecoveryLogStatus::Ok);
    EXPECT_EQ(h.History->Current, c.Current);
    EXPECT_EQ(h.Message, c.Message);
    EXPECT_LE(h.History->Steps.size(), c.Budget);
    // What is kept undoes as in the session.
    TEditLog log;
    ASSERT_TRUE(log.Restore(*list, *h.History, true));
    for (int i = 0; i < c.Current; ++i) {
      ASSERT_TRUE(s.Log.Undo(*s.List).Done);
      ASSERT_TRUE(log.Undo(*list).Done);
      EXPECT_EQ(FileText(*list), FileText(*s.List));
    }
    EXPECT_FALSE(log.CanUndo(*list));
    EXPECT_FALSE(log.AtSaved(*list));
  }
}

// A few edits of a large data set keep a log of a few bytes; a step as large as its data is
// not written at all.
TEST_F(RecoveryHistoryTest, TheLogStaysSmallBesideALargeDataSet) {
  std::string text = "A\tB\r\n";
  for (int r = 0; r < 100000; ++r)
    text += std::to_string(r) + "\t" + std::to_string(r % 97) + "\r\n";
  TSession s;
  Run(s, text, [](TEditLog& l, TDataList& d) {
    Type(l, d, 1, 10, "x");
    Type(l, d, 2, 99999, "y");
    EditInsertRows(l, d, 5000, 1);
  });
  const std::string log = RecoveryLogPath(copy_);
  EXPECT_LT(fs::file_size(log), 400u);
  EXPECT_GT(fs::file_size(copy_), 800000u);

  // Both columns rewritten: the step is larger than the data set's texts.
  std::string paste;
  for (int r = 0; r < 100000; ++r) paste += "abcdefghij\tklmnopqrst\r\n";
  TSession whole;
  Run(
      whole, text,
      [&](TEditLog& l, TDataList& d) {
        EditPaste(l, d, TEditPage::Data, paste, {1, 1, 1, 1}, [] { return false; });
        Type(l, d, 1, 1, "z");
      },
      RecoveryHistoryBytes(*Read(text)));
  EXPECT_TRUE(whole.History.LeftOut);
  EXPECT_EQ(whole.History.Count, 1);
  EXPECT_LT(fs::file_size(log), 400u);
}

// The copy is recovered as it is, without steps, whatever is wrong with its log.
TEST_F(RecoveryHistoryTest, ALogThatDoesNotBelongIsRefusedAndSaid) {
  const std::string none = "The recovered changes cannot be undone: ";
  const std::string log = RecoveryLogPath(copy_);
  struct TCase {
    const char* Name;
    std::function<void()> Spoil;
    TRecoveryLogStatus Status;
    std::string Message;
  };
  auto editsA = [](TEditLog& l, TDataList& d) {
    Type(l, d, 1, 1, "5");
    Type(l, d, 1, 2, "6");
  };
  const TCase cases[] = {
      {"a copy without a log (an older program's)", [&] { fs::remove(log); },
       TRecoveryLogStatus::Missing, none + "the recovery copy has no undo history beside it."},
      {"a byte changed",
       [&] {
         std::string b = Slurp(log);
         b[b.size() / 2] ^= 4;
         Spit(log, b);
       },
       TRecoveryLogStatus::Damaged, none + "the undo history beside the recovery copy is damaged."},
      {"cut short",
       [&] {
         const std::string b = Slurp(log);
         Spit(log, b.substr(0, b.size() - 5));
       },
       TRecoveryLogStatus::Damaged, none + "the undo history beside the recovery copy is damaged."},
      {"empty", [&] { Spit(log, ""); }, TRecoveryLogStatus::Damaged,
       none + "the undo history beside the recovery copy is damaged."},
      {"another version",
       [&] {
         std::string b = Slurp(log);
         b.replace(b.find("version 1\r\n"), 11, "version 2\r\n");
         Spit(log, b);
       },
       TRecoveryLogStatus::OtherVersion,
       none + "the undo history beside the recovery copy was written by another version of "
              "Sorvelstats."},
      {"an earlier copy's log",
       [&] {
         const std::string earlier = Slurp(log);
         TSession later;
         Run(later, Parts, [](TEditLog& l, TDataList& d) { Type(l, d, 1, 1, "5"); });
         Spit(log, earlier);
       },
       TRecoveryLogStatus::OtherCopy,
       none + "the undo history beside the recovery copy does not match it."},
      {"steps of other edits, written with this copy",
       [&] {
         TSession other;
         Run(other, Parts, [](TEditLog& l, TDataList& d) { Type(l, d, 2, 2, "swing"); });
         auto list = Read(Parts);
         TEditLog own;
         editsA(own, *list);
         auto writer = SystemRecoveryWriter();
         // This copy, the other session's steps.
         ASSERT_TRUE(WriteRecoveryFile(copy_, *list, info_, *writer, &other.History).Ok);
       },
       TRecoveryLogStatus::Mismatch,
       none + "the undo history beside the recovery copy does not match it."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSession s;
    Run(s, Parts, editsA);
    c.Spoil();
    auto list = std::make_unique<TDataList>();
    const TRecoveryReadResult read = ReadRecoveryFile(copy_, *list);
    ASSERT_EQ(read.Status, TRecoveryStatus::Ok);  // the copy itself recovers as before
    const std::string copied = FileText(*list);
    const TRecoveredHistory h = ReadRecoveryHistory(copy_, read, *list);
    EXPECT_EQ(h.Status, c.Status);
    EXPECT_EQ(h.History, nullptr);
    EXPECT_EQ(h.Message, c.Message);
    EXPECT_EQ(FileText(*list), copied);  // the checks leave the data set as read
  }
}

// Steps that are not well formed, or do not fit the data set, are refused before anything
// is written into it.
TEST_F(RecoveryHistoryTest, MalformedStepsAreRefused) {
  TSession s;
  Run(s, Parts, [](TEditLog& l, TDataList& d) {
    Type(l, d, 1, 1, "5");
    EditDeleteRows(l, d, 2, 1);
  });
  struct TCase {
    const char* Name;
    std::function<void(TEditHistory&)> Spoil;
    bool Restores;
  };
  const TCase cases[] = {
      {"as written", [](TEditHistory&) {}, true},
      {"a step too many", [](TEditHistory& h) { ++h.Count; }, false},
      {"current past the end", [](TEditHistory& h) { h.Current = h.Count + 1; }, false},
      {"saved past the end", [](TEditHistory& h) { h.Saved = h.Count + 1; }, false},
      {"bytes over", [](TEditHistory& h) { h.Steps += '\x01'; }, false},
      {"cut in a step", [](TEditHistory& h) { h.Steps.pop_back(); }, false},
      {"an unknown kind", [](TEditHistory& h) { h.Steps[0] = '\x7f'; }, false},
      {"an unknown op", [](TEditHistory& h) { h.Steps[4] = '\x33'; }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditHistory h = s.History;
    c.Spoil(h);
    TEditLog log;
    EXPECT_EQ(log.Restore(*s.List, h, true), c.Restores);
    EXPECT_EQ(log.CanUndo(*s.List), c.Restores);
    EXPECT_EQ(HistoryFits(*s.List, h), c.Restores);
  }
  // Well formed, but written for another data set.
  auto other = Read("A\r\n1\r\n");
  EXPECT_FALSE(HistoryFits(*other, s.History));
}

// Stops dead as a killed program would, at the n-th byte written or the n-th rename.
class TKilledWriter : public TRecoveryWriter {
 public:
  TKilledWriter(std::int64_t atByte, int atRename) : atByte_(atByte), atRename_(atRename) {}
  struct TKilled : std::runtime_error {
    TKilled() : std::runtime_error("killed") {}
  };
  bool Create(const std::string& path) override { return real_->Create(path); }
  bool Write(std::string_view bytes) override {
    if (written_ + std::int64_t(bytes.size()) > atByte_) {
      real_->Write(bytes.substr(0, static_cast<std::size_t>(atByte_ - written_)));
      real_->Abandon();
      throw TKilled();
    }
    written_ += std::int64_t(bytes.size());
    return real_->Write(bytes);
  }
  bool SyncAndClose() override { return real_->SyncAndClose(); }
  void Abandon() override { real_->Abandon(); }
  bool Rename(const std::string& from, const std::string& to) override {
    if (++renames_ == atRename_) throw TKilled();
    return real_->Rename(from, to);
  }
  void Remove(const std::string& path) override { real_->Remove(path); }
  std::int64_t Written() const { return written_; }

 private:
  std::int64_t atByte_, written_ = 0;
  int atRename_, renames_ = 0;
  std::unique_ptr<TRecoveryWriter> real_ = SystemRecoveryWriter();
};

// Killed at every byte of a copy and its log, and at each rename, over an earlier pair: the
// next start finds a copy with its own steps or with none (and says so), never another
// copy's; and it clears the leftovers.
TEST_F(RecoveryHistoryTest, AKilledWriteNeverPairsACopyWithAnotherCopysLog) {
  TSession first;
  Run(first, Parts, [](TEditLog& l, TDataList& d) { Type(l, d, 1, 1, "5"); });
  const std::string copy1 = Slurp(copy_), log1 = Slurp(RecoveryLogPath(copy_));
  TSession second;
  Run(second, Parts, [](TEditLog& l, TDataList& d) {
    Type(l, d, 1, 1, "5");
    Type(l, d, 2, 2, "dusk");
  });
  TKilledWriter counter(std::int64_t(1) << 40, 0);
  ASSERT_TRUE(WriteRecoveryFile(copy_, *second.List, info_, counter, &second.History).Ok);
  const std::int64_t total = counter.Written();

  struct TCase {
    std::int64_t AtByte;
    int AtRename;
  };
  std::vector<TCase> cases;
  for (std::int64_t at = 0; at < total; ++at) cases.push_back({at, 0});
  for (int n = 1; n <= 2; ++n) cases.push_back({std::int64_t(1) << 40, n});
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "byte " << c.AtByte << ", rename " << c.AtRename);
    Spit(copy_, copy1);
    Spit(RecoveryLogPath(copy_), log1);
    TKilledWriter killed(c.AtByte, c.AtRename);
    EXPECT_THROW(WriteRecoveryFile(copy_, *second.List, info_, killed, &second.History),
                 TKilledWriter::TKilled);
    TRecoveryFolder folder(dir_.string(), 1);
    ASSERT_EQ(folder.Orphans(), std::vector<std::string>{"r-1-1"});
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    auto list = std::make_unique<TDataList>();
    const TRecoveredHistory h = Recover(*list);
    const bool newer = FileText(*list) == second.Copy;
    EXPECT_TRUE(newer || FileText(*list) == first.Copy);
    if (h.Status != TRecoveryLogStatus::Ok) {
      EXPECT_EQ(h.Status, TRecoveryLogStatus::OtherCopy);
      EXPECT_TRUE(newer);  // only between the two renames
      continue;
    }
    TEditLog log;
    ASSERT_TRUE(log.Restore(*list, *h.History, true));
    EXPECT_EQ(log.UndoCount(), newer ? 2 : 1);
    while (log.CanUndo(*list)) log.Undo(*list);
    EXPECT_EQ(FileText(*list), first.Saved);
  }
}

}  // namespace
}  // namespace sorvel
