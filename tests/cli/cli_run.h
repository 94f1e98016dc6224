// Runs the command line in-process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "cli/cli.h"
#include "shell/analysis_registry.h"

namespace sorvel {

struct TCliRun {
  int Status;
  std::string Out, Err;
};

inline TCliRun Cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// The arguments that run `command` on `file` (none when empty) with a window's options:
// options equal to their defaults are left out, a flag that is set is given alone.
inline std::vector<std::string> CliArgs(const std::string& command, const std::string& file,
                                        const TOptions& options) {
  const TAnalysis* analysis = AnalysisRegistry().Find(command);
  std::vector<std::string> args{command};
  if (!file.empty()) args.push_back(file);
  for (const auto& [name, text] : options) {
    const TOptionSpec* spec = analysis ? analysis->FindOption(name) : nullptr;
    if (spec && text == spec->Default) continue;
    if (spec && spec->Kind == TOptionKind::Flag) {
      if (text == "1") args.push_back("--" + name);
      continue;
    }
    args.push_back("--" + name);
    args.push_back(text);
  }
  return args;
}

// The lines a run printed.
inline std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace sorvel
