// Recovery copies of unsaved data sets: what autosave writes and start-up offers back.
//
// A recovery copy is the data file text (names and descriptions always written) followed
// by "*" comment lines that the data reader skips: the format version, the original file's
// path, size and modification time, the save time and the editor's save choices, and a last
// line with the byte counts and a checksum of everything before it, so a damaged or cut
// copy is told from a good one.
//
// Beside the copy, "ID.sorvelundo" keeps the edit log's steps since the file was saved, so
// the recovered data set can be undone back to the file as saved and redone. It names the
// copy it belongs to (the copy's checksum) and its version, and ends with its own checksum;
// a log that is missing, damaged, of another version or another copy, or whose steps do not
// give the copy again, is not used and the user is told.
//
// Each running program owns the copies in the recovery folder whose lock file names it
// ("ID.lock" beside "ID.sorvelrec"): its process id and the process's start mark, so that
// another process given the same id later (after a restart, in another container) is not
// taken for it. A copy whose lock is missing or names a process that is not that running
// program was left by a run that did not exit cleanly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_list.h"
#include "data/edit_log.h"

namespace sorvel {

inline constexpr int RecoveryFormatVersion = 1;
inline constexpr const char* RecoveryExtension = ".sorvelrec";
inline constexpr const char* RecoveryLockExtension = ".lock";
inline constexpr const char* RecoveryLogExtension = ".sorvelundo";
// The edit log beside the copy at `copyPath`.
std::string RecoveryLogPath(const std::string& copyPath);
// The most bytes of steps kept beside a copy of `list`: half the size of its texts, at least
// 1 MB, so that a few edits of a large data set cost a few bytes and a step that rewrites
// whole columns never makes an autosave write much more than the copy itself.
std::size_t RecoveryHistoryBytes(const TDataList& list);

// A file's size and modification time; Size -1 when there is no such file.
struct TFileStamp {
  std::int64_t Size = -1;
  std::int64_t ModifiedNs = 0;  // nanoseconds since 1970
  bool Exists() const { return Size >= 0; }
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const std::string& path);

// What a recovery copy says about the data set it holds.
struct TRecoveryInfo {
  std::string Original;  // the data file's path; empty for a data set never saved
  TFileStamp OriginalStamp;
  std::int64_t SavedAt = 0;                   // seconds since 1970
  bool VarNames = true, Descriptions = true;  // the editor's save choices
  int Changes = -1;  // the edits the copy holds (undo steps), -1 when the copy does not say
  // The steps to restore into the edit log with the recovered data set (none: without).
  std::shared_ptr<const TEditHistory> History;
};

// The file steps of an atomic write, so that tests can make any of them fail.
class TRecoveryWriter {
 public:
  virtual ~TRecoveryWriter() = default;
  virtual bool Create(const std::string& path) = 0;  // a new, empty file, open for writing
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool SyncAndClose() = 0;  // the bytes on disk, the file closed
  virtual void Abandon() = 0;       // closes the file after a failure
  virtual bool Rename(const std::string& from, const std::string& to) = 0;  // over `to`
  virtual void Remove(const std::string& path) = 0;
};
// The real file system (POSIX); its Rename also syncs the folder.
std::unique_ptr<TRecoveryWriter> SystemRecoveryWriter();

struct TRecoveryWriteResult {
  bool Ok = false;
  std::string Error;  // the system's reason
  std::int64_t Bytes = 0;
  std::string Checksum;         // the copy's, as its last line gives it
  bool HistoryWritten = false;  // the edit log beside it belongs to it
};
// Writes `list` with `info` to `path` through a temporary file beside it ("PATH.tmp"),
// synced and renamed over `path`: a failure at any step leaves the previous copy (or none)
// and no temporary file. With `history`, its steps go to RecoveryLogPath(path) the same
// way, renamed right after the copy; a log that could not be written, or none given, leaves
// no log there (a copy is never given an older copy's log).
TRecoveryWriteResult WriteRecoveryFile(const std::string& path, const TDataList& list,
                                       const TRecoveryInfo& info, TRecoveryWriter& writer,
                                       const TEditHistory* history = nullptr);

// A copy of the texts of `list` that a second thread may write while the first edits on.
std::unique_ptr<TDataList> RecoverySnapshot(const TDataList& list);

enum class TRecoveryStatus { Ok, Unreadable, Damaged, OtherVersion };
struct TRecoveryReadResult {
  TRecoveryStatus Status = TRecoveryStatus::Unreadable;
  std::string Error;  // a sentence for the user when not Ok
  TRecoveryInfo Info;
  int Version = 0;       // the version the copy names (OtherVersion)
  std::string Checksum;  // the copy's (Ok)
};
// Reads a recovery copy into `list` (a fresh data set). Only Ok leaves a usable `list`.
TRecoveryReadResult ReadRecoveryFile(const std::string& path, TDataList& list);
// Only what the copy says about itself (its last lines, unchecked): to tell copies apart
// before one is opened. False when the copy has no readable trailer.
bool ReadRecoveryInfo(const std::string& path, TRecoveryInfo& info);

enum class TRecoveryLogStatus { Ok, Missing, Damaged, OtherVersion, OtherCopy, Mismatch };
struct TRecoveredHistory {
  TRecoveryLogStatus Status = TRecoveryLogStatus::Missing;
  std::shared_ptr<const TEditHistory> History;  // only when Ok
  // What the user is told: why there is no history, or how far back it reaches when that
  // is not to the file as saved; empty when it reaches there.
  std::string Message;
};
// The edit log beside the copy at `copyPath`, read into `list` (`copy` its result), checked:
// written for that copy, and its steps, undone and redone on a scratch copy of `list`, give
// `list` again.
TRecoveredHistory ReadRecoveryHistory(const std::string& copyPath, const TRecoveryReadResult& copy,
                                      const TDataList& list);
// The same check of steps alone: false when they do not fit `list` as its Current state.
bool HistoryFits(const TDataList& list, const TEditHistory& history);

// Makes a recovered data set the program's, as the editor's Open does (Process If back to
// "All", no transformation), but named after its original and modified, with the
// original's stamp kept for Save's question. Its History goes into the edit log; the saved
// place among its steps counts only while the original is still as the copy knew it.
void PutRecoveredDataInPlace(std::unique_ptr<TDataList> list, const TRecoveryInfo& info);
// The data set came from a recovery copy and its original file was changed or replaced
// after the copy was made: Save asks before writing there (not when it was deleted).
bool RecoveredOriginalChanged();
inline constexpr const char* OriginalChangedQuestion =
    "%1 was changed after the recovery copy was saved.  Replace it with the recovered data?";

// ------------------------------------------------------------------ locks and the folder

// A process with this id is running (a process of another user counts).
bool ProcessRunning(long pid);
// What tells this process from a later one given the same id: the boot and the start
// time the system keeps for it (Linux: /proc/PID/stat, field 22); empty where the system
// does not say.
std::string ProcessStartMark(long pid);
// The lock text "PID MARK" names a running process that is the one that wrote it: its
// start mark is the same or, for a lock without one (or a system without marks), it runs
// this program's executable.
bool LockHolderRunning(std::string_view lockText);

class TRecoveryFolder {
 public:
  // `pid` is this program's process id; tests give others.
  explicit TRecoveryFolder(std::string folder, long pid);

