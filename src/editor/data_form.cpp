/*
 * The data editor window: two grid views over one data set, the Data page and its four-row
 * Descriptions page, with a menu bar, a toolbar and a popup that share one set of QActions, and
 * five status panels. Edits from the grids, menus and find window go through the edit log
 * functions; DataChanged then marks the file modified, refreshes the undo captions and reparses
 * the changed rows on the next turn of the event loop. File commands (New, Open, Save, Save As,
 * recovered data) pass through MayDiscardData and check Busy, which is true while a file loads.
 * Column fitting only widens columns; ShowNewDataSet and Size Column Widths reset the widths
 * first. A file-level instance pointer backs Instance and HaveData.
 */
#include "editor/data_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/io/data_file.h"
#include "data/io/file_version.h"
#include "data/io/workbook.h"
#include "editor/add_variables_form.h"
#include "editor/find_form.h"
#include "editor/missing_form.h"
#include "editor/process_if_form.h"
#include "editor/settings_form.h"
#include "editor/sheet_dialog.h"
#include "editor/transform_form.h"
#include "editor/weight_cases_form.h"
#include "explore/compute_variables.h"
#include "shell/mru.h"
#include "ui/messages.h"
#include "ui/recent_files_menu.h"
#include "ui/shell_services.h"
#include "ui/window_placement.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// The window constructed last. The destructor clears it only while it still points to that window,
// so Instance and HaveData give null and false once it is gone.
TDataForm* instance = nullptr;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Pixel width of every column on New, when a file is shown and when Size Column Widths switches
// back from small columns.
constexpr int DefaultColumnWidth = 50;
// The narrow width Size Column Widths switches to; FitColumns then widens each column to its
// texts, so each column ends up about as wide as its contents.
constexpr int SmallColumnWidth = 5;
// Passed as FitColumns' sampleRows when a file is shown or widths are toggled, so a long file
// costs at most this many measured rows per column.
constexpr int SampleRows = 200;  // rows measured when columns are fitted to their texts

}  // namespace

// Turns a '|'-separated string of alternating names and patterns into Qt name filters. Example:
// "Data files (*.txt)|*.txt;*.dat|All|*" gives "Data files (*.txt *.dat)" and "All (*)": the name
// is cut at " (" and the parenthesis rebuilt from the patterns, with ';' turned into spaces. A
// trailing name with no patterns after it is skipped by the i + 1 < size test.
QStringList QtFileFilters(const char* filter) {
  const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    const int paren = name.indexOf(QLatin1String(" ("));
    if (paren >= 0) name.truncate(paren);
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

// Text width plus 10 pixels, 5 for each side that TextRect takes off, so the status bar can lay a
// panel out to show its whole text; the height is QLabel's.
QSize TStatusPanel::sizeHint() const {
  return {fontMetrics().horizontalAdvance(text()) + 10, QLabel::sizeHint().height()};
}

// A panel may be squeezed down to one ellipsis plus the same 10 pixels; ShownText elides whatever
// no longer fits.
QSize TStatusPanel::minimumSizeHint() const {
  return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + 10,
          QLabel::minimumSizeHint().height()};
}

// The panel less 5 pixels left and right; painting and ShownText both measure against this
// rectangle.
QRect TStatusPanel::TextRect() const { return rect().adjusted(5, 0, -5, 0); }

QString TStatusPanel::ShownText() const {
  // Measured as the panel's width is, so that a panel of its full width shows it all.
  const int room = TextRect().width();
  // A text that fits is returned unchanged; otherwise elidedText cuts it at the right to the room
  // left, ending in an ellipsis.
  if (fontMetrics().horizontalAdvance(text()) <= room) return text();
  return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

// Calling QFrame's paintEvent rather than QLabel's draws only the frame and leaves the label's own
// text undrawn, so the text appears once, in its elided form, left-aligned and vertically centred
// in TextRect in the window-text colour.
void TStatusPanel::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);  // the sunken frame
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
}

TDataForm* TDataForm::Instance() { return instance; }

// False when no editor window exists, whatever the data list holds.
bool TDataForm::HaveData() { return instance && DataList().HaveData(); }

// Registers itself as the instance, then builds the two models and views in a tab widget whose
// index 0 is the Data page (IsDataPage relies on this), wires the grid callbacks to the form,
// makes the hidden header name editor and five status panels, installs the dialog hooks and the
// undo cap, and builds the menus. WA_DeleteOnClose is off, and closeEvent only hides, so the
// window and its data outlive a close.
TDataForm::TDataForm(QWidget* owner) : QMainWindow(owner, Qt::Window) {
  instance = this;
  setObjectName(QStringLiteral("DataForm"));
  setAttribute(Qt::WA_DeleteOnClose, false);

  DataModel = new TDataGridModel(TGridPage::Data, this);
  DescModel = new TDataGridModel(TGridPage::Descriptions, this);
  PageControl = new QTabWidget(this);
  DataGrid = new TDataGridView(DataModel, PageControl);
  DescGrid = new TDataGridView(DescModel, PageControl);
  DataGrid->setObjectName(QStringLiteral("DataGrid"));
  DescGrid->setObjectName(QStringLiteral("DescGrid"));
  PageControl->addTab(DataGrid, QStringLiteral("Data"));
  PageControl->addTab(DescGrid, QStringLiteral("Descriptions"));
  setCentralWidget(PageControl);

  // Both grids get the same callbacks, so appending, clearing, the popup and name editing act for
  // whichever page is shown; the commands check IsDataPage themselves where only the data page
  // applies.
  for (TDataGridView* grid : {DataGrid, DescGrid}) {
    grid->AppendColumn = [this] { return AppendColumn(); };
    grid->AppendRow = [this] { AppendRow(); };
    grid->ClearSelection = [this] { ClearClick(); };
    grid->ShowPopup = [this](QPoint p) { ShowPopup(p); };
    grid->EditName = [this](int c) { StartNameEditing(c); };
    // A press anywhere in either grid ends header name editing, which commits the typed name.
    grid->Pressed = [this] {
      if (EditingNames()) EndNameEditing();
    };
    grid->CurrentMoved = [this] { UpdateStatusBarInfo(); };
  }
  // After a typed data cell, its column is first fitted to its name (sampleRows 0) and then, for a
  // data row, to that one cell, passed as -r: FitColumns turns it back into model row r - 1.
  // Editing row 3 passes -3 and measures model row 2; an edit in row 0, the names, measures only
  // the name.
  DataModel->CellEdited = [this](int c, int r) {
    DataChanged(false);
    FitColumns(c, c, 0);
    if (r >= 1) FitColumns(c, c, -r);
  };
  // Description cells mark the data set changed but do not refit the data columns.
  DescModel->CellEdited = [this](int, int) { DataChanged(false); };
  // A tab switch changes which grid ActiveGrid returns, so panel 0 and the visible cells to fit
  // both change with it.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] {
    UpdateStatusBarInfo();
    ScheduleFit();
  });
  // Scrolling, model resets and changed cells all queue a fit of the visible cells; ScheduleFit
  // turns a burst of these signals into one fit.
  for (TDataGridView* grid : {DataGrid, DescGrid}) {
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TDataForm::ScheduleFit);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TDataForm::ScheduleFit);
    connect(grid->GridModel(), &QAbstractItemModel::modelReset, this, &TDataForm::ScheduleFit);
    connect(grid->GridModel(), &QAbstractItemModel::dataChanged, this, &TDataForm::ScheduleFit);
  }

  // Parented to the data grid's header viewport, so StartNameEditing can place it over a column's
  // header in viewport coordinates; eventFilter handles its Enter, Tab, Escape and focus loss.
  nameEditor_ = new QLineEdit(DataGrid->horizontalHeader()->viewport());
  nameEditor_->setObjectName(QStringLiteral("NameEditor"));
  nameEditor_->hide();
  nameEditor_->installEventFilter(this);

  // Placeholder texts only until UpdateStatusBarInfo, called at the end of the constructor, sets
  // the real ones; the five panels are indices 0 to 4, the range SetStatusBarInfo accepts.
  const char* initial[5] = {"Row xx  Col xx", "Missing Off", "Transform Off", "Process If Off",
                            "Rows xx  Cols xx"};
  for (int i = 0; i < 5; ++i) {
    StatusPanels[i] = new TStatusPanel(QString::fromLatin1(initial[i]), this);
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(StatusPanels[i]);
  }
  // With this filter the status bar's tooltip is rebuilt each time a tooltip is about to show, so
  // conditions set from other windows appear.
  statusBar()->installEventFilter(this);

  // The save and open dialogs are held as assignable function members; these defaults use
  // ConfigureSave and QFileDialog.
  AskSaveChoices = [this](TSaveChoices& choices) { return ConfigureSave(choices, this); };
  // Starts in start when it is a folder, otherwise in its folder with its file name selected;
  // returns the first chosen file, or an empty string on cancel, which SaveAs takes as giving up.
  AskSaveName = [this](const QString& start) {
    QFileDialog dlg(this, QStringLiteral("Save As"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters(QtFileFilters(SaveDialogFilter));
    dlg.setDefaultSuffix(QString::fromLatin1(DefaultDataExtension));
    // A name typed without an extension takes the chosen filter's: ".csv" writes commas.
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& filter) {
      dlg.setDefaultSuffix(filter.contains(QStringLiteral("*.csv"))
                               ? QStringLiteral("csv")
                               : QString::fromLatin1(DefaultDataExtension));
    });
    // An empty start leaves the dialog at its own default folder.
    const QFileInfo info(start);
    if (info.isDir()) {
      dlg.setDirectory(start);
    } else if (!start.isEmpty()) {
      dlg.setDirectory(info.absolutePath());
      dlg.selectFile(info.fileName());
    }
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()
               ? dlg.selectedFiles().first()
               : QString();
  };
  // getOpenFileName takes one filter string, so the filters are joined with ";;"; an empty result
  // means the user cancelled.
  AskOpenName = [this](const QString& start) {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start,
                                        QtFileFilters(OpenDialogFilter).join(QStringLiteral(";;")));
  };

  // The undo cap from Settings; a step larger than it is done only after a question.
  DataEditLog().SetCapacity(ReadUndoCapacity(Settings()));
  // Shown when a single step would exceed the undo capacity; No refuses the step, which PasteClick
  // sees through LastStepRefused and New through NewDataSet returning false.
  DataEditLog().SetLargeStepQuestion([](TEditKind kind, std::size_t bytes, std::size_t cap) {
    return AskYesNo(Q(LargeStepQuestion(kind, bytes, cap)));
  });

  // BuildMenus must come before UpdateUndoActions, which returns early while Undo1 or Redo1 does
  // not exist; seenNewData_ records the data set generation now shown, for changeEvent to compare.
  BuildMenus();
  UpdateUndoActions();
  seenNewData_ = NewDataCount;
  resize(640, 420);
  KeepOnScreen(this);
  // Grid coordinates are 1-based (column, row), row 0 holding the names, so the cursor starts at
  // the first data cell.
  DataGrid->SetCurrentCell(1, 1);
  DescGrid->SetCurrentCell(1, 1);
  Caption();
  UpdateStatusBarInfo();
}

