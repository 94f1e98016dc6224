/*
 * Implements the setup model, in which each row keeps ascending data-column numbers and a row
 * marked as the standard keeps at most one. Include and Exclude move columns between the list and
 * a row, and IncludeEnabled and ExcludeEnabled guard them. Including into row 0 also returns the
 * specifications of that row's first column. ToOptions turns the rows into the appraisers option
 * (rows joined by ";", a row's columns by ","), and the standard row becomes separate options.
 */
#include "quality/msa_setup.h"

#include <algorithm>
#include <set>

#include "data/data_list.h"
#include "data/data_rules.h"
#include "numerics/common.h"
#include "numerics/format.h"

namespace sorvel {

// Data columns are numbered from 1, so the scan runs from 1 to columnCount inclusive.
std::vector<int> TMSASetup::Unassigned(int columnCount) const {
  std::set<int> used;
  for (const auto& r : Rows) used.insert(r.Columns.begin(), r.Columns.end());
  std::vector<int> out;
  for (int c = 1; c <= columnCount; ++c)
    if (!used.count(c)) out.push_back(c);
  return out;
}

// Worked example: if the fullest row holds 3 columns the grid has 5 (label, 3 measures, one
// empty); with no columns anywhere it still has 2.
int TMSASetup::GridColumns() const {
  std::size_t largest = 0;
  for (const auto& r : Rows) largest = std::max(largest, r.Columns.size());
  // An empty measure column always follows the fullest row, where the next include goes.
  return std::max<int>(2, static_cast<int>(largest) + 2);
}

// The standard row reads "Standard" whatever column it holds; an empty row reads "A" plus its
// 1-based number, so empty row 0 gives "A1".
std::string TMSASetup::Label(int row, const TDataList& data) const {
  if (row == Standard) return "Standard";
  const auto& r = Rows[row];
  // Always the first measure's title or name: a label kept from a removed first measure
  // would name a column the row no longer holds.
  if (r.Columns.empty()) return "A" + std::to_string(row + 1);
  return data.ColumnTitleOrName(r.Columns.front());
}

bool TMSASetup::IncludeEnabled(int row, int listCount) const {
  if (listCount <= 0 || row < 0 || row >= RowCount()) return false;
  // Appraiser rows accept more columns at any time, but the standard row only while it is empty.
  return row != Standard || Rows[row].Columns.empty();
}

bool TMSASetup::ExcludeEnabled(int row) const {
  return row >= 0 && row < RowCount() && !Rows[row].Columns.empty();
}

TMSASpecFill TMSASetup::Include(int row, const std::vector<int>& columns, const TDataList& data) {
  TMSASpecFill fill;
  // When disabled, nothing changes and the returned fill has every flag false.
  if (!IncludeEnabled(row, static_cast<int>(columns.size()))) return fill;
  auto& r = Rows[row];
  if (row == Standard) {
    // Of several selected columns, the standard keeps only the first.
    r.Columns = {columns.front()};
  } else {
    // Columns already in the row are skipped so each appears once; the sort then restores
    // ascending order.
    for (int c : columns)
      if (std::find(r.Columns.begin(), r.Columns.end(), c) == r.Columns.end())
        r.Columns.push_back(c);
    std::sort(r.Columns.begin(), r.Columns.end());
  }
  // This runs after sorting, so the specifications come from row 0's lowest column, even when it
  // was just added in front of an older one. Each text is filled only when its value is present.
  if (row == 0 && !r.Columns.empty()) {
    const int c = r.Columns.front();
    const double usl = data.ColumnUSL(c), lsl = data.ColumnLSL(c), target = data.ColumnTarget(c);
    if ((fill.Usl = IsPresent(usl))) fill.UslText = FormatGeneral(usl);
    if ((fill.Lsl = IsPresent(lsl))) fill.LslText = FormatGeneral(lsl);
    if ((fill.Target = IsPresent(target))) fill.TargetText = FormatGeneral(target);
  }
  return fill;
}

int TMSASetup::Exclude(int row, int cell) {
  if (!ExcludeEnabled(row)) return 0;
  auto& cols = Rows[row].Columns;
  const int count = static_cast<int>(cols.size());
  // Grid column 1 is the first measure: count 3 with cell 2 removes index 1, while cell 0 or 5
  // removes index 2.
  const int at = cell >= 1 && cell <= count ? cell - 1 : count - 1;
  const int column = cols[at];
  cols.erase(cols.begin() + at);
  return column;
}

void TMSASetup::SetRowCount(int count) {
  // The standard mark is cleared before the resize drops its row, so it never points past the end.
  count = std::clamp(count, 1, 99);
  if (Standard >= count) Standard = -1;
  Rows.resize(count);
}

void TMSASetup::ToggleStandard(int row) {
  if (row < 0 || row >= RowCount()) return;
  if (row == Standard) {
    Standard = -1;
    return;
  }
  Standard = row;
  // A row marked as standard with several measures keeps only the first; the rest become
  // unassigned again.
  if (Rows[row].Columns.size() > 1) Rows[row].Columns.resize(1);
}

bool TMSASetup::Complete() const {
  return std::all_of(Rows.begin(), Rows.end(),
                     [](const TMSASetupRow& r) { return !r.Columns.empty(); });
}

namespace {

// A column as the options name it: its name when that finds it again, else its number.
std::string ColumnText(const TDataList& data, int c) {
  const std::string name = data.ColumnName(c);
  // A name holding "," or ";" would split the option lists, and a name that finds a different
  // column would name the wrong one, so both fall back to the column number.
  if (name.find_first_of(",;") == std::string::npos && FindColumn(data, name) == c) return name;
  return std::to_string(c);
}

}  // namespace

void TMSASetup::ToOptions(const TDataList& data, TOptions& o) const {
  std::string groups;
  int standardRow = 0, standardColumn = 0;
  bool first = true;
  for (int r = 0; r < RowCount(); ++r) {
    // The standard row adds no appraiser group; standardRow is stored 1-based.
    if (r == Standard) {
      standardRow = r + 1;
      if (!Rows[r].Columns.empty()) standardColumn = Rows[r].Columns.front();
      continue;
    }
    if (!first) groups += ";";
    first = false;
    for (std::size_t k = 0; k < Rows[r].Columns.size(); ++k)
      groups += (k ? "," : "") + ColumnText(data, Rows[r].Columns[k]);
  }
  o["appraisers"] = groups;
  // A standard row without a column writes neither standard option.
  if (standardColumn > 0) {
    o["standard"] = ColumnText(data, standardColumn);
    // After the appraisers is the command's default place.
    if (standardRow != RowCount()) o["standard-row"] = std::to_string(standardRow);
  }
}

}  // namespace sorvel
