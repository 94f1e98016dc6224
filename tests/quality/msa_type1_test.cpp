/*
 * Checks ComputeType1, a type-1 gauge study, on 25 fixed readings of a reference part that Study
 * packs into TType1Inputs with a tolerance of 0.1. The mean, standard deviation, t test and the Cg
 * and Cgk indices are compared with numbers from R. Further tests check that a common shift of
 * readings and reference leaves bias and indices alone, that equal readings give NaN indices
 * rather than an error, which error text each bad input gets, and the resolution's share of the
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "quality/type1_gauge.h"

using namespace sorvel;

namespace {

// tests/quality/r/type1_gauge.R: 25 readings of a reference part of 10.000.
const std::vector<double> kReadings = {
    10.0053, 10.0030, 10.0031, 10.0039, 10.0020, 10.0033, 10.0018, 10.0024, 10.0000,
    10.0012, 10.0013, 9.9993,  10.0029, 10.0026, 10.0012, 10.0025, 10.0016, 10.0024,
    10.0053, 10.0041, 10.0030, 10.0016, 9.9992,  10.0013, 10.0011};

// The offset moves every reading and the reference alike, so deviations from the reference, and
// with them bias and spread, stay as they are; k and l go to KPercent and Spread.
TType1Inputs Study(double k = 20, double l = 6, double offset = 0) {
  TType1Inputs in;
  for (double x : kReadings) in.Readings.push_back(x + offset);
  in.Reference = 10 + offset;
  in.Tolerance = 0.1;
  in.KPercent = k;
  in.Spread = l;
  return in;
}

TEST(Type1Gauge, AgreesWithR) {
  struct TCase {
    double k, l, cg, cgk;
  };
  // t.test(x, mu = 10), the hand formulas for Cg and Cgk
  for (const TCase& c :
       {TCase{20, 6, 2.14730755782, 1.67146420301}, TCase{15, 4, 2.41572100255, 1.70195597033}}) {
    SCOPED_TRACE(c.k);
    // Mean, StdDev, T and P do not depend on K or L, so both cases check them against the same
    // numbers; only Cg and Cgk differ between the cases.
    const TType1Result r = ComputeType1(Study(c.k, c.l));
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.N, 25);
    EXPECT_NEAR(r.Mean, 10.002216, 1e-12);
    EXPECT_NEAR(r.StdDev, 0.0015523315797, 1e-12);
    EXPECT_NEAR(r.T, 7.1376503222, 1e-8);
    EXPECT_NEAR(r.P, 2.23416480003e-07, 1e-15);
    EXPECT_NEAR(r.Cg, c.cg, 1e-9);
    EXPECT_NEAR(r.Cgk, c.cgk, 1e-9);
  }
}

TEST(Type1Gauge, AnOffsetOfTheReadingsChangesNothing) {
  const TType1Result a = ComputeType1(Study());
  // Near 1e6 a double keeps fewer digits of deviations of about 0.001, hence the relative
  // tolerance of 1e-5 on the indices.
  const TType1Result b = ComputeType1(Study(20, 6, 1e6));
  EXPECT_NEAR(b.Bias, a.Bias, 1e-9);
  EXPECT_NEAR(b.Cg, a.Cg, 1e-5 * a.Cg);
  EXPECT_NEAR(b.Cgk, a.Cgk, 1e-5 * a.Cgk);
}

TEST(Type1Gauge, EqualReadingsLeaveTheIndicesUndefined) {
  TType1Inputs in = Study();
  // Ten equal readings give a standard deviation of 0, which leaves Cg, Cgk and the t test's P
  // undefined: they come back NaN while Error stays empty.
  in.Readings.assign(10, 10.0001);
  const TType1Result r = ComputeType1(in);
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.StdDev, 0);
  EXPECT_TRUE(std::isnan(r.Cg));
  EXPECT_TRUE(std::isnan(r.Cgk));
  EXPECT_TRUE(std::isnan(r.P));
}

TEST(Type1Gauge, Refusals) {
  struct TCase {
    const char* what;
    double tolerance, k, l;
    std::size_t readings;
    const char* message;
  };
  for (const TCase& c : {
           TCase{"no tolerance", 0, 20, 6, 25, "The tolerance must be a positive number!"},
           TCase{"K beyond 100", 0.1, 120, 6, 25,
                 "K must lie above 0 and at most 100, and L above 0!"},
           TCase{"L zero", 0.1, 20, 0, 25, "K must lie above 0 and at most 100, and L above 0!"},
           TCase{"one reading", 0.1, 20, 6, 1, "The type-1 study needs at least two readings."},
       }) {
    SCOPED_TRACE(c.what);
    TType1Inputs in = Study(c.k, c.l);
    in.Tolerance = c.tolerance;
    // Resizing to 25 keeps every reading; resizing to 1 leaves only the first, which triggers the
    // two-readings rule.
    in.Readings.resize(c.readings);
    EXPECT_EQ(ComputeType1(in).Error, c.message);
  }
}

TEST(Type1Gauge, ResolutionShareOfTheTolerance) {
  TType1Inputs in = Study();
  in.Resolution = 0.001;
  // A resolution of 0.001 against a tolerance of 0.1 is 1 percent; a NaN resolution passes through
  // as a NaN share.
  EXPECT_DOUBLE_EQ(ComputeType1(in).ResolutionPercent, 1);
  in.Resolution = std::nan("");
  EXPECT_TRUE(std::isnan(ComputeType1(in).ResolutionPercent));
}

}  // namespace
