// sorvelstats-cli batch FILE: the command lines in FILE, run one after another in this
// process, as one document (the output log's entries).
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel {

// One command line of a batch file: where it stands, its text and its words.
struct TBatchLine {
  int Number = 0;  // of its first line in the file, from 1
  std::string Text;
  std::vector<std::string> Words;  // a leading "sorvelstats-cli" left out
  std::string Error;               // the line could not be read (an unclosed quote)
};

// Splits a line into words as a POSIX shell does in the usual cases: blanks separate;
// 'single quotes' keep everything; "double quotes" keep everything but \" \\ \$ \`;
// a backslash outside quotes keeps the next character; an unquoted # at the start of a
// word begins a comment. False with the reason for an unclosed quote.
bool SplitShellWords(std::string_view line, std::vector<std::string>& words, std::string& error);

// The command lines of a batch file: blank lines and # comments left out, a line ending
// in a backslash joined to the next.
std::vector<TBatchLine> ReadBatchLines(std::istream& in);

}  // namespace sorvel
