/*
 * The base window for the analysis forms, with the commands they share. It builds the File, Edit,
 * View and Help menus and a toolbar with icons painted in code. It sends edit commands either to
 * the focused edit box or to the current report, and it saves, prints and copies that report and
 * the window's picture. It zooms the window's fonts and size within the screen, and it runs
 * analyses from the registry behind a delayed progress gauge. The report set by SetCurrentReport
 * or RunAnalysis is the one that saving, printing and the edit commands act on. Size holds the
 * zoom, while baseSize_ and baseFont_ hold the window's state at zoom 1. TTFOutputForm is a window
 * of this kind that appends each test run to one report.
 */
#include "ui/analysis_form.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QSvgGenerator>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "data/data_rules.h"
#include "data/data_state.h"
#include "output/report_html.h"
#include "output/report_markdown.h"
#include "output/report_rtf.h"
#include "output/report_text.h"
#include "output/report_writer.h"
#include "shell/program_settings.h"
#include "ui/chart_painter.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/printing.h"
#include "ui/report_document.h"
#include "ui/report_view.h"
#include "ui/result_grid.h"
#include "ui/shell_services.h"
#include "ui/window_placement.h"
#include "ui/window_registry.h"

namespace sorvel {

namespace {

// The progress of a window's run: after half a second a modal gauge with "Abort" shows,
// and the run stops at its next report once Abort is pressed. Until then the run goes on
// unseen, so short runs show nothing and no input reaches the windows meanwhile.
TProgress RunGauge(QWidget* owner) {
  // The state sits behind a shared pointer, so every copy of the returned callable uses the same
  // timers and dialog. This also keeps the lambda copyable even though the dialog is held by a
  // unique_ptr.
  struct TState {
    QElapsedTimer Started, LastEvents;
    std::unique_ptr<QProgressDialog> Dialog;
  };
  auto state = std::make_shared<TState>();
  // The half second is counted from when the gauge is made, not from the run's first report.
  state->Started.start();
  return [state, owner](double fraction) {
    TState& s = *state;
    if (!s.Dialog) {
      // During the first 500 ms nothing is processed and the run cannot be stopped, so a short run
      // finishes without any window appearing.
      if (s.Started.elapsed() < 500) return true;
      // The range 0..1000 gives the dialog tenths of a percent: a fraction of 0.25 shows as 250.
      s.Dialog = std::make_unique<QProgressDialog>(QStringLiteral("Computing..."),
                                                   QStringLiteral("&Abort"), 0, 1000, owner);
      s.Dialog->setObjectName(QStringLiteral("RunGauge"));
      s.Dialog->setWindowTitle(owner ? owner->windowTitle() : QString());
      // While the gauge is up, processEvents below delivers input only to the gauge, so the other
      // windows cannot change the data under a running analysis.
      s.Dialog->setWindowModality(Qt::ApplicationModal);
      // With auto close and auto reset both off, and the values below clamped to 999, the dialog
      // never hides or resets itself. It lasts until the last copy of the callable releases the
      // state.
      s.Dialog->setAutoClose(false);
      s.Dialog->setAutoReset(false);
      // The dialog's own delay is switched off, because the half-second wait is already done
      // above.
      s.Dialog->setMinimumDuration(0);
      s.Dialog->resize(std::max(320, s.Dialog->sizeHint().width()), s.Dialog->sizeHint().height());
      s.Dialog->show();
    } else if (s.LastEvents.isValid() && s.LastEvents.elapsed() < 50) {
      // Within 50 ms of the last event pass, only the Abort flag is read. A run that reports
      // thousands of times a second therefore pays for event processing at most about twenty times
      // a second.
      return !s.Dialog->wasCanceled();
    }
    // Values are clamped into 0..999: a fraction of 1.0 gives 999 and a negative fraction gives 0.
    s.Dialog->setValue(std::clamp(static_cast<int>(fraction * 1000), 0, 999));
    // This pass lets the dialog repaint and registers a click on Abort, so wasCanceled, read
    // afterwards, can return true.
    QCoreApplication::processEvents();
    s.LastEvents.start();
    return !s.Dialog->wasCanceled();
  };
}

// Small toolbar images drawn here, so that no image files are needed.
enum class TGlyph {
  Back,
  Save,
  Print,
  Graph,
  Copy,
  Paste,
  Maximize,
  Minimize,
  Main,
  Help,
  Hide,
  FontUp,
  FontDown
};

QIcon GlyphIcon(TGlyph glyph) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 60, 110);
  p.setPen(QPen(ink, 1.6));
  p.setBrush(Qt::NoBrush);
  // Fills a white sheet outlined with the current pen, then puts the brush back so that later
  // shapes stay unfilled.
  auto paper = [&](QRectF r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
  };
  switch (glyph) {
    case TGlyph::Back: {
      QPainterPath path;
      path.moveTo(4, 12);
      path.lineTo(11, 5);
      path.lineTo(11, 9);
      path.lineTo(20, 9);
      path.lineTo(20, 15);
      path.lineTo(11, 15);
      path.lineTo(11, 19);
      path.closeSubpath();
      p.setBrush(QColor(90, 150, 220));
      p.drawPath(path);
      break;
    }
    case TGlyph::Save:
      p.setBrush(QColor(90, 130, 200));
      p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 4, 10, 6));
      p.drawRect(QRectF(7, 14, 10, 6.5));
      break;
    case TGlyph::Print:
      // Later shapes paint over earlier ones: the printer body covers the lower part of the first
      // sheet, and the second sheet lies in front of the body.
      paper(QRectF(7, 3.5, 10, 7));
      p.setBrush(QColor(150, 160, 175));
      p.drawRoundedRect(QRectF(3.5, 9.5, 17, 8), 1.5, 1.5);
      paper(QRectF(7, 14, 10, 7));
      break;
    case TGlyph::Graph: {
      paper(QRectF(3.5, 3.5, 17, 17));
      QPainterPath curve;
      curve.moveTo(5, 18);
      // Two cubic segments give a bell shape from (5, 18) up to a peak at (12, 6) and down to (19,
      // 18).
      curve.cubicTo(9, 18, 9, 6, 12, 6);
      curve.cubicTo(15, 6, 15, 18, 19, 18);
      p.setPen(QPen(QColor(200, 40, 40), 1.6));
      p.drawPath(curve);
      break;
    }
    case TGlyph::Copy:
      paper(QRectF(3.5, 3.5, 11, 13));
      // The second sheet is drawn last, so it overlaps the first.
      paper(QRectF(9.5, 7.5, 11, 13));
      break;
    case TGlyph::Paste:
      p.setBrush(QColor(190, 150, 90));
      p.drawRoundedRect(QRectF(4.5, 4.5, 13, 16), 1.5, 1.5);
      paper(QRectF(10.5, 9.5, 10, 12));
      break;
    case TGlyph::Maximize:
    case TGlyph::Minimize: {
      p.drawRect(QRectF(3.5, 3.5, 17, 17));
      // Both glyphs share the frame and the diagonal and differ only at the arrowhead. Maximize
      // puts the corner at (16, 8) with arms to (11, 8) and (16, 13). Minimize puts it at (8, 16)
      // with arms to (13, 16) and (8, 11).
      const bool grow = glyph == TGlyph::Maximize;
      p.setPen(QPen(ink, 2));
      p.drawLine(QPointF(8, 16), QPointF(16, 8));
      const QPointF tip = grow ? QPointF(16, 8) : QPointF(8, 16);
      const double s = grow ? -1 : 1;
      p.drawLine(tip, tip + QPointF(s * 5, 0));
      p.drawLine(tip, tip + QPointF(0, -s * 5));
      break;
    }
    case TGlyph::Main:
      paper(QRectF(3.5, 4.5, 17, 15));
      p.setBrush(QColor(90, 130, 200));
      // A filled band across the top of the sheet.
      p.drawRect(QRectF(3.5, 4.5, 17, 4));
      break;
    case TGlyph::Help: {
      p.setBrush(QColor(90, 150, 220));
      p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(13);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(3.5, 3.5, 17, 17), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case TGlyph::Hide:
      p.drawRect(QRectF(3.5, 3.5, 17, 17));
      p.setPen(QPen(QColor(200, 40, 40), 2.2));
      p.drawLine(QPointF(8, 8), QPointF(16, 16));
      p.drawLine(QPointF(16, 8), QPointF(8, 16));
      break;
    case TGlyph::FontUp:
    case TGlyph::FontDown: {
      QFont f = p.font();
      f.setBold(true);
      // The same bold letter at 18 pixels or at 12 pixels.
      f.setPixelSize(glyph == TGlyph::FontUp ? 18 : 12);
      p.setFont(f);
      p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
      break;
    }
  }
  return QIcon(pm);
}

