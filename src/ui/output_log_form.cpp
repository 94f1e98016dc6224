/*
 * Keeps one program-wide output log, records each analysis run that shows a report into it, and
 * presents it in a window for reviewing, reordering, annotating, removing, saving and printing
 * entries. The run observer builds a TLogEntry for each run, adds it on the application's thread
 * and emits Changed; the window listens and refills its list. Every editing command changes
 * ProgramOutputLog first, then calls Refill and SetCurrent, so list row i always shows log entry
 * i. The current row drives both the preview and which commands are enabled. ShowOutputLog keeps a
 * single window and shows it again on later calls.
 */
#include "ui/output_log_form.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "analysis/run_observer.h"
#include "data/data_rules.h"
#include "data/data_state.h"
#include "numerics/picture.h"
#include "output/chart.h"
#include "shell/command_line_text.h"
#include "shell/command_table.h"
#include "ui/analysis_window.h"
#include "ui/chart_painter.h"
#include "ui/messages.h"
#include "ui/output_log_document.h"
#include "ui/report_document.h"
#include "ui/shell_services.h"

namespace sorvel {

// A function-local static, created on first use and shared by the observer and the window.
TOutputLog& ProgramOutputLog() {
  static TOutputLog log;
  return log;
}

// This single notifier carries Changed from the run observer to the window.
TOutputLogSignals& OutputLogSignals() {
  static TOutputLogSignals notifier;
  return notifier;
}

// Builds the entry from the run: the window caption titles it when the command has one, otherwise
// the analysis name does, and it is stamped with the current time to the second.
TLogEntry RunLogEntry(const TAnalysis& analysis, const TOptions& given, const TDataList* data,
                      const TOutcome& outcome) {
  TLogEntry e;
  const TCommandEntry* command = FindCommand(analysis.Name);
  e.Heading.Title =
      command && !command->WindowCaption.empty() ? command->WindowCaption : analysis.Name;
  e.Heading.Date =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
  // typed values need no file, even when one is open
  const bool readsFile =
      data && (!analysis.DataOptional || given.count("group1") || given.count("reference"));
  e.Heading.CommandLine = WindowCommandLine(analysis, given, readsFile);
  // The data file and its process-if, missing and transform rules are recorded only when a file
  // was read and one is loaded.
  if (readsFile && DataList().HaveData()) {
    e.Heading.DataFile = DataEditor.DataFilename;
    if (analysis.TakesDataRules)
      e.Heading.Rules = {ProcessIfStatusText(), MissingStatusText(), TransformStatusText()};
  }
  e.Report = outcome.Report;
  // The chart or picture is copied into a shared const object, so the entry keeps it after the
  // outcome is gone; a chart takes precedence over a picture.
  if (outcome.Chart)
    e.Chart = std::make_shared<const TChart>(*outcome.Chart);
  else if (outcome.Picture)
    e.Picture = std::make_shared<const TPicture>(*outcome.Picture);
  if (e.Picture && e.Picture->Width > 0) {
    // a picture's drawing space is far larger than a page: drawn at a chart's width
    e.ChartWidth = DefaultChartWidth / 2;
    // The height keeps the picture's proportions; for a 2000x1000 picture it is half the width.
    // The multiplication comes before the integer division, so little is lost to rounding.
    e.ChartHeight = e.ChartWidth * e.Picture->Height / e.Picture->Width;
  }
  // a report that holds its refusal says what went wrong
  if (outcome.Status == TOutcome::TStatus::Refused) e.Error = outcome.Error;
  return e;
}

void RecordRunsInOutputLog() {
  SetRunObserver([](const TAnalysis& analysis, const TOptions& given, const TDataList* data,
                    const TOutcome& outcome) {
    // only the runs that show a report: a refusal in a box leaves the log as it was
    if (outcome.Status != TOutcome::TStatus::Ok && !outcome.ErrorInReport) return;
    // The entry is built right away on the calling thread and moved into the callable; mutable
    // lets it be moved out again into the log.
    auto add = [entry = RunLogEntry(analysis, given, data, outcome)]() mutable {
      ProgramOutputLog().Add(std::move(entry));
      emit OutputLogSignals().Changed();
    };
    // A run on another thread is queued onto the application's thread, so the log and the window's
    // widgets are only ever changed there.
    if (QThread::currentThread() == qApp->thread())
      add();
    else
      QMetaObject::invokeMethod(qApp, std::move(add), Qt::QueuedConnection);
  });
}

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString EntryCaption(std::size_t i, const TLogEntry& e) {
  QString text = QStringLiteral("%1. %2").arg(i + 1).arg(Q(e.Heading.Title));
  // the time of day; the date is in the entry
  const std::string& date = e.Heading.Date;
  // With a "yyyy-MM-dd HH:mm:ss" date, only the part after the space, the time, is added; a date
  // without a space adds nothing.
  if (const auto blank = date.find(' '); blank != std::string::npos)
    text += QStringLiteral("  ") + Q(date.substr(blank + 1));
  if (e.Failed()) text += QStringLiteral("  (error)");
  if (!e.Note.empty()) text += QStringLiteral("  [note]");
  return text;
}

}  // namespace

