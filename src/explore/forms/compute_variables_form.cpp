/*
 * Builds a two-page window that adds a computed column to the data set: either a sample statistic
 * of a dependent variable, grouped by independent variables, or a statistic taken across selected
 * columns row by row. Every list item carries its column number under Qt::UserRole, and the code
 * reads columns back from that number, never from the shown text. RebuildLists refills the lists
 * whenever ColumnsChangeCount or NewDataCount has moved since it last ran. UpdateChoices keeps the
 * proposed name and the action button in step with the page, the statistic and the chosen columns.
 * Button_ActionClick hands the choice to the edit functions, appends their report lines, adds the
 * new column to both data lists and marks its own column change as seen.
 */
#include "explore/forms/compute_variables_form.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include "analysis/analysis.h"
#include "data/data_state.h"
#include "data/edit_log.h"
#include "data/loads.h"
#include "numerics/format.h"
#include "output/report_writer.h"
#include "ui/messages.h"
#include "ui/report_view.h"

namespace sorvel {

namespace {

// Passed to the base form as its help topic.
constexpr int ComputeVariablesHelpTopic = 7700;

// "Generate BKB": information lines, one prompt and a box; OK only while `valid` accepts
// the text. Nothing when cancelled.
std::optional<QString> BkbDialog(QWidget* parent, const QStringList& lines, const QString& prompt,
                                 const QString& initial,
                                 const std::function<bool(const QString&)>& valid) {
  // The dialog lives on the stack and owns every widget below, so all of them go when it returns;
  // the connections use the dialog as context, so the lambda's references never outlive it.
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Generate BKB"));
  auto* layout = new QVBoxLayout(&dialog);
  for (const QString& line : lines) layout->addWidget(new QLabel(line, &dialog));
  auto* label = new QLabel(prompt, &dialog);
  auto* edit = new QLineEdit(initial, &dialog);
  edit->setObjectName(QStringLiteral("Edit_Value"));
  label->setBuddy(edit);
  layout->addWidget(label);
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  auto check = [&] { ok->setEnabled(valid(edit->text())); };
  QObject::connect(edit, &QLineEdit::textChanged, &dialog, check);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Called once before exec so OK starts disabled when the initial text fails `valid`, since
  // textChanged fires only on later changes.
  check();
  // The text comes back untrimmed; callers trim it before reading it.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return edit->text();
}

// Surrounding blanks are allowed; "0", negatives, decimals and values too large for an int fail.
// For example " 3 " passes and "2.5" fails.
bool PositiveInteger(const QString& text) {
  bool ok = false;
  const int k = text.trimmed().toInt(&ok);
  return ok && k > 0;
}

// Zero fails, as does any text ReadPlainNumber cannot read.
bool PositiveNumber(const QString& text) {
  double x = 0;
  return ReadPlainNumber(text.trimmed().toStdString(), x) && x > 0;
}

// Extended selection allows several items to be chosen with Shift or Ctrl, which the add and
// remove handlers rely on through isSelected and selectedItems.
QListWidget* MakeList(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setMinimumWidth(130);
  return list;
}

QPushButton* SmallButton(QWidget* parent, const QString& text, const char* name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFixedWidth(36);
  return b;
}

// The shown name is for the user only; Columns and the handlers read the number from UserRole, so
// two columns with the same name stay distinct.
void AddColumnItem(QListWidget* list, int column) {
  auto* item = new QListWidgetItem(QString::fromStdString(DataList().ColumnName(column)), list);
  item->setData(Qt::UserRole, column);
}

}  // namespace

TBkbox_Form::TBkbox_Form(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Compute Variables from Sample Data"),
                    QStringLiteral("Compute Variables from Sample Data"),
                    ComputeVariablesHelpTopic) {
  setObjectName(QStringLiteral("Bkbox_Form"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  PageControl = new QTabWidget(central);
  PageControl->setObjectName(QStringLiteral("PageControl"));

  // ---- By Independent Variables ----
  auto* page1 = new QWidget(PageControl);
  auto* grid = new QGridLayout(page1);
  ListBox_Data = MakeList(page1, "ListBox_Data");
  grid->addWidget(new QLabel(QStringLiteral("Data Variables"), page1), 0, 0);
  grid->addWidget(ListBox_Data, 1, 0, 4, 1);
  auto* measureIn = SmallButton(page1, QStringLiteral(">"), "Button_MeasureIn");
  auto* measureOut = SmallButton(page1, QStringLiteral("<"), "Button_MeasureOut");
  auto* measureButtons = new QVBoxLayout;
  measureButtons->addWidget(measureIn);
  measureButtons->addWidget(measureOut);
  grid->addLayout(measureButtons, 1, 1);
  Edit_Measure = new QLineEdit(page1);
  Edit_Measure->setObjectName(QStringLiteral("Edit_Measure"));
  Edit_Measure->setReadOnly(true);
  grid->addWidget(new QLabel(QStringLiteral("Dependent Variable"), page1), 0, 2);
  grid->addWidget(Edit_Measure, 1, 2, Qt::AlignTop);
  auto* indepButtons = new QVBoxLayout;
  auto* addOne = SmallButton(page1, QStringLiteral(">"), "Button_Add");
  auto* addAll = SmallButton(page1, QStringLiteral(">>"), "Button_AddAll");
  auto* removeOne = SmallButton(page1, QStringLiteral("<"), "Button_Remove");
  auto* removeAll = SmallButton(page1, QStringLiteral("<<"), "Button_RemoveAll");
  for (auto* b : {addOne, addAll, removeOne, removeAll}) indepButtons->addWidget(b);
  grid->addLayout(indepButtons, 3, 1);
  ListBox_Independent = MakeList(page1, "ListBox_Independent");
  grid->addWidget(new QLabel(QStringLiteral("Independent Variables"), page1), 2, 2);
  grid->addWidget(ListBox_Independent, 3, 2, 2, 1);

  auto* statistics = new QButtonGroup(this);
  // Each number is both the button's id in `statistics` and its index in RadioButton. All buttons
  // share one exclusive group, so one statistic is checked across all four boxes.
  const std::pair<const char*, std::vector<int>> groups[] = {
      {"Dispersion Testing", {0, 1, 2, 3, 4}},
      {"Standardizing", {5, 6, 7}},
      {"Sample Statistics", {8, 9, 10, 11, 12, 13, 14, 15, 17, 18}},
      {"Ranking", {16}},
  };
  auto* boxes = new QGridLayout;
  int place = 0;
  for (const auto& [title, members] : groups) {
    auto* box = new QGroupBox(QString::fromLatin1(title), page1);
    auto* inner = new QGridLayout(box);
    int k = 0;
    for (int stat : members) {
      auto* rb = new QRadioButton(QString::fromLatin1(SampleStatisticName(stat).Caption), box);
      rb->setObjectName(QStringLiteral("RadioButton%1").arg(stat));
      statistics->addButton(rb, stat);
      RadioButton[stat] = rb;
      // At most five buttons per column. Sample Statistics' ten buttons fill two columns: k = 7
      // goes to row 2, column 1.
      const int perColumn = members.size() > 5 ? 5 : static_cast<int>(members.size());
      inner->addWidget(rb, k % perColumn, k / perColumn);
      ++k;
    }
    // The boxes form a 2x2 grid: places 0 and 1 on the top row, 2 and 3 below.
    boxes->addWidget(box, place < 2 ? 0 : 1, place % 2);
    ++place;
  }
  grid->addLayout(boxes, 0, 3, 5, 1);
  RadioButton[StatMean]->setChecked(true);
  PageControl->addTab(page1, QStringLiteral("By Independent Variables"));

  // ---- Across Rows ----
  auto* page2 = new QWidget(PageControl);
  auto* row2 = new QHBoxLayout(page2);
  auto* dataColumn = new QVBoxLayout;
  ListBox_RowData = MakeList(page2, "ListBox_RowData");
  dataColumn->addWidget(new QLabel(QStringLiteral("Data Variables"), page2));
  dataColumn->addWidget(ListBox_RowData);
  auto* selButtons = new QVBoxLayout;
  auto* selAdd = SmallButton(page2, QStringLiteral(">"), "Button_SelectedAdd");
  auto* selRemove = SmallButton(page2, QStringLiteral("<"), "Button_SelectedRemove");
  selButtons->addStretch(1);
  selButtons->addWidget(selAdd);
  selButtons->addWidget(selRemove);
  selButtons->addStretch(1);
  auto* selColumn = new QVBoxLayout;
  ListBox_Selected = MakeList(page2, "ListBox_Selected");
  selColumn->addWidget(new QLabel(QStringLiteral("Selected Variables"), page2));
  selColumn->addWidget(ListBox_Selected);
  auto* statBox = new QGroupBox(QStringLiteral("&Statistics"), page2);
  statBox->setObjectName(QStringLiteral("RadioGroup_Statistics"));
  auto* statLayout = new QVBoxLayout(statBox);
  RadioGroup_Statistics = new QButtonGroup(this);
  for (int i = 0; i < AcrossStatisticCount; ++i) {
    auto* rb = new QRadioButton(QString::fromLatin1(AcrossStatisticName(i).Item), statBox);
    RadioGroup_Statistics->addButton(rb, i);
    statLayout->addWidget(rb);
  }
  // Starts with the first item checked so checkedId has a value from the start; AcrossStatistic
  // still clamps a -1.
  RadioGroup_Statistics->button(0)->setChecked(true);
  row2->addLayout(dataColumn);
  row2->addLayout(selButtons);
  row2->addLayout(selColumn);
  row2->addWidget(statBox);
  PageControl->addTab(page2, QStringLiteral("Across Rows"));

  column->addWidget(PageControl);
  auto* bottom = new QHBoxLayout;
  auto* nameLabel = new QLabel(QStringLiteral("New Variable Name"), central);
  Edit_NewName = new QLineEdit(central);
  Edit_NewName->setObjectName(QStringLiteral("Edit_NewName"));
  nameLabel->setBuddy(Edit_NewName);
  Button_Action = MakeActionButton(central);
  bottom->addWidget(nameLabel);
  bottom->addWidget(Edit_NewName, 1);
  bottom->addWidget(Button_Action);
  column->addLayout(bottom);
  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  column->addWidget(RichEdit, 1);
  setCentralWidget(central);
  SetCurrentReport(RichEdit);

  connect(measureIn, &QPushButton::clicked, this, [this] {
    if (auto* item = ListBox_Data->currentItem()) SetMeasure(item->data(Qt::UserRole).toInt());
  });
  connect(ListBox_Data, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { SetMeasure(item->data(Qt::UserRole).toInt()); });
  // Column 0 means no dependent variable; data columns are numbered from 1.
  connect(measureOut, &QPushButton::clicked, this, [this] { SetMeasure(0); });
  connect(addOne, &QPushButton::clicked, this, [this] { AddIndependent(false); });
  connect(addAll, &QPushButton::clicked, this, [this] { AddIndependent(true); });
  connect(removeOne, &QPushButton::clicked, this, [this] { RemoveIndependent(false); });
  connect(removeAll, &QPushButton::clicked, this, [this] { RemoveIndependent(true); });
  connect(selAdd, &QPushButton::clicked, this, &TBkbox_Form::AddSelected);
  connect(selRemove, &QPushButton::clicked, this, &TBkbox_Form::RemoveSelected);
  connect(statistics, &QButtonGroup::idClicked, this, [this](int) { UpdateChoices(); });
  connect(RadioGroup_Statistics, &QButtonGroup::idClicked, this, [this](int) { UpdateChoices(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { UpdateChoices(); });
  // A typed blank becomes "_".
  connect(Edit_NewName, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.contains(QLatin1Char(' '))) return;
    const int at = Edit_NewName->cursorPosition();
    Edit_NewName->setText(QString(text).replace(QLatin1Char(' '), QLatin1Char('_')));
    Edit_NewName->setCursorPosition(at);
  });
  connect(Button_Action, &QPushButton::clicked, this, &TBkbox_Form::Button_ActionClick);

  // Shows the run sizes and asks for a subgroup count from 1 to MaxSubgroups, proposing
  // DefaultSubgroups. On cancel it returns false and leaves k unchanged.
  Dialogs.AskSubgroups = [this](const TBkbSizes& sizes, int& k) {
    const QStringList lines = {QStringLiteral("Avg Sample Size per Run = ") +
                                   QString::fromStdString(FormatReal(sizes.Average, 1)),
                               QStringLiteral("Min Sample Size per Run = %1").arg(sizes.Smallest),
                               QStringLiteral("Max Sample Size per Run = %1").arg(sizes.Largest)};
    const int most = sizes.MaxSubgroups;
    auto answer = BkbDialog(this, lines, QStringLiteral("Enter Number of Subgroups per Run:"),
                            QString::number(sizes.DefaultSubgroups), [most](const QString& t) {
                              // With most = 4, "4" enables OK and "5" does not.
                              return PositiveInteger(t) && t.trimmed().toInt() <= most;
                            });
    if (!answer) return false;
    k = answer->trimmed().toInt();
    return true;
  };
  // Beeps twice and shows ZeroVarianceText followed by the run. PositiveNumber has already
  // accepted the text, so the parse here mainly stores the value in `range`.
  Dialogs.AskMinimumRange = [this](const std::string& run, double& range) {
    Beep();
    Beep();
    auto answer =
        BkbDialog(this, {QString::fromStdString(ZeroVarianceText + run)},
                  QStringLiteral("Enter Minimum Range to use:"), QString(), PositiveNumber);
    if (!answer) return false;
    return ReadPlainNumber(answer->trimmed().toStdString(), range);
  };

  const TDataFileCommands files = AddDataFileCommands(
      QStringLiteral("Compute Variables from Sample Data Form"),
      {QString(), QStringLiteral("&Open Data File"), QStringLiteral("&Data Editor")});
  OpenDataAction = files.Open;
  DataEditorAction = files.Editor;

  resize(900, 560);
  // Fills the lists only after every widget exists, because RebuildLists and UpdateChoices touch
  // all of them.
  RebuildLists();
}

// The lists are stale when either counter has moved since the last rebuild, for example after
// another window added or removed a column.
bool TBkbox_Form::ListsStale() const {
  return seenColumns_ != ColumnsChangeCount || seenNewData_ != NewDataCount;
}

void TBkbox_Form::RebuildLists() {
  if (!ListsStale()) return;
  // A new data set also clears the report; a change of columns alone keeps it.
  if (seenNewData_ != NewDataCount) RichEdit->ClearReport();  // a new data set
  seenColumns_ = ColumnsChangeCount;
  seenNewData_ = NewDataCount;
  for (QListWidget* l : {ListBox_Data, ListBox_Independent, ListBox_RowData, ListBox_Selected})
    l->clear();
  // The chosen dependent column is dropped, since after a rebuild its number may name another
  // column.
  MeasureColumn = 0;
  Edit_Measure->clear();
  TDataList& d = DataList();
  if (d.HaveData()) {
    // Pending data changes are brought up to date first, so MaxCol and the names read below are
    // current.
    if (d.DataChanged) d.UpdateData();
    for (int c = 1; c <= d.MaxCol(); ++c) {
      AddColumnItem(ListBox_Data, c);
      AddColumnItem(ListBox_RowData, c);
    }
  }
  UpdateChoices();
}

// Returns the column numbers in the list's order, read from UserRole.
std::vector<int> TBkbox_Form::Columns(const QListWidget* list) const {
  std::vector<int> cols;
  for (int i = 0; i < list->count(); ++i) cols.push_back(list->item(i)->data(Qt::UserRole).toInt());
  return cols;
}

void TBkbox_Form::SetMeasure(int column) {
  MeasureColumn = column;
  Edit_Measure->setText(column ? QString::fromStdString(DataList().ColumnName(column)) : QString());
  UpdateChoices();
}

void TBkbox_Form::AddIndependent(bool all) {
  // A snapshot taken before adding; each data column appears once in ListBox_Data, so checking
  // against the snapshot is enough to avoid duplicates.
  const std::vector<int> have = Columns(ListBox_Independent);
  for (int i = 0; i < ListBox_Data->count(); ++i) {
    QListWidgetItem* item = ListBox_Data->item(i);
    const int c = item->data(Qt::UserRole).toInt();
    if ((all || item->isSelected()) && std::find(have.begin(), have.end(), c) == have.end())
      AddColumnItem(ListBox_Independent, c);
  }
  UpdateChoices();
}

void TBkbox_Form::RemoveIndependent(bool all) {
  // Works from the end so the indices still to be visited stay valid; takeItem gives the item to
  // the caller, hence the delete.
  for (int i = ListBox_Independent->count() - 1; i >= 0; --i)
    if (all || ListBox_Independent->item(i)->isSelected()) delete ListBox_Independent->takeItem(i);
  UpdateChoices();
}

void TBkbox_Form::AddSelected() {
  const std::vector<int> have = Columns(ListBox_Selected);
  for (QListWidgetItem* item : ListBox_RowData->selectedItems()) {
    const int c = item->data(Qt::UserRole).toInt();
    if (std::find(have.begin(), have.end(), c) == have.end()) AddColumnItem(ListBox_Selected, c);
  }
  UpdateChoices();
}

void TBkbox_Form::RemoveSelected() {
  for (int i = ListBox_Selected->count() - 1; i >= 0; --i)
    if (ListBox_Selected->item(i)->isSelected()) delete ListBox_Selected->takeItem(i);
  UpdateChoices();
}

// Returns the first checked button; if none is checked it falls back to the mean.
int TBkbox_Form::Statistic() const {
  for (int i = 0; i < SampleStatisticCount; ++i)
    if (RadioButton[i]->isChecked()) return i;
  return StatMean;
}

// checkedId is -1 when nothing is checked, which becomes statistic 0.
int TBkbox_Form::AcrossStatistic() const { return std::max(0, RadioGroup_Statistics->checkedId()); }

void TBkbox_Form::UpdateChoices() {
  // SelectionText always follows the first page's statistic, even while the Across Rows page is
  // shown.
  SelectionText = SampleStatisticName(Statistic()).Caption;
  if (PageControl->currentIndex() == 0) {
    // Each change of page, statistic or column replaces any name the user typed with the proposed
    // one.
    Edit_NewName->setText(
        QString::fromStdString(DefaultSampleName(DataList(), MeasureColumn, Statistic())));
    Button_Action->setEnabled(MeasureColumn != 0);
  } else {
    // An across-rows statistic needs at least two columns; with fewer, the name is cleared and the
    // button disabled. AcrossCounter numbers the default names per statistic.
    const bool enough = ListBox_Selected->count() >= 2;
    const int stat = AcrossStatistic();
    Edit_NewName->setText(
        enough ? QString::fromStdString(DefaultAcrossName(stat, AcrossCounter[stat])) : QString());
    Button_Action->setEnabled(enough);
  }
}

void TBkbox_Form::AppendReport(const std::vector<std::string>& lines) {
  // Works on a copy: the lines are written inside the scope at body size 8, with empty strings as
  // blank lines, and the result is set back on the view.
  TReport report = RichEdit->Report();
  {
    TReportScope scope(report);
    BodyStyle(8);
    for (const auto& line : lines) {
      if (line.empty())
        WriteBlankLine();
      else
        WriteLine(line);
    }
  }
  RichEdit->SetReport(report);
}

void TBkbox_Form::Button_ActionClick() {
  // Edits the editor has not handed on yet count first; chosen column numbers from before
  // a change of the columns would name other columns now.
  DataEditorLostFocus();
  // When the columns moved since the lists were built, the lists are refilled and the run refused
  // with a beep, so the user chooses again from current columns.
  if (ListsStale()) {
    RebuildLists();
    Beep();
    return;
  }
  TDataList& d = DataList();
  // Refuses before computing, because the result would add one more column.
  if (d.MaxCol() >= MaxColumns) {
    ShowInfo(QStringLiteral("Maximum Number of Columns Exceeded."));
    return;
  }
  // The name may be empty: Across Rows substitutes its default name, while By Independent
  // Variables passes it on as it stands.
  const std::string name = Edit_NewName->text().toStdString();
  TComputeResult res;
  if (PageControl->currentIndex() == 0) {
    if (MeasureColumn == 0) return;
    TSampleInputs in;
    in.Dependent = MeasureColumn;
    in.Independent = Columns(ListBox_Independent);
    in.Statistic = Statistic();
    in.NewName = name;
    res = EditComputeSampleVariable(DataEditLog(), d, CurrentDataRules(), in, Dialogs);
  } else {
    if (ListBox_Selected->count() < 2) return;
    const int stat = AcrossStatistic();
    res =
        EditComputeAcrossRows(DataEditLog(), d, CurrentDataRules(), Columns(ListBox_Selected), stat,
                              name.empty() ? DefaultAcrossName(stat, AcrossCounter[stat]) : name);
    // The counter advances only after a successful run, so the next default name differs from the
    // one just used.
    if (res.Message.empty() && !res.Cancelled) ++AcrossCounter[stat];
  }
  // The run used the editor's rules: a transformation error switches its transformation off.
  if (!res.TransformError.empty()) EditorTransformFailed(res.TransformError);
  // Cancellation is quiet, but only after any transformation error has been handed to the editor.
  if (res.Cancelled) return;
  if (!res.Message.empty()) {
    ShowInfo(QString::fromStdString(res.Message));
    return;
  }
  // Only a successful run reaches here: its report lines go to the view before the lists change.
  AppendReport(res.ReportLines);
  // The new column joins the lists; this window has taken the columns' change.
  AddColumnItem(ListBox_Data, res.Column);
  AddColumnItem(ListBox_RowData, res.Column);
  // Only this window's own change is taken as seen: the lists were current before it.
  const std::int32_t before = ColumnsChangeCount;
  DataEditorLostFocus();
  // If seenColumns_ already matched the count before the call, the change DataEditorLostFocus
  // records is this window's own new column and is taken as seen. Otherwise the lists stay stale
  // and the next action or activation rebuilds them.
  if (seenColumns_ == before) seenColumns_ = ColumnsChangeCount;
  UpdateChoices();
}

void TBkbox_Form::showEvent(QShowEvent* event) {
  // Each showing refreshes the lists, picking up column changes made while the window was hidden.
  RebuildLists();
  TAnalysisForm::showEvent(event);
}

bool TBkbox_Form::event(QEvent* e) {
  // Back from the data editor (or any window that changed the columns). This window is
  // activated before the editor hears it lost the focus: its pending changes count first.
  if (e->type() == QEvent::WindowActivate) {
    DataEditorLostFocus();
    RebuildLists();
  }
  // Every event, including the activation, then reaches the base form as usual.
  return TAnalysisForm::event(e);
}

}  // namespace sorvel