// The owner becomes the action's parent, so the action is deleted with the window. An empty hint
// leaves Qt's default tooltip, which is taken from the caption.
QAction* MakeAction(QWidget* owner, const QString& caption, const QString& hint,
                    const QKeySequence& key = {}) {
  auto* a = new QAction(caption, owner);
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

// Presses its button on Enter or Return that reaches the window unused, as a dialog's
// default button is pressed. Keys meant for other buttons stay theirs; with several
// Action buttons (one per page) the visible one is pressed.
class TDefaultButton : public QObject {
 public:
  // The filter is parented to the button and dies with it, and Qt then drops it from the window's
  // filter list. It is installed on the window, not on the button.
  TDefaultButton(QPushButton* button, QWidget* window)
      : QObject(button), button_(button), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses whose receiver is the window itself count: either sent to it directly or
    // passed up to it after a child left them unused.
    if (event->type() != QEvent::KeyPress || watched != window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Any modifier apart from the keypad flag turns the key away, so Shift+Enter and Ctrl+Enter
    // are left alone, while keypad Enter (which carries KeypadModifier) still counts.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    QWidget* focus = QApplication::focusWidget();
    // Another focused push or tool button keeps Enter for itself. Radio buttons and check boxes do
    // not use it, so Enter pressed on them still triggers Action.
    if (focus && focus != button_ && qobject_cast<QAbstractButton*>(focus) &&
        !qobject_cast<QRadioButton*>(focus) && !qobject_cast<QCheckBox*>(focus))
      return false;
    // Each page's Action button has its own filter, and Qt runs the filters latest-installed
    // first. A hidden or disabled button returns false, so the next filter can try its own button.
    if (!button_->isVisible() || !button_->isEnabled()) return false;
    button_->click();
    // Consuming the key stops it from also reaching the window's other handlers.
    return true;
  }

 private:
  QPushButton* button_;
  QWidget* window_;
};

// The edit box behind a control: itself, or the text box inside a spin edit.
QLineEdit* LineEditOf(QWidget* w) {
  // Returns null for any other control, including a null one.
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->findChild<QLineEdit*>();
  return nullptr;
}

}  // namespace

// The box holds a count of decimals in 0..9. initial_ is kept for fixup and for restoring the box.
TDecimalSpinEdit::TDecimalSpinEdit(QWidget* parent, int initial)
    : QSpinBox(parent), initial_(initial) {
  setRange(0, 9);
  setValue(initial);
}

void TDecimalSpinEdit::fixup(QString& input) const {
  // Qt calls fixup for input it cannot accept. Only empty text is replaced: with an initial value
  // of 3, a cleared box reads "3" again. Any other text is left for the spin box's own validation.
  if (input.trimmed().isEmpty()) input = QString::number(initial_);
}

// baseFont_ is read before any zoom happens, and ZoomForm always scales from it, so repeated zoom
// steps do not compound font rounding.
TAnalysisForm::TAnalysisForm(QWidget* owner, const QString& caption, const QString& subject,
                             int helpTopic)
    : QMainWindow(owner, Qt::Window), HelpTopic(helpTopic) {
  setWindowTitle(caption);
  BuildCommands(subject);
  baseFont_ = font();
  KeepOnScreen(this);
  NameDataFileInTitle(this);
}

