// What a data file was when it was read or written, so that a later write over it can tell
// whether another program changed it in between.
//
// Size, modification time and the file's identity (device and inode: a file replaced by a
// rename is another file) tell most changes. Two writes within one tick of the file
// system's clock can leave size and time as they were, so a file modified within a few
// seconds of being looked at also keeps a hash of its content, compared when the rest ties.
#pragma once

#include <cstdint>
#include <string>

#include "data/io/data_file.h"

namespace sorvel {

struct TFileVersion {
  std::string Path;        // the file looked at; empty: nothing known
  std::int64_t Size = -1;  // -1: there was no such file
  std::int64_t ModifiedNs = 0;
  std::uint64_t Device = 0, Inode = 0;  // 0: not known (a stamp from a recovery copy)
  bool Hashed = false;                  // Hash holds the content's hash
  std::uint64_t Hash = 0;
  bool Exists() const { return Size >= 0; }
};

// The file at `path` now (a regular file; anything else counts as no file).
TFileVersion FileVersionOf(const std::string& path);

// The file at then.Path was changed or replaced since `then` was taken, or made where
// there was none. A file deleted since is not "changed": there is nothing left to lose.
// Without a Path nothing is known and nothing changed.
bool FileChangedSince(const TFileVersion& then);

// "NAME was changed by another program since you opened it." (NAME without its folder),
// the question the data editor asks before it saves over such a file.
std::string ChangedByAnotherProgramText(const std::string& path);

// The data set's file as it was read (FileToDataGrid) or last written (SaveFile), so that
// Save can tell whether another program changed it since. New leaves it: its undo brings
// the file's name back.
TFileVersion& DataFileVersion();
// The file the data set is saved to (DataEditor.DataFilename) was changed by another
// program since it was read or last written here.
bool DataFileChangedSince();

// SaveFile, but only over the file `since` describes (when since.Path is `path`): a file
// another program changed since is left alone and Error is "Error Writing File".
TFileResult SaveFileUnlessChanged(const std::string& path, const TSaveOptions& options,
                                  const TFileVersion& since);

}  // namespace sorvel
