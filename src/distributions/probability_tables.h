// Probability tables of discrete distributions: for each count the probability of exactly
// that count, of it or more and of it or fewer, with a text bar. The binomial, Poisson,
// hypergeometric and geometric tables share one layout (three value columns of 12, bars of at most
// 35 dashes, rows at or below 1e-10 left out, an omission line where they are, a stop at
// 0.9999999999).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* BinomialCommand = "binomial";
inline constexpr const char* PoissonCommand = "poisson";
inline constexpr const char* HypergeometricCommand = "hypergeometric";
inline constexpr const char* GeometricCommand = "geometric";

// The report's own font sizes, changed by the windows' font commands.
inline constexpr int DistTableTitleSize = 10;
inline constexpr int DistTableBodySize = 8;

inline constexpr const char* TableTooLongMessage = "Table too long: more than 100,000 rows!";
inline constexpr int MaxTableRows = 100000;

// One line of a table below its headings.
struct TTableRow {
  enum class TKind { Row, Omission, Closing };
  TKind Kind = TKind::Row;
  double Count = 0;  // the count (or trial) the row is for
  double P = 0, Above = 0, Below = 0;
  int Bar = 0;  // dashes
};

struct TBinomialTableInputs {
  double Pi = 0;
  double NAsRead = 1;       // the "&n:" text as a number, before rounding
  bool Proportion = false;  // rows labelled r/n instead of r
  int Decimals = 4;         // 1..9
};

struct TPoissonTableInputs {
  double Lambda = 0;
  int Decimals = 4;  // 0..9
};

struct THypergeometricTableInputs {
  double P = 0;             // the first box: pi, or with EnterCount the occurrences in the lot
  bool EnterCount = false;  // "Enter &Count"
  double SampleN = 1;       // n
  double LotN = 1;          // N
  int Decimals = 4;         // 0..9
};

struct TGeometricTableInputs {
  double Pi = 0;
  std::string PiText = "0";  // as typed: the heading quotes it
  double Start = 1;          // the first X tabulated
  int Decimals = 4;          // 0..9
};

struct TProbTableResult {
  std::string Error;      // the window's message; empty when there is a table
  bool Overflow = false;  // the probabilities could not be computed (red line)
  std::int64_t N = 0;     // the binomial n after rounding
  double Pi = 0;          // the hypergeometric pi (a count divided by N)
  std::vector<TTableRow> Rows;
};

TProbTableResult ComputeBinomialTable(const TBinomialTableInputs& in);
TProbTableResult ComputePoissonTable(const TPoissonTableInputs& in);
TProbTableResult ComputeHypergeometricTable(const THypergeometricTableInputs& in);
TProbTableResult ComputeGeometricTable(const TGeometricTableInputs& in);
void WriteBinomialReport(const TBinomialTableInputs& in, const TProbTableResult& res,
                         int titleSize = DistTableTitleSize, int bodySize = DistTableBodySize);
void WritePoissonReport(const TPoissonTableInputs& in, const TProbTableResult& res,
                        int titleSize = DistTableTitleSize, int bodySize = DistTableBodySize);
void WriteHypergeometricReport(const THypergeometricTableInputs& in, const TProbTableResult& res,
                               int titleSize = DistTableTitleSize,
                               int bodySize = DistTableBodySize);
void WriteGeometricReport(const TGeometricTableInputs& in, const TProbTableResult& res,
                          int titleSize = DistTableTitleSize, int bodySize = DistTableBodySize);

TBinomialTableInputs BinomialTableInputsFrom(const TOptionValues& o);
TPoissonTableInputs PoissonTableInputsFrom(const TOptionValues& o);
THypergeometricTableInputs HypergeometricTableInputsFrom(const TOptionValues& o);
TGeometricTableInputs GeometricTableInputsFrom(const TOptionValues& o);

TAnalysis BinomialTableAnalysis();
TAnalysis PoissonTableAnalysis();
TAnalysis HypergeometricTableAnalysis();
TAnalysis GeometricTableAnalysis();

}  // namespace sorvel
