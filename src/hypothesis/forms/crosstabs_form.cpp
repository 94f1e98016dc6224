/*
 * Builds the Crosstabs window: a contingency table (CT) taken either from two chosen data set
 * columns or typed on the manual page, shown in a grid with totals, with a report of the checked
 * statistics and a chart page. Data flows from Activated through FillCombos and RebuildFromData
 * into CT, then through Redisplay into ShowTable, ColorCells, WriteReport and DrawChart. Typing,
 * pasting and resizing change CT directly. Removals and merges also change CT, but the table
 * before the first edit is kept in snapshot_ and each edit is logged in edits_, so CurrentOptions
 * can restate the table as command options. The filling_ flag stops change handlers while the form
 * writes its own widgets, and quiet_ suppresses the table size question during automatic rebuilds.
 */
#include "hypothesis/forms/crosstabs_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/data_state.h"
#include "data/grid_edit.h"
#include "data/loads.h"
#include "data/start_columns.h"
#include "output/grid_print.h"
#include "output/report_writer.h"
#include "shell/analysis_registry.h"
#include "ui/chart_dialogs.h"
#include "ui/chart_painter.h"
#include "ui/chart_view.h"
#include "ui/data_editor_hooks.h"
#include "ui/grid_printing.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/printing.h"
#include "ui/recent_files_menu.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// Count cells are typed through the cell key filter.
class TCountDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The editor comes from the base delegate; only when it is a line edit does it get the
    // crosstab cell key filter.
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) SetKeyFilter(edit, CrosstabCellKeyFilter);
    return w;
  }
};

// A typed cell: digits only, as the key filter lets them in.
bool ReadCount(const QString& text, std::int64_t& v) {
  const std::string s = text.trimmed().toStdString();
  // At most 18 digits, so the running value stays below 10^18 and cannot overflow the 64-bit
  // count; empty text is no count.
  if (s.empty() || s.size() > 18) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // E.g. "042" reads as 42; any non-digit, such as a sign or decimal point, rejects the whole
    // text.
    v = v * 10 + (c - '0');
  }
  return true;
}

}  // namespace

