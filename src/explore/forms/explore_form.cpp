/*
 * Builds the Explore window: a Select Data page (column analysis, reference analysis with a
 * dependent and independent variables, or a single column), one heading and grid per result table,
 * a Custom Selection checklist and an Output page that prints a whole report. Control runs from
 * the selection widgets through CurrentOptions, which writes them as text options keyed by column
 * number, to BuildInputs, which validates them with the registered explore command. From the
 * resulting inputs, Refresh computes only the table of the visible tab into its grid. Activated,
 * run on show and window activation, compares change counters to decide whether to rebuild the
 * lists and recompute. The building_ flag mutes the selection handlers while code changes those
 * widgets. Graph windows opened from the same run are hidden whenever the selection or the data
 * set changes.
 */
#include "explore/forms/explore_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "data/grid_edit.h"
#include "explore/explore_selection.h"
#include "explore/forms/exponential_monitor.h"
#include "explore/forms/frequency_plot_form.h"
#include "explore/forms/hist_form.h"
#include "explore/forms/plot_form.h"
#include "explore/frequency_plot.h"
#include "explore/histogram.h"
#include "explore/plots.h"
#include "numerics/format.h"
#include "numerics/intervals.h"
#include "output/chart.h"
#include "output/text_printer.h"
#include "shell/analysis_registry.h"
#include "ui/data_editor_hooks.h"
#include "ui/grid_printing.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/printing.h"
#include "ui/recent_files_menu.h"
#include "ui/result_grid.h"
#include "ui/variable_lists.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// Converts through QString::fromStdString, so the std::string is read as UTF-8.
QString U(const std::string& s) { return QString::fromStdString(s); }

// The caption given to the data-file commands and to each graph window as the window to return to.
constexpr const char* CallerName = "Explore Form";
// The registry name that VarChartsClick opens; no selection is passed with it.
constexpr const char* VarChartsCommand = "variables-control-charts";

// Toolbar pictures of this window's own commands, drawn so that no image files are needed.
enum class TExploreGlyph { Open, Editor, Copy, Plots, Charts, Histograms, Frequencies };

// Paints a 24x24 transparent pixmap with antialiasing; the .5 coordinates put the thin strokes on
// pixel centres so rectangle edges stay sharp.
QIcon ExploreIcon(TExploreGlyph glyph) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 60, 110);
  p.setPen(QPen(ink, 1.4));
  switch (glyph) {
    case TExploreGlyph::Open: {
      QPainterPath folder;
      folder.moveTo(3.5, 7);
      folder.lineTo(9, 7);
      folder.lineTo(11, 9);
      folder.lineTo(20.5, 9);
      folder.lineTo(20.5, 19.5);
      folder.lineTo(3.5, 19.5);
      folder.closeSubpath();
      p.setBrush(QColor(240, 200, 90));
      p.drawPath(folder);
      break;
    }
    case TExploreGlyph::Editor:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 3.5, 17, 17));
      for (double x : {9.5, 14.5}) p.drawLine(QPointF(x, 3.5), QPointF(x, 20.5));
      for (double y : {8.5, 13.5}) p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
      break;
    case TExploreGlyph::Copy:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 3.5, 11, 13));
      p.drawRect(QRectF(9.5, 7.5, 11, 13));
      break;
    case TExploreGlyph::Plots:
      p.drawLine(QPointF(8, 3), QPointF(8, 21));
      p.setBrush(QColor(120, 170, 230));
      p.drawRect(QRectF(4.5, 7.5, 7, 9));
      p.drawLine(QPointF(16, 5), QPointF(16, 19));
      p.setBrush(QColor(230, 150, 120));
      p.drawRect(QRectF(12.5, 9.5, 7, 6));
      break;
    case TExploreGlyph::Charts:
      p.setPen(QPen(QColor(200, 40, 40), 1.2, Qt::DashLine));
      p.drawLine(QPointF(2, 5), QPointF(22, 5));
      p.drawLine(QPointF(2, 19), QPointF(22, 19));
      p.setPen(QPen(ink, 1.6));
      p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(7, 9), QPointF(11, 15), QPointF(15, 8),
                                QPointF(19, 13), QPointF(22, 11)}));
      break;
    case TExploreGlyph::Histograms:
      p.setBrush(QColor(120, 170, 230));
      p.drawRect(QRectF(3.5, 14.5, 4, 6));
      p.drawRect(QRectF(7.5, 6.5, 4, 14));
      p.drawRect(QRectF(11.5, 3.5, 4, 17));
      p.drawRect(QRectF(15.5, 10.5, 4, 10));
      break;
    case TExploreGlyph::Frequencies:
      p.drawPolyline(QPolygonF({QPointF(3, 20), QPointF(7, 14), QPointF(11, 6), QPointF(15, 9),
                                QPointF(19, 17), QPointF(21, 20)}));
      p.setBrush(QColor(230, 150, 120));
      for (const QPointF& pt : {QPointF(7, 14), QPointF(11, 6), QPointF(15, 9), QPointF(19, 17)})
        p.drawEllipse(pt, 1.8, 1.8);
      break;
  }
  return QIcon(pm);
}

