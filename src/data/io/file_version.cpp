#include "data/io/file_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "data/data_state.h"

namespace sorvel {

namespace {

// A file whose time is this close to the clock may be written again within the same tick
// (FAT keeps two seconds, most others a few milliseconds) without its time moving.
constexpr std::int64_t RacyNs = 3'000'000'000LL;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// FNV-1a over 8-byte words in four lanes, folded at the end; false when the file cannot
// be read to its end.
bool HashFile(int fd, std::uint64_t& hash) {
  std::uint64_t lanes[4] = {0xcbf29ce484222325ULL, 1, 2, 3};
  auto step = [](std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x100000001b3ULL;
    return h ^ (h >> 32);
  };
  std::vector<char> buf(std::size_t(1) << 20);
  std::uint64_t total = 0;
  std::size_t held = 0;  // bytes of an unfinished 32-byte block at the buffer's start
  for (;;) {
    const ssize_t n = ::read(fd, buf.data() + held, buf.size() - held);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    const std::size_t have = held + static_cast<std::size_t>(n);
    std::size_t at = 0;
    for (; at + 32 <= have; at += 32)
      for (int k = 0; k < 4; ++k) {
        std::uint64_t w;
        std::memcpy(&w, buf.data() + at + 8 * k, 8);
        lanes[k] = step(lanes[k], w);
      }
    total += static_cast<std::uint64_t>(n);
    if (n == 0) {
      std::uint64_t h = total;
      for (std::uint64_t lane : lanes) h = step(h, lane);
      for (std::size_t i = at; i < have; ++i) h = step(h, static_cast<unsigned char>(buf[i]));
      hash = h;
      return true;
    }
    held = have - at;
    std::memmove(buf.data(), buf.data() + at, held);
  }
}

}  // namespace

TFileVersion FileVersionOf(const std::string& path) {
  TFileVersion v;
  v.Path = path;
  if (path.empty()) return v;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return v;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    v.Size = static_cast<std::int64_t>(st.st_size);
    v.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL +
                   static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    v.Device = static_cast<std::uint64_t>(st.st_dev);
    v.Inode = static_cast<std::uint64_t>(st.st_ino);
    const std::int64_t age = NowNs() - v.ModifiedNs;
    if (age < RacyNs && age > -RacyNs) v.Hashed = HashFile(fd, v.Hash);
  }
  ::close(fd);
  return v;
}

bool FileChangedSince(const TFileVersion& then) {
  if (then.Path.empty()) return false;
  TFileVersion now = FileVersionOf(then.Path);
  if (!now.Exists()) return false;
  if (!then.Exists()) return true;
  if (now.Size != then.Size || now.ModifiedNs != then.ModifiedNs) return true;
  if (then.Inode != 0 && (now.Device != then.Device || now.Inode != then.Inode)) return true;
  if (!then.Hashed) return false;
  if (!now.Hashed) {
    // Older now than the racy window: hash it anyway, the tie is what is in question.
    const int fd = ::open(then.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    now.Hashed = HashFile(fd, now.Hash);
    ::close(fd);
    if (!now.Hashed) return true;
  }
  return now.Hash != then.Hash;
}

std::string ChangedByAnotherProgramText(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name + " was changed by another program since you opened it.";
}

TFileVersion& DataFileVersion() {
  static TFileVersion version;
  return version;
}

bool DataFileChangedSince() {
  const TFileVersion& v = DataFileVersion();
  return !DataEditor.DataFilename.empty() && v.Path == DataEditor.DataFilename &&
         FileChangedSince(v);
}

TFileResult SaveFileUnlessChanged(const std::string& path, const TSaveOptions& options,
                                  const TFileVersion& since) {
  if (since.Path == path && FileChangedSince(since)) {
    TFileResult refused;
    refused.Error = FileWriteErrorText;
    refused.Detail = path + ": changed by another program since it was read; not overwritten";
    return refused;
  }
  return SaveFile(path, options);
}

}  // namespace sorvel
