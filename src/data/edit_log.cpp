/*
 * Keeps an undo and redo history of edits to a data list, which holds a data grid and a
 * description grid whose row 0 carries the column names. An edit calls Begin, then records one or
 * more ops, each a length-prefixed body of LEB128 numbers and texts captured before or after the
 * grids change, and then calls Commit, which pushes the step onto the undo list, drops every redo
 * step and trims the oldest steps to the byte capacity. Undo and Redo replay a step's ops through
 * ApplyOp, in reverse order going back. A stamp of list address, data-set count and grid revisions
 * lets Sync spot changes made outside the log and clear the steps, which would no longer apply.
 * History and Restore write and read steps for recovery copies, and the Edit functions at the end
 * wrap each user edit in Begin, record and Commit.
 */
#include "data/edit_log.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "data/cell_text.h"
#include "data/data_state.h"

namespace sorvel {

namespace {

// Op bodies (kept beside recovery copies too: a change here needs a new
// EditHistoryVersion). Numbers are unsigned LEB128, texts their length and bytes; blocks of texts
// go row by row.
//   Cells:   page l t w h reshaped [oldCols oldRows newCols newRows] old texts, new texts
//   InsRows: at n               DelRows: at n cols, texts of rows at.. columns 1..cols
//   InsCols: at n               DelCols: at n rows, data texts rows 0..rows-1, then
//                                        description texts rows 1..4
//   Scatter: n, (c r) of n data cells, their old texts, their new texts
//   AddCols: as DelCols (the columns added, for redo)
//   CopyRows: rows before, n, the n source rows of the copies appended
//   DropRows: cols n, the n rows (ascending), their texts of columns 1..cols
enum TOp : std::uint8_t {
  // The op code is the first byte of a body. It is written as a raw char and read back with Var,
  // which matches because every code is below 0x80. WellFormedOps accepts only codes from OpCells
  // to OpDropRows, so the codes must stay consecutive.
  OpCells = 1,
  OpInsRows,
  OpDelRows,
  OpInsCols,
  OpDelCols,
  OpScatter,
  OpAddCols,
  OpCopyRows,
  OpDropRows,
};

// Blocks of at least this many rows are written through TTextGrid::EditRows, which keeps
// the grid's compact storage (as the block edits of grid_edit.cpp do).
constexpr int BulkRows = 4096;

// Unsigned LEB128 puts seven bits in each byte, lowest group first, and sets the high bit on every
// byte but the last. For example, 300 is written as 0xAC 0x02.
void PutVar(std::string& s, std::uint64_t v) {
  while (v >= 0x80) {
    s += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  s += static_cast<char>(v);
}

// An empty text is a single zero byte.
void PutText(std::string& s, std::string_view t) {
  PutVar(s, t.size());
  s.append(t);
}

// Reads past the end are clamped rather than failing: Var then yields 0 and Text yields a short or
// empty view, so a truncated body never reads out of range. Callers that must tell a short body
// from a full one check AtEnd or Pos.
class TReader {
 public:
  explicit TReader(std::string_view s) : s_(s) {}
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // The loop stops at a byte without the continuation bit, at the end of the input, or after ten
    // bytes, once the shift reaches 64.
    for (int shift = 0; pos_ < s_.size() && shift < 64; shift += 7) {
      const auto b = static_cast<std::uint8_t>(s_[pos_++]);
      v |= std::uint64_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    return v;
  }
  int Int() { return static_cast<int>(Var()); }
  std::string_view Text() {
    // A length longer than what is left is cut to the remaining bytes.
    const std::size_t n = std::min<std::size_t>(Var(), s_.size() - pos_);
    const std::string_view t = s_.substr(pos_, n);
    pos_ += n;
    return t;
  }
  void SkipTexts(std::int64_t count) {
    // The loop stops at the end of the input, so a large count read from a damaged body does not
    // keep looping over nothing.
    for (std::int64_t i = 0; i < count && pos_ < s_.size(); ++i) Text();
  }
  void Skip(std::size_t n) { pos_ += std::min(n, s_.size() - pos_); }
  bool AtEnd() const { return pos_ >= s_.size(); }
  std::size_t Pos() const { return pos_; }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Row 0 of the data grid is the names row, so the case count is one less than the row count.
int Cases(const TDataList& list) { return list.DataGrid.RowCount() - 1; }

std::string_view CellView(const TDataList& list, TEditPage page, int c, int r) {
  // Descriptions live in rows 1 to 4 of the description grid, while row 0 of either page is read
  // from the data grid.
  if (page == TEditPage::Descriptions && r >= 1) return list.DescGrid.View(c, r);
  return list.DataGrid.View(c, r);  // data cells and the names row of both pages
}

// Column name in both grids, exactly as given.
void PutName(TDataList& list, int c, std::string_view name) {
  // Columns outside 1..MaxCol are ignored, but the caller has already consumed the text.
  if (c < 1 || c > list.MaxCol()) return;
  list.DataGrid.SetCell(c, 0, name);
  list.DescGrid.SetCell(c, 0, name);
}

// Writes the data cells of rows top..bottom (>= 1), columns left.. (width each), from the
// reader's texts, exactly as recorded; rows past the grid are read and dropped.
void WriteDataRows(TDataList& list, int left, int width, int top, int bottom, TReader& rd) {
  // Only rows up to the last case are written, but the reader is always advanced past every
  // recorded text so that later fields line up.
  const int last = std::min(bottom, Cases(list));
  if (last - top + 1 >= BulkRows) {
    list.DataGrid.EditRows(top, last, [&](int, std::span<std::string_view> cells) {
      for (int j = 0; j < width; ++j) {
        const std::string_view t = rd.Text();
        const int c = left + j;
        // The span is indexed by column number, so columns past its end are dropped after their
        // text has been read.
        if (c < static_cast<int>(cells.size())) cells[c] = t;
      }
    });
    list.SetRowsModified(top, last);
  } else {
    for (int r = top; r <= last; ++r)
      for (int j = 0; j < width; ++j) {
        const std::string_view t = rd.Text();
        list.DataGrid.SetCell(left + j, r, t);
      }
    if (top <= last) list.SetRowsModified(top, last);
  }
  // This skips the texts of the rows that were not written. For example, with top 5, bottom 10 and
  // 7 cases, rows 5..7 were written and 3 rows of texts are skipped. With 3 cases nothing was
  // written, max(3, 4) is 4, and all 6 rows are skipped.
  rd.SkipTexts(std::int64_t(std::max(0, bottom - std::max(last, top - 1))) * width);
}

void WriteBlock(TDataList& list, TEditPage page, const TGridRect& b, TReader& rd) {
  int top = b.Top;
  // The names row is read first, because CellsBefore and CellsAfter record each block row by row
  // starting from its top row.
  if (top == 0) {
    for (int c = b.Left; c <= b.Right; ++c) PutName(list, c, rd.Text());
    ++top;
  }
  if (top > b.Bottom) return;
  if (page == TEditPage::Data) {
    WriteDataRows(list, b.Left, b.Width(), top, b.Bottom, rd);
    return;
  }
  for (int r = top; r <= b.Bottom; ++r)
    for (int c = b.Left; c <= b.Right; ++c) {
      const std::string_view t = rd.Text();
      // Description rows past 4 do not exist; their texts are read and dropped.
      if (r <= 4) list.DescGrid.SetCell(c, r, t);
    }
}

// Data cells scattered over the grid (Replace All); many at once through EditRows.
void WriteScattered(TDataList& list, const std::vector<std::pair<int, int>>& cells,
                    const std::vector<std::string_view>& texts) {
  // Below BulkRows cells, each cell is set directly and its row is marked as modified.
  if (static_cast<int>(cells.size()) < BulkRows) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto [c, r] = cells[i];
      list.DataGrid.SetCell(c, r, texts[i]);
      if (r >= 1 && r <= Cases(list)) list.SetRowModifiedTrue(r);
    }
    return;
  }
  std::vector<std::size_t> order(cells.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The indices are sorted by row and then by column, so one cursor k can follow EditRows as it
  // visits the rows in ascending order.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::pair(cells[a].second, cells[a].first) < std::pair(cells[b].second, cells[b].first);
  });
  // The visited rows are clipped to 1..Cases; cells outside that range are passed over by the
  // cursor.
  const int top = std::max(cells[order.front()].second, 1);
  const int bottom = std::min(cells[order.back()].second, Cases(list));
  if (top > bottom) return;
  std::size_t k = 0;
  list.DataGrid.EditRows(top, bottom, [&](int r, std::span<std::string_view> row) {
    while (k < order.size() && cells[order[k]].second < r) ++k;
    for (; k < order.size() && cells[order[k]].second == r; ++k) {
      const int c = cells[order[k]].first;
      if (c >= 1 && c < static_cast<int>(row.size())) row[c] = texts[order[k]];
    }
  });
  // Each written row is marked individually, which EditRows alone does not do here.
  for (const auto& [c, r] : cells)
    if (r >= 1 && r <= Cases(list)) list.SetRowModifiedTrue(r);
}

void SetShape(TDataList& list, int cols, int cases) {
  // Each dimension is changed only when it differs, so an op with an unchanged size leaves the
  // grid alone.
  if (list.MaxCol() != cols) list.SetColCount(cols);
  if (Cases(list) != cases) list.SetRowCount(cases);
}

void InsertRowsNow(TDataList& list, int at, int n) {
  list.DataGrid.InsertRows(at, n);
  // Every row after the insertion point moves, so all rows are flagged rather than only the new
  // ones.
  list.SetAllRowsModified();
}

void DeleteRowsNow(TDataList& list, int at, int n) {
  list.DataGrid.DeleteRows(at, n);
  list.SetAllRowsModified();
}

void InsertColsNow(TDataList& list, int at, int n) {
  list.DataGrid.InsertCols(at, n);
  list.DescGrid.InsertCols(at, n);
  list.SetAllRowsModified();
}

void DeleteColsNow(TDataList& list, int at, int n) {
  list.DataGrid.DeleteCols(at, n);
  list.DescGrid.DeleteCols(at, n);
  list.SetAllRowsModified();
}

// The texts of columns at..at+n-1: their names, data rows, description rows 1..4.
void PutColumns(std::string& body, const TDataList& list, int at, int n) {
  // The layout is: at, n, the data grid row count including the names row, the n names, data rows
  // 1..rows-1 with n texts each, and then description rows 1..4. OpDelCols and OpAddCols read it
  // back in the same order.
  PutVar(body, static_cast<std::uint64_t>(at));
  PutVar(body, static_cast<std::uint64_t>(n));
  const int rows = list.DataGrid.RowCount();
  PutVar(body, static_cast<std::uint64_t>(rows));
  std::vector<std::string_view> row(static_cast<std::size_t>(n));
  for (int c = at; c < at + n; ++c) PutText(body, list.DataGrid.View(c, 0));
  for (int r = 1; r < rows; ++r) {
    list.DataGrid.RowViews(r, at, at + n - 1, row.data());
    for (const auto t : row) PutText(body, t);
  }
  for (int r = 1; r <= 4; ++r)
    for (int c = at; c < at + n; ++c) PutText(body, list.DescGrid.View(c, r));
}

// Rows at[k] before they were dropped, back in their places with their texts.
void RestoreDroppedRows(TDataList& list, const std::vector<std::int32_t>& at, int cols,
                        TReader& rd) {
  // The given positions come from DoDropRows in ascending order. Empty rows are put back at those
  // places first, and then only the non-empty texts are collected and written.
  list.DataGrid.InsertEmptyRows(at);
  std::vector<std::pair<int, int>> cells;
  std::vector<std::string_view> texts;
  cells.reserve(at.size() * std::size_t(std::max(cols, 0)));
  texts.reserve(cells.capacity());
  for (const std::int32_t r : at)
    for (int c = 1; c <= cols; ++c) {
      const std::string_view t = rd.Text();
      if (t.empty()) continue;
      cells.emplace_back(c, r);
      texts.push_back(t);
    }
  // Many cells at once go through the EditRows path of WriteScattered.
  if (!cells.empty()) WriteScattered(list, cells, texts);
  list.SetAllRowsModified();
}

// The rows of 0..rows-1 that are not in `dropped` (ascending).
std::vector<std::int32_t> KeptRows(int rows, const std::vector<std::int32_t>& dropped) {
  std::vector<std::int32_t> keep;
  keep.reserve(std::size_t(std::max(rows, 0)));
  std::size_t k = 0;
  // This is a single merge pass that relies on `dropped` being ascending. For example, rows 5 with
  // dropped {1, 3} gives {0, 2, 4}. Row 0 is kept unless it is listed.
  for (int r = 0; r < rows; ++r) {
    while (k < dropped.size() && dropped[k] < r) ++k;
    if (k < dropped.size() && dropped[k] == r) continue;
    keep.push_back(r);
  }
  return keep;
}

// This estimates the memory a whole data set holds: the struct, both grids, the row flags and
// runs, and the numeric and level columns. It becomes the Bytes of a New step's held set.
std::size_t DataSetBytes(const TDataList& list) {
  std::size_t n = sizeof(TDataList) + list.DataGrid.MemoryBytes() + list.DescGrid.MemoryBytes() +
                  list.RowModified.capacity() + list.RowRun.capacity() * sizeof(std::int64_t);
  for (const auto& col : list.CellArray) n += col.capacity() * sizeof(double);
  for (const auto& col : list.LevelRow) n += col.capacity() * sizeof(std::int32_t);
  return n;
}

// Does (forward) or undoes one op; `out` receives the block it wrote.
void ApplyOp(TDataList& list, std::string_view body, bool forward, TEditOutcome& out) {
  TReader rd(body);
  // Every body begins with its op code. A code outside the known range matches no case and does
  // nothing.
  const auto op = static_cast<TOp>(rd.Var());
  switch (op) {
    case OpCells: {
      const auto page = static_cast<TEditPage>(rd.Var());
      TGridRect b;
      b.Left = rd.Int();
      b.Top = rd.Int();
      // A width or height of 0 makes Right or Bottom one less than Left or Top, which gives an
      // empty block.
      b.Right = b.Left + rd.Int() - 1;
      b.Bottom = b.Top + rd.Int() - 1;
      const bool reshaped = rd.Var() != 0;
      int oldCols = 0, oldCases = 0, newCols = 0, newCases = 0;
      if (reshaped) {
        oldCols = rd.Int();
        oldCases = rd.Int();
        newCols = rd.Int();
        newCases = rd.Int();
        // Room for the texts of both sizes first; then the size the step goes to.
        SetShape(list, std::max(oldCols, newCols), std::max(oldCases, newCases));
      }
      // The body holds the old texts and then the new ones, so redo skips the width × height old
      // texts. For example, a 2 × 3 block skips 6 texts, while undo reads the old texts directly.
      if (forward) rd.SkipTexts(std::int64_t(b.Width()) * b.Height());
      WriteBlock(list, page, b, rd);
      // After the texts are written, the grid is cut or grown to the size on the side the step
      // moves to.
      if (reshaped) SetShape(list, forward ? newCols : oldCols, forward ? newCases : oldCases);
      out.Page = page;
      out.Cells = b;
      break;
    }
    case OpInsRows:
    case OpDelRows: {
      const int at = rd.Int(), n = rd.Int();
      // An insert op inserts going forward and deletes going back, while a delete op does the
      // reverse. Only OpDelRows carries texts, which are put back into the reinserted rows.
      const bool insert = (op == OpInsRows) == forward;
      if (!insert) {
        DeleteRowsNow(list, at, n);
      } else {
        InsertRowsNow(list, at, n);
        if (op == OpDelRows) {
          const int cols = rd.Int();
          WriteDataRows(list, 1, cols, at, at + n - 1, rd);
        }
      }
      // The outcome block spans every column of the affected rows.
      out.Cells = {1, at, list.MaxCol(), at + n - 1};
      break;
    }
    case OpInsCols:
    case OpDelCols:
    case OpAddCols: {
      const int at = rd.Int(), n = rd.Int();
      // OpAddCols is treated like an insert. Its recorded texts are read when its columns are
      // reinserted on redo, as are those of OpDelCols on undo. OpInsCols carries no texts, so its
      // columns come back empty.
      const bool insert = (op != OpDelCols) == forward;
      if (!insert) {
        DeleteColsNow(list, at, n);
      } else {
        InsertColsNow(list, at, n);
        if (op != OpInsCols) {
          const int rows = rd.Int();
          for (int c = at; c < at + n; ++c) PutName(list, c, rd.Text());
          // The recorded row count includes the names row, so data rows run from 1 to rows-1.
          WriteDataRows(list, at, n, 1, rows - 1, rd);
          for (int r = 1; r <= 4; ++r)
            for (int c = at; c < at + n; ++c) list.DescGrid.SetCell(c, r, rd.Text());
        }
      }
      out.Cells = {at, 1, at + n - 1, Cases(list)};
      out.ColumnsMoved = true;
      break;
    }
    case OpCopyRows: {
      const int before = rd.Int(), n = rd.Int();
      // Redo appends copies of the same source rows again. Undo cuts the grid back to the row
      // count recorded before the copies were added. For example, a count of 11 with 3 copies
      // appends rows 11..13, and undo returns the count to 11.
      if (forward) {
        std::vector<std::int32_t> sources;
        sources.reserve(std::size_t(std::max(n, 0)));
        for (int i = 0; i < n && !rd.AtEnd(); ++i) sources.push_back(rd.Int());
        list.AppendCaseCopies(sources);
      } else {
        list.DataGrid.SetRowCount(before);
        list.SetAllRowsModified();
      }
      out.Page = TEditPage::Data;
      out.Cells = {1, before, list.MaxCol(), before + n - 1};
      break;
    }
    case OpDropRows: {
      // The dropped rows are read in both directions, because the undo texts follow them in the
      // body.
      const int cols = rd.Int(), n = rd.Int();
      std::vector<std::int32_t> rows;
      rows.reserve(std::size_t(std::max(n, 0)));
      for (int i = 0; i < n && !rd.AtEnd(); ++i) rows.push_back(rd.Int());
      if (forward) {
        // Redo drops the same rows again by keeping all the others.
        list.DataGrid.KeepRows(KeptRows(list.DataGrid.RowCount(), rows));
        list.SetAllRowsModified();
      } else {
        RestoreDroppedRows(list, rows, cols, rd);
      }
      out.Page = TEditPage::Data;
      // The first dropped row is reported, and nothing is reported when the list is empty.
      if (!rows.empty()) out.Cells = {1, rows.front(), list.MaxCol(), rows.front()};
      break;
    }
    case OpScatter: {
      const std::size_t n = rd.Var();
      std::vector<std::pair<int, int>> cells;
      // The reservation is capped by the body size, so a damaged count cannot ask for a huge
      // vector.
      cells.reserve(std::min<std::size_t>(n, body.size()));
      for (std::size_t i = 0; i < n && !rd.AtEnd(); ++i) {
        const int c = rd.Int();
        cells.emplace_back(c, rd.Int());
      }
      // The old texts come first, so redo skips one text per cell to reach the new ones.
      if (forward) rd.SkipTexts(static_cast<std::int64_t>(cells.size()));
      std::vector<std::string_view> texts;
      texts.reserve(cells.size());
      for (std::size_t i = 0; i < cells.size(); ++i) texts.push_back(rd.Text());
      WriteScattered(list, cells, texts);
      out.Page = TEditPage::Data;
      // The outcome points at the last cell of the list.
      if (!cells.empty())
        out.Cells = {cells.back().first, cells.back().second, cells.back().first,
                     cells.back().second};
      break;
    }
  }
}

// Where each op's body lies in a step.
std::vector<std::pair<std::size_t, std::size_t>> OpSpans(std::string_view ops) {
  // Each op in a step is stored as its byte length followed by its body, as written by AddOp.
  // Splitting stops at a length that would run past the end.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  TReader rd(ops);
  while (!rd.AtEnd()) {
    const std::size_t len = rd.Var();
    const std::size_t start = rd.Pos();
    if (len > ops.size() - start) break;
    spans.emplace_back(start, len);
    rd.Skip(len);
  }
  return spans;
}

}  // namespace