// Tool tip and status tip get the same hint; an empty key sequence leaves the action without a
// shortcut.
QAction* Command(QWidget* owner, const QString& caption, const QString& hint,
                 const QIcon& icon = {}, const QKeySequence& key = {}) {
  auto* a = new QAction(icon, caption, owner);
  a->setToolTip(hint);
  a->setStatusTip(hint);
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

// A label in the parent's font made bold; used for page headings and for the per-table headings
// that Refresh fills.
QLabel* HeadingLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

// ---------------------------------------------------------------- custom list drawing

QColor CustomItemColour(TCustomColour colour) {
  // Any value outside the four handled ones falls through to white.
  switch (colour) {
    case TCustomColour::Lime: return QColor(0x00, 0xFF, 0x00);
    case TCustomColour::Fuchsia: return QColor(0xFF, 0x00, 0xFF);
    case TCustomColour::Aqua: return QColor(0x00, 0xFF, 0xFF);
    case TCustomColour::Silver: return QColor(0xC0, 0xC0, 0xC0);
  }
  return Qt::white;
}

// Draws each custom-statistic row itself: the item's colour as background, a style-drawn check
// box, the short name and, for items with a group, a dashed rule with the group's name placed over
// it.
void TCustomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // UserRole holds the item's index into CustomItems(); an index outside the table falls back to
  // the default drawing.
  const int k = index.data(Qt::UserRole).toInt();
  if (k < 0 || k >= CustomItemCount) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const TCustomItem& item = CustomItems()[k];
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, CustomItemColour(item.Colour));
  // The check box, drawn by the style at the left edge.
  QStyleOptionViewItem box(option);
  initStyleOption(&box, index);
  const QWidget* view = option.widget;
  QStyle* style = view ? view->style() : QApplication::style();
  // The style gives the indicator's size, and the box is then centred vertically and set 2 pixels
  // in from the row's left edge.
  QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, view);
  check.moveTop(r.top() + (r.height() - check.height()) / 2);
  check.moveLeft(r.left() + 2);
  box.rect = check;
  // Focus is removed so no focus frame is drawn around the box, and On or Off is taken from the
  // item's check role.
  box.state = box.state & ~QStyle::State_HasFocus;
  box.state |=
      index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, view);
  // The text starts 6 pixels right of the check box and stops 2 pixels short of the right edge.
  const QRect text = r.adjusted(check.right() - r.left() + 6, 0, -2, 0);
  painter->setPen(Qt::black);
  painter->setFont(option.font);
  if (item.Group.empty()) {
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, U(item.ShortName));
  } else {
    // The dashes run on after the name; the group label drawn next covers part of them.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      U(item.ShortName) + QStringLiteral("-------------------------------------"));
    // The group's name from 40% of the item's width on, over the rule.
    const int x = r.left() + r.width() * 2 / 5;
    // With r.left() at 0 and a width of 200, x is 80 and the group area spans from 80 to the right
    // edge.
    const QRect groupRect(x, r.top(), r.right() - x, r.height());
    const QString group = U(item.Group);
    // The patch behind the label is the text width plus 4, but never wider than the group area, so
    // it hides the dashes only under the label.
    const int w = option.fontMetrics.horizontalAdvance(group) + 4;
    painter->fillRect(QRect(x, r.top() + 1, std::min(w, groupRect.width()), r.height() - 2),
                      CustomItemColour(item.Colour));
    painter->drawText(groupRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, group);
  }
  // A selected row gets a 2-pixel navy frame instead of the usual highlight fill, so the item's
  // colour stays visible.
  if (option.state & QStyle::State_Selected) {
    painter->setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r.adjusted(1, 1, -1, -1));
  }
  painter->restore();
}

// An emptied box is given its current value back, so editing cannot finish on blank text.
void TExploreDecimalSpin::fixup(QString& input) const {
  if (input.trimmed().isEmpty()) input = QString::number(value());
}

// ---------------------------------------------------------------- the window

