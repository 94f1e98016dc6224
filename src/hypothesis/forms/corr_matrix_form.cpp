/*
 * Runs the Correlation Matrix window with three tabs: row and column pickers, a grid of radio
 * buttons choosing the measure by measurement level, and an output grid with a list selecting what
 * its cells show. Recalculate is the one path to a result. It acts only while the grid page is
 * current: it builds options from bound widgets, the lists and the choices, validates them against
 * the registered analysis, derives inputs, computes, and fills the grid and heading. Activated
 * runs on show and activation. It adopts the shared confidence level and compares the data's
 * change stamp with seen_: a column change refills the pickers, any other change recalculates. The
 * building_ flag keeps selection-list signals from recalculating while the list or the grid is
 * being refilled. Save, print, copy and select-all are redirected to the grid.
 */
#include "hypothesis/forms/corr_matrix_form.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "data/data_rules.h"
#include "data/loads.h"
#include "data/rules.h"
#include "hypothesis/crosstabs.h"
#include "numerics/intervals.h"
#include "output/chart.h"
#include "shell/analysis_registry.h"
#include "ui/grid_printing.h"
#include "ui/messages.h"
#include "ui/option_binders.h"
#include "ui/recent_files_menu.h"
#include "ui/result_grid.h"
#include "ui/variable_lists.h"
#include "ui/window_placement.h"

namespace sorvel {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// CurrentOptions indexes this by the integer value of TCorrMatrixType, so the order must follow
// that enum.
const char* const TypeValues[] = {
    "pearson-r",     "spearman-r-s", "chi-square", "phi-cramers-v", "lambda-column-dependent",
    "point-biserial"};
// Indexed by the kind number from CorrMatrixKindOfItem, so the order must follow TCorrMatrixKind.
const char* const KindValues[] = {"measure", "square", "n", "p-value"};

}  // namespace

