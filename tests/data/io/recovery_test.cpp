#include "data/io/recovery.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "file_bytes.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

using test::Slurp;
using test::Spit;

std::unique_ptr<TDataList> DataFrom(const std::string& text) {
  auto list = std::make_unique<TDataList>();
  EXPECT_TRUE(ReadDataBytes(text, *list).Ok);
  return list;
}

// Names, a text column, descriptions, an empty cell.
const char* Fixture =
    "Width\tShift\tNote\r\nTitle:\tPart width\t\t\r\nUSL:\t10.5\t\t\r\n"
    "1.5\tday\tok\r\n2.25\tnight\t\r\n-3\tday\t*star\r\n";

std::string SavedText(const TDataList& list) {
  TSaveOptions o;
  return DataFileText(list, o);
}

TRecoveryInfo SomeInfo() {
  TRecoveryInfo info;
  info.Original = "/home/u/odd % name\nwith a line break.sorvel";
  info.OriginalStamp = {1234, 1765000000123456789LL};
  info.SavedAt = 1765000100;
  info.VarNames = true;
  info.Descriptions = false;
  return info;
}

// A folder of its own per test.
class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sorvel_recovery_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

// A pid that was a process a moment ago and is none now.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(RecoveryTest, CopyReadsBackAsWrittenWithItsOriginal) {
  auto list = DataFrom(Fixture);
  const TRecoveryInfo info = SomeInfo();
  auto writer = SystemRecoveryWriter();
  const std::string path = Path("a.sorvelrec");
  ASSERT_TRUE(WriteRecoveryFile(path, *list, info, *writer).Ok);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.sorvelrec"});

  TDataList back;
  const TRecoveryReadResult r = ReadRecoveryFile(path, back);
  ASSERT_EQ(r.Status, TRecoveryStatus::Ok) << r.Error;
  EXPECT_EQ(SavedText(back), SavedText(*list));
  EXPECT_EQ(back.DescGrid.Cell(1, 1), "Part width");
  EXPECT_EQ(r.Info.Original, info.Original);
  EXPECT_EQ(r.Info.OriginalStamp, info.OriginalStamp);
  EXPECT_EQ(r.Info.SavedAt, info.SavedAt);
  EXPECT_TRUE(r.Info.VarNames);
  EXPECT_FALSE(r.Info.Descriptions);

  // The copy is a data file too: the reader skips the comment lines.
  TDataList asData;
  ASSERT_TRUE(ReadDataFile(path, asData).Ok);
  EXPECT_EQ(SavedText(asData), SavedText(*list));
}

TEST_F(RecoveryTest, SnapshotKeepsTheTextsWhileTheDataSetChanges) {
  auto list = DataFrom(Fixture);
  const std::string before = SavedText(*list);
  auto snap = RecoverySnapshot(*list);
  list->SetCellText(1, 1, "99");
  list->DeleteRows(2, 1);
  EXPECT_EQ(SavedText(*snap), before);
}

// Fails (or, with Crash, stops dead as a killed process would, without cleaning up) once
// `failAt` bytes have been written, or at a named step.
class TFaultyWriter : public TRecoveryWriter {
 public:
  enum class TStep { Bytes, Create, Sync, Rename };
  TFaultyWriter(TStep step, std::int64_t failAt, bool crash)
      : step_(step), failAt_(failAt), crash_(crash) {}
  struct TCrash : std::runtime_error {
    TCrash() : std::runtime_error("killed") {}
  };
  bool Create(const std::string& path) override {
    return !Fail(step_ == TStep::Create) && real_->Create(path);
  }
  bool Write(std::string_view bytes) override {
    if (step_ == TStep::Bytes && written_ + std::int64_t(bytes.size()) > failAt_) {
      const auto part = static_cast<std::size_t>(failAt_ - written_);
      real_->Write(bytes.substr(0, part));  // a short write reaches the disk first
      written_ += std::int64_t(part);
      Fail(true);
      return false;
    }
    written_ += std::int64_t(bytes.size());
    return real_->Write(bytes);
  }
  bool SyncAndClose() override {
    if (Fail(step_ == TStep::Sync)) {
      real_->Abandon();
      return false;
    }
    return real_->SyncAndClose();
  }
  void Abandon() override { real_->Abandon(); }
  bool Rename(const std::string& from, const std::string& to) override {
    return !Fail(step_ == TStep::Rename) && real_->Rename(from, to);
  }
  void Remove(const std::string& path) override { real_->Remove(path); }

