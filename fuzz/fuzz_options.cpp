// Any command line, one argument a line, as a golden case's .args file holds it: the
// first line names the command (or, when it names none, the first byte picks one of the
// commands that run from the command line). The line is parsed against the command's
// declared options, the data options are set on the fixture and ValidateOptions checks
// the rest, as for a run. Nothing may crash, and every refusal says why. The analysis is
// not run: the analyses' own inputs have targets and tests of their own.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/command_line.h"
#include "cli/data_options.h"
#include "data/data_state.h"
#include "fuzz_fixture.h"
#include "shell/analysis_registry.h"

using namespace sorvel;

namespace {

const std::vector<const TAnalysis*>& Commands() {
  static const std::vector<const TAnalysis*> all = [] {
    std::vector<const TAnalysis*> v;
    for (const TAnalysis& a : AnalysisRegistry().All()) v.push_back(&a);
    for (const TAnalysis& a : DataCommands().All()) v.push_back(&a);
    return v;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= text.size() && args.size() < 64;) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (args.empty() || Commands().empty()) return 0;
  const TAnalysis* command = FindCommandLineCommand(args[0]);
  if (!command) command = Commands()[size > 0 ? data[0] % Commands().size() : 0];

  std::ostringstream err;
  TCommandLine line;
  if (ParseCommandLine(*command, args, line, err) != CliOk) {
    if (err.str().empty()) __builtin_trap();
    return 0;
  }
  if (line.Help) return 0;
  TWritePlan plan;
  // Only the checks: --output and --chart name no file to write here.
  line.Common.erase("output");
  line.Common.erase("chart");
  if (CheckCommandLine(*command, line, plan, err) == CliUsage && err.str().empty())
    __builtin_trap();

  ResetDataState();
  TDataList& list = DataList();
  fuzz::LoadFixture(list);
  // Weight Cases may ask for two billion rows: memory, not a fault of the texts.
  line.Rules.erase("weight-cases");
  {
    std::ostringstream ruleErr;
    TDataRuleSession session(ruleErr);
    const int status = session.Apply(line.Rules);
    if (status != CliOk && ruleErr.str().empty()) __builtin_trap();
    if (status != CliOk) return 0;
  }
  const TValidation v = ValidateOptions(*command, line.Given, command->NeedsData ? &list : nullptr);
  if (!v.Ok && v.Message.empty()) __builtin_trap();
  return 0;
}