TOutputLogForm::TOutputLogForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("OutputLogForm"));
  setWindowTitle(QStringLiteral("Output Log"));
  // Closing only hides the window, so ShowOutputLog can show the same one again with its selection
  // intact.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  auto* splitter = new QSplitter(Qt::Horizontal, central);
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("&Entries:"), left);
  List = new QListWidget(left);
  List->setObjectName(QStringLiteral("ListBox_Entries"));
  label->setBuddy(List);
  leftLayout->addWidget(label);
  leftLayout->addWidget(List, 1);
  auto* buttons = new QGridLayout;
  auto button = [&](const QString& caption, const char* name, int row, int column) {
    auto* b = new QPushButton(caption, left);
    b->setObjectName(QLatin1String(name));
    buttons->addWidget(b, row, column);
    return b;
  };
  Button_Up = button(QStringLiteral("Move &Up"), "Button_Up", 0, 0);
  Button_Down = button(QStringLiteral("Move Do&wn"), "Button_Down", 0, 1);
  Button_Note = button(QStringLiteral("&Note..."), "Button_Note", 1, 0);
  Button_Remove = button(QStringLiteral("&Remove"), "Button_Remove", 1, 1);
  leftLayout->addLayout(buttons);
  Preview = new QTextBrowser(splitter);
  Preview->setObjectName(QStringLiteral("Preview"));
  // Clicked links do not replace the preview's content.
  Preview->setOpenLinks(false);
  splitter->addWidget(left);
  splitter->addWidget(Preview);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({300, 900});
  layout->addWidget(splitter);
  setCentralWidget(central);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  SaveAsAction = file->addAction(QStringLiteral("Save &As..."));
  SaveAsAction->setShortcut(QKeySequence::SaveAs);
  PrintAction = file->addAction(QStringLiteral("&Print..."));
  PrintAction->setShortcut(QKeySequence::Print);
  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Close"));
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  UpAction = edit->addAction(QStringLiteral("Move &Up"));
  UpAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  DownAction = edit->addAction(QStringLiteral("Move Do&wn"));
  DownAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  NoteAction = edit->addAction(QStringLiteral("&Note..."));
  NoteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  RemoveAction = edit->addAction(QStringLiteral("&Remove"));
  RemoveAction->setShortcut(QKeySequence::Delete);
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  QAction* helpTopic = help->addAction(QStringLiteral("&Help on Output Log"));
  helpTopic->setShortcut(QKeySequence(Qt::Key_F1));
  connect(helpTopic, &QAction::triggered, this, [] { ShowHelpTopic(HelpTopic); });
  // These shortcuts act only while this window is active, so Delete or Ctrl+Up pressed in another
  // window never edits the log.
  for (QAction* a : {SaveAsAction, PrintAction, UpAction, DownAction, NoteAction, RemoveAction})
    a->setShortcutContext(Qt::WindowShortcut);

  connect(SaveAsAction, &QAction::triggered, this, &TOutputLogForm::SaveAs);
  connect(PrintAction, &QAction::triggered, this, &TOutputLogForm::Print);
  connect(close, &QAction::triggered, this, &QWidget::close);
  connect(UpAction, &QAction::triggered, this, [this] { MoveCurrent(-1); });
  connect(DownAction, &QAction::triggered, this, [this] { MoveCurrent(1); });
  connect(NoteAction, &QAction::triggered, this, &TOutputLogForm::EditNote);
  connect(RemoveAction, &QAction::triggered, this, &TOutputLogForm::RemoveCurrent);
  // The buttons trigger the actions, so each command has one handler. Their enabled state is
  // copied in UpdateCommands.
  connect(Button_Up, &QPushButton::clicked, UpAction, &QAction::trigger);
  connect(Button_Down, &QPushButton::clicked, DownAction, &QAction::trigger);
  connect(Button_Note, &QPushButton::clicked, NoteAction, &QAction::trigger);
  connect(Button_Remove, &QPushButton::clicked, RemoveAction, &QAction::trigger);
  connect(List, &QListWidget::currentRowChanged, this, [this] {
    ShowEntry();
    UpdateCommands();
  });
  connect(&OutputLogSignals(), &TOutputLogSignals::Changed, this, [this] {
    // This is checked before Refill. If the last entry or none was current, the newest entry is
    // selected after the refill; otherwise the user's row is kept.
    const bool atEnd = Current() < 0 || Current() == List->count() - 1;
    Refill();
    if (atEnd) SetCurrent(List->count() - 1);  // a new run shows at once
  });

  Refill();
  // Opens on the newest entry; with an empty log the row is -1.
  SetCurrent(List->count() - 1);
  resize(1100, 700);
}