 private:
  bool Fail(bool now) {
    if (now && crash_) {
      real_->Abandon();
      throw TCrash();
    }
    if (now) errno = ENOSPC;
    return now;
  }
  TStep step_;
  std::int64_t failAt_, written_ = 0;
  bool crash_;
  std::unique_ptr<TRecoveryWriter> real_ = SystemRecoveryWriter();
};

// At every byte of a small copy, at each step, with and without an earlier copy: a write
// that fails reports it and leaves the earlier copy (or none) and no temporary file; a
// write cut off by a kill leaves the earlier copy (or none) where the next start looks,
// never a cut one, and that start clears the leftover.
TEST_F(RecoveryTest, AFailedOrKilledWriteLeavesTheEarlierCopyOrNone) {
  auto older = DataFrom("A\tB\r\n1\t2\r\n");
  auto newer = DataFrom(Fixture);
  const TRecoveryInfo info = SomeInfo();
  const std::string path = Path("p-1-1.sorvelrec");
  auto real = SystemRecoveryWriter();
  ASSERT_TRUE(WriteRecoveryFile(path, *older, info, *real).Ok);
  const std::string olderBytes = Slurp(path);
  const std::int64_t total = WriteRecoveryFile(path, *newer, info, *real).Bytes;
  ASSERT_GT(total, 100);
  const std::string newerBytes = Slurp(path);

  struct TCase {
    TFaultyWriter::TStep Step;
    std::int64_t At;
  };
  std::vector<TCase> cases;
  for (std::int64_t at = 0; at < total; ++at) cases.push_back({TFaultyWriter::TStep::Bytes, at});
  for (auto step :
       {TFaultyWriter::TStep::Create, TFaultyWriter::TStep::Sync, TFaultyWriter::TStep::Rename})
    cases.push_back({step, 0});

  const long dead = DeadPid();
  for (bool earlier : {false, true}) {
    for (bool crash : {false, true}) {
      for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "step " << int(c.Step) << " at " << c.At
                     << (earlier ? " over a copy" : " first") << (crash ? " killed" : " failed"));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (earlier) Spit(path, olderBytes);
        Spit(Path("p-1-1.lock"), std::to_string(dead) + "\n");
        TFaultyWriter writer(c.Step, c.At, crash);
        bool threw = false;
        TRecoveryWriteResult r;
        try {
          r = WriteRecoveryFile(path, *newer, info, writer);
        } catch (const TFaultyWriter::TCrash&) {
          threw = true;
        }
        ASSERT_EQ(threw, crash);
        if (!crash) {
          EXPECT_FALSE(r.Ok);
          EXPECT_FALSE(r.Error.empty());
          EXPECT_FALSE(fs::exists(path + ".tmp"));
        }
        TRecoveryFolder folder(dir_.string(), ::getpid());
        const std::vector<std::string> orphans = folder.Orphans();
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        if (earlier) {
          ASSERT_EQ(orphans, std::vector<std::string>{"p-1-1"});
          EXPECT_EQ(Slurp(path), olderBytes);
          TDataList back;
          EXPECT_EQ(ReadRecoveryFile(path, back).Status, TRecoveryStatus::Ok);
        } else {
          EXPECT_TRUE(orphans.empty());
          EXPECT_FALSE(fs::exists(path));
          EXPECT_FALSE(fs::exists(Path("p-1-1.lock")));
        }
      }
    }
  }
  // The same writer unharmed writes the whole copy.
  TFaultyWriter whole(TFaultyWriter::TStep::Bytes, total, false);
  ASSERT_TRUE(WriteRecoveryFile(path, *newer, info, whole).Ok);
  EXPECT_EQ(Slurp(path), newerBytes);
}

