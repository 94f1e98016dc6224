// sorvelstats-cli validate: runs the validation suite (shell/validation_suite.h) and writes
// its report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "shell/validation_suite.h"

namespace sorvel {

// The command: parses its options, runs, writes; exit status 0 all passed, 1 a case
// failed, 2 usage error, 3 the suite or the output file could not be read or written.
int RunValidate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sorvel
