/*
 * Turns a balanced design's factor rows into degrees of freedom and expected mean squares, and
 * writes them as a report. EmsInputsFrom reads the nine factor options with ReadEmsFactorRow, and
 * ComputeExpectedMeanSquares then uses BuildFactors to close each factor's nesting and to detect
 * cycles. It next lists every valid term, fills one rules-table row per term and sums the covering
 * terms into each E(MS) text. WriteExpectedMeanSquaresReport prints the factors and then the
 * terms, and ExpectedMeanSquaresAnalysis hands these three steps to Road.
 */
#include "hypothesis/expected_mean_squares.h"

#include <algorithm>
#include <cctype>

#include "analysis/road.h"
#include "numerics/format.h"
#include "output/report_writer.h"

namespace sorvel {

namespace {

char Letter(int i) { return static_cast<char>('A' + i); }

// PadRight that keeps one blank after a text as wide as its column or wider, so that a
// count of eleven digits never runs into the next column.
std::string Column(const std::string& text, int width) {
  // A text of 11 characters in a width of 10 gets one blank appended rather than being padded, so
  // the columns that follow stay apart.
  return static_cast<int>(text.size()) >= width ? text + " " : PadRight(text, width);
}

std::string Named(const std::string& letters, const std::string& nestList) {
  return nestList.empty() ? letters : letters + "(" + nestList + ")";
}

// Bit i stands for factor i ('A' is bit 0). With at most nine letters, the mask fits in the low
// nine bits.
unsigned MaskOf(const std::string& letters) {
  unsigned m = 0;
  for (char c : letters) m |= 1u << (c - 'A');
  return m;
}

// Builds the factors and their nesting lists; false when the nesting is circular.
bool BuildFactors(const TEmsInputs& in, std::vector<EmsFactor>& factors) {
  const int f = in.Factors;
  factors.assign(EmsMaxFactors, EmsFactor{});
  // All nine rows are copied, including those beyond the factor count. The extra factors are
  // dropped by the resize at the end.
  for (int i = 0; i < EmsMaxFactors; ++i) {
    EmsFactor& x = factors[i];
    x.Letter = std::string(1, Letter(i));
    x.Fixed = in.Rows[i].Fixed;
    x.Levels = in.Rows[i].Levels;
    x.NestedIn = in.Rows[i].NestedIn;
    // Clearing the factor's own box keeps visit from reaching j == c at once, which would
    // otherwise report a factor boxed within itself as circular nesting.
    x.NestedIn[i] = false;
  }
  // Only the first f boxes count, so nesting within a letter beyond the factor count is ignored.
  for (int i = 0; i < f; ++i)
    for (int j = 0; j < f; ++j) factors[i].Nested = factors[i].Nested || factors[i].NestedIn[j];
  for (int c = 0; c < f; ++c) {
    if (!factors[c].Nested) continue;
    std::string list;
    // Depth-first; each factor enters the list once, so the walk is at most f deep.
    auto visit = [&](auto&& self, int x) -> bool {
      for (int j = 0; j < f; ++j) {
        if (!factors[x].NestedIn[j]) continue;
        if (j == c) return false;
        // Letters already in the list are skipped. This bounds the recursion and keeps each letter
        // in the list once.
        if (list.find(Letter(j)) != std::string::npos) continue;
        list += Letter(j);
        if (factors[j].Nested && !self(self, j)) return false;
      }
      return true;
    };
    if (!visit(visit, c)) return false;
    // The walk adds letters in discovery order, so the list is sorted here into A..I order.
    std::sort(list.begin(), list.end());
    factors[c].NestList = list;
  }
  factors.resize(f);
  return true;
}

TEmsCount LevelsProduct(const std::vector<EmsFactor>& factors, const std::string& letters) {
  TEmsCount p = 1;
  for (char c : letters) p *= static_cast<TEmsCount>(factors[c - 'A'].Levels);
  return p;
}

}  // namespace

// Digits are produced by hand because std::to_string has no overload for unsigned __int128. The
// do-while writes "0" for zero.
std::string EmsCountText(TEmsCount value) {
  std::string s;
  do {
    s += static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(s.begin(), s.end());
  return s;
}

TEmsResult ComputeExpectedMeanSquares(const TEmsInputs& in) {
  TEmsResult res;
  // Out-of-range factor counts are clamped into 1..9 before any row is used.
  const int f = std::clamp(in.Factors, 1, EmsMaxFactors);
  TEmsInputs clamped = in;
  clamped.Factors = f;
  if (!BuildFactors(clamped, res.Factors)) {
    res.Factors.clear();
    res.Error = CircularNestingMessage;
    return res;
  }
  const std::vector<EmsFactor>& factors = res.Factors;

  // df is the product of the nesting factors' levels times the product of (levels - 1) over the
  // term's own letters. For example, B(A) with a = 3 and b = 4 gives 3 * 3 = 9.
  auto addTerm = [&](std::string letters, std::string nestList) {
    EmsTerm t;
    t.df = LevelsProduct(factors, nestList);
    for (char c : letters) {
      t.df *= static_cast<TEmsCount>(factors[c - 'A'].Levels - 1);
      t.AllFixed = t.AllFixed && factors[c - 'A'].Fixed;
    }
    t.LetterMask = MaskOf(letters);
    t.NestMask = MaskOf(nestList);
    t.Letters = std::move(letters);
    t.NestList = std::move(nestList);
    res.Terms.push_back(std::move(t));
  };

  // Main effects, then the interactions of k factors in lexicographic order.
  for (int i = 0; i < f; ++i) addTerm(factors[i].Letter, factors[i].NestList);
  // Each k-combination of factor indices, taken in increasing order, is one candidate interaction.
  // Letters are prepended from the highest index down, which keeps them in A..I order.
  for (int k = 2; k <= f; ++k) {
    std::vector<int> idx(k);
    for (int i = 0; i < k; ++i) idx[i] = i;
    while (true) {
      std::string letters = factors[idx[k - 1]].Letter;
      std::string nestList = factors[idx[k - 1]].NestList;
      bool valid = true;
      for (int m = k - 2; m >= 0 && valid; --m) {
        const EmsFactor& x = factors[idx[m]];
        // A factor cannot be crossed with one it is nested within.
        if (nestList.find(x.Letter) != std::string::npos) valid = false;
        for (char c : x.NestList)
          if (letters.find(c) != std::string::npos) valid = false;
        if (!valid) break;
        for (char c : x.NestList)
          if (nestList.find(c) == std::string::npos) nestList += c;
        letters.insert(0, x.Letter);
      }
      if (valid) addTerm(std::move(letters), std::move(nestList));
      // Next combination.
      int p = k - 1;
      while (p >= 0 && idx[p] == f - k + p) --p;
      if (p < 0) break;
      ++idx[p];
      for (int q = p + 1; q < k; ++q) idx[q] = idx[q - 1] + 1;
    }
  }

  // Rules table: factor columns, then the replicates (random, n levels, in no term).
  const TEmsCount n = static_cast<TEmsCount>(std::max(1, in.N));
  // Each factor column follows the tabular rules. A subscript among the term's letters gets 0 if
  // the factor is fixed and 1 if it is random, a nesting subscript gets 1, and any other subscript
  // gets the factor's levels. The replicate column is always n.
  for (EmsTerm& t : res.Terms) {
    t.Cells.resize(f + 1);
    for (int c = 0; c < f; ++c) {
      const unsigned bit = 1u << c;
      if (t.LetterMask & bit)
        t.Cells[c] = factors[c].Fixed ? 0 : 1;
      else if (t.NestMask & bit)
        t.Cells[c] = 1;
      else
        t.Cells[c] = static_cast<TEmsCount>(factors[c].Levels);
    }
    t.Cells[f] = n;
  }

  // Each term collects the components of every term whose letters and nesting cover it.
  for (std::size_t j = 0; j < res.Terms.size(); ++j) {
    EmsTerm& tj = res.Terms[j];
    std::vector<TEmsComponent> others;
    for (std::size_t k = 0; k < res.Terms.size(); ++k) {
      const EmsTerm& tk = res.Terms[k];
      // Term k contributes to term j only when every letter of j is among k's letters or k's
      // nesting.
      if ((tj.LetterMask & ~(tk.LetterMask | tk.NestMask)) != 0) continue;
      TEmsCount coefficient = tk.Cells[f];
      // The coefficient is n times k's cells in the columns outside j's letters, and a zero (a
      // fixed factor) drops the component. For example, with A fixed (a = 3), B random (b = 4) and
      // n = 2: A gets 8 P[A] + 2 V[AB], while B gets 6 V[B] because AB's fixed A cell is 0.
      for (int c = 0; c < f && coefficient != 0; ++c)
        if (!(tj.LetterMask & (1u << c))) coefficient *= tk.Cells[c];
      if (coefficient == 0) continue;
      const TEmsComponent part{static_cast<int>(k), coefficient};
      if (k == j)
        tj.Components.insert(tj.Components.begin(), part);
      else
        others.push_back(part);
    }
    tj.Components.insert(tj.Components.end(), others.begin(), others.end());
    std::string text;
    for (const TEmsComponent& part : tj.Components) {
      const EmsTerm& tk = res.Terms[part.Term];
      if (!text.empty()) text += " + ";
      text += EmsCountText(part.Coefficient) + (tk.AllFixed ? "P[" : "V[") +
              Named(tk.Letters, tk.NestList) + "]";
    }
    // The error component appears only when there is more than one replicate per cell.
    if (in.N > 1) text += " + V[e]";
    tj.EMS = std::move(text);
    res.EffectsDf += tj.df;
  }

  const TEmsCount cells = LevelsProduct(factors, [&] {
    std::string all;
    for (int i = 0; i < f; ++i) all += Letter(i);
    return all;
  }());
  // cells is the product of all levels. For a = 3, b = 4 and n = 2 this gives 12, so error df is
  // 12 and total df is 23, which matches effects 2 + 3 + 6 = 11.
  res.ErrorDf = (n - 1) * cells;
  res.TotalDf = n * cells - 1;
  return res;
}

void WriteExpectedMeanSquaresReport(const TEmsInputs& in, const TEmsResult& res) {
  TitleStyle(10);
  WriteLine("Expected Mean Squares");
  BodyStyle(8);
  WriteBlankLine();
  WriteLine(Blanks(20) + "Factors");
  WriteBlankLine();
  WriteLine(PadRight("Source", 14) + PadRight("Levels", 10) + PadRight("F/R", 10) + "C/N");
  std::string all;
  for (const EmsFactor& x : res.Factors) {
    all += x.Letter;
    WriteLine("  " + Column(Named(x.Letter, x.NestList), 12) +
              Column(std::to_string(x.Levels), 10) + Column(x.Fixed ? "Fixed " : "Random", 10) +
              (x.Nested ? "Nested " : "Crossed"));
  }
  if (in.N > 1)
    WriteLine("  " + Column("n(" + all + ")", 12) + Column(std::to_string(in.N), 10) +
              Column("Random", 10) + "Nested");
  WriteBlankLine();
  WriteLine(Blanks(14) + "Expected Mean Squares");
  WriteBlankLine();
  WriteLine(PadRight("Source", 22) + PadRight("df", 10) + "E(MS)");
  WriteLine("Main Effects");
  // Terms come ordered by size, so a "k-Ways" heading is written once, when the letter count first
  // grows.
  std::size_t printedSize = 1;
  for (const EmsTerm& t : res.Terms) {
    if (t.Letters.size() > printedSize) {
      printedSize = t.Letters.size();
      WriteLine(std::to_string(printedSize) + "-Ways");
    }
    WriteLine("  " + Column(Named(t.Letters, t.NestList), 20) + Column(EmsCountText(t.df), 10) +
              t.EMS);
  }
  // The three df totals are compared, and a line is written when effects plus error differ from
  // total.
  if (res.EffectsDf + res.ErrorDf != res.TotalDf)
    WriteLine("  ***** Invalid df found (" + EmsCountText(res.EffectsDf) + ")");
  WriteBlankLine();
  // With n = 1 the error df is 0, so the Error and Effects lines are left out.
  if (res.ErrorDf > 0) {
    WriteLine("  " + Column("Error", 20) + Column(EmsCountText(res.ErrorDf), 10) + "V[e]");
    WriteBlankLine();
    WriteLine("  " + Column("Effects", 20) + EmsCountText(res.EffectsDf));
  }
  WriteLine("  " + Column("Total", 20) + EmsCountText(res.TotalDf));
}

std::string EmsFactorOption(int i) { return std::string(1, static_cast<char>('a' + i)); }

// The row's own box is skipped so that it is not written back. The letters come out in A..I order.
std::string EmsFactorRowText(const TEmsFactorRow& row, int self) {
  std::string text = std::string(row.Fixed ? "F " : "R ") + std::to_string(row.Levels);
  std::string within;
  for (int j = 0; j < EmsMaxFactors; ++j)
    if (row.NestedIn[j] && j != self) within += Letter(j);
  if (!within.empty()) text += " in " + within;
  return text;
}

std::optional<TEmsFactorRow> ReadEmsFactorRow(const std::string& text) {
  // Words: "F"|"R", the levels, then optionally "in" and letters (blanks or commas apart).
  std::vector<std::string> words;
  std::string word;
  // The trailing blank flushes the last word.
  for (char ch : text + " ") {
    if (ch == ' ' || ch == '\t' || ch == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  if (words.size() < 2) return std::nullopt;
  TEmsFactorRow row;
  const std::string kind = words[0];
  if (kind == "F" || kind == "f")
    row.Fixed = true;
  else if (kind == "R" || kind == "r")
    row.Fixed = false;
  else
    return std::nullopt;
  const std::string& levels = words[1];
  // A limit of six digits keeps std::stoi from overflowing. The range 2..99 is checked later, by
  // EmsInputsFrom.
  if (levels.empty() || levels.size() > 6) return std::nullopt;
  for (char c : levels)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  row.Levels = std::stoi(levels);
  if (words.size() == 2) return row;
  // "in" must be written in lower case and must be followed by at least one word of letters.
  if (words[2] != "in" || words.size() == 3) return std::nullopt;
  for (std::size_t w = 3; w < words.size(); ++w)
    for (char c : words[w]) {
      const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Letters are accepted in either case, but only A..I. A letter beyond the factor count is
      // kept here and ignored by BuildFactors.
      if (u < 'A' || u > 'I') return std::nullopt;
      row.NestedIn[u - 'A'] = true;
    }
  return row;
}

namespace {

// The options as the window's rows; a refusal (or misuse) when a row cannot be read.
TEmsInputs EmsInputsFrom(const TOptionValues& o) {
  TEmsInputs in;
  in.Factors = o.Whole("number-of-factors");
  in.N = o.Whole("n");
  // All nine rows must parse, including those beyond the factor count, yet only rows within the
  // count are checked for range.
  for (int i = 0; i < EmsMaxFactors; ++i) {
    const std::string name = EmsFactorOption(i);
    const std::optional<TEmsFactorRow> row = ReadEmsFactorRow(o.Text(name));
    if (!row) {
      in.Refusal = "--" + name + " '" + o.Text(name) +
                   "': a factor is F or R, its levels and \"in\" with the factors it is nested "
                   "within, as \"R 4 in A\"";
      // Only text that is not a row at all is marked as a usage fault. Levels out of range are a
      // plain refusal.
      in.UsageFault = true;
      return in;
    }
    if (i < in.Factors && (row->Levels < EmsMinLevels || row->Levels > EmsMaxLevels)) {
      in.Refusal = std::string(1, Letter(i)) + " levels must be from " +
                   std::to_string(EmsMinLevels) + " to " + std::to_string(EmsMaxLevels) + "!";
      return in;
    }
    in.Rows[i] = *row;
  }
  return in;
}

}  // namespace

TAnalysis ExpectedMeanSquaresAnalysis() {
  TAnalysis a;
  a.Name = ExpectedMeanSquaresCommand;
  a.Summary =
      "Degrees of freedom and expected mean squares of every source of variation of a "
      "balanced design of up to nine fixed or random, crossed or nested factors with n "
      "replicates (restricted mixed model).";
  a.Details =
      "Each factor row is F (fixed) or R (random), its levels (2..99) and optionally \"in\" "
      "with the letters of the factors it is nested within: --b \"R 4 in A\". Rows beyond "
      "the number of factors, and letters beyond it, are left out.";
  a.HasDecimals = false;
  a.Options = {
      WholeOption("number-of-factors", "Number of Factors", "3", 1, EmsMaxFactors,
                  "F, the factors A.. of the design"),
  };
  for (int i = 0; i < EmsMaxFactors; ++i)
    a.Options.push_back(
        TextOption(EmsFactorOption(i), std::string(1, Letter(i)), "F 2",
                   std::string("factor ") + Letter(i) +
                       ": F or R, levels, and \"in\" with the letters it is nested within")
            .WithHint("ROW"));
  a.Options.push_back(WholeOption("n", "n", "1", 1, EmsMaxReplicates, "replicates per cell"));
  // The parser, the computation and the report are passed to Road in the order they run.
  a.Run = Road(EmsInputsFrom, ComputeExpectedMeanSquares, WriteExpectedMeanSquaresReport);
  return a;
}

}  // namespace sorvel