TDataForm::~TDataForm() {
  if (instance == this) instance = nullptr;
}

QString TDataForm::DataFilename() const { return Q(DataEditor.DataFilename); }
bool TDataForm::FileModified() const { return DataEditor.FileModified; }

// Finds an action by object name among the form's children; null when none has that name, which
// UpdateUndoActions checks.
QAction* TDataForm::Action(const char* objectName) const {
  return findChild<QAction*>(QString::fromLatin1(objectName));
}

// Creates an action owned by the form and named for Action lookups. The shortcut gets window-wide
// reach, so it works while focus is in a grid, the header editor or the toolbar. A null slot
// leaves the connection to the caller, which New, Open, Save and Save As need because their
// methods return bool and cannot be passed as void (TDataForm::*)().
QAction* TDataForm::AddAction(QMenu* menu, const char* name, const QString& caption,
                              void (TDataForm::*slot)(), const QKeySequence& key,
                              const QString& hint) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  if (!hint.isEmpty()) a->setToolTip(hint);
  if (slot) connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
  if (menu) menu->addAction(a);
  return a;
}

// Builds the File, Edit, View, Data, Main Form and Help menus, the toolbar and the popup. The
// toolbar and popup add the same QAction objects as the menus, so text, enabled state and
// shortcuts are shared.
void TDataForm::BuildMenus() {
  using F = TDataForm;

  fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
  AddAction(fileMenu_, "New1", QStringLiteral("&New"), nullptr,
            QKeySequence(QStringLiteral("Ctrl+N")));
  // Busy is checked here, before New asks about unsaved changes.
  connect(Action("New1"), &QAction::triggered, this, [this] {
    if (!Busy()) New();
  });
  AddAction(fileMenu_, "Open1", QStringLiteral("&Open"), nullptr,
            QKeySequence(QStringLiteral("Ctrl+O")), QStringLiteral("Open File"));
  connect(Action("Open1"), &QAction::triggered, this, [this] { OpenClick(); });
  AddAction(fileMenu_, "Save1", QStringLiteral("&Save"), nullptr,
            QKeySequence(QStringLiteral("Ctrl+S")), QStringLiteral("Save File"));
  connect(Action("Save1"), &QAction::triggered, this, [this] { Save1Click(); });
  AddAction(fileMenu_, "SaveAs1", QStringLiteral("Save &As"), nullptr);
  connect(Action("SaveAs1"), &QAction::triggered, this, [this] { SaveAs(); });
  fileMenu_->addSeparator();
  AddAction(fileMenu_, "Settings1", QStringLiteral("Se&ttings..."), &F::SettingsClick);
  fileMenu_->addSeparator();
  AddAction(fileMenu_, "HideForm1", QStringLiteral("&Hide Form"), &F::HideClick, {},
            QStringLiteral("Hide Form"));
  returnAction_ = AddAction(fileMenu_, "Return1", QStringLiteral("&Return to Main Form"),
                            &F::ReturnClick, {}, QStringLiteral("Return to Main Form"));
  // The separator is named, and the nine recent-file items start blank and nameless; FileMenuPopup
  // passes the form to FileClick each time the menu is about to show, and item i opens slot i + 1.
  fileMenu_->addSeparator()->setObjectName(QStringLiteral("MenuLineMRU"));
  for (int i = 0; i < 9; ++i) {
    QAction* item = AddAction(fileMenu_, "", QString(), nullptr);
    item->setObjectName(QStringLiteral("MRFile%1").arg(i + 1));
    connect(item, &QAction::triggered, this, [this, i] { MRFileClick(i + 1); });
  }
  connect(fileMenu_, &QMenu::aboutToShow, this, &TDataForm::FileMenuPopup);

  editMenu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
  AddAction(editMenu_, "Undo1", QStringLiteral("&Undo"), &F::UndoClick,
            QKeySequence(QStringLiteral("Ctrl+Z")));
  AddAction(editMenu_, "Redo1", QStringLiteral("&Redo"), &F::RedoClick,
            QKeySequence(QStringLiteral("Ctrl+Y")));
  // Replaces the single Ctrl+Y that AddAction set with both Ctrl+Y and Ctrl+Shift+Z.
  Action("Redo1")->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
  editMenu_->addSeparator();
  AddAction(editMenu_, "Cut1", QStringLiteral("Cu&t"), &F::CutClick,
            QKeySequence(QStringLiteral("Ctrl+X")));
  AddAction(editMenu_, "Copy1", QStringLiteral("&Copy"), &F::CopyClick,
            QKeySequence(QStringLiteral("Ctrl+C")), QStringLiteral("Copy to Clipboard"));
  AddAction(editMenu_, "Paste1", QStringLiteral("&Paste"), &F::PasteClick,
            QKeySequence(QStringLiteral("Ctrl+V")), QStringLiteral("Paste from Clipboard"));
  AddAction(editMenu_, "Clear1", QStringLiteral("C&lear"), &F::ClearClick,
            QKeySequence(Qt::Key_Delete));
  editMenu_->addSeparator();
  AddAction(editMenu_, "FindReplace1", QStringLiteral("&Find && Replace"), &F::FindReplaceClick,
            QKeySequence(QStringLiteral("Ctrl+F")));
  editMenu_->addSeparator();
  AddAction(editMenu_, "DeleteColumns1", QStringLiteral("&Delete Column(s)"),
            &F::DeleteColumnsClick);
  AddAction(editMenu_, "DeleteRows1", QStringLiteral("D&elete Row(s)"), &F::DeleteRowsClick);
  AddAction(editMenu_, "InsertColumns1", QStringLiteral("&Insert Column(s)"),
            &F::InsertColumnsClick);
  AddAction(editMenu_, "InsertRows1", QStringLiteral("Insert Ro&w(s)"), &F::InsertRowsClick);
  editMenu_->addSeparator();
  AddAction(editMenu_, "CopyColumnNames1", QStringLiteral("C&opy Column Names"),
            &F::CopyColumnNamesClick);
  AddAction(editMenu_, "CopyNamesAndData1", QStringLiteral("Copy Names and &All Data"),
            &F::CopyNamesAndDataClick);
  AddAction(editMenu_, "ChangeColumnNames1", QStringLiteral("Change Column &Names"),
            &F::ChangeColumnNamesClick);
  connect(editMenu_, &QMenu::aboutToShow, this, &TDataForm::EditMenuPopup);
  // The enabling is for the open menu; shortcuts always reach the commands, which check
  // their own conditions.
  connect(editMenu_, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : editMenu_->actions()) a->setEnabled(true);
    UpdateUndoActions();  // these two show the state of the log, open or not
  });

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  AddAction(view, "SizeColumnWidths1", QStringLiteral("&Size Column Widths"),
            &F::SizeColumnWidthsClick, {}, QStringLiteral("Adjust Column Widths"));
  // Starts checked; ViewLevelsClick copies the check state into DataModel->ShowLevels.
  QAction* levels =
      AddAction(view, "ViewLevels1", QStringLiteral("&View Text Variable Levels"), nullptr);
  levels->setCheckable(true);
  levels->setChecked(true);
  connect(levels, &QAction::triggered, this, [this] { ViewLevelsClick(); });

  QMenu* dataMenu = menuBar()->addMenu(QStringLiteral("&Data"));
  AddAction(dataMenu, "MissingValues1", QStringLiteral("&Missing Values..."),
            &F::MissingValuesClick);
  AddAction(dataMenu, "ProcessIf1", QStringLiteral("&Process If..."), &F::ProcessIfClick, {},
            QStringLiteral("Process If"));
  AddAction(dataMenu, "Transform1", QStringLiteral("&Transform..."), &F::TransformClick, {},
            QStringLiteral("Transform Values"));
  dataMenu->addSeparator();
  AddAction(dataMenu, "Transpose1", QStringLiteral("Transp&ose Rows/Columns"), &F::TransposeClick);
  AddAction(dataMenu, "RunNumbers1", QStringLiteral("Generate &Run Numbers..."),
            &F::RunNumbersClick);
  AddAction(dataMenu, "AutoRecode1", QStringLiteral("&Auto Recode Variables..."),
            &F::AutoRecodeClick);
  AddAction(dataMenu, "ComputeVariables1", QStringLiteral("&Compute Variables from Sample Data..."),
            nullptr);
  // Opens another registered form through ShowForm rather than a method of this window.
  connect(Action("ComputeVariables1"), &QAction::triggered, this,
          [] { ShowForm(ComputeVariablesCommand); });
  AddAction(dataMenu, "InsertCaseNumbers1", QStringLiteral("Insert Case &Numbers"),
            &F::InsertCaseNumbersClick);
  AddAction(dataMenu, "WeightCases1", QStringLiteral("&Weight Cases..."), &F::WeightCasesClick);

  // An action placed on the menu bar itself, so one click returns to the main form without opening
  // a menu.
  QAction* mainForm = menuBar()->addAction(QStringLiteral("&Main Form"));
  mainForm->setObjectName(QStringLiteral("MainForm1"));
  connect(mainForm, &QAction::triggered, this, [] { ShowMainForm(); });
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* topic = help->addAction(QStringLiteral("Data Editor &Help"));
  connect(topic, &QAction::triggered, this, [] { ShowHelpTopic(7000); });
  QAction* contents = help->addAction(QStringLiteral("&Contents"));
  connect(contents, &QAction::triggered, this, [] { ShowHelpContents(); });

  QToolBar* bar = addToolBar(QStringLiteral("Data"));
  bar->setObjectName(QStringLiteral("DataToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Short button texts; the hints and the menus keep the full captions.
  const std::pair<const char*, const char*> buttons[] = {{"Open1", "Open"},
                                                         {"Save1", "Save"},
                                                         {"Copy1", "Copy"},
                                                         {"Paste1", "Paste"},
                                                         {"SizeColumnWidths1", "Widths"},
                                                         {"ProcessIf1", "Process If"},
                                                         {"Transform1", "Transform"},
                                                         {"HideForm1", "Hide"},
                                                         {"Return1", "Return"}};
  // Each listed name must be one created above: Action's result is used without a check.
  // setIconText gives the short button text while the menu keeps its caption.
  for (const auto& [name, text] : buttons) {
    QAction* a = Action(name);
    a->setIconText(QString::fromLatin1(text));
    bar->addAction(a);
  }
  QAction* helpButton = bar->addAction(QStringLiteral("Help"));
  helpButton->setToolTip(QStringLiteral("Help"));
  connect(helpButton, &QAction::triggered, this, [] { ShowHelpTopic(7000); });

  // The popup holds the Edit menu's own actions, which EditMenuPopup may have disabled; on hiding
  // it enables them all again, as the Edit menu does, so their shortcuts keep working.
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  connect(popup_, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : editMenu_->actions()) a->setEnabled(true);
    UpdateUndoActions();
  });
  for (const char* name : {"Cut1", "Copy1", "Paste1", "Clear1"}) popup_->addAction(Action(name));
  popup_->addSeparator();
  for (const char* name : {"DeleteColumns1", "DeleteRows1", "InsertColumns1", "InsertRows1"})
    popup_->addAction(Action(name));
  popup_->addSeparator();
  for (const char* name : {"ChangeColumnNames1", "FindReplace1"}) popup_->addAction(Action(name));
}