// Creates every action with this window as its parent and fills the menus and the toolbar.
// AddDataFileCommands and AddFontCommands insert into FileMenu, ViewMenu and ToolBar, so they must
// be called after this.
void TAnalysisForm::BuildCommands(const QString& subject) {
  ReturnAction = MakeAction(this, QStringLiteral("&Return to Main Form"),
                            QStringLiteral("Return to Main Form"));
  ReturnAction->setIcon(GlyphIcon(TGlyph::Back));
  connect(ReturnAction, &QAction::triggered, this, [this] {
    // Goes to the window named by SetReturnTarget when one is set, and otherwise to the main
    // window.
    if (returnTarget_)
      RestoreAndShow(returnTarget_);
    else
      ShowMainForm();
  });
  SaveAsAction = MakeAction(this, QStringLiteral("Save &As..."), QStringLiteral("Save to File"));
  SaveAsAction->setIcon(GlyphIcon(TGlyph::Save));
  connect(SaveAsAction, &QAction::triggered, this, &TAnalysisForm::SaveReportAs);
  PrintAction = MakeAction(this, QStringLiteral("&Print..."), QStringLiteral("Print"),
                           QKeySequence(Qt::CTRL | Qt::Key_P));
  PrintAction->setIcon(GlyphIcon(TGlyph::Print));
  connect(PrintAction, &QAction::triggered, this, &TAnalysisForm::PrintCurrentReport);
  CopyGraphAction = MakeAction(this, QStringLiteral("Copy &Graph"), QStringLiteral("Copy Graph"),
                               QKeySequence(Qt::CTRL | Qt::Key_G));
  CopyGraphAction->setIcon(GlyphIcon(TGlyph::Graph));
  connect(CopyGraphAction, &QAction::triggered, this, &TAnalysisForm::CopyGraph);

  UndoAction = MakeAction(this, QStringLiteral("&Undo"), {}, QKeySequence(Qt::CTRL | Qt::Key_Z));
  UndoAction->setObjectName(QStringLiteral("Undo1"));
  CutAction = MakeAction(this, QStringLiteral("Cu&t Text"), {}, QKeySequence(Qt::CTRL | Qt::Key_X));
  CutAction->setObjectName(QStringLiteral("Cut1"));
  CopyAction = MakeAction(this, QStringLiteral("&Copy Text"), QStringLiteral("Copy Text"),
                          QKeySequence(Qt::CTRL | Qt::Key_C));
  CopyAction->setObjectName(QStringLiteral("Copy1"));
  PasteAction = MakeAction(this, QStringLiteral("&Paste Text"), QStringLiteral("Paste"),
                           QKeySequence(Qt::CTRL | Qt::Key_V));
  PasteAction->setObjectName(QStringLiteral("Paste1"));
  SelectAllAction =
      MakeAction(this, QStringLiteral("Select &All Text"), {}, QKeySequence(Qt::CTRL | Qt::Key_A));
  SelectAllAction->setObjectName(QStringLiteral("Select1"));
  // One table gives the five edit actions the same shortcut context and the same route through
  // EditCommand.
  const std::pair<QAction*, TEditCommand> edits[] = {{UndoAction, TEditCommand::Undo},
                                                     {CutAction, TEditCommand::Cut},
                                                     {CopyAction, TEditCommand::Copy},
                                                     {PasteAction, TEditCommand::Paste},
                                                     {SelectAllAction, TEditCommand::SelectAll}};
  for (const auto& [action, command] : edits) {
    // The focused edit box handles its own standard keys; the shortcut is for the
    // report and for the menu.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The command is captured by value, since the table itself goes out of scope when this
    // function ends.
    connect(action, &QAction::triggered, this, [this, c = command] { EditCommand(c); });
  }

  ResizeAction =
      MakeAction(this, QStringLiteral("&Form Resize"), QStringLiteral("Maximize Form Size"));
  connect(ResizeAction, &QAction::triggered, this, &TAnalysisForm::ToolButton_ResizeClick);
  MainFormAction = MakeAction(this, QStringLiteral("Main Form"), QStringLiteral("Main Form"));
  MainFormAction->setIcon(GlyphIcon(TGlyph::Main));
  connect(MainFormAction, &QAction::triggered, this, [] { ShowMainForm(); });
  HelpAction = MakeAction(this, QStringLiteral("&Help on ") + subject, QStringLiteral("Help"),
                          QKeySequence(Qt::Key_F1));
  HelpAction->setIcon(GlyphIcon(TGlyph::Help));
  connect(HelpAction, &QAction::triggered, this, [this] { ShowHelpTopic(HelpTopic); });
  ContentsAction = MakeAction(this, QStringLiteral("&Contents"), {});
  connect(ContentsAction, &QAction::triggered, this, [] { ShowHelpContents(); });
  HideAction = MakeAction(this, QStringLiteral("Hide Form"), QStringLiteral("Hide Form"));
  HideAction->setIcon(GlyphIcon(TGlyph::Hide));
  connect(HideAction, &QAction::triggered, this, &QWidget::close);

  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  FileMenu->addAction(ReturnAction);
  FileMenu->addSeparator();
  FileMenu->addAction(SaveAsAction);
  FileMenu->addAction(PrintAction);
  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  EditMenu->addAction(UndoAction);
  EditMenu->addSeparator();
  EditMenu->addAction(CutAction);
  EditMenu->addAction(CopyAction);
  EditMenu->addAction(PasteAction);
  EditMenu->addSeparator();
  EditMenu->addAction(SelectAllAction);
  EditMenu->addSeparator();
  EditMenu->addAction(CopyGraphAction);
  CopyCommandLineAction = MakeAction(this, QStringLiteral("Copy Command &Line"), {});
  CopyCommandLineAction->setObjectName(QStringLiteral("CopyCommandLine1"));
  connect(CopyCommandLineAction, &QAction::triggered, this, &TAnalysisForm::CopyCommandLine);
  EditMenu->addAction(CopyCommandLineAction);
  // The Edit menu's items are enabled according to the focused control only while the menu is
  // open.
  connect(EditMenu, &QMenu::aboutToShow, this, &TAnalysisForm::UpdateEditMenu);
  // Closed again, every item works by its key as before.
  connect(EditMenu, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : {UndoAction, CutAction, CopyAction, PasteAction, SelectAllAction})
      a->setEnabled(true);
  });
  ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  ViewMenu->addAction(ResizeAction);
  HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  HelpMenu->addAction(ContentsAction);
  HelpMenu->addAction(HelpAction);

  // The toolbar is fixed in place, and its 24-pixel icons match the pixmaps GlyphIcon paints.
  ToolBar = addToolBar(QStringLiteral("Commands"));
  ToolBar->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar->setMovable(false);
  ToolBar->setIconSize(QSize(24, 24));
  ToolBar->addAction(ReturnAction);
  ToolBar->addSeparator();
  ToolBar->addAction(SaveAsAction);
  ToolBar->addAction(PrintAction);
  ToolBar->addAction(CopyGraphAction);
  ToolBar->addSeparator();
  // Toolbar copy and paste are always enabled; the menu items follow the Edit menu's rules.
  auto* copyButton = MakeAction(this, QStringLiteral("Copy"), QStringLiteral("Copy Text"));
  // These toolbar actions have no shortcut, so they do not compete with Ctrl+C and Ctrl+V on the
  // menu actions.
  copyButton->setIcon(GlyphIcon(TGlyph::Copy));
  connect(copyButton, &QAction::triggered, this, [this] { EditCommand(TEditCommand::Copy); });
  auto* pasteButton = MakeAction(this, QStringLiteral("Paste"), QStringLiteral("Paste"));
  pasteButton->setIcon(GlyphIcon(TGlyph::Paste));
  connect(pasteButton, &QAction::triggered, this, [this] { EditCommand(TEditCommand::Paste); });
  ToolBar->addAction(copyButton);
  ToolBar->addAction(pasteButton);
  ToolBar->addSeparator();
  ToolBar->addAction(ResizeAction);
  // widgetForAction gives the tool button Qt made for ResizeAction. It may be null, hence the
  // check before naming it.
  ToolButton_Resize = qobject_cast<QToolButton*>(ToolBar->widgetForAction(ResizeAction));
  if (ToolButton_Resize) ToolButton_Resize->setObjectName(QStringLiteral("ToolButton_Resize"));
  ToolBar->addAction(MainFormAction);
  ToolBar->addAction(HelpAction);
  ToolBar->addSeparator();
  ToolBar->addAction(HideAction);
  // Sets the resize icon and hint for the starting Size.
  UpdateResizeButton();

  // Zoom keys: Ctrl and "+", "-" or "0", on the main keyboard or the keypad.
  auto zoomKeys = [this](QList<QKeySequence> keys, std::function<void()> zoom) {
    auto* a = new QAction(this);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(zoom));
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers pad = Qt::ControlModifier | Qt::KeypadModifier;
  // Keyboard layouts that need Shift for "+" deliver Ctrl+Shift+Plus, and Ctrl+"=" covers the same
  // key pressed without Shift.
  const Qt::KeyboardModifiers shift = Qt::ControlModifier | Qt::ShiftModifier;
  auto key = [](Qt::KeyboardModifiers m, Qt::Key k) { return QKeySequence(QKeyCombination(m, k)); };
  zoomKeys({key(ctrl, Qt::Key_Plus), key(ctrl, Qt::Key_Equal), key(shift, Qt::Key_Plus),
            key(pad, Qt::Key_Plus)},
           [this] { ZoomForm(Size * 1.25); });
  zoomKeys({key(ctrl, Qt::Key_Minus), key(pad, Qt::Key_Minus)}, [this] { ZoomForm(Size / 1.25); });
  zoomKeys({key(ctrl, Qt::Key_0), key(pad, Qt::Key_0)}, [this] { ZoomForm(1.0); });
}

