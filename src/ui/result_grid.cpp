/*
 * Shows a text grid in a table widget whose row 0 and column 0 are fixed cells, drawn by a
 * delegate that shades each body cell by its column heading or, in matrix mode, by its own text.
 * SetGrid keeps a copy of the grid, builds one item per cell and sizes the columns from that copy.
 * Font changes from the wheel, a zoom or StepFont resize the rows and refit the columns. The
 * selection feeds MultiSelection, which SaveText and the clipboard copy use.
 */
#include "ui/result_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "data/grid_edit.h"

namespace sorvel {

namespace {

// Compared with each fixed cell's displayed text to draw that heading in red.
const QString PValueHeading = QStringLiteral("p-value");

}  // namespace

// Only cells under a heading of exactly "p-value" are shaded: the not-available text must match
// "999.000 " with its trailing space, and any text ending in "*" is marked, while every other
// column stays plain.
TResultCellShade ResultCellShade(const std::string& heading, const std::string& text) {
  if (heading != "p-value") return TResultCellShade::Plain;
  if (text == "999.000 ") return TResultCellShade::Unavailable;
  if (!text.empty() && text.back() == '*') return TResultCellShade::Marked;
  return TResultCellShade::Plain;
}

TResultCellShade MatrixCellShade(const std::string& text) {
  // Empty or all-space text is caught here, before text.back(), which would be invalid on an empty
  // string.
  if (text.find_first_not_of(' ') == std::string::npos) return TResultCellShade::Unavailable;
  if (text.back() == '*') return TResultCellShade::Marked;
  return TResultCellShade::Plain;
}

void TResultGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const QRect r = option.rect;
  // Row 0 and column 0 are painted as fixed cells whatever their selection state.
  const bool fixed = index.row() == 0 || index.column() == 0;
  const QString text = index.data(Qt::DisplayRole).toString();
  QColor ink = Qt::black;
  painter->save();
  if (fixed) {
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, Qt::white);
    shade.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
    painter->fillRect(r, shade);
    if (text == PValueHeading) ink = Qt::red;
  } else if (option.state & QStyle::State_Selected) {
    painter->fillRect(r, QColor(0x00, 0x00, 0x80));
    ink = Qt::white;
  } else {
    const QString heading =
        index.model()->index(0, index.column()).data(Qt::DisplayRole).toString();
    // The delegate's parent is the grid that created it; any other parent falls back to shading by
    // heading.
    const auto* grid = qobject_cast<const TResultGrid*>(parent());
    const TResultCellShade shade = grid && grid->MatrixShading()
                                       ? MatrixCellShade(text.toStdString())
                                       : ResultCellShade(heading.toStdString(), text.toStdString());
    switch (shade) {
      case TResultCellShade::Marked: painter->fillRect(r, Qt::yellow); break;
      case TResultCellShade::Unavailable: painter->fillRect(r, QColor(0x80, 0x80, 0x80)); break;
      case TResultCellShade::Plain: painter->fillRect(r, Qt::white); break;
    }
  }
  painter->setPen(ink);
  painter->setFont(option.font);
  const Qt::Alignment align =
      (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
  // Two pixels of padding on each side; column 0 labels align left and everything else aligns
  // right.
  painter->drawText(r.adjusted(2, 0, -2, 0), static_cast<int>(align), text);
  painter->restore();
}

TResultGrid::TResultGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->setVisible(false);
  verticalHeader()->setVisible(false);
  setItemDelegate(new TResultGridDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setWordWrap(false);
  // Row height comes from the point size: an 8-point font gives 8 * 20 / 8 + 4 = 24 pixels.
  verticalHeader()->setDefaultSectionSize(font().pointSize() * 20 / 8 + 4);
}

void TResultGrid::SetGrid(const TTextGrid& grid, int minWidth) {
  // FitColumns measures this copy rather than the table items, so the copy must be stored before
  // it runs.
  grid_ = grid;
  minWidth_ = minWidth;
  clear();
  setColumnCount(grid.ColCount());
  setRowCount(grid.RowCount());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) {
      // Cell takes the column first, then the row.
      auto* item = new QTableWidgetItem(QString::fromStdString(grid.Cell(c, r)));
      // Headings and row labels stay put, as fixed cells do.
      item->setFlags(r == 0 || c == 0 ? Qt::ItemIsEnabled
                                      : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      setItem(r, c, item);
    }
  FitColumns();
}