// ---------------------------------------------------------------- state shown

void TDataForm::Caption() {
  // Example: "Data - survey.csv  (modified)"; with no file name only "Data", plus the modified
  // mark if set.
  QString caption = QStringLiteral("Data");
  if (!DataEditor.DataFilename.empty()) caption += QStringLiteral(" - ") + DataFilename();
  if (DataEditor.FileModified) caption += QStringLiteral("  (modified)");
  setWindowTitle(caption);
}

// Sets the shared flag and the caption together, so the title always follows the flag set here.
void TDataForm::SetFileModified(bool modified) {
  DataEditor.FileModified = modified;
  Caption();
}

void TDataForm::SetStatusBarInfo(int panel, const QString& text) {
  // Panels outside 0 to 4 are ignored.
  if (panel < 0 || panel > 4) return;
  // The panel asks for the text width + 10 pixels (TStatusPanel::sizeHint).
  StatusPanels[panel]->setText(text);
}

// Panel 0 shows the active grid's cursor, panels 1 to 3 the missing-value, transform and
// process-if states, panel 4 the data size. Rows are RowCount - 1 because row 0 holds the names: a
// grid of 11 rows shows Rows = 10.
void TDataForm::UpdateStatusBarInfo() {
  TDataGridView* grid = ActiveGrid();
  SetStatusBarInfo(
      0, QStringLiteral("Col = %1,  Row = %2").arg(grid->CurrentCol()).arg(grid->CurrentRow()));
  SetStatusBarInfo(1, Q(MissingStatusText()));
  SetStatusBarInfo(2, Q(TransformStatusText()));
  SetStatusBarInfo(3, Q(ProcessIfStatusText()));
  const TDataList& list = DataList();
  SetStatusBarInfo(
      4,
      QStringLiteral("Cols = %1,  Rows = %2").arg(list.MaxCol()).arg(list.DataGrid.RowCount() - 1));
  statusBar()->setToolTip(StatusBarHint());
}

// One line per missing-value and process-if condition, the transform formula when one is set, then
// the data grid's ColCount and RowCount as the grid stores them, without panel 4's subtraction of
// the name row.
QString TDataForm::StatusBarHint() const {
  QString hint = QStringLiteral("Status Bar");
  for (const auto& t : MissingConditionTexts()) hint += QStringLiteral("\n  Missing When: ") + Q(t);
  for (const auto& t : ProcessIfConditionTexts()) hint += QStringLiteral("\n  Process If: ") + Q(t);
  if (TransformRec.no != TransformNone)
    hint += QStringLiteral("\n  Transform: ") + Q(TransformFormulaText());
  const TDataList& list = DataList();
  hint += QStringLiteral("\nCols = %1,  Rows = %2")
              .arg(list.DataGrid.ColCount())
              .arg(list.DataGrid.RowCount());
  return hint;
}

bool TDataForm::ModifiedColumnNames() const { return DataList().ModifiedColumnNames(); }

// Fills the three shown strings from BuildFileModString and returns whether it reported anything.
bool TDataForm::GetFileModString() {
  TFileModStrings s;
  const bool any = BuildFileModString(s);
  FileModString = Q(s.Text);
  FileModStringTab = Q(s.Tab);
  FileModStringLine = Q(s.Line);
  return any;
}

// Index 0 is the Data tab, added first in the constructor.
bool TDataForm::IsDataPage() const { return PageControl->currentIndex() == 0; }

TDataGridView* TDataForm::ActiveGrid() const { return IsDataPage() ? DataGrid : DescGrid; }

// For a data set whose shape or content was replaced: both models are rebuilt, the generation is
// recorded as seen, and the cursor goes back to its cell; the description cursor keeps the column,
// capped at the description model's column count, on row 1.
void TDataForm::ResetViews() {
  seenNewData_ = NewDataCount;
  const int c = DataGrid->CurrentCol(), r = DataGrid->CurrentRow();
  DataModel->Reset();
  DescModel->Reset();
  DataGrid->SetCurrentCell(c, r);
  DescGrid->SetCurrentCell(std::min(c, DescModel->columnCount()), 1);
  UpdateStatusBarInfo();
}

// Lighter than ResetViews: the models only adjust their row and column counts to the list, as
// after an append or paste.
void TDataForm::RefreshViews() {
  DataModel->SyncShape();
  DescModel->SyncShape();
  UpdateStatusBarInfo();
}