TEST_F(RecoveryTest, DamagedAndOtherVersionCopiesAreToldApart) {
  auto list = DataFrom(Fixture);
  auto writer = SystemRecoveryWriter();
  const std::string good = Path("good.sorvelrec");
  ASSERT_TRUE(WriteRecoveryFile(good, *list, SomeInfo(), *writer).Ok);
  const std::string bytes = Slurp(good);
  const std::string probe = Path("probe.sorvelrec");
  auto status = [&](const std::string& content) {
    Spit(probe, content);
    TDataList back;
    const TRecoveryReadResult r = ReadRecoveryFile(probe, back);
    if (r.Status != TRecoveryStatus::Ok) {
      EXPECT_NE(r.Error.find(probe), std::string::npos);
    }
    return r.Status;
  };

  // Every cut of the copy, and every byte changed, is damage, never a good copy.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    ASSERT_EQ(status(bytes.substr(0, n)), TRecoveryStatus::Damaged) << "cut at " << n;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    const TRecoveryStatus s = status(changed);
    // Only the version digit changed by the flip reads as another version.
    if (s != TRecoveryStatus::Damaged) {
      EXPECT_EQ(s, TRecoveryStatus::OtherVersion) << "byte " << i;
    }
    ASSERT_NE(s, TRecoveryStatus::Ok) << "byte " << i;
  }

  std::string later = bytes;
  const std::string v1 = "recovery copy, version 1\r\n";
  later.replace(later.find(v1), v1.size(), "recovery copy, version 7\r\n");
  Spit(probe, later);
  TDataList back;
  const TRecoveryReadResult r = ReadRecoveryFile(probe, back);
  EXPECT_EQ(r.Status, TRecoveryStatus::OtherVersion);
  EXPECT_EQ(r.Version, 7);
  EXPECT_NE(r.Error.find("another version"), std::string::npos);

  // clang-format off
  const std::vector<std::pair<std::string, TRecoveryStatus>> table = {
      {"", TRecoveryStatus::Damaged},
      {"1\t2\r\n", TRecoveryStatus::Damaged},
      {"* Sorvelstats recovery copy, version 1\r\n* end: 0 40 0000000000000000\r\n",
       TRecoveryStatus::Damaged},
      {std::string(5000, '\0'), TRecoveryStatus::Damaged},
  };
  // clang-format on
  for (const auto& [content, expected] : table) EXPECT_EQ(status(content), expected);
  TDataList none;
  EXPECT_EQ(ReadRecoveryFile(Path("missing.sorvelrec"), none).Status, TRecoveryStatus::Unreadable);
}

TEST(RecoveryProcesses, AKilledProgramNotYetReapedIsNotRunning) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Until waitpid the child is a zombie: gone, though kill(pid, 0) still answers.
  for (int i = 0; i < 100 && ::kill(child, 0) == 0 && ProcessRunning(child); ++i) ::usleep(10000);
  EXPECT_FALSE(ProcessRunning(child));
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(ProcessRunning(::getpid()));
  EXPECT_FALSE(ProcessRunning(0));
}

