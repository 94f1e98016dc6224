/*
 * Builds the numbers From..To in order, shuffles them Times times and stores each result end to
 * end in one vector, then writes that vector as rows, as side-by-side columns or as one column.
 * The shuffle draws from a uniform source that is either seeded from --seed or from the clock.
 * RandomSequencesInputsFrom reads the options, and Road chains reading, computing and writing for
 * the registered analysis.
 */
#include "distributions/random_sequences.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <random>

#include "analysis/road.h"
#include "output/report_writer.h"

namespace sorvel {

// Each pass swaps position i with a position k drawn from i to n-1. The loop stops before the last
// position, which has nothing left to swap with. With n of 0 or 1 it makes no swap and draws no
// deviate. For n = 3 and u = 0.5: left = 3, 0.5 * 3 = 1.5, so k = 1.
void ShuffleSequence(std::span<int> values, const TUniformSource& uniform) {
  const std::size_t n = values.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const auto left = static_cast<double>(n - i);
    // u * left can round up to left itself when u is just below 1.
    const std::size_t k = i + std::min(static_cast<std::size_t>(uniform() * left), n - i - 1);
    std::swap(values[i], values[k]);
  }
}

std::uint64_t ClockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // SplitMix64's finaliser: runs started a nanosecond apart begin far apart.
  std::uint64_t z =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The engine sits behind a shared_ptr, so every copy of the returned function advances one shared
// stream rather than each copy repeating it.
TUniformSource SeededUniform(std::uint64_t seed) {
  auto engine = std::make_shared<std::mt19937_64>(seed);
  // 53 random bits scaled into [0, 1).
  return [engine] { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; };
}

TRandomSequencesResult ComputeRandomSequences(const TRandomSequencesInputs& in,
                                              const TUniformSource& uniform) {
  TRandomSequencesResult res;
  // An empty range or no repeats leaves Count at 0 and Numbers empty, and the report then writes
  // only its title.
  if (in.From > in.To || in.Times < 1) return res;
  res.Count = in.To - in.From + 1;
  // current is never reset, so sequence j is a shuffle of sequence j-1. For From = 3 and To = 5,
  // Count is 3 and current starts as {3, 4, 5}.
  std::vector<int> current(static_cast<std::size_t>(res.Count));
  for (int i = 0; i < res.Count; ++i) current[i] = in.From + i;
  res.Numbers.reserve(current.size() * static_cast<std::size_t>(in.Times));
  for (int j = 0; j < in.Times; ++j) {
    ShuffleSequence(current, uniform);
    res.Numbers.insert(res.Numbers.end(), current.begin(), current.end());
  }
  return res;
}

namespace {

// The decimal texts of From..To, made once.
std::vector<std::string> NumberTexts(const TRandomSequencesInputs& in) {
  std::vector<std::string> texts;
  for (int v = in.From; v <= in.To; ++v) texts.push_back(std::to_string(v));
  return texts;
}

}  // namespace

void WriteRandomSequencesReport(const TRandomSequencesInputs& in, const TRandomSequencesResult& res,
                                int titleSize, int bodySize) {
  TitleStyle(titleSize);
  WriteLine("Random Sequences:  " + std::to_string(in.From) + " to " + std::to_string(in.To) +
            ", " + std::to_string(in.Times) + " Times");
  BodyStyle(bodySize);
  WriteBlankLine();
  if (res.Count == 0) return;
  const std::vector<std::string> texts = NumberTexts(in);
  // The number of sequences is recovered from the stored numbers, which hold Count of them per
  // sequence.
  const int times = static_cast<int>(res.Numbers.size() / res.Count);
  // Indexes by v - From, which relies on every stored number lying in From..To.
  auto text = [&](int v) -> const std::string& { return texts[v - in.From]; };
  switch (in.Display) {
    case TSequenceDisplay::HorizontalRows:
      for (int j = 0; j < times; ++j) {
        std::string line;
        for (int v : res.Sequence(j)) {
          line += text(v);
          line += '\t';
          // A row is written only once it passes RandomRowWidth, so it can run past 250 characters
          // by one number and its tab. pop_back drops that trailing tab.
          if (line.size() > RandomRowWidth) {
            line.pop_back();
            WriteLine(line);
            line.clear();
          }
        }
        // A sequence whose last number ended a full row has nothing left to write.
        if (!line.empty()) {
          line.pop_back();
          WriteLine(line);
        }
        // A blank line separates one sequence from the next.
        WriteBlankLine();
      }
      break;
    case TSequenceDisplay::VerticalColumns:
      // Line p holds position p of every sequence: sequence j is the j-th column.
      for (int p = 0; p < res.Count; ++p) {
        std::string line;
        for (int j = 0; j < times; ++j) {
          if (j > 0) line += '\t';
          // Sequence j's number at position p sits at j * Count + p.
          line += text(res.Numbers[static_cast<std::size_t>(j) * res.Count + p]);
        }
        WriteLine(line);
      }
      break;
    case TSequenceDisplay::SingleColumn:
      // All sequences follow one another, one number per line.
      for (int v : res.Numbers) WriteLine(text(v));
      break;
  }
}

TRandomSequencesInputs RandomSequencesInputsFrom(const TOptionValues& o) {
  TRandomSequencesInputs in;
  in.From = o.Whole("from");
  in.To = o.Whole("to");
  in.Times = o.Whole("times");
  in.Display = o.Choice<TSequenceDisplay>("sequence-display");
  const std::string& seed = o.Text("seed");
  // An empty seed leaves Seed unset, so the clock seeds the run.
  if (!seed.empty()) {
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
    // The whole text must parse. "12x", "-1" or a value beyond 64 bits sets Refusal and marks a
    // usage fault instead.
    if (ec == std::errc() && end == seed.data() + seed.size()) {
      in.Seed = value;
    } else {
      in.Refusal = "--seed takes a whole number from 0 to 18446744073709551615, not '" + seed + "'";
      in.UsageFault = true;
    }
  }
  return in;
}

TAnalysis RandomSequencesAnalysis() {
  TAnalysis a;
  a.Name = RandomSequencesCommand;
  a.Summary =
      "Random orderings of the whole numbers From..To, a number of times, each a shuffle of "
      "the one before (for randomising run orders or assignments).";
  a.HasDecimals = false;
  a.Options = {
      WholeOption("from", "From", "1", 1, 999, "the first number"),
      WholeOption("to", "To", "10", 2, 999, "the last number"),
      WholeOption("times", "Times", "1", 1, 999, "how many sequences"),
      ChoiceOption(
          "sequence-display", "Sequence Display", "horizontal-rows",
          "how the sequences are laid out",
          {ChoiceOf(TSequenceDisplay::HorizontalRows, "horizontal-rows", "Horizontal Rows"),
           ChoiceOf(TSequenceDisplay::VerticalColumns, "vertical-columns", "Vertical Columns"),
           ChoiceOf(TSequenceDisplay::SingleColumn, "single-column", "Single Column")}),
      TextOption("seed", "", "",
                 "start the random generator here: the same seed gives the same sequences "
                 "(without it, the clock)")
          .WithHint("N"),
  };
  a.Run = Road(
      RandomSequencesInputsFrom,
      [](const TRandomSequencesInputs& in) {
        // The seed is evaluated on every run, so a given --seed reproduces the same sequences.
        return ComputeRandomSequences(in, SeededUniform(in.Seed.value_or(ClockSeed())));
      },
      [](const TRandomSequencesInputs& in, const TRandomSequencesResult& res) {
        WriteRandomSequencesReport(in, res);
      });
  return a;
}

}  // namespace sorvel