// Sets the pending flags that other windows read (the columns flag only when columns changed),
// marks the file modified and updates the undo captions before the queued reparse.
void TDataForm::DataChanged(bool columns) {
  DataEditor.PendingDataChange = true;
  if (columns) DataEditor.PendingColumnsChange = true;
  SetFileModified(true);
  UpdateUndoActions();
  // The changed rows are read again once the edit is done (only those rows), so that
  // text cells keep their level codes and the colours stay, not only once the editor
  // loses the focus.
  QTimer::singleShot(0, this, [this] {
    TDataList& list = DataList();
    if (Busy() || !list.DataChanged) return;  // a file being read is parsed when it is in
    list.UpdateData();
    DataModel->Refresh();
  });
}

// The captions name the step as the log names it for this list, for example "&Undo " followed by
// that name; an empty name disables the action.
void TDataForm::UpdateUndoActions() {
  TEditLog& log = DataEditLog();
  const TDataList& list = DataList();
  const std::string undo = log.UndoName(list), redo = log.RedoName(list);
  QAction* u = Action("Undo1");
  QAction* r = Action("Redo1");
  if (!u || !r) return;
  u->setText(undo.empty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo ") + Q(undo));
  r->setText(redo.empty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo ") + Q(redo));
  u->setEnabled(!undo.empty());
  r->setEnabled(!redo.empty());
}

void TDataForm::UndoClick() { UndoRedo(true); }
void TDataForm::RedoClick() { UndoRedo(false); }

// Undoes or redoes one step of the log and shows its result as the edit itself did: the page it
// touched, its cells selected, the columns fitted. A step the log does not perform only refreshes
// the captions.
void TDataForm::UndoRedo(bool undo) {
  if (Busy()) return;
  // A cell being typed is a step of its own, undone first.
  DataGrid->CommitEdit();
  DescGrid->CommitEdit();
  if (EditingNames()) EndNameEditing();
  TDataList& list = DataList();
  // The log applies the step to the list and reports the page, kind and cells it touched and
  // whether columns moved or changed.
  const TEditOutcome out = undo ? DataEditLog().Undo(list) : DataEditLog().Redo(list);
  if (!out.Done) {
    UpdateUndoActions();
    return;
  }
  if (out.ColumnsMoved) ResetProcessIf();  // its columns are numbered afresh, as by the edit
  // Columns a command added are gone again: a condition on them would read nothing.
  const TProcessIfRec& pi = ProcessIfRec;
  if (pi.Active && std::max(pi.PiIndex1, pi.PiIndex2) > list.MaxCol()) ResetProcessIf();
  const bool dataPage = out.Page == TEditPage::Data;
  PageControl->setCurrentIndex(dataPage ? 0 : 1);
  ResetViews();
  // The cells the step wrote are selected, as after the edit.
  TGridRect cells = out.Cells;
  // The step's cells are clamped to rows 1 to RowCount - 1 on the data page or 1 to 4 on the
  // descriptions page, and to columns 1 to MaxCol. A step on rows 8 to 9 of a list now holding 6
  // data rows gives Top 8 above Bottom 6, so nothing is selected.
  cells.Top = std::max(cells.Top, 1);
  cells.Bottom = std::min(cells.Bottom, dataPage ? list.DataGrid.RowCount() - 1 : 4);
  cells.Left = std::max(cells.Left, 1);
  cells.Right = std::min(cells.Right, list.MaxCol());
  if (cells.Top <= cells.Bottom && cells.Left <= cells.Right) {
    // The cursor goes with them, and the status bar names its cell.
    ActiveGrid()->SetCurrentCell(cells.Left, cells.Top);
    ActiveGrid()->SelectBlock(cells);
    FitColumns(cells.Left, cells.Right, 0);
  }
  // DataChanged marks the file modified; the next line may clear that again, so the order matters.
  DataChanged(out.ColumnsChanged);
  // Back where the file was saved (or opened), the data set is unmodified again. Redoing
  // New leaves the new, empty data set unmodified, as New did.
  if (DataEditLog().AtSaved(list) || (out.Kind == TEditKind::New && !undo)) SetFileModified(false);
  UpdateStatusBarInfo();
}

void TDataForm::SettingsClick() {
  TSettingsForm dialog(this);
  dialog.exec();
}

void TDataForm::ResetProcessIf() { sorvel::ResetProcessIf(); }

void TDataForm::MissingValuesClick() {
  if (Busy()) return;
  DataEditorLostFocus();  // the dialog takes the focus; cells are parsed for the colours
  TMissingForm dialog(this);
  // Cancel leaves the status bar and the cell colours as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  // Cells the rule now counts missing turn blue.
  UpdateStatusBarInfo();
  DataModel->Refresh();
}

void TDataForm::ProcessIfClick() { ProcessIfOver(this); }

// The dialog is owned by caller while that window is visible, so it opens over it, and afterwards
// the caller is raised and activated again; otherwise the editor owns it.
void TDataForm::ProcessIfOver(QWidget* caller) {
  if (Busy()) return;
  DataEditorLostFocus();  // the dialog takes the focus; it offers the columns typed so far
  QWidget* owner = caller && caller->isVisible() ? caller : this;
  // The lambda scopes the dialog, so it is closed and destroyed before the owner is raised.
  const bool accepted = [owner] {
    TProcessIfForm dialog(owner);
    return dialog.exec() == QDialog::Accepted;
  }();
  if (owner != this) {
    owner->raise();
    owner->activateWindow();
  }
  if (!accepted) return;
  // Excluded rows turn aqua.
  UpdateStatusBarInfo();
  DataModel->Refresh();
}

// The dialog's exec result is ignored: DataAdded alone decides whether the data set was rewritten,
// and the status bar is updated either way, since the transform state may have changed.
void TDataForm::TransformClick() {
  if (Busy()) return;
  DataGrid->CommitEdit();
  DataEditorLostFocus();  // the columns typed so far, parsed for Add Transformed Variable
  TTransformForm dialog(this);
  dialog.exec();
  if (dialog.DataAdded()) DataRewritten();
  UpdateStatusBarInfo();
}

// The shared path for dialogs that rewrite the data set: checks Busy, commits the typed cell,
// announces the focus loss, owns the dialog through unique_ptr and treats Accept as a rewrite.
void TDataForm::RunDataCommand(const std::function<QDialog*()>& makeDialog) {
  if (Busy()) return;
  DataGrid->CommitEdit();
  DataEditorLostFocus();  // the dialog lists the columns typed so far
  std::unique_ptr<QDialog> dialog(makeDialog());
  if (dialog->exec() == QDialog::Accepted) DataRewritten();
}

void TDataForm::RunNumbersClick() {
  RunDataCommand([this] { return new TAddVariablesForm(TAddVariablesMode::RunNumbers, this); });
}

void TDataForm::AutoRecodeClick() {
  RunDataCommand([this] { return new TAddVariablesForm(TAddVariablesMode::Recode, this); });
}

void TDataForm::WeightCasesClick() {
  RunDataCommand([this] { return new TWeightCasesForm(this); });
}

// Columns a command appended are fitted to their names and first 100 rows. With 5 model columns
// before and 7 after, 1-based columns 6 and 7 are fitted.
void TDataForm::DataRewritten() {
  const int before = DataModel->columnCount();
  ResetViews();
  DataChanged(true);
  if (DataModel->columnCount() > before) FitColumns(before + 1, DataModel->columnCount(), 100);
}

// True only while FileToDataGrid reads a file; commands that check it do nothing meanwhile.
bool TDataForm::Busy() const { return loading_; }

// For each column from first to last, clamped to 1 to MaxCol, the width is the name's width + 20
// or the widest measured cell + 10. Example: a 60 px name and cells up to 55 px give 80 px. The
// data column only grows; the description column then gets at least the data column's width and at
// least each of its four description texts + 10.
void TDataForm::FitColumns(int first, int last, int sampleRows) {
  // sampleRows > 0: the first rows; < 0: only that one row; 0: names only.
  const TDataList& list = DataList();
  QHeaderView* header = DataGrid->horizontalHeader();
  const QFontMetrics cells(DataGrid->font());
  const QFontMetrics names(header->font());
  const int rows = list.DataGrid.RowCount() - 1;
  for (int c = std::max(first, 1); c <= std::min(last, list.MaxCol()); ++c) {
    int w = names.horizontalAdvance(Q(list.DataGrid.Cell(c, 0))) + 20;
    if (sampleRows < 0) {
      // -sampleRows - 1 turns the negative 1-based row back into a model row: -3 gives row 2, the
      // third data row.
      w = std::max(w, cells.horizontalAdvance(
                          DataModel->data(DataModel->index(-sampleRows - 1, c - 1), Qt::DisplayRole)
                              .toString()) +
                          10);
    } else {
      // Rows 1 to min(rows, sampleRows); with sampleRows 0 no row is measured, so only the name
      // counts.
      for (int r = 1; r <= std::min(rows, sampleRows); ++r)
        w = std::max(
            w, cells.horizontalAdvance(
                   DataModel->data(DataModel->index(r - 1, c - 1), Qt::DisplayRole).toString()) +
                   10);
    }
    if (header->sectionSize(c - 1) < w) header->resizeSection(c - 1, w);
    // Starting from the data column's width keeps the two pages' columns aligned unless a
    // description needs more.
    int descWidth = header->sectionSize(c - 1);
    for (int r = 1; r <= 4; ++r)
      descWidth = std::max(descWidth, cells.horizontalAdvance(Q(list.DescGrid.Cell(c, r))) + 10);
    if (DescGrid->horizontalHeader()->sectionSize(c - 1) < descWidth)
      DescGrid->horizontalHeader()->resizeSection(c - 1, descWidth);
  }
}

// fitPending_ lets many signals in one turn of the event loop queue a single fit; it is cleared
// before the fit, so a signal during the fit queues another.
void TDataForm::ScheduleFit() {
  if (fitPending_) return;
  fitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    fitPending_ = false;
    FitVisibleCells();
  });
}