// Gives the label shown for an edit kind, for example in the undo and redo names and the
// large-step question. An unknown value gives "".
const char* EditKindName(TEditKind kind) {
  switch (kind) {
    case TEditKind::Typing: return "Typing";
    case TEditKind::Clear: return "Clear";
    case TEditKind::Cut: return "Cut";
    case TEditKind::Paste: return "Paste";
    case TEditKind::InsertRows: return "Insert Rows";
    case TEditKind::DeleteRows: return "Delete Rows";
    case TEditKind::InsertColumns: return "Insert Columns";
    case TEditKind::DeleteColumns: return "Delete Columns";
    case TEditKind::Transpose: return "Transpose";
    case TEditKind::Replace: return "Replace";
    case TEditKind::ReplaceAll: return "Replace All";
    case TEditKind::ColumnName: return "Column Name";
    case TEditKind::InsertCaseNumbers: return "Insert Case Numbers";
    case TEditKind::AddTransformedVariable: return "Add Transformed Variable";
    case TEditKind::GenerateRunNumbers: return "Generate Run Numbers";
    case TEditKind::AutoRecode: return "Auto Recode";
    case TEditKind::WeightCases: return "Weight Cases";
    case TEditKind::ComputeVariables: return "Compute Variables";
    case TEditKind::New: return "New";
  }
  return "";
}

