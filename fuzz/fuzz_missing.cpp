// Any text as the missing-value rule (--missing, the dialog's values): reading it must not
// crash, a refusal says why, and an accepted rule loads every column of the fixture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "fuzz_fixture.h"

using namespace sorvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ResetDataState();
  TDataList& list = DataList();
  fuzz::LoadFixture(list);
  TMissingChoice choice;
  std::string error;
  if (!ParseMissingText(text, choice, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  ApplyMissingChoice(choice);
  // The status line is what the editor shows of the rule.
  if (MissingStatusText().empty()) __builtin_trap();
  fuzz::LoadEveryColumn(list, CurrentDataRules());
  return 0;
}
