#include "ui/analysis_window.h"

#include "data/data_state.h"
#include "shell/command_line_text.h"

namespace sorvel {

std::string WindowCommandLine(const TAnalysis& analysis, const TOptions& options, bool readsFile) {
  const bool data = analysis.NeedsData && readsFile && DataList().HaveData();
  return CommandLineText(analysis, options, data ? DataEditor.DataFilename : "",
                         data ? CurrentDataRuleOptions() : TOptions{});
}

}  // namespace sorvel