// When the op text sits in the string's own buffer inside the step, it costs no extra memory.
// Otherwise its heap capacity plus the terminator is counted. A held whole data set adds its
// measured bytes.
std::size_t TEditLog::TStep::Bytes() const {
  const char* d = Ops.data();
  const bool inside =
      d >= reinterpret_cast<const char*>(this) && d < reinterpret_cast<const char*>(this + 1);
  return sizeof(TStep) + (inside ? 0 : Ops.capacity() + 1) + (Whole ? Whole->Bytes : 0);
}

namespace {

// A New step's data set and the current one change places, with their files.
void SwapWhole(TDataList& list, TDataList& held, std::string& fileName, bool& wantVarNames,
               bool& wantDescriptions) {
  // The analysis array belongs to the process, not to a data set.
  const std::int32_t acount = list.Acount;
  std::swap(list, held);
  list.Acount = acount;
  std::swap(DataEditor.DataFilename, fileName);
  std::swap(DataEditor.WantVarNames, wantVarNames);
  std::swap(DataEditor.WantDescriptions, wantDescriptions);
  A_ArrayCount = 0;
  ++NewDataCount;  // another data set, as for New itself
}

}  // namespace

std::size_t ReadUndoCapacity(const SettingsStore& store) {
  // The stored value is a whole number of megabytes. A missing value, a value with extra
  // characters, or one outside 1..MaxUndoMegabytes falls back to the default. For example, "64"
  // gives 64 << 20 bytes.
  const auto v = store.Read(SettingsGroup, UndoMegabytesKey);
  int mb = 0;
  if (!v) return DefaultUndoBytes;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), mb);
  if (ec != std::errc() || end != v->data() + v->size() || mb < 1 || mb > MaxUndoMegabytes)
    return DefaultUndoBytes;
  return std::size_t(mb) << 20;
}

