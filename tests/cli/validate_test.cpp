// sorvelstats-cli validate: the log relative error, the suite's list, a case file that is
// malformed reported as a failed case (never a crash or a pass), and a perturbed reference
// value failing the run with exit status 1.
#include "cli/validate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "cli_run.h"

namespace sorvel {
namespace {

namespace fs = std::filesystem;

TEST(LogRelativeError, DigitsThatAgree) {
  const double inf = std::numeric_limits<double>::infinity();
  struct TCase {
    double Computed, Certified, Lre;
  } cases[] = {
      {1.2, 1.2, 15},            // exact: the cap
      {1.0000001, 1, 7},         // relative error 1e-7
      {-177.4, -177.435, 3.70},  // sign kept, |c - x| / |x|
      {1e-9, 0, 9},              // certified 0: log absolute error
      {0, 0, 15},
      {1 + 1e-17, 1, 15},  // a difference below the doubles' resolution is no difference
      {2, 1, 0},           // floor at 0: no digit agrees
      {-1, 1, 0},
      {NAN, 1, 0},
      {inf, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(LogRelativeError(c.Computed, c.Certified), c.Lre, 0.01)
        << c.Computed << " vs " << c.Certified;
}

TEST(ValidationSuiteList, ReadsCasesAndNamesEachBadLine) {
  std::vector<std::string> errors;
  const auto cases = ReadSuiteList(
      "# comment\n"
      "univariate a/b.dat 12 mean=13 df_within=9  # trailing comment\n"
      "\n"
      "anova c.dat 11\n"
      "anova only-two\n"
      "regression d.dat 9\n"
      "anova e.dat twelve\n"
      "anova f.dat 9 F:9\n",
      errors);
  ASSERT_EQ(cases.size(), 2u);
  EXPECT_EQ(cases[0].Area, "univariate");
  EXPECT_EQ(cases[0].File, "a/b.dat");
  EXPECT_EQ(cases[0].Required, 12);
  ASSERT_EQ(cases[0].Overrides.size(), 2u);
  EXPECT_EQ(cases[0].Overrides[1].first, "df within");
  EXPECT_EQ(cases[1].Line, 4);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "line 5: needs an area, a file and a required LRE");
  EXPECT_EQ(errors[1], "line 6: unknown area 'regression'");
  EXPECT_EQ(errors[2], "line 7: not a required LRE: 'twelve'");
  EXPECT_EQ(errors[3], "line 8: not NAME=LRE: 'F:9'");
}

// A suite of its own in a temporary folder: copies of shipped case files, some altered.
class ValidationSuite : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("sorvel-validate-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  static std::string Shipped(const std::string& file) {
    std::ifstream f(fs::path(SORVEL_SOURCE_DIR) / "validation" / file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    EXPECT_FALSE(s.str().empty()) << file;
    return s.str();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  TCliRun Run(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"validate", "--suite", folder_.string()};
    args.insert(args.end(), more.begin(), more.end());
    return Cli(args);
  }
  fs::path folder_;
};

TEST_F(ValidationSuite, ShippedSuitePassesInEveryFormat) {
  const fs::path shipped = fs::path(SORVEL_SOURCE_DIR) / "validation";
  for (const char* format : {"text", "md", "html"}) {
    SCOPED_TRACE(format);
    const TCliRun r = Cli({"validate", "--suite", shipped.string(), "--format", format});
    EXPECT_EQ(r.Status, CliOk) << r.Err;
    EXPECT_NE(r.Out.find(" passed, 0 failed"), std::string::npos);
    EXPECT_EQ(r.Out.find("FAIL"), std::string::npos);
  }
  const TCliRun anova = Cli({"validate", "--suite", shipped.string(), "--area", "anova"});
  EXPECT_EQ(anova.Status, CliOk);
  EXPECT_NE(anova.Out.find("SmLs09"), std::string::npos);
  EXPECT_EQ(anova.Out.find("PiDigits"), std::string::npos);
  // one area or all: the checksum is the whole suite's
  TValidationReport all, one;
  std::string why;
  ASSERT_TRUE(RunValidationSuite(shipped.string(), "", all, why)) << why;
  ASSERT_TRUE(RunValidationSuite(shipped.string(), "anova", one, why)) << why;
  EXPECT_EQ(all.Checksum, one.Checksum);
  EXPECT_EQ(all.Checksum.size(), 16u);
}

TEST_F(ValidationSuite, PerturbedReferenceFailsTheRun) {
  std::string text = Shipped("nist/anova/SiRstv.dat");
  // the certified F in its last digits: 1.18046237440255 -> 1.18046237450255 (LRE 10.1)
  const auto at = text.find("1.18046237440255E+00");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 20, "1.18046237450255E+00");
  Write("SiRstv.dat", Shipped("nist/anova/SiRstv.dat"));
  Write("SmLs01.dat", Shipped("nist/anova/SmLs01.dat"));
  Write("suite.txt", "anova SiRstv.dat 12\nanova SmLs01.dat 12\n");
  TValidationReport before;
  std::string why;
  ASSERT_TRUE(RunValidationSuite(folder_.string(), "", before, why)) << why;
  EXPECT_EQ(before.Failed(), 0);
  Write("SiRstv.dat", text);
  const TCliRun r = Run();
  TValidationReport after;
  ASSERT_TRUE(RunValidationSuite(folder_.string(), "", after, why)) << why;
  EXPECT_NE(before.Checksum, after.Checksum);  // the altered file shows in the checksum
  EXPECT_EQ(r.Status, CliRefused);
  EXPECT_NE(r.Out.find("17 passed, 1 failed"), std::string::npos) << r.Out;
  EXPECT_NE(r.Err.find("1 failed"), std::string::npos);
  bool failedF = false;
  for (const std::string& line : OutputLines(r.Out))
    if (line.rfind("SiRstv", 0) == 0 && line.find(" F ") != std::string::npos)
      failedF = line.find("FAIL") != std::string::npos;
  EXPECT_TRUE(failedF) << r.Out;
}

TEST_F(ValidationSuite, MalformedCaseFileIsAFailedCase) {
  const std::string good = Shipped("nist/univariate/NumAcc1.dat");
  std::string noCertified = good;
  noCertified.replace(noCertified.find("ybar:"), 5, "mean?");
  std::string badValue = good;
  badValue.replace(badValue.rfind("10000003"), 8, "1.0e+x07");
  Write("truncated.dat", good.substr(0, good.size() / 2));
  Write("nocertified.dat", noCertified);
  Write("badvalue.dat", badValue);
  Write("empty.dat", "");
  Write("suite.txt",
        "univariate truncated.dat 12\nunivariate nocertified.dat 12\n"
        "univariate badvalue.dat 12\nunivariate empty.dat 12\nunivariate missing.dat 12\n"
        "anova empty.dat 12\n");
  const TCliRun r = Run({"--format", "md"});
  EXPECT_EQ(r.Status, CliRefused);
  EXPECT_NE(r.Out.find("0 passed, 6 failed"), std::string::npos) << r.Out;
  for (const char* why :
       {"the file ends before line 63", "certified values not found", "not a number: '1.0e+x07'",
        "no data line range", "cannot read 'missing.dat'"})
    EXPECT_NE(r.Out.find(why), std::string::npos) << why << "\n" << r.Out;
}

// A table of control-chart constants: a line that is not n and 8 numbers is its own failed
// row; the lines around it still run.
TEST_F(ValidationSuite, ConstantsTableWithABadLine) {
  const std::string shipped = Shipped("spc/constants.txt");
  const auto n4 = shipped.find("\n4 ");
  ASSERT_NE(n4, std::string::npos);
  // n = 3 loses its last constant; n = 2 and n = 4.. stay
  std::string text = shipped.substr(0, n4);
  text = text.substr(0, text.rfind(' ')) + shipped.substr(n4);
  Write("constants.txt", text);
  Write("suite.txt", "spc constants.txt 4 d2=5 A2=5 D3=3.5 c4=10 B4=9.5 B3=8\n");
  const TCliRun r = Run();
  EXPECT_EQ(r.Status, CliRefused);
  EXPECT_NE(r.Out.find("184 passed, 1 failed"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("line 3: not n and 8 constants"), std::string::npos) << r.Out;
}

// A table of distribution values: each line that names no known function, side or
// arguments is its own failed row; a wrong reference value fails its row only.
TEST_F(ValidationSuite, DistributionTableWithBadLines) {
  Write("tails.txt",
        "normal upper 1.645 0.049984905539121369\n"
        "normal upper 1.645 0.04998490553912\n"  // 13 digits: LRE 13.6
        "normal upper 1.645 0.04998490553\n"     // 10 digits: LRE 9.7
        "gamma upper 2 3 0.1\n"
        "normal middle 1.645 0.05\n"
        "t upper 2 0.05\n"
        "chisq upper 3.84 1 x\n");
  Write("suite.txt", "distributions tails.txt 12\n");
  const TCliRun r = Run();
  EXPECT_EQ(r.Status, CliRefused);
  EXPECT_NE(r.Out.find("2 passed, 5 failed"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("line 4: unknown function or arguments 'gamma'"), std::string::npos);
  EXPECT_NE(r.Out.find("line 5: not function, side, arguments and value"), std::string::npos);
  EXPECT_NE(r.Out.find("line 6: unknown function or arguments 't'"), std::string::npos);
  EXPECT_NE(r.Out.find("line 7: not function, side, arguments and value"), std::string::npos);
}

TEST_F(ValidationSuite, SuiteOrOptionsThatCannotBeUsed) {
  EXPECT_EQ(Run().Status, CliFileError);  // no suite.txt
  Write("suite.txt", "anova\n");
  TCliRun r = Run();
  EXPECT_EQ(r.Status, CliFileError);
  EXPECT_NE(r.Err.find("line 1: needs an area"), std::string::npos) << r.Err;
  Write("suite.txt", "anova x.dat 12\n");
  EXPECT_EQ(Run({"--area", "regression"}).Status, CliUsage);
  EXPECT_EQ(Run({"--format", "pdf"}).Status, CliUsage);
  EXPECT_EQ(Run({"--output"}).Status, CliUsage);
  EXPECT_EQ(Run({"--colour"}).Status, CliUsage);
  EXPECT_EQ(Run({"--output", (folder_ / "no/such/folder/r.txt").string()}).Status, CliFileError);
}

}  // namespace
}  // namespace sorvel
