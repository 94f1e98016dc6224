// What every analysis window tells about itself: the command it runs and its controls as
// that command's options, so that the command line (and "Copy Command Line") can run the
// same analysis and give the same report, and a run's options can be shown again in it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

// One control bound to one option of the window's command: how it reads as the option's
// text and how it is set from one. A binding whose control does not count now (a page not
// shown, a box the window hides) gives no option while Applies says so.
struct TOptionBinding {
  std::string Option;
  std::function<std::string()> Read;
  std::function<void(const std::string&)> Write;
  std::function<bool()> Applies;  // empty: always
};

class TAnalysisWindow {
 public:
  virtual ~TAnalysisWindow() = default;
  // The registry name of the analysis the window runs; empty for a window that runs none.
  virtual std::string CommandName() const { return {}; }
  // The window's controls as option texts of that command, as its Action would pass them
  // (the data file and the data set's rules are not among them): by default, the bound
  // controls' texts.
  virtual TOptions CurrentOptions() const { return BoundOptions(); }
  // Sets each bound control whose option `options` names from its text, in the order the
  // controls were bound; the others stay as they are.
  virtual void SetOptions(const TOptions& options);

  // The pairs recorded when the controls were made, one per option.
  const std::vector<TOptionBinding>& Bindings() const { return bindings_; }
  // Records a pair; binding an option twice is a programming error (std::logic_error).
  void AddBinding(TOptionBinding binding);
  // The bound option counts only while `applies` says so.
  void BindWhen(const std::string& option, std::function<bool()> applies);

 protected:
  TOptions BoundOptions() const;

 private:
  std::vector<TOptionBinding> bindings_;
};

// The sorvelstats-cli line of registered `analysis` run with `options`: with the data
// editor's file and its rules in force when the analysis reads a data set, `readsFile` (a
// command that also takes typed values reads none unless its options name columns) and
// one is there.
std::string WindowCommandLine(const TAnalysis& analysis, const TOptions& options, bool readsFile);

}  // namespace sorvel
