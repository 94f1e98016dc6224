// A data file changed by another program between this program's read and its write.
#include "data/io/file_version.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// The file's modification time set back to `ns`, as when two writes fall in one tick of
// the file system's clock.
void SetModified(const std::string& path, std::int64_t ns) {
  const timespec t = {static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
  const timespec times[2] = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Bytes written in place (same file, no truncation).
void WriteInPlace(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

class FileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sorvel_version_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ResetDataState();
  }
  void TearDown() override {
    ResetDataState();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// What another program may do to the file after it was looked at. Same size and time with
// other bytes is told by the file's identity (replaced) or its content (written in place).
TEST_F(FileVersionTest, ChangesAreToldEvenWhenSizeAndTimeTie) {
  const std::string file = Path("f.sorvel");
  struct TCase {
    const char* Name;
    std::function<void(const TFileVersion&)> After;
    bool Changed;
  };
  const std::vector<TCase> cases = {
      {"untouched", [](const TFileVersion&) {}, false},
      {"rewritten longer", [&](const TFileVersion&) { Spit(file, "A\r\n111\r\n2\r\n"); }, true},
      {"touched", [&](const TFileVersion& v) { SetModified(file, v.ModifiedNs + 5'000'000'000LL); },
       true},
      {"same size in place, time set back",
       [&](const TFileVersion& v) {
         WriteInPlace(file, "A\r\n222\r\n");
         SetModified(file, v.ModifiedNs);
       },
       true},
      {"same bytes in place, time set back",
       [&](const TFileVersion& v) {
         WriteInPlace(file, "A\r\n111\r\n");
         SetModified(file, v.ModifiedNs);
       },
       false},
      {"replaced by a rename, time set back",
       [&](const TFileVersion& v) {
         Spit(file + ".new", "A\r\n222\r\n");
         SetModified(file + ".new", v.ModifiedNs);
         fs::rename(file + ".new", file);
       },
       true},
      {"deleted", [&](const TFileVersion&) { fs::remove(file); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Spit(file, "A\r\n111\r\n");
    const TFileVersion v = FileVersionOf(file);
    ASSERT_TRUE(v.Exists());
    EXPECT_TRUE(v.Hashed);  // just written: its time could tie with the next write's
    c.After(v);
    EXPECT_EQ(FileChangedSince(v), c.Changed);
  }
  // A file made where there was none is a change; nothing known is none.
  const TFileVersion none = FileVersionOf(Path("later.sorvel"));
  EXPECT_FALSE(none.Exists());
  EXPECT_FALSE(FileChangedSince(none));
  Spit(Path("later.sorvel"), "A\r\n1\r\n");
  EXPECT_TRUE(FileChangedSince(none));
  EXPECT_FALSE(FileChangedSince(TFileVersion()));
}

// Two data sets on one file: this program opened it, the other opened it too and saved
// 111. This program's Save sees the change; the command line's write refuses it and leaves
// the other's data; once written anyway, the file is this program's again.
TEST_F(FileVersionTest, TwoDataSetsOnOneFile) {
  const std::string file = Path("shared.sorvel");
  Spit(file, "A\r\n1\r\n");
  ASSERT_TRUE(FileToDataGrid(file).Ok);
  EXPECT_FALSE(DataFileChangedSince());
  const TFileVersion opened = DataFileVersion();

  TDataList other;
  ASSERT_TRUE(ReadDataFile(file, other).Ok);
  other.SetCellText(1, 1, "111");
  ASSERT_TRUE(WriteDataFile(file, other, TSaveOptions()).Ok);

  DataList().SetCellText(1, 1, "222");
  DataEditor.FileModified = true;
  EXPECT_TRUE(DataFileChangedSince());
  const TFileResult refused = SaveFileUnlessChanged(file, TSaveOptions(), opened);
  EXPECT_FALSE(refused.Ok);
  EXPECT_EQ(refused.Error, FileWriteErrorText);
  EXPECT_NE(refused.Detail.find("changed by another program"), std::string::npos);
  EXPECT_EQ(Slurp(file), "A\r\n111\r\n");
  EXPECT_TRUE(DataEditor.FileModified);

  // Overwrite: the file is the data set's own again, and the next Save is not asked.
  ASSERT_TRUE(SaveFile(file, TSaveOptions()).Ok);
  EXPECT_EQ(Slurp(file), "A\r\n222\r\n");
  EXPECT_FALSE(DataFileChangedSince());
  EXPECT_TRUE(SaveFileUnlessChanged(file, TSaveOptions(), DataFileVersion()).Ok);
  // Another name is not the file that was read.
  EXPECT_TRUE(SaveFileUnlessChanged(Path("copy.sorvel"), TSaveOptions(), opened).Ok);

  EXPECT_EQ(ChangedByAnotherProgramText("/home/u/data/F.sorvel"),
            "F.sorvel was changed by another program since you opened it.");
}

}  // namespace
}  // namespace sorvel
