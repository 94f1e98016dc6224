/*
 * Turns a setup window's controls into its command's option texts and checks them back. Each
 * helper looks the command up in the analysis registry and reads the options and choices it
 * declared. WindowOptionValues runs the command's own validation on the window's options against
 * the editor's data list.
 */
#include "quality/forms/setup_options.h"

#include "data/data_state.h"
#include "output/chart.h"
#include "shell/analysis_registry.h"

namespace sorvel {

void SetSharedTitleOption(TOptions& options, const std::string& command) {
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  // Options stay unchanged when no shared title is set, the command is not registered, or the
  // command declares no "title" option.
  if (!SharedReportTitle().empty() && analysis && analysis->FindOption("title"))
    options["title"] = SharedReportTitle();
}

std::string RegisteredChoiceValue(const std::string& command, const std::string& option, int code) {
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  const TOptionSpec* spec = analysis ? analysis->FindOption(option) : nullptr;
  if (!spec) return {};
  for (const TChoice& choice : spec->Choices)
    if (choice.Code == code) return choice.Value;
  return {};
}

std::string ColumnsOptionText(const std::vector<int>& columns) {
  std::string text;
  // {2, 5} gives "2,5"; an empty vector gives an empty text.
  for (int c : columns) text += (text.empty() ? "" : ",") + std::to_string(c);
  return text;
}

void SetColumnOption(TOptions& options, const std::string& name, int column) {
  if (column > 0) options[name] = std::to_string(column);
}

bool WindowOptionValues(const TAnalysisWindow& window, TOptionValues& values, std::string& error) {
  const TAnalysis* analysis = AnalysisRegistry().Find(window.CommandName());
  if (!analysis) {
    error = "This analysis is not available.";
    return false;
  }
  TValidation v = ValidateOptions(*analysis, window.CurrentOptions(), &DataList());
  if (!v.Ok) {
    error = v.Message;
    return false;
  }
  values = std::move(v.Values);
  return true;
}

}  // namespace sorvel
