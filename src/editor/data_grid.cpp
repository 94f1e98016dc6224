/*
 * A Qt table model, item delegate and table view that show one page of the data set's grids,
 * either the data cells or the descriptions, and edit them in place. The model maps Qt's 0-based
 * indexes to the grids' 1-based cells, where row 0 holds the column names and column 0 the row
 * labels. It keeps its own row and column counts, so Qt sees a change of shape only through Reset
 * or SyncShape. Typed cells go into the edit log through EditTypeCell. The view adds Tab, Enter
 * and Ctrl+arrow moves, whole-column and whole-row selection from the headers, and timed drag
 * scrolling, and reports to its owner through optional callbacks.
 */
#include "editor/data_grid.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "data/cell_decimals.h"
#include "data/data_state.h"
#include "data/edit_log.h"
#include "ui/messages.h"

namespace sorvel {

namespace {

// The explicit length lets a view that is not null-terminated be converted.
QString Q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Aqua marks rows that Process If leaves out, and Navy is the selection highlight.
const QColor Aqua(0, 255, 255);
const QColor Navy(0, 0, 128);

}  // namespace

// Decimals are worked out once per column and cached, with -1 meaning not yet known. The cache
// grows on demand: asking for column 3 with an empty cache resizes it to four entries of -1, then
// fills entry 3. Every edit, Reset, SyncShape and Refresh clears it.
int TDataGridModel::ColumnDecimals(int c) const {
  if (c >= static_cast<int>(decimals_.size())) decimals_.resize(std::size_t(c) + 1, -1);
  int& d = decimals_[std::size_t(c)];
  if (d < 0) d = sorvel::ColumnDecimals(DataList().DataGrid, c);
  return d;
}

// ---------------------------------------------------------------- model

TDataGridModel::TDataGridModel(TGridPage page, QObject* parent)
    : QAbstractTableModel(parent), page_(page) {
  // These counts are what Qt is told. They change only between the begin and end notifications in
  // Reset and SyncShape, never silently.
  rows_ = GridRows();
  cols_ = GridCols();
}

int TDataGridModel::GridRows() const {
  // Row 0 of the data grid holds the names, which appear as the horizontal header, so it is not a
  // table row. The descriptions page always has four rows.
  return page_ == TGridPage::Data ? DataList().DataGrid.RowCount() - 1 : 4;
}

// Both pages take the same column count, so names, data and descriptions stay column-aligned.
int TDataGridModel::GridCols() const { return DataList().MaxCol(); }

// A flat table: no index has children.
int TDataGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TDataGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant TDataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TDataList& list = DataList();
  // Qt's index (0,0) is grid cell (1,1).
  const int c = index.column() + 1, r = index.row() + 1;
  const bool dataPage = page_ == TGridPage::Data;
  const TTextGrid& grid = dataPage ? list.DataGrid : list.DescGrid;
  // Values, Process If results and validity are used only while the texts have not changed since
  // they were parsed.
  const bool parsed = !list.DataChanged;
  // Columns beyond MaxColumns are treated as numeric, which also keeps StringVar from being read
  // out of range.
  const bool textColumn = c <= MaxColumns && list.StringVar[c];
  switch (role) {
    case Qt::DisplayRole: {
      std::string_view text = grid.View(c, r);
      // With ShowLevels, a parsed text cell shows its code after it: text "male" with code 2 shows
      // "male[2]". Missing codes and TextValue leave the text alone.
      if (dataPage && ShowLevels && parsed && textColumn && !text.empty()) {
        const double code = list.Value(c, r);
        if (IsPresent(code) && code != TextValue)
          return Q(text) + QLatin1Char('[') + QString::number(static_cast<long long>(code)) +
                 QLatin1Char(']');
      }
      // A number typed with fewer decimals than its column's others shows as many.
      if (dataPage && !textColumn && r >= 1 && PlainDecimals(text) >= 0)
        return Q(ShownWithDecimals(text, ColumnDecimals(c)));
      // Other texts, including the names and description rows, show exactly as stored.
      return Q(text);
    }
    // The editor opens on the stored text, not on the padded or level-annotated display.
    case Qt::EditRole: return Q(grid.View(c, r));
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Precedence: a row left out by Process If is aqua, then a non-empty cell with a value that is
    // not valid is blue. Otherwise text columns are yellow and the rest white, which is all the
    // descriptions page and unparsed data ever get.
    case Qt::BackgroundRole:
      if (dataPage && parsed) {
        if (ProcessIfRec.Active && !list.ProcessOK(r)) return Aqua;
        if (MissingRec.Active && !grid.IsEmpty(c, r) && !list.DataValid(c, r))
          return QColor(Qt::blue);
      }
      return textColumn ? QColor(Qt::yellow) : QColor(Qt::white);
    case Qt::ForegroundRole: return QColor(Qt::black);
    default: return {};
  }
}