// setDefault and setAutoDefault take effect only inside a dialog. Each call adds one more filter
// on this window, one for each Action button made.
QPushButton* TAnalysisForm::MakeActionButton(QWidget* parent) {
  auto* b = new QPushButton(QStringLiteral("&Action"), parent);
  b->setObjectName(QStringLiteral("Button_Action"));
  b->setToolTip(QStringLiteral("Display Results"));
  b->setDefault(true);
  b->setAutoDefault(true);
  // Outside a dialog nothing presses the default button: Enter that no box of the
  // window has used reaches the window and presses Action here.
  installEventFilter(new TDefaultButton(b, this));
  return b;
}

TDecimalSpinEdit* TAnalysisForm::MakeDecimalSpinEdit(QWidget* parent, const QString& name,
                                                     int initial) {
  auto* spin = new TDecimalSpinEdit(parent, initial);
  spin->setObjectName(name);
  // Clearing the box while typing triggers no recompute. A recompute runs only once the text holds
  // a number.
  connect(spin, &QSpinBox::valueChanged, this, [this, spin] {
    if (!spin->text().trimmed().isEmpty()) Recompute();
  });
  // Left empty: the box shows its default again (fixup) when editing ends.
  connect(spin, &QSpinBox::editingFinished, spin, [spin] {
    // If the box already holds its initial value, setValue emits no valueChanged and nothing is
    // recomputed.
    if (spin->text().trimmed().isEmpty()) spin->setValue(spin->Initial());
  });
  return spin;
}

void TAnalysisForm::SetCurrentReport(TReportView* view) { currentReport_ = view; }

// With the name "Mean/Dispersion Tests", the command reads "&Return to Mean/Dispersion Tests" and
// returns to caller rather than to the main window.
void TAnalysisForm::SetReturnTarget(QWidget* caller, const QString& name) {
  returnTarget_ = caller;
  ReturnAction->setText(QStringLiteral("&Return to ") + name);
  ReturnAction->setToolTip(QStringLiteral("Return to ") + name);
}

// An empty caption makes no action, and that entry is null in the result. The new items are
// inserted as New, Open, Editor before `before`, followed by one separator, and Editor also gets
// F4.
TAnalysisForm::TDataFileCommands TAnalysisForm::AddDataFileCommands(
    const QString& caller, const TDataFileCaptions& captions, QAction* before) {
  using THook = std::function<void(QWidget*, const QString&)> TDataEditorHooks::*;
  auto make = [&](const QString& text, THook hook) -> QAction* {
    if (text.isEmpty()) return nullptr;
    auto* a = new QAction(text, this);
    // The tooltip drops the mnemonic marks: "&Open..." becomes "Open...".
    a->setToolTip(QString(text).remove(QLatin1Char('&')));
    connect(a, &QAction::triggered, this, [this, caller, hook] {
      // The hook is read through its member pointer at click time, so hooks installed after the
      // window was built still run. An empty hook makes the click do nothing.
      const auto& run = DataEditorHooks().*hook;
      if (run) run(this, caller);
    });
    return a;
  };
  dataFileCommands_.New = make(captions.New, &TDataEditorHooks::NewFileFor);
  dataFileCommands_.Open = make(captions.Open, &TDataEditorHooks::OpenDialogFor);
  dataFileCommands_.Editor = make(captions.Editor, &TDataEditorHooks::ShowEditorFor);
  if (dataFileCommands_.Editor) dataFileCommands_.Editor->setShortcut(QKeySequence(Qt::Key_F4));
  // Without a `before`, the commands go ahead of the menu's first item. If the menu is empty,
  // value(0) is null and insertAction appends instead.
  if (!before) before = FileMenu->actions().value(0);
  for (QAction* a : {dataFileCommands_.New, dataFileCommands_.Open, dataFileCommands_.Editor})
    if (a) FileMenu->insertAction(before, a);
  FileMenu->insertSeparator(before);
  UpdateDataFileCommands();
  return dataFileCommands_;
}