TForm_Crosstabs::TForm_Crosstabs(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Crosstabs"), QStringLiteral("Crosstabs"), 1860) {
  setObjectName(QStringLiteral("TForm_Crosstabs"));
  auto* central = new QWidget(this);
  auto* outer = new QHBoxLayout(central);

  // Inputs: the two pages, display, statistics.
  auto* left = new QVBoxLayout;
  PageControl_Input = new QTabWidget(central);
  PageControl_Input->setObjectName(QStringLiteral("PageControl_Input"));
  auto* filePage = new QWidget;
  auto* fileGrid = new QGridLayout(filePage);
  ComboBox_Rows = new QComboBox(filePage);
  ComboBox_Rows->setObjectName(QStringLiteral("ComboBox_Rows"));
  ComboBox_Cols = new QComboBox(filePage);
  ComboBox_Cols->setObjectName(QStringLiteral("ComboBox_Cols"));
  auto* rowsLabel = new QLabel(QStringLiteral("&Rows:"), filePage);
  rowsLabel->setBuddy(ComboBox_Rows);
  auto* colsLabel = new QLabel(QStringLiteral("&Cols:"), filePage);
  colsLabel->setBuddy(ComboBox_Cols);
  fileGrid->addWidget(rowsLabel, 0, 0);
  fileGrid->addWidget(ComboBox_Rows, 0, 1);
  fileGrid->addWidget(colsLabel, 1, 0);
  fileGrid->addWidget(ComboBox_Cols, 1, 1);
  fileGrid->setRowStretch(2, 1);
  auto* manualPage = new QWidget;
  auto* manualGrid = new QGridLayout(manualPage);
  SpinEdit_Row = new QSpinBox(manualPage);
  SpinEdit_Row->setObjectName(QStringLiteral("SpinEdit_Row"));
  SpinEdit_Col = new QSpinBox(manualPage);
  SpinEdit_Col->setObjectName(QStringLiteral("SpinEdit_Col"));
  for (QSpinBox* s : {SpinEdit_Row, SpinEdit_Col}) {
    // Both sizes run from 1 to 99 and start at 2, matching the 2 x 2 table created at the end of
    // the constructor.
    s->setRange(1, 99);
    s->setValue(2);
  }
  auto* mRows = new QLabel(QStringLiteral("&Rows:"), manualPage);
  mRows->setBuddy(SpinEdit_Row);
  auto* mCols = new QLabel(QStringLiteral("&Cols:"), manualPage);
  mCols->setBuddy(SpinEdit_Col);
  Edit_RowName = new QLineEdit(QStringLiteral("R"), manualPage);
  Edit_RowName->setObjectName(QStringLiteral("Edit_RowName"));
  Edit_ColName = new QLineEdit(QStringLiteral("C"), manualPage);
  Edit_ColName->setObjectName(QStringLiteral("Edit_ColName"));
  auto* names = new QGroupBox(QStringLiteral("Variable Names"), manualPage);
  auto* namesLayout = new QGridLayout(names);
  namesLayout->addWidget(new QLabel(QStringLiteral("Rows"), names), 0, 0);
  namesLayout->addWidget(Edit_RowName, 0, 1);
  namesLayout->addWidget(new QLabel(QStringLiteral("Cols"), names), 1, 0);
  namesLayout->addWidget(Edit_ColName, 1, 1);
  Button_Clear = new QPushButton(QStringLiteral("&Clear"), manualPage);
  Button_Clear->setObjectName(QStringLiteral("Button_Clear"));
  manualGrid->addWidget(mRows, 0, 0);
  manualGrid->addWidget(SpinEdit_Row, 0, 1);
  manualGrid->addWidget(mCols, 1, 0);
  manualGrid->addWidget(SpinEdit_Col, 1, 1);
  manualGrid->addWidget(names, 2, 0, 1, 2);
  manualGrid->addWidget(Button_Clear, 3, 0, 1, 2);
  manualGrid->setRowStretch(4, 1);
  PageControl_Input->addTab(filePage, QStringLiteral("File Data"));
  PageControl_Input->addTab(manualPage, QStringLiteral("Manual Entry"));
  left->addWidget(PageControl_Input);

  auto* displayBox = new QGroupBox(QStringLiteral("Display"), central);
  auto* displayLayout = new QVBoxLayout(displayBox);
  Display = new QButtonGroup(displayBox);
  const QString captions[] = {QStringLiteral("Count"), QStringLiteral("Proportion"),
                              QStringLiteral("%")};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(captions[i], displayBox);
    // Button ids 0..2 double as TCTDisplay values in ShowTable and as indexes into DisplayValues
    // in BaseOptions, so the order of the captions matters.
    Display->addButton(b, i);
    displayLayout->addWidget(b);
  }
  Display->button(0)->setChecked(true);
  CheckBox_Expected = new QCheckBox(displayBox);
  CheckBox_Expected->setObjectName(QStringLiteral("CheckBox_Expected"));
  BindOption(*this, CheckBox_Expected, RegisteredOption(CrosstabsCommand, "expected-value"));
  displayLayout->addWidget(CheckBox_Expected);
  left->addWidget(displayBox);

  StatCheckListBox = new QListWidget(central);
  StatCheckListBox->setObjectName(QStringLiteral("StatCheckListBox"));
  for (const char* c : CTStatCaptions) {
    // Item k of the list corresponds to bit k in CheckedStats and to CTStatNames[k] in
    // BaseOptions.
    auto* item = new QListWidgetItem(QString::fromUtf8(c), StatCheckListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // All six statistics in view.
  StatCheckListBox->setMinimumHeight(6 * StatCheckListBox->sizeHintForRow(0) +
                                     2 * StatCheckListBox->frameWidth() + 2);
  StatCheckListBox->setMaximumHeight(StatCheckListBox->minimumHeight());
  left->addWidget(StatCheckListBox);
  Button_Stats = new QPushButton(QStringLiteral("Stats"), central);
  Button_Stats->setObjectName(QStringLiteral("Button_Stats"));
  // The Stats button becomes enabled only once at least one statistic is checked (see the
  // itemChanged handler).
  Button_Stats->setEnabled(false);
  auto* numbers = new QGridLayout;
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"), 2);
  BindOption(*this, DecimalSpinEdit, RegisteredOption(CrosstabsCommand, "decimals"));
  auto* decLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  decLabel->setBuddy(DecimalSpinEdit);
  ConfComboBox = new QComboBox(central);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  BindOption(*this, ConfComboBox, RegisteredOption(CrosstabsCommand, "conf"));
  auto* confLabel = new QLabel(QStringLiteral("&Conf:"), central);
  confLabel->setBuddy(ConfComboBox);
  numbers->addWidget(decLabel, 0, 0);
  numbers->addWidget(DecimalSpinEdit, 0, 1);
  numbers->addWidget(confLabel, 1, 0);
  numbers->addWidget(ConfComboBox, 1, 1);
  numbers->addWidget(Button_Stats, 2, 0, 1, 2);
  left->addLayout(numbers);
  CheckBox_MinWidths = new QCheckBox(QStringLiteral("Minimize Column &Widths"), central);
  CheckBox_MinWidths->setObjectName(QStringLiteral("CheckBox_MinWidths"));
  left->addWidget(CheckBox_MinWidths);
  auto* edits = new QHBoxLayout;
  Button_Remove = new QPushButton(QStringLiteral("Remove"), central);
  Button_Remove->setObjectName(QStringLiteral("Button_Remove"));
  Button_Merge = new QPushButton(QStringLiteral("Merge"), central);
  Button_Merge->setObjectName(QStringLiteral("Button_Merge"));
  // Remove and Merge stay hidden until a row or column is selected, via UpdateSelectionButtons.
  Button_Remove->setVisible(false);
  Button_Merge->setVisible(false);
  edits->addWidget(Button_Remove);
  edits->addWidget(Button_Merge);
  left->addLayout(edits);
  left->addStretch(1);

  // Table and report; graph.
  PageControl_Main = new QTabWidget(central);
  PageControl_Main->setObjectName(QStringLiteral("PageControl_Main"));
  auto* split = new QSplitter(Qt::Vertical);
  StringGrid_CT = new QTableWidget(split);
  StringGrid_CT->setObjectName(QStringLiteral("StringGrid_CT"));
  StringGrid_CT->horizontalHeader()->setVisible(false);
  StringGrid_CT->verticalHeader()->setVisible(false);
  StringGrid_CT->setItemDelegate(new TCountDelegate(StringGrid_CT));
  StringGrid_CT->setContextMenuPolicy(Qt::CustomContextMenu);
  StringGrid_CT->setStyleSheet(
      QStringLiteral("QTableWidget { selection-background-color: navy; selection-color: white; }"));
  // The grid and the chart both go through eventFilter, for copy/paste keys and rotation drags
  // respectively.
  StringGrid_CT->installEventFilter(this);
  RichEdit = new TReportView(split);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  PageControl_Main->addTab(split, QStringLiteral("Table"));
  auto* graphPage = new QWidget;
  auto* graphLayout = new QVBoxLayout(graphPage);
  ChartView = new TChartView(graphPage);
  ChartView->setObjectName(QStringLiteral("ChartView"));
  ChartView->installEventFilter(this);
  auto* graphButtons = new QHBoxLayout;
  ScrollBar_Zoom = new QScrollBar(Qt::Horizontal, graphPage);
  ScrollBar_Zoom->setObjectName(QStringLiteral("ScrollBar_Zoom"));
  ScrollBar_Zoom->setRange(0, 40);
  ScrollBar_Zoom->setMinimumWidth(160);
  auto* zoomLabel = new QLabel(QStringLiteral("Zoom In:"), graphPage);
  zoomLabel->setBuddy(ScrollBar_Zoom);
  graphButtons->addWidget(zoomLabel);
  graphButtons->addWidget(ScrollBar_Zoom);
  CheckBox_Rotate = new QCheckBox(QStringLiteral("Rotate"), graphPage);
  CheckBox_Rotate->setObjectName(QStringLiteral("CheckBox_Rotate"));
  Button_ResetView = new QPushButton(QStringLiteral("&Reset"), graphPage);
  Button_ResetView->setObjectName(QStringLiteral("Button_ResetView"));
  graphButtons->addWidget(CheckBox_Rotate);
  graphButtons->addWidget(Button_ResetView);
  graphButtons->addStretch(1);
  graphLayout->addWidget(ChartView, 1);
  graphLayout->addLayout(graphButtons);
  PageControl_Main->addTab(graphPage, QStringLiteral("Graph"));
  outer->addLayout(left);
  outer->addWidget(PageControl_Main, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  // The grid's pop-up menu.
  PopupMenu = new QMenu(this);
  PopupCopy = PopupMenu->addAction(QStringLiteral("Copy"), this, &TForm_Crosstabs::CopyGrid);
  // Remove or merge the selected columns or rows, keeping the table to restore.
  auto edit = [this](bool columns, bool merge) {
    // KeepOriginal runs before the edit so that snapshot_ holds the table as it was before the
    // first removal or merge.
    return [this, columns, merge] {
      KeepOriginal();
      EditSelection(columns, merge);
      AfterEdit();
    };
  };
  PopupRemoveCols =
      PopupMenu->addAction(QStringLiteral("Remove Column(s)"), this, edit(true, false));
  PopupRemoveRows = PopupMenu->addAction(QStringLiteral("Remove Row(s)"), this, edit(false, false));
  PopupMergeCols = PopupMenu->addAction(QStringLiteral("Merge Columns"), this, edit(true, true));
  PopupMergeRows = PopupMenu->addAction(QStringLiteral("Merge Rows"), this, edit(false, true));
  PopupRestore = PopupMenu->addAction(QStringLiteral("Restore Columns/Rows"), this,
                                      &TForm_Crosstabs::RestoreClick);
  PopupRestore->setEnabled(false);
  connect(StringGrid_CT, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // Copy is offered only when no whole row or column is selected; removing needs one selected,
    // merging at least two.
    const int cols = SelectedCount(SelCol), rows = SelectedCount(SelRow);
    PopupCopy->setVisible(cols == 0 && rows == 0);
    PopupRemoveCols->setVisible(cols >= 1);
    PopupRemoveRows->setVisible(rows >= 1);
    PopupMergeCols->setVisible(cols >= 2);
    PopupMergeRows->setVisible(rows >= 2);
    PopupRestore->setEnabled(edited_);
    PopupMenu->popup(StringGrid_CT->viewport()->mapToGlobal(p));
  });

  // Commands.
  const TDataFileCommands dataCommands = AddDataFileCommands(
      QStringLiteral("Crosstabs Form"),
      {QStringLiteral("&New"), QStringLiteral("&Open File"), QStringLiteral("&Data Editor")});
  NewDataAction = dataCommands.New;
  OpenDataAction = dataCommands.Open;
  DataEditorAction = dataCommands.Editor;
  QAction* mru = FileMenu->addSeparator();
  mru->setObjectName(QStringLiteral("MenuLineMRU"));
  // Nine recent-file slots are created without text; each calls MRFileClick with its slot number
  // 1..9.
  for (int i = 1; i <= 9; ++i) {
    QAction* a = FileMenu->addAction(QString());
    a->setObjectName(QStringLiteral("MRFile%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { MRFileClick(i); });
  }
  connect(FileMenu, &QMenu::aboutToShow, this, [this] { FileClick(this); });
  // Print, Copy and Paste act on the table where the report would not.
  disconnect(PrintAction, &QAction::triggered, this, nullptr);
  connect(PrintAction, &QAction::triggered, this, &TForm_Crosstabs::PrintClick);
  disconnect(CopyAction, &QAction::triggered, this, nullptr);
  // Report focus copies report text, the Graph page copies the chart, and anything else copies the
  // grid.
  connect(CopyAction, &QAction::triggered, this, [this] {
    if (RichEdit->hasFocus())
      EditCommand(TEditCommand::Copy);
    else if (PageControl_Main->currentIndex() == 1)
      CopyGraph();
    else
      CopyGrid();
  });
  disconnect(PasteAction, &QAction::triggered, this, nullptr);
  connect(PasteAction, &QAction::triggered, this, [this] {
    // Pasting replaces the typed table only on the manual page while the report lacks focus;
    // otherwise it is an ordinary paste.
    if (ManualEntry && !RichEdit->hasFocus())
      PasteTable(QApplication::clipboard()->text());
    else
      EditCommand(TEditCommand::Paste);
  });
  AddFontCommands([this] { FontStep(1); }, [this] { FontStep(-1); });

  connect(ComboBox_Rows, &QComboBox::currentIndexChanged, this, [this] {
    // Skipped while FillCombos or RebuildFromData fill or reset the boxes, so those changes do not
    // start another rebuild.
    if (!filling_) RebuildFromData();
  });
  connect(ComboBox_Cols, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) RebuildFromData();
  });
  connect(PageControl_Input, &QTabWidget::currentChanged, this,
          [this](int page) { SetManual(page == 1); });
  connect(Display, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) Redisplay();
  });
  connect(CheckBox_Expected, &QCheckBox::toggled, this, [this] { Redisplay(); });
  // The confidence level affects only the report, not the table.
  connect(ConfComboBox, &QComboBox::currentIndexChanged, this, [this] { WriteReport(); });
  connect(StatCheckListBox, &QListWidget::itemChanged, this, [this] {
    Button_Stats->setEnabled(CheckedStats() != 0);
    WriteReport();
  });
  connect(Button_Stats, &QPushButton::clicked, this, [this] { WriteReport(); });
  connect(SpinEdit_Row, &QSpinBox::valueChanged, this, [this] { SizeChanged(); });
  connect(SpinEdit_Col, &QSpinBox::valueChanged, this, [this] { SizeChanged(); });
  connect(Edit_RowName, &QLineEdit::textChanged, this, [this] { Redisplay(); });
  connect(Edit_ColName, &QLineEdit::textChanged, this, [this] { Redisplay(); });
  connect(Button_Clear, &QPushButton::clicked, this, &TForm_Crosstabs::ClearClick);
  connect(Button_Remove, &QPushButton::clicked, this, &TForm_Crosstabs::RemoveClick);
  connect(Button_Merge, &QPushButton::clicked, this, &TForm_Crosstabs::MergeClick);
  connect(StringGrid_CT, &QTableWidget::cellClicked, this, &TForm_Crosstabs::GridClick);
  connect(StringGrid_CT, &QTableWidget::cellChanged, this, &TForm_Crosstabs::CellChanged);
  connect(CheckBox_MinWidths, &QCheckBox::toggled, this, [this] { ShowTable(); });
  connect(PageControl_Main, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1) DrawChart();
  });
  connect(ScrollBar_Zoom, &QScrollBar::valueChanged, this, [this](int position) {
    // The zoom is applied to the chart already shown, without rebuilding it from CT.
    SetCrosstabsZoom(ChartView->Chart(), position);
    ChartView->Redraw();
  });
  connect(Button_ResetView, &QPushButton::clicked, this, [this] {
    Angle = 45;
    // The scrollbar's signal is blocked so its handler does not redraw the old chart before
    // DrawChart builds a new one at the reset angle.
    const QSignalBlocker block(ScrollBar_Zoom);
    ScrollBar_Zoom->setValue(0);
    ChartView->ZoomOut();
    DrawChart();
  });
  connect(ChartView, &TChartView::ChartDoubleClicked, this, [this] { CopyGraph(); });
  connect(ChartView, &TChartView::TitleClicked, this, [this] {
    TForm_ChartTitles dialog(
        ChartView->Chart(), [this] { ChartView->Redraw(); }, this);
    dialog.exec();
  });

  AskPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };

  // Resize takes columns then rows (see SizeChanged), so this is 2 columns by 2 rows.
  CT.Resize(2, 2);
  Activated();
  resize(900, 560);
}

