/*
 * Builds the common frame of a chart window: a chart view over a readout label, one set of
 * QActions shared by the menus and the toolbar, and handlers that pass the view's chart to
 * TGraphModule for saving, printing, copying and title editing. The view's signals drive the
 * window: readout text goes to the label, zoom state enables Zoom Out, title clicks and double
 * clicks run Edit Titles and Copy Graph, and point clicks reach the virtual PointClicked.
 * Subclasses build the chart in DrawChart and call Redraw. AddOptionPanel and ShareWidthWith
 * rearrange the central widget after construction, and an event filter keeps the side widgets
 * narrow as the window resizes.
 */
#include "ui/chart_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/graph_module.h"
#include "ui/shell_services.h"
#include "ui/window_placement.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// Creates an action owned by `owner`, with the hint as both tooltip and status tip and one of the
// style's standard icons; an empty key sequence leaves the action without a shortcut.
QAction* Command(QWidget* owner, const QString& caption, const QString& hint,
                 QStyle::StandardPixmap icon, const QKeySequence& key = {}) {
  auto* a = new QAction(caption, owner);
  a->setToolTip(hint);
  a->setStatusTip(hint);
  a->setIcon(owner->style()->standardIcon(icon));
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

// A page with a title line over its text, for Edit Titles (the style has no such image,
// and its information sign reads as "about").
QIcon TitlesIcon() {
  // Paints a transparent 24×24 pixmap: a white page outlined in dark blue, one thick title stroke
  // near its top and three thin grey text lines below it.
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 60, 110);
  p.setPen(QPen(ink, 1.4));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 3.5, 17, 17));
  p.setPen(QPen(ink, 3));
  p.drawLine(QPointF(7, 8), QPointF(17, 8));
  p.setPen(QPen(QColor(120, 130, 150), 1.2));
  for (double y : {12.5, 15.5, 18.0}) p.drawLine(QPointF(7, y), QPointF(17, y));
  return QIcon(pm);
}

}  // namespace