// The text is cleaned first so it can be compared with what the cell would keep. An edit that
// changes nothing returns true without adding a step to the edit log.
bool TDataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  TDataList& list = DataList();
  const int c = index.column() + 1, r = index.row() + 1;
  const std::string text =
      CleanCellText(value.toString().toStdString());  // as the cell will keep it
  const TTextGrid& grid = page_ == TGridPage::Data ? list.DataGrid : list.DescGrid;
  if (grid.View(c, r) == text) return true;
  EditTypeCell(DataEditLog(), list,
               page_ == TGridPage::Data ? TEditPage::Data : TEditPage::Descriptions, c, r, text);
  // A new number can change how many decimals its column shows.
  decimals_.clear();
  emit dataChanged(index, index);
  if (CellEdited) CellEdited(c, r);
  return true;
}

// Both pages take their column headers from row 0 of the data grid, so the descriptions page shows
// the same names. Row headers come from column 0 of that page's own grid.
QVariant TDataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const TDataList& list = DataList();
  if (orientation == Qt::Horizontal) {
    if (role == Qt::DisplayRole) return Q(list.DataGrid.View(section + 1, 0));
    return {};
  }
  if (role == Qt::DisplayRole)
    return page_ == TGridPage::Data ? Q(list.DataGrid.View(0, section + 1))
                                    : Q(list.DescGrid.View(0, section + 1));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

// Every cell is editable; the limit rows restrict their input in the delegate and in
// keyPressEvent.
Qt::ItemFlags TDataGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// For a replaced data set. A full reset makes the views drop their selection and current cell.
void TDataGridModel::Reset() {
  decimals_.clear();
  beginResetModel();
  rows_ = GridRows();
  cols_ = GridCols();
  endResetModel();
}

// Only the difference at the end is inserted or removed. For example, rows_ 10 against a grid now
// holding 12 data rows gives beginInsertRows over rows 10 to 11. Unlike Reset, this leaves the
// views' state for the part that stays. Refresh follows because the remaining cells may have new
// texts.
void TDataGridModel::SyncShape() {
  decimals_.clear();
  const int rows = GridRows(), cols = GridCols();
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  if (cols > cols_) {
    beginInsertColumns({}, cols_, cols - 1);
    cols_ = cols;
    endInsertColumns();
  } else if (cols < cols_) {
    beginRemoveColumns({}, cols, cols_ - 1);
    cols_ = cols;
    endRemoveColumns();
  }
  Refresh();
}

void TDataGridModel::Refresh() {
  decimals_.clear();
  // Skipped on an empty table, where index(0, 0) would be invalid.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

// ---------------------------------------------------------------- delegate

bool IsLimitChar(QChar ch) {
  return ch.isDigit() || ch == QLatin1Char('-') || ch == QLatin1Char('.') ||
         ch == QLatin1Char('E') || ch == QLatin1Char('e');
}

QWidget* TDataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  auto* model = qobject_cast<const TDataGridModel*>(index.model());
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // Model row 1 and below (grid row 2 onward) on the descriptions page take the number-character
    // validator. The pattern also accepts an empty text, so a limit can be cleared.
    if (model && model->Page() == TGridPage::Descriptions && index.row() >= 1)
      line->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral("[0-9eE.\\-]*")), line));
  }
  return editor;
}

// ---------------------------------------------------------------- view

