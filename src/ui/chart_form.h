// The base of the chart windows: a chart view with its readout line and the chart
// commands of the toolbar and menus (Return, Save Graph, Print Graph, Copy Graph, Edit
// Titles, Color/BW, Zoom Out, Main Form, Help, Hide Form). A window builds its chart in
// DrawChart; clicks on the title edit the titles, clicks on a point edit its label, a
// double click copies the chart.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <string>

#include "ui/chart_view.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace sorvel {

class TChartForm : public QMainWindow {
  Q_OBJECT
 public:
  TChartForm(QWidget* owner, const QString& caption, const QString& subject, int helpTopic);

  int HelpTopic = 0;
  TChartView* ChartView = nullptr;
  QLabel* Label_Readout = nullptr;

  QAction* ReturnAction = nullptr;
  QAction* SaveAsAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* CopyChartAction = nullptr;
  QAction* EditTitlesAction = nullptr;
  QAction* BlackWhiteAction = nullptr;
  QAction* ZoomOutAction = nullptr;
  QAction* MainFormAction = nullptr;
  QAction* HelpAction = nullptr;
  QAction* ContentsAction = nullptr;  // Help "&Contents"
  QAction* HideAction = nullptr;
  // Edit > "Copy Command &Line", shown while CommandLine() gives a line.
  QAction* CopyCommandLineAction = nullptr;
  QToolBar* ToolBar = nullptr;
  QMenu* FileMenu = nullptr;
  QMenu* EditMenu = nullptr;
  QMenu* ViewMenu = nullptr;
  QMenu* HelpMenu = nullptr;

  // Return shows the caller, captioned "Return to " + name.
  void SetReturnTarget(QWidget* caller, const QString& name);
  // The chart drawn again from the window's state (after the colours changed).
  void Redraw();

  // A checkable item at the end of a menu.
  static QAction* AddCheckItem(QMenu* menu, const QString& caption, bool checked);
  // A panel of options at the right of the chart, `width` pixels wide while the window is
  // wide enough (a third of it, at least 60 pixels, in a narrow one); its layout is a
  // QVBoxLayout and what no longer fits scrolls inside it. Zoom Out (Ctrl+Z) joins the
  // toolbar, as options windows have it.
  QWidget* AddOptionPanel(int width);
  // A selection list beside the chart: at most `most` pixels wide, and narrower with a
  // narrow window (a quarter of it, not below a readable width), so that the chart keeps
  // the room.
  void ShareWidthWith(QWidget* side, int most = 180);

  // The commands, for the menus, the toolbar and tests.
  bool SaveGraph();
  void PrintGraph();
  bool CopyGraph();
  bool EditTitles();
  void ToggleBlackWhite();
  // The sorvelstats-cli line that draws this chart (the data file and its rules included);
  // empty, the default, for a window whose state is no command's.
  virtual std::string CommandLine() const { return {}; }
  // That line onto the clipboard.
  void CopyCommandLine();

 protected:
  // Builds the chart into ChartView->Chart(); colours by ChartBlackWhite(). The base
  // only sets the chart's mode.
  virtual void DrawChart();
  // A click on a point of a point series: by default its label through the point label
  // dialog.
  virtual void PointClicked(int series, int point, QPoint globalPos);
  // The size files and the clipboard get: the chart's size on the screen.
  QSize GraphSize() const;

 private:
  QPointer<QWidget> returnTarget_;
};

}  // namespace sorvel
