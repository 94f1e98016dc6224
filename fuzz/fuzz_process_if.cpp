// Any text as the Process If rule (--process-if: conditions on columns by number or name,
// values, "in" lists, level texts of a text column): reading it must not crash, a refusal
// says why, and an accepted rule loads every column of the fixture.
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
  BlankCommasAnswer = TBlankCommas::No;
  TDataList& list = DataList();
  fuzz::LoadFixture(list);
  TProcessIfChoice choice;
  std::string error;
  if (!ParseProcessIfText(text, list, choice, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (choice.Column1 < 0 || choice.Column1 > list.MaxCol() || choice.Column2 < 0 ||
      choice.Column2 > list.MaxCol())
    __builtin_trap();
  ApplyProcessIfChoice(choice, list);
  if (ProcessIfStatusText().empty()) __builtin_trap();
  fuzz::LoadEveryColumn(list, CurrentDataRules());
  return 0;
}