// QWidget's destructor closes the window, which takes the focus from the decimals box whose
// editingFinished would then refresh this window after its own destructor ran.
TWNormal_Form::~TWNormal_Form() {
  // Every child is covered, not only the decimals box, so no child signal can reach this window
  // during teardown.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

TWNormal_Form::TWNormal_Form(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Explore"), QStringLiteral("Explore Form"), 3200) {
  setObjectName(QStringLiteral("TWNormal_Form"));
  // Pages come first because BuildCommands ends in UpdateToolbarState, which reads the main tab
  // widget.
  BuildPages();
  BuildCommands();
  resize(920, 580);
  // The starting size becomes the smallest size the window may be shrunk to.
  minimum_ = size();
  setMinimumSize(minimum_);
  PageControl_Main->setCurrentIndex(PageSelect);
  // The lists are filled before Activated reads the counters and decides whether anything changed
  // since.
  RebuildLists();
  Activated();
}

// The tab order set here is what the page constants used elsewhere (PageSelect, PageDesc,
// PageCustomSelection, PageCustom, PageOutput) index into: Select Data, the five result tables,
// Custom Selection, the Custom table, then Output.
void TWNormal_Form::BuildPages() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  PageControl_Main = new QTabWidget(central);
  PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
  outer->addWidget(PageControl_Main);
  setCentralWidget(central);

  // ---- Select Data ----
  auto* selectPage = new QWidget;
  auto* selectLayout = new QVBoxLayout(selectPage);
  auto* titleRow = new QHBoxLayout;
  Edit_Title = new QLineEdit(selectPage);
  Edit_Title->setObjectName(QStringLiteral("Edit_Title"));
  auto* titleLabel = new QLabel(QStringLiteral("&Title:"), selectPage);
  titleLabel->setBuddy(Edit_Title);
  titleRow->addWidget(titleLabel);
  titleRow->addWidget(Edit_Title, 1);
  selectLayout->addLayout(titleRow);
  auto* kindRow = new QHBoxLayout;
  RadioButton_Column = new QRadioButton(QStringLiteral("Column Analysis"), selectPage);
  RadioButton_Column->setObjectName(QStringLiteral("RadioButton_Column"));
  RadioButton_Reference = new QRadioButton(QStringLiteral("Reference Analysis"), selectPage);
  RadioButton_Reference->setObjectName(QStringLiteral("RadioButton_Reference"));
  RadioButton_Column->setChecked(true);
  kindRow->addWidget(RadioButton_Column);
  kindRow->addWidget(RadioButton_Reference);
  kindRow->addStretch(1);
  selectLayout->addLayout(kindRow);
  // Stack index 0 is column analysis, 1 is reference analysis and 2 is the single-column page;
  // HasSelection, SetAnalysisKind, CurrentOptions and Activated test these numbers directly.
  PageControl_Select = new QStackedWidget(selectPage);
  PageControl_Select->setObjectName(QStringLiteral("PageControl_Select"));
  // Column analysis.
  ColumnPicker = new TDualListPicker(QStringLiteral("Analysis Variables"));
  ListBox_ColVar = ColumnPicker->Source;
  ListBox_ColVar->setObjectName(QStringLiteral("ListBox_ColVar"));
  ListBox_AnalysisVar = ColumnPicker->Target;
  ListBox_AnalysisVar->setObjectName(QStringLiteral("ListBox_AnalysisVar"));
  PageControl_Select->addWidget(ColumnPicker);
  // Reference analysis: the dependent variable above the independent ones.
  auto* refPage = new QWidget;
  auto* refLayout = new QVBoxLayout(refPage);
  refLayout->setContentsMargins(0, 0, 0, 0);
  ReferencePicker = new TDualListPicker(QStringLiteral("Independent Variables"));
  DataVarList = ReferencePicker->Source;
  DataVarList->setObjectName(QStringLiteral("DataVarList"));
  IndVarList = ReferencePicker->Target;
  IndVarList->setObjectName(QStringLiteral("IndVarList"));
  // The dependent variable is chosen from DataVarList, the same source list the independent picker
  // draws from.
  DependentPicker = new TSingleVarPicker(DataVarList, refPage);
  Edit_Measure = DependentPicker->Box;
  Edit_Measure->setObjectName(QStringLiteral("Edit_Measure"));
  SpeedButton_DepVar = DependentPicker->SelectBtn;
  SpeedButton_DepVar->setObjectName(QStringLiteral("SpeedButton_DepVar"));
  auto* depRow = new QHBoxLayout;
  depRow->addStretch(1);
  depRow->addWidget(new QLabel(QStringLiteral("Dependent Variable"), refPage));
  depRow->addWidget(DependentPicker, 1);
  refLayout->addLayout(depRow);
  refLayout->addWidget(ReferencePicker, 1);
  PageControl_Select->addWidget(refPage);
  // Single column.
  auto* singlePage = new QWidget;
  auto* singleLayout = new QVBoxLayout(singlePage);
  auto* singleLabel = HeadingLabel(QStringLiteral("Single Column to Analyze"), singlePage);
  singleLabel->setAlignment(Qt::AlignCenter);
  singleLayout->addWidget(singleLabel, 1);
  PageControl_Select->addWidget(singlePage);
  selectLayout->addWidget(PageControl_Select, 1);
  PageControl_Main->addTab(selectPage, QStringLiteral("Select Data"));

  // ---- Result pages ----
  const QString tabs[ExplorePageCount] = {
      QStringLiteral("Descriptives"),    QStringLiteral("Quartiles"),
      QStringLiteral("Normality Tests"), QStringLiteral("Conf. Int."),
      QStringLiteral("Nat. Tol."),       QStringLiteral("Custom")};
  const QString gridNames[ExplorePageCount] = {
      QStringLiteral("StringGrid_Desc"), QStringLiteral("StringGrid_Quart"),
      QStringLiteral("StringGrid_Norm"), QStringLiteral("StringGrid_CI"),
      QStringLiteral("StringGrid_NT"),   QStringLiteral("StringGrid_Custom")};
  // Built in TExplorePage order, so Headings[k] and Grids[k] are indexed by table kind and not by
  // tab position.
  std::array<QWidget*, ExplorePageCount> resultPages{};
  for (int k = 0; k < ExplorePageCount; ++k) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* headingRow = new QHBoxLayout;
    Headings[k] = HeadingLabel(QString(), page);
    Headings[k]->setObjectName(QStringLiteral("Heading%1").arg(k));
    headingRow->addWidget(Headings[k], 1);
    // Only the confidence-interval and natural-tolerance pages get a pooled-variance box; toggling
    // it recomputes the visible table.
    if (k == static_cast<int>(TExplorePage::ConfInt) ||
        k == static_cast<int>(TExplorePage::NatTol)) {
      auto* pool = new QCheckBox(QStringLiteral("&Use Pooled Variance"), page);
      pool->setObjectName(k == static_cast<int>(TExplorePage::ConfInt)
                              ? QStringLiteral("CheckBox_Pool")
                              : QStringLiteral("CheckBox_PoolNT"));
      (k == static_cast<int>(TExplorePage::ConfInt) ? CheckBox_Pool : CheckBox_PoolNT) = pool;
      headingRow->addWidget(pool);
      connect(pool, &QCheckBox::toggled, this, [this] { Refresh(); });
    }
    layout->addLayout(headingRow);
    Grids[k] = new TResultGrid(page);
    Grids[k]->setObjectName(gridNames[k]);
    layout->addWidget(Grids[k], 1);
    // Enter in any grid recomputes, and a font wheel step in one grid resizes the font of every
    // grid.
    connect(Grids[k], &TResultGrid::EnterPressed, this, [this] { Refresh(); });
    connect(Grids[k], &TResultGrid::FontWheel, this, [this](int d) { StepFonts(d); });
    resultPages[k] = page;
  }
  // These aliases depend on TExplorePage listing Descriptives, Quartiles, Normality, CI, NT and
  // Custom in that order.
  StringGrid_Desc = Grids[0];
  StringGrid_Quart = Grids[1];
  StringGrid_Norm = Grids[2];
  StringGrid_CI = Grids[3];
  StringGrid_NT = Grids[4];
  StringGrid_Custom = Grids[5];
  // Custom's result tab is left out here and added after the Custom Selection tab, so the user
  // passes the choice before the table.
  for (int k = 0; k < static_cast<int>(TExplorePage::Custom); ++k)
    PageControl_Main->addTab(resultPages[k], tabs[k]);

  // ---- Custom Selection ----
  auto* customSelPage = new QWidget;
  auto* customSelLayout = new QVBoxLayout(customSelPage);
  customSelLayout->addWidget(
      HeadingLabel(QStringLiteral("Selection of Custom Statistics"), customSelPage));
  CheckListBox_Custom = new QListWidget(customSelPage);
  CheckListBox_Custom->setObjectName(QStringLiteral("CheckListBox_Custom"));
  CheckListBox_Custom->setItemDelegate(new TCustomItemDelegate(CheckListBox_Custom));
  CheckListBox_Custom->setUniformItemSizes(true);
  // Each item's UserRole index k is what the delegate reads to find its colour and group.
  for (int k = 0; k < CustomItemCount; ++k) {
    auto* item = new QListWidgetItem(U(CustomItems()[k].ShortName), CheckListBox_Custom);
    item->setData(Qt::UserRole, k);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // The filter lets Enter toggle a check here instead of reaching keyPressEvent, where it would
  // recompute.
  CheckListBox_Custom->installEventFilter(this);
  customSelLayout->addWidget(CheckListBox_Custom, 1);
  auto* resetRow = new QHBoxLayout;
  Button_Reset = new QPushButton(QStringLiteral("&Reset"), customSelPage);
  Button_Reset->setObjectName(QStringLiteral("Button_Reset"));
  resetRow->addWidget(Button_Reset);
  resetRow->addStretch(1);
  customSelLayout->addLayout(resetRow);
  PageControl_Main->addTab(customSelPage, QStringLiteral("Custom Selection"));
  PageControl_Main->addTab(resultPages[static_cast<int>(TExplorePage::Custom)], tabs[5]);

  // ---- Output ----
  auto* outputPage = new QWidget;
  auto* outputLayout = new QVBoxLayout(outputPage);
  outputLayout->addWidget(HeadingLabel(QStringLiteral("Output Report"), outputPage));
  auto* title2Row = new QHBoxLayout;
  Edit_Title2 = new QLineEdit(outputPage);
  Edit_Title2->setObjectName(QStringLiteral("Edit_Title2"));
  auto* title2Label = new QLabel(QStringLiteral("&Title:"), outputPage);
  title2Label->setBuddy(Edit_Title2);
  title2Row->addWidget(title2Label);
  title2Row->addWidget(Edit_Title2, 1);
  outputLayout->addLayout(title2Row);
  CheckListBox_Output = new QListWidget(outputPage);
  CheckListBox_Output->setObjectName(QStringLiteral("CheckListBox_Output"));
  // These captions are in ExploreTableNames order; CurrentOptions maps the checked rows to table
  // names by index.
  const char* sections[] = {"Descriptives",         "Quartiles",         "Normality Tests",
                            "Confidence Intervals", "Natural Tolerance", "Custom "};
  for (const char* s : sections) {
    auto* item = new QListWidgetItem(QString::fromLatin1(s), CheckListBox_Output);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // The command line's default report is the descriptives; the page starts the same.
  CheckListBox_Output->item(0)->setCheckState(Qt::Checked);
  // The list is capped at eight rows' height so the Print button stays close below it.
  CheckListBox_Output->setMaximumHeight(8 * CheckListBox_Output->sizeHintForRow(0));
  outputLayout->addWidget(CheckListBox_Output);
  auto* printRow = new QHBoxLayout;
  Button_Print = new QPushButton(QStringLiteral("&Print"), outputPage);
  Button_Print->setObjectName(QStringLiteral("Button_Print"));
  printRow->addWidget(Button_Print);
  printRow->addStretch(1);
  outputLayout->addLayout(printRow);
  outputLayout->addStretch(1);
  PageControl_Main->addTab(outputPage, QStringLiteral("Output"));

  // ---- Status bar ----
  for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanels[i]->hide();
    statusBar()->addWidget(StatusPanels[i], i + 1 == StatusPanels.size() ? 1 : 0);
  }

  // ---- Events of the pages ----
  connect(ColumnPicker, &TDualListPicker::Moved, this, &TWNormal_Form::SelectionChanged);
  connect(ReferencePicker, &TDualListPicker::Moved, this, &TWNormal_Form::SelectionChanged);
  connect(DependentPicker, &TSingleVarPicker::Changed, this, &TWNormal_Form::SelectionChanged);
  // Only the button that turns on acts, so a single switch does not run SetAnalysisKind twice.
  connect(RadioButton_Column, &QRadioButton::toggled, this, [this](bool on) {
    if (on) SetAnalysisKind(false);
  });
  connect(RadioButton_Reference, &QRadioButton::toggled, this, [this](bool on) {
    if (on) SetAnalysisKind(true);
  });
  connect(Edit_Title, &QLineEdit::textEdited, this, &TWNormal_Form::TitleEdited);
  connect(Edit_Title2, &QLineEdit::textEdited, this, &TWNormal_Form::TitleEdited);
  // Checking or unchecking a custom item can show or hide the Custom result tab.
  connect(CheckListBox_Custom, &QListWidget::itemChanged, this, [this] { UpdatePageVisibility(); });
  connect(Button_Reset, &QPushButton::clicked, this, [this] { UpdatePageVisibility(); });
  connect(Button_Print, &QPushButton::clicked, this, &TWNormal_Form::OutputPrintClick);
  // Changing tabs recomputes the table just shown and enables Save, Print and Copy only on result
  // tabs.
  connect(PageControl_Main, &QTabWidget::currentChanged, this, [this] {
    UpdateToolbarState();
    Refresh();
  });
}

