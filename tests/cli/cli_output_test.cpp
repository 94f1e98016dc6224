// The command line's output options: rich text and pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_run.h"
#include "numerics/picture.h"

namespace sorvel {
namespace {

// Thin wrapper over Cli that takes the argument vector by value.
TCliRun RunArgs(std::vector<std::string> args) { return Cli(std::move(args)); }

// The picture saver is process-wide; clearing it in TearDown keeps a saver that captures a test's
// locals by reference from outliving that test.
class CliChartTest : public ::testing::Test {
 protected:
  void TearDown() override { SetPictureSaver(nullptr); }
};

// With no saver, --chart is refused as a usage error before the analysis runs, so nothing reaches
// standard output.
TEST_F(CliChartTest, WithoutQtTheChartIsRefusedBeforeAnythingRuns) {
  SetPictureSaver(nullptr);
  TCliRun r = RunArgs({"test-statistics", "--value", "1.96", "--chart", "z.png"});
  EXPECT_EQ(r.Status, CliUsage);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("no Qt"), std::string::npos) << r.Err;
}

// The saver is called once per run, with the path as given; the extension is matched regardless of
// case ("Z.SVG"). items becomes -1 unless the graphic is a Picture with no Chart.
TEST_F(CliChartTest, SaverGetsThePictureOfTheReport) {
  std::vector<std::string> saved;
  int items = 0;
  SetPictureSaver([&](const TGraphicToSave& g, const std::string& path, std::string&) {
    saved.push_back(path);
    items = g.Picture && !g.Chart ? static_cast<int>(g.Picture->Items.size()) : -1;
    return true;
  });
  for (std::string file : {"z.png", "Z.SVG", "z.pdf"}) {
    TCliRun r = RunArgs({"test-statistics", "--value", "1.96", "--chart", file});
    EXPECT_EQ(r.Status, CliOk) << r.Err;
    EXPECT_NE(r.Out.find("p-Value = 0.0500"), std::string::npos);
  }
  EXPECT_EQ(saved, (std::vector<std::string>{"z.png", "Z.SVG", "z.pdf"}));
  EXPECT_GT(items, 5);  // background, texts, curve, tails, axis, marker, arrow
}

// The t distribution with no degrees of freedom is refused, and a refused run never reaches the
// saver.
TEST_F(CliChartTest, RefusedInputDrawsNothing) {
  bool called = false;
  SetPictureSaver([&](const TGraphicToSave&, const std::string&, std::string&) {
    called = true;
    return true;
  });
  TCliRun r = RunArgs({"test-statistics", "--distribution", "t", "--chart", "t.png"});
  EXPECT_EQ(r.Status, CliRefused);
  EXPECT_EQ(r.Err, "Degrees of Freedom must be > 0!\n");
  EXPECT_FALSE(called);
}

// Refused: an unknown extension, no extension, and ".png" that sits on a folder rather than on the
// final file name.
TEST_F(CliChartTest, UnknownPictureTypeIsAUsageError) {
  SetPictureSaver([](const TGraphicToSave&, const std::string&, std::string&) { return true; });
  for (std::string file : {"z.jpg", "z", "dir.png/z"}) {
    TCliRun r = RunArgs({"test-statistics", "--chart", file});
    EXPECT_EQ(r.Status, CliUsage) << file;
  }
}

// WxH reaches the saver as Width and Height; "800x500" gives 800 and 500.
TEST_F(CliChartTest, ChartSizeReachesTheSaver) {
  int width = -1, height = -1;
  SetPictureSaver([&](const TGraphicToSave& g, const std::string&, std::string&) {
    width = g.Width;
    height = g.Height;
    return true;
  });
  TCliRun r = RunArgs({"test-statistics", "--chart", "z.png", "--chart-size", "800x500"});
  EXPECT_EQ(r.Status, CliOk) << r.Err;
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 500);
  // The saver sets width again on this run, so the 0 shown is the value a run without --chart-size
  // passes.
  r = RunArgs({"test-statistics", "--chart", "z.png"});
  EXPECT_EQ(width, 0) << "no size: the graphic's own";
  // Each bad size is refused: missing parts, a negative height, exponent notation, a third part,
  // and also "8x500", which is well formed but still refused.
  for (std::string bad : {"800", "800x", "x500", "8x500", "800x-5", "1e3x500", "800x500x2"}) {
    r = RunArgs({"test-statistics", "--chart", "z.png", "--chart-size", bad});
    EXPECT_EQ(r.Status, CliUsage) << bad;
    EXPECT_NE(r.Err.find("--chart-size takes"), std::string::npos) << r.Err;
  }
}

// When the saver returns false, its reason text appears on standard error and the run ends with a
// file error.
TEST_F(CliChartTest, FailedSaveIsAFileError) {
  SetPictureSaver([](const TGraphicToSave&, const std::string&, std::string& why) {
    why = "disk full";
    return false;
  });
  TCliRun r = RunArgs({"test-statistics", "--chart", "z.png"});
  EXPECT_EQ(r.Status, CliFileError);
  EXPECT_NE(r.Err.find("disk full"), std::string::npos);
}

