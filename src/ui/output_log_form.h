// File > Output Log: every analysis run since the program started, in order, with its
// report, chart, command line and time. The user removes and reorders entries, adds a
// note to one, and saves or prints the whole as one document.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QString>

#include "analysis/analysis.h"
#include "output/output_log.h"

class QAction;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace sorvel {

// The program's log, and its change signal.
TOutputLog& ProgramOutputLog();
class TOutputLogSignals : public QObject {
  Q_OBJECT
 signals:
  void Changed();
};
TOutputLogSignals& OutputLogSignals();

// The entry of a run: the window's caption, the time, the data file and rules in force,
// the command line that gives the report, the report and the chart.
TLogEntry RunLogEntry(const TAnalysis& analysis, const TOptions& given, const TDataList* data,
                      const TOutcome& outcome);
// From now on every run that shows a report goes into the program's log.
void RecordRunsInOutputLog();

class TOutputLogForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TOutputLogForm(QWidget* parent = nullptr);
  static constexpr int HelpTopic = 7040;

  // The selected entry (-1: none).
  int Current() const;
  void SetCurrent(int index);
  // The commands, on the selected entry.
  void RemoveCurrent();
  void MoveCurrent(int step);  // -1 up, +1 down
  void SetNote(int index, const QString& note);
  void EditNote();  // asks for the note
  // By the suffix: .html/.htm, .md, .txt, .pdf, .odt. False after telling the user.
  bool SaveToFile(const QString& path);
  void SaveAs();
  void Print();
  // What a saved document says above the entries.
  TDocumentHeading Heading() const;

  QListWidget* List = nullptr;
  QTextBrowser* Preview = nullptr;
  QPushButton *Button_Up = nullptr, *Button_Down = nullptr, *Button_Remove = nullptr,
              *Button_Note = nullptr;
  QAction *SaveAsAction = nullptr, *PrintAction = nullptr, *RemoveAction = nullptr,
          *UpAction = nullptr, *DownAction = nullptr, *NoteAction = nullptr;

 private:
  void Refill();
  void ShowEntry();
  void UpdateCommands();
};

// The one output log window, made when first asked for, shown and raised.
TOutputLogForm* ShowOutputLog(QWidget* parent);

}  // namespace sorvel
