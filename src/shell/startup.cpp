/*
 * Pure start-up helpers: they turn the argument list into a start file, sort extra files into the
 * recent-files list, resolve "@LAST", and pick a caption through a given predicate. Only the
 * filesystem and the TMRUFiles passed in are touched.
 */
#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "shell/mru.h"

namespace sorvel {

std::string CommandLineArgument(const std::vector<std::string>& args) {
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) joined += ' ';
    joined += args[i];
  }
  // Example: the arguments "My and Data.txt" (with a quote before My and after .txt) join to "My
  // Data.txt", and the quotes are removed.
  joined.erase(std::remove(joined.begin(), joined.end(), '"'), joined.end());
  size_t b = joined.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = joined.find_last_not_of(' ');
  return joined.substr(b, e - b + 1);
}

std::string TakeStartFiles(const std::vector<std::string>& args, TMRUFiles& mru) {
  const std::string joined = CommandLineArgument(args);
  std::error_code ec;
  // The joined text wins when it names a file, so a path containing blanks split across several
  // arguments still opens as one file.
  if (args.size() < 2 || std::filesystem::is_regular_file(joined, ec)) return joined;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (!std::filesystem::is_regular_file(a, ec)) continue;
    std::filesystem::path path = std::filesystem::absolute(a, ec);
    // If absolute() fails, the argument is kept as given.
    files.push_back(ec ? a : path.lexically_normal().string());
  }
  if (files.empty()) return joined;
  // Last first: each goes to slot 1, so the second file ends in slot 1 and opening the
  // first puts it above them all.
  for (size_t i = files.size(); i-- > 1;) mru.UpdateList(files[i]);
  return files.front();
}

std::string StartFile(const std::string& argument, const TMRUFiles& mru) {
  std::string upper = argument;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Flist[0] is slot 1 of the list; an empty slot gives "", and nothing is opened.
  std::string file = upper == "@LAST" ? mru.Flist[0] : argument;
  if (file.empty()) return {};
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? file : std::string();
}

std::string ChooseMainCaption(const std::function<bool(const std::string&)>& captionTaken) {
  const std::string base = "Sorvelstats";
  if (!captionTaken(base)) return base;
  // There is no upper bound: the loop ends only at the first caption the predicate reports as
  // free.
  for (int n = 2;; ++n) {
    std::string caption = base + " (" + std::to_string(n) + ")";
    if (!captionTaken(caption)) return caption;
  }
}

}  // namespace sorvel