TDataGridView::TDataGridView(TDataGridModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
  setModel(model);
  setItemDelegate(new TDataGridDelegate(this));
  horizontalHeader()->setMinimumSectionSize(5);
  horizontalHeader()->setDefaultSectionSize(50);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(true);
  verticalHeader()->setMinimumSectionSize(10);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::DoubleClicked);
  setTabKeyNavigation(true);
  // With the view's own auto-scroll off, DragMove and DragTick do all scrolling during a drag.
  setAutoScroll(false);  // the drag-scroll timer below does it
  setWordWrap(false);
  QPalette pal = palette();
  // Both groups are set so the selection stays navy when the grid loses focus.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Highlight, Navy);
    pal.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  setPalette(pal);
  const QString fixed = QStringLiteral(
      "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, "
      "stop:1 silver); color: black; border: 0px; border-right: 1px solid gray; "
      "border-bottom: 1px solid gray; padding-left: 5px; padding-right: 5px; }");
  horizontalHeader()->setStyleSheet(fixed);
  verticalHeader()->setStyleSheet(fixed);
  // Presses, moves and menus on the cells and on both headers go through eventFilter below.
  viewport()->installEventFilter(this);
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->viewport()->installEventFilter(this);
  // EditName receives the 1-based column.
  connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (EditName) EditName(section + 1);
  });
  connect(&dragTimer_, &QTimer::timeout, this, &TDataGridView::DragTick);
}

// With no current index this falls back to cell 1, so callers always get a grid coordinate.
int TDataGridView::CurrentCol() const {
  QModelIndex i = currentIndex();
  return i.isValid() ? i.column() + 1 : 1;
}

int TDataGridView::CurrentRow() const {
  QModelIndex i = currentIndex();
  return i.isValid() ? i.row() + 1 : 1;
}

// The bounding rectangle of all selected ranges, in 1-based cells. The large and negative starting
// values are replaced by the first range. With nothing selected, the result is the current cell.
TGridRect TDataGridView::Selection() const {
  const QItemSelection sel = selectionModel()->selection();
  if (sel.isEmpty()) return {CurrentCol(), CurrentRow(), CurrentCol(), CurrentRow()};
  TGridRect r{1 << 30, 1 << 30, -1, -1};
  for (const QItemSelectionRange& range : sel) {
    r.Left = std::min(r.Left, range.left() + 1);
    r.Top = std::min(r.Top, range.top() + 1);
    r.Right = std::max(r.Right, range.right() + 1);
    r.Bottom = std::max(r.Bottom, range.bottom() + 1);
  }
  return r;
}

bool TDataGridView::MultiCellSelection() const { return !Selection().IsCell(); }

void TDataGridView::SetCurrentCell(int c, int r) {
  // Out-of-range targets are clamped. On a 5-column, 100-row table, (0, 9999) becomes (1, 100).
  // ClearAndSelect makes that cell the only selection.
  c = std::clamp(c, 1, std::max(1, model_->columnCount()));
  r = std::clamp(r, 1, std::max(1, model_->rowCount()));
  const QModelIndex i = model_->index(r - 1, c - 1);
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
  scrollTo(i);
}

