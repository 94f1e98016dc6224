// A file's bytes read and written whole, for the data-file tests that check what a writer
// left on disk.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace sorvel::test {

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace sorvel::test