void TWNormal_Form::BuildCommands() {
  // The common window's menus give way to this window's own; its actions are reused.
  for (QMenu* m : {FileMenu, EditMenu, ViewMenu, HelpMenu}) delete m;
  menuBar()->clear();
  ToolBar->clear();
  // The toolbar was cleared, so the resize button no longer exists and its action is disabled.
  ToolButton_Resize = nullptr;
  ResizeAction->setEnabled(false);

  TDataEditorHooks& hooks = DataEditorHooks();
  ProcessIfAction = Command(this, QStringLiteral("Process &If"), QStringLiteral("Process If"), {},
                            QKeySequence(Qt::Key_F8));
  // Process If runs the data editor's hook when one is installed, then shows the new condition and
  // recomputes with it.
  connect(ProcessIfAction, &QAction::triggered, this, [this] {
    if (DataEditorHooks().ProcessIf) DataEditorHooks().ProcessIf();
    UpdateStatusBar();
    Refresh();
  });
  // Save As is reused as Save; the base class's handlers are disconnected first so that triggering
  // it runs only SaveClick.
  SaveAction = SaveAsAction;
  SaveAction->setText(QStringLiteral("&Save Output Text"));
  SaveAction->setToolTip(QStringLiteral("Save"));
  disconnect(SaveAction, &QAction::triggered, this, nullptr);
  connect(SaveAction, &QAction::triggered, this, &TWNormal_Form::SaveClick);
  PrintAction->setText(QStringLiteral("&Print"));
  disconnect(PrintAction, &QAction::triggered, this, nullptr);
  connect(PrintAction, &QAction::triggered, this, &TWNormal_Form::PrintClick);
  HideAction->setText(QStringLiteral("&Hide Form"));
  ReturnAction->setText(QStringLiteral("&Return to Main Form"));

  CopyGridAction = Command(this, QStringLiteral("&Copy Grid"), QStringLiteral("Copy"), {},
                           QKeySequence(Qt::CTRL | Qt::Key_C));
  CopyGridAction->setObjectName(QStringLiteral("CopyGrid"));
  CopyButtonAction = Command(this, QStringLiteral("Copy"), QStringLiteral("Copy"),
                             ExploreIcon(TExploreGlyph::Copy));
  // Both copy actions copy the grid of the current tab and do nothing on other tabs.
  for (QAction* a : {CopyGridAction, CopyButtonAction})
    connect(a, &QAction::triggered, this, [this] {
      if (TResultGrid* g = CurrentGrid()) g->CopyToClipboard();
    });
  IncreaseFontAction =
      Command(this, QStringLiteral("&Increase Font"), QStringLiteral("Increase Font"), {},
              QKeySequence(Qt::CTRL | Qt::Key_I));
  connect(IncreaseFontAction, &QAction::triggered, this, [this] { StepFonts(1); });
  DecreaseFontAction =
      Command(this, QStringLiteral("&Decrease Font"), QStringLiteral("Decrease Font"), {},
              QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(DecreaseFontAction, &QAction::triggered, this, [this] { StepFonts(-1); });
  SelectAllGridAction = Command(this, QStringLiteral("Select &All"), QStringLiteral("Select All"),
                                {}, QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(SelectAllGridAction, &QAction::triggered, this, [this] {
    if (TResultGrid* g = CurrentGrid()) g->SelectBody();
  });
  MinWidthsAction = Command(this, QStringLiteral("Minimize Column &Widths"),
                            QStringLiteral("Minimize Column Widths"));
  MinWidthsAction->setCheckable(true);
  // Checked means narrow columns of 10 instead of 64; the normality grid keeps its fixed width of
  // 40 either way.
  connect(MinWidthsAction, &QAction::toggled, this, [this](bool on) {
    ColumnWidth = on ? 10 : 64;
    Refresh();
  });

  PlotsAction = Command(this, QStringLiteral("&Plots"), QStringLiteral("Plots"),
                        ExploreIcon(TExploreGlyph::Plots));
  PlotsAction->setObjectName(QStringLiteral("PlotsAction"));
  connect(PlotsAction, &QAction::triggered, this, &TWNormal_Form::PlotsClick);
  VarChartsAction =
      Command(this, QStringLiteral("&Variables Control Charts"),
              QStringLiteral("Variables Control Charts"), ExploreIcon(TExploreGlyph::Charts));
  VarChartsAction->setObjectName(QStringLiteral("VarChartsAction"));
  connect(VarChartsAction, &QAction::triggered, this, &TWNormal_Form::VarChartsClick);
  HistogramsAction = Command(this, QStringLiteral("&Histograms"), QStringLiteral("Histograms"),
                             ExploreIcon(TExploreGlyph::Histograms));
  HistogramsAction->setObjectName(QStringLiteral("HistogramsAction"));
  connect(HistogramsAction, &QAction::triggered, this, &TWNormal_Form::HistogramsClick);
  FrequenciesAction =
      Command(this, QStringLiteral("&Frequencies"), QStringLiteral("Frequency Plots"),
              ExploreIcon(TExploreGlyph::Frequencies));
  FrequenciesAction->setObjectName(QStringLiteral("FrequenciesAction"));
  connect(FrequenciesAction, &QAction::triggered, this, &TWNormal_Form::FrequenciesClick);

  // The action has no menu or toolbar entry; adding it to the window is what makes F9 work
  // anywhere in it.
  RefreshAction = new QAction(this);
  RefreshAction->setShortcut(QKeySequence(Qt::Key_F9));
  addAction(RefreshAction);
  connect(RefreshAction, &QAction::triggered, this, [this] { Refresh(); });

  ContentsAction->setText(QStringLiteral("Help &Contents"));
  HelpAction->setText(QStringLiteral("&Help on Explore Form"));

  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  FileMenu->addActions({SaveAction, PrintAction});
  const TDataFileCommands dataCommands = AddDataFileCommands(
      QString::fromLatin1(CallerName),
      {QStringLiteral("&New"), QStringLiteral("&Open File"), QStringLiteral("&Data Editor")});
  NewAction = dataCommands.New;
  OpenDataAction = dataCommands.Open;
  DataEditorAction = dataCommands.Editor;
  NewAction->setToolTip(QStringLiteral("New Data"));
  OpenDataAction->setToolTip(QStringLiteral("Open Data File"));
  OpenDataAction->setIcon(ExploreIcon(TExploreGlyph::Open));
  DataEditorAction->setIcon(ExploreIcon(TExploreGlyph::Editor));
  for (QAction* a : {NewAction, OpenDataAction, DataEditorAction}) a->setStatusTip(a->toolTip());
  // New also rebuilds the variable lists; opening a file hides the graph windows.
  connect(NewAction, &QAction::triggered, this, [this] {
    RebuildLists();
    Activated();
  });
  connect(OpenDataAction, &QAction::triggered, this, [this] { HideGraphWindows(); });
  const QList<QAction*> items = FileMenu->actions();  // after Data Editor
  // Places Process If right after Data Editor; if Data Editor were last, value() yields null and
  // insertAction then appends at the end.
  FileMenu->insertAction(items.value(items.indexOf(DataEditorAction) + 1), ProcessIfAction);
  FileMenu->addSeparator();
  FileMenu->addActions({HideAction, ReturnAction});
  AddRecentFileItems(FileMenu, this, [this] { HideGraphWindows(); });
  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  EditMenu->addActions(
      {CopyGridAction, IncreaseFontAction, DecreaseFontAction, SelectAllGridAction});
  EditMenu->addSeparator();
  EditMenu->addAction(MinWidthsAction);
  EditMenu->addSeparator();
  EditMenu->addAction(CopyCommandLineAction);
  GraphsMenu = menuBar()->addMenu(QStringLiteral("&Graphs"));
  GraphsMenu->addActions({PlotsAction, VarChartsAction, HistogramsAction, FrequenciesAction});
  HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  HelpMenu->addActions({ContentsAction, HelpAction});
  ViewMenu = nullptr;

  ToolBar->addAction(ReturnAction);
  ToolBar->addSeparator();
  ToolBar->addActions({OpenDataAction, DataEditorAction});
  ToolBar->addSeparator();
  ToolBar->addActions({SaveAction, PrintAction, CopyButtonAction});
  ToolBar->addSeparator();
  ToolBar->addActions({PlotsAction, VarChartsAction, HistogramsAction, FrequenciesAction});
  ToolBar->addSeparator();
  ToolBar->addActions({MainFormAction, HelpAction});
  ToolBar->addSeparator();
  ToolBar->addAction(HideAction);
  ToolBar->addSeparator();

  // "&Decimals:" and "&Conf:" beside the commands.
  DecimalSpinEdit = new TExploreDecimalSpin(ToolBar);
  DecimalSpinEdit->setObjectName(QStringLiteral("DecimalSpinEdit"));
  // Decimals range over 0 to 9 and start at the shared Decimals setting.
  DecimalSpinEdit->setRange(0, 9);
  DecimalSpinEdit->setValue(Decimals);
  SetKeyFilter(DecimalSpinEdit, IntegerSpinKeyFilter);
  auto* decLabel = new QLabel(QStringLiteral(" &Decimals: "), ToolBar);
  decLabel->setBuddy(DecimalSpinEdit);
  ConfComboBox = new QComboBox(ToolBar);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  ConfComboBox->setEditable(true);
  ConfComboBox->setInsertPolicy(QComboBox::NoInsert);
  ConfComboBox->addItems({QStringLiteral("90"), QStringLiteral("95"), QStringLiteral("99")});
  // Index 1 makes 95 the starting level; the box is editable, and typed text is not added to the
  // list.
  ConfComboBox->setCurrentIndex(1);
  ConfComboBox->setMinimumContentsLength(4);
  SetKeyFilter(ConfComboBox->lineEdit(), PosRealComboFilter);
  auto* confLabel = new QLabel(QStringLiteral(" &Conf: "), ToolBar);
  confLabel->setBuddy(ConfComboBox);
  ToolBar->addWidget(decLabel);
  ToolBar->addWidget(DecimalSpinEdit);
  ToolBar->addWidget(confLabel);
  ToolBar->addWidget(ConfComboBox);

  connect(DecimalSpinEdit, &QSpinBox::valueChanged, this, [this](int v) {
    // A box cleared while typing is ignored here so Decimals keeps its last value; editingFinished
    // then puts that value back.
    if (DecimalSpinEdit->text().trimmed().isEmpty()) return;
    Decimals = v;
    Refresh();
  });
  connect(DecimalSpinEdit, &QSpinBox::editingFinished, this, [this] {
    if (DecimalSpinEdit->text().trimmed().isEmpty()) DecimalSpinEdit->setValue(Decimals);
  });
  // Runs on each keystroke, but ConfChanged recomputes only when the text is a level between 0 and
  // 100.
  connect(ConfComboBox, &QComboBox::currentTextChanged, this, [this] { ConfChanged(); });

  for (QAction* a : {NewAction, OpenDataAction, DataEditorAction}) a->setEnabled(hooks.Available());
  ProcessIfAction->setEnabled(static_cast<bool>(hooks.ProcessIf));
  UpdateToolbarState();
}

// ---------------------------------------------------------------- state

bool TWNormal_Form::HasSelection() const {
  if (PageControl_Select->currentIndex() == 2) return true;
  if (RadioButton_Reference->isChecked())
    return DependentPicker->Column() > 0 && IndVarList->count() > 0;
  return ListBox_AnalysisVar->count() > 0;
}

// Bounded by both the list size and CustomItemCount; entries past the list stay false.
TCustomChecks TWNormal_Form::CustomChecks() const {
  TCustomChecks checks{};
  for (int i = 0; i < CheckListBox_Custom->count() && i < CustomItemCount; ++i)
    checks[i] = CheckListBox_Custom->item(i)->checkState() == Qt::Checked;
  return checks;
}

void TWNormal_Form::UpdatePageVisibility() {
  const bool any = HasSelection();
  // Every tab from Descriptives to Output shows only with a selection, and the Custom table
  // additionally needs a checked item.
  for (int p = PageDesc; p <= PageOutput; ++p) PageControl_Main->setTabVisible(p, any);
  PageControl_Main->setTabVisible(PageCustom, any && AnyCustomChecked(CustomChecks()));
  for (QAction* a : {PlotsAction, VarChartsAction, HistogramsAction}) a->setEnabled(any);
  // Frequencies also needs a registered frequency-plots form.
  FrequenciesAction->setEnabled(any && HasForm(FrequencyPlotsCommand));
}

void TWNormal_Form::UpdateToolbarState() {
  const bool result = IsResultPage(PageControl_Main->currentIndex());
  for (QAction* a : {SaveAction, PrintAction, CopyButtonAction}) a->setEnabled(result);
  CopyGridAction->setVisible(result);
  SelectAllGridAction->setVisible(result);
}

TResultGrid* TWNormal_Form::CurrentGrid() const {
  const int page = PageControl_Main->currentIndex();
  if (!IsResultPage(page)) return nullptr;
  // PageCustom maps to the last grid; other result tabs count from the Descriptives tab, so the
  // tab right after Descriptives maps to Grids[1].
  return Grids[page == PageCustom ? static_cast<int>(TExplorePage::Custom) : page - PageDesc];
}

void TWNormal_Form::SetStatusText(int panel, const QString& text) {
  // Stores the text and redraws all panels, since one panel's width or visibility affects the
  // filler.
  statusTexts_[panel] = text;
  UpdateStatusBar();
}

void TWNormal_Form::UpdateStatusBar() {
  const auto missing = MissingConditionTexts();
  std::string m;
  // Missing-value rules are joined with ", ", e.g. "A, B" becomes "Missing: A, B".
  for (std::size_t i = 0; i < missing.size(); ++i) m += (i ? ", " : "") + missing[i];
  statusTexts_[1] = m.empty() ? QString() : QStringLiteral("Missing: ") + U(m);
  statusTexts_[2] = TransformRec.no != TransformNone
                        ? QStringLiteral("Transform: ") + U(TransformFormulaText())
                        : QString();
  const auto pi = ProcessIfConditionTexts();
  // At most the first two Process If conditions are shown, joined by ProcessIfJoin.
  statusTexts_[3] = pi.empty() ? QString()
                               : QStringLiteral("Process If: ") + U(pi[0]) +
                                     (pi.size() > 1 ? U(ProcessIfJoin() + pi[1]) : QString());
  int shown = 0;
  for (int i = 0; i < 4; ++i) {
    QLabel* panel = StatusPanels[i];
    if (statusTexts_[i].isEmpty()) {
      panel->hide();
      panel->clear();
      continue;
    }
    const QString text = QStringLiteral(" ") + statusTexts_[i];
    panel->setText(text);
    // Each shown panel is sized to its text plus 10 pixels and both frame widths, so panels do not
    // stretch.
    panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(text) + 10 +
                         2 * panel->frameWidth());
    panel->show();
    ++shown;
  }
  // The filler panel shows only when at least two text panels are visible.
  StatusPanels[4]->setVisible(shown >= 2);
}

// ---------------------------------------------------------------- selection

void TWNormal_Form::SelectionChanged() {
  // Code-driven changes made while building_ is set do not count as user selections.
  if (building_) return;
  UpdatePageVisibility();
  SetStatusText(0, QString());
  // Open graph windows belong to the old selection, so they are hidden.
  HideGraphWindows();
}

void TWNormal_Form::SetAnalysisKind(bool reference) {
  // With the reference button disabled (single-column data) no switch happens; choosing the page
  // already shown changes nothing.
  if (building_ || !RadioButton_Reference->isEnabled()) return;
  const int page = reference ? 1 : 0;
  if (PageControl_Select->currentIndex() == page) return;
  PageControl_Select->setCurrentIndex(page);
  SetStatusText(0, QString());
  UpdatePageVisibility();
}

// Refills both pickers from the current data, clears the dependent variable and returns to the
// Select Data tab with column analysis; every earlier choice is lost.
void TWNormal_Form::RebuildLists() {
  // Muted so the picker and radio-button signals below do not reach SelectionChanged or
  // SetAnalysisKind halfway through.
  building_ = true;
  DependentPicker->Clear(false);
  ColumnPicker->Fill(DataList());
  ReferencePicker->Fill(DataList());
  PageControl_Main->setCurrentIndex(PageSelect);
  PageControl_Select->setCurrentIndex(0);
  RadioButton_Column->setChecked(true);
  building_ = false;
  HideGraphWindows();
  UpdatePageVisibility();
}

void TWNormal_Form::HideGraphWindows() {
  for (QWidget* w : {plots_.data(), histograms_.data(), frequencies_.data()})
    if (w) w->hide();
}

void TWNormal_Form::TitleEdited(const QString& text) {
  // The two title boxes are one title.
  QLineEdit* other = sender() == Edit_Title ? Edit_Title2 : Edit_Title;
  if (other->text() != text) other->setText(text);
  // The edited text also becomes the shared report title used for printing.
  SharedReportTitle() = text.toStdString();
}

// Only a number strictly between 0 and 100 is stored in the shared confidence setting: "99.5" is
// accepted, while "100", "0" and "abc" return false and leave the previous level in force.
bool TWNormal_Form::ReadConf() {
  const QString text = ConfComboBox->currentText().trimmed();
  bool ok = false;
  const double v = text.toDouble(&ok);
  // A level of 0 or 100% and beyond has no interval: the last good level stays.
  if (!ok || !(v > 0 && v < 100)) return false;
  SharedConfI().SetConfText(text.toStdString());
  return true;
}

void TWNormal_Form::ConfChanged() {
  if (ReadConf()) Refresh();
}

// ---------------------------------------------------------------- the run and its tables

TOptions TWNormal_Form::CurrentOptions() const {
  TOptions o;
  auto list = [](const std::vector<int>& columns) {
    std::string text;
    for (int c : columns) text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
  };
  // Columns by number: a name may look like another column's number.
  if (PageControl_Select->currentIndex() == 2) {
    // A single-column data set always analyses column 1.
    o["analysis-variables"] = "1";
  } else if (RadioButton_Reference->isChecked()) {
    // Without a dependent column the key is left out, leaving validation to reject the options.
    if (DependentPicker->Column() > 0)
      o["dependent-variable"] = std::to_string(DependentPicker->Column());
    o["independent-variables"] = list(ListColumns(IndVarList));
  } else {
    o["analysis-variables"] = list(ListColumns(ListBox_AnalysisVar));
  }
  o["title"] = Edit_Title->text().toStdString();
  const TCustomChecks custom = CustomChecks();
  std::string tables, items;
  for (int i = 0; i < ExplorePageCount && i < CheckListBox_Output->count(); ++i) {
    if (CheckListBox_Output->item(i)->checkState() != Qt::Checked) continue;
    // The report leaves the Custom table out while no item is checked.
    if (i == static_cast<int>(TExplorePage::Custom) && !AnyCustomChecked(custom)) continue;
    tables += (tables.empty() ? "" : ",") + std::string(ExploreTableNames[i]);
  }
  // Tables follow the Output page's checks in ExploreTableNames order, so Descriptives plus
  // Quartiles gives their two names joined by a comma.
  o["tables"] = tables;
  for (int i = 0; i < CustomItemCount; ++i)
    if (custom[static_cast<std::size_t>(i)])
      items += (items.empty() ? "" : ",") + std::to_string(i);
  o["custom"] = items;
  o["use-pooled-variance"] = CheckBox_Pool->isChecked() ? "1" : "0";
  o["use-pooled-variance-nt"] = CheckBox_PoolNT->isChecked() ? "1" : "0";
  // The last level the box accepted.
  const QString typed = ConfComboBox->currentText().trimmed();
  bool ok = false;
  const double level = typed.toDouble(&ok);
  // An invalid typed level falls back to the stored one, e.g. a stored conf of 0.95 is written as
  // "95".
  o["conf"] = ok && level > 0 && level < 100 ? typed.toStdString()
                                             : FormatGeneral(100 * SharedConfI().conf);
  o["decimals"] = std::to_string(Decimals);
  return o;
}

// Turns the current options, with the tables replaced by the given ones, into validated inputs; a
// missing command, failed validation or a refusal each beep and return false.
bool TWNormal_Form::BuildInputs(const std::string& tables, TExploreInputs& in) {
  TOptions options = CurrentOptions();
  options["tables"] = tables;
  TDataList& list = DataList();
  if (list.DataChanged) list.UpdateData();
  const TAnalysis* analysis = AnalysisRegistry().Find(ExploreCommand);
  if (!analysis) {
    Beep();
    return false;
  }
  TValidation v = ValidateOptions(*analysis, options, &list);
  if (!v.Ok) {
    Beep();
    return false;
  }
  in = ExploreInputsFrom(v.Values, list, CurrentDataRules());
  if (!in.Refusal.empty()) {
    Beep();
    return false;
  }
  const TExploreSelection& sel = in.Selection;
  const TRunInfo& ri = in.Run;
  // The title from the validated selection becomes the shared report title.
  SharedReportTitle() = sel.Title;
  QString analysed;
  // Panel 0 names what was analysed: "Measure (Group)" for reference analysis, the column's name
  // for one variable and "Variable List" for several.
  if (sel.Reference())
    analysed = U(ri.MeasureName) + QStringLiteral(" (") + U(ri.GroupName) + QStringLiteral(")");
  else if (PageControl_Select->currentIndex() == 2)
    analysed = U(list.ColumnName(1));
  else if (sel.AnalysisVariables.size() == 1)
    analysed = U(list.ColumnName(sel.AnalysisVariables[0]));
  else
    analysed = QStringLiteral("Variable List");
  SetStatusText(0, analysed);
  return true;
}

bool TWNormal_Form::BuildRun(TRunInfo& ri) {
  TExploreInputs in;
  // The Descriptives table is requested only so that validation passes whatever the Output page
  // has checked; only the run info is kept.
  if (!BuildInputs(ExploreTableNames[0], in)) return false;
  ri = in.Run;
  return true;
}

TExploreOptions TWNormal_Form::Options(const TExploreInputs& in) {
  TExploreOptions o = in.Report.Options;
  // Each exponential-test request builds a TExponentialTestMonitor on this window and returns what
  // its Run gives.
  o.ExponentialP = [this](int n, double t, const std::string& label) {
    TExponentialTestMonitor monitor(this);
    return monitor.Run(n, t, label);
  };
  return o;
}

// Computes only the table of the visible tab; on other tabs it does nothing, so hidden result
// pages keep their last contents until shown.
void TWNormal_Form::Refresh() {
  const int page = PageControl_Main->currentIndex();
  if (!IsResultPage(page)) return;
  // PageCustom maps to the last table kind, other tabs count from Descriptives, as in CurrentGrid.
  const auto which =
      static_cast<TExplorePage>(page == PageCustom ? ExplorePageCount - 1 : page - PageDesc);
  TExploreInputs in;
  if (!BuildInputs(ExploreTableNames[static_cast<int>(which)], in)) {
    // The Custom page without an item: the items are chosen first.
    if (which == TExplorePage::Custom && !AnyCustomChecked(CustomChecks()))
      PageControl_Main->setCurrentIndex(PageCustomSelection);
    return;
  }
  const TExploreTable table = ComputeExploreTable(which, DataList(), in.Run, Options(in));
  const int k = static_cast<int>(which);
  Headings[k]->setText(U(table.Heading));
  // The print heading is kept on the label so PrintClick can use it later without recomputing.
  Headings[k]->setProperty("PrintHeading", U(table.PrintHeading));
  Grids[k]->SetGrid(ExploreGrid(table.Values),
                    which == TExplorePage::NormalityTests ? 40 : ColumnWidth);
}

void TWNormal_Form::StepFonts(int delta) {
  for (TResultGrid* g : Grids) g->StepFont(delta);
}

// ---------------------------------------------------------------- activation

void TWNormal_Form::Activated() {
  // Brings the stored confidence level up to date with the box before any table is computed.
  ReadConf();
  TDataList& list = DataList();
  // Counter by counter: a weighted sum of them can take one change for none.
  const TChangeStamp now = CurrentChangeStamp();
  const std::pair columns{now.NewData, now.ColumnsChange}, changed{now.NewData, now.DataChange};
  // The column pair changes with new data or a change of columns, and either one rebuilds the
  // lists.
  if (columns != seenColumns_) {
    // Another data set: the variable last analysed belongs to the old one.
    if (columns.first != seenColumns_.first) statusTexts_[0].clear();
    seenColumns_ = columns;
    RebuildLists();
  }
  const bool haveData = list.HaveData();
  // Without data the Select Data page is disabled and its kind buttons and picker stack are
  // hidden.
  PageControl_Main->widget(PageSelect)->setEnabled(haveData);
  for (QWidget* w :
       {static_cast<QWidget*>(RadioButton_Column), static_cast<QWidget*>(RadioButton_Reference),
        static_cast<QWidget*>(PageControl_Select)})
    w->setVisible(haveData);
  const std::string& name = DataEditor.DataFilename;
  setWindowTitle(name.empty() ? QStringLiteral("Explore")
                              : QStringLiteral("Explore - ") + QFileInfo(U(name)).fileName());
  if (list.DataChanged) list.UpdateData();
  // One column with more than two cases switches to the single-column page and disables reference
  // analysis, which needs a second column.
  if (list.MaxCol() == 1 && list.Ncount > 2) {
    building_ = true;
    PageControl_Select->setCurrentIndex(2);
    RadioButton_Column->setChecked(true);
    RadioButton_Reference->setEnabled(false);
    building_ = false;
  } else {
    RadioButton_Reference->setEnabled(true);
    // Data that no longer fits the single-column page is returned to column analysis.
    if (PageControl_Select->currentIndex() == 2) {
      building_ = true;
      PageControl_Select->setCurrentIndex(0);
      RadioButton_Column->setChecked(true);
      building_ = false;
    }
  }
  UpdatePageVisibility();
  TDataEditorHooks& hooks = DataEditorHooks();
  for (QAction* a : {NewAction, OpenDataAction, DataEditorAction}) a->setEnabled(hooks.Available());
  ProcessIfAction->setEnabled(static_cast<bool>(hooks.ProcessIf));
  // The visible result table is recomputed only when new data arrived or the values changed since
  // it was last seen.
  if (changed != seenData_) {
    seenData_ = changed;
    if (IsResultPage(PageControl_Main->currentIndex())) Refresh();
  }
  UpdateStatusBar();
}

bool TWNormal_Form::event(QEvent* e) {
  // Activation and show both run Activated before the base class handles the event.
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Activated();
  return TAnalysisForm::event(e);
}

bool TWNormal_Form::eventFilter(QObject* watched, QEvent* e) {
  if (watched == CheckListBox_Custom && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Enter toggles the current item's check and is consumed, so it does not recompute the visible
    // table.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (QListWidgetItem* item = CheckListBox_Custom->currentItem())
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return true;
    }
  }
  return TAnalysisForm::eventFilter(watched, e);
}