TForm_CorrMatrix::TForm_CorrMatrix(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Correlation Matrix"),
                    QStringLiteral("Correlation Matrix"), 1480) {
  setObjectName(QStringLiteral("TForm_CorrMatrix"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  // "Variable Selection": the Rows and Columns pickers side by side.
  auto* varPage = new QWidget(PageControl1);
  auto* varRow = new QHBoxLayout(varPage);
  // Builds a captioned box holding a dual-list picker, appends it to the row, and stores the
  // picker through the reference argument.
  auto picker = [&](const QString& caption, TDualListPicker*& p) {
    auto* box = new QGroupBox(caption, varPage);
    auto* l = new QVBoxLayout(box);
    p = new TDualListPicker(QStringLiteral("Analysis Variables"), box);
    l->addWidget(p);
    varRow->addWidget(box);
  };
  picker(QStringLiteral("Rows"), RowPicker);
  picker(QStringLiteral("Columns"), ColPicker);
  // The pickers' source and target lists are kept under their own names; CurrentOptions reads the
  // targets.
  DataVarList1 = RowPicker->Source;
  Varlist1 = RowPicker->Target;
  DataVarList2 = ColPicker->Source;
  Varlist2 = ColPicker->Target;
  DataVarList1->setObjectName(QStringLiteral("DataVarList1"));
  Varlist1->setObjectName(QStringLiteral("Varlist1"));
  DataVarList2->setObjectName(QStringLiteral("DataVarList2"));
  Varlist2->setObjectName(QStringLiteral("Varlist2"));
  PageControl1->addTab(varPage, QStringLiteral("Variable Selection"));

  // "Correlation Selection": rows and columns of measurement levels.
  auto* corrPage = new QWidget(PageControl1);
  auto* grid = new QGridLayout(corrPage);
  const QString levels[] = {QStringLiteral("Interval/Ratio"), QStringLiteral("Ordinal"),
                            QStringLiteral("Nominal")};
  // The three levels head both the columns (row 0) and the rows (column 0), so each cell pairs a
  // row level with a column level.
  for (int k = 0; k < 3; ++k) {
    auto* top = new QLabel(levels[k], corrPage);
    top->setAlignment(Qt::AlignCenter);
    QFont bold = top->font();
    bold.setBold(true);
    top->setFont(bold);
    grid->addWidget(top, 0, k + 1);
    auto* side = new QLabel(levels[k], corrPage);
    side->setFont(bold);
    grid->addWidget(side, k + 1, 0);
  }
  auto* across = new QLabel(QStringLiteral("Columns"), corrPage);
  across->setAlignment(Qt::AlignCenter);
  grid->addWidget(across, 4, 1, 1, 3);
  // Every measure button goes through here, or through the nominal loop below, so each click runs
  // TypeClicked.
  auto radio = [&](const QString& caption, const char* name, int row, int col) {
    auto* b = new QRadioButton(caption, corrPage);
    b->setObjectName(QLatin1String(name));
    grid->addWidget(b, row, col, Qt::AlignCenter);
    connect(b, &QRadioButton::clicked, this, &TForm_CorrMatrix::TypeClicked);
    return b;
  };
  // Cells follow the level pairs: interval with interval is Pearson, ordinal with ordinal is
  // Spearman, and interval with nominal (either way round) is point biserial.
  RadioButton_Pearson = radio(QStringLiteral("Pearson - r"), "RadioButton_Pearson", 1, 1);
  RadioButton_Spearman = radio(QStringLiteral("Spearman - r(s)"), "RadioButton_Spearman", 2, 2);
  RadioButton_PointBiserial1 =
      radio(QStringLiteral("Point Biserial"), "RadioButton_PointBiserial1", 1, 3);
  RadioButton_PointBiserial2 =
      radio(QStringLiteral("Point Biserial"), "RadioButton_PointBiserial2", 3, 1);
  auto* nominal = new QWidget(corrPage);
  auto* nominalColumn = new QVBoxLayout(nominal);
  nominalColumn->setContentsMargins(0, 0, 0, 0);
  // The three nominal-by-nominal measures are stacked in one widget that fills the single cell (3,
  // 3).
  for (auto [caption, name, button] :
       {std::tuple{QStringLiteral("Chi-Square"), "RadioButton_ChiSquare", &RadioButton_ChiSquare},
        std::tuple{QStringLiteral("Phi/Cramer's V"), "RadioButton_PhiV", &RadioButton_PhiV},
        std::tuple{QStringLiteral("Lambda (Column Dependent)"), "RadioButton_Lambda",
                   &RadioButton_Lambda}}) {
    *button = new QRadioButton(caption, nominal);
    (*button)->setObjectName(QLatin1String(name));
    nominalColumn->addWidget(*button);
    connect(*button, &QRadioButton::clicked, this, &TForm_CorrMatrix::TypeClicked);
  }
  grid->addWidget(nominal, 3, 3, Qt::AlignCenter);
  // One choice among the seven, though three of them share a cell of the grid.
  auto* types = new QButtonGroup(corrPage);
  for (QRadioButton* b :
       {RadioButton_Pearson, RadioButton_Spearman, RadioButton_PointBiserial1,
        RadioButton_PointBiserial2, RadioButton_ChiSquare, RadioButton_PhiV, RadioButton_Lambda})
    types->addButton(b);
  RadioButton_Pearson->setChecked(true);
  PageControl1->addTab(corrPage, QStringLiteral("Correlation Selection"));

  // "Output Grid": the heading, the grid and the selection list.
  auto* gridPage = new QWidget(PageControl1);
  auto* gridColumn = new QVBoxLayout(gridPage);
  Panel_Heading = new QLabel(gridPage);
  Panel_Heading->setObjectName(QStringLiteral("Panel_Heading"));
  Panel_Heading->setAlignment(Qt::AlignCenter);
  Panel_Heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
  gridColumn->addWidget(Panel_Heading);
  auto* gridRow = new QHBoxLayout;
  StringGrid_Corr = new TResultGrid(gridPage);
  StringGrid_Corr->setObjectName(QStringLiteral("StringGrid_Corr"));
  StringGrid_Corr->SetMatrixShading(true);
  gridRow->addWidget(StringGrid_Corr, 1);
  ListBox_Selection = new QListWidget(gridPage);
  ListBox_Selection->setObjectName(QStringLiteral("ListBox_Selection"));
  ListBox_Selection->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Sized before first use so the selection list never starts too narrow for its items.
  FitSelectionWidth();
  gridRow->addWidget(ListBox_Selection);
  gridColumn->addLayout(gridRow, 1);
  PageControl1->addTab(gridPage, QStringLiteral("Output Grid"));
  column->addWidget(PageControl1, 1);

  // The level, the decimals and the widths, below the pages.
  auto* numbers = new QHBoxLayout;
  auto* confLabel = new QLabel(QStringLiteral("&Conf:"), central);
  ConfComboBox = new QComboBox(central);
  ConfComboBox->setObjectName(QStringLiteral("ConfComboBox"));
  BindOption(*this, ConfComboBox, RegisteredOption(CorrelationMatrixCommand, "conf"));
  confLabel->setBuddy(ConfComboBox);
  auto* decLabel = new QLabel(QStringLiteral("&Decimals:"), central);
  DecimalSpinEdit = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"), 3);
  BindOption(*this, DecimalSpinEdit, RegisteredOption(CorrelationMatrixCommand, "decimals"));
  // The report's title is the one the Explore window keeps for every report.
  AddBinding({"title",
              [] { return SharedReportTitle(); },
              [](const std::string& text) { SharedReportTitle() = text; },
              {}});
  decLabel->setBuddy(DecimalSpinEdit);
  CheckBox_MinWidths = new QCheckBox(QStringLiteral("Minimize Column &Widths"), central);
  CheckBox_MinWidths->setObjectName(QStringLiteral("CheckBox_MinWidths"));
  for (QWidget* w : {static_cast<QWidget*>(confLabel), static_cast<QWidget*>(ConfComboBox),
                     static_cast<QWidget*>(decLabel), static_cast<QWidget*>(DecimalSpinEdit),
                     static_cast<QWidget*>(CheckBox_MinWidths)})
    numbers->addWidget(w);
  numbers->addStretch(1);
  // The way to the result from the selection pages: Action shows the grid.
  Button_Action = MakeActionButton(central);
  Button_Action->setToolTip(QStringLiteral("Display the Output Grid"));
  numbers->addWidget(Button_Action);
  // The grid tab is enabled only when both lists hold variables, so a click with either list empty
  // does nothing.
  connect(Button_Action, &QPushButton::clicked, this, [this] {
    if (PageControl1->isTabEnabled(PageGrid)) PageControl1->setCurrentIndex(PageGrid);
  });
  column->addLayout(numbers);
  setCentralWidget(central);

  // Each panel starts hidden until UpdateStatusBar gives it text; only the last one stretches to
  // take the spare width.
  for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanels[i]->hide();
    statusBar()->addWidget(StatusPanels[i], i + 1 == StatusPanels.size() ? 1 : 0);
  }

  // The commands act on the grid.
  for (QAction* a : {CopyGraphAction, UndoAction, CutAction, PasteAction}) a->setVisible(false);
  // Toolbar buttons are found by caption. Paste is hidden, and Copy drops this window's existing
  // handlers in favour of CopyClick.
  for (QAction* a : ToolBar->actions()) {
    if (a->text() == QStringLiteral("Paste")) a->setVisible(false);
    if (a->text() == QStringLiteral("Copy")) {
      disconnect(a, &QAction::triggered, this, nullptr);
      connect(a, &QAction::triggered, this, &TForm_CorrMatrix::CopyClick);
    }
  }
  // Each disconnect drops only this window's handlers for the action before rerouting it to the
  // grid version.
  disconnect(SaveAsAction, &QAction::triggered, this, nullptr);
  connect(SaveAsAction, &QAction::triggered, this, &TForm_CorrMatrix::SaveClick);
  disconnect(PrintAction, &QAction::triggered, this, nullptr);
  connect(PrintAction, &QAction::triggered, this, &TForm_CorrMatrix::PrintClick);
  disconnect(CopyAction, &QAction::triggered, this, nullptr);
  connect(CopyAction, &QAction::triggered, this, &TForm_CorrMatrix::CopyClick);
  disconnect(SelectAllAction, &QAction::triggered, this, nullptr);
  connect(SelectAllAction, &QAction::triggered, this, &TForm_CorrMatrix::SelectAllClick);
  // Enablement is refreshed whenever the Edit menu opens, as well as on page changes and
  // activation.
  connect(EditMenu, &QMenu::aboutToShow, this, &TForm_CorrMatrix::UpdateCommands);
  AddFontCommands([this] { FontStep(1); }, [this] { FontStep(-1); });
  const TDataFileCommands dataCommands =
      AddDataFileCommands(QStringLiteral("Correlation Matrix Form"));
  // Resetting seen_ to a blank stamp makes the next Activated compare against it instead of the
  // last data seen.
  for (QAction* a : {dataCommands.New, dataCommands.Open})
    if (a) connect(a, &QAction::triggered, this, [this] { seen_ = TChangeStamp(); });
  AddRecentFileItems(FileMenu, this, [this] { seen_ = TChangeStamp(); });

  connect(RowPicker, &TDualListPicker::Moved, this, &TForm_CorrMatrix::ListsChanged);
  connect(ColPicker, &TDualListPicker::Moved, this, &TForm_CorrMatrix::ListsChanged);
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm_CorrMatrix::PageChanged);
  // Clearing and refilling the list emits currentRowChanged; building_ stops those from
  // recalculating.
  connect(ListBox_Selection, &QListWidget::currentRowChanged, this, [this](int) {
    if (!building_) Recalculate();
  });
  // Pushes the level to the shared confidence setting before recomputing. Activated blocks these
  // signals when it adopts the shared level, so that path writes nothing back.
  connect(ConfComboBox, &QComboBox::currentIndexChanged, this, [this](int) {
    SharedConfI().SetConfText(ConfComboBox->currentText().toStdString());
    Recalculate();
  });
  connect(CheckBox_MinWidths, &QCheckBox::toggled, this, [this](bool) { Recalculate(); });
  // The list is filled before ListsChanged, which disables the grid tab while the empty pickers
  // give no rows or columns.
  RebuildSelectionList();
  ListsChanged();
  resize(620, 460);
}