// Every data-file command is enabled only while the data editor reports that it is available.
// Entries that were never created are skipped.
void TAnalysisForm::UpdateDataFileCommands() {
  const bool editor = DataEditorHooks().Available();
  for (QAction* a : {dataFileCommands_.New, dataFileCommands_.Open, dataFileCommands_.Editor})
    if (a) a->setEnabled(editor);
}

// Editor availability and the window's command name can change while the window is hidden or in
// the background, so both are checked again each time it shows or gains focus. The event then goes
// on to the base class.
bool TAnalysisForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) WindowActivated();
  if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate) {
    UpdateDataFileCommands();
    CopyCommandLineAction->setVisible(!CommandName().empty());
  }
  return QMainWindow::event(e);
}

void TAnalysisForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Also runs WindowActivated for a show that brings no activation. A show that does activate the
  // window calls it twice.
  WindowActivated();
}

// Empty when no analysis is registered under CommandName. The third argument says whether the line
// names the data file: always for analyses that need data, otherwise only when the options read
// data.
std::string TAnalysisForm::CommandLine() const {
  const TAnalysis* analysis = AnalysisRegistry().Find(CommandName());
  if (!analysis) return {};
  const TOptions options = CurrentOptions();
  // Typed values need no file, even when one is open.
  return WindowCommandLine(*analysis, options, !analysis->DataOptional || OptionsReadData(options));
}

bool TAnalysisForm::OptionsReadData(const TOptions& options) const {
  // True when the options hold a "group1" or a "reference" entry, whatever the entries' values.
  return options.count("group1") || options.count("reference");
}

void TAnalysisForm::CopyCommandLine() {
  const std::string line = CommandLine();
  // With no command line, the clipboard is left unchanged.
  if (!line.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(line));
}

// The base draws nothing. The save, print and copy commands call this only when HasGraphic is
// true.
void TAnalysisForm::PaintGraphic(QPainter&, const QRectF&) const {}

// The data file name goes into the heading only when the analysis needs data and data is loaded.
// The rule texts are added only when the analysis also takes data rules. The date is local time to
// the minute, and the program field is its name followed by the version macro.
TDocumentHeading TAnalysisForm::DocumentHeading() const {
  TDocumentHeading h;
  h.Title = windowTitle().toStdString();
  h.CommandLine = CommandLine();
  const TAnalysis* analysis = AnalysisRegistry().Find(CommandName());
  if (analysis && analysis->NeedsData && DataList().HaveData()) {
    h.DataFile = DataEditor.DataFilename;
    if (analysis->TakesDataRules)
      h.Rules = {ProcessIfStatusText(), MissingStatusText(), TransformStatusText()};
  }
  h.Date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
  h.Program = std::string("Sorvelstats ") + SORVEL_VERSION;
  return h;
}

// The format follows the path's suffix, compared in upper case, so "out.Pdf" counts as PDF. PDF
// and ODT are written as documents with the picture. HTML embeds the picture as SVG. RTF, Markdown
// and any other or missing suffix are written as report text alone, the last as plain text.
// Returns false, after a message, when there is no current report to save or the write fails.
bool TAnalysisForm::SaveReportToFile(const QString& path) {
  if (!currentReport_) return false;
  const TReport report = currentReport_->Report();
  const QString suffix = QFileInfo(path).suffix().toUpper();
  // the window's picture, as Copy Graph gives it, goes into the documents that hold charts
  std::vector<TDocumentGraphic> graphics;
  // The picture is painted at DefaultChartWidth by DefaultChartHeight.
  if (HasGraphic())
    graphics.push_back({[this](QPainter& p, const QRectF& r, bool) { PaintGraphic(p, r); },
                        QSize(DefaultChartWidth, DefaultChartHeight)});
  if (suffix == QLatin1String("PDF") || suffix == QLatin1String("ODT")) {
    QString why;
    if (!SaveReportDocument(report, DocumentHeading(), graphics, path, why)) {
      ShowFileError();
      return false;
    }
    return true;
  }
  std::string bytes;
  if (suffix == QLatin1String("RTF")) {
    bytes = ReportRtf(report);
  } else if (suffix == QLatin1String("HTML") || suffix == QLatin1String("HTM")) {
    std::vector<THtmlChart> charts;
    for (const TDocumentGraphic& g : graphics) charts.push_back({GraphicSvg(g), {}, 0, 0});
    bytes = ReportHtml(report, DocumentHeading(), charts);
  } else if (suffix == QLatin1String("MD")) {
    bytes = ReportMarkdown(report, DocumentHeading());
  } else {
    bytes = ReportPlainText(report);
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any earlier file as it was.
  QSaveFile file(path);
  // A failed open, a short write or a failed commit each show the file error and return false.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    ShowFileError();
    return false;
  }
  return true;
}