TEST_F(RecoveryTest, LocksKeepRunningProgramsApart) {
  const long self = ::getpid(), dead = DeadPid();
  auto writer = SystemRecoveryWriter();
  auto list = DataFrom(Fixture);
  auto copy = [&](const std::string& id, const std::string& lock) {
    ASSERT_TRUE(WriteRecoveryFile(Path(id + ".sorvelrec"), *list, SomeInfo(), *writer).Ok);
    if (!lock.empty()) Spit(Path(id + ".lock"), lock);
  };
  copy("live", std::to_string(self) + "\n");   // a running program's copy
  copy("stale", std::to_string(dead) + "\n");  // a program that was killed
  copy("nolock", "");                          // killed before its lock was read back
  copy("garbled", "not a pid");

  // Another program (its own pid is the dead one's successor, any other number) looks.
  TRecoveryFolder other(dir_.string(), dead + 100000);
  std::vector<std::string> orphans = other.Orphans();
  std::sort(orphans.begin(), orphans.end());
  EXPECT_EQ(orphans, (std::vector<std::string>{"garbled", "nolock", "stale"}));
  EXPECT_FALSE(other.Claim("live"));
  EXPECT_EQ(Slurp(Path("live.lock")), std::to_string(self) + "\n");
  EXPECT_TRUE(other.Claim("stale"));
  EXPECT_EQ(Slurp(Path("stale.lock")), std::to_string(dead + 100000) + "\n");

  // Once claimed, the copy is the claimer's while it runs (here: this test's own pid).
  TRecoveryFolder self1(dir_.string(), self), self2(dir_.string(), dead);
  ASSERT_TRUE(self1.Claim("stale"));
  EXPECT_FALSE(self2.Claim("stale"));
  orphans = self2.Orphans();
  EXPECT_EQ(std::count(orphans.begin(), orphans.end(), "stale"), 0);
  orphans = self1.Orphans();
  EXPECT_EQ(std::count(orphans.begin(), orphans.end(), "stale"), 0);

  // Later gives the lock back: the next start offers the copy again.
  self2.Release("stale");  // not its lock: nothing happens
  EXPECT_TRUE(fs::exists(Path("stale.lock")));
  self1.Release("stale");
  EXPECT_FALSE(fs::exists(Path("stale.lock")));
  EXPECT_TRUE(fs::exists(Path("stale.sorvelrec")));

  // Set aside and discarded copies are not offered again; a set-aside copy keeps its bytes.
  const std::string before = Slurp(Path("garbled.sorvelrec"));
  const std::string aside = self1.SetAside("garbled", "damaged");
  EXPECT_EQ(aside, Path("garbled.damaged.kept"));
  EXPECT_EQ(Slurp(aside), before);
  self1.Discard("nolock");
  orphans = self2.Orphans();
  EXPECT_EQ(orphans, std::vector<std::string>{"stale"});
  EXPECT_FALSE(fs::exists(Path("nolock.sorvelrec")));

  // A new id names its process and never repeats.
  const std::string a = self1.NewId(), b = self1.NewId();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(std::to_string(self) + "-", 0), 0u);
}

// A lock names its process by id and start mark. A live process that is not the one that
// wrote the lock (here the test's parent: another program, or a later process given the
// same id) holds nothing: its copy is offered and may be claimed.
TEST_F(RecoveryTest, ALockNamingAnotherLiveProcessIsStale) {
  const long self = ::getpid(), parent = ::getppid();
  const std::string selfMark = ProcessStartMark(self), parentMark = ProcessStartMark(parent);
  ASSERT_FALSE(selfMark.empty());  // Linux: the start time is there to read
  EXPECT_EQ(ProcessStartMark(self), selfMark);
  EXPECT_TRUE(ProcessStartMark(DeadPid()).empty());
  auto id = [](long pid) { return std::to_string(pid); };
  struct TCase {
    const char* Name;
    std::string Lock;
    bool Held;
  };
  const std::vector<TCase> cases = {
      {"this program, its start", id(self) + " " + selfMark + "\n", true},
      {"this program, no start (an older lock)", id(self) + "\n", true},
      {"another program", id(parent) + "\n", false},
      {"another program, its own start", id(parent) + " " + parentMark + "\n", true},
      {"this id, an earlier start", id(self) + " " + selfMark + "0\n", false},
      {"this id, an earlier boot", id(self) + " 00000000-0000-0000-0000-000000000000/1\n", false},
  };
  auto writer = SystemRecoveryWriter();
  auto list = DataFrom(Fixture);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LockHolderRunning(c.Lock), c.Held);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(WriteRecoveryFile(Path("c.sorvelrec"), *list, SomeInfo(), *writer).Ok);
    Spit(Path("c.lock"), c.Lock);
    // Another copy of the program starts (its id any free number).
    TRecoveryFolder other(dir_.string(), DeadPid());
    EXPECT_EQ(other.Orphans().size(), c.Held ? 0u : 1u);
    EXPECT_EQ(other.Claim("c"), !c.Held);
  }
  // This program's claim names it with its start.
  TRecoveryFolder own(dir_.string(), self);
  fs::remove(Path("c.lock"));
  ASSERT_TRUE(own.Claim("c"));
  EXPECT_EQ(Slurp(Path("c.lock")), id(self) + " " + selfMark + "\n");
  EXPECT_TRUE(own.Orphans().empty());
  own.Release("c");
  EXPECT_FALSE(fs::exists(Path("c.lock")));
}