void WriteUndoCapacity(SettingsStore& store, int megabytes) {
  // Out-of-range input is clamped before it is stored, so ReadUndoCapacity accepts whatever is
  // written here.
  store.Write(SettingsGroup, UndoMegabytesKey,
              std::to_string(std::clamp(megabytes, 1, MaxUndoMegabytes)));
}

std::string LargeStepQuestion(TEditKind kind, std::size_t bytes, std::size_t capacity) {
  // Rounds up to whole megabytes: 1 byte shows as 1 MB and 1048577 bytes shows as 2 MB.
  const auto mb = [](std::size_t b) {
    return std::to_string((b + (std::size_t(1) << 20) - 1) >> 20);
  };
  return std::string(EditKindName(kind)) + " cannot be undone: it needs " + mb(bytes) +
         " MB of undo memory, more than the " + mb(capacity) + " MB set in Settings.  Continue?";
}

TEditLog::TStamp TEditLog::StampOf(const TDataList& list) {
  // Any write to either grid changes its revision and so changes the stamp, as does a different
  // list object or a newer data set.
  return {&list, NewDataCount, list.DataGrid.Revision(), list.DescGrid.Revision()};
}

void TEditLog::Sync(const TDataList& list) {
  // When the list was changed without going through this log, the recorded steps no longer match
  // it and are dropped. With no steps, only a fresh base id is needed, so an old saved position
  // cannot match.
  if (StampOf(list) == Stamp_) return;
  if (!Undo_.empty() || !Redo_.empty()) {
    Clear();
  } else {
    Base_ = NextId_++;  // changed by another road: a state no position named yet
  }
  Stamp_ = StampOf(list);
}

void TEditLog::Clear() {
  Undo_.clear();
  Redo_.clear();
  Bytes_ = 0;
  // A new base id means that no earlier position names the current state.
  Base_ = NextId_++;
}

std::uint64_t TEditLog::Position(const TDataList& list) {
  Sync(list);
  // The id names the state the list is in: the id of the last undo step, or the base when there is
  // none.
  return Undo_.empty() ? Base_ : Undo_.back().Id;
}

void TEditLog::SetCapacity(std::size_t bytes) {
  Capacity_ = bytes;
  // Trim drops only undo steps. If the total is still over the capacity, which happens when only
  // redo steps remain, every redo step goes too.
  Trim();
  if (Bytes_ > Capacity_) {
    for (const TStep& s : Redo_) Bytes_ -= s.Bytes();
    Redo_.clear();
  }
}

void TEditLog::Trim() {
  while (Bytes_ > Capacity_ && !Undo_.empty()) {
    Bytes_ -= Undo_.front().Bytes();
    // The dropped step's id named the state after it, which is now the oldest state that can be
    // reached.
    Base_ = Undo_.front().Id;  // the oldest state left is the one after the dropped step
    Undo_.pop_front();
  }
}

bool TEditLog::CanUndo(const TDataList& list) {
  Sync(list);
  return !Undo_.empty();
}

bool TEditLog::CanRedo(const TDataList& list) {
  Sync(list);
  return !Redo_.empty();
}

std::string TEditLog::UndoName(const TDataList& list) {
  return CanUndo(list) ? EditKindName(Undo_.back().Kind) : "";
}

