/*
 * Keeps crash-recovery copies of the data set, each with an undo log beside it, and the lock files
 * that tie each copy to the process that writes it. A copy is the data text, then a trailer of
 * fields, then a last line "* end: DATA TOTAL CHECKSUM". It is written to a ".tmp" file, synced
 * and renamed into place, and its log is renamed right after it. Reading checks the version, the
 * end line, the checksum and the trailer before it parses any data. A log counts only when it
 * names the copy's checksum and replays cleanly on a scratch copy. Locks hold "PID MARK", so a
 * lock left by a dead process, or by a reused pid, can be claimed and its copy offered as an
 * orphan.
 */
#include "data/io/recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/io/data_file.h"
#include "data/io/file_version.h"

namespace sorvel {

namespace fs = std::filesystem;

namespace {

// Readers look for this text right after a "\n", so the data text always ends its last line before
// the trailer. The format number follows on the same line.
constexpr std::string_view TrailerStart = "* Sorvelstats recovery copy, version ";
// Begins the last line of both the copy and the log; the counts and the checksum on it cover every
// byte before it.
constexpr std::string_view EndKey = "* end: ";
// The keys of the log's first three lines, read back in this same order by ReadRecoveryHistory.
constexpr std::string_view LogStart = "* Sorvelstats edit log, version ";
constexpr std::string_view LogCopyKey = "* copy: ";
constexpr std::string_view LogStepsKey = "* steps: ";

// A checksum of the copy's bytes, 32 at a time in four independent lanes (a byte at a time
// cost as much as the write itself on a large set); pieces may split the bytes anywhere.
class TChecksum {
 public:
  // First completes a partly held block from the front of `bytes`, then mixes whole blocks
  // straight from the input and keeps the rest. For example, with 30 bytes held, adding 40 bytes
  // uses 2 to finish and mix a block, mixes 32 directly and holds the last 6.
  void Add(std::string_view bytes) {
    while (!bytes.empty() && held_ > 0 && held_ < Block) {
      pending_[held_++] = static_cast<unsigned char>(bytes.front());
      bytes.remove_prefix(1);
    }
    // held_ reaches Block only when the first loop filled the block; when held_ started at 0 that
    // loop does not run at all.
    if (held_ == Block) {
      Mix(pending_);
      held_ = 0;
    }
    while (bytes.size() >= Block) {
      Mix(reinterpret_cast<const unsigned char*>(bytes.data()));
      bytes.remove_prefix(Block);
    }
    // Fewer than 32 bytes are left here, and held_ is 0 whenever any are, so pending_ cannot
    // overflow.
    for (char ch : bytes) pending_[held_++] = static_cast<unsigned char>(ch);
  }
  // Folds the four lanes in order, then each held tail byte, into one value printed as exactly 16
  // lowercase hex digits. The length is not folded in, so the callers here write byte counts
  // beside the sum.
  std::string Hex() const {
    std::uint64_t h = 0;
    for (std::uint64_t lane : lanes_) h = Step(h, lane);
    for (int i = 0; i < held_; ++i) h = Step(h, pending_[i]);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
  }