int TOutputLogForm::Current() const { return List->currentRow(); }

void TOutputLogForm::SetCurrent(int index) {
  List->setCurrentRow(index);
  ShowEntry();
  UpdateCommands();
}

void TOutputLogForm::Refill() {
  const int keep = Current();
  // Blocking signals stops clear and each added item from firing currentRowChanged. ShowEntry and
  // UpdateCommands then run once, explicitly.
  const QSignalBlocker block(List);
  List->clear();
  const TOutputLog& log = ProgramOutputLog();
  for (std::size_t i = 0; i < log.Size(); ++i) {
    auto* item = new QListWidgetItem(EntryCaption(i, log[i]), List);
    item->setToolTip(Q(log[i].Heading.CommandLine));
  }
  // If the log shrank, the last row is taken instead; an empty log or a previous -1 gives -1.
  List->setCurrentRow(std::min(keep, List->count() - 1));
  ShowEntry();
  UpdateCommands();
}

void TOutputLogForm::ShowEntry() {
  const int i = Current();
  const TOutputLog& log = ProgramOutputLog();
  // With no valid row, an empty log shows an explanation and a non-empty log shows nothing.
  if (i < 0 || static_cast<std::size_t>(i) >= log.Size()) {
    Preview->setHtml(log.Empty()
                         ? QStringLiteral("<p>The analyses you run are collected here, each "
                                          "with its report, chart, command line and time.</p>")
                         : QString());
    return;
  }
  const TLogEntry& e = log[static_cast<std::size_t>(i)];
  // Without a heading, the preview shows only the entry itself.
  QString html = Q(OutputLogEntryHtml(log, static_cast<std::size_t>(i), nullptr));
  if (e.HasGraphic()) {
    // the chart as an image under the report (the browser shows no SVG)
    const QSize size = e.ChartWidth > 0 ? QSize(e.ChartWidth, e.ChartHeight) : QSize();
    const TDocumentGraphic g =
        e.Chart ? ChartGraphic(*e.Chart, size) : PictureGraphic(*e.Picture, size);
    // at most the preview's width
    const double scale = std::min(1.0, 760.0 / std::max(1, g.Size.width()));
    QImage image(g.Size * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      g.Paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), true);
    }
    // The resource named "chart" is replaced each time an entry is shown, so the img tag below
    // always refers to the current entry's chart.
    Preview->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart")),
                                     image);
    // The image goes just before </body>; HTML without that tag gets no image.
    html.replace(QStringLiteral("</body>"), QStringLiteral("<p><img src=\"chart\"></p></body>"));
  }
  Preview->setHtml(html);
}

void TOutputLogForm::UpdateCommands() {
  const int i = Current(), n = List->count();
  const bool any = i >= 0 && i < n;
  for (QAction* a : {RemoveAction, NoteAction}) a->setEnabled(any);
  UpAction->setEnabled(any && i > 0);
  // Down is offered only when there is a row below the current one, and Up only when there is one
  // above.
  DownAction->setEnabled(any && i + 1 < n);
  Button_Up->setEnabled(UpAction->isEnabled());
  Button_Down->setEnabled(DownAction->isEnabled());
  Button_Note->setEnabled(any);
  Button_Remove->setEnabled(any);
  // Saving and printing need entries but not a selection.
  SaveAsAction->setEnabled(n > 0);
  PrintAction->setEnabled(n > 0);
}

void TOutputLogForm::RemoveCurrent() {
  const int i = Current();
  // When Remove reports failure, the list is left as it was.
  if (i < 0 || !ProgramOutputLog().Remove(static_cast<std::size_t>(i))) return;
  Refill();
  // The same row now selects the entry that followed, or the new last entry when the removed one
  // was last.
  SetCurrent(std::min(i, List->count() - 1));
}

void TOutputLogForm::MoveCurrent(int step) {
  const int i = Current(), to = i + step;
  if (i < 0 || to < 0 || to >= List->count()) return;
  // The log moves first; only then are the list and selection rebuilt to follow it.
  if (!ProgramOutputLog().Move(static_cast<std::size_t>(i), static_cast<std::size_t>(to))) return;
  Refill();
  SetCurrent(to);
}