// The dialog starts on the plain text filter with a "txt" default suffix. Choosing the Web Page
// filter and typing "out" gives "out.html". Because SaveReportToFile picks the format from the
// final name, typing "out.md" under any filter writes Markdown.
void TAnalysisForm::SaveReportAs() {
  if (!currentReport_) return;
  QFileDialog dialog(this, QStringLiteral("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // each filter with the suffix a name typed without one gets
  const std::vector<std::pair<QString, QString>> filters = {
      {QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf")},
      {QStringLiteral("Plain Text File (*.txt)"), QStringLiteral("txt")},
      {QStringLiteral("Web Page (*.html *.htm)"), QStringLiteral("html")},
      {QStringLiteral("PDF Document (*.pdf)"), QStringLiteral("pdf")},
      {QStringLiteral("OpenDocument Text (*.odt)"), QStringLiteral("odt")},
      {QStringLiteral("Markdown (*.md)"), QStringLiteral("md")}};
  QStringList names;
  for (const auto& f : filters) names << f.first;
  dialog.setNameFilters(names);
  dialog.selectNameFilter(filters[1].first);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // The lambda captures dialog and filters by reference, which is sound here because exec runs to
  // completion inside this scope.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
    for (const auto& f : filters)
      if (f.first == chosen) dialog.setDefaultSuffix(f.second);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveReportToFile(dialog.selectedFiles().front());
}

void TAnalysisForm::PrintCurrentReport() {
  if (!currentReport_) return;
  const TReport report = currentReport_->Report();
  const QString title = QStringLiteral("Sorvelstats");
  // A window that prints its picture prints nothing at all while it has no picture.
  if (PrintsGraphic()) {
    if (!HasGraphic()) return;
    PrintReportWithGraphic(
        report, title, [this](QPainter& p, const QRectF& r) { PaintGraphic(p, r); }, this);
  } else {
    PrintReport(report, title, this);
  }
}

// Both a bitmap and an SVG go onto the clipboard, so the program receiving the paste can take
// whichever it reads. The notice is shown before painting begins.
void TAnalysisForm::CopyGraph() {
  if (!HasGraphic()) return;
  ShowNotice(QStringLiteral("Graph Copied to Clipboard!"), 2);
  // The vector copy keeps the pictures' own 3000 x 2000 drawing space; the bitmap is
  // half of it, sharp enough to paste into a document.
  const QSize logical(3000, 2000);
  const QSize pixels(1500, 1000);
  QImage image(pixels, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Each painter is closed at the end of its block. The image is complete only then, and
    // QSvgGenerator finishes writing its SVG into the buffer only when its painter ends.
    PaintGraphic(p, QRectF(QPointF(0, 0), pixels));
  }
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(logical);
    generator.setViewBox(QRect(QPoint(0, 0), logical));
    generator.setTitle(windowTitle());
    QPainter p(&generator);
    PaintGraphic(p, QRectF(QPointF(0, 0), logical));
  }
  auto* mime = new QMimeData;
  mime->setImageData(image);
  mime->setData(QStringLiteral("image/svg+xml"), svg.data());
  // The clipboard takes ownership of mime.
  QGuiApplication::clipboard()->setMimeData(mime);
}

QWidget* TAnalysisForm::ActiveControl() const {
  QWidget* w = focusWidget();
  // Inside a spin edit the focus may sit on its text box.
  if (w && qobject_cast<QAbstractSpinBox*>(w->parentWidget())) w = w->parentWidget();
  return w;
}

// A line edit, or the text box of a spin edit, gets the command directly. Anything else, including
// a focused button or no focus at all, sends the command to the current report.
void TAnalysisForm::EditCommand(TEditCommand command) {
  QWidget* control = ActiveControl();
  if (QLineEdit* edit = LineEditOf(control)) {
    switch (command) {
      case TEditCommand::Undo: edit->undo(); break;
      case TEditCommand::Cut: edit->cut(); break;
      case TEditCommand::Copy: edit->copy(); break;
      case TEditCommand::Paste: edit->paste(); break;
      case TEditCommand::Delete: edit->del(); break;
      case TEditCommand::SelectAll: edit->selectAll(); break;
    }
    return;
  }
  // Any rich-text control acts through the current report.
  QTextEdit* report = qobject_cast<QTextEdit*>(control);
  // A focused rich-text box is used itself only when there is no current report.
  if (report && currentReport_) report = currentReport_;
  if (!report) report = currentReport_;
  if (!report) return;
  switch (command) {
    case TEditCommand::Undo: report->undo(); break;
    case TEditCommand::Cut: report->cut(); break;
    case TEditCommand::Copy: report->copy(); break;
    case TEditCommand::Paste: report->paste(); break;
    // In the report, Delete removes only the selection; with nothing selected nothing happens. In
    // an edit box, del() removes the character to the right of the cursor instead.
    case TEditCommand::Delete: report->textCursor().removeSelectedText(); break;
    case TEditCommand::SelectAll: report->selectAll(); break;
  }
}

// The items follow only the focused control. With neither an edit box nor a rich-text box focused,
// all five are disabled, although the toolbar's Copy and Paste still act on the report.
void TAnalysisForm::UpdateEditMenu() {
  QWidget* control = ActiveControl();
  QLineEdit* edit = LineEditOf(control);
  auto* rich = qobject_cast<QTextEdit*>(control);
  UndoAction->setEnabled(edit ? edit->isUndoAvailable()
                              : rich && rich->document()->isUndoAvailable());
  const bool selectAll = edit || rich;
  SelectAllAction->setEnabled(selectAll);
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  // Paste is offered only when the clipboard holds non-empty text.
  PasteAction->setEnabled(selectAll && clip && clip->hasText() && !clip->text().isEmpty());
  const bool selection = edit ? edit->hasSelectedText() : rich && rich->textCursor().hasSelection();
  CopyAction->setEnabled(selection);
  CutAction->setEnabled(selection);
  CopyCommandLineAction->setVisible(!CommandName().empty());
}

void TAnalysisForm::UpdateResizeButton() {
  // Above zoom 1 the button offers to shrink the window; at zoom 1 it offers to enlarge it.
  const bool big = Size > 1.0;
  ResizeAction->setIcon(GlyphIcon(big ? TGlyph::Minimize : TGlyph::Maximize));
  const QString hint =
      big ? QStringLiteral("Minimize Form Size") : QStringLiteral("Maximize Form Size");
  ResizeAction->setToolTip(hint);
  ResizeAction->setStatusTip(hint);
}

void TAnalysisForm::ZoomForm(double newSize) {
  // The zoom never goes below 1. A request equal to the current zoom, or a screen with no
  // available area, changes nothing.
  if (newSize < 1.0) newSize = 1.0;
  if (newSize == Size) return;
  const QRect work = AvailableArea(this);
  if (work.isEmpty()) return;
  // The whole window, frame and caption included, must fit the available area.
  const QMargins frame = FrameMargins(this);
  const QSize room = work.size().shrunkBy(frame);
  const QSize outer = size().grownBy(frame);
  // A window that already fills the available area in either direction may only shrink, not grow.
  const bool fits = outer.width() < work.width() && outer.height() < work.height();
  if (!fits && newSize > Size) return;
  // Sizes are taken from the size at zoom 1, so that zooming back restores it exactly.
  if (Size == 1.0 || !baseSize_.isValid()) baseSize_ = (QSizeF(size()) / Size).toSize();
  const int w = std::max(baseSize_.width(), 1);
  const int h = std::max(baseSize_.height(), 1);
  const double old = Size;
  // Lowered until the enlarged window fits the available area.
  newSize = std::min(
      {newSize, static_cast<double>(room.width()) / w, static_cast<double>(room.height()) / h});
  if (newSize < 1.0) newSize = 1.0;
  // The tolerance keeps a change lost in floating rounding from redoing the whole layout.
  if (std::abs(newSize - old) < 1e-9) return;
  const bool wasVisible = isVisible();
  // Repaints are held back while the fonts and the layout change more than once below.
  setUpdatesEnabled(false);
  auto applyFont = [this](double zoom) {
    QFont f = baseFont_;
    // Point-sized fonts are scaled exactly. Pixel-sized fonts are rounded and kept at least 1: 13
    // pixels at zoom 1.25 gives 16.
    if (baseFont_.pointSizeF() > 0)
      f.setPointSizeF(baseFont_.pointSizeF() * zoom);
    else
      f.setPixelSize(std::max(1, static_cast<int>(baseFont_.pixelSize() * zoom + 0.5)));
    setFont(f);
    // The layouts take the new fonts now: a minimum size left over from the larger fonts
    // would keep the window from shrinking back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout()) layout()->activate();
  };
  applyFont(newSize);
  // Controls that cannot shrink below their text may need more room than the size alone:
  // the zoom is lowered until the window's least size fits too (a few steps suffice).
  for (int step = 0; step < 4 && newSize > 1.0; ++step) {
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const double fit = std::min(static_cast<double>(room.width()) / std::max(least.width(), 1),
                                static_cast<double>(room.height()) / std::max(least.height(), 1));
    if (fit >= 1.0) break;
    newSize = std::max(1.0, newSize * fit * 0.98);
    applyFont(newSize);
  }
  // r is the factor relative to the old zoom (1.25 → 1.5625 gives r = 1.25). Reports and grid
  // headers are scaled by r because they already carry the old zoom.
  const double r = newSize / old;
  Size = newSize;
  for (TReportView* view : findChildren<TReportView*>()) view->ScaleReportFonts(r, 0);
  // Grid columns and rows widen with the text; a result grid fits its own to the new font.
  for (QTableView* table : findChildren<QTableView*>()) {
    if (qobject_cast<TResultGrid*>(table)) continue;
    for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
      // A section of 80 pixels becomes 100 at r = 1.25. Rounding to the nearest pixel happens
      // separately for each section.
      header->setDefaultSectionSize(static_cast<int>(header->defaultSectionSize() * r + 0.5));
      for (int k = 0; k < header->count(); ++k)
        header->resizeSection(k, static_cast<int>(header->sectionSize(k) * r + 0.5));
    }
  }
  // Zoom 1 restores the recorded base size exactly. Any other zoom gives the base times Size,
  // capped at the room.
  const QSize target = Size == 1.0
                           ? baseSize_
                           : QSize(std::min(static_cast<int>(w * Size + 0.5), room.width()),
                                   std::min(static_cast<int>(h * Size + 0.5), room.height()));
  // Centred: the frame's top-left corner, then the inner area inside the frame.
  const QPoint corner(
      work.left() + (work.width() - target.width() - frame.left() - frame.right()) / 2,
      work.top() + (work.height() - target.height() - frame.top() - frame.bottom()) / 2);
  setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), target));
  // The frame guessed above may differ from the one the desktop draws (it may not have
  // told its size yet): once drawn, the whole frame is put inside the area again.
  QTimer::singleShot(200, this, [this] {
    const QRect area = AvailableArea(this);
    const QRect framed = frameGeometry(), inner = geometry();
    if (area.isEmpty() || area.contains(framed)) return;
    const QMargins drawn(inner.left() - framed.left(), inner.top() - framed.top(),
                         framed.right() - inner.right(), framed.bottom() - inner.bottom());
    // The outer frame is fitted inside the area, and the drawn margins are then taken off to get
    // the inner geometry that setGeometry expects.
    setGeometry(FitInside(framed, area).marginsRemoved(drawn));
  });
  setUpdatesEnabled(true);
  UpdateResizeButton();
  // Windows built on this one get the relative factor, to scale anything the steps above do not
  // reach.
  AfterZoom(r);
  if (wasVisible) update();
}