  const std::string& Folder() const { return folder_; }
  std::string DataPath(const std::string& id) const;
  std::string LockPath(const std::string& id) const;
  std::string LogPath(const std::string& id) const;

  // A new id for this process's own copy ("PID-MILLISECONDS-N"), its folder created.
  std::string NewId();
  // Takes the lock of `id` for this process: false (and nothing changed) when another
  // running process holds it. A lock naming a process that is not running is free.
  bool Claim(const std::string& id);
  // Gives the lock up (the copy stays for a later start); only this process's own lock.
  void Release(const std::string& id);
  // Deletes the copy, its edit log and its lock.
  void Discard(const std::string& id);
  // Renames the copy aside ("ID.sorvelrec" -> "ID.SUFFIX.kept", its edit log to
  // "ID.SUFFIX.sorvelundo.kept") where no start offers it again, and drops its lock; returns the
  // new path ("" when the rename failed: then the copy stays where it was).
  std::string SetAside(const std::string& id, const std::string& suffix);

  // The ids of copies left by runs that are not running (no lock, or a lock naming a
  // process that is not running), oldest first. Leftovers of such runs (a temporary file
  // of a write that was cut, a lock or an edit log without a copy) are removed on the way.
  std::vector<std::string> Orphans();

 private:
  // The lock names this folder's process (its id and, where both are known, its mark).
  bool Ours(std::string_view lockText) const;

  std::string folder_;
  long pid_;
  std::string mark_;  // ProcessStartMark(pid_)
  int counter_ = 0;
};

}  // namespace sorvel