// Either point-biserial button gives the same type. Pearson is the fallback when no other button
// is checked.
TCorrMatrixType TForm_CorrMatrix::Type() const {
  if (RadioButton_Spearman->isChecked()) return TCorrMatrixType::Spearman;
  if (RadioButton_ChiSquare->isChecked()) return TCorrMatrixType::ChiSquare;
  if (RadioButton_PhiV->isChecked()) return TCorrMatrixType::PhiV;
  if (RadioButton_Lambda->isChecked()) return TCorrMatrixType::Lambda;
  if (RadioButton_PointBiserial1->isChecked() || RadioButton_PointBiserial2->isChecked())
    return TCorrMatrixType::PointBiserial;
  return TCorrMatrixType::Pearson;
}

void TForm_CorrMatrix::RebuildSelectionList() {
  // Set for the whole rebuild, so the row changes from clear and setCurrentRow trigger no
  // recalculation; row 0 is chosen afterwards.
  building_ = true;
  ListBox_Selection->clear();
  for (const std::string& item : CorrMatrixSelectionItems(Type()))
    ListBox_Selection->addItem(U(item));
  ListBox_Selection->setCurrentRow(0);
  building_ = false;
}

std::string TForm_CorrMatrix::Heading() const {
  // A current row of -1 (empty list) is read as 0, and a negative kind as kind 0.
  const int kind = CorrMatrixKindOfItem(Type(), std::max(0, ListBox_Selection->currentRow()));
  return CorrMatrixHeading(Type(), static_cast<TCorrMatrixKind>(std::max(0, kind)));
}