void TResultGrid::SetMatrixShading(bool on) {
  matrixShading_ = on;
  viewport()->update();
}

void TResultGrid::ClearGrid() { SetGrid(TTextGrid(0, 0), minWidth_); }

void TResultGrid::FitColumns() {
  const QFontMetrics fm(font());
  // Two widths of the digit 0 serve as slack: with a 7-pixel digit a 40-pixel text needs 54
  // pixels, so a minWidth of 64 wins.
  const int room = 2 * fm.horizontalAdvance(QLatin1Char('0'));
  for (int c = 0; c < grid_.ColCount(); ++c) {
    int w = minWidth_;
    for (int r = 0; r < grid_.RowCount(); ++r)
      w = std::max(w, fm.horizontalAdvance(QString::fromStdString(grid_.Cell(c, r))) + room);
    setColumnWidth(c, w);
  }
}

std::optional<TGridRange> TResultGrid::MultiSelection() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  if (ranges.isEmpty()) return std::nullopt;
  // Starts from the first range and widens to the bounding box of all ranges, so separate blocks
  // count as one rectangle.
  TGridRange g{ranges[0].leftColumn(), ranges[0].topRow(), ranges[0].rightColumn(),
               ranges[0].bottomRow()};
  for (const auto& s : ranges) {
    g.Left = std::min(g.Left, s.leftColumn());
    g.Top = std::min(g.Top, s.topRow());
    g.Right = std::max(g.Right, s.rightColumn());
    g.Bottom = std::max(g.Bottom, s.bottomRow());
  }
  // A single selected cell counts as no selection.
  if (g.Left == g.Right && g.Top == g.Bottom) return std::nullopt;
  return g;
}

std::string TResultGrid::SaveText() const {
  const auto sel = MultiSelection();
  const TGridRect rect =
      sel ? TGridRect{sel->Left, sel->Top, sel->Right, sel->Bottom} : TGridRect{1, 1, 1, 1};
  return GridSaveText(grid_, rect);
}

void TResultGrid::CopyToClipboard() const {
  QApplication::clipboard()->setText(QString::fromStdString(SaveText()));
}

void TResultGrid::SelectBody() {
  clearSelection();
  // Without a second row and a second column there is no body, so the selection is left empty.
  if (rowCount() < 2 || columnCount() < 2) return;
  // Rows 1..rowCount-1 and columns 1..columnCount-1, which is everything but the headings and the
  // labels.
  setRangeSelected(QTableWidgetSelectionRange(1, 1, rowCount() - 1, columnCount() - 1), true);
}

void TResultGrid::changeEvent(QEvent* e) {
  QTableWidget::changeEvent(e);
  // A window's zoom changes the font it passes on: rows and columns follow the text.
  if (e->type() == QEvent::FontChange) {
    const double points = font().pointSizeF();
    // A 10-point font gives 10 * 20 / 8 + 4 = 29 pixels; a pixel-sized font reports no point size
    // and falls back to its line height plus 6.
    verticalHeader()->setDefaultSectionSize(points > 0 ? static_cast<int>(points * 20 / 8) + 4
                                                       : QFontMetrics(font()).height() + 6);
    FitColumns();
  }
}

void TResultGrid::StepFont(int delta) {
  QFont f = font();
  // Clamped, so 70 + 5 gives 72 and a step below 6 stays at 6.
  const int size = std::clamp(f.pointSize() + delta, 6, 72);
  f.setPointSize(size);
  setFont(f);
  verticalHeader()->setDefaultSectionSize(size * 20 / 8 + 4);
  // Shrinking lowers the column floor to at most 20 pixels so that columns can narrow with the
  // text; growing never raises the floor again.
  if (delta < 0) minWidth_ = std::min(minWidth_, 20);
  FitColumns();
}

void TResultGrid::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    emit EnterPressed();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void TResultGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  // A left click on the corner cell selects the body and is not passed on, so it does not move the
  // current cell.
  if (event->button() == Qt::LeftButton && at.isValid() && at.row() == 0 && at.column() == 0) {
    SelectBody();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

void TResultGrid::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    const int dy = event->angleDelta().y();
    // Only the sign of the vertical wheel delta is sent and the grid leaves its own font alone
    // here; a purely horizontal turn with Ctrl is swallowed.
    if (dy != 0) emit FontWheel(dy > 0 ? 1 : -1);
    return;
  }
  QTableWidget::wheelEvent(event);
}

}  // namespace sorvel
