// Any transform constants (--transform NAME --transform-a A --transform-b B
// --transform-c C, the dialog's boxes): the input's lines are the name (or, when it names
// none, its first byte picks one), A, B and C. Setting them must not crash, a refusal
// says why, and an accepted transformation loads every column of the fixture (values of
// 1e300 and -1e-300 among them); a failure to transform a value says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "fuzz_fixture.h"

using namespace sorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; lines.size() < 4;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (lines.size() < 4) lines.emplace_back();
  int no = TransformByName(lines[0]);
  if (no < 0) no = size > 0 ? data[0] % (TransformChiSquare + 1) : TransformNone;
  ResetDataState();
  TDataList& list = DataList();
  fuzz::LoadFixture(list);
  TTransformRec t;
  std::string error;
  const bool normalFirst = size > 0 && (data[size - 1] & 1);
  if (!SetTransform(t, no, lines[1], lines[2], lines[3], normalFirst, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (t.no != no || TransformFormulaText(t).empty()) __builtin_trap();
  TDataRules rules;
  rules.Transform = t;
  fuzz::LoadEveryColumn(list, rules);
  for (double x : {0.0, -1.0, 1.0, 0.5, 1e300, -1e300, 5e-324, 1e-300}) {
    TTransformRec each = t;
    if (!TransformValue(each, x) && each.ErrorString.empty()) __builtin_trap();
  }
  return 0;
}