TOptions TForm_CorrMatrix::CurrentOptions() const {
  // Starts from the bound options (level, decimals, title), then adds the picked columns as
  // comma-joined numbers; columns 2 and 5 give "2,5".
  TOptions o = BoundOptions();
  auto columns = [](const QListWidget* list) {
    std::string text;
    for (int c : ListColumns(list)) text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
  };
  o["rows"] = columns(Varlist1);
  o["cols"] = columns(Varlist2);
  o["correlation"] = TypeValues[static_cast<int>(Type())];
  const int kind = CorrMatrixKindOfItem(Type(), std::max(0, ListBox_Selection->currentRow()));
  o["selection"] = KindValues[std::max(0, kind)];
  return o;
}

void TForm_CorrMatrix::Recalculate() {
  // Off the grid page nothing is computed; PageChanged recalculates when the grid page is entered.
  if (building_ || PageControl1->currentIndex() != PageGrid) return;
  const TAnalysis* analysis = AnalysisRegistry().Find(CorrelationMatrixCommand);
  TDataList& dataList = DataList();
  if (!analysis || !dataList.HaveData()) return;
  // Validation failures stop here with a message and leave the grid as it was.
  TValidation v = ValidateOptions(*analysis, CurrentOptions(), &dataList);
  if (!v.Ok) {
    ShowInfo(U(v.Message));
    return;
  }
  std::string refusal;
  const TCorrMatrixInputs in = CorrMatrixInputsFrom(v.Values, dataList, refusal);
  if (!refusal.empty()) {
    // The grid is cleared for any refusal, but only a text column message is shown.
    StringGrid_Corr->ClearGrid();
    // The lists and the selection keep the other refusals from arising here; a text column
    // under r or r(s) is the user's to hear of.
    if (refusal.find("holds text") != std::string::npos) ShowInfo(U(refusal));
    return;
  }
  // Held through the computation and the grid fill, so signals raised meanwhile do not start a
  // second calculation.
  building_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TCorrMatrixResult r = ComputeCorrelationMatrix(
      dataList, CurrentDataRules(), in,
      [](long long cells) {
        QApplication::restoreOverrideCursor();
        const bool yes = AskYesNo(U(TableSizeQuestion(cells)));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
      },
      [](const std::string& w) { ShowInfo(U(w)); });
  QApplication::restoreOverrideCursor();
  // A transform failure met during the computation goes to the editor.
  if (!r.TransformError.empty()) EditorTransformFailed(r.TransformError);
  Panel_Heading->setText(U(Heading()));
  // Minimized widths use 10; otherwise columnWidth_, which a smaller font sets to 20.
  const int width = CheckBox_MinWidths->isChecked() ? 10 : columnWidth_;
  StringGrid_Corr->SetGrid(CorrMatrixGrid(in, r), width);
  building_ = false;
  // Called after building_ is cleared, with the new grid contents in place.
  FitToGrid();
}