void TDataGridView::SelectBlock(const TGridRect& rect) {
  // The rectangle is clipped to the table. A Bottom past rowCount becomes the last row, and a Top
  // or Left below 1 becomes 1.
  const QModelIndex tl = model_->index(std::max(rect.Top, 1) - 1, std::max(rect.Left, 1) - 1);
  const QModelIndex br = model_->index(std::min(rect.Bottom, model_->rowCount()) - 1,
                                       std::min(rect.Right, model_->columnCount()) - 1);
  selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

// commitData writes the editor's text through setData. Closing with NoHint keeps closeEditor below
// from moving the current cell.
void TDataGridView::CommitEdit() {
  if (!IsEditing()) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// Backwards wraps from column 1 to the last column of the row above. Forwards stops at the last
// column unless, on the data page, AppendColumn adds one. On the descriptions page it stays put.
void TDataGridView::TabKey(bool backwards) {
  const int c = CurrentCol(), r = CurrentRow(), cols = model_->columnCount();
  if (backwards) {
    if (c > 1)
      SetCurrentCell(c - 1, r);
    else if (r > 1)
      SetCurrentCell(cols, r - 1);
    return;
  }
  if (c < cols)
    SetCurrentCell(c + 1, r);
  else if (Page() == TGridPage::Data && AppendColumn && AppendColumn())
    SetCurrentCell(model_->columnCount(), r);
}

void TDataGridView::EnterKey() {
  const int c = CurrentCol(), r = CurrentRow();
  // On the last row only the data page appends. If AppendRow adds nothing, the clamp in
  // SetCurrentCell keeps the cell in place.
  if (r >= model_->rowCount()) {
    if (Page() != TGridPage::Data || !AppendRow) return;
    AppendRow();
  }
  SetCurrentCell(c, r + 1);
}

// GridJump moves c and r in the given direction. When extending, the corner opposite the current
// cell stays fixed. With columns 2 to 5 selected and the current cell in column 2, the anchor is
// column 5; a jump to column 8 selects 5 to 8.
void TDataGridView::CtrlArrow(int dc, int dr, bool extend) {
  const TDataList& list = DataList();
  const TTextGrid& grid = Page() == TGridPage::Data ? list.DataGrid : list.DescGrid;
  const int c0 = CurrentCol(), r0 = CurrentRow();
  int c = c0, r = r0;
  GridJump(grid, c, r, dc, dr, 1, 1);
  if (!extend) {
    SetCurrentCell(c, r);
    return;
  }
  const TGridRect sel = Selection();
  const int anchorC = c0 == sel.Left ? sel.Right : sel.Left;
  const int anchorR = r0 == sel.Top ? sel.Bottom : sel.Top;
  const QModelIndex target = model_->index(r - 1, c - 1);
  // NoUpdate moves the current cell without replacing the selection that SelectBlock sets next.
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  SelectBlock(
      {std::min(anchorC, c), std::min(anchorR, r), std::max(anchorC, c), std::max(anchorR, r)});
  scrollTo(target);
}

void TDataGridView::keyPressEvent(QKeyEvent* e) {
  const auto mods = e->modifiers();
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  // While a cell editor is open, every key except Enter goes to the view's default handling.
  if (IsEditing()) {
    // Enter that the cell editor let through: commit, then move (and append) as always.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      CommitEdit();
      EnterKey();
      return;
    }
    QTableView::keyPressEvent(e);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Tab:
      if (!ctrl) {
        TabKey(shift);
        return;
      }
      // Ctrl+Tab is left to the default handling.
      break;
    case Qt::Key_Backtab: TabKey(true); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EnterKey(); return;
    case Qt::Key_Delete:
      // Delete does nothing more than call ClearSelection; no editor opens.
      if (ClearSelection) ClearSelection();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (ctrl) {
        const int k = e->key();
        CtrlArrow(k == Qt::Key_Left ? -1 : (k == Qt::Key_Right ? 1 : 0),
                  k == Qt::Key_Up ? -1 : (k == Qt::Key_Down ? 1 : 0), shift);
        return;
      }
      break;
    default: break;
  }
  // The limit rows take number characters only.
  if (Page() == TGridPage::Descriptions && CurrentRow() >= 2 && !ctrl && !e->text().isEmpty() &&
      e->text().at(0).isPrint()) {
    // One character outside the set rejects the whole keystroke.
    for (QChar ch : e->text())
      if (!IsLimitChar(ch)) {
        Beep();
        return;
      }
  }
  QTableView::keyPressEvent(e);
}

// Cell presses arrive here; the event filter passes cell presses through untouched.
void TDataGridView::mousePressEvent(QMouseEvent* e) {
  const QModelIndex idx = indexAt(e->pos());
  if (e->button() == Qt::RightButton) {
    // Inside the selection the pop-up acts on it, as the press that made it allows
    // (whole columns or rows); outside, the clicked cell becomes the selection.
    if (idx.isValid() && !selectionModel()->isSelected(idx)) {
      // Inside the selection, the flags and the selection stay, so a menu opened on a column
      // chosen from its name still acts on the whole column.
      LastPressOnNames = LastPressOnCaseNumbers = false;
      SetCurrentCell(idx.column() + 1, idx.row() + 1);
    }
    if (Pressed) Pressed();
    return;  // the context menu follows
  }
  LastPressOnNames = LastPressOnCaseNumbers = false;
  if (Pressed) Pressed();
  if (e->button() == Qt::LeftButton) {
    // A cell drag starts here. QTableView extends the selection while the pointer is inside;
    // DragTick handles it outside.
    dragAnchor_ = idx;
    dragging_ = idx.isValid();
    dragColumns_ = dragRows_ = false;
  }
  QTableView::mousePressEvent(e);
}

void TDataGridView::contextMenuEvent(QContextMenuEvent* e) {
  if (ShowPopup) ShowPopup(e->globalPos());
}

bool TDataGridView::eventFilter(QObject* watched, QEvent* e) {
  // Only the cell area and the two header areas are handled here.
  const bool onNames = watched == horizontalHeader()->viewport();
  const bool onCases = watched == verticalHeader()->viewport();
  const bool onCells = watched == viewport();
  if (!onNames && !onCases && !onCells) return QTableView::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::RightButton && !onCells) {
        HeaderRightPress(onNames, me->position().toPoint());
        break;
      }
      if (me->button() != Qt::LeftButton || onCells) break;
      // An open editor's text is stored before a header press changes the selection.
      CommitEdit();
      LastPressOnNames = onNames;
      LastPressOnCaseNumbers = onCases;
      if (Pressed) Pressed();
      const QPoint p = me->position().toPoint();
      if (onNames) {
        const int col = horizontalHeader()->logicalIndexAt(p);
        // The anchor is the clicked column's first cell or the clicked row's first cell. The drag
        // flags then make ExtendTo span whole columns or rows.
        dragAnchor_ = model_->index(0, col);
      } else {
        const int row = verticalHeader()->logicalIndexAt(p);
        dragAnchor_ = model_->index(row, 0);
      }
      dragging_ = dragAnchor_.isValid();
      dragColumns_ = onNames;
      dragRows_ = onCases;
      // The event is not consumed, so the header still does its own section selection.
      break;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (dragging_ && (me->buttons() & Qt::LeftButton))
        DragMove(viewport()->mapFromGlobal(me->globalPosition().toPoint()));
      break;
    }
    // A release on any of the three areas ends a drag.
    case QEvent::MouseButtonRelease: StopDrag(); break;
    case QEvent::ContextMenu:
      // The headers have no menu of their own, and the view takes menus from its cells
      // only: the names row and the case numbers open the editor's pop-up here.
      if (!onCells && ShowPopup) {
        ShowPopup(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
      }
      break;
    default: break;
  }
  return QTableView::eventFilter(watched, e);
}