 private:
  // One block is one 8-byte word for each of the four lanes.
  static constexpr int Block = 32;
  // Invertible in both arguments: one changed word always changes the result.
  static std::uint64_t Step(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x100000001b3ULL;
    return h ^ (h >> 32);
  }
  void Mix(const unsigned char* p) {
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w;
      // memcpy reads a word at any alignment, and the word takes the machine's byte order, so sums
      // agree only between machines with the same byte order.
      std::memcpy(&w, p + 8 * k, 8);
      lanes_[k] = Step(lanes_[k], w);
    }
  }
  // Each lane starts from its own value. pending_ holds the tail of fewer than Block bytes that is
  // not mixed yet, and held_ counts it.
  std::uint64_t lanes_[4] = {0xcbf29ce484222325ULL, 1, 2, 3};
  unsigned char pending_[Block] = {};
  int held_ = 0;
};

// A path on one comment line: "%", CR and LF escaped.
std::string EscapePath(std::string_view path) {
  std::string out;
  for (char ch : path) {
    if (ch == '%' || ch == '\r' || ch == '\n') {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(ch) >> 4) & 15];
      out += hex[static_cast<unsigned char>(ch) & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// Undoes EscapePath and takes only the uppercase digits it writes. It is false for a "%" without
// two hex digits after it; any other "%XX", such as "%41", still decodes.
bool UnescapePath(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be inside the text, so a "%" in the last two places fails.
    if (i + 2 >= text.size()) return false;
    auto digit = [](char ch) {
      return ch >= '0' && ch <= '9' ? ch - '0' : (ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1);
    };
    const int hi = digit(text[i + 1]), lo = digit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Takes an optional leading "-" and then decimal digits only: no "+", no blanks, at most 19
// characters in all. "" and "-" fail, and `value` is set only on success.
bool ParseInt(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  std::int64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  value = negative ? -v : v;
  return true;
}

// Each field goes on its own CR LF line, with the path escaped. "changes" is written only when
// Changes >= 0. The end line is not part of this text: WriteRecoveryFile adds it once the checksum
// is known.
std::string TrailerText(const TRecoveryInfo& info) {
  std::string t;
  t += TrailerStart;
  t += std::to_string(RecoveryFormatVersion) + "\r\n";
  t += "* original: " + EscapePath(info.Original) + "\r\n";
  t += "* original-size: " + std::to_string(info.OriginalStamp.Size) + "\r\n";
  t += "* original-modified: " + std::to_string(info.OriginalStamp.ModifiedNs) + "\r\n";
  t += "* saved: " + std::to_string(info.SavedAt) + "\r\n";
  t += std::string("* names: ") + (info.VarNames ? "1" : "0") + "\r\n";
  t += std::string("* descriptions: ") + (info.Descriptions ? "1" : "0") + "\r\n";
  if (info.Changes >= 0) t += "* changes: " + std::to_string(info.Changes) + "\r\n";
  return t;
}

// The trailer's field lines (from its version line to its end line, CR LF each) into
// `info`; false when one is malformed or a required one is missing.
bool ParseTrailer(std::string_view trailer, TRecoveryInfo& info) {
  // One bit for each required field (original 1, size 2, modified 4, saved 8); all four give 15.
  // The version line, the optional fields and unknown keys are accepted without setting a bit.
  int seen = 0;
  while (!trailer.empty()) {
    const std::size_t eol = trailer.find("\r\n");
    // Every line must end in CR LF; the callers cut the text right after the CR LF that comes
    // before the end line.
    if (eol == std::string_view::npos) return false;
    std::string_view line = trailer.substr(0, eol);
    trailer.remove_prefix(eol + 2);
    auto field = [&](std::string_view key, std::string_view& value) {
      if (line.substr(0, key.size()) != key) return false;
      value = line.substr(key.size());
      return true;
    };
    std::string_view v;
    std::int64_t n = 0;
    if (field("* original: ", v)) {
      if (!UnescapePath(v, info.Original)) return false;
      seen |= 1;
    } else if (field("* original-size: ", v)) {
      if (!ParseInt(v, n)) return false;
      info.OriginalStamp.Size = n;
      seen |= 2;
    } else if (field("* original-modified: ", v)) {
      if (!ParseInt(v, n)) return false;
      info.OriginalStamp.ModifiedNs = n;
      seen |= 4;
    } else if (field("* saved: ", v)) {
      if (!ParseInt(v, n)) return false;
      info.SavedAt = n;
      seen |= 8;
    } else if (field("* names: ", v)) {
      // Any value other than "1", including an empty one, reads as false.
      info.VarNames = v == "1";
    } else if (field("* descriptions: ", v)) {
      info.Descriptions = v == "1";
    } else if (field("* changes: ", v)) {
      // Kept within 0..2^30 so that the narrowing to int cannot overflow.
      if (!ParseInt(v, n) || n < 0 || n > (1 << 30)) return false;
      info.Changes = static_cast<int>(n);
    }
  }
  return seen == 15;
}

// The writer SystemRecoveryWriter hands out, built on POSIX calls. It holds one descriptor at a
// time, and Create, Abandon and the destructor close any earlier one.
class TPosixWriter : public TRecoveryWriter {
 public:
  ~TPosixWriter() override { Abandon(); }
  bool Create(const std::string& path) override {
    Abandon();
    // O_TRUNC empties a temp file left by an interrupted write, 0600 lets only the owner read it,
    // and O_CLOEXEC keeps the descriptor out of child programs.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return fd_ >= 0;
  }
  // Loops because write() may take only part of the bytes. EINTR is retried, and a write of zero
  // bytes is reported as EIO so the callers' strerror has a cause.
  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Closes even when fsync fails, and keeps fsync's errno across close so the error names the
  // first failure. The descriptor is marked closed either way.
  bool SyncAndClose() override {
    bool ok = ::fsync(fd_) == 0;
    const int err = errno;
    ok = ::close(fd_) == 0 && ok;
    if (!ok && err) errno = err;
    fd_ = -1;
    return ok;
  }
  void Abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // After the rename the directory is synced so the new name itself survives a crash. An empty
  // parent means the current directory, and a directory that cannot be opened or synced still
  // counts as a done rename.
  bool Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    const std::string dir = fs::path(to).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    return true;
  }
  // Errors are ignored, a missing file included.
  void Remove(const std::string& path) override { ::unlink(path.c_str()); }

 private:
  int fd_ = -1;
};

// Reads the file as binary. ok stays false when it cannot be opened or the stream reports a hard
// error; an empty file reads as ok with empty text.
std::string ReadWhole(const std::string& path, bool& ok) {
  ok = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  ok = !in.bad();
  return std::move(s).str();
}

// ------------------------------------------------------------------ the edit log

// "* Sorvelstats edit log, version V", "* copy: CHECKSUM", "* steps: COUNT CURRENT SAVED
// LEFTOUT BYTES", the steps' bytes and CR LF, then "* end: BYTES CHECKSUM" of all before it.
bool WriteLogTemp(const std::string& tmp, const TEditHistory& h, const std::string& copySum,
                  TRecoveryWriter& writer) {
  // Each piece is summed and counted before it is written, and once a write fails the later ones
  // are skipped. The end line itself is neither counted nor summed. On any failure the temp file
  // is removed, and the copy is not touched.
  if (!writer.Create(tmp)) {
    writer.Remove(tmp);
    return false;
  }
  TChecksum sum;
  std::int64_t bytes = 0;
  bool ok = true;
  auto put = [&](std::string_view piece) {
    sum.Add(piece);
    bytes += static_cast<std::int64_t>(piece.size());
    ok = ok && writer.Write(piece);
  };
  put(std::string(LogStart) + std::to_string(EditHistoryVersion) + "\r\n");
  put(std::string(LogCopyKey) + copySum + "\r\n");
  // BYTES is the size of Steps, which tells the reader where the steps end, since the steps may
  // hold any bytes.
  put(std::string(LogStepsKey) + std::to_string(h.Count) + " " + std::to_string(h.Current) + " " +
      std::to_string(h.Saved) + " " + (h.LeftOut ? "1" : "0") + " " +
      std::to_string(h.Steps.size()) + "\r\n");
  put(h.Steps);
  // Puts the end line on a line of its own even when the steps do not end in one; the reader
  // checks for these two bytes exactly BYTES past the steps' start.
  put("\r\n");
  const std::string end = std::string(EndKey) + std::to_string(bytes) + " " + sum.Hex() + "\r\n";
  ok = ok && writer.Write(end) && writer.SyncAndClose();
  if (!ok) {
    writer.Abandon();
    writer.Remove(tmp);
  }
  return ok;
}

// The numbers of a line's text, split at blanks; false when one is not a number.
bool ParseNumbers(std::string_view text, std::vector<std::int64_t>& out) {
  // Splits at every single blank: a doubled, leading or trailing blank makes an empty field, which
  // ParseInt rejects, and empty text fails. "3 1 -1 0 120" gives five numbers.
  out.clear();
  // `<=` lets the field after the last blank be parsed; after it, b is size + 1 and the loop ends.
  for (std::size_t b = 0; b <= text.size();) {
    std::size_t e = text.find(' ', b);
    if (e == std::string_view::npos) e = text.size();
    std::int64_t v = 0;
    if (!ParseInt(text.substr(b, e - b), v)) return false;
    out.push_back(v);
    b = e + 1;
  }
  return true;
}

// The copy's text as its checksum: equal texts, equal sums.
std::string TextSum(const TDataList& list) {
  // Runs the list through WriteDataText with the copy's options, names and descriptions included,
  // summing the text without keeping it. Returns "HEX BYTES", which is used only to compare two
  // states of the grids.
  TChecksum sum;
  std::int64_t bytes = 0;
  TSaveOptions options;
  options.VarNames = options.Descriptions = true;
  WriteDataText(list, options, [&](std::string_view piece) {
    sum.Add(piece);
    bytes += static_cast<std::int64_t>(piece.size());
    return true;
  });
  return sum.Hex() + " " + std::to_string(bytes);
}

// An empty result means there is nothing to tell the user. For a log that is not Ok, the text
// names its status. For an Ok log, Saved >= 0 means its steps reach back to a saved state, so
// nothing is lost.
std::string HistoryMessage(const TRecoveredHistory& r, const TRecoveryInfo& info) {
  const std::string none = "The recovered changes cannot be undone: ";
  switch (r.Status) {
    case TRecoveryLogStatus::Missing:
      return none + "the recovery copy has no undo history beside it.";
    case TRecoveryLogStatus::Damaged:
      return none + "the undo history beside the recovery copy is damaged.";
    case TRecoveryLogStatus::OtherVersion:
      return none +
             "the undo history beside the recovery copy was written by another version of "
             "Sorvelstats.";
    case TRecoveryLogStatus::OtherCopy:
    case TRecoveryLogStatus::Mismatch:
      return none + "the undo history beside the recovery copy does not match it.";
    case TRecoveryLogStatus::Ok: break;
  }
  // History is set whenever Status is Ok: ReadRecoveryHistory stores it before reporting Ok.
  const TEditHistory& h = *r.History;
  if (h.Saved >= 0) return {};
  const std::string why =
      h.LeftOut ? "too large to keep with the recovery copy" : "not kept for undo";
  // Current == 0 means no recovered step can be undone at all. With Current 3 the result reads
  // "Only the last 3 recovered changes can be undone: ...".
  if (h.Current == 0) return none + "they were " + why + ".";
  if (!h.LeftOut && info.Original.empty()) return {};  // never saved: every step is there
  return (h.Current == 1 ? std::string("Only the last recovered change")
                         : "Only the last " + std::to_string(h.Current) + " recovered changes") +
         " can be undone: earlier ones were " + why + ".";
}

}  // namespace

// Swaps a trailing RecoveryExtension for RecoveryLogExtension. A path that does not end in it, or
// is nothing but it, gets the log extension appended instead.
std::string RecoveryLogPath(const std::string& copyPath) {
  const std::string_view ext = RecoveryExtension;
  if (copyPath.size() > ext.size() &&
      copyPath.compare(copyPath.size() - ext.size(), ext.size(), ext) == 0)
    return copyPath.substr(0, copyPath.size() - ext.size()) + RecoveryLogExtension;
  return copyPath + RecoveryLogExtension;
}

// Half the memory of the two grids, but never under 1 MiB (1 << 20): grids of 10 MiB allow 5 MiB,
// grids of 1 MiB still allow 1 MiB.
std::size_t RecoveryHistoryBytes(const TDataList& list) {
  const std::size_t texts = list.DataGrid.MemoryBytes() + list.DescGrid.MemoryBytes();
  return std::max<std::size_t>(std::size_t(1) << 20, texts / 2);
}

// Accepts a history only when it replays on a scratch copy of the recovered grids, every undo and
// redo succeeding, and ends on text equal to where it began as TextSum sees it. Any exception from
// a damaged log counts as no fit.
bool HistoryFits(const TDataList& list, const TEditHistory& history) {
  try {
    TDataList scratch;
    scratch.DataGrid = list.DataGrid;  // shares the stored texts
    scratch.DescGrid = list.DescGrid;
    scratch.SetAllRowsModified();
    const std::string want = TextSum(scratch);
    TEditLog log(std::numeric_limits<std::size_t>::max());
    // With false as its last argument, where PutRecoveredDataInPlace passes whether the saved file
    // is unchanged.
    if (!log.Restore(scratch, history, false)) return false;
    // Back to the first state and on to the last, then back to the copy's.
    for (int i = 0; i < history.Current; ++i)
      if (!log.Undo(scratch).Done) return false;
    // With Count 5 and Current 3: three undos reach the first state, five redos the last, and the
    // two undos below return to state 3.
    for (int i = 0; i < history.Count; ++i)
      if (!log.Redo(scratch).Done) return false;
    for (int i = history.Current; i < history.Count; ++i)
      if (!log.Undo(scratch).Done) return false;
    // The round trip must land on the same text, or the steps do not belong to these grids.
    return TextSum(scratch) == want;
  } catch (const std::exception&) {
    return false;  // sizes no data set has
  }
}

// The checks run in this order: presence (Missing), reading, the version (OtherVersion), the end
// line and its checksum, the fields (Damaged), the copy's checksum (OtherCopy) and the replay
// (Mismatch). The version comes before the end line, so a log whose layout differs in another
// format reports OtherVersion, not Damaged.
TRecoveredHistory ReadRecoveryHistory(const std::string& copyPath, const TRecoveryReadResult& copy,
                                      const TDataList& list) {
  TRecoveredHistory result;
  // Drops History for every status but Ok, and builds the message from the final status.
  auto done = [&](TRecoveryLogStatus status) {
    result.Status = status;
    if (status != TRecoveryLogStatus::Ok) result.History.reset();
    result.Message = HistoryMessage(result, copy.Info);
    return result;
  };
  const std::string path = RecoveryLogPath(copyPath);
  std::error_code ec;
  // With an error_code, a folder that cannot be looked at counts as Missing instead of throwing.
  if (!fs::exists(path, ec)) return done(TRecoveryLogStatus::Missing);
  bool readOk = false;
  const std::string bytes = ReadWhole(path, readOk);
  if (!readOk) return done(TRecoveryLogStatus::Damaged);
  std::string_view rest = bytes;
  // One line ending in CR LF from the front of `rest`, its key taken off.
  auto line = [&](std::string_view key, std::string_view& value) {
    const std::size_t eol = rest.find("\r\n");
    if (eol == std::string_view::npos || rest.substr(0, key.size()) != key) return false;
    value = rest.substr(key.size(), eol - key.size());
    rest.remove_prefix(eol + 2);
    return true;
  };
  std::string_view v;
  std::int64_t version = 0;
  if (!line(LogStart, v) || !ParseInt(v, version)) return done(TRecoveryLogStatus::Damaged);
  if (version != EditHistoryVersion) return done(TRecoveryLogStatus::OtherVersion);
  // The last line: "* end: BYTES CHECKSUM" of everything before it.
  if (bytes.size() < 4 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)
    return done(TRecoveryLogStatus::Damaged);
  // Searching back from size - 3 skips the final CR LF and finds the '\n' that ends the line
  // before. npos + 1 wraps to 0, which the check below rejects. For "A\r\n* end: 3 H\r\n", endLine
  // is 3.
  const std::size_t endLine = bytes.rfind('\n', bytes.size() - 3) + 1;
  // The end line without its key's line end: "* end: BYTES CHECKSUM".
  std::string_view last = std::string_view(bytes).substr(endLine, bytes.size() - 2 - endLine);
  if (endLine == 0 || last.substr(0, EndKey.size()) != EndKey)
    return done(TRecoveryLogStatus::Damaged);
  last.remove_prefix(EndKey.size());
  const std::size_t space = last.find(' ');
  std::int64_t total = 0;
  // The count must equal the bytes before the end line, so a file cut short, or one with bytes
  // added, fails here.
  if (space == std::string_view::npos || !ParseInt(last.substr(0, space), total) ||
      total != static_cast<std::int64_t>(endLine))
    return done(TRecoveryLogStatus::Damaged);
  TChecksum sum;
  sum.Add(std::string_view(bytes).substr(0, endLine));
  if (last.substr(space + 1) != sum.Hex()) return done(TRecoveryLogStatus::Damaged);
  // The fields and the steps, which end right before the last line.
  std::string_view copySum;
  std::vector<std::int64_t> n;
  // After the version line, the copy line and the steps line must follow. n holds COUNT, CURRENT,
  // SAVED, LEFTOUT and BYTES.
  if (!line(LogCopyKey, copySum) || !line(LogStepsKey, v) || !ParseNumbers(v, n) || n.size() != 5)
    return done(TRecoveryLogStatus::Damaged);
  // The offset where the steps begin, just past the steps line.
  const std::size_t stepsAt = bytes.size() - rest.size();
  // The steps and their CR LF must exactly fill the space up to the end line. With the steps
  // starting at 100 and BYTES 40, the end line must start at 142.
  if (n[4] < 0 || static_cast<std::uint64_t>(n[4]) + 2 != endLine - stepsAt ||
      rest.substr(static_cast<std::size_t>(n[4]), 2) != "\r\n")
    return done(TRecoveryLogStatus::Damaged);
  // -1 through 2^30 fit the int fields, with -1 allowed for Saved; LEFTOUT must be 0 or 1.
  auto fitsInt = [](std::int64_t x) { return x >= -1 && x <= (std::int64_t(1) << 30); };
  if (!fitsInt(n[0]) || !fitsInt(n[1]) || !fitsInt(n[2]) || (n[3] != 0 && n[3] != 1))
    return done(TRecoveryLogStatus::Damaged);
  // The log carries the checksum of the copy it was written with. A stop between the two renames
  // leaves a log that names another copy.
  if (copySum != copy.Checksum) return done(TRecoveryLogStatus::OtherCopy);
  auto history = std::make_shared<TEditHistory>();
  history->Count = static_cast<int>(n[0]);
  history->Current = static_cast<int>(n[1]);
  history->Saved = static_cast<int>(n[2]);
  history->LeftOut = n[3] == 1;
  history->Steps = std::string(rest.substr(0, static_cast<std::size_t>(n[4])));
  if (!HistoryFits(list, *history)) return done(TRecoveryLogStatus::Mismatch);
  result.History = std::move(history);
  return done(TRecoveryLogStatus::Ok);
}

// Size and modification time in nanoseconds, from stat, which follows symbolic links. An empty
// path or a failed stat gives a default-constructed stamp, which RecoveredOriginalChanged treats
// as no file.
TFileStamp FileStampOf(const std::string& path) {
  TFileStamp stamp;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
  stamp.Size = static_cast<std::int64_t>(st.st_size);
  stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL +
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

std::unique_ptr<TRecoveryWriter> SystemRecoveryWriter() { return std::make_unique<TPosixWriter>(); }

// Carries only DataGrid and DescGrid, the two grids WriteRecoveryFile and HistoryFits read.
std::unique_ptr<TDataList> RecoverySnapshot(const TDataList& list) {
  auto copy = std::make_unique<TDataList>();
  copy->DataGrid = list.DataGrid;
  copy->DescGrid = list.DescGrid;
  return copy;
}

// Writes the data text with names and descriptions, then the trailer, then "* end: DATA TOTAL
// CHECKSUM". DATA is where the trailer starts, TOTAL the bytes before the end line, and the
// checksum covers those bytes. Without a history, or when its log fails, any older log is removed
// so no stale log is left beside the new copy.
TRecoveryWriteResult WriteRecoveryFile(const std::string& path, const TDataList& list,
                                       const TRecoveryInfo& info, TRecoveryWriter& writer,
                                       const TEditHistory* history) {
  TRecoveryWriteResult result;
  const std::string tmp = path + ".tmp";
  // The error names the step, the temp path and errno, or EIO when errno is 0; Ok stays false.
  auto fail = [&](const char* step) {
    result.Error = std::string(step) + " " + tmp + ": " + std::strerror(errno ? errno : EIO);
    writer.Abandon();
    writer.Remove(tmp);
    return result;
  };
  // Cleared so that a failure which sets no errno reports EIO rather than an earlier error.
  errno = 0;
  if (!writer.Create(tmp)) return fail("cannot create");
  TChecksum sum;
  std::int64_t bytes = 0;
  bool ok = true;
  // ok holds the result of the last write, checked once WriteDataText returns.
  auto put = [&](std::string_view piece) {
    sum.Add(piece);
    bytes += static_cast<std::int64_t>(piece.size());
    ok = writer.Write(piece);
    return ok;
  };
  TSaveOptions options;  // names and descriptions always: the copy keeps everything
  options.VarNames = options.Descriptions = true;
  WriteDataText(list, options, put);
  if (!ok) return fail("cannot write");
  // The reader requires this count to equal the trailer's position.
  const std::int64_t dataBytes = bytes;
  if (!put(TrailerText(info))) return fail("cannot write");
  // The sum covers the data and the trailer but not the end line that carries it.
  const std::string checksum = sum.Hex();
  const std::string end = std::string(EndKey) + std::to_string(dataBytes) + " " +
                          std::to_string(bytes) + " " + checksum + "\r\n";
  if (!writer.Write(end)) return fail("cannot write");
  if (!writer.SyncAndClose()) return fail("cannot write");
  // The log is made ready before the copy goes in place, so that the two are renamed one
  // right after the other; a stop between them leaves a log naming another copy.
  const std::string log = RecoveryLogPath(path), logTmp = log + ".tmp";
  // The log goes to its own temp file and carries the copy's checksum, so the reader can tell that
  // the two belong together.
  const bool logReady = history && WriteLogTemp(logTmp, *history, checksum, writer);
  // When the copy cannot go in place, the prepared log is dropped as well, and errno is restored
  // so fail reports the rename's error.
  if (!writer.Rename(tmp, path)) {
    const int err = errno;
    writer.Remove(logTmp);
    errno = err;
    return fail("cannot rename");
  }
  // The log is renamed only once the copy is in place. If that fails, both its temp and any older
  // log are removed, so the copy has no log rather than a wrong one.
  result.HistoryWritten = logReady && writer.Rename(logTmp, log);
  if (!result.HistoryWritten) {
    writer.Remove(logTmp);
    writer.Remove(log);
  }
  result.Ok = true;
  // The size of the whole file, end line included.
  result.Bytes = bytes + static_cast<std::int64_t>(end.size());
  result.Checksum = checksum;
  return result;
}

// Checks run in this order: reading, the trailer's start and version, the end line, its counts and
// checksum, the trailer's fields, and last the data text parsed into `list`. Checksum is returned
// for ReadRecoveryHistory to match the log against.
TRecoveryReadResult ReadRecoveryFile(const std::string& path, TDataList& list) {
  TRecoveryReadResult result;
  bool readOk = false;
  const std::string bytes = ReadWhole(path, readOk);
  if (!readOk) {
    result.Error = "The recovery copy " + path + " cannot be read: " + std::strerror(errno);
    return result;
  }
  auto damaged = [&] {
    result.Status = TRecoveryStatus::Damaged;
    result.Error = "The recovery copy " + path + " is damaged and cannot be opened.";
    return result;
  };
  // The version first: another version may lay out its last line differently.
  std::size_t trailerAt = bytes.rfind(std::string("\n") + std::string(TrailerStart));
  if (trailerAt != std::string::npos)
    ++trailerAt;
  else if (bytes.compare(0, TrailerStart.size(), TrailerStart) == 0)
    trailerAt = 0;  // no data text at all
  else
    return damaged();
  {
    const std::size_t from = trailerAt + TrailerStart.size();
    // The version runs up to the CR of its own line.
    const std::size_t eol = bytes.find('\r', from);
    std::int64_t version = 0;
    if (eol == std::string::npos ||
        !ParseInt(std::string_view(bytes).substr(from, eol - from), version))
      return damaged();
    if (version != RecoveryFormatVersion) {
      result.Status = TRecoveryStatus::OtherVersion;
      // Clamped so that any parsed number fits the int it is reported in.
      result.Version = static_cast<int>(std::clamp<std::int64_t>(version, -1, 1 << 30));
      result.Error = "The recovery copy " + path +
                     " was written by another version of Sorvelstats and cannot be opened here.";
      return result;
    }
  }
  // The last line: "* end: DATA TOTAL CHECKSUM".
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return damaged();
  // The '\n' that ends the line before the end line. A file of one line has none and is damaged.
  const std::size_t endLine = bytes.rfind('\n', bytes.size() - 3);
  if (endLine == std::string::npos) return damaged();
  std::string_view last = std::string_view(bytes).substr(endLine + 1, bytes.size() - endLine - 3);
  if (last.substr(0, EndKey.size()) != EndKey) return damaged();
  last.remove_prefix(EndKey.size());
  std::vector<std::string_view> parts;
  // Splits like ParseNumbers but keeps the text, because the third field is hex.
  for (std::size_t b = 0; b <= last.size();) {
    std::size_t e = last.find(' ', b);
    if (e == std::string_view::npos) e = last.size();
    parts.push_back(last.substr(b, e - b));
    b = e + 1;
  }
  std::int64_t dataBytes = 0, total = 0;
  // With 200 bytes of data and a 150-byte trailer, the line must read "* end: 200 350" followed by
  // 16 hex digits.
  if (parts.size() != 3 || !ParseInt(parts[0], dataBytes) || !ParseInt(parts[1], total) ||
      total != static_cast<std::int64_t>(endLine + 1) || dataBytes < 0 ||
      dataBytes != static_cast<std::int64_t>(trailerAt) || parts[2].size() != 16)
    return damaged();
  TChecksum sum;
  sum.Add(std::string_view(bytes).substr(0, endLine + 1));
  if (parts[2] != sum.Hex()) return damaged();
  result.Checksum = std::string(parts[2]);

  // The trailer's fields.
  std::string_view trailer = std::string_view(bytes).substr(trailerAt, endLine + 1 - trailerAt);
  // The trailer's text stops before the end line, so ParseTrailer never sees it.
  if (!ParseTrailer(trailer, result.Info)) return damaged();

  // Only the data text is parsed, and a data text that fails to parse also counts as damaged.
  const TFileResult read =
      ReadDataBytes(std::string_view(bytes).substr(0, static_cast<std::size_t>(dataBytes)), list);
  if (!read.Ok) return damaged();
  result.Status = TRecoveryStatus::Ok;
  return result;
}

// Reads at most the last 64 KiB (1 << 16), so listing copies does not read whole data sets. The
// checksum is not checked here, only the trailer's fields, and `info` changes only on success.
bool ReadRecoveryInfo(const std::string& path, TRecoveryInfo& info) {
  // The trailer sits in the last lines: a path is the only long field.
  constexpr std::int64_t Tail = 1 << 16;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // Opened at the end, tellg gives the file's size; a 1 MB file is read from 1048576 - 65536 on.
  const std::int64_t size = static_cast<std::int64_t>(in.tellg());
  const std::int64_t from = std::max<std::int64_t>(0, size - Tail);
  in.seekg(from);
  std::string bytes(static_cast<std::size_t>(size - from), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  std::size_t at = bytes.rfind(std::string("\n") + std::string(TrailerStart));
  if (at != std::string::npos)
    ++at;
  else if (from == 0 && bytes.compare(0, TrailerStart.size(), TrailerStart) == 0)
    at = 0;
  else
    return false;
  // The CR LF before the end line. It must lie past the trailer's start, and the text handed on
  // ends right after it.
  const std::size_t end = bytes.rfind(std::string("\r\n") + std::string(EndKey));
  if (end == std::string::npos || end < at) return false;
  TRecoveryInfo read;
  if (!ParseTrailer(std::string_view(bytes).substr(at, end + 2 - at), read)) return false;
  info = std::move(read);
  return true;
}

// Installs the list and sets the editor as if the original file had been opened and then changed,
// with no transform in effect. DataFileName is empty when the set had never been saved. The list
// goes in first because the undo history is restored onto DataList() afterward.
void PutRecoveredDataInPlace(std::unique_ptr<TDataList> list, const TRecoveryInfo& info) {
  ReplaceDataList(std::move(list));
  ResetProcessIf();
  TransformRec.no = TransformNone;
  DataEditor.DataFilename = info.Original;
  DataEditor.FileModified = true;
  DataEditor.WantVarNames = info.VarNames;
  DataEditor.WantDescriptions = info.Descriptions;
  DataEditor.PendingDataChange = DataEditor.PendingColumnsChange = true;
  // Set only when there is an original file to compare against later.
  DataEditor.Recovered = !info.Original.empty();
  DataEditor.OriginalSize = info.OriginalStamp.Size;
  DataEditor.OriginalModifiedNs = info.OriginalStamp.ModifiedNs;
  // Reset first, so the identity and hash of an earlier file do not remain; Device and Inode stay
  // 0, marking a stamp taken from a recovery copy.
  DataFileVersion() = TFileVersion();
  DataFileVersion().Path = info.Original;
  DataFileVersion().Size = info.OriginalStamp.Size;
  DataFileVersion().ModifiedNs = info.OriginalStamp.ModifiedNs;
  if (info.History) {
    // Undo back to the saved place finds the data set unmodified only while the file there
    // still holds what was saved.
    const bool savedHere =
        info.Original.empty() || FileStampOf(info.Original) == info.OriginalStamp;
    DataEditLog().Restore(DataList(), *info.History, savedHere);
  }
}

// Only for a recovered set: compares the original's size and time with those stored in the
// trailer, without identity or hash.
bool RecoveredOriginalChanged() {
  if (!DataEditor.Recovered) return false;
  const TFileStamp now = FileStampOf(DataEditor.DataFilename);
  if (!now.Exists()) return false;  // deleted since: nothing there to lose
  return now.Size != DataEditor.OriginalSize || now.ModifiedNs != DataEditor.OriginalModifiedNs;
}

// ------------------------------------------------------------------ locks and the folder

bool ProcessRunning(long pid) {
  // Signal 0 only tests whether the pid exists. EPERM means it exists under another user, so it
  // counts as running.
  if (pid <= 0) return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  // A killed program whose parent has not reaped it yet still answers kill(): its state in
  // /proc says it is gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  // The state follows the last ')' and one blank. When /proc cannot be read the text is empty, and
  // the process counts as running.
  const std::size_t close = text.rfind(')');
  if (close != std::string::npos && close + 2 < text.size()) {
    const char state = text[close + 2];
    if (state == 'Z' || state == 'X') return false;
  }
  return true;
}

namespace {

// Empty when the file cannot be opened.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The executable a process runs ("" when the system does not say, or not to this user).
std::string ExecutableOf(const std::string& proc) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink(proc + "/exe", ec);
  return ec ? std::string() : exe.string();
}

// The process runs this program: the same executable or, where that cannot be read (a
// process of another user), the same command name. True when neither can be told.
bool RunsThisProgram(long pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string exe = ExecutableOf(proc), own = ExecutableOf("/proc/self");
  // Two readable executables decide alone; their command names are compared only when one cannot
  // be read.
  if (!exe.empty() && !own.empty()) return exe == own;
  const std::string comm = FirstLine(proc + "/comm"), ownComm = FirstLine("/proc/self/comm");
  if (!comm.empty() && !ownComm.empty()) return comm == ownComm;
  return true;
}

// Pid 0 means the text names no process. Mark is what Claim wrote after the pid, and may be empty.
struct TLockHolder {
  long Pid = 0;
  std::string Mark;
};

// "PID" or "PID MARK", with an optional line end; Pid 0 when it names no process.
TLockHolder ParseLock(std::string_view text) {
  TLockHolder h;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  std::int64_t pid = 0;
  // With no blank, substr takes the whole text. A pid must lie in 1..2^31.
  if (!ParseInt(text.substr(0, space), pid) || pid <= 0 || pid > (std::int64_t(1) << 31)) return h;
  h.Pid = static_cast<long>(pid);
  if (space != std::string_view::npos) h.Mark = std::string(text.substr(space + 1));
  return h;
}

}  // namespace

// Returns "BOOT/TICKS", the boot id and the start time in ticks, which tells one start of a pid
// from a later reuse of it. Empty when pid <= 0 or its stat has no readable start time; "boot"
// stands in for an unreadable boot id.
std::string ProcessStartMark(long pid) {
  if (pid <= 0) return {};
  const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  // The command name may hold blanks and parentheses: the fields start after the last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  // Starts with the blank before field 3.
  std::string_view rest = std::string_view(stat).substr(close + 1);
  // Field 3 (the state) is the first after the name; field 22 is the start time.
  for (int field = 3; field < 22; ++field) {
    const std::size_t b = rest.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const std::size_t e = rest.find(' ', b);
    if (e == std::string_view::npos) return {};
    rest.remove_prefix(e);
  }
  const std::size_t b = rest.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  // For a last field with no blank after it, find gives npos and substr takes the rest.
  const std::string_view start = rest.substr(b, rest.find(' ', b) - b);
  std::int64_t ticks = 0;
  if (!ParseInt(start, ticks)) return {};
  // Ticks count from the boot: the boot's id tells two boots apart.
  std::string boot = FirstLine("/proc/sys/kernel/random/boot_id");
  boot.erase(std::remove_if(boot.begin(), boot.end(),
                            [](char ch) { return ch == ' ' || ch == '\r' || ch == '\n'; }),
             boot.end());
  return (boot.empty() ? std::string("boot") : boot) + "/" + std::to_string(ticks);
}

// A lock with no live pid is not held. A mark that can be compared decides; otherwise it falls
// back to RunsThisProgram, which is true when nothing can be told.
bool LockHolderRunning(std::string_view lockText) {
  const TLockHolder h = ParseLock(lockText);
  if (h.Pid == 0 || !ProcessRunning(h.Pid)) return false;
  if (!h.Mark.empty()) {
    const std::string now = ProcessStartMark(h.Pid);
    if (!now.empty()) return now == h.Mark;
  }
  return RunsThisProgram(h.Pid);
}

// mark_ is read once, for this folder's own pid.
TRecoveryFolder::TRecoveryFolder(std::string folder, long pid)
    : folder_(std::move(folder)), pid_(pid), mark_(ProcessStartMark(pid)) {}

// The same pid, and the marks agree or either one is unknown.
bool TRecoveryFolder::Ours(std::string_view lockText) const {
  const TLockHolder h = ParseLock(lockText);
  return h.Pid == pid_ && (h.Mark.empty() || mark_.empty() || h.Mark == mark_);
}

// The copy, its lock and its log share the folder and the id and differ only in their extension.
std::string TRecoveryFolder::DataPath(const std::string& id) const {
  return (fs::path(folder_) / (id + RecoveryExtension)).string();
}

std::string TRecoveryFolder::LockPath(const std::string& id) const {
  return (fs::path(folder_) / (id + RecoveryLockExtension)).string();
}

std::string TRecoveryFolder::LogPath(const std::string& id) const {
  return (fs::path(folder_) / (id + RecoveryLogExtension)).string();
}

// "PID-MS-N": the pid keeps processes apart, and counter_ keeps ids made by one process within one
// millisecond apart. Errors creating the folder are ignored here.
std::string TRecoveryFolder::NewId() {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return std::to_string(pid_) + "-" + std::to_string(ms) + "-" + std::to_string(++counter_);
}

namespace {

// The text of a lock file ("" when there is none).
std::string LockText(int fd) {
  // pread reads up to 255 bytes from the start without moving the file offset. Empty on an error
  // or an empty file.
  char buf[256] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string LockText(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text = LockText(fd);
  ::close(fd);
  return text;
}

}  // namespace

// Takes the lock for `id` when it is empty, ours, or its holder is no longer running. It truncates
// first so no tail of a longer old text stays behind, writes "PID MARK\n" or "PID\n", and syncs.
// False when a running holder keeps it or any step fails.
bool TRecoveryFolder::Claim(const std::string& id) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string lock = LockPath(id);
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // flock makes the look and the write one step between two programs starting together.
  ::flock(fd, LOCK_EX);
  const std::string owner = LockText(fd);
  // An empty lock is one a process has only just created, or that was never written.
  bool ok = owner.empty() || Ours(owner) || !LockHolderRunning(owner);
  if (ok) {
    const std::string text = std::to_string(pid_) + (mark_.empty() ? "" : " " + mark_) + "\n";
    ok = ::ftruncate(fd, 0) == 0 &&
         ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
         ::fsync(fd) == 0;
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return ok;
}

// Removes the lock only when it is ours, so a lock that another process took over stays.
void TRecoveryFolder::Release(const std::string& id) {
  const std::string lock = LockPath(id);
  const std::string text = LockText(lock);
  if (!text.empty() && Ours(text)) ::unlink(lock.c_str());
}

// Removes the copy, the log, their temp files and the lock, whoever holds it; files that are not
// there are ignored.
void TRecoveryFolder::Discard(const std::string& id) {
  ::unlink(DataPath(id).c_str());
  ::unlink((DataPath(id) + ".tmp").c_str());
  ::unlink(LogPath(id).c_str());
  ::unlink((LogPath(id) + ".tmp").c_str());
  ::unlink(LockPath(id).c_str());
}

// Renames the copy to ID.SUFFIX.kept and returns that path, or "" with nothing touched when the
// rename fails. A log that cannot be moved is deleted, and the lock is removed.
std::string TRecoveryFolder::SetAside(const std::string& id, const std::string& suffix) {
  const std::string to = (fs::path(folder_) / (id + "." + suffix + ".kept")).string();
  if (::rename(DataPath(id).c_str(), to.c_str()) != 0) return {};
  const std::string log =
      (fs::path(folder_) / (id + "." + suffix + RecoveryLogExtension + ".kept")).string();
  if (::rename(LogPath(id).c_str(), log.c_str()) != 0) ::unlink(LogPath(id).c_str());
  ::unlink(LockPath(id).c_str());
  return to;
}

// Sorts each name by the first ending that matches, in the order checked below, with the ".tmp"
// endings first. Copies whose lock is ours or held by a running process are skipped. The rest are
// returned oldest first by modification time, with ties ordered by id.
std::vector<std::string> TRecoveryFolder::Orphans() {
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::vector<std::string> stray;  // temporary files and locks without a copy
  std::error_code ec;
  // Stops at the first error, so a missing folder gives no ids.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    const std::string name = p.filename().string();
    auto stem = [&](std::string_view ext) -> std::string {
      if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return {};
      return name.substr(0, name.size() - ext.size());
    };
    const std::string tmpId = stem(std::string(RecoveryExtension) + ".tmp");
    const std::string lockId = stem(RecoveryLockExtension);
    const std::string dataId = stem(RecoveryExtension);
    const std::string logTmpId = stem(std::string(RecoveryLogExtension) + ".tmp");
    const std::string logId = stem(RecoveryLogExtension);
    if (!tmpId.empty()) {
      stray.push_back(tmpId);
    } else if (!logTmpId.empty()) {
      stray.push_back(logTmpId);
    } else if (!logId.empty()) {
      if (!fs::exists(DataPath(logId), ec)) stray.push_back(logId);
    } else if (!lockId.empty()) {
      if (!fs::exists(DataPath(lockId), ec)) stray.push_back(lockId);
    } else if (!dataId.empty()) {
      const std::string owner = LockText(LockPath(dataId));
      if (!owner.empty() && (Ours(owner) || LockHolderRunning(owner))) continue;
      std::error_code tec;
      // On an error tec is set and the time is file_time_type::min(), which sorts first.
      found.emplace_back(fs::last_write_time(p, tec), dataId);
    }
  }
  // Strays with a live owner are left alone. Otherwise their temp files go, and the log and the
  // lock go as well once no copy is left.
  for (const std::string& id : stray) {
    const std::string owner = LockText(LockPath(id));
    if (!owner.empty() && (Ours(owner) || LockHolderRunning(owner))) continue;
    ::unlink((DataPath(id) + ".tmp").c_str());
    ::unlink((LogPath(id) + ".tmp").c_str());
    if (!fs::exists(DataPath(id), ec)) {
      ::unlink(LogPath(id).c_str());
      ::unlink(LockPath(id).c_str());
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> ids;
  for (auto& f : found) ids.push_back(std::move(f.second));
  return ids;
}

}  // namespace sorvel
