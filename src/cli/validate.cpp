/*
 * Runs the validation subcommand from its arguments through to an exit status. The options are
 * parsed first, and every format, area or suite-folder problem is reported before any case runs.
 * RunValidationSuite then fills one TValidationReport. That report is written as text, HTML or
 * Markdown to `out` or to a file, and its failure count picks between CliOk and CliRefused.
 */
#include "cli/validate.h"

#include <fstream>

#include "cli/cli.h"

namespace sorvel {

namespace {

int Usage(std::ostream& err) {
  err << "Usage: sorvelstats-cli validate [--area univariate|anova|distributions|spc] [--format "
         "text|html|md]\n"
         "                                [--output FILE] [--suite FOLDER]\n";
  return CliUsage;
}

}  // namespace

int RunValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string area, format = "text", output, folder;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      Usage(out);
      out << "Runs the bundled reference cases and writes the validation report; exit status 0\n"
             "when every case passes, 1 when one fails, 2 usage error, 3 the suite or the\n"
             "output file could not be read or written.\n";
      return CliOk;
    }
    // Every option other than help takes a value, so any other argument, a bare word included, is
    // refused as unknown.
    const bool takesValue = a == "--area" || a == "--format" || a == "--output" || a == "--suite";
    if (!takesValue) {
      err << "sorvelstats-cli: validate: unknown option '" << a << "'\n";
      return Usage(err);
    }
    if (i + 1 >= args.size()) {
      err << "sorvelstats-cli: validate: " << a << " needs a value\n";
      return Usage(err);
    }
    const std::string& v = args[++i];
    (a == "--area" ? area : a == "--format" ? format : a == "--output" ? output : folder) = v;
  }
  // "markdown" is taken as another name for "md".
  if (format == "markdown") format = "md";
  if (format != "text" && format != "html" && format != "md") {
    err << "sorvelstats-cli: validate: --format must be text, html or md\n";
    return Usage(err);
  }
  if (!area.empty() && !IsValidationArea(area)) {
    err << "sorvelstats-cli: validate: unknown area '" << area
        << "' (univariate, anova, distributions, spc)\n";
    return CliUsage;
  }
  // With no --suite the program's own suite folder is looked up; an empty result means none was
  // found.
  if (folder.empty()) folder = ValidationSuiteFolder();
  if (folder.empty()) {
    err << "sorvelstats-cli: the validation suite was not found beside the program\n";
    return CliFileError;
  }
  TValidationReport report;
  std::string why;
  if (!RunValidationSuite(folder, area, report, why)) {
    err << "sorvelstats-cli: " << why << '\n';
    return CliFileError;
  }
  auto write = [&](std::ostream& to) {
    if (format == "html")
      WriteValidationHtml(report, to);
    else if (format == "md")
      WriteValidationMarkdown(report, to);
    else
      WriteValidationText(report, to);
  };
  if (output.empty()) {
    write(out);
  } else {
    // A file that cannot be opened only shows as a failed stream after writing, so one check after
    // close covers both open and write faults.
    std::ofstream f(output, std::ios::binary);
    write(f);
    f.close();
    if (!f) {
      err << "sorvelstats-cli: cannot write '" << output << "'\n";
      return CliFileError;
    }
  }
  // The summary goes to `err`, so the report in `out` or the file holds nothing but the report.
  if (report.Failed() > 0)
    err << "sorvelstats-cli: validation: " << ValidationSummary(report) << '\n';
  return report.Failed() > 0 ? CliRefused : CliOk;
}

}  // namespace sorvel