// At zoom 1 this asks for the larger of the two ratios, and ZoomForm lowers it to one that fits.
// With 1200 by 800 of room and a 600 by 500 window, it asks for 2.0 and gets 1.6. At any other
// zoom it returns to 1.
void TAnalysisForm::ToolButton_ResizeClick() {
  if (Size == 1.0) {
    const QRect work = AvailableArea(this);
    if (work.isEmpty()) return;
    const QSize room = work.size().shrunkBy(FrameMargins(this));
    const double largest = std::max(static_cast<double>(room.width()) / std::max(width(), 1),
                                    static_cast<double>(room.height()) / std::max(height(), 1));
    ZoomForm(largest);
  } else {
    ZoomForm(1.0);
  }
}

namespace {

// Ctrl + mouse wheel over a report's page, handed to the window's font steps; it lives
// and dies with the page it watches.
class TFontWheelFilter : public QObject {
 public:
  TFontWheelFilter(QWidget* page, std::function<void()> increase, std::function<void()> decrease)
      : QObject(page), increase_(std::move(increase)), decrease_(std::move(decrease)) {
    // The filter is parented to the page and installed on it, so both go away together.
    page->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A consumed Ctrl+wheel stops here; every other event goes on to the page.
    return FontWheelEvent(event, increase_, decrease_) || QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> increase_, decrease_;
};

}  // namespace

std::pair<QAction*, QAction*> TAnalysisForm::AddFontCommands(std::function<void()> increase,
                                                             std::function<void()> decrease,
                                                             TReportView* wheelOver) {
  // The wheel filter copies both functions here, before they are moved into the connections below.
  // Moving them first would leave the filter with empty functions.
  if (wheelOver) new TFontWheelFilter(wheelOver->viewport(), increase, decrease);
  auto* up = new QAction(QStringLiteral("&Increase Font"), this);
  up->setToolTip(QStringLiteral("Increase Font"));
  up->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  up->setIcon(GlyphIcon(TGlyph::FontUp));
  connect(up, &QAction::triggered, this, std::move(increase));
  auto* down = new QAction(QStringLiteral("&Decrease Font"), this);
  down->setToolTip(QStringLiteral("Decrease Font"));
  down->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  down->setIcon(GlyphIcon(TGlyph::FontDown));
  connect(down, &QAction::triggered, this, std::move(decrease));
  ViewMenu->addAction(up);
  ViewMenu->addAction(down);
  // Inserted before the resize action, so the two font buttons sit just left of it on the toolbar.
  ToolBar->insertAction(ResizeAction, up);
  ToolBar->insertAction(ResizeAction, down);
  return {up, down};
}

// The view becomes the current report and is cleared first unless keepReportOnRefusal_ is set. A
// refusal whose error does not belong in the report shows a message and leaves the view as it is.
// An Ok outcome, or an error written into the report, replaces the view's report.
TOutcome TAnalysisForm::RunAnalysis(const std::string& name, const TOptions& options,
                                    TReportView* view) {
  if (view) {
    SetCurrentReport(view);
    if (!keepReportOnRefusal_) view->ClearReport();
  }
  const TAnalysis* analysis = AnalysisRegistry().Find(name);
  if (!analysis || !analysis->Run) {
    // A name missing from the registry, or an analysis with no Run, is refused with a message, and
    // nothing is run.
    TOutcome missing = TOutcome::Refuse("This analysis is not available.");
    ShowInfo(QString::fromStdString(missing.Error));
    return missing;
  }
  // The window hands over the editor's data set and rules, as the command line hands over
  // its file and options.
  auto warn = [](const std::string& text) { ShowInfo(QString::fromStdString(text)); };
  // Data is passed only to analyses that need it. The gauge from RunGauge lets a long run be
  // stopped by Abort, and warnings appear as information messages during the run.
  TOutcome outcome =
      RunValidated(*analysis, options, analysis->NeedsData ? &DataList() : nullptr,
                   CurrentDataRules(), ProgramAnalysisSettings(), RunGauge(this), warn);
  // A transform error turns the editor's transform off, even when the run itself succeeds.
  if (!outcome.TransformError.empty()) EditorTransformOff();  // as its message says
  if (outcome.Status == TOutcome::TStatus::Refused && !outcome.ErrorInReport) {
    ShowInfo(QString::fromStdString(outcome.Error));
    return outcome;
  }
  if (view && (outcome.Status == TOutcome::TStatus::Ok || outcome.ErrorInReport)) {
    // Reports are written at zoom 1; the window's zoom applies on top.
    view->SetReport(outcome.Report);
    if (Size != 1.0) view->ScaleReportFonts(Size, 0);
  }
  return outcome;
}

// ---------------------------------------------------------------------------

TTFOutputForm::TTFOutputForm(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("Mean/Dispersion Tests Output"),
                    QStringLiteral("Mean/Dispersion Tests Output"), 1020) {
  setObjectName(QStringLiteral("TFOutputForm"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  CheckBox_Clear = new QCheckBox(QStringLiteral("Clear Before Display"), central);
  CheckBox_Clear->setObjectName(QStringLiteral("CheckBox_Clear"));
  // Checked by default, so each run replaces the previous output unless this is unticked.
  CheckBox_Clear->setChecked(true);
  RichEdit = new TReportView(central);
  RichEdit->setObjectName(QStringLiteral("RichEdit1"));
  layout->addWidget(CheckBox_Clear);
  layout->addWidget(RichEdit, 1);
  setCentralWidget(central);
  // The output box is the target of Save, Print and the edit commands from the start.
  SetCurrentReport(RichEdit);
  // Until the tests' window places it, Return leads to the main window.
  ReturnAction->setText(QStringLiteral("&Return to Mean/Dispersion Tests"));
  ReturnAction->setToolTip(QStringLiteral("Return to Mean/Dispersion Tests"));
  // This window has no picture, so Copy Graph is hidden.
  CopyGraphAction->setVisible(false);

  // The font commands also answer Ctrl+wheel over the output box's page.
  std::tie(IncreaseFontAction, DecreaseFontAction) =
      AddFontCommands([this] { IncreaseFont(); }, [this] { DecreaseFont(); }, RichEdit);
  resize(560, 420);
}

// The window is moved to the caller's outer top-left corner and shifted down by the height the
// main window's frame adds to its inner area. A 30-pixel frame gives a 30-pixel shift, and there
// is no shift when there is no main window.
void TTFOutputForm::PlaceBelow(QWidget* caller) {
  if (!caller) return;
  SetReturnTarget(caller, QStringLiteral("Mean/Dispersion Tests"));
  int frame = 0;
  if (QWidget* main = MainForm())
    frame = main->frameGeometry().height() - main->geometry().height();
  move(caller->frameGeometry().topLeft() + QPoint(0, frame));
}

// The existing lines already carry their sizes and are kept as they are. Only a non-empty report,
// and only when not clearing, gets a blank line and a page mark before the new run. The mark is
// scaled by the zoom alone, the new run by the zoom plus delta.
void AppendReportRun(TReportView* view, const TReport& run, bool clear, double zoom, int delta) {
  TReport combined;
  if (!clear) {
    combined = view->Report();
    if (!combined.Empty()) {
      TReport mark;
      {
        // The blank line and the page mark are written only while this scope is alive, so they are
        // built in their own block.
        TReportScope scope(mark);
        WriteBlankLine();
        WritePageMark();
      }
      for (TReportLine& line : mark.Lines)
        for (TRun& r : line.Runs)
          r.Style.Size = std::max(1, static_cast<int>(std::lround(r.Style.Size * zoom)));
      combined.Lines.insert(combined.Lines.end(), mark.Lines.begin(), mark.Lines.end());
    }
  }
  // Each line is taken by value, so the caller's run keeps its sizes.
  for (TReportLine line : run.Lines) {
    for (TRun& r : line.Runs)
      r.Style.Size = std::max(1, static_cast<int>(std::lround(r.Style.Size * zoom)) + delta);
    combined.Lines.push_back(std::move(line));
  }
  view->SetReport(combined);
  // The cursor goes to the end, so the newest run is in view.
  view->moveCursor(QTextCursor::End);
  view->ensureCursorVisible();
}

void TTFOutputForm::AppendRun(const TReport& run) {
  // The difference from the initial body size carries the Increase and Decrease steps already
  // taken over to each new run.
  AppendReportRun(RichEdit, run, CheckBox_Clear->isChecked(), Size, BodySize - InitialBodySize);
}

void TTFOutputForm::IncreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, 1); }

void TTFOutputForm::DecreaseFont() { StepReportFonts(RichEdit, TitleSize, BodySize, -1); }

bool StepReportFonts(TReportView* view, int& titleSize, int& bodySize, int delta) {
  // Stepping stops at a title size of 72 or a body size of 6. A refused step changes nothing and
  // returns false. Title and body sizes always move together.
  if ((delta > 0 && titleSize >= 72) || (delta < 0 && bodySize <= 6)) return false;
  titleSize += delta;
  bodySize += delta;
  view->ScaleReportFonts(1.0, delta);
  return true;
}

bool FontWheelEvent(QEvent* event, const std::function<void()>& increase,
                    const std::function<void()>& decrease) {
  // Any Ctrl+wheel is consumed, even a purely horizontal one, which changes nothing. Wheel up
  // enlarges the fonts and wheel down shrinks them.
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
  if (wheel->angleDelta().y() > 0)
    increase();
  else if (wheel->angleDelta().y() < 0)
    decrease();
  return true;
}

}  // namespace sorvel