// Measures only the cells of the shown page inside its viewport; names are not measured here, and
// columns only grow. rowAt and columnAt give -1 past the last row or column: a first of -1 means
// the viewport starts beyond the cells, so nothing is done, and a last of -1 means the cells end
// inside it, so the model's last row or column is used.
void TDataForm::FitVisibleCells() {
  TDataGridView* grid = ActiveGrid();
  TDataGridModel* model = grid->GridModel();
  if (model->rowCount() == 0 || model->columnCount() == 0) return;
  const QRect vp = grid->viewport()->rect();
  int firstRow = grid->rowAt(vp.top()), lastRow = grid->rowAt(vp.bottom());
  int firstCol = grid->columnAt(vp.left()), lastCol = grid->columnAt(vp.right());
  if (firstRow < 0 || firstCol < 0) return;
  if (lastRow < 0) lastRow = model->rowCount() - 1;
  if (lastCol < 0) lastCol = model->columnCount() - 1;
  const QFontMetrics cells(grid->font());
  QHeaderView* header = grid->horizontalHeader();
  for (int c = firstCol; c <= lastCol; ++c) {
    int w = 0;
    for (int r = firstRow; r <= lastRow; ++r)
      w = std::max(
          w, cells.horizontalAdvance(model->data(model->index(r, c), Qt::DisplayRole).toString()) +
                 10);
    if (header->sectionSize(c) < w) header->resizeSection(c, w);
  }
}

void TDataForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The first fit after showing measures the cells the viewport holds at that size.
  ScheduleFit();
}

// ---------------------------------------------------------------- showing, leaving

void TDataForm::ShowDataEditor(QWidget* caller, const QString& callerName) {
  // Remembers who opened the editor so that Return goes back there and its caption and tooltip
  // name it; RestoreAndShow then shows this window.
  CallingForm = caller;
  CallingName = callerName;
  returnAction_->setToolTip(QStringLiteral("Return to ") + callerName);
  returnAction_->setText(QStringLiteral("&Return to ") + callerName);
  RestoreAndShow(this);
}

void TDataForm::ReturnClick() {
  // Announced before the caller is active: Qt activates it before this window hears of
  // its loss of focus, and the caller would see the change only at its next activation.
  DataEditorLostFocus();
  // With no caller recorded Return goes to the main form; either way the captions go back to the
  // main form and the caller is forgotten.
  if (CallingForm)
    RestoreAndShow(CallingForm);
  else
    ShowMainForm();
  returnAction_->setToolTip(QStringLiteral("Return to Main Form"));
  returnAction_->setText(QStringLiteral("&Return to Main Form"));
  CallingForm = nullptr;
  CallingName.clear();
}

void TDataForm::HideClick() {
  // Unlike Return, Hide keeps the caller recorded, so a later Return still goes back to it.
  DataEditorLostFocus();  // as Return does
  hide();
  if (CallingForm) RestoreAndShow(CallingForm);
}

void TDataForm::closeEvent(QCloseEvent* e) {
  // Closing becomes Hide: the event is refused, so the window and its data stay alive.
  e->ignore();
  HideClick();
}

void TDataForm::changeEvent(QEvent* e) {
  // On activation, a changed generation means another window replaced the data set and needs a
  // full reset, otherwise only a shape sync. On deactivation, skipped during a load, the edits are
  // announced and the cells redrawn.
  if (e->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      // Another window may have replaced or reshaped the data set meanwhile.
      if (seenNewData_ != NewDataCount)
        ResetViews();
      else
        RefreshViews();
      UpdateUndoActions();  // a command of another window may have recorded a step
    } else if (!loading_) {
      DataEditorLostFocus();
      DataModel->Refresh();  // text columns and levels are known now
    }
  }
  QMainWindow::changeEvent(e);
}

bool TDataForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == nameEditor_ && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter commits the name, ends editing and puts the cursor on row 1 of that column.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      const int c = nameCol_;
      EndNameEditing();
      DataGrid->SetCurrentCell(c, 1);
      DataGrid->setFocus();
      return true;
    }
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      // Tab moves to the next column's name, Backtab to the previous; past either edge editing
      // ends. Tab in column 3 of 3 gives 4, above MaxCol, so column 3 is committed and editing
      // stops.
      const int next = nameCol_ + (k->key() == Qt::Key_Tab ? 1 : -1);
      CommitName();
      if (next >= 1 && next <= DataList().MaxCol()) {
        StartNameEditing(next);
      } else {
        EndNameEditing();
        DataGrid->setFocus();
      }
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      // The stored name is put back into the editor first, so the commit in EndNameEditing finds
      // no change and records no step.
      nameEditor_->setText(Q(DataList().ColumnName(nameCol_)));
      EndNameEditing();
      DataGrid->setFocus();
      return true;
    }
  }
  // Queued, the check runs after the focus change has settled: if the editor has the focus again,
  // editing goes on.
  if (watched == nameEditor_ && e->type() == QEvent::FocusOut && EditingNames()) {
    // Ends with the next click into the grid or anywhere else.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (EditingNames() && !nameEditor_->hasFocus()) EndNameEditing();
        },
        Qt::QueuedConnection);
  }
  // The event is passed on after the tooltip is rebuilt, so Qt shows the new text.
  if (watched == statusBar() && e->type() == QEvent::ToolTip)
    statusBar()->setToolTip(StatusBarHint());
  return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------- new data, files

bool TDataForm::MayDiscardData() {
  // A typed cell and a name being edited are committed first, so the unsaved question counts them.
  DataGrid->CommitEdit();
  DescGrid->CommitEdit();
  if (EditingNames()) EndNameEditing();
  return sorvel::MayDiscardData(
      [] {
        // Yes and No map to their answers; Cancel, or closing the box in any other way, maps to
        // Cancel. Saving on Yes goes through SaveAs.
        const int answer = AskYesNoCancel(QString::fromLatin1(FileNotSavedText));
        return answer == QMessageBox::Yes
                   ? TSaveAnswer::Yes
                   : (answer == QMessageBox::No ? TSaveAnswer::No : TSaveAnswer::Cancel);
      },
      [this] { return SaveAs(); });
}

bool TDataForm::New() {
  // False when busy, when the user keeps the current data, or when the undo cap's question refuses
  // the step.
  if (Busy() || !MayDiscardData()) return false;
  if (!NewDataSet()) return false;  // No to the undo cap's question
  seenNewData_ = NewDataCount;
  smallColumns_ = false;
  // Only the default width for new sections is set here; the model resets below build the columns
  // afresh.
  DataGrid->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  DescGrid->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  DataModel->Reset();
  DescModel->Reset();
  DataGrid->SetCurrentCell(1, 1);
  DescGrid->SetCurrentCell(1, 1);
  // The new data set was read from no file, so no data lines are counted.
  LineCount = 0;
  Caption();
  UpdateStatusBarInfo();
  UpdateUndoActions();  // the steps went with the old data set
  return true;
}