void TWNormal_Form::keyPressEvent(QKeyEvent* e) {
  // Enter with no modifier, or only the keypad modifier, recomputes; Shift+Enter and other
  // combinations go to the base class.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      !(e->modifiers() & ~Qt::KeypadModifier)) {
    Refresh();
    return;
  }
  TAnalysisForm::keyPressEvent(e);
}

// ---------------------------------------------------------------- commands

bool TWNormal_Form::SaveGridToFile(const QString& path) {
  TResultGrid* g = CurrentGrid();
  if (!g) return false;
  const std::string bytes = g->SaveText();
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a short write
  // or failed commit reports an error and leaves any old file intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    ShowFileError();
    return false;
  }
  return true;
}

void TWNormal_Form::SaveClick() {
  if (!CurrentGrid()) return;
  QFileDialog dialog(this, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
  // A name typed without an extension gets ".txt".
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveGridToFile(dialog.selectedFiles().front());
}

void TWNormal_Form::PrintClick() {
  TResultGrid* g = CurrentGrid();
  if (!g) return;
  const int page = PageControl_Main->currentIndex();
  const int k = page == PageCustom ? ExplorePageCount - 1 : page - PageDesc;
  // A page never refreshed has no such property, and toString() of the empty value gives an empty
  // heading.
  const std::string heading = Headings[k]->property("PrintHeading").toString().toStdString();
  PrintGrid(g->Grid(), g->MultiSelection(), U(SharedReportTitle()), heading, this);
}

bool TWNormal_Form::OutputInputs(TExploreInputs& in) {
  // With no table checked the print has its heading lines alone, where the command
  // refuses.
  const std::string tables = CurrentOptions()["tables"];
  // With no table checked the first table is asked for only so that validation passes; its
  // sections are cleared on the next line.
  if (!BuildInputs(tables.empty() ? ExploreTableNames[0] : tables, in)) return false;
  if (tables.empty()) in.Report.Sections = {};
  in.Report.Options = Options(in);
  return true;
}

void TWNormal_Form::PrintReportOn(QPrinter& printer) {
  TExploreInputs in;
  if (!OutputInputs(in)) return;
  QPainter painter;
  // If the printer cannot be opened for painting, nothing is printed.
  if (!painter.begin(&printer)) return;
  TQtPageDevice device(printer, painter);
  TMPrinter mp;
  // The layout follows the orientation chosen in the print dialog.
  SetupGridReportJob(mp, device, printer.pageLayout().orientation() == QPageLayout::Landscape);
  PrintExploreReport(mp, DataList(), in.Run, in.Report);
  painter.end();
}

void TWNormal_Form::OutputPrintClick() {
  // The shared font dialog first; cancelling it prints nothing.
  if (!AskTablePrintFont(this)) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(MainForm() ? MainForm()->windowTitle() : windowTitle());
  printer.setPageOrientation(GridPrintOrientation());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The chosen orientation is remembered as the default for the next grid print.
  GridPrintOrientation() = printer.pageLayout().orientation();
  PrintReportOn(printer);
}

void TWNormal_Form::PlotsClick() {
  TRunInfo ri;
  if (!BuildRun(ri)) return;
  // Nothing happens if the form is missing or is not a plot form; otherwise it is remembered so
  // HideGraphWindows can hide it later.
  auto* plots = qobject_cast<TPlot_Form*>(ShowForm(PlotsCommand));
  if (!plots) return;
  plots_ = plots;
  plots->SetReturnTarget(this, QString::fromLatin1(CallerName));
  // The plot window gets the run and the same selection this window validated.
  plots->StartPlots(ri, ExploreSelectionIn(CurrentOptions()));
}

void TWNormal_Form::HistogramsClick() {
  TRunInfo ri;
  if (!BuildRun(ri)) return;
  auto* hist = qobject_cast<THistForm*>(ShowForm(HistogramCommand));
  if (!hist) return;
  // Remembered so a later change of selection or data hides this histogram window.
  histograms_ = hist;
  hist->SetReturnTarget(this, QString::fromLatin1(CallerName));
  hist->StartHistogram(ri, ExploreSelectionIn(CurrentOptions()));
}

void TWNormal_Form::FrequenciesClick() {
  TRunInfo ri;
  if (!BuildRun(ri)) return;
  // The returned window is remembered for hiding, like the plots and histograms windows.
  frequencies_ = ShowFrequencyPlot(this, QString::fromLatin1(CallerName), ri,
                                   ExploreSelectionIn(CurrentOptions()));
}

void TWNormal_Form::VarChartsClick() { ShowForm(VarChartsCommand); }

}  // namespace sorvel