std::string TEditLog::RedoName(const TDataList& list) {
  return CanRedo(list) ? EditKindName(Redo_.back().Kind) : "";
}

void TEditLog::Replay(TDataList& list, const TStep& step, bool forward, TEditOutcome& out) {
  TWholeSet* whole = step.Whole.get();
  // A New step swaps its held data set in before its ops when going forward, and back after its
  // ops when undoing, so the ops always run on the same data set.
  auto swapWhole = [&] {
    if (whole)
      SwapWhole(list, whole->List, whole->FileName, whole->WantVarNames, whole->WantDescriptions);
  };
  const auto spans = OpSpans(step.Ops);
  if (forward) {
    swapWhole();
    bool first = true;
    for (const auto& [start, len] : spans) {
      TEditOutcome op;
      ApplyOp(list, std::string_view(step.Ops).substr(start, len), true, op);
      // Going forward, the outcome points at the first op's block, and ColumnsMoved collects from
      // every op.
      if (first) out.Cells = op.Cells, out.Page = op.Page;
      first = false;
      out.ColumnsMoved = out.ColumnsMoved || op.ColumnsMoved;
    }
  } else {
    TEditOutcome op;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
      ApplyOp(list, std::string_view(step.Ops).substr(it->first, it->second), false, op);
      out.Cells = op.Cells;  // the step's first op, done last
      out.Page = op.Page;
      out.ColumnsMoved = out.ColumnsMoved || op.ColumnsMoved;
    }
    swapWhole();
  }
  // After a whole data set is swapped, the outcome covers the whole grid.
  if (whole) out.Cells = {1, 1, list.MaxCol(), Cases(list)};
  out.Done = true;
  out.Kind = step.Kind;
  out.ColumnsChanged = step.Columns;
  out.ColumnsMoved = out.ColumnsMoved || step.Kind == TEditKind::Transpose || whole;
}

TEditOutcome TEditLog::Undo(TDataList& list) {
  TEditOutcome out;
  if (!CanUndo(list)) return out;
  // The step is moved out before it is replayed so that, if the replay succeeds, it ends on the
  // redo list as a single object.
  TStep step = std::move(Undo_.back());
  Undo_.pop_back();
  Replay(list, step, false, out);
  Redo_.push_back(std::move(step));
  // The replay changed the grid revisions. Stamping again keeps the next Sync from treating the
  // log's own change as an outside one.
  Stamp_ = StampOf(list);
  return out;
}

TEditOutcome TEditLog::Redo(TDataList& list) {
  TEditOutcome out;
  if (!CanRedo(list)) return out;
  TStep step = std::move(Redo_.back());
  Redo_.pop_back();
  Replay(list, step, true, out);
  Undo_.push_back(std::move(step));
  Stamp_ = StampOf(list);
  return out;
}

void TEditLog::Begin(const TDataList& list, TEditKind kind, bool columnsChanged) {
  // Sync runs first, so changes made outside the log clear it before this step starts to be
  // recorded.
  Sync(list);
  Open_ = TStep();
  Open_.Kind = kind;
  Open_.Columns = columnsChanged;
  Pending_.clear();
}

void TEditLog::AddOp(const std::string& body) {
  // The length prefix is what lets OpSpans and WellFormedOps split the step back into ops.
  PutVar(Open_.Ops, body.size());
  Open_.Ops += body;
}

// Snapshots the old texts of a block before an edit, row by row. Each call must be followed by
// CellsAfter once the grids have changed. Left is raised to 1 and Top to 0, and the sizes are kept
// so that CellsAfter can tell whether the grid was reshaped.
void TEditLog::CellsBefore(const TDataList& list, TEditPage page, const TGridRect& cells) {
  TPending p;
  p.Page = page;
  p.Rect = cells;
  p.Rect.Left = std::max(p.Rect.Left, 1);
  p.Rect.Top = std::max(p.Rect.Top, 0);
  p.Cols = list.MaxCol();
  p.Cases = Cases(list);
  const TGridRect& b = p.Rect;
  for (int r = b.Top; r <= b.Bottom; ++r)
    for (int c = b.Left; c <= b.Right; ++c) PutText(p.Old, CellView(list, page, c, r));
  Pending_.push_back(std::move(p));
}

// Stores the cell list and their old data texts for a later OpScatter op.
void TEditLog::ScatterBefore(const TDataList& list, std::span<const std::pair<int, int>> cells) {
  TPending p;
  p.Scatter.assign(cells.begin(), cells.end());
  p.Cols = list.MaxCol();
  p.Cases = Cases(list);
  for (const auto& [c, r] : cells) PutText(p.Old, list.DataGrid.View(c, r));
  Pending_.push_back(std::move(p));
}

void TEditLog::CellsAfter(const TDataList& list) {
  // Each pending capture becomes at most one op, and a capture whose texts and size are unchanged
  // adds nothing.
  for (TPending& p : Pending_) {
    std::string fresh;
    std::string body;
    if (!p.Scatter.empty()) {
      for (const auto& [c, r] : p.Scatter) PutText(fresh, list.DataGrid.View(c, r));
      if (p.Old == fresh) continue;
      body += static_cast<char>(OpScatter);
      PutVar(body, p.Scatter.size());
      for (const auto& [c, r] : p.Scatter) {
        PutVar(body, static_cast<std::uint64_t>(c));
        PutVar(body, static_cast<std::uint64_t>(r));
      }
    } else {
      const TGridRect& b = p.Rect;
      for (int r = b.Top; r <= b.Bottom; ++r)
        for (int c = b.Left; c <= b.Right; ++c) PutText(fresh, CellView(list, p.Page, c, r));
      const bool reshaped = list.MaxCol() != p.Cols || Cases(list) != p.Cases;
      if (!reshaped && p.Old == fresh) continue;  // nothing changed: no op
      body += static_cast<char>(OpCells);
      // The page is written with PutVar and read back with Var. The reshaped flag is written as a
      // raw byte, which Var reads the same way because it is 0 or 1.
      PutVar(body, static_cast<std::uint8_t>(p.Page));
      PutVar(body, static_cast<std::uint64_t>(b.Left));
      PutVar(body, static_cast<std::uint64_t>(b.Top));
      PutVar(body, static_cast<std::uint64_t>(std::max(b.Width(), 0)));
      PutVar(body, static_cast<std::uint64_t>(std::max(b.Height(), 0)));
      body += static_cast<char>(reshaped ? 1 : 0);
      if (reshaped) {
        PutVar(body, static_cast<std::uint64_t>(p.Cols));
        PutVar(body, static_cast<std::uint64_t>(p.Cases));
        PutVar(body, static_cast<std::uint64_t>(list.MaxCol()));
        PutVar(body, static_cast<std::uint64_t>(Cases(list)));
      }
    }
    // The old texts come before the new ones, which is the order ApplyOp relies on in both
    // directions.
    body += p.Old;
    body += fresh;
    AddOp(body);
  }
  Pending_.clear();
}

