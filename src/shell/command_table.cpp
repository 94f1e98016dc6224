/*
 * Holds the main window's menu commands as a table in menu order and a second table of windows
 * that no menu opens, each entry carrying a command-line name. Menu entries take the name
 * CommandName derives from their caption; menu-less entries carry theirs, falling back to their
 * window caption. FindCommand searches the menu table first, then the menu-less windows, and
 * returns the first entry with a matching name. MainMenus gives the top-level menus in menu-bar
 * order; every entry's Menu field holds one of their names. Each table is built on its first call
 * and returned by reference, so pointers from FindCommand stay valid for the program's run.
 */
#include "shell/command_table.h"

#include <cctype>

namespace sorvel {

// A single "&" is dropped and "&&" becomes one "&": "Capability/Performance && &Distribution
// Analysis" gives "Capability/Performance & Distribution Analysis". A lone "&" at the end is
// dropped too.
std::string StripAccelerator(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

// Ampersands and apostrophes are skipped without ending a word, so "McNem&ar's Test" gives
// "mcnemars-test". Every other non-alphanumeric character only marks a dash that is written before
// the next letter or digit and never first. So "&Open..." gives "open", and
// "Capability/Performance && &Distribution Analysis" gives
// "capability-performance-distribution-analysis".
std::string CommandName(std::string_view caption) {
  std::string out;
  bool pendingDash = false;
  for (char c : caption) {
    if (c == '&' || c == '\'') continue;
    // isalnum and tolower need a value an unsigned char can hold, so a byte of a multibyte
    // character such as "…" is cast first; under the C locale such bytes are not alphanumeric and
    // "&Validation Report…" gives "validation-report".
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      if (pendingDash && !out.empty()) out += '-';
      pendingDash = false;
      out += static_cast<char>(std::tolower(u));
    } else {
      pendingDash = true;
    }
  }
  return out;
}

namespace {

using K = TCommandKind;

// Fields follow TCommandEntry's order: menu, caption with accelerator, key, window caption, kind,
// separator after, name. Name is left empty here and filled from the caption below.
std::vector<TCommandEntry> BuildTable() {
  std::vector<TCommandEntry> t = {
      // File
      {"File", "&New", "", "", K::DataEditorCommand, false, ""},
      {"File", "&Open...", "F3", "", K::DataEditorCommand, true, ""},
      {"File", "Stay on &Top", "", "", K::Shell, true, ""},
      {"File", "&Data Editor", "F4", "Data Editor", K::DataEditorCommand, false, ""},
      {"File", "Process &If", "F8", "Process If", K::DataEditorCommand, false, ""},
      {"File", "N&umber Format", "", "", K::Shell, true, ""},
      {"File", "View &Main Form", "F6", "", K::Shell, false, ""},
      {"File", "View Next &Visible Form", "F11", "", K::Shell, false, ""},
      {"File", "View Next Open &Form", "F12", "", K::Shell, true, ""},
      {"File", "E&xit", "", "", K::Shell, false, ""},
      // Tests
      {"Tests", "&Mean/Dispersion Tests", "", "Mean/Dispersion Tests", K::Analysis, false, ""},
      {"Tests", "&Proportion Tests", "", "Proportion Tests", K::Analysis, false, ""},
      {"Tests", "McNem&ar's Test", "", "McNemar's Test", K::Analysis, false, ""},
      {"Tests", "Poisson &Rate Tests", "", "Poisson Rate Tests", K::Analysis, false, ""},
      {"Tests", "&Nonparametric Tests", "", "Nonparametric Tests", K::Analysis, false, ""},
      {"Tests", "Cross&tabs", "", "Crosstabs", K::Analysis, true, ""},
      {"Tests", "&Oneway ANOVA", "", "Oneway ANOVA", K::Analysis, false, ""},
      {"Tests", "Ome&ga-Squared", "", "Omega-Squared Calculation", K::Analysis, false, ""},
      {"Tests", "Critical Mean &Difference", "", "Critical Mean Difference", K::Analysis, true, ""},
      {"Tests", "&Correlation Tests", "", "Correlation Tests", K::Analysis, false, ""},
      {"Tests", "Correlation Matri&x", "", "Correlation Matrix", K::Analysis, false, ""},
      {"Tests", "&Scatter Plot", "", "Scatter Plot", K::Analysis, true, ""},
      {"Tests", "&Explore", "F5", "Explore", K::Analysis, false, ""},
      // Design
      {"Design", "&Random Sequences", "", "Random Sequences", K::Analysis, false, ""},
      {"Design", "&Sample Size", "", "Sample Size", K::Analysis, false, ""},
      {"Design", "&Power Curves", "", "Power Curves", K::Analysis, false, ""},
      {"Design", "&Expected Mean Squares", "", "Expected Mean Squares", K::Analysis, false, ""},
      // Distributions
      // clang-format off
      {"Distributions", "&Binomial", "", "Binomial Distribution", K::Analysis, false, ""},
      {"Distributions", "&Poisson", "", "Poisson Distribution", K::Analysis, false, ""},
      {"Distributions", "&Hypergeometric", "", "Hypergeometric Distribution", K::Analysis, false, ""},
      {"Distributions", "&Geometric", "", "Geometric Distribution", K::Analysis, false, ""},
      {"Distributions", "&Exponential", "", "Exponential Distribution", K::Analysis, false, ""},
      {"Distributions", "&Test Statistics", "", "Test Statistics", K::Analysis, false, ""},
      {"Distributions", "&z Score (Normal)", "", "z - Score", K::Analysis, false, ""},
      // clang-format on
      // SPC
      // clang-format off
      {"SPC", "&Variables Control Charts", "", "Variables Chart Setup", K::Analysis, false, ""},
      {"SPC", "&Attributes Control Charts", "", "Attributes Chart Setup", K::Analysis, false, ""},
      {"SPC", "&EWMA/CUSUM Charts", "", "EWMA/CUSUM Chart Setup", K::Analysis, false, ""},
      {"SPC", "A&utocorrelation", "", "Autocorrelation", K::Analysis, true, ""},
      {"SPC", "Control &Test Selection", "", "Tests for Statistical Control", K::Analysis, true, ""},
      {"SPC", "Control &Limit Calculations", "", "Control Limit Calculations", K::Analysis, false, ""},
      {"SPC", "Capability/Performance && &Distribution Analysis", "", "Capability/Performance Setup", K::Analysis, false, ""},
      // clang-format on
      {"SPC", "&Capability", "", "Capability", K::Analysis, true, ""},
      {"SPC", "&Measurement Systems Analysis", "", "Measurement Systems Analysis", K::Analysis,
       false, ""},
      {"SPC", "T&ype-1 Gauge Study", "", "Type-1 Gauge Study", K::Analysis, false, ""},
      {"SPC", "Gauge Li&nearity/Bias", "", "Gauge Linearity and Bias Study", K::Analysis, true, ""},
      {"SPC", "&Run Chart", "", "Run Chart", K::Analysis, false, ""},
      {"SPC", "&Pareto Chart", "", "Pareto Chart", K::Analysis, false, ""},
      {"SPC", "Rare Event C&harts", "", "Rare Event Charts", K::Analysis, false, ""},
      {"SPC", "H&otelling T-Squared Chart", "", "Hotelling T-Squared Chart", K::Analysis, false,
       ""},
      // Help
      {"Help", "&Contents", "", "", K::Help, false, ""},
      {"Help", "&Introduction", "F1", "", K::Help, false, ""},
      {"Help", "&Main Form", "", "", K::Help, false, ""},
      {"Help", "&Validation Report…", "", "", K::Help, true, ""},
      {"Help", "Sorvel &Web Site", "", "", K::Help, false, ""},
      {"Help", "Check for &Updates", "", "", K::Help, false, ""},
      {"Help", "&About...", "", "", K::Help, false, ""},
  };
  // Names come from the menu caption, not the window caption: "&z Score (Normal)" gives
  // "z-score-normal" although its window is "z - Score".
  for (auto& e : t) e.Name = CommandName(e.Caption);
  return t;
}

}  // namespace

const std::vector<TCommandEntry>& CommandTable() {
  // A function-local static, so the table is built once, on the first call, and lives until the
  // program ends.
  static const std::vector<TCommandEntry> table = BuildTable();
  return table;
}

const std::vector<TCommandEntry>& WindowsWithoutMenu() {
  static const std::vector<TCommandEntry> windows = [] {
    std::vector<TCommandEntry> t = {
        // Count, mean and spread of columns; Explore will hold it among its pages.
        {"", "", "", "Descriptive Statistics", K::Analysis, false, "descriptive-statistics"},
        // Explore's graph windows, opened with Explore's run.
        {"", "", "", "Histogram", K::Analysis, false, "histogram"},
        {"", "", "", "Plots", K::Analysis, false, "plots"},
        {"", "", "", "Frequency Plots", K::Analysis, false, "frequency-plots"},
        // The chart window's "Chart Information".
        {"", "", "", "Variables Control Chart Analysis", K::Analysis, false,
         "variables-control-chart-analysis"},
        // The capability analysis's companion for its fitted model.
        {"", "", "", "Distribution Calculations", K::Analysis, false, "distribution-calculations"},
    };
    // An entry whose name is written out above keeps it; one left empty would be named from its
    // window caption, "Descriptive Statistics" giving "descriptive-statistics".
    for (auto& e : t)
      if (e.Name.empty()) e.Name = CommandName(e.WindowCaption);
    return t;
  }();
  return windows;
}

const TCommandEntry* FindCommand(std::string_view name) {
  // The menu table comes first, so if a menu command and a menu-less window shared a name, the
  // menu command would be found.
  for (const auto* list : {&CommandTable(), &WindowsWithoutMenu()})
    for (const auto& e : *list)
      if (e.Name == name) return &e;
  return nullptr;
}

const std::vector<TMenuDef>& MainMenus() {
  static const std::vector<TMenuDef> menus = {
      {"File", "&File"},     {"Tests", "&Tests"},
      {"Design", "&Design"}, {"Distributions", "D&istributions"},
      {"SPC", "&SPC"},       {"Help", "&Help"},
  };
  return menus;
}

}  // namespace sorvel