std::string TForm_Crosstabs::ColVar() const {
  if (ManualEntry) return Edit_ColName->text().toStdString();
  // Combo indexes are 0-based and data set columns 1-based, so index 0 is column 1.
  return DataList().ColumnTitleOrName(ComboBox_Cols->currentIndex() + 1);
}

std::string TForm_Crosstabs::RowVar() const {
  if (ManualEntry) return Edit_RowName->text().toStdString();
  return DataList().ColumnTitleOrName(ComboBox_Rows->currentIndex() + 1);
}

unsigned TForm_Crosstabs::CheckedStats() const {
  // E.g. items 0 and 2 checked give 1 + 4 = 5.
  unsigned stats = 0;
  for (int k = 0; k < StatCheckListBox->count(); ++k)
    if (StatCheckListBox->item(k)->checkState() == Qt::Checked) stats |= 1u << k;
  return stats;
}

int TForm_Crosstabs::SelectedCount(const std::vector<bool>& sel) const {
  int n = 0;
  for (bool b : sel) n += b;
  return n;
}

void TForm_Crosstabs::FillCombos() {
  // filling_ keeps the currentIndexChanged handlers from rebuilding while the combos are cleared
  // and refilled.
  filling_ = true;
  ComboBox_Rows->clear();
  ComboBox_Cols->clear();
  const TDataList& d = DataList();
  for (int c = 1; c <= d.MaxCol(); ++c) {
    ComboBox_Rows->addItem(U(d.ColumnName(c)));
    ComboBox_Cols->addItem(U(d.ColumnName(c)));
  }
  // Two category columns to start with; none picked while there are not two columns.
  const std::vector<int> order = CategoryColumnsFirst(d);
  // With fewer than two candidate columns, both boxes are set to -1, and RebuildFromData then
  // builds nothing.
  const bool two = order.size() >= 2;
  ComboBox_Rows->setCurrentIndex(two ? order[0] - 1 : -1);
  ComboBox_Cols->setCurrentIndex(two ? order[1] - 1 : -1);
  filling_ = false;
}