void TEditLog::DoInsertRows(TDataList& list, int at, int n) {
  std::string body;
  body += static_cast<char>(OpInsRows);
  // The op is recorded before the grid changes. For inserts the order does not matter, but deletes
  // need the texts while they still exist.
  PutVar(body, static_cast<std::uint64_t>(at));
  PutVar(body, static_cast<std::uint64_t>(n));
  AddOp(body);
  InsertRowsNow(list, at, n);
}

void TEditLog::DoDeleteRows(TDataList& list, int at, int n) {
  std::string body;
  body += static_cast<char>(OpDelRows);
  PutVar(body, static_cast<std::uint64_t>(at));
  PutVar(body, static_cast<std::uint64_t>(n));
  // The body records the texts of rows at..at+n-1 for columns 1..cols, so that undo can put the
  // rows back.
  const int cols = list.MaxCol();
  PutVar(body, static_cast<std::uint64_t>(cols));
  std::vector<std::string_view> row(static_cast<std::size_t>(cols));
  for (int r = at; r < at + n; ++r) {
    // With no columns the row view is empty and each row adds nothing.
    if (cols > 0) list.DataGrid.RowViews(r, 1, cols, row.data());
    for (const auto t : row) PutText(body, t);
  }
  AddOp(body);
  DeleteRowsNow(list, at, n);
}

void TEditLog::DoInsertColumns(TDataList& list, int at, int n) {
  std::string body;
  body += static_cast<char>(OpInsCols);
  PutVar(body, static_cast<std::uint64_t>(at));
  PutVar(body, static_cast<std::uint64_t>(n));
  AddOp(body);
  InsertColsNow(list, at, n);
}

void TEditLog::DoDeleteColumns(TDataList& list, int at, int n) {
  std::string body;
  body += static_cast<char>(OpDelCols);
  // Names, data and descriptions of the columns are all captured before they are deleted.
  PutColumns(body, list, at, n);
  AddOp(body);
  DeleteColsNow(list, at, n);
}

// This is called after columns have already been added elsewhere. It changes nothing and only
// records their contents for redo; undo deletes them. A range that is not inside the grid records
// nothing.
void TEditLog::ColumnsAdded(const TDataList& list, int at, int n) {
  if (n <= 0 || at < 1 || at + n - 1 > list.MaxCol()) return;
  std::string body;
  body += static_cast<char>(OpAddCols);
  PutColumns(body, list, at, n);
  AddOp(body);
}

void TEditLog::DoAppendCaseCopies(TDataList& list, const std::vector<std::int32_t>& sources) {
  if (sources.empty()) return;
  std::string body;
  body += static_cast<char>(OpCopyRows);
  // The row count before the copies are appended is the point undo cuts back to.
  PutVar(body, static_cast<std::uint64_t>(list.DataGrid.RowCount()));
  PutVar(body, sources.size());
  for (const std::int32_t r : sources) PutVar(body, static_cast<std::uint64_t>(r));
  AddOp(body);
  list.AppendCaseCopies(sources);
}

// The rows are expected in ascending order, because KeptRows and RestoreDroppedRows both walk them
// that way.
void TEditLog::DoDropRows(TDataList& list, std::span<const std::int32_t> rows) {
  if (rows.empty()) return;
  std::string body;
  body += static_cast<char>(OpDropRows);
  const int cols = list.MaxCol();
  PutVar(body, static_cast<std::uint64_t>(cols));
  PutVar(body, rows.size());
  for (const std::int32_t r : rows) PutVar(body, static_cast<std::uint64_t>(r));
  std::vector<std::string_view> row(static_cast<std::size_t>(cols));
  for (const std::int32_t r : rows) {
    if (cols > 0) list.DataGrid.RowViews(r, 1, cols, row.data());
    for (const auto t : row) PutText(body, t);
  }
  AddOp(body);
  const std::vector<std::int32_t> dropped(rows.begin(), rows.end());
  list.DataGrid.KeepRows(KeptRows(list.DataGrid.RowCount(), dropped));
  list.SetAllRowsModified();
}

void TEditLog::DoReplaceWhole(TDataList& list) {
  // The current data set is measured and then swapped into the step, and the list takes the held
  // set's list, a fresh one here. Undo swaps them back.
  Open_.Whole = std::make_unique<TWholeSet>();
  Open_.Whole->Bytes = DataSetBytes(list);
  TWholeSet& w = *Open_.Whole;
  SwapWhole(list, w.List, w.FileName, w.WantVarNames, w.WantDescriptions);
}

void TEditLog::Discard() {
  Open_ = TStep();
  Pending_.clear();
}

// Ends the open step. An empty step adds nothing, while a step over the capacity is either undone
// on the spot or kept subject to trimming.
bool TEditLog::Commit(TDataList& list) {
  Refused_ = false;
  if (Open_.Ops.empty() && !Open_.Whole) {
    Stamp_ = StampOf(list);
    return false;
  }
  // Shrinking lets Bytes measure the step at the size it will be kept.
  Open_.Ops.shrink_to_fit();  // measured as it would be kept
  // When the step is over the capacity and the ask callback says no, its changes are replayed
  // backwards and nothing is kept. With no callback, or with a yes, the step is added and Trim may
  // then drop it along with older steps.
  if (Open_.Bytes() > Capacity_ && Ask_ && !Ask_(Open_.Kind, Open_.Bytes(), Capacity_)) {
    // No: the data set goes back to where the steps left it.
    TEditOutcome out;
    Replay(list, Open_, false, out);
    Open_ = TStep();
    Refused_ = true;
    Stamp_ = StampOf(list);
    return false;
  }
  // The data set is as this log left it, whether or not the step is kept.
  Stamp_ = StampOf(list);
  // A new edit ends the redo line, so the bytes of those steps are released.
  for (const TStep& s : Redo_) Bytes_ -= s.Bytes();
  Redo_.clear();
  Bytes_ += Open_.Bytes();
  Open_.Id = NextId_++;
  Undo_.push_back(std::move(Open_));
  Open_ = TStep();
  Trim();
  // This is false when trimming removed even the new step.
  LastKept_ = !Undo_.empty();
  return true;
}