// Pressed is called even for a click past the last section, which then changes nothing else.
void TDataGridView::HeaderRightPress(bool onNames, QPoint pos) {
  CommitEdit();
  if (Pressed) Pressed();
  const int section =
      onNames ? horizontalHeader()->logicalIndexAt(pos) : verticalHeader()->logicalIndexAt(pos);
  if (section < 0) return;
  // A right-click on a name or case number outside the selection selects that whole
  // column or row first, as a left press would.
  const bool selected = onNames ? selectionModel()->isColumnSelected(section, {})
                                : selectionModel()->isRowSelected(section, {});
  if (!selected) {
    const QModelIndex at = onNames ? model_->index(0, section) : model_->index(section, 0);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    if (onNames)
      SelectBlock({section + 1, 1, section + 1, model_->rowCount()});
    else
      SelectBlock({1, section + 1, model_->columnCount(), section + 1});
  }
  // Set after the selection, so the pop-up treats the block as whole columns or rows.
  LastPressOnNames = onNames;
  LastPressOnCaseNumbers = !onNames;
}

// Gives the scroll interval in milliseconds, or 0 for no scrolling inside the cell area. More than
// 9 pixels above or below gives 1, and 1 to 9 pixels gives 50; for example, 15 pixels below the
// bottom gives 1. Beside the area, 300 applies while more than 10 pixels inside its height, and 50
// applies near the corners.
int TDataGridView::DragScrollInterval(QPoint pos) const {
  const QRect r = viewport()->rect();
  if (r.contains(pos)) return 0;
  const int below = pos.y() - r.bottom(), above = r.top() - pos.y();
  if (below > 9 || above > 9) return 1;
  if (below > 0 || above > 0) return 50;
  // Beside the grid: slowly while well inside its height.
  if (pos.y() > r.top() + 10 && pos.y() < r.bottom() - 10) return 300;
  return 50;
}