// Two copies of one file are told apart before either is opened: when each was last
// written and how many edits it holds; a copy from a writer that did not count says so.
TEST_F(RecoveryTest, CopiesSayWhenAndHowMuchWasChanged) {
  auto writer = SystemRecoveryWriter();
  auto list = DataFrom(Fixture);
  TRecoveryInfo counted = SomeInfo();
  counted.Changes = 7;
  ASSERT_TRUE(WriteRecoveryFile(Path("a.sorvelrec"), *list, counted, *writer).Ok);
  ASSERT_TRUE(WriteRecoveryFile(Path("b.sorvelrec"), *list, SomeInfo(), *writer).Ok);
  TRecoveryInfo a, b;
  ASSERT_TRUE(ReadRecoveryInfo(Path("a.sorvelrec"), a));
  ASSERT_TRUE(ReadRecoveryInfo(Path("b.sorvelrec"), b));
  EXPECT_EQ(a.Original, counted.Original);
  EXPECT_EQ(a.SavedAt, counted.SavedAt);
  EXPECT_EQ(a.Changes, 7);
  EXPECT_EQ(b.Changes, -1);
  TDataList back;
  EXPECT_EQ(ReadRecoveryFile(Path("a.sorvelrec"), back).Info.Changes, 7);
  // No trailer, or none at all.
  Spit(Path("c.sorvelrec"), "A\r\n1\r\n");
  TRecoveryInfo c;
  EXPECT_FALSE(ReadRecoveryInfo(Path("c.sorvelrec"), c));
  EXPECT_FALSE(ReadRecoveryInfo(Path("missing.sorvelrec"), c));
}

// A recovered set is named after its original and modified; Save asks before writing over
// an original changed since the copy (size or time), not over one unchanged or deleted.
TEST_F(RecoveryTest, RecoveredSetKnowsWhetherItsOriginalChangedSince) {
  const std::string original = Path("orig.dat");
  struct TCase {
    const char* Name;
    std::function<void()> After;
    bool Changed;
  };
  const std::vector<TCase> cases = {
      {"unchanged", [] {}, false},
      {"rewritten longer", [&] { Spit(original, "A\r\n1\r\n22\r\n"); }, true},
      {"touched",
       [&] {
         fs::last_write_time(original, fs::last_write_time(original) + std::chrono::seconds(3));
       },
       true},
      {"deleted", [&] { fs::remove(original); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ResetDataState();
    Spit(original, "A\r\n1\r\n");
    TRecoveryInfo info;
    info.Original = original;
    info.OriginalStamp = FileStampOf(original);
    info.VarNames = false;
    auto list = DataFrom(Fixture);
    const std::string text = SavedText(*list);
    PutRecoveredDataInPlace(std::move(list), info);
    EXPECT_EQ(SavedText(DataList()), text);
    EXPECT_EQ(DataEditor.DataFilename, original);
    EXPECT_TRUE(DataEditor.FileModified);
    EXPECT_FALSE(DataEditor.WantVarNames);
    c.After();
    EXPECT_EQ(RecoveredOriginalChanged(), c.Changed);
    // Once saved there, the file is the data set's own again.
    TSaveOptions o;
    ASSERT_TRUE(SaveFile(original, o).Ok);
    EXPECT_FALSE(RecoveredOriginalChanged());
    EXPECT_FALSE(DataEditor.FileModified);
  }
  ResetDataState();
}

}  // namespace
}  // namespace sorvel