namespace {

// A step's ops split into bodies with nothing over, each naming a known op.
bool WellFormedOps(std::string_view ops) {
  std::size_t covered = 0;
  for (const auto& [start, len] : OpSpans(ops)) {
    // An empty body would have no op code, and a truncated tail stops OpSpans early, so either
    // case leaves covered below the size.
    if (len == 0) return false;
    const auto op = static_cast<std::uint8_t>(ops[start]);
    if (op < OpCells || op > OpDropRows) return false;
    covered = start + len;
  }
  return covered == ops.size();
}

}  // namespace

TEditHistory TEditLog::History(const TDataList& list, std::size_t maxBytes) {
  Sync(list);
  TEditHistory h;
  const std::size_t undo = Undo_.size(), redo = Redo_.size();
  // Where the file's state lies: that many undo steps back, or redo steps on.
  std::size_t savedBack = 0, savedOn = 0;
  bool back = false, on = false;
  // State i is the base when i is 0, and otherwise the state after undo step i-1. The saved state
  // is savedBack steps behind the current one.
  for (std::size_t i = 0; i <= undo; ++i)
    if ((i == 0 ? Base_ : Undo_[i - 1].Id) == Saved_) {
      back = true;
      savedBack = undo - i;
    }
  for (std::size_t j = 0; j < redo; ++j)
    if (Redo_[redo - 1 - j].Id == Saved_) {
      on = true;
      savedOn = j + 1;
    }
  // The nearest steps first, while they fit.
  std::size_t bytes = 0;
  auto fits = [&](const TStep& s) {
    // Steps that hold a whole data set cannot be written as text, and they end the walk like a
    // step that does not fit in the remaining budget.
    if (s.Whole || s.Ops.size() > maxBytes - bytes) return false;
    bytes += s.Ops.size();
    return true;
  };
  // When the saved state is behind, steps are taken only back to it. When it is ahead, no undo
  // steps are taken. When it is not found, all undo steps are wanted. For example, with 5 undo
  // steps and the saved state at state 3, savedBack is 2.
  const std::size_t wantBack = back ? savedBack : (on ? 0 : undo);
  std::size_t taken = 0;
  while (taken < wantBack && fits(Undo_[undo - 1 - taken])) ++taken;
  std::size_t takenOn = 0;
  while (takenOn < redo && fits(Redo_[redo - 1 - takenOn])) ++takenOn;
  h.LeftOut = taken < wantBack || (on && takenOn < savedOn);
  // The written history starts at the state where it begins, so a saved state reached by going
  // back lies at index 0. One that lies ahead is at savedOn, because no undo steps were taken in
  // that case.
  if (back && !h.LeftOut) h.Saved = 0;
  if (on && !h.LeftOut) h.Saved = static_cast<int>(savedOn);
  auto put = [&](const TStep& s) {
    PutVar(h.Steps, static_cast<std::uint8_t>(s.Kind));
    PutVar(h.Steps, s.Columns ? 1 : 0);
    PutText(h.Steps, s.Ops);
  };
  h.Steps.reserve(bytes + 16 * (taken + takenOn));
  // Steps are written oldest first: the taken undo steps, and then the redo steps in the order
  // they would be redone.
  for (std::size_t i = undo - taken; i < undo; ++i) put(Undo_[i]);
  for (std::size_t j = 0; j < takenOn; ++j) put(Redo_[redo - 1 - j]);
  h.Current = static_cast<int>(taken);
  h.Count = static_cast<int>(taken + takenOn);
  return h;
}

bool TEditLog::Restore(const TDataList& list, const TEditHistory& history, bool savedHere) {
  // Everything is reset first, so a rejected history leaves an empty log stamped to the list.
  Clear();
  Open_ = TStep();
  Pending_.clear();
  LastKept_ = true;
  Refused_ = false;
  Saved_ = 0;
  Stamp_ = StampOf(list);
  const TEditHistory& h = history;
  if (h.Count < 0 || h.Current < 0 || h.Current > h.Count || h.Saved < -1 || h.Saved > h.Count)
    return false;
  std::vector<TStep> steps;
  TReader rd(h.Steps);
  for (int i = 0; i < h.Count; ++i) {
    TStep s;
    const std::uint64_t kind = rd.Var(), columns = rd.Var();
    const std::uint64_t len = rd.Var();
    // Each step needs a known kind, a 0 or 1 columns flag, and a non-empty ops text that fits in
    // what is left.
    if (kind > static_cast<std::uint8_t>(TEditKind::New) || columns > 1 || len == 0 ||
        len > h.Steps.size() - rd.Pos())
      return false;
    s.Kind = static_cast<TEditKind>(kind);
    s.Columns = columns == 1;
    s.Ops = std::string(h.Steps.substr(rd.Pos(), len));
    rd.Skip(len);
    if (!WellFormedOps(s.Ops)) return false;
    steps.push_back(std::move(s));
  }
  // Bytes left after Count steps make the history invalid.
  if (!rd.AtEnd()) return false;
  // State k is reached by step k; state 0 is the log's base.
  std::vector<std::uint64_t> ids{Base_};
  for (TStep& s : steps) ids.push_back(s.Id = NextId_++);
  for (int i = 0; i < h.Current; ++i) Undo_.push_back(std::move(steps[std::size_t(i)]));
  // The redo steps are pushed latest first, so the step right after Current ends up at the back,
  // where Redo takes it from.
  for (int i = h.Count - 1; i >= h.Current; --i) Redo_.push_back(std::move(steps[std::size_t(i)]));
  for (const TStep& s : Undo_) Bytes_ += s.Bytes();
  for (const TStep& s : Redo_) Bytes_ += s.Bytes();
  // The saved marker is set only when the caller says the history belongs to the file that was
  // opened.
  if (savedHere && h.Saved >= 0) Saved_ = ids[std::size_t(h.Saved)];
  SetCapacity(Capacity_);  // the oldest steps go when they pass this run's cap
  return true;
}

// ---------------------------------------------------------------- the edits

bool EditTypeCell(TEditLog& log, TDataList& list, TEditPage page, int c, int r,
                  std::string_view text, TEditKind kind) {
  // Data cells go up to the last case and description cells go up to row 4. Row 0 is the names row
  // on both pages, and writing it counts as a column change.
  const int lastRow = page == TEditPage::Data ? Cases(list) : 4;
  if (c < 1 || c > list.MaxCol() || r < 0 || r > lastRow) return false;
  const std::string clean = CleanCellText(text);
  // The cleaned text is compared, so typing what the cell already holds records no step.
  if (CellView(list, page, c, r) == clean) return false;
  log.Begin(list, kind, r == 0);
  log.CellsBefore(list, page, {c, r, c, r});
  if (page == TEditPage::Data)
    list.SetCellText(c, r, clean);
  else
    list.SetDescText(c, r, clean);
  log.CellsAfter(list);
  log.Commit(list);
  return true;
}

