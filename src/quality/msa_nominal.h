// The nominal measurement systems study: category codes given by appraisers over one or more
// trials, compared within each appraiser (internal consistency), between the appraisers'
// modes (concordance) and against a standard (validity). Two raters are compared by Cohen's
// kappa from a contingency table (TCountTable), more by Fleiss' kappa; each comparison may be
// broken down by category and restricted to nonconforming codes when an acceptable code is
// given. This file writes the report's body; the heading (title, file, variables,
// specifications) is the measurement systems analysis report's own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numerics/common.h"
#include "output/report.h"

namespace sorvel {

struct TCountTable;

struct TMsaNominalAppraiser {
  std::string Label;                        // the setup grid's row label
  std::vector<std::vector<double>> Trials;  // [trial][item]: codes, MissingValue for an empty cell
};

// Every trial and the standard hold one value per item (the cases the study uses).
struct TMsaNominalInputs {
  std::vector<TMsaNominalAppraiser> Appraisers;
  std::vector<double> Standard;      // [item]; empty: no standard
  std::optional<double> OkCode;      // the acceptable code ("OK"), when given
  double Conf = 0.95;                // confidence level: intervals and the "*" of p cells
  int Decimals = 2;                  // the heading's; kappa tables always show 3 decimals
  int TitleSize = 10, BodySize = 8;  // report fonts (points)
  bool HasStandard() const { return !Standard.empty(); }
};

// More distinct codes than this over all raters make the study a refusal: a table per pair
// of raters would need codes² cells, and such data are measurements, not categories.
inline constexpr int MsaNominalMaxCodes = 1000;
// "" when the inputs can be computed; else the message the window shows: too many codes, or
// a report of more than a million category rows or billions of steps (hundreds of trials of
// many codes).
std::string MsaNominalRefusal(const TMsaNominalInputs& in);

// One row of a kappa table. Values that cannot be formed are MissingValue and print as
// dashes (no pair of ratings, a mean chance agreement of 1, Kmax of Fleiss' kappa).
struct TKappaRow {
  std::string Label;
  std::int64_t N = 0;
  double Po = MissingValue, Pc = MissingValue, Kmax = MissingValue, Kappa = MissingValue;
  double SE0 = MissingValue, SEk = MissingValue, Z = MissingValue;
  double PKappa = MissingValue, PSym = MissingValue;
  bool operator==(const TKappaRow&) const = default;
};

// The report body as an ordered list of blocks, each written as its kind says.
enum class TKappaBlockKind {
  Section,     // two blank lines and a title: "Internal Consistency (Within Appraiser)", ...
  Analysis,    // an appraiser's caption ("A - Validity Analysis"), the table heading, rows
  Table,       // the table heading and rows (concordance)
  SubSection,  // an underlined caption ("Category Analysis (m1 vs m2)") and rows
  McNemar,     // "OK Rejected" / "Not OK Accepted" with McNemar's test
};
struct TKappaBlock {
  TKappaBlockKind Kind = TKappaBlockKind::Table;
  std::string Caption;
  std::vector<TKappaRow> Rows;
  std::int64_t OkRejected = 0, NotOkAccepted = 0;  // McNemar: the standard's code missed, and
  double McNemarP = 1;                             // another code accepted as it; exact p
};

// All appraisers' modes and the standard: agreement with the standard beyond chance.
struct TSystemValidity {
  bool Written = false;
  std::int64_t N = 0;  // items rated by every appraiser and the standard
  double PAgree = MissingValue, G = MissingValue, P = MissingValue;
  double O = 0, E = 0, V = MissingValue;  // observed and expected agreements, variance of O
};

struct TMsaNominalResult {
  int PairWidth = 11;  // the first column's width
  std::vector<TKappaBlock> Blocks;
  TSystemValidity System;
};

TMsaNominalResult ComputeMsaNominal(const TMsaNominalInputs& in);
// Appends the body to the current report (after the heading).
void WriteMsaNominalReport(const TMsaNominalInputs& in, const TMsaNominalResult& result);
// Computes and writes the body into a report of its own (tests, benchmarks).
TReport MsaNominalReport(const TMsaNominalInputs& in);

// --- The parts, for the item grid and the tests ---------------------------------------------

// 4 + the largest of 7, twice the longest appraiser label and, with a standard, the longest
// label + 8: rows read L1 + " vs " + L2 or L + " vs Standard".
int MsaPairLabelWidth(const std::vector<std::string>& labels, bool hasStandard);

// An appraiser's mode of one item over its trials (missing cells skipped; MissingValue when
// none): the smallest of the most frequent codes, or the first code when all differ.
double NominalMode(std::span<const double> codes);

// A rater is one column of codes over the items (MissingValue = no rating).
using TRater = std::span<const double>;

// The distinct codes of the raters, ascending.
std::vector<double> CategoryList(const std::vector<TRater>& raters);

// Cohen's kappa of two raters over the items both rated: the full table of their codes,
// or with `category` the 2 x 2 table of that code against all others, leaving out the items
// where either rater gave `excluded`. `tab` receives the table.
TKappaRow TwoRaterKappa(TRater first, TRater second, std::optional<double> category,
                        std::optional<double> excluded, TCountTable& tab);
// The row of a table as it stands: CohenKappa, then the symmetry test's p.
TKappaRow KappaRowOfTable(const TCountTable& tab);

// Kappa of b >= 2 raters over the items all rated and none rated `excluded`: for one
// category against all others, or over every category (nullopt). Two raters give Cohen's
// kappa with its Kmax; three or more Fleiss' kappa (mean agreement of rater pairs against
// the pooled shares' chance agreement; no Kmax). SE0 is Fleiss, Nee and Landis' standard
// error under no agreement beyond chance, SEk Fleiss' (1971) standard error of kappa.
TKappaRow MultiRaterKappa(const std::vector<TRater>& raters, std::optional<double> category,
                          std::optional<double> excluded);

// The appraisers' modes against the standard over the items all of them rated: O agreements
// against E expected, V the variance of O over the permutations of the standard's codes among
// the items, G = (O - E)/sqrt(V), upper-tail p. G and p need N >= 2 and V > 0.
TSystemValidity SystemValidity(const std::vector<TRater>& modes, TRater standard);

}  // namespace sorvel