void TForm_Crosstabs::Activated() {
  const bool haveData = DataList().HaveData();
  NewDataAction->setEnabled(DataEditorHooks().Available());
  OpenDataAction->setEnabled(DataEditorHooks().Available());
  DataEditorAction->setEnabled(HasForm("data-editor"));
  // The File Data tab is hidden while there is no data.
  PageControl_Input->setTabVisible(0, haveData);
  const TChangeStamp seen = CurrentChangeStamp();
  if (!haveData) {
    PageControl_Input->setCurrentIndex(1);
    SetManual(true);
    // Without data, the grid is drawn only the first time (default stamp); later activations keep
    // the typed table as it is.
    if (seenData_ == TChangeStamp()) ShowTable();
    seenData_ = seen;
    return;
  }
  // The change stamp shows the data set is unchanged since the last look, so the table and any
  // edits are left alone.
  if (seen == seenData_) return;
  seenData_ = seen;
  FillCombos();
  // New data: the table is built from it, without a question before the user has chosen.
  quiet_ = true;
  if (PageControl_Input->currentIndex() == 0)
    RebuildFromData();
  else
    PageControl_Input->setCurrentIndex(0);
  quiet_ = false;
}

void TForm_Crosstabs::SetManual(bool manual) {
  ManualEntry = manual;
  // Pasting a table is possible only on the manual page.
  PasteAction->setEnabled(manual);
  if (!manual && DataList().HaveData()) RebuildFromData();
  if (manual) {
    // Typed categories are numbered; the table the data gave stays as the start.
    const QSignalBlocker b1(SpinEdit_Row), b2(SpinEdit_Col);
    SpinEdit_Row->setValue(CT.J());
    SpinEdit_Col->setValue(CT.I());
    Redisplay();
  }
}

TOptions TForm_Crosstabs::BaseOptions(bool fileData) const {
  static const char* const DisplayValues[] = {"count", "proportion", "percent"};
  TOptions o = BoundOptions();
  if (fileData) {
    // Columns by number: a name may look like another column's number.
    if (ComboBox_Rows->currentIndex() >= 0)
      o["rows"] = std::to_string(ComboBox_Rows->currentIndex() + 1);
    if (ComboBox_Cols->currentIndex() >= 0)
      o["cols"] = std::to_string(ComboBox_Cols->currentIndex() + 1);
  } else {
    // After edits, the table is stated as it was before them, because the edits themselves are
    // added as options in CurrentOptions.
    o["table"] = ManualTableText(edited_ ? snapshot_ : CT);
    o["row-name"] = Edit_RowName->text().toStdString();
    o["col-name"] = Edit_ColName->text().toStdString();
  }
  // An unchecked group (-1) falls back to "count" through the clamp.
  o["display"] = DisplayValues[std::clamp(Display->checkedId(), 0, 2)];
  std::string stats;
  // Only the first six items are considered; e.g. items 1 and 3 checked give CTStatNames[1] + ","
  // + CTStatNames[3].
  for (int k = 0; k < StatCheckListBox->count() && k < 6; ++k)
    if (StatCheckListBox->item(k)->checkState() == Qt::Checked)
      stats += (stats.empty() ? "" : ",") + std::string(CTStatNames[k]);
  o["stats"] = stats;
  return o;
}