TChartForm::TChartForm(QWidget* owner, const QString& caption, const QString& subject,
                       int helpTopic)
    : QMainWindow(owner, Qt::Window), HelpTopic(helpTopic) {
  setWindowTitle(caption);
  ChartView = new TChartView(this);
  Label_Readout = new QLabel(this);
  Label_Readout->setObjectName(QStringLiteral("Label_Readout"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(ChartView, 1);
  layout->addWidget(Label_Readout);
  setCentralWidget(central);

  ReturnAction = Command(this, QStringLiteral("&Return to Main Form"),
                         QStringLiteral("Return to Main Form"), QStyle::SP_ArrowBack);
  // Return shows the caller given to SetReturnTarget while that widget still exists; returnTarget_
  // is a QPointer, so a destroyed caller reads as null and the main form is shown instead.
  connect(ReturnAction, &QAction::triggered, this, [this] {
    if (returnTarget_)
      RestoreAndShow(returnTarget_);
    else
      ShowMainForm();
  });
  SaveAsAction = Command(this, QStringLiteral("Save &As..."), QStringLiteral("Save Graph"),
                         QStyle::SP_DialogSaveButton);
  connect(SaveAsAction, &QAction::triggered, this, &TChartForm::SaveGraph);
  PrintAction = Command(this, QStringLiteral("&Print..."), QStringLiteral("Print Graph"),
                        QStyle::SP_FileDialogDetailedView, QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(PrintAction, &QAction::triggered, this, &TChartForm::PrintGraph);
  CopyChartAction = Command(this, QStringLiteral("&Copy Chart"), QStringLiteral("Copy Graph"),
                            QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(CopyChartAction, &QAction::triggered, this, &TChartForm::CopyGraph);
  EditTitlesAction = Command(this, QStringLiteral("Edit &Titles"), QStringLiteral("Edit Titles"),
                             QStyle::SP_FileDialogInfoView, QKeySequence(Qt::CTRL | Qt::Key_T));
  // Replaces the style icon that Command just set with the drawn one.
  EditTitlesAction->setIcon(TitlesIcon());
  connect(EditTitlesAction, &QAction::triggered, this, &TChartForm::EditTitles);
  BlackWhiteAction = Command(this, QStringLiteral("&Black && White"), QStringLiteral("Color/BW"),
                             QStyle::SP_DesktopIcon);
  BlackWhiteAction->setCheckable(true);
  // The check mark starts from ChartBlackWhite(), so the action matches the mode the chart is
  // drawn in.
  BlackWhiteAction->setChecked(ChartBlackWhite());
  connect(BlackWhiteAction, &QAction::triggered, this, &TChartForm::ToggleBlackWhite);
  ZoomOutAction = Command(this, QStringLiteral("&Zoom Out"), QStringLiteral("Zoom Out"),
                          QStyle::SP_TitleBarNormalButton);
  // Disabled until the view reports a zoom through ZoomChanged, connected below.
  ZoomOutAction->setEnabled(false);
  connect(ZoomOutAction, &QAction::triggered, ChartView, &TChartView::ZoomOut);
  MainFormAction = Command(this, QStringLiteral("Main Form"), QStringLiteral("Main Form"),
                           QStyle::SP_ComputerIcon);
  connect(MainFormAction, &QAction::triggered, this, [] { ShowMainForm(); });
  HelpAction = Command(this, QStringLiteral("&Help on ") + subject, QStringLiteral("Help"),
                       QStyle::SP_DialogHelpButton, QKeySequence(Qt::Key_F1));
  // HelpTopic is read when the action fires, not captured now, so a subclass that changes the
  // field after construction gets its own topic.
  connect(HelpAction, &QAction::triggered, this, [this] { ShowHelpTopic(HelpTopic); });
  HideAction = Command(this, QStringLiteral("Hide Form"), QStringLiteral("Hide Form"),
                       QStyle::SP_DialogCloseButton);
  connect(HideAction, &QAction::triggered, this, &QWidget::close);

  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  FileMenu->addAction(ReturnAction);
  FileMenu->addSeparator();
  FileMenu->addAction(SaveAsAction);
  FileMenu->addAction(PrintAction);
  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  EditMenu->addAction(CopyChartAction);
  EditMenu->addAction(EditTitlesAction);
  CopyCommandLineAction = new QAction(QStringLiteral("Copy Command &Line"), this);
  CopyCommandLineAction->setObjectName(QStringLiteral("CopyCommandLine1"));
  // Hidden at first. The aboutToShow handler below asks CommandLine() each time the menu opens,
  // because a virtual call made here in the base constructor would reach only the base version,
  // which returns an empty line.
  CopyCommandLineAction->setVisible(false);
  connect(CopyCommandLineAction, &QAction::triggered, this, &TChartForm::CopyCommandLine);
  EditMenu->addAction(CopyCommandLineAction);
  connect(EditMenu, &QMenu::aboutToShow, this,
          [this] { CopyCommandLineAction->setVisible(!CommandLine().empty()); });
  ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  ViewMenu->addAction(ZoomOutAction);
  ViewMenu->addAction(BlackWhiteAction);
  HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  ContentsAction = new QAction(QStringLiteral("&Contents"), this);
  connect(ContentsAction, &QAction::triggered, this, [] { ShowHelpContents(); });
  HelpMenu->addAction(ContentsAction);
  HelpMenu->addAction(HelpAction);

  ToolBar = addToolBar(QStringLiteral("Commands"));
  ToolBar->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar->setMovable(false);
  ToolBar->addAction(ReturnAction);
  ToolBar->addSeparator();
  // Zoom Out stays off the toolbar here; AddOptionPanel inserts it just before Hide Form.
  for (QAction* a :
       {SaveAsAction, PrintAction, CopyChartAction, EditTitlesAction, BlackWhiteAction})
    ToolBar->addAction(a);
  ToolBar->addSeparator();
  ToolBar->addAction(MainFormAction);
  ToolBar->addAction(HelpAction);
  ToolBar->addSeparator();
  ToolBar->addAction(HideAction);

  // The view drives the window from here on: readout text, the Zoom Out state, title clicks,
  // double clicks and point clicks.
  connect(ChartView, &TChartView::ReadoutChanged, Label_Readout, &QLabel::setText);
  connect(ChartView, &TChartView::ZoomChanged, ZoomOutAction, &QAction::setEnabled);
  connect(ChartView, &TChartView::TitleClicked, this, &TChartForm::EditTitles);
  connect(ChartView, &TChartView::ChartDoubleClicked, this, &TChartForm::CopyGraph);
  connect(ChartView, &TChartView::PointClicked, this,
          [this](int s, int p, QPoint global) { PointClicked(s, p, global); });
  resize(900, 640);
  KeepOnScreen(this);
  NameDataFileInTitle(this);
}

void TChartForm::CopyCommandLine() {
  const std::string line = CommandLine();
  // Leaves the clipboard untouched when the window has no command line.
  if (!line.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(line));
}

QAction* TChartForm::AddCheckItem(QMenu* menu, const QString& caption, bool checked) {
  // QMenu::addAction parents the new action to the menu, so the menu owns it.
  QAction* a = menu->addAction(caption);
  a->setCheckable(true);
  a->setChecked(checked);
  return a;
}

namespace {

// Narrows a widget beside the chart with its window: 1/divisor of the window's width, at
// least 60 pixels, at most `most` (an option box: at most what its options need, when
// that is more).
class TSideShare : public QObject {
 public:
  // The filter is a child of the side widget and is deleted with it. Clearing the minimum width
  // lets the maximum set in Apply shrink the widget below its content.
  TSideShare(QWidget* window, QWidget* side, int most, int divisor)
      : QObject(side), window_(window), side_(side), most_(most), divisor_(divisor) {
    side->setMinimumWidth(0);
    window->installEventFilter(this);
    Apply();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Resize) Apply();
    // Returns false so the resize still reaches the window itself.
    return false;
  }

 private:
  // Example: a 900-pixel window with divisor 3 and `most` 180 gives clamp(300, 60, 180) = 180. At
  // 150 pixels wide, 150/3 = 50 rises to the 60-pixel floor.
  void Apply() {
    constexpr int Least = 60;
    // Raising `most` to at least 60 keeps clamp's upper bound no smaller than its lower one, which
    // std::clamp requires.
    int most = std::max(most_, Least);
    // For an option box, the bound grows to the panel's least width plus a vertical scroll bar's
    // width, so a wide enough window shows the options without horizontal scrolling.
    if (auto* box = qobject_cast<QScrollArea*>(side_); box && box->widget())
      most = std::max(most, box->widget()->minimumSizeHint().width() +
                                box->verticalScrollBar()->sizeHint().width());
    side_->setMaximumWidth(std::clamp(window_->width() / divisor_, Least, most));
  }
  QWidget* window_;
  QWidget* side_;
  int most_, divisor_;
};

// The option panel's box: as wide as its share allows while there is room (the chart takes
// the rest), narrower in a window too narrow for both, never keeping the window wide.
class TOptionBox : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  // Asks for its maximum width, which TSideShare updates on every resize. The layout therefore
  // gives the box its full share, and the chart's stretch takes the rest.
  QSize sizeHint() const override { return {maximumWidth(), QScrollArea::sizeHint().height()}; }
};

// The option panel's column. A word-wrapped label would make the box size the panel by its
// height for the width, which counts every control at its preferred height (a grid of 40
// rows): the box would scroll at any height. Without it the panel fits while its controls'
// least heights do.
class TOptionColumn : public QVBoxLayout {
 public:
  using QVBoxLayout::QVBoxLayout;
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

void TChartForm::ShareWidthWith(QWidget* side, int most) { new TSideShare(this, side, most, 4); }

QWidget* TChartForm::AddOptionPanel(int width) {
  // Removes the current central widget (chart view and readout) without deleting it, so it can go
  // into the new row with stretch 1.
  QWidget* chartArea = takeCentralWidget();
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(chartArea, 1);
  // The options scroll inside their box when a narrow or low window leaves them less room
  // than they need; the chart keeps the rest.
  auto* box = new TOptionBox(central);
  box->setObjectName(QStringLiteral("ScrollBox_Options"));
  box->setFrameShape(QFrame::NoFrame);
  box->setWidgetResizable(true);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The panel has no parent until setWidget reparents it into the box. setWidgetResizable makes it
  // follow the box's size.
  auto* panel = new QWidget;
  // Constructing the layout on the panel installs it as the panel's layout; callers reach it
  // through panel->layout().
  new TOptionColumn(panel);
  box->setWidget(panel);
  row->addWidget(box);
  // Divisor 3: the box gets at most a third of the window's width, within the 60-pixel floor and
  // the `width` bound.
  new TSideShare(this, box, width, 3);
  setCentralWidget(central);
  // Only windows with an option panel get Ctrl+Z for Zoom Out.
  ZoomOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  ToolBar->insertAction(HideAction, ZoomOutAction);
  return panel;
}

void TChartForm::SetReturnTarget(QWidget* caller, const QString& name) {
  returnTarget_ = caller;
  // Only the text and the tooltip change; the status tip set by Command stays as it was.
  ReturnAction->setText(QStringLiteral("&Return to ") + name);
  ReturnAction->setToolTip(QStringLiteral("Return to ") + name);
}

void TChartForm::DrawChart() { ChartView->Chart().BlackWhite = ChartBlackWhite(); }

// The wait cursor shows only while DrawChart builds the chart. The toggle is then set to match
// ChartBlackWhite(), and the view repaints after the cursor is restored.
void TChartForm::Redraw() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  DrawChart();
  QApplication::restoreOverrideCursor();
  BlackWhiteAction->setChecked(ChartBlackWhite());
  ChartView->Redraw();
}

QSize TChartForm::GraphSize() const {
  QSize s = ChartView->size();
  // A view narrower than 200 or lower than 150 pixels gives a fixed 800×500 picture instead of its
  // own size.
  return s.width() < 200 || s.height() < 150 ? QSize(800, 500) : s;
}

bool TChartForm::SaveGraph() {
  return TGraphModule::Instance().SaveChart(ChartView->Chart(), GraphSize(), this);
}

void TChartForm::PrintGraph() { TGraphModule::Instance().PrintChart(ChartView->Chart(), this); }

bool TChartForm::CopyGraph() {
  return TGraphModule::Instance().CopyChart(ChartView->Chart(), GraphSize());
}

bool TChartForm::EditTitles() {
  // The callback repaints the view, for the dialog to call while it is open.
  const bool changed = TGraphModule::Instance().EditTitles(
      ChartView->Chart(), [this] { ChartView->Redraw(); }, this);
  // The dialog took the mouse while the button was pressed: the button never heard the
  // mouse leave, and would stay lit until the mouse passed over it again.
  if (QWidget* button = ToolBar->widgetForAction(EditTitlesAction)) {
    if (auto* tool = qobject_cast<QToolButton*>(button)) tool->setDown(false);
    // WA_UnderMouse is set again from where the cursor is now, so the button lights only if the
    // mouse really is over it.
    button->setAttribute(Qt::WA_UnderMouse,
                         button->rect().contains(button->mapFromGlobal(QCursor::pos())));
    button->update();
  }
  return changed;
}

void TChartForm::ToggleBlackWhite() {
  // ChartBlackWhite() yields a writable reference, so this flips the stored flag itself. Redraw
  // then rebuilds the chart and checks the action to match.
  ChartBlackWhite() = !ChartBlackWhite();
  Redraw();
}

void TChartForm::PointClicked(int series, int point, QPoint globalPos) {
  // `series` and `point` come from the view's PointClicked signal and are used directly as
  // indices.
  TChartSeries& s = ChartView->Chart().Series[static_cast<size_t>(series)];
  std::string text = s.Label(static_cast<size_t>(point));
  // The dialog edits `text` in place; a false return leaves the labels as they were.
  if (!TGraphModule::Instance().PointLabel(text, globalPos, this)) return;
  // Labels may be shorter than the points. It grows with empty strings up to this point so the new
  // text has a slot at its index.
  if (s.Labels.size() <= static_cast<size_t>(point))
    s.Labels.resize(static_cast<size_t>(point) + 1);
  s.Labels[static_cast<size_t>(point)] = text;
  ChartView->Redraw();
}

}  // namespace sorvel
