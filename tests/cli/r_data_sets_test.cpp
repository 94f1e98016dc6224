// Command-line runs on R's data sets as write.csv writes them (tests/data/r) and on small
// files, against R 4.2.2: each value names the R call that gave it. Where the program
// groups or weights cases in its own way, the report and standard error say so.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

std::string RFile(const char* name) {
  return (fs::path(SORVEL_SOURCE_DIR) / "tests" / "data" / "r" / name).string();
}

// A small data file of its own, removed with the test.
class TTempFile {
 public:
  TTempFile(const std::string& name, const std::string& text)
      : path_(fs::temp_directory_path() / ("sorvel-r-data-" + name)) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TTempFile() { std::remove(path_.string().c_str()); }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

struct TRCase {
  const char* What;
  std::vector<std::string> Args;
  std::vector<std::string> Out;  // each found in the report
  std::vector<std::string> Err;  // each found on standard error
};

TEST(RDataSets, ReportsAgreeWithR) {
  // G = 0.5, 0.7, 1 (three cases each): the groups are whole codes, so 0.7 joins 1.
  const TTempFile halves("halves.csv",
                         "G,Y\n0.5,1\n0.5,2\n0.5,3\n0.7,5\n0.7,6\n0.7,7\n1,4\n1,5\n1,9\n");
  const TTempFile wide("wide.csv", "G,Y\n1,1\n1,2\n3e9,3\n4e9,4\n");
  const std::string esoph = RFile("esoph.csv");
  const std::string notWhole =
      "Warning: 6 cases of G have a group code that is not a whole number; each counts in "
      "the group of its nearest whole number.";
  const std::string beyond =
      "Warning: 2 cases of G have a group code beyond -2147483647 to 2147483646 and are left "
      "out.";
  const TRCase cases[] = {
      // chisq.test(xtabs(ncases ~ alcgp + tobgp, esoph), correct = FALSE): X-squared
      // 7.3896, df 9, p 0.5966 of sum(esoph$ncases) = 200 cases (29 rows weigh 0).
      {"esoph weighted by ncases",
       {"crosstabs", esoph, "--rows", "alcgp", "--cols", "tobgp", "--weight-cases", "ncases",
        "--stats", "chi-square,kappa"},
       {"\xCF\x87\xC2\xB2 = 7.390   df = 9   p-value = 0.597", "   n = 200"},
       {"New Row Count = 200"}},
      // The age groups "25-34" ... "75+" are a text column. chisq.test(xtabs(ncases ~
      // agegp + alcgp, esoph), correct = FALSE): X-squared 25.0022, df 15, p 0.04991.
      {"esoph age groups weighted",
       {"crosstabs", esoph, "--rows", "agegp", "--cols", "alcgp", "--weight-cases", "ncases",
        "--stats", "chi-square"},
       {"\xCF\x87\xC2\xB2 = 25.002   df = 15   p-value = 0.050*"},
       {}},
      // chisq.test(table(e$alcgp, e$agegp), correct = FALSE) on the 88 rows: 1.41891.
      {"esoph age groups by row",
       {"crosstabs", esoph, "--rows", "agegp", "--cols", "alcgp", "--stats", "chi-square"},
       {"\xCF\x87\xC2\xB2 = 1.419   df = 15   p-value = 1.000"},
       {}},
      // oneway.test(Y ~ factor(round(G)), var.equal = TRUE): F 12.444, df 1 and 7, p
      // 0.009628; aov: SS 32 and 18. (By G as it stands R has three groups: F 5.3333.)
      {"oneway with codes that are not whole",
       {"oneway-anova", halves.Path(), "--measure", "Y", "--groups", "G"},
       {notWhole, "32.0000", "12.444", "0.010*", "18.0000", "2.5714"},
       {notWhole}},
      {"kruskal-wallis with codes that are not whole",
       {"oneway-anova", halves.Path(), "--measure", "Y", "--groups", "G", "--type",
        "kruskal-wallis"},
       {notWhole},
       {notWhole}},
      // G = 1, 1, 3e9, 4e9: only group 1 takes cases (mean(c(1, 2)) = 1.5).
      {"explore with codes beyond 32 bits",
       {"explore", wide.Path(), "--dependent-variable", "Y", "--independent-variables", "G"},
       {beyond, "1.50"},
       {beyond}},
  };
  for (const TRCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TCliRun run = Cli(c.Args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    for (const std::string& want : c.Out)
      EXPECT_NE(run.Out.find(want), std::string::npos) << "want: " << want << "\n" << run.Out;
    for (const std::string& want : c.Err)
      EXPECT_NE(run.Err.find(want), std::string::npos) << "want: " << want << "\n" << run.Err;
  }
}

}  // namespace
}  // namespace sorvel
