#include "distributions/exponential.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "output/report.h"
#include "output/report_writer.h"

namespace sorvel {
namespace {

std::vector<std::string> ReportLines(const TExponentialInputs& in) {
  TReport report;
  {
    TReportScope scope(report);
    WriteExponentialReport(in, ComputeExponential(in));
  }
  std::vector<std::string> lines;
  for (const TReportLine& line : report.Lines) lines.push_back(line.Text());
  return lines;
}

TExponentialInputs Inputs(double theta, double mu, double x, bool wantValue, bool percent) {
  TExponentialInputs in;
  in.Minimum = theta;
  in.Mean = mu;
  in.X = x;
  in.WantValue = wantValue;
  in.Percent = percent;
  return in;
}

bool Near(double got, double want) {
  return std::fabs(got - want) <= 1e-14 * std::max(std::fabs(want), 1e-300);
}

// Areas against R 4.2.2: above = pexp(x - theta, 1 / (mu - theta), lower.tail = FALSE),
// below = pexp(x - theta, 1 / (mu - theta)); proportions (no percent).
TEST(Exponential, AreasAgreeWithR) {
  struct {
    double Theta, Mu, X, Above, Below;
  } const cases[] = {
      {0, 1, 1, 0.36787944117144233, 0.63212055882855767},
      {10, 12.5, 11, 0.67032004603563933, 0.32967995396436073},
      // A far upper tail and a tiny lower one keep their digits.
      {0, 1, 40, 4.2483542552915889e-18, 1},
      {5, 5.001, 5.0000001, 0.99990000499955300, 9.9995000447032392e-05},
      {-3, 2, 100, 1.1311850917716326e-09, 0.99999999886881485},
      // Below the minimum all the area lies above.
      {2, 3, 1, 1, 0},
  };
  for (const auto& c : cases) {
    const TExponentialResult res = ComputeExponential(Inputs(c.Theta, c.Mu, c.X, false, false));
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    EXPECT_PRED2(Near, res.Above, c.Above) << c.Theta << " " << c.Mu << " " << c.X;
    EXPECT_PRED2(Near, res.Below, c.Below) << c.Theta << " " << c.Mu << " " << c.X;
    EXPECT_EQ(res.Marked, c.X);
  }
}

// X values against R 4.2.2: upper = theta + qexp(q, 1 / (mu - theta), lower.tail = FALSE),
// lower = theta + qexp(q, 1 / (mu - theta)).
TEST(Exponential, ValuesAgreeWithR) {
  struct {
    double Theta, Mu, Area;
    bool Percent;
    double Upper, Lower;
  } const cases[] = {
      {0, 1, 5, true, 2.995732273553990854, 0.051293294387550536},
      {10, 12.5, 0.5, false, 11.732867951399863, 11.732867951399863},
      {0, 1, 1e-300, false, 690.77552789821368, 1e-300},
      {100, 101, 1e-10, true, 127.63102111592855, 100.00000000000099},
      {-3, 2, 0.999999, false, -2.9999949999975, 66.077552789677583},
  };
  for (const auto& c : cases) {
    const TExponentialResult res =
        ComputeExponential(Inputs(c.Theta, c.Mu, c.Area, true, c.Percent));
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    EXPECT_PRED2(Near, res.UpperX, c.Upper) << c.Theta << " " << c.Mu << " " << c.Area;
    EXPECT_PRED2(Near, res.LowerX, c.Lower) << c.Theta << " " << c.Mu << " " << c.Area;
    EXPECT_EQ(res.Marked, res.UpperX);
  }
}

TEST(Exponential, RefusalsInOrder) {
  struct {
    double Theta, Mu, X;
    bool WantValue, Percent;
    const char* Message;
  } const cases[] = {
      {0, 1, 100, true, true, AreaTooLargeMessage},
      {0, 1, 1, true, false, AreaTooLargeMessage},
      // The area check comes before the mean's.
      {5, 1, 150, true, true, AreaTooLargeMessage},
      // No X value has an upper area of 0: it would be unbounded.
      {0, 1, 0, true, true, AreaNotPositiveMessage},
      {0, 1, -0.5, true, false, AreaNotPositiveMessage},
      {5, 1, 0, true, true, AreaNotPositiveMessage},
      {1, 1, 50, true, true, MeanNotAboveMinimumMessage},
      {2, 1, 1, false, true, MeanNotAboveMinimumMessage},
  };
  for (const auto& c : cases) {
    const TExponentialInputs in = Inputs(c.Theta, c.Mu, c.X, c.WantValue, c.Percent);
    EXPECT_EQ(ComputeExponential(in).Error, c.Message) << c.Theta << " " << c.Mu << " " << c.X;
    // A refusal writes nothing and draws nothing.
    EXPECT_TRUE(ReportLines(in).empty());
    TPictureRecord picture;
    FillExponentialPicture(in, ComputeExponential(in), picture);
    EXPECT_TRUE(picture.graphic.Empty());
  }
}

TEST(Exponential, ReportLines) {
  TExponentialInputs in = Inputs(0, 1, 1, false, true);
  EXPECT_EQ(ReportLines(in),
            (std::vector<std::string>{"\tMinimum = 0", "\tMean = 1", "\tX = 1", "",
                                      "\t% above X = 36.7879%", "\t% below X = 63.2121%"}));
  in.Percent = false;
  EXPECT_EQ(ReportLines(in)[4], "\tProportion above X = 0.3679");
  EXPECT_EQ(ReportLines(in)[5], "\tProportion below X = 0.6321");
  in = Inputs(0, 1, 5, true, true);
  in.XText = "5";
  EXPECT_EQ(ReportLines(in),
            (std::vector<std::string>{"\tMinimum = 0", "\tMean = 1", "\tArea = 5%", "",
                                      "\tUpper X-value = 2.9957", "\tLower X-value = 0.0513"}));
}

// The upper area from the marked value is shaded, the range runs from the minimum to
// five means beyond it, and the minimum is marked when above 0.
TEST(Exponential, PictureShadesTheUpperArea) {
  const TExponentialInputs in = Inputs(2, 4, 5, false, true);
  TPictureRecord picture;
  FillExponentialPicture(in, ComputeExponential(in), picture);
  EXPECT_EQ(picture.kind, PictureExponential);
  EXPECT_EQ(picture.TailType, 2);
  EXPECT_EQ(picture.Xvalue, 5);
  const TPicture& pic = picture.graphic;
  const auto polygons = std::count_if(pic.Items.begin(), pic.Items.end(), [](const auto& p) {
    return p.Kind == TPicturePrimitive::TKind::Polygon && p.Brush == PictureRed &&
           p.Points.size() > 3;
  });
  EXPECT_EQ(polygons, 1) << "one shaded area (arrows have three points)";
  // Range 2..12 over columns 100..2900: the shading starts at X = 5, column 940.
  for (const auto& p : pic.Items)
    if (p.Kind == TPicturePrimitive::TKind::Polygon && p.Points.size() > 3) {
      EXPECT_EQ(p.Points.front().X, 940);
      EXPECT_GT(p.Points.back().X, 2000);
    }
  const bool minText = std::any_of(pic.Items.begin(), pic.Items.end(), [](const auto& p) {
    return p.Kind == TPicturePrimitive::TKind::Text && p.Text == "Min";
  });
  EXPECT_TRUE(minText);
}

// Values at the ends of the doubles: no INF or NAN in the report, and a picture whose
// coordinates stay on the page.
TEST(Exponential, HostileValues) {
  const TExponentialInputs cases[] = {
      Inputs(-1e308, 1e308, 1e308, false, true),
      Inputs(-1e308, 1e308, 1e-300, true, false),
      Inputs(1e300, 1e300 * (1 + 1e-15), 1e300, false, true),
      Inputs(0, 1e-300, 1e-310, false, false),
      Inputs(-1e308, 1.7e308, 99.999999, true, true),
  };
  for (const auto& in : cases) {
    const TExponentialResult res = ComputeExponential(in);
    ASSERT_TRUE(res.Error.empty()) << res.Error;
    for (const std::string& line : ReportLines(in)) {
      EXPECT_EQ(line.find("inf"), std::string::npos) << line;
      EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    }
    TPictureRecord picture;
    FillExponentialPicture(in, res, picture);
    for (const auto& p : picture.graphic.Items)
      for (const auto& pt : p.Points) {
        EXPECT_GE(pt.X, 0) << in.Minimum << " " << in.Mean << " " << in.X;
        EXPECT_LE(pt.X, 3000) << in.Minimum << " " << in.Mean << " " << in.X;
      }
  }
}

}  // namespace
}  // namespace sorvel