void TOutputLogForm::SetNote(int index, const QString& note) {
  if (index < 0 ||
      !ProgramOutputLog().SetNote(static_cast<std::size_t>(index), note.trimmed().toStdString()))
    return;
  Refill();
  SetCurrent(index);
}

void TOutputLogForm::EditNote() {
  const int i = Current();
  if (i < 0) return;
  bool ok = false;
  const QString note = QInputDialog::getMultiLineText(
      this, QStringLiteral("Note"), QStringLiteral("Note on this entry:"),
      Q(ProgramOutputLog()[static_cast<std::size_t>(i)].Note), &ok);
  if (ok) SetNote(i, note);
}

TDocumentHeading TOutputLogForm::Heading() const {
  TDocumentHeading h;
  h.Title = "Output Log";
  h.Date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
  // SORVEL_VERSION must expand to a string literal, since it is joined to the text at compile
  // time.
  h.Program = "Sorvelstats " SORVEL_VERSION;
  return h;
}

bool TOutputLogForm::SaveToFile(const QString& path) {
  const TOutputLog& log = ProgramOutputLog();
  // An empty log writes nothing, and the result is false.
  if (log.Empty()) return false;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("pdf") || suffix == QLatin1String("odt")) {
    QString why;
    if (!SaveOutputLogDocument(log, Heading(), path, why)) {
      ShowFileError();
      return false;
    }
    return true;
  }
  std::vector<THtmlChart> charts;
  // html and htm get charts as SVG, md gets Markdown, and every other suffix, txt included, gets
  // plain text.
  const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
  if (html) {
    charts.resize(log.Size());
    for (std::size_t i = 0; i < log.Size(); ++i) {
      const TLogEntry& e = log[i];
      if (!e.HasGraphic()) continue;
      const QSize size = e.ChartWidth > 0 ? QSize(e.ChartWidth, e.ChartHeight) : QSize();
      charts[i].Svg =
          GraphicSvg(e.Chart ? ChartGraphic(*e.Chart, size) : PictureGraphic(*e.Picture, size));
    }
  }
  // written beside the target and renamed over it, so a failed save leaves the old file
  const QString part = path + QStringLiteral(".part");
  bool written = false;
  {
    std::ofstream out(part.toStdString(), std::ios::binary);
    if (html)
      WriteOutputLogHtml(log, Heading(), charts, out);
    else if (suffix == QLatin1String("md"))
      WriteOutputLogMarkdown(log, Heading(), out);
    else
      WriteOutputLogText(log, Heading(), out);
    out.close();
    // The stream's state after close reports whether every write and the close itself succeeded.
    written = static_cast<bool>(out);
  }
  QString why;
  if (!Publish(written, part, path, why)) {
    ShowFileError();
    return false;
  }
  return true;
}

void TOutputLogForm::SaveAs() {
  if (ProgramOutputLog().Empty()) return;
  QString filter;
  // filter receives the type the user picked in the dialog.
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save Output Log As"), QStringLiteral("output-log.html"),
      QStringLiteral("Web Page (*.html *.htm);;PDF (*.pdf);;OpenDocument Text (*.odt);;"
                     "Markdown (*.md);;Plain Text (*.txt)"),
      &filter);
  if (path.isEmpty()) return;
  QString file = path;
  // the type chosen gives the suffix of a name typed without one
  const QRegularExpressionMatch suffix =
      QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
  // The first "*.ext" of the chosen filter is used. For example, "Web Page (*.html *.htm)" gives
  // html, so "results" becomes "results.html". A name that already has a suffix keeps it.
  if (QFileInfo(file).suffix().isEmpty() && suffix.hasMatch())
    file += QLatin1Char('.') + suffix.captured(1);
  SaveToFile(file);
}

void TOutputLogForm::Print() {
  if (ProgramOutputLog().Empty()) return;
  // PaintOutputLog measures and paints at the printer's full resolution.
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Output Log"));
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PaintOutputLog(printer, ProgramOutputLog(), Heading()))
    ShowInfo(QStringLiteral("The output log could not be printed."));
}

TOutputLogForm* ShowOutputLog(QWidget* parent) {
  // The QPointer turns null if the form is deleted, for instance along with its parent, and a new
  // one is then made.
  static QPointer<TOutputLogForm> form;
  if (!form) form = new TOutputLogForm(parent);
  // Even with a parent, the form stays a separate top-level window.
  form->setWindowFlag(Qt::Window);
  form->show();
  form->raise();
  form->activateWindow();
  return form;
}

}  // namespace sorvel