void TDataGridView::DragMove(QPoint pos) {
  dragPos_ = pos;
  const int interval = DragScrollInterval(pos);
  // Inside the area, cell drags are extended by QTableView itself, so only header drags are
  // extended here.
  if (interval == 0) {
    dragTimer_.stop();
    if (dragColumns_ || dragRows_) ExtendTo(indexAt(pos));
    return;
  }
  // The timer is restarted only when the interval changes; restarting on every move would keep
  // putting off the next tick.
  if (!dragTimer_.isActive() || dragTimer_.interval() != interval) dragTimer_.start(interval);
}

void TDataGridView::DragTick() {
  // A release outside every filtered area sends no event here, so the tick checks the button
  // itself.
  if (!dragging_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    StopDrag();
    return;
  }
  const QRect r = viewport()->rect();
  const int dx = dragPos_.x() < r.left() ? -1 : (dragPos_.x() > r.right() ? 1 : 0);
  const int dy = dragPos_.y() < r.top() ? -1 : (dragPos_.y() > r.bottom() ? 1 : 0);
  // Each tick scrolls one step. Column drags never scroll vertically, and row drags never scroll
  // horizontally.
  if (dy && !dragColumns_) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
  if (dx && !dragRows_) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
  // The point is pulled one pixel inside the area. If no cell lies there, past the last row or
  // column, the last row or column is taken.
  const QPoint inside(std::clamp(dragPos_.x(), r.left() + 1, r.right() - 1),
                      std::clamp(dragPos_.y(), r.top() + 1, r.bottom() - 1));
  QModelIndex to = indexAt(inside);
  if (!to.isValid()) {
    const int row = dy > 0 ? model_->rowCount() - 1 : rowAt(inside.y());
    const int col = dx > 0 ? model_->columnCount() - 1 : columnAt(inside.x());
    to = model_->index(row < 0 ? model_->rowCount() - 1 : row,
                       col < 0 ? model_->columnCount() - 1 : col);
  }
  ExtendTo(to);
}

void TDataGridView::StopDrag() {
  dragTimer_.stop();
  dragging_ = false;
}

void TDataGridView::ExtendTo(const QModelIndex& to) {
  if (!dragAnchor_.isValid() || !to.isValid()) return;
  int top = std::min(dragAnchor_.row(), to.row()), bottom = std::max(dragAnchor_.row(), to.row());
  int left = std::min(dragAnchor_.column(), to.column()),
      right = std::max(dragAnchor_.column(), to.column());
  // Header drags widen the block to whole columns or whole rows.
  if (dragColumns_) top = 0, bottom = model_->rowCount() - 1;
  if (dragRows_) left = 0, right = model_->columnCount() - 1;
  selectionModel()->select(QItemSelection(model_->index(top, left), model_->index(bottom, right)),
                           QItemSelectionModel::ClearAndSelect);
  // Set after the selection, with NoUpdate, so the new current cell does not clear the block.
  selectionModel()->setCurrentIndex(to, QItemSelectionModel::NoUpdate);
}

void TDataGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // A request for an editor already closed (the delegate's queued Enter) moves nothing.
  if (!editor || !editor->isVisible()) return;
  // Tab and Shift+Tab from the editor close it without Qt's own move and use TabKey, so appending
  // at the last column still works. SubmitModelCache, which is Enter, goes to EnterKey the same
  // way.
  switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
    case QAbstractItemDelegate::EditPreviousItem:
      QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
      TabKey(hint == QAbstractItemDelegate::EditPreviousItem);
      return;
    case QAbstractItemDelegate::SubmitModelCache:  // Enter in the cell editor
      QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
      EnterKey();
      return;
    default: QTableView::closeEditor(editor, hint);
  }
}

void TDataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Called after the base handler, so CurrentMoved sees the new current index.
  if (CurrentMoved) CurrentMoved();
}

}  // namespace sorvel
