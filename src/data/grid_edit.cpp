/*
 * Carries out the data editor's block edits on a TDataList: copying and saving blocks as text,
 * clearing, pasting clipboard text into the data or description grid, find and replace, transpose,
 * case numbers, jump moves and the modification lines for reports. A paste goes SplitLines, then
 * an optional names line, then a flat TBlock; PasteRows and PlanPasteRow turn the block and the
 * selection into the cells to write, and Extent bounds them. The beforeWrite callback sees that
 * rectangle before anything changes. Only then are the column and row counts grown and the cells
 * written, cell by cell or, for tall blocks, in one EditRows pass. Row 0 of the data grid holds
 * the column names and rows 1 to 4 of the description grid hold title, USL, target and LSL.
 */
#include "data/grid_edit.h"

#include <algorithm>

#include "data/cell_text.h"
#include "data/data_state.h"
#include "numerics/format.h"

namespace sorvel {

namespace {

// Indexed by description row, 1 to 4; TransposeData writes these back into column 0 after clearing
// the description grid.
constexpr const char* DescLabels[5] = {"", "Title:", "USL:", "Target:", "LSL:"};

// Clipboard text as lines; CR LF, LF and CR all end a line, and a final line break adds
// no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // A CR followed by LF is one line break, so "a\r\nb" gives two lines, not three; "a\n\nb"
    // still gives "a", "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last break becomes the last line; a trailing break leaves nothing behind, so
  // "a\n" is one line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

enum class TShape { Cell, Row, Column, Block };

TShape ShapeOf(int width, int height) {
  // A width or height of 0 counts as 1, so an empty row is a Cell; for example 3 wide and 1 high
  // is a Row.
  if (width <= 1 && height <= 1) return TShape::Cell;
  if (height <= 1) return TShape::Row;
  if (width <= 1) return TShape::Column;
  return TShape::Block;
}

// The clipboard block: rows of fields, kept flat (a pasted column may have a million rows).
struct TBlock {
  // Views into the pasted text, not copies, so the text must outlive the block.
  std::vector<std::string_view> Cells;
  std::vector<std::size_t> Start{0};  // row i holds Cells[Start[i] .. Start[i + 1])
  int Width = 0;                      // of the first row (the block's width), at least 1
  int Height() const { return static_cast<int>(Start.size()) - 1; }
  int RowSize(int i) const { return static_cast<int>(Start[i + 1] - Start[i]); }
  std::string_view At(int i, int j) const {
    // Rows may be ragged; a field past a row's end reads as empty text.
    return j < RowSize(i) ? Cells[Start[i] + j] : std::string_view();
  }
  template <class V>
  void AddRow(const V& fields) {
    Cells.insert(Cells.end(), fields.begin(), fields.end());
    Start.push_back(Cells.size());
  }
};

// The rows a paste writes: from the selection's top down the block, or down the selection
// when a single value or one row is repeated.
std::pair<int, int> PasteRows(const TBlock& b, const TGridRect& sel) {
  // A single value or one row is repeated down the whole selection when the selection has another
  // shape and is more than one cell. For example, one value pasted over rows 5 to 9 writes rows 5
  // to 9, while a 3-row column pasted into a wider block writes only 3 rows.
  const TShape clip = ShapeOf(b.Width, b.Height());
  const TShape target = ShapeOf(sel.Width(), sel.Height());
  if (clip != target && target != TShape::Cell && (clip == TShape::Cell || clip == TShape::Row))
    return {sel.Top, sel.Bottom};
  return {sel.Top, sel.Top + b.Height() - 1};
}

// Calls write(c, text) for every cell of row r the paste writes, by the shape rules.
template <class W>
void PlanPasteRow(const TBlock& b, const TGridRect& sel, int r, W&& write) {
  const TShape clip = ShapeOf(b.Width, b.Height());
  const TShape target = ShapeOf(sel.Width(), sel.Height());
  // The block is written as it is, from the selection's top-left, when the shapes match, when the
  // selection is one cell, or when the clipboard is a block. A block may therefore reach past a
  // smaller selection. The caller keeps r inside PasteRows, so i indexes a block row.
  if (clip == target || target == TShape::Cell || clip == TShape::Block) {
    const int i = r - sel.Top;
    for (int j = 0; j < b.RowSize(i); ++j) write(sel.Left + j, b.At(i, j));
  } else if (clip == TShape::Cell) {
    for (int c = sel.Left; c <= sel.Right; ++c) write(c, b.At(0, 0));
  } else if (clip == TShape::Row) {
    for (int j = 0; j < b.RowSize(0); ++j) write(sel.Left + j, b.At(0, j));
  } else {  // one column down every selected column
    // Clipboard column into a row or block selection: the column's value for this row goes into
    // every selected column.
    for (int c = sel.Left; c <= sel.Right; ++c) write(c, b.At(r - sel.Top, 0));
  }
}

TGridRect Extent(const TBlock& b, const TGridRect& sel, bool& any) {
  // Sentinel bounds, meaningful only when any comes back true.
  TGridRect e{1 << 30, 1 << 30, -1, -1};
  any = false;
  const auto [top, bottom] = PasteRows(b, sel);
  for (int r = top; r <= bottom; ++r)
    PlanPasteRow(b, sel, r, [&](int c, std::string_view) {
      any = true;
      e.Left = std::min(e.Left, c);
      e.Top = std::min(e.Top, r);
      e.Right = std::max(e.Right, c);
      e.Bottom = std::max(e.Bottom, r);
    });
  return e;
}

// Blocks of at least this many rows are written into the grid in one pass that keeps its
// compact storage (TTextGrid::EditRows); smaller ones cell by cell.
constexpr int BulkEditRows = 4096;

TGridRect Normalised(TGridRect r) {
  // A selection dragged up or left has its corners reversed; swapping gives top-left to
  // bottom-right.
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

bool Holds(int compare, int relation) {
  switch (relation) {
    case RelEqual: return compare == 0;
    case RelGreater: return compare > 0;
    case RelGreaterEqual: return compare >= 0;
    case RelLess: return compare < 0;
    case RelLessEqual: return compare <= 0;
    // RelNone and any unknown relation never hold.
    default: return false;
  }
}

int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::string GridBlockText(const TTextGrid& grid, const TGridRect& rect) {
  const TGridRect r = Normalised(rect);
  std::string s;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    // Rows are joined by CR LF and columns by tabs, with no break after the last row; a 2x2 block
    // gives "a\tb\r\nc\td".
    if (row > r.Top) s += "\r\n";
    for (int c = r.Left; c <= r.Right; ++c) {
      if (c > r.Left) s += '\t';
      s += grid.View(c, row);
    }
  }
  return s;
}

std::string GridSaveText(const TTextGrid& grid, const TGridRect& selection) {
  // A block selection saves just that block; a single-cell selection saves the whole grid, names
  // row and column 0 included. Either way the text ends with CR LF.
  if (!selection.IsCell()) return GridBlockText(grid, selection) + "\r\n";
  return GridBlockText(grid, {0, 0, grid.ColCount() - 1, grid.RowCount() - 1}) + "\r\n";
}

TChangedRows ClearDataBlock(TDataList& list, const TGridRect& rect) {
  const TGridRect r = Normalised(rect);
  TChangedRows changed;
  // Clamped to data cells: row 0 (names) and column 0 are never cleared, nor anything past the
  // last row or MaxCol.
  const int firstRow = std::max(r.Top, 1),
            lastRow = std::min(r.Bottom, list.DataGrid.RowCount() - 1);
  const int firstCol = std::max(r.Left, 1), lastCol = std::min(r.Right, list.MaxCol());
  // Tall blocks are emptied in one EditRows pass. Smaller ones go through SetCellText, only for
  // cells that hold text.
  if (lastRow - firstRow + 1 >= BulkEditRows && firstCol <= lastCol) {
    list.DataGrid.EditRows(firstRow, lastRow, [&](int, std::span<std::string_view> cells) {
      for (int c = firstCol; c <= lastCol; ++c) cells[c] = {};
    });
  } else {
    for (int c = firstCol; c <= lastCol; ++c)
      for (int row = firstRow; row <= lastRow; ++row)
        if (!list.DataGrid.IsEmpty(c, row)) list.SetCellText(c, row, "");
  }
  changed.First = firstRow;
  changed.Last = lastRow;
  list.SetRowsModified(changed.First, changed.Last);
  return changed;
}

void ClearDescBlock(TDataList& list, const TGridRect& rect) {
  const TGridRect r = Normalised(rect);
  // Only description rows 1 to 4 are cleared, and only in columns that exist.
  for (int c = std::max(r.Left, 1); c <= std::min(r.Right, list.MaxCol()); ++c)
    for (int row = std::max(r.Top, 1); row <= std::min(r.Bottom, 4); ++row)
      list.SetDescText(c, row, "");
}

TPasteResult PasteIntoData(TDataList& list, std::string_view text, const TGridRect& selection,
                           const std::function<bool()>& askNames, const TBeforeWrite& beforeWrite) {
  TPasteResult res;
  const TGridRect sel = Normalised(selection);
  std::vector<std::string_view> lines = SplitLines(text);
  if (text.empty() || lines.empty()) {
    res.Status = TPasteResult::NoText;
    return res;
  }

  // A first line of texts only may be the variable names.
  std::vector<std::string> names;
  // A names line needs text in its first line and a non-numeric character in every header field.
  // Only then is askNames called, so a caller without it never gets names.
  if (!lines[0].empty() && HasNonNumericChar(lines[0])) {
    bool truncated = false;
    const bool tabMode = lines[0].find('\t') != std::string_view::npos;
    auto fields = SplitHeaderLine(lines[0], tabMode, true, truncated);
    const bool allText =
        !fields.empty() && std::all_of(fields.begin(), fields.end(),
                                       [](const std::string& f) { return HasNonNumericChar(f); });
    if (allText && askNames && askNames()) {
      std::vector<std::string_view> f;
      const std::size_t n = SplitDataLine(lines[0], f, MaxColumns + 1);
      // Checked before any write. With sel.Left at MaxColumns - 1, three names would reach
      // MaxColumns + 1, so the paste is refused.
      if (sel.Left + static_cast<int>(n) - 1 > MaxColumns) {
        res.Status = TPasteResult::TooManyColumns;
        return res;
      }
      for (auto v : f) names.emplace_back(v);
      // The data block starts at the line after the names.
      lines.erase(lines.begin());
    }
  }

  TBlock block;
  std::vector<std::string_view> f;
  block.Start.reserve(lines.size() + 1);
  for (auto line : lines) {
    const std::size_t n = SplitDataLine(line, f, MaxColumns + 1);
    // Room for the whole block at the first line's width, so that a pasted column of a
    // million values is not copied while it grows.
    // (A line of k fields holds at least k - 1 separators: the text bounds the count.)
    if (block.Height() == 0)
      block.Cells.reserve(
          std::min(std::max<std::size_t>(n, 1) * lines.size(), text.size() + lines.size()));
    // Any line wider than MaxColumns fails the whole paste before the list is touched.
    if (n > static_cast<std::size_t>(MaxColumns)) {
      res.Status = TPasteResult::TooManyColumns;
      return res;
    }
    block.AddRow(f);
  }
  // The block's views point into text, not into lines, so the line list can be freed.
  std::vector<std::string_view>().swap(lines);  // the block holds the fields now
  // Left at 0 when the names line was the only line.
  if (block.Height() > 0) block.Width = std::max(1, block.RowSize(0));

  bool any = false;
  // With no rows, or no cell to write, the extent is an empty rectangle at the selection's corner
  // (Right = Left - 1), so right then comes from the names alone.
  TGridRect extent = block.Height() == 0 ? TGridRect{sel.Left, sel.Top, sel.Left - 1, sel.Top - 1}
                                         : Extent(block, sel, any);
  if (!any) extent = {sel.Left, sel.Top, sel.Left - 1, sel.Top - 1};
  const int namesRight = sel.Left + static_cast<int>(names.size()) - 1;
  const int right = std::max(extent.Right, namesRight);
  // All size checks come before beforeWrite and before any write, so a refused paste leaves the
  // list as it was.
  if (right > MaxColumns) {
    res.Status = TPasteResult::TooManyColumns;
    return res;
  }

  if (beforeWrite && (any || !names.empty())) {
    // With names only, the rectangle is row 0 from sel.Left to namesRight; otherwise row 0 is
    // added to the data extent.
    TGridRect cells = any ? extent : TGridRect{sel.Left, 0, namesRight, 0};
    if (!names.empty()) {
      cells.Top = 0;
      cells.Left = std::min(cells.Left, sel.Left);
      cells.Right = std::max(cells.Right, namesRight);
    }
    beforeWrite(cells);
  }
  const int oldCols = list.MaxCol();
  // The grid is grown first so every write lands inside it; SetRowCount(extent.Bottom) makes
  // extent.Bottom the last data row.
  if (right > oldCols) list.SetColCount(right);
  if (any && extent.Bottom > list.DataGrid.RowCount() - 1) list.SetRowCount(extent.Bottom);
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    list.SetCellText(sel.Left + i, 0, names[i]);
  if (any && extent.Height() >= BulkEditRows) {
    // A first pass sums the texts' lengths so EditRows can size its storage once.
    std::size_t bytes = 0;
    for (int r = extent.Top; r <= extent.Bottom; ++r)
      PlanPasteRow(block, sel, r, [&](int, std::string_view v) { bytes += v.size(); });
    // Each cell keeps the text SetCellText would give it; a cleaned copy lives in its
    // column's scratch until the next row.
    std::vector<std::string> scratch(static_cast<std::size_t>(list.DataGrid.ColCount()));
    list.DataGrid.EditRows(
        extent.Top, extent.Bottom,
        [&](int r, std::span<std::string_view> cells) {
          PlanPasteRow(block, sel, r,
                       [&](int c, std::string_view v) { cells[c] = CleanCellView(v, scratch[c]); });
        },
        bytes);
  } else if (any) {
    for (int r = extent.Top; r <= extent.Bottom; ++r)
      PlanPasteRow(block, sel, r, [&](int c, std::string_view v) { list.SetCellText(c, r, v); });
  }

  res.Rows.NamesSet = !names.empty();
  res.ColumnsChanged = res.Rows.NamesSet || list.MaxCol() != oldCols;
  if (any) {
    res.Rows.First = extent.Top;
    res.Rows.Last = extent.Bottom;
    list.SetRowsModified(extent.Top, extent.Bottom);
    res.Written = extent;
  } else {
    // Names only: Written is row 0 across the names, or one cell when nothing was written at all.
    res.Written = {sel.Left, 0, std::max(namesRight, sel.Left), 0};
  }
  return res;
}

TPasteResult PasteIntoDesc(TDataList& list, std::string_view text, const TGridRect& selection,
                           const TBeforeWrite& beforeWrite) {
  TPasteResult res;
  TGridRect sel = Normalised(selection);
  // The selection is kept to the four description rows.
  sel.Top = std::clamp(sel.Top, 1, 4);
  sel.Bottom = std::clamp(sel.Bottom, sel.Top, 4);
  std::vector<std::string_view> lines = SplitLines(text);
  if (text.empty() || lines.empty()) {
    res.Status = TPasteResult::NoText;
    return res;
  }
  // Only the four description rows can take lines.
  std::vector<std::vector<std::string>> fields;
  for (std::size_t i = 0; i < lines.size() && i < 4; ++i) {
    bool truncated = false;
    // At most four lines are used, split on tabs; there is no names line here.
    fields.push_back(SplitHeaderLine(lines[i], true, false, truncated));
  }
  TBlock block;
  for (const auto& row : fields) block.AddRow(row);
  block.Width = std::max(1, block.RowSize(0));
  bool any = false;
  TGridRect extent = Extent(block, sel, any);
  // Nothing to write: the default result, with no call to beforeWrite.
  if (!any) return res;
  if (extent.Right > MaxColumns) {
    res.Status = TPasteResult::TooManyColumns;
    return res;
  }
  if (beforeWrite) beforeWrite({extent.Left, extent.Top, extent.Right, std::min(extent.Bottom, 4)});
  const int oldCols = list.MaxCol();
  if (extent.Right > oldCols) list.SetColCount(extent.Right);
  // Rows past 4 are dropped; a 4-line block pasted at row 3 writes rows 3 and 4 only.
  for (int r = extent.Top; r <= std::min(extent.Bottom, 4); ++r)
    PlanPasteRow(block, sel, r, [&](int c, std::string_view v) { list.SetDescText(c, r, v); });
  res.ColumnsChanged = list.MaxCol() != oldCols;
  extent.Bottom = std::min(extent.Bottom, 4);
  res.Written = extent;
  return res;
}

bool TFindSpec::TextMode() const {
  // A non-numeric character in any active relation's value makes every comparison a text
  // comparison.
  return (Relation1 != RelNone && HasNonNumericChar(Value1)) ||
         (Relation2 != RelNone && HasNonNumericChar(Value2));
}

bool TFindSpec::Matches(std::string_view cell) const {
  const int relations[2] = {Relation1, Relation2};
  const std::string* values[2] = {&Value1, &Value2};
  if (TextMode()) {
    // Text mode compares bytes with string_view::compare and never matches an empty cell; either
    // relation holding is a match.
    if (cell.empty()) return false;
    for (int i = 0; i < 2; ++i)
      if (relations[i] != RelNone && Holds(cell.compare(*values[i]), relations[i])) return true;
    return false;
  }
  double x;
  // Text and empty cells are not numbers; a typed +-2147483647 is.
  if (ParseCell(cell, x) != TCellKind::Number) return false;
  for (int i = 0; i < 2; ++i) {
    if (relations[i] == RelNone) continue;
    double v;
    // A value that is not a number compares as MissingValue. With ">" and "5", a cell "7" gives
    // Compare(7, 5) = 1 and matches, while a cell "abc" never does.
    if (ParseCell(*values[i], v) != TCellKind::Number) v = MissingValue;
    if (Holds(Compare(x, v), relations[i])) return true;
  }
  return false;
}

namespace {

TGridRect ClampToData(const TDataList& list, const TGridRect& bounds) {
  // Limits the search to data cells: rows 1 to RowCount - 1 and columns 1 to MaxCol.
  TGridRect b = Normalised(bounds);
  b.Left = std::max(b.Left, 1);
  b.Top = std::max(b.Top, 1);
  b.Right = std::min(b.Right, list.MaxCol());
  b.Bottom = std::min(b.Bottom, list.DataGrid.RowCount() - 1);
  return b;
}

}  // namespace

bool FindCell(const TDataList& list, const TFindSpec& spec, const TGridRect& bounds, int& c, int& r,
              bool inclusive) {
  // Searches down each column from (c, r), then the next column from its top. A start before the
  // bounds moves to their top-left and may match there. On a match, c and r are set; otherwise
  // they are left as they were.
  if (!spec.CanFind()) return false;
  const TGridRect b = ClampToData(list, bounds);
  int col = c, row = r;
  if (col < b.Left || (col == b.Left && row < b.Top)) {
    col = b.Left;
    row = b.Top;
    inclusive = true;
  } else if (row < b.Top) {
    row = b.Top;
    inclusive = true;
  }
  // Stepping past the start may go below Bottom; the loop then moves to the next column.
  if (!inclusive) ++row;
  for (; col <= b.Right; ++col, row = b.Top) {
    for (; row <= b.Bottom; ++row) {
      if (spec.Matches(list.DataGrid.View(col, row))) {
        c = col;
        r = row;
        return true;
      }
    }
  }
  return false;
}

int ReplaceAll(TDataList& list, const TFindSpec& spec, const TGridRect& bounds, int& c, int& r,
               std::string_view replacement,
               const std::function<void(std::span<const std::pair<int, int>>)>& beforeWrite) {
  // The matches first, down each column in turn; then the writes.
  std::vector<std::pair<int, int>> found;
  int col = c, row = r;
  bool inclusive = true;
  // All matches are gathered before any write, so beforeWrite sees every cell with its old text
  // and the search never reads a replaced cell.
  while (FindCell(list, spec, bounds, col, row, inclusive)) {
    found.emplace_back(col, row);
    inclusive = false;
  }
  if (found.empty()) return 0;
  if (beforeWrite) beforeWrite(found);
  const std::string text = CleanCellText(replacement);
  // The span of matched rows bounds the EditRows pass.
  int top = found.front().second, bottom = top;
  for (const auto& [fc, fr] : found) {
    top = std::min(top, fr);
    bottom = std::max(bottom, fr);
  }
  if (static_cast<int>(found.size()) >= BulkEditRows) {
    // A cell is replaced when it matches and lies at or after the first match, in the
    // order of the search (the texts are still the ones searched).
    const TGridRect b = ClampToData(list, bounds);
    const int firstC = found.front().first, firstR = found.front().second;
    list.DataGrid.EditRows(
        top, bottom,
        [&](int rr, std::span<std::string_view> cells) {
          const int last = std::min<int>(b.Right, static_cast<int>(cells.size()) - 1);
          for (int cc = std::max({b.Left, firstC, 1}); cc <= last; ++cc)
            if ((cc > firstC || rr >= firstR) && rr >= b.Top && rr <= b.Bottom &&
                spec.Matches(cells[cc]))
              cells[cc] = text;
        },
        found.size() * text.size());
    // The bulk pass writes the grid directly, so each matched row is marked modified here.
    for (const auto& [fc, fr] : found) list.SetRowModifiedTrue(fr);
  } else {
    for (const auto& [fc, fr] : found) list.SetCellText(fc, fr, replacement);
  }
  // c and r are left on the last match.
  c = found.back().first;
  r = found.back().second;
  return static_cast<int>(found.size());
}

bool TransposeData(TDataList& list) {
  const int oldCols = list.MaxCol();
  const int oldRows = list.DataGrid.RowCount() - 1;
  // Old rows become columns, so a list with more than MaxColumns rows is refused before anything
  // changes.
  if (oldRows > MaxColumns) return false;
  // The data is copied out first because SetSize and ClearCells below wipe the grid.
  std::vector<std::vector<std::string>> cells(oldCols + 1, std::vector<std::string>(oldRows + 1));
  for (int c = 1; c <= oldCols; ++c)
    for (int r = 1; r <= oldRows; ++r) cells[c][r] = list.DataGrid.Cell(c, r);

  list.DataGrid.SetSize(oldRows + 1, oldCols + 1);
  list.DataGrid.ClearCells();
  // Old names and descriptions are not carried over: the description grid is cleared, its labels
  // rewritten and each new column gets DefaultColumnName. For example, 3 columns of 100 rows
  // become 100 columns of 3 rows.
  list.DescGrid.SetSize(oldRows + 1, 5);
  list.DescGrid.ClearCells();
  for (int r = 1; r <= 4; ++r) list.DescGrid.SetCell(0, r, DescLabels[r]);
  for (int c = 1; c <= oldRows; ++c) {
    list.DataGrid.SetCell(c, 0, DefaultColumnName(c));
    list.DescGrid.SetCell(c, 0, DefaultColumnName(c));
    for (int r = 1; r <= oldCols; ++r)
      if (!cells[r][c].empty()) list.DataGrid.SetCell(c, r, cells[r][c]);
  }
  list.SetAllRowsModified();
  return true;
}

bool InsertCaseNumbers(TDataList& list) {
  // Needs room for one more column; the old columns shift right to make column 1.
  if (!list.CanAddColumns(1)) return false;
  list.InsertColumns(1, 1);
  FillCaseNumbers(list);
  return true;
}

void FillCaseNumbers(TDataList& list) {
  list.SetCellText(1, 0, "Case");
  std::string number;
  list.DataGrid.EditRows(1, list.DataGrid.RowCount() - 1,
                         [&](int r, std::span<std::string_view> cells) {
                           // The view into number is held only until the next row's callback, as
                           // with scratch in PasteIntoData.
                           number = std::to_string(r);
                           cells[1] = number;
                         });
  list.SetAllRowsModified();
}

void GridJump(const TTextGrid& grid, int& c, int& r, int dc, int dr, int minC, int minR) {
  const int maxC = grid.ColCount() - 1, maxR = grid.RowCount() - 1;
  auto inside = [&](int cc, int rr) {
    return cc >= minC && cc <= maxC && rr >= minR && rr <= maxR;
  };
  // Moves one step by (dc, dr) and then keeps going. From a filled cell into a filled one it runs
  // to the last filled cell before a gap. Otherwise it passes empty cells up to the next filled
  // one or to the edge. No move is made when the first step leaves the grid.
  int nc = c + dc, nr = r + dr;
  if (!inside(nc, nr)) return;
  if (!grid.IsEmpty(c, r) && !grid.IsEmpty(nc, nr)) {
    while (inside(nc + dc, nr + dr) && !grid.IsEmpty(nc + dc, nr + dr)) {
      nc += dc;
      nr += dr;
    }
  } else {
    while (inside(nc + dc, nr + dr) && grid.IsEmpty(nc, nr)) {
      nc += dc;
      nr += dr;
    }
  }
  c = nc;
  r = nr;
}

namespace {

// Reads the global Missing When, Process If and transform settings. The first of two Process If
// lines ends in " and" or " or" to join it to the second.
std::vector<std::string> FileModItems(const TTransformRec& transform = TransformRec) {
  std::vector<std::string> items;
  for (const auto& t : MissingConditionTexts()) items.push_back("Missing When: " + t);
  const auto pi = ProcessIfConditionTexts();
  if (!pi.empty()) {
    const char* join = ProcessIfRec.AndOr == ProcessIfOr ? " or" : " and";
    items.push_back("Process If: " + pi[0] + (pi.size() > 1 ? join : ""));
    if (pi.size() > 1) items.push_back("Process If: " + pi[1]);
  }
  if (transform.no != TransformNone)
    items.push_back("Transform: " + TransformFormulaText(transform));
  return items;
}

}  // namespace

bool BuildFileModString(TFileModStrings& out) {
  const std::vector<std::string> items = FileModItems();
  // The three strings join the same items: by CR, by CR and tab, and by two spaces. out is reset
  // first, so it is empty when there are no items.
  out = TFileModStrings();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out.Text += "\r";
      out.Tab += "\r\t";
      out.Line += "  ";
    }
    out.Text += items[i];
    out.Tab += items[i];
    out.Line += items[i];
  }
  return !items.empty();
}

// Uses the current global transform.
TReportSource ReportSource() { return ReportSource(TransformRec); }

TReportSource ReportSource(const TTransformRec& transform) {
  TReportSource s;
  const std::string& path = DataEditor.DataFilename;
  const auto slash = path.find_last_of("/\\");
  // The file name is the part after the last forward or back slash.
  s.FileName = slash == std::string::npos ? path : path.substr(slash + 1);
  s.Modifications = FileModItems(transform);
  for (const std::string& item : s.Modifications)
    s.ModificationLine += (s.ModificationLine.empty() ? "" : "  ") + item;
  return s;
}

}  // namespace sorvel