void EditClearBlock(TEditLog& log, TDataList& list, TEditPage page, const TGridRect& rect,
                    TEditKind kind) {
  // A reversed selection is ordered first and then clipped. Top is at least 1, so the names row is
  // never cleared here.
  TGridRect b{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
              std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom)};
  b.Left = std::max(b.Left, 1);
  b.Right = std::min(b.Right, list.MaxCol());
  b.Top = std::max(b.Top, 1);
  b.Bottom = std::min(b.Bottom, page == TEditPage::Data ? Cases(list) : 4);
  if (b.Left > b.Right || b.Top > b.Bottom) return;
  log.Begin(list, kind, false);
  log.CellsBefore(list, page, b);
  if (page == TEditPage::Data)
    ClearDataBlock(list, b);
  else
    ClearDescBlock(list, b);
  log.CellsAfter(list);
  log.Commit(list);
}

TPasteResult EditPaste(TEditLog& log, TDataList& list, TEditPage page, std::string_view text,
                       const TGridRect& selection, const std::function<bool()>& askNames) {
  // The paste code calls `before` for each block it is about to write, so each block becomes its
  // own op. When nothing was written, Commit finds the step empty and only stamps the list again.
  log.Begin(list, TEditKind::Paste, false);
  bool wrote = false;
  auto before = [&](const TGridRect& cells) {
    wrote = true;
    log.CellsBefore(list, page, cells);
  };
  TPasteResult res = page == TEditPage::Data
                         ? PasteIntoData(list, text, selection, askNames, before)
                         : PasteIntoDesc(list, text, selection, before);
  if (wrote) {
    log.CellsAfter(list);
    log.SetColumnsChanged(res.ColumnsChanged);
  }
  log.Commit(list);
  return res;
}

bool EditInsertRows(TEditLog& log, TDataList& list, int at, int n) {
  if (n <= 0) return false;
  // `at` may equal the row count, which appends after the last case.
  at = std::clamp(at, 1, list.DataGrid.RowCount());
  log.Begin(list, TEditKind::InsertRows, false);
  log.DoInsertRows(list, at, n);
  log.Commit(list);
  return true;
}

bool EditDeleteRows(TEditLog& log, TDataList& list, int at, int n) {
  if (at < 1 || at >= list.DataGrid.RowCount() || n <= 0) return false;
  // The count is cut so that it does not run past the last case.
  n = std::min(n, list.DataGrid.RowCount() - at);
  log.Begin(list, TEditKind::DeleteRows, false);
  log.DoDeleteRows(list, at, n);
  if (Cases(list) < 1) log.DoInsertRows(list, 1, 1);  // a data set keeps one case
  log.Commit(list);
  return true;
}

namespace {

// The names row put right after columns moved, as one more op of the step.
void NormaliseNames(TEditLog& log, TDataList& list) {
  log.CellsBefore(list, TEditPage::Data, {1, 0, list.MaxCol(), 0});
  list.NormaliseColumnNames();
  log.CellsAfter(list);
}

}  // namespace

bool EditColumnName(TEditLog& log, TDataList& list, int c, std::string_view name) {
  if (c < 1 || c > list.MaxCol()) return false;
  log.Begin(list, TEditKind::ColumnName, true);
  // The whole names row is captured, because normalising after the rename can change other
  // columns' names too.
  log.CellsBefore(list, TEditPage::Data, {1, 0, list.MaxCol(), 0});
  list.SetCellText(c, 0, name);
  list.NormaliseColumnNames();
  log.CellsAfter(list);
  return log.Commit(list);
}

bool TransposeDropsNames(const TDataList& list) {
  // True when the column names have been changed or any description cell holds text.
  if (list.ModifiedColumnNames()) return true;
  for (int c = 1; c <= list.MaxCol(); ++c)
    for (int r = 1; r <= 4; ++r)
      if (!list.DescGrid.IsEmpty(c, r)) return true;
  return false;
}

bool EditTranspose(TEditLog& log, TDataList& list) {
  const int cols = list.MaxCol(), cases = Cases(list);
  if (cases > MaxColumns) return false;
  // Every text of both sizes: names, data and descriptions (at most 512 x 512 cells).
  const int n = std::max(cols, cases);
  log.Begin(list, TEditKind::Transpose, true);
  log.CellsBefore(list, TEditPage::Data, {1, 0, n, n});
  log.CellsBefore(list, TEditPage::Descriptions, {1, 1, n, 4});
  TransposeData(list);
  log.CellsAfter(list);
  log.Commit(list);
  return true;
}

int EditReplaceAll(TEditLog& log, TDataList& list, const TFindSpec& spec, const TGridRect& bounds,
                   int& c, int& r, std::string_view replacement) {
  log.Begin(list, TEditKind::ReplaceAll, false);
  // ReplaceAll reports each batch of cells before it changes them, and each batch becomes one
  // scatter op.
  const int n = ReplaceAll(
      list, spec, bounds, c, r, replacement,
      [&](std::span<const std::pair<int, int>> cells) { log.ScatterBefore(list, cells); });
  log.CellsAfter(list);
  log.Commit(list);
  return n;
}

bool EditInsertCaseNumbers(TEditLog& log, TDataList& list) {
  if (!list.CanAddColumns(1)) return false;
  log.Begin(list, TEditKind::InsertCaseNumbers, true);
  // The new column 1 is recorded as empty, and its filled texts are captured as a separate cells
  // op so that redo rebuilds both.
  log.DoInsertColumns(list, 1, 1);
  log.CellsBefore(list, TEditPage::Data, {1, 0, 1, Cases(list)});
  FillCaseNumbers(list);
  log.CellsAfter(list);
  NormaliseNames(log, list);
  log.Commit(list);
  return true;
}

bool EditInsertColumns(TEditLog& log, TDataList& list, int at, int n) {
  if (n <= 0 || !list.CanAddColumns(n)) return false;
  // `at` may equal the column count, which is past the last column.
  at = std::clamp(at, 1, list.DataGrid.ColCount());
  log.Begin(list, TEditKind::InsertColumns, true);
  log.DoInsertColumns(list, at, n);
  NormaliseNames(log, list);
  log.Commit(list);
  return true;
}

bool EditDeleteColumns(TEditLog& log, TDataList& list, int at, int n) {
  if (at < 1 || at > list.MaxCol() || n <= 0) return false;
  // The count is cut so that it does not run past the last column.
  n = std::min(n, list.MaxCol() - at + 1);
  log.Begin(list, TEditKind::DeleteColumns, true);
  log.DoDeleteColumns(list, at, n);
  if (list.MaxCol() < 1) log.DoInsertColumns(list, 1, 1);  // a data set keeps one column
  NormaliseNames(log, list);
  log.Commit(list);
  return true;
}

}  // namespace sorvel
