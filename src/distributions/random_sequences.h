// Random orderings of the whole numbers From..To, a number of times, each a shuffle of
// the one before, written as rows, as columns side by side or as one column.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

inline constexpr const char* RandomSequencesCommand = "random-sequences";

// The report's own font sizes, changed by the window's font commands.
inline constexpr int RandomTitleSize = 10;
inline constexpr int RandomBodySize = 8;
// A row of "Horizontal Rows" is written once it grows beyond this many characters.
inline constexpr std::size_t RandomRowWidth = 250;

enum class TSequenceDisplay { HorizontalRows, VerticalColumns, SingleColumn };

// A uniform deviate in [0, 1).
using TUniformSource = std::function<double()>;

struct TRandomSequencesInputs {
  int From = 1, To = 10, Times = 1;
  TSequenceDisplay Display = TSequenceDisplay::HorizontalRows;
  std::optional<std::uint64_t> Seed;  // none: seeded from the clock
  std::string Refusal{};  // a seed that is not a whole number: the command line was misused
  bool UsageFault = false;
};

struct TRandomSequencesResult {
  int Count = 0;  // numbers in a sequence (0 when From > To)
  // Sequence j's numbers in position order at [j * Count, (j + 1) * Count).
  std::vector<int> Numbers;
  std::span<const int> Sequence(int j) const {
    return {Numbers.data() + static_cast<std::size_t>(j) * Count, static_cast<std::size_t>(Count)};
  }
};

// Fisher-Yates: position i takes the number at a position drawn from i to the end
// (Durstenfeld 1964), so every ordering is equally likely.
void ShuffleSequence(std::span<int> values, const TUniformSource& uniform);

// A seed from the clock, for a run that names none.
std::uint64_t ClockSeed();
// Uniform deviates in [0, 1) from a 64-bit Mersenne Twister started at `seed`.
TUniformSource SeededUniform(std::uint64_t seed);

// Starts from From..To in order; each of the Times sequences shuffles the one before.
TRandomSequencesResult ComputeRandomSequences(const TRandomSequencesInputs& in,
                                              const TUniformSource& uniform);
void WriteRandomSequencesReport(const TRandomSequencesInputs& in, const TRandomSequencesResult& res,
                                int titleSize = RandomTitleSize, int bodySize = RandomBodySize);

TRandomSequencesInputs RandomSequencesInputsFrom(const TOptionValues& o);
TAnalysis RandomSequencesAnalysis();

}  // namespace sorvel