namespace {

// The command replays the edits in this order, each kind once.
const char* const EditOrder[] = {"remove-columns", "remove-rows", "merge-columns", "merge-rows"};

int EditRank(const std::string& name) {
  // Returns the position in EditOrder, e.g. "merge-columns" gives 2; any other name, including the
  // empty marker from TypedAfterEdits, gives -1.
  for (int k = 0; k < 4; ++k)
    if (name == EditOrder[k]) return k;
  return -1;
}

std::string PositionList(const std::vector<int>& positions) {
  std::string text;
  // E.g. {2, 5} becomes "2,5".
  for (int p : positions) text += (text.empty() ? "" : ",") + std::to_string(p);
  return text;
}

}  // namespace

bool TForm_Crosstabs::EditsReplayable() const {
  // Edits replay only in strictly rising rank: [remove-rows, merge-columns] (ranks 1, 2) passes;
  // [merge-rows, remove-columns] (3, 0), a repeat of one kind, or any -1 entry fails.
  int last = -1;
  for (const auto& [name, positions] : edits_) {
    const int rank = EditRank(name);
    if (rank <= last) return false;
    last = rank;
  }
  return true;
}

bool TForm_Crosstabs::OptionsReplayWindow() const {
  if (!EditsReplayable()) return false;
  if (!ManualEntry) return true;
  // A typed table is stated by its counts alone, so its categories must be numbered 1..count with
  // names "1".."count" for a replay to rebuild the same window.
  const TCrossTab& typed = edited_ ? snapshot_ : CT;
  auto numbered = [](const std::vector<double>& values, const std::vector<std::string>& names,
                     int count) {
    // Indexes start at 1, e.g. with three columns C1Index[1..3] must be 1, 2, 3 and the names "1",
    // "2", "3".
    for (int k = 1; k <= count; ++k)
      if (values[k] != k || names[k] != std::to_string(k)) return false;
    return true;
  };
  return numbered(typed.C1Index, typed.ColGroupNames, typed.I()) &&
         numbered(typed.C2Index, typed.RowGroupNames, typed.J());
}

bool TForm_Crosstabs::OptionsReadData(const TOptions& options) const {
  // Only options without a "table" entry build from the data set.
  return !options.count("table");
}

TOptions TForm_Crosstabs::CurrentOptions() const {
  TOptions o = BaseOptions(!ManualEntry);
  // If the edits cannot be replayed, the typed table is given as it stands now, counts only, and
  // no edit options are added.
  if (ManualEntry && !EditsReplayable()) {
    // The typed table as it stands now: its counts, without the merged names.
    o["table"] = ManualTableText(CT);
    return o;
  }
  int last = -1;
  // Edits are added while their ranks keep rising; at the first that does not, the rest are
  // dropped.
  for (const auto& [name, positions] : edits_) {
    const int rank = EditRank(name);
    if (rank <= last) break;
    last = rank;
    o[name] = PositionList(positions);
  }
  return o;
}

std::optional<TOptionValues> TForm_Crosstabs::Validated(const TOptions& options) const {
  const TAnalysis* analysis = AnalysisRegistry().Find(CrosstabsCommand);
  // Gives nothing when the command is not registered or its options fail validation, so callers
  // build no table and no report.
  if (!analysis) return std::nullopt;
  TValidation v = ValidateOptions(*analysis, options, &DataList());
  if (!v.Ok) return std::nullopt;
  return std::move(v.Values);
}

void TForm_Crosstabs::RebuildFromData() {
  TDataList& d = DataList();
  // The table as the command builds it; the removals and merges start afresh.
  TCrosstabsInputs in;
  // Both combo boxes must have a column chosen before a table is built.
  const bool picked = ComboBox_Rows->currentIndex() >= 0 && ComboBox_Cols->currentIndex() >= 0;
  if (!picked) {
    // A non-zero StatError marks CT as holding no table to show.
    in.Table.StatError = 2;  // nothing to build until both are chosen
  } else if (const std::optional<TOptionValues> o = Validated(BaseOptions(true))) {
    // Built for new data, a table that would need the size question waits for the user.
    in = CrosstabsInputsFrom(*o, &d, CurrentDataRules(), [this](long long cells) {
      // Under quiet_ the size question is answered no without being asked, so a large table waits
      // until the user picks columns.
      return !quiet_ && AskYesNo(U(TableSizeQuestion(cells)));
    });
  } else {
    in.Table.StatError = 2;
  }
  // The table was read under the editor's rules: a transformation error switches its
  // transformation off.
  if (!in.Table.TransformError.empty()) EditorTransformFailed(in.Table.TransformError);
  edited_ = false;
  edits_.clear();
  PopupRestore->setEnabled(false);
  // CT is replaced only by a good table; otherwise it keeps its old counts with an error code, and
  // a refusal without a code counts as 2.
  if (in.Table.StatError == 0 && in.Refusal.empty())
    CT = std::move(in.Table);
  else
    CT.StatError = in.Table.StatError != 0 ? in.Table.StatError : 2;
  // An automatic rebuild that fails drops the starting columns silently instead of reporting a
  // choice the user never made.
  if (quiet_ && picked && CT.StatError != 0) {
    // Nothing the user chose failed: the start columns are dropped, none picked.
    filling_ = true;
    ComboBox_Rows->setCurrentIndex(-1);
    ComboBox_Cols->setCurrentIndex(-1);
    filling_ = false;
  } else if (!in.Refusal.empty()) {
    ShowInfo(U(in.Refusal));
  }
  // With no table, the grid is emptied and the report cleared, so no stale results remain on
  // screen.
  if (CT.StatError != 0) {
    StringGrid_CT->clear();
    StringGrid_CT->setRowCount(0);
    StringGrid_CT->setColumnCount(0);
    RichEdit->ClearReport();
    return;
  }
  const QSignalBlocker b1(SpinEdit_Row), b2(SpinEdit_Col);
  SpinEdit_Row->setValue(CT.J());
  SpinEdit_Col->setValue(CT.I());
  Redisplay();
}

void TForm_Crosstabs::Redisplay() {
  // One entry per grid column or row: header 0, categories 1..I or 1..J, totals I+1 or J+1; e.g. I
  // = 3 gives 5 entries. All selections are cleared.
  SelCol.assign(CT.I() + 2, false);
  SelRow.assign(CT.J() + 2, false);
  ShowTable();
  UpdateSelectionButtons();
  WriteReport();
  if (PageControl_Main->currentIndex() == 1) DrawChart();
}

