/*
 * Keeps each window control's tie to an option in the order the controls were bound, reads the
 * bound controls into an options map and writes a map back into them. It also builds a window's
 * command line, adding the data file and its rules only when they apply.
 */
#include "ui/analysis_window.h"

#include <stdexcept>

#include "data/data_state.h"
#include "shell/command_line_text.h"

namespace sorvel {

void TAnalysisWindow::SetOptions(const TOptions& options) {
  for (const TOptionBinding& b : bindings_)
    if (auto at = options.find(b.Option); at != options.end()) b.Write(at->second);
}

void TAnalysisWindow::AddBinding(TOptionBinding binding) {
  for (const TOptionBinding& b : bindings_)
    if (b.Option == binding.Option)
      throw std::logic_error("option '" + binding.Option + "' is bound twice");
  bindings_.push_back(std::move(binding));
}

void TAnalysisWindow::BindWhen(const std::string& option, std::function<bool()> applies) {
  for (TOptionBinding& b : bindings_)
    if (b.Option == option) {
      b.Applies = std::move(applies);
      return;
    }
  throw std::logic_error("option '" + option + "' is not bound");
}

TOptions TAnalysisWindow::BoundOptions() const {
  TOptions o;
  for (const TOptionBinding& b : bindings_)
    if (!b.Applies || b.Applies()) o[b.Option] = b.Read();
  return o;
}

std::string WindowCommandLine(const TAnalysis& analysis, const TOptions& options, bool readsFile) {
  // All three conditions must hold. Otherwise the line gets an empty data file name and no rule
  // options.
  const bool data = analysis.NeedsData && readsFile && DataList().HaveData();
  return CommandLineText(analysis, options, data ? DataEditor.DataFilename : "",
                         data ? CurrentDataRuleOptions() : TOptions{});
}

}  // namespace sorvel