void TForm_CorrMatrix::FitToGrid() {
  // Widened (never narrowed) until every column of the grid shows, as far as the
  // screen allows.
  const QTableWidget* g = StringGrid_Corr;
  // The width that shows every column: the row header, all column widths, the frame on both sides,
  // and room for a vertical scroll bar.
  const int needed = g->verticalHeader()->width() + g->horizontalHeader()->length() +
                     2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
  const int more = needed - g->width();
  // A grid that already fits, or a hidden window, is left alone.
  if (more <= 0 || !isVisible()) return;
  const QRect area = AvailableArea(this);
  if (area.isEmpty()) return;
  const QRect outer = FrameRect(this);
  // The frame is widened by the shortfall and fitted to the screen area. If the grid needs 700 and
  // has 600, the frame grows by 100, as far as the area allows.
  const QRect wanted = FitInside(outer.adjusted(0, 0, more, 0), area);
  // Applied only if the fitted frame is still wider than now, so the window never narrows.
  if (wanted.width() <= outer.width()) return;
  const QMargins frame = FrameMargins(this);
  // setGeometry takes the client area, so the frame margins come off the outer rectangle.
  setGeometry(wanted.marginsRemoved(frame));
}

void TForm_CorrMatrix::Recompute() { Recalculate(); }

void TForm_CorrMatrix::ListsChanged() {
  // The grid needs at least one row variable and one column variable.
  const bool both = Varlist1->count() > 0 && Varlist2->count() > 0;
  PageControl1->setTabEnabled(PageGrid, both);
  Button_Action->setEnabled(both);
  // Leaves the grid page when it has just been disabled, so no disabled tab stays current.
  if (!both && PageControl1->currentIndex() == PageGrid)
    PageControl1->setCurrentIndex(PageVariables);
}

void TForm_CorrMatrix::PageChanged(int page) {
  if (page == PageGrid) {
    // The list is rebuilt on each entry to the grid page, then the result is computed for its
    // first item.
    RebuildSelectionList();
    Recalculate();
  }
  UpdateCommands();
}

// A new measure has its own selection items, so the list is rebuilt before recomputing.
void TForm_CorrMatrix::TypeClicked() {
  RebuildSelectionList();
  Recalculate();
}

void TForm_CorrMatrix::UpdateCommands() {
  const bool onGrid = PageControl1->currentIndex() == PageGrid;
  // The grid commands work only while the grid page is current.
  for (QAction* a : {SaveAsAction, PrintAction, CopyAction, SelectAllAction}) a->setEnabled(onGrid);
  for (QAction* a : ToolBar->actions())
    if (a->text() == QStringLiteral("Copy")) a->setEnabled(onGrid);
}

