/*
 * Builds two registries on first use, one of analyses from each subsystem's registration and one
 * of data commands that have no window, and answers from them, with the command table and a fixed
 * list of window names, whether a command is built and whether it runs from the command line.
 * IsCommandAvailable tries data commands, then the table entry's kind, then registered analyses,
 * then BuiltWindows. FindCommandLineCommand prefers an analysis over a data command of the same
 * name.
 */
#include "shell/analysis_registry.h"

#include <algorithm>

#include "distributions/register.h"
#include "explore/register.h"
#include "hypothesis/register.h"
#include "quality/register.h"
#include "shell/command_table.h"
#include "shell/data_commands.h"

namespace sorvel {

TAnalysisRegistry& AnalysisRegistry() {
  // One line per subsystem: each registers its own analyses.
  static TAnalysisRegistry registry = [] {
    TAnalysisRegistry r;
    RegisterHypothesisAnalyses(r);
    RegisterExploreAnalyses(r);
    RegisterQualityAnalyses(r);
    RegisterDistributionAnalyses(r);
    return r;
  }();
  return registry;
}

const std::vector<std::string>& BuiltWindows() {
  static const std::vector<std::string> built = {"data-editor", "new", "open", "process-if"};
  return built;
}

bool IsCommandAvailable(const std::string& name) {
  // Data commands are checked before FindCommand, so one counts even when no table entry names it.
  if (DataCommands().Find(name)) return true;
  const TCommandEntry* e = FindCommand(name);
  if (!e) return false;
  if (e->Kind == TCommandKind::Shell || e->Kind == TCommandKind::Help) return true;
  if (AnalysisRegistry().Find(name)) return true;
  const auto& built = BuiltWindows();
  return std::find(built.begin(), built.end(), name) != built.end();
}

const TAnalysisRegistry& DataCommands() {
  static const TAnalysisRegistry registry = [] {
    TAnalysisRegistry r;
    RegisterDataCommands(r);
    return r;
  }();
  return registry;
}

const TAnalysis* FindCommandLineCommand(const std::string& name) {
  if (const TAnalysis* a = AnalysisRegistry().Find(name)) return a;
  return DataCommands().Find(name);
}

bool RunsFromCommandLine(const std::string& name) {
  return FindCommandLineCommand(name) != nullptr;
}

}  // namespace sorvel