bool TDataForm::FileToDataGrid(const QString& file) {
  if (Busy()) return false;
  // A workbook of several sheets: the user picks one before the current data set is at stake.
  std::string sheet;
  // Empty unless a workbook lists more than one sheet and the user picks one.
  if (IsWorkbookPath(file.toStdString())) {
    std::vector<std::string> names;
    // A workbook whose sheets cannot be listed fails in the read below, with its reason.
    if (WorkbookSheets(file.toStdString(), names).Ok && names.size() > 1) {
      QStringList shown;
      for (const auto& n : names) shown << Q(n);
      const int pick = AskWorkbookSheet(file, shown, this);
      // A refused sheet choice gives up before the unsaved question, so nothing is lost.
      if (pick < 0) return false;
      sheet = names[static_cast<std::size_t>(pick)];
    }
  }
  if (!MayDiscardData()) return false;
  // loading_ makes Busy true, so commands reached from events processed by the gauge return at
  // once, and changeEvent skips its deactivation work.
  loading_ = true;
  // Events run while the file loads; the old data set takes no edits meanwhile.
  PageControl->setEnabled(false);
  menuBar()->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ShowLoadingGauge();
  QElapsedTimer sinceRedraw;
  sinceRedraw.start();
  // The callback always returns true, so the load is not cancelled from here. It redraws when 40
  // ms have passed or at completion: with progress reports every 5 ms, about every eighth report
  // redraws.
  const TFileResult result = sorvel::FileToDataGrid(
      file.toStdString(),
      [&sinceRedraw](double fraction) {
        // The gauge lets pending events run; a few times a second is enough.
        if (sinceRedraw.elapsed() >= 40 || fraction >= 1.0) {
          SetLoadingGauge(fraction);
          sinceRedraw.restart();
        }
        return true;
      },
      sheet);
  // Cursor, gauge and controls are restored whatever the result, before any message is shown.
  FreeLoadingGauge();
  QApplication::restoreOverrideCursor();
  PageControl->setEnabled(true);
  menuBar()->setEnabled(true);
  loading_ = false;
  if (!result.Ok) {
    // The data set in the window is still the one before.
    QString text = Q(result.Error);
    if (!result.Detail.empty()) text += QStringLiteral("\n\n") + Q(result.Detail);
    ShowInfo(text);
    return false;
  }
  // Only a successful read reaches here: the data lines go to LineCount, the file joins the recent
  // list, then each warning is shown.
  ShowNewDataSet(static_cast<int>(result.DataLines));
  MRUFiles().UpdateList(file.toStdString());
  for (const auto& w : result.Warnings) ShowWarning(Q(w));
  return true;
}

void TDataForm::ShowNewDataSet(int lineCount) {
  LineCount = lineCount;
  // A new file is announced at once. Left pending (the loading gauge had the focus), it
  // reached the windows at the editor's next loss of focus, long after they had rebuilt
  // their lists for the new data set, and made them rebuild again over the user's choice.
  DataEditorLostFocus();
  seenNewData_ = NewDataCount;
  DataGrid->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  DescGrid->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  smallColumns_ = false;
  DataModel->Reset();
  DescModel->Reset();
  // Every existing section goes back to the default width before fitting, so the previous data
  // set's widths do not carry over; then columns are fitted to their names and first 200 rows.
  for (QHeaderView* h : {DataGrid->horizontalHeader(), DescGrid->horizontalHeader()})
    for (int c = 0; c < h->count(); ++c) h->resizeSection(c, DefaultColumnWidth);
  FitColumns(1, DataList().MaxCol(), SampleRows);
  PageControl->setCurrentIndex(0);
  DataGrid->SetCurrentCell(1, 1);
  DescGrid->SetCurrentCell(1, 1);
  Caption();
  UpdateStatusBarInfo();
  UpdateUndoActions();  // the steps went with the old data set
}

// The line count is taken before the list is moved away. False when busy or when the user keeps
// the current data set, which TAutosave reads as not opened.
bool TDataForm::OpenRecovered(std::unique_ptr<TDataList> list, const TRecoveryInfo& info) {
  if (Busy() || !MayDiscardData()) return false;
  const int lines = list->DataGrid.RowCount() - 1;
  PutRecoveredDataInPlace(std::move(list), info);
  ShowNewDataSet(lines);
  return true;
}

bool TDataForm::SaveFile(const QString& file, bool varnames, bool descriptions, bool selection) {
  // Typed cells and a name being edited are committed, so the file holds what the grid shows.
  DataGrid->CommitEdit();
  DescGrid->CommitEdit();
  if (EditingNames()) EndNameEditing();
  TSaveOptions options;
  options.VarNames = varnames;
  options.Descriptions = descriptions;
  options.Selection = selection;
  // Bounds come from the data grid's selection, even when the descriptions page is shown.
  if (selection) {
    const TGridRect sel = DataGrid->Selection();
    options.Left = sel.Left;
    options.Top = sel.Top;
    options.Right = sel.Right;
    options.Bottom = sel.Bottom;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TFileResult result = sorvel::SaveFile(file.toStdString(), options);
  QApplication::restoreOverrideCursor();
  // The caption is refreshed on success and failure alike, since the save may have changed the
  // file name or the modified flag.
  Caption();
  if (!result.Ok) {
    QString text = Q(result.Error);
    if (!result.Detail.empty()) text += QStringLiteral("\n\n") + Q(result.Detail);
    ShowInfo(text);
    return false;
  }
  MRUFiles().UpdateList(file.toStdString());
  for (const auto& w : result.Warnings) ShowWarning(Q(w));
  return true;
}

bool TDataForm::Save1Click() {
  // Saves in place to the current file with names and descriptions; with no file name, or a
  // workbook, it goes to Save As. Before overwriting, a recovered data set asks only when its
  // original changed since the copy (No means Save As); otherwise a file changed since it was read
  // gets a three-button box.
  if (Busy()) return false;
  // A workbook is never written: its data set is saved under a new name.
  if (!DataEditor.DataFilename.empty() && !IsWorkbookPath(DataEditor.DataFilename)) {
    // Recovered changes never overwrite, unasked, a file that changed since their copy.
    if (DataEditor.Recovered) {
      if (RecoveredOriginalChanged()) {
        const int answer =
            AskYesNoCancel(QString::fromLatin1(OriginalChangedQuestion).arg(DataFilename()));
        if (answer == QMessageBox::Cancel) return false;
        if (answer == QMessageBox::No) return SaveAs();
      }
    } else if (DataFileChangedSince()) {
      // Another program (or another copy of this one) saved the file since it was read.
      QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                      Q(ChangedByAnotherProgramText(DataEditor.DataFilename)),
                      QMessageBox::NoButton, this);
      box.setObjectName(QStringLiteral("ChangedByAnotherProgram"));
      QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
      QPushButton* saveAs = box.addButton(QStringLiteral("Save &As"), QMessageBox::AcceptRole);
      QPushButton* cancel = box.addButton(QMessageBox::Cancel);
      // Cancel is the default: the other program's work is kept unless asked otherwise.
      box.setDefaultButton(cancel);
      box.setEscapeButton(cancel);
      box.exec();
      if (box.clickedButton() == saveAs) return SaveAs();
      if (box.clickedButton() != overwrite) return false;
    }
    return SaveFile(DataFilename(), true, true, false);
  }
  return SaveAs();
}

bool TDataForm::SaveAs() {
  // Busy is checked before any commit, so nothing changes during a load.
  if (Busy()) return false;
  DataGrid->CommitEdit();
  DescGrid->CommitEdit();
  if (EditingNames()) EndNameEditing();
  const TDataList& list = DataList();
  TSaveChoices choices;
  choices.SelectionApplies = DataGrid->MultiCellSelection();
  choices.VarNamesApply = list.ModifiedColumnNames();
  choices.DescriptionsApply = false;
  // Stops at the first column holding any non-empty description cell in rows 1 to 4.
  for (int c = 1; c <= list.MaxCol() && !choices.DescriptionsApply; ++c)
    for (int r = 1; r <= 4; ++r)
      if (!list.DescGrid.IsEmpty(c, r)) choices.DescriptionsApply = true;
  choices.WantSelection = choices.SelectionApplies;
  choices.WantVarNames = choices.VarNamesApply;
  choices.WantDescriptions = choices.DescriptionsApply;
  // The choices dialog appears only when one of the three choices applies; otherwise all three
  // stay false and the whole data set is saved without names or descriptions.
  if (choices.SelectionApplies || choices.VarNamesApply || choices.DescriptionsApply) {
    if (!AskSaveChoices(choices)) return false;
  }
  QString start = DataFilename();
  // A workbook's data set starts from the save name WorkbookSaveName gives; with no name at all
  // the last recent file's path is used.
  if (IsWorkbookPath(DataEditor.DataFilename)) start = Q(WorkbookSaveName(DataEditor.DataFilename));
  if (start.isEmpty()) start = Q(MRUFiles().LastPath());
  const QString file = AskSaveName(start);
  if (file.isEmpty()) return false;
  return SaveFile(file, choices.WantVarNames, choices.WantDescriptions, choices.WantSelection);
}

bool TDataForm::OpenClick() {
  if (Busy()) return false;
  // A first open (no recent file yet) starts among the example data sets.
  QString start = Q(MRUFiles().LastPath());
  if (start.isEmpty()) start = LocalExamplesFolder();
  const QString file = AskOpenName(start);
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return false;
  return FileToDataGrid(file);
}

void TDataForm::FileMenuPopup() { FileClick(this); }

void TDataForm::MRFileClick(int slot) {
  // An empty path opens nothing.
  const QString path = RecentFileToOpen(this, slot);
  if (!path.isEmpty()) FileToDataGrid(path);
}

// ---------------------------------------------------------------- editing