void TForm_Crosstabs::ShowTable() {
  // Nothing is drawn while CT carries an error; the grid already shows the emptied state.
  if (CT.StatError != 0) return;
  // Creating items fires cellChanged; filling_ makes CellChanged ignore it.
  filling_ = true;
  const TTextGrid g =
      CrossTabGrid(CT, ColVar(), RowVar(), static_cast<TCTDisplay>(Display->checkedId()),
                   CheckBox_Expected->isChecked(), DecimalSpinEdit->value());
  StringGrid_CT->clearContents();
  StringGrid_CT->setColumnCount(g.ColCount());
  StringGrid_CT->setRowCount(g.RowCount());
  // The grid can have more rows or columns than the table, so the selection vectors grow to match;
  // indexes past them are never selected.
  SelCol.resize(g.ColCount(), false);
  SelRow.resize(g.RowCount(), false);
  const int lastCol = CT.I() + 1, lastRow = CT.J() + 1;
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      auto* item = new QTableWidgetItem(U(g.Cell(c, r)));
      item->setTextAlignment((c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      const bool body = r >= 1 && c >= 1 && r < lastRow && c < lastCol;
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Only count cells (rows 1..J, columns 1..I) are editable, and only on the manual page;
      // headers and totals never are.
      if (body && ManualEntry) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      StringGrid_CT->setItem(r, c, item);
    }
  ColorCells();
  // Each column as wide as its text plus two digits' room.
  const int base = CheckBox_MinWidths->isChecked() ? 10 : 50;
  const QFontMetrics fm(StringGrid_CT->font());
  const int room = 2 * fm.horizontalAdvance(QLatin1Char('0'));
  for (int c = 0; c < g.ColCount(); ++c) {
    int w = base;
    for (int r = 0; r < g.RowCount(); ++r)
      w = std::max(w, fm.horizontalAdvance(U(g.Cell(c, r))) + room);
    StringGrid_CT->setColumnWidth(c, w);
  }
  filling_ = false;
}

// Fixed cells shaded white to silver, selected rows and columns aqua, totals in the
// button face colour, the rest white; cells the user selects are drawn navy.
void TForm_Crosstabs::ColorCells() {
  const int lastCol = CT.I() + 1, lastRow = CT.J() + 1;
  const QColor buttonFace = palette().color(QPalette::Button);
  QLinearGradient fixed(0, 0, 0, 1);
  fixed.setCoordinateMode(QGradient::ObjectBoundingMode);
  fixed.setColorAt(0, Qt::white);
  fixed.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
  // Background changes also fire cellChanged; the previous value of filling_ is restored so a call
  // from ShowTable leaves its own flag set.
  const bool was = filling_;
  filling_ = true;
  for (int r = 0; r < StringGrid_CT->rowCount(); ++r)
    for (int c = 0; c < StringGrid_CT->columnCount(); ++c) {
      QTableWidgetItem* item = StringGrid_CT->item(r, c);
      if (!item) continue;
      // A selected column shades every cell in that column, a selected row every cell in that row,
      // except the fixed header cells.
      const bool selected = (c < static_cast<int>(SelCol.size()) && SelCol[c]) ||
                            (r < static_cast<int>(SelRow.size()) && SelRow[r]);
      if (r == 0 || c == 0)
        item->setBackground(QBrush(fixed));
      else if (selected)
        item->setBackground(QColor(0x00, 0xFF, 0xFF));  // aqua
      else if (r == lastRow || c == lastCol)
        item->setBackground(buttonFace);
      else
        item->setBackground(Qt::white);
    }
  filling_ = was;
}

void TForm_Crosstabs::UpdateSelectionButtons() {
  const bool any = SelectedCount(SelCol) + SelectedCount(SelRow) > 0;
  Button_Remove->setVisible(any);
  Button_Merge->setVisible(any);
}

void TForm_Crosstabs::WriteReport() {
  // The report's inputs as the command reads them; the table is the window's own.
  TReport report;
  // The report is written only if the options validate; a failure leaves it empty. The statistics
  // use CT, with the window's edits, not a rebuilt table.
  if (const std::optional<TOptionValues> o = Validated(BaseOptions(!ManualEntry))) {
    const TCrosstabsInputs in = CrosstabsReportInputsFrom(*o, ManualEntry ? nullptr : &DataList());
    TReportScope scope(report);
    WriteCrosstabsReport(in.Report, ComputeCrosstabsStatistics(CT, in.Report));
  }
  RichEdit->SetReport(report);
  // A report rewritten from scratch loses earlier font steps and zoom; they are reapplied here.
  if (reportStep_ != 0 || Size != 1.0) RichEdit->ScaleReportFonts(Size, reportStep_);
}

void TForm_Crosstabs::GridClick(int row, int col) {
  const int lastCol = CT.I() + 1, lastRow = CT.J() + 1;
  // The corner selects the whole grid and clears row and column marks.
  if (row == 0 && col == 0) {
    StringGrid_CT->selectAll();
    std::fill(SelCol.begin(), SelCol.end(), false);
    std::fill(SelRow.begin(), SelRow.end(), false);
  } else if (row == 0 && col < lastCol) {
    SelCol[col] = !SelCol[col];
    std::fill(SelRow.begin(), SelRow.end(), false);
  } else if (col == 0 && row < lastRow) {
    SelRow[row] = !SelRow[row];
    std::fill(SelCol.begin(), SelCol.end(), false);
  } else {
    std::fill(SelCol.begin(), SelCol.end(), false);
    std::fill(SelRow.begin(), SelRow.end(), false);
  }
  ColorCells();
  UpdateSelectionButtons();
}

void TForm_Crosstabs::AfterEdit() {
  edited_ = true;
  PopupRestore->setEnabled(true);
  const QSignalBlocker b1(SpinEdit_Row), b2(SpinEdit_Col);
  SpinEdit_Row->setValue(CT.J());
  SpinEdit_Col->setValue(CT.I());
  Redisplay();
}

void TForm_Crosstabs::KeepOriginal() {
  if (!edited_) snapshot_ = CT;
}

std::vector<int> TForm_Crosstabs::Selected(const std::vector<bool>& sel, int count) const {
  std::vector<int> out;
  // Only positions 1..count count, e.g. SelCol {f,t,f,t,f} with count 3 gives {1, 3}.
  for (int k = 1; k <= count && k < static_cast<int>(sel.size()); ++k)
    if (sel[k]) out.push_back(k);
  return out;
}

void TForm_Crosstabs::EditSelection(bool columns, bool merge) {
  const std::vector<int> positions = columns ? Selected(SelCol, CT.I()) : Selected(SelRow, CT.J());
  // No selection of this kind does nothing, so Remove and Merge can try columns and rows one after
  // another.
  if (positions.empty()) return;
  // The kind is EditOrder[merge*2 + rows], e.g. merging rows gives index 3, "merge-rows"; the
  // refusal check runs before CT changes.
  const std::string refusal =
      TableEditRefusal(CT, EditOrder[(merge ? 2 : 0) + (columns ? 0 : 1)], positions);
  if (!refusal.empty()) {
    ShowInfo(U(refusal));
    return;
  }
  if (columns)
    merge ? CT.MergeColumns(positions) : CT.RemoveColumns(positions);
  else
    merge ? CT.MergeRows(positions) : CT.RemoveRows(positions);
  // Logged only after the edit succeeds, so edits_ lists exactly what was applied to CT.
  edits_.push_back({EditOrder[(merge ? 2 : 0) + (columns ? 0 : 1)], positions});
}

// Columns first, then rows, as the buttons do.
void TForm_Crosstabs::RemoveClick() {
  KeepOriginal();
  EditSelection(true, false);
  EditSelection(false, false);
  AfterEdit();
}

void TForm_Crosstabs::MergeClick() {
  KeepOriginal();
  EditSelection(true, true);
  EditSelection(false, true);
  AfterEdit();
}

void TForm_Crosstabs::RestoreClick() {
  if (!edited_) return;
  if (ManualEntry || !DataList().HaveData()) {
    // A typed table has no data to rebuild from: it returns as it was before the edits.
    CT = snapshot_;
    edited_ = false;
    edits_.clear();
    PopupRestore->setEnabled(false);
    const QSignalBlocker b1(SpinEdit_Row), b2(SpinEdit_Col);
    SpinEdit_Row->setValue(CT.J());
    SpinEdit_Col->setValue(CT.I());
    Redisplay();
  } else {
    // A rebuild from the data also clears edits_ and edited_.
    RebuildFromData();
  }
}

void TForm_Crosstabs::CellChanged(int row, int col) {
  // Only count cells of a typed table react, and not while the form fills the grid.
  if (filling_ || !ManualEntry || row < 1 || col < 1 || row > CT.J() || col > CT.I()) return;
  std::int64_t v = 0;
  if (ReadCount(StringGrid_CT->item(row, col)->text(), v)) {
    // Logged before the count changes, so after any removal or merge the typed change makes the
    // edits unreplayable.
    TypedAfterEdits();
    CT.SetCount(col, row, v);
  }
  // Typed counts are shown as counts; the cells are rewritten in place (the edited item
  // is still in use while this runs).
  const bool wasCounts = Display->checkedId() == 0 && !CheckBox_Expected->isChecked();
  {
    const QSignalBlocker b1(Display), b2(CheckBox_Expected);
    Display->button(0)->setChecked(true);
    CheckBox_Expected->setChecked(false);
  }
  const TTextGrid g =
      CrossTabGrid(CT, ColVar(), RowVar(), TCTDisplay::Count, false, DecimalSpinEdit->value());
  filling_ = true;
  for (int r = 0; r < g.RowCount() && r < StringGrid_CT->rowCount(); ++r)
    for (int c = 0; c < g.ColCount() && c < StringGrid_CT->columnCount(); ++c) {
      QTableWidgetItem* item = StringGrid_CT->item(r, c);
      const QString text = U(g.Cell(c, r));
      // If counts were already shown, only the edited row, the edited column and the totals are
      // rewritten, e.g. with J = 2 the totals row is 3; otherwise every cell is. Unparsed text is
      // replaced with the stored count.
      if (item && (!wasCounts || r == row || c == col || r == CT.J() + 1 || c == CT.I() + 1) &&
          item->text() != text)
        item->setText(text);
    }
  filling_ = false;
  WriteReport();
}

void TForm_Crosstabs::PasteTable(const QString& text) {
  if (!ManualEntry) return;
  std::vector<std::vector<std::int64_t>> rows;
  std::string error;
  if (!ParsePastedTable(text.toStdString(), rows, error)) {
    ShowInfo(U(error));
    return;
  }
  // A pasted table replaces CT and starts a fresh edit history.
  CT.SetCounts(rows);
  edited_ = false;
  edits_.clear();
  PopupRestore->setEnabled(false);
  const QSignalBlocker b1(SpinEdit_Row), b2(SpinEdit_Col);
  SpinEdit_Row->setValue(CT.J());
  SpinEdit_Col->setValue(CT.I());
  Redisplay();
}

void TForm_Crosstabs::TypedAfterEdits() {
  // The typed table changed after a removal or merge: no command replays that.
  if (edited_) edits_.push_back({std::string(), {}});
}

void TForm_Crosstabs::SizeChanged() {
  if (!ManualEntry) return;
  TypedAfterEdits();
  // Resize takes columns then rows, matching I() for columns and J() for rows.
  CT.Resize(SpinEdit_Col->value(), SpinEdit_Row->value());
  Redisplay();
}

void TForm_Crosstabs::ClearClick() {
  // Only a typed table marks the edit log; on the file page a clear is not logged.
  if (ManualEntry) TypedAfterEdits();
  CT.Clear();
  Redisplay();
}

void TForm_Crosstabs::Recompute() { Redisplay(); }

void TForm_Crosstabs::DrawChart() {
  // The chart is rebuilt from CT at the current rotation angle and zoom position.
  ChartView->SetChart(CrosstabsChart(CT, ColVar(), RowVar(), Angle, ScrollBar_Zoom->value()));
}

void TForm_Crosstabs::MRFileClick(int slot) {
  const QString path = RecentFileToOpen(this, slot);
  if (path.isEmpty() || !DataEditorHooks().OpenFile) return;
  // Does nothing if the data editor offers no opener or the open fails.
  if (!DataEditorHooks().OpenFile(path)) return;
  // The opened file's columns are what the table is built from.
  Activated();
  if (DataList().HaveData()) PageControl_Input->setCurrentIndex(0);
}

void TForm_Crosstabs::CopyGrid() {
  QString text;
  for (int r = 0; r < StringGrid_CT->rowCount(); ++r) {
    for (int c = 0; c < StringGrid_CT->columnCount(); ++c) {
      // Tab-separated cells with CRLF row ends, headers and totals included, as the grid shows
      // them.
      if (c) text += QLatin1Char('\t');
      if (auto* item = StringGrid_CT->item(r, c)) text += item->text();
    }
    text += QStringLiteral("\r\n");
  }
  QApplication::clipboard()->setText(text);
}

void TForm_Crosstabs::FontStep(int delta) {
  if (RichEdit->hasFocus()) {
    // No text of the report below 6 points or above 72 (the view holds the sizes shown).
    int smallest = 72, largest = 6;
    for (const TReportLine& line : RichEdit->Report().Lines)
      for (const TRun& run : line.Runs) {
        smallest = std::min(smallest, run.Style.Size);
        largest = std::max(largest, run.Style.Size);
      }
    if (RichEdit->document()->isEmpty() || smallest + delta < 6 || largest + delta > 72) return;
    // reportStep_ accumulates the steps so that WriteReport can reapply them after it rewrites the
    // report.
    reportStep_ += delta;
    RichEdit->ScaleReportFonts(1, delta);
    return;
  }
  QFont f = StringGrid_CT->font();
  const int size = std::clamp(f.pointSize() + delta, 6, 72);
  f.setPointSize(size);
  StringGrid_CT->setFont(f);
  // Rows follow the font, e.g. 10 points gives 10 * 20 / 8 = 25 pixels.
  StringGrid_CT->verticalHeader()->setDefaultSectionSize(size * 20 / 8);
  ShowTable();
}

void TForm_Crosstabs::PrintOn(QPrinter& printer) {
  QPainter painter;
  // If the printer cannot be opened for painting, nothing is printed.
  if (!painter.begin(&printer)) return;
  TQtPageDevice device(printer, painter);
  TMPrinter mp;
  const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  const TPrintFont body = TablePrintFont();
  mp.InitMPrinter(device);
  mp.SetFont(body);
  if (landscape)
    mp.SetMargins(750, 750, 1000, 500);
  else
    mp.SetMargins(750, 500, 600, 500);
  mp.SetHeaderFooter("Sorvelstats", "", "&D", landscape ? 650 : 250, true, 1, PrinterFont());
  mp.SetHeaderFooter("", "", "Page (&P)", 250, true, 2, PrinterFont());
  // The shared report title is used when set; otherwise "Crosstabs".
  const std::string title = SharedReportTitle().empty() ? "Crosstabs" : SharedReportTitle();
  mp.SetFont(TPrintFont{"Arial", 12, true, false, 0});
  mp.PrintLine(title);
  mp.SetFont(body);
  mp.PrintLine("");
  // File name and modification line are printed only for tables built from data.
  if (!ManualEntry) {
    const TReportSource src = ReportSource();
    if (!src.FileName.empty()) mp.PrintLine("File: " + src.FileName);
    if (!src.ModificationLine.empty()) mp.PrintLine(src.ModificationLine);
  }
  // The grid is rebuilt in the same display mode as on screen rather than read from the widget.
  const TTextGrid g =
      CrossTabGrid(CT, ColVar(), RowVar(), static_cast<TCTDisplay>(Display->checkedId()),
                   CheckBox_Expected->isChecked(), DecimalSpinEdit->value());
  PrintGridInJob(mp, g, "CrossTabs", body);
  const TReport report = RichEdit->Report();
  for (const TReportLine& line : report.Lines) {
    // Page marks in the report become form feeds; each line takes the font of its first run, two
    // points larger.
    if (line.IsPageMark()) {
      mp.PrintString("\f");
      continue;
    }
    if (!line.Runs.empty()) {
      const TTextStyle& s = line.Runs.front().Style;
      mp.SetFont(TPrintFont{s.Font, s.Size + 2, s.Bold, s.Underline, s.Color});
    }
    mp.PrintLine(line.Text());
  }
  painter.end();
}

void TForm_Crosstabs::PrintClick() {
  // The font first; cancelling it prints nothing.
  if (!AskTablePrintFont(this)) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Sorvelstats"));
  printer.setPageOrientation(GridPrintOrientation());
  if (!AskPrinter(printer)) return;
  // The orientation chosen is kept for the next grid print.
  GridPrintOrientation() = printer.pageLayout().orientation();
  PrintOn(printer);
}

bool TForm_Crosstabs::HasGraphic() const { return PageControl_Main->currentIndex() == 1; }

void TForm_Crosstabs::PaintGraphic(QPainter& painter, const QRectF& target) const {
  PaintChart(painter, ChartView->Chart(), target, false);
}

bool TForm_Crosstabs::event(QEvent* e) {
  // Activation and first show both check for changed data through Activated.
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Activated();
  return TAnalysisForm::event(e);
}

bool TForm_Crosstabs::eventFilter(QObject* watched, QEvent* e) {
  if (watched == StringGrid_CT && e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Copy and paste keys in the grid are handled by the form so they act on the whole table;
    // paste only on the manual page.
    if (key->matches(QKeySequence::Paste) && ManualEntry) {
      PasteTable(QApplication::clipboard()->text());
      return true;
    }
    if (key->matches(QKeySequence::Copy)) {
      CopyGrid();
      return true;
    }
  }
  // Rotate: a drag across the chart turns the receding axis (0 to 90 degrees).
  if (watched == ChartView && CheckBox_Rotate->isChecked()) {
    if (e->type() == QEvent::MouseButtonPress) {
      dragX_ = static_cast<QMouseEvent*>(e)->position().toPoint().x();
      return true;
    }
    if (e->type() == QEvent::MouseMove) {
      const int x = static_cast<QMouseEvent*>(e)->position().toPoint().x();
      // Half a degree per pixel, clamped to 0..90, e.g. 45 degrees dragged 30 pixels right gives
      // 60.
      Angle = std::clamp(Angle + (x - dragX_) * 0.5, 0.0, 90.0);
      dragX_ = x;
      DrawChart();
      return true;
    }
    // Press and release are consumed while rotating so the chart view does not also handle them as
    // clicks.
    if (e->type() == QEvent::MouseButtonRelease) return true;
  }
  return TAnalysisForm::eventFilter(watched, e);
}

}  // namespace sorvel