void TForm_CorrMatrix::Activated() {
  // The level as the other windows left it.
  const int level = static_cast<int>(std::lround(SharedConfI().conf * 100));
  const int at = ConfComboBox->findText(QString::number(level));
  if (at >= 0 && at != ConfComboBox->currentIndex()) {
    // Blocked so adopting the shared level neither writes it back nor recalculates.
    const QSignalBlocker block(ConfComboBox);
    ConfComboBox->setCurrentIndex(at);
  }
  TDataList& dataList = DataList();
  if (dataList.DataChanged) dataList.UpdateData();
  const TChangeStamp now = CurrentChangeStamp();
  setWindowTitle(TitleWithDataFile(QStringLiteral("Correlation Matrix")));
  UpdateStatusBar();
  UpdateCommands();
  // An unchanged stamp means nothing changed since the last visit, so the grid is left as it is.
  if (now == seen_) return;
  // New data or a changed column set invalidates the pickers' lists. They are refilled and the
  // variables page shown, with no calculation.
  const bool columns = now.NewData != seen_.NewData || now.ColumnsChange != seen_.ColumnsChange;
  seen_ = now;
  if (columns) {
    RowPicker->Fill(dataList);
    ColPicker->Fill(dataList);
    ListsChanged();
    PageControl1->setCurrentIndex(PageVariables);
    return;
  }
  Recalculate();  // the cases or the rules changed
}

void TForm_CorrMatrix::UpdateStatusBar() {
  // Missing-value conditions are joined with ", ".
  const auto missing = MissingConditionTexts();
  std::string m;
  for (std::size_t i = 0; i < missing.size(); ++i) m += (i ? ", " : "") + missing[i];
  const auto pi = ProcessIfConditionTexts();
  // Panel 0 always gets empty text and stays hidden. Panel 1 shows missing values, panel 2 the
  // transform when one is set, and panel 3 the first process-if condition plus the second if
  // present.
  const QString texts[4] = {
      QString(), m.empty() ? QString() : QStringLiteral("Missing: ") + U(m),
      TransformRec.no != TransformNone ? QStringLiteral("Transform: ") + U(TransformFormulaText())
                                       : QString(),
      pi.empty() ? QString()
                 : QStringLiteral("Process If: ") + U(pi[0]) +
                       (pi.size() > 1 ? U(ProcessIfJoin() + pi[1]) : QString())};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i]->setVisible(!texts[i].isEmpty());
    // Panels with text get a leading space; empty ones are hidden.
    StatusPanels[i]->setText(texts[i].isEmpty() ? QString() : QStringLiteral(" ") + texts[i]);
  }
}

void TForm_CorrMatrix::FontStep(int delta) {
  // A smaller font lets the columns shrink to 20 pixels from then on.
  if (delta < 0) columnWidth_ = 20;
  StringGrid_Corr->StepFont(delta);
  ListBox_Selection->setFont([&] {
    QFont f = ListBox_Selection->font();
    // The list's point size stays between 6 and 72.
    f.setPointSize(std::clamp(f.pointSize() + delta, 6, 72));
    return f;
  }());
  FitSelectionWidth();
}

void TForm_CorrMatrix::FitSelectionWidth() {
  // Its longest item ("r(pb)²", "p-value") whole at any font size.
  const QFontMetrics fm(ListBox_Selection->font());
  // Width is the sample text's advance plus both frames plus 8 pixels.
  ListBox_Selection->setFixedWidth(fm.horizontalAdvance(QStringLiteral("r(pb)\u00B2  ")) +
                                   2 * ListBox_Selection->frameWidth() + 8);
}

// Zooming changes the font, so the list is resized to match.
void TForm_CorrMatrix::AfterZoom(double) { FitSelectionWidth(); }

bool TForm_CorrMatrix::SaveGridToFile(const QString& path) {
  const std::string bytes = StringGrid_Corr->SaveText();
  // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open, a
  // short write or a failed commit each report an error and leave the old file in place.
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

void TForm_CorrMatrix::SaveClick() {
  if (PageControl1->currentIndex() != PageGrid) return;
  QFileDialog dialog(this, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // A cancelled dialog or an empty selection saves nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveGridToFile(dialog.selectedFiles().front());
}

void TForm_CorrMatrix::PrintClick() {
  // Printing needs the grid page and at least two grid columns.
  if (PageControl1->currentIndex() != PageGrid || StringGrid_Corr->Grid().ColCount() < 2) return;
  PrintGrid(StringGrid_Corr->Grid(), StringGrid_Corr->MultiSelection(), U(SharedReportTitle()),
            Heading(), this);
}

void TForm_CorrMatrix::CopyClick() {
  if (PageControl1->currentIndex() == PageGrid) StringGrid_Corr->CopyToClipboard();
}

void TForm_CorrMatrix::SelectAllClick() {
  if (PageControl1->currentIndex() == PageGrid) StringGrid_Corr->SelectBody();
}

bool TForm_CorrMatrix::event(QEvent* e) {
  // Both activation and first show run Activated before normal event handling continues.
  if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Activated();
  return TAnalysisForm::event(e);
}

}  // namespace sorvel