bool TDataForm::AppendColumn() {
  TDataList& list = DataList();
  // False when the insert does not take place, the result handed to the grid's AppendColumn
  // callback; the new column goes after MaxCol.
  if (!EditInsertColumns(DataEditLog(), list, list.MaxCol() + 1, 1)) return false;
  RefreshViews();
  DataChanged(true);
  return true;
}

void TDataForm::AppendRow() {
  TDataList& list = DataList();
  // Inserting at index RowCount appends after the last data row.
  EditInsertRows(DataEditLog(), list, list.DataGrid.RowCount(), 1);  // one more case
  RefreshViews();
  DataChanged(false);
}

void TDataForm::CopyClick() {
  TDataGridView* grid = ActiveGrid();
  const TDataList& list = DataList();
  const TTextGrid& g = IsDataPage() ? list.DataGrid : list.DescGrid;
  // Copies the selection of whichever page is shown, as text made by GridBlockText.
  QApplication::clipboard()->setText(QString::fromStdString(GridBlockText(g, grid->Selection())));
}

void TDataForm::CutClick() {
  // While a cell is being typed, Cut does nothing rather than clearing cells under the editor.
  if (ActiveGrid()->IsEditing()) return;
  CopyClick();
  ClearBlock(true);
}

void TDataForm::ClearClick() { ClearBlock(false); }

void TDataForm::ClearBlock(bool cut) {
  TDataGridView* grid = ActiveGrid();
  if (grid->IsEditing() || Busy()) return;
  // One log step, named Cut or Clear, on the active page's selection.
  EditClearBlock(DataEditLog(), DataList(),
                 IsDataPage() ? TEditPage::Data : TEditPage::Descriptions, grid->Selection(),
                 cut ? TEditKind::Cut : TEditKind::Clear);
  ActiveGrid()->GridModel()->Refresh();
  DataChanged(false);
}

void TDataForm::PasteClick() {
  if (Busy()) return;
  TDataGridView* grid = ActiveGrid();
  grid->CommitEdit();
  // The clipboard is read as plain text; EditPaste may ask whether its first row holds the names.
  const std::string text = QApplication::clipboard()->text().toStdString();
  TDataList& list = DataList();
  const TGridRect sel = grid->Selection();
  TPasteResult res =
      EditPaste(DataEditLog(), list, IsDataPage() ? TEditPage::Data : TEditPage::Descriptions, text,
                sel, [] { return AskYesNo(QString::fromLatin1(UseFirstRowAsNamesText)); });
  if (res.Status == TPasteResult::NoText) {
    ShowMessage(QString::fromLatin1(NoClipboardTextText));
    return;
  }
  if (res.Status == TPasteResult::TooManyColumns) {
    ShowInfo(QString::fromLatin1(MaxColumnsExceededText));
    return;
  }
  RefreshViews();
  if (DataEditLog().LastStepRefused()) return;  // No to the undo cap's question: as before
  // The written block is selected only when it has at least one data row.
  if (res.Written.Top >= 1 && res.Written.Bottom >= res.Written.Top) grid->SelectBlock(res.Written);
  FitColumns(res.Written.Left, res.Written.Right, 0);
  DataChanged(res.ColumnsChanged);
}

void TDataForm::FindReplaceClick() {
  // Find and Replace always works on the data page.
  if (!IsDataPage()) PageControl->setCurrentIndex(0);
  // The find window is created once and kept; findStarted_ is cleared so a search inside the
  // selection starts again at its top-left cell.
  if (!findForm_) findForm_ = new TFindForm(this);
  findStarted_ = false;
  findForm_->Prepare(DataGrid->MultiCellSelection());
  if (!findForm_->isVisible()) {
    // adjustSize only while no size has been set on it, so a user's size is kept.
    if (!findForm_->testAttribute(Qt::WA_Resized)) findForm_->adjustSize();
    KeepFindFormClear(GlobalCellRect(DataGrid->CurrentCol(), DataGrid->CurrentRow()), true);
  }
  findForm_->show();
  findForm_->raise();
  // Ctrl+F and the value typed at once: the keyboard goes to the find window.
  findForm_->activateWindow();
  findForm_->Value1->setFocus();
  findForm_->Value1->selectAll();
}

