// The "Setup" page of the measurement systems analysis as a model: which data columns each
// appraiser row holds, the standard row, the labels and the enabling of ">", "<" and "Set
// Standard", and the command's options for the setup. The window draws it.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace sorvel {

class TDataList;

struct TMSASetupRow {
  std::vector<int> Columns;  // ascending data-column numbers
};

// The specifications row 1's first measure brings along (texts for the edits).
struct TMSASpecFill {
  bool Usl = false, Lsl = false, Target = false;
  std::string UslText, LslText, TargetText;
};

class TMSASetup {
 public:
  std::vector<TMSASetupRow> Rows{1};
  int Standard = -1;  // the standard row (0-based); -1 none

  // Back to one empty row, no standard.
  void Reset() {
    Rows.assign(1, {});
    Standard = -1;
  }
  int RowCount() const { return static_cast<int>(Rows.size()); }
  // The columns of the data set no row holds, ascending.
  std::vector<int> Unassigned(int columnCount) const;
  // The grid's columns with the label column: the fullest row's measures and one empty.
  int GridColumns() const;
  std::string Label(int row, const TDataList& data) const;

  bool IncludeEnabled(int row, int listCount) const;
  bool ExcludeEnabled(int row) const;
  // Adds `columns` to the row (a standard row takes one, and only while it has none).
  // Returns what row 1's first measure brings to the USL and LSL edits.
  TMSASpecFill Include(int row, const std::vector<int>& columns, const TDataList& data);
  // `cell` is the grid column: 0 or past the row's measures removes the last measure.
  // Returns the column put back (0 when none).
  int Exclude(int row, int cell);
  // "&Appraisers:" = count: surplus rows (and their measures and the standard mark) go.
  void SetRowCount(int count);
  // Marks or clears the standard row; the measures of a new standard beyond its first go
  // back to the list.
  void ToggleStandard(int row);
  // Every row holds a measure (the output pages can be shown).
  bool Complete() const;

  // The setup as the command's options: --appraisers, --standard, --standard-row.
  void ToOptions(const TDataList& data, TOptions& options) const;
};

}  // namespace sorvel