// With --output, RTF goes only to the file; rfind at position 0 checks that the file starts with
// the RTF header, and each report line ends in \par.
TEST(CliFormatTest, RtfGoesToTheOutputFile) {
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / "sorvel_cli_output_test.rtf";
  TCliRun r =
      RunArgs({"test-statistics", "--value", "1.96", "--format", "rtf", "--output", file.string()});
  ASSERT_EQ(r.Status, CliOk) << r.Err;
  EXPECT_EQ(r.Out, "");
  std::ifstream f(file, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str().rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(ss.str().find("p-Value = 0.0500\\par"), std::string::npos);
  fs::remove(file);
}

// The documents: the heading names the data file, the rules in force and the command line
// (quoted for the shell), and the chart goes in as the front end draws it.
TEST(CliDocumentTest, HtmlAndMarkdownCarryTheHeadingAndTheChart) {
  // Adjacent string literals join the source folder into one path at compile time.
  const std::string file = SORVEL_SOURCE_DIR "/examples/process.sorvel";
  std::string svgFor;
  // Only the SVG drawer is set; it records which kind of graphic it was handed and returns SVG
  // that begins with an XML declaration.
  SetDocumentWriters(nullptr, [&](const TGraphicToSave& g, std::string& svg) {
    svgFor = g.Chart ? "chart" : g.Picture ? "picture" : "";
    svg = "<?xml version=\"1.0\"?><svg id=\"drawn\"></svg>";
    return true;
  });
  TCliRun html = RunArgs({"descriptive-statistics", file, "--columns", "diameter", "--process-if",
                          "diameter > 0", "--format", "html"});
  ASSERT_EQ(html.Status, CliOk) << html.Err;
  EXPECT_EQ(html.Out.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.Out.find("<h1 "), std::string::npos);
  EXPECT_NE(html.Out.find(">Descriptive Statistics</h1>"), std::string::npos);
  EXPECT_NE(html.Out.find(file), std::string::npos);
  EXPECT_NE(html.Out.find("Process If: Diameter &gt; 0"), std::string::npos);
  EXPECT_NE(html.Out.find("Missing Off"), std::string::npos);
  // The echoed command line keeps the expression as typed, quoted for the shell and HTML-escaped,
  // while the heading's rule shows the column's own name, "Diameter".
  EXPECT_NE(html.Out.find("--process-if 'diameter &gt; 0' --format html"), std::string::npos);
  EXPECT_NE(html.Out.find("<table"), std::string::npos);
  EXPECT_EQ(svgFor, "");  // descriptive statistics draws nothing

  TCliRun chart = RunArgs({"test-statistics", "--value", "1.96", "--format", "html"});
  ASSERT_EQ(chart.Status, CliOk) << chart.Err;
  EXPECT_EQ(svgFor, "picture");
  EXPECT_NE(chart.Out.find("<svg id=\"drawn\"></svg>"), std::string::npos);
  // The drawer's XML declaration is removed before the SVG is put into the HTML.
  EXPECT_EQ(chart.Out.find("<?xml"), std::string::npos);

  TCliRun md = RunArgs({"test-statistics", "--value", "1.96", "--format", "md"});
  ASSERT_EQ(md.Status, CliOk) << md.Err;
  // Markdown begins with the analysis title as a level-one heading.
  EXPECT_EQ(md.Out.rfind("# Test Statistics\n", 0), 0u) << md.Out.substr(0, 80);
  EXPECT_NE(md.Out.find("p-Value = 0.0500"), std::string::npos);
  // Resets both writers so later tests in the process see none.
  SetDocumentWriters(nullptr, nullptr);
}

// The first writer gets the path, the Pdf flag, the graphic and the report. It returns false only
// for "fail.pdf", and its reason appears in the error as "cannot write 'path': why". The call list
// shows that the failing run still reached the writer with the same content.
TEST(CliDocumentTest, PdfAndOdtGoToTheSaverWithTheReportAndChart) {
  std::vector<std::string> calls;
  SetDocumentWriters(
      [&](const TDocumentToSave& d, const std::string& path, std::string& why) {
        calls.push_back(path + (d.Pdf ? " pdf " : " odt ") +
                        (d.Graphic.Picture ? "picture " : "none ") +
                        std::to_string(!d.Report->Lines.empty()));
        why = "disk full";
        return path != "fail.pdf";
      },
      nullptr);
  EXPECT_EQ(RunArgs({"test-statistics", "--value", "1.96", "--format", "pdf", "--output", "r.pdf"})
                .Status,
            CliOk);
  EXPECT_EQ(RunArgs({"test-statistics", "--value", "1.96", "--format", "odt", "--output", "r.odt"})
                .Status,
            CliOk);
  TCliRun failed =
      RunArgs({"test-statistics", "--value", "1.96", "--format", "pdf", "--output", "fail.pdf"});
  EXPECT_EQ(failed.Status, CliFileError);
  EXPECT_EQ(failed.Err, "sorvelstats-cli: cannot write 'fail.pdf': disk full\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"r.pdf pdf picture 1", "r.odt odt picture 1",
                                             "fail.pdf pdf picture 1"}));
  SetDocumentWriters(nullptr, nullptr);
}

}  // namespace
}  // namespace sorvel