QRect TDataForm::GlobalCellRect(int c, int r) const {
  // The cell rectangle in screen coordinates, for 1-based column c and row r.
  const QRect cell = DataGrid->visualRect(DataModel->index(r - 1, c - 1));
  return {DataGrid->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
}

void TDataForm::KeepFindFormClear(const QRect& cell, bool opening) {
  if (!findForm_) return;
  const QRect frame = FrameRect(findForm_);
  // After a find, the window moves only when it covers the found cell.
  if (!opening && !frame.intersects(cell)) return;
  const QRect area = AvailableArea(this);
  const QSize size = frame.size();
  const QRect editor = FrameRect(this);
  // Beside the editor, where it covers nothing of the grid.
  std::optional<QPoint> at = ClearPosition(size,
                                           {QPoint(editor.right() + 1, editor.top()),
                                            QPoint(editor.left() - size.width(), editor.top())},
                                           {editor}, area);
  if (!at) {
    // Over the editor, then below, above, right or left of the cell, a little apart.
    const int gap = 8;
    const QRect clear = cell.adjusted(-gap, -gap, gap, gap);
    // Clamps an x so the whole window fits across the available area; fitY does the same
    // vertically.
    auto fitX = [&](int x) {
      return std::clamp(x, area.left(), area.left() + area.width() - size.width());
    };
    auto fitY = [&](int y) {
      return std::clamp(y, area.top(), area.top() + area.height() - size.height());
    };
    const int midX = fitX(cell.center().x() - size.width() / 2);
    const int midY = fitY(cell.center().y() - size.height() / 2);
    at = ClearPosition(size,
                       {QPoint(midX, clear.bottom() + 1), QPoint(midX, clear.top() - size.height()),
                        QPoint(clear.right() + 1, midY), QPoint(clear.left() - size.width(), midY)},
                       {clear}, area);
  }
  // Nothing moves when no place is found, or when the window already stands there.
  if (at && (opening || *at != frame.topLeft())) findForm_->move(*at);
}

TGridRect TDataForm::DataBounds(bool selectionOnly) const {
  if (selectionOnly) return DataGrid->Selection();
  const TDataList& list = DataList();
  // Left, Top, Right, Bottom: columns 1 to MaxCol and data rows 1 to RowCount - 1.
  return {1, 1, list.MaxCol(), list.DataGrid.RowCount() - 1};
}

TGridRect TDataForm::SearchStart(bool selectionOnly, int& c, int& r, bool& inclusive) {
  // The search starts from the cursor; over the whole data set the bounds are all data cells.
  c = DataGrid->CurrentCol();
  r = DataGrid->CurrentRow();
  if (!selectionOnly) return DataBounds(false);
  // Once a find inside the selection has shown a cell, the bounds saved at the start are kept,
  // because the selection itself may have moved.
  if (findStarted_) return selectionBounds_;
  // A new search inside the selection starts at its top-left cell.
  selectionBounds_ = DataGrid->Selection();
  c = selectionBounds_.Left;
  r = selectionBounds_.Top;
  inclusive = true;
  return selectionBounds_;
}

void TDataForm::ShowFound(int c, int r, bool selectionOnly) {
  findStarted_ = true;
  // Inside a selection only the current cell moves, so the selection stays the bounds.
  DataGrid->selectionModel()->setCurrentIndex(
      DataModel->index(r - 1, c - 1),
      selectionOnly ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
  DataGrid->scrollTo(DataModel->index(r - 1, c - 1));
  // The find window stays open over the editor: it must not hide what it found.
  if (findForm_ && findForm_->isVisible()) KeepFindFormClear(GlobalCellRect(c, r), false);
}

bool TDataForm::FindNext(const TFindSpec& spec, bool selectionOnly) {
  int c, r;
  // inclusive false: the search starts after the cursor cell.
  bool inclusive = false;
  const TGridRect bounds = SearchStart(selectionOnly, c, r, inclusive);
  if (!FindCell(DataList(), spec, bounds, c, r, inclusive)) return false;
  ShowFound(c, r, selectionOnly);
  return true;
}

bool TDataForm::ReplaceNext(const TFindSpec& spec, bool selectionOnly, const QString& replacement) {
  int c, r;
  bool inclusive = true;  // the current cell itself may be replaced
  const TGridRect bounds = SearchStart(selectionOnly, c, r, inclusive);
  // true is passed directly, so the cursor cell itself may be replaced, even on a continued
  // search.
  if (!FindCell(DataList(), spec, bounds, c, r, true)) return false;
  EditTypeCell(DataEditLog(), DataList(), TEditPage::Data, c, r, replacement.toStdString(),
               TEditKind::Replace);
  ShowFound(c, r, selectionOnly);
  DataModel->Refresh();
  DataChanged(false);
  return true;
}

int TDataForm::ReplaceAllMatches(const TFindSpec& spec, bool selectionOnly,
                                 const QString& replacement) {
  int c, r;
  bool inclusive = true;
  const TGridRect bounds = SearchStart(selectionOnly, c, r, inclusive);
  // Replaces every match inside the bounds as one step; ShowFound then shows the cell c and r hold
  // after the call.
  const int n =
      EditReplaceAll(DataEditLog(), DataList(), spec, bounds, c, r, replacement.toStdString());
  if (n == 0) return 0;
  ShowFound(c, r, selectionOnly);
  DataModel->Refresh();
  DataChanged(false);
  return n;
}

void TDataForm::DeleteRowsClick() {
  if (!IsDataPage() || Busy()) return;
  DataGrid->CommitEdit();
  const TGridRect sel = DataGrid->Selection();
  TDataList& list = DataList();
  // A selection covering every data row clears the whole data set through New, which asks about
  // unsaved changes. With 10 data rows, rows 1 to 10 selected leads to New.
  if (sel.Top <= 1 && sel.Bottom >= list.DataGrid.RowCount() - 1) {
    New();
    return;
  }
  EditDeleteRows(DataEditLog(), list, sel.Top, sel.Height());
  DataModel->Reset();
  DataGrid->SetCurrentCell(sel.Left, sel.Top);
  UpdateStatusBarInfo();
  DataChanged(false);
}

void TDataForm::InsertRowsClick() {
  if (!IsDataPage() || Busy()) return;
  DataGrid->CommitEdit();
  const TGridRect sel = DataGrid->Selection();
  EditInsertRows(DataEditLog(), DataList(), sel.Top, sel.Height());
  DataModel->Reset();
  DataGrid->SetCurrentCell(sel.Left, sel.Top);
  UpdateStatusBarInfo();
  DataChanged(false);
}

void TDataForm::DeleteColumnsClick() {
  if (!IsDataPage() || Busy()) return;
  DataGrid->CommitEdit();
  const TGridRect sel = DataGrid->Selection();
  TDataList& list = DataList();
  if (sel.Left <= 1 && sel.Right >= list.MaxCol()) {
    New();
    return;
  }
  EditDeleteColumns(DataEditLog(), list, sel.Left, sel.Width());  // names put right too
  // Process If conditions refer to column numbers, which the deletion shifts.
  ResetProcessIf();
  ResetViews();
  // The cursor stays at the first deleted column, or the new last column if the deletion reached
  // the end.
  DataGrid->SetCurrentCell(std::min(sel.Left, list.MaxCol()), 1);
  DataChanged(true);
}

void TDataForm::InsertColumnsClick() {
  if (!IsDataPage() || Busy()) return;
  DataGrid->CommitEdit();
  const TGridRect sel = DataGrid->Selection();
  TDataList& list = DataList();
  // Checked first, so a too-wide insert changes nothing.
  if (!list.CanAddColumns(sel.Width())) {
    ShowInfo(QString::fromLatin1(MaxColumnsExceededText));
    return;
  }
  // The new columns are named at once, as the next click into the grid would.
  EditInsertColumns(DataEditLog(), list, sel.Left, sel.Width());
  ResetProcessIf();
  ResetViews();
  DataGrid->SetCurrentCell(sel.Left, 1);
  DataChanged(true);
}

void TDataForm::InsertCaseNumbersClick() {
  if (!IsDataPage() || Busy()) return;
  DataGrid->CommitEdit();
  if (!EditInsertCaseNumbers(DataEditLog(), DataList())) {
    ShowInfo(QString::fromLatin1(MaxColumnsExceededText));
    return;
  }
  // The new case-number column's name is brought into line with the other names before the views
  // are rebuilt.
  DataList().NormaliseColumnNames();
  ResetProcessIf();
  ResetViews();
  DataChanged(true);
}

void TDataForm::TransposeClick() {
  if (Busy()) return;
  DataGrid->CommitEdit();
  // The question comes only when transposing would lose names; No leaves the data set as it is.
  if (TransposeDropsNames(DataList()) &&
      !AskYesNo(QString::fromLatin1(TransposeDropsNamesQuestion)))
    return;
  if (!EditTranspose(DataEditLog(), DataList())) {
    ShowInfo(QString::fromLatin1(MaxColumnsExceededText));
    return;
  }
  ResetProcessIf();
  ResetViews();
  DataGrid->SetCurrentCell(1, 1);
  DataChanged(true);
}

void TDataForm::CopyColumnNamesClick() {
  const TDataList& list = DataList();
  // Only row 0, the names, from column 1 to MaxCol.
  QApplication::clipboard()->setText(Q(GridBlockText(list.DataGrid, {1, 0, list.MaxCol(), 0})));
}

void TDataForm::CopyNamesAndDataClick() {
  const TDataList& list = DataList();
  // Selecting everything shows what was copied: names and all data rows.
  DataGrid->selectAll();
  QApplication::clipboard()->setText(
      Q(GridBlockText(list.DataGrid, {1, 0, list.MaxCol(), list.DataGrid.RowCount() - 1})));
}

void TDataForm::ChangeColumnNamesClick() {
  PageControl->setCurrentIndex(0);
  StartNameEditing(DataGrid->CurrentCol());
}

void TDataForm::StartNameEditing(int c) {
  // Ignored during a load and for columns outside 1 to MaxCol.
  if (Busy() || c < 1 || c > DataList().MaxCol()) return;
  if (!IsDataPage()) PageControl->setCurrentIndex(0);
  DataGrid->CommitEdit();
  QHeaderView* header = DataGrid->horizontalHeader();
  // Scrolls the column into view on the cursor's row, or row 1 when the cursor is on the names.
  DataGrid->scrollTo(DataModel->index(std::max(DataGrid->CurrentRow(), 1) - 1, c - 1));
  nameCol_ = c;
  // At least 40 px wide, so a narrow column still has room to type in.
  nameEditor_->setGeometry(header->sectionViewportPosition(c - 1), 0,
                           std::max(header->sectionSize(c - 1), 40), header->height());
  nameEditor_->setText(Q(DataList().ColumnName(c)));
  nameEditor_->show();
  nameEditor_->setFocus();
  nameEditor_->selectAll();
}

void TDataForm::CommitName() {
  if (!EditingNames()) return;
  TDataList& list = DataList();
  const std::string name = nameEditor_->text().trimmed().toStdString();
  // A log step only when the trimmed name differs; DataChanged only when the edit was accepted.
  if (list.ColumnName(nameCol_) != name && EditColumnName(DataEditLog(), list, nameCol_, name))
    DataChanged(true);
}

void TDataForm::EndNameEditing() {
  if (!EditingNames()) return;
  const int c = nameCol_;
  CommitName();
  // Cleared after the commit, which needs the column.
  nameCol_ = 0;
  nameEditor_->hide();
  // Names are normalised after editing ends, then both pages redraw and the column is fitted to
  // its name.
  DataList().NormaliseColumnNames();
  DataModel->Refresh();
  DescModel->Refresh();
  FitColumns(c, c, 0);
}

void TDataForm::SizeColumnWidthsClick() {
  // Toggles between small and default widths for all sections of both pages.
  smallColumns_ = !smallColumns_;
  const int width = smallColumns_ ? SmallColumnWidth : DefaultColumnWidth;
  for (TDataGridView* grid : {DataGrid, DescGrid}) {
    QHeaderView* h = grid->horizontalHeader();
    h->setDefaultSectionSize(width);
    for (int c = 0; c < h->count(); ++c) h->resizeSection(c, width);
  }
  // Every column at least as wide as its texts.
  FitColumns(1, DataList().MaxCol(), SampleRows);
}

void TDataForm::ViewLevelsClick() {
  // The data is parsed again before the redraw, so the level display follows the new setting.
  DataModel->ShowLevels = Action("ViewLevels1")->isChecked();
  DataList().UpdateData();
  DataModel->Refresh();
}

void TDataForm::EditMenuPopup() {
  UpdateUndoActions();
  const bool dataPage = IsDataPage();
  // Column commands are enabled only when the last press was on the names row, row commands only
  // after a press on the case numbers, Paste only with clipboard text; hiding the menu enables
  // them all again.
  Action("DeleteColumns1")->setEnabled(dataPage && DataGrid->LastPressOnNames);
  Action("InsertColumns1")->setEnabled(dataPage && DataGrid->LastPressOnNames);
  Action("DeleteRows1")->setEnabled(dataPage && DataGrid->LastPressOnCaseNumbers);
  Action("InsertRows1")->setEnabled(dataPage && DataGrid->LastPressOnCaseNumbers);
  Action("Paste1")->setEnabled(!QApplication::clipboard()->text().isEmpty());
  Action("FindReplace1")->setEnabled(true);
}

void TDataForm::ShowPopup(QPoint global) {
  // The popup shows the same enabled state as the Edit menu.
  EditMenuPopup();
  popup_->popup(global);
}

}  // namespace sorvel
