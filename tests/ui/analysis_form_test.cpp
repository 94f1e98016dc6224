// The common commands of every analysis window, the report view and printing, under the
// offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "distributions/forms/power_form.h"
#include "distributions/forms/random_form.h"
#include "hypothesis/forms/oneway_form.h"
#include "hypothesis/forms/statistic_calculator_form.h"
#include "output/report_table.h"
#include "output/report_writer.h"
#include "quality/forms/autocorrelation_form.h"
#include "ui/analysis_form.h"
#include "ui/key_filter_qt.h"
#include "ui/messages.h"
#include "ui/pdf_pages.h"
#include "ui/printing.h"
#include "ui/report_view.h"
#include "ui/shell_services.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// A title, body lines and page marks, as the report writer writes them.
TReport SampleReport(int parts) {
  // The writer calls that follow act on the report named here, so it is set before the report is
  // cleared and written.
  TReport report;
  SetReport(report);
  ClearReport();
  for (int p = 1; p <= parts; ++p) {
    // Marks go only between parts. Three parts therefore give two marks, and the RTF test expects
    // two "\page" breaks and the printing test expects three pages.
    if (p > 1) WritePageMark();
    // Each part writes four lines: a title at 10 points, a blank line and two body lines at 8
    // points. For one part that is Lines[0] title, Lines[1] blank, Lines[2] "Mean", Lines[3] red
    // line, and the tests below index those positions.
    TitleStyle(10);
    WriteLine("Part " + std::to_string(p));
    BodyStyle(8);
    WriteBlankLine();
    WriteLine("Mean            12.5000");
    WriteRedLine("Red line " + std::to_string(p));
  }
  // Every block in this file that writes through the writer ends with this call, after its last
  // write and before the report is used.
  ResetReportWriter();
  return report;
}

// The smallest analysis window: an edit box, a decimals box, a report and, on request,
// a picture (a filled rectangle).
class TFixtureForm : public TAnalysisForm {
 public:
  // "Fixture" appears in the help caption "&Help on Fixture", and 1234 is the help topic that F1
  // opens as "topic1234.html" in the help test.
  explicit TFixtureForm(QWidget* owner = nullptr)
      : TAnalysisForm(owner, QStringLiteral("Fixture"), QStringLiteral("Fixture"), 1234) {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    Edit = new QLineEdit(QStringLiteral("12.5"), central);
    // The decimals test expects this box to run from 0 to 9, to show 4 when left empty, and to
    // call Recompute on each change of value.
    Decimals = MakeDecimalSpinEdit(central, QStringLiteral("DecimalSpinEdit"));
    // The caption test expects "&Action" with the hint "Display Results", and the Enter test
    // expects Return in a box of the window to press it.
    Button = MakeActionButton(central);
    View = new TReportView(central);
    layout->addWidget(Edit);
    layout->addWidget(Decimals);
    layout->addWidget(Button);
    layout->addWidget(View, 1);
    setCentralWidget(central);
    // Names the report that saving, printing and the edit commands act on, so SaveReportToFile
    // writes what View currently holds, user edits included.
    SetCurrentReport(View);
    // This is the size at zoom 1 that the maximize tests compare against after restoring.
    resize(400, 300);
  }
  // One flag drives both the copy and print paths, so tests switch the picture on by setting
  // Graphic alone.
  bool HasGraphic() const override { return Graphic; }
  void PaintGraphic(QPainter& painter, const QRectF& target) const override {
    // The rectangle is inset by 10 pixels on every side. The centre of a copied image is red while
    // pixel (2, 2) keeps the white background, which is what the copy test checks.
    painter.fillRect(target.adjusted(10, 10, -10, -10), Qt::red);
  }
  bool PrintsGraphic() const override { return Graphic; }

  QLineEdit* Edit;
  TDecimalSpinEdit* Decimals;
  QPushButton* Button;
  TReportView* View;
  // Starts false, so CopyGraph does nothing until a test sets it.
  bool Graphic = false;
  // Counts calls to Recompute, letting the decimals test see that one change of value causes
  // exactly one recompute.
  int Recomputed = 0;

 protected:
  // Only counts calls, so a test can see when the base window asks for new results.
  void Recompute() override { ++Recomputed; }
};

class AnalysisFormTest : public ::testing::Test {
 protected:
  // The recorder is installed before the window is built so any message shown while the window is
  // set up lands in messages. The test is aborted unless the window becomes active, because the
  // key and focus tests need keyboard focus inside it.
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TFixtureForm>();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // The window is destroyed while the recorder is still set, so messages shown during teardown are
  // still captured and not sent elsewhere.
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  // Uses EXPECT rather than ASSERT, so an unreadable file gives an empty string and the test goes
  // on to report its content checks as failures.
  QString ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
  }

  TMessageLog messages;
  std::unique_ptr<TFixtureForm> form;
  // Each test gets its own temporary folder, which is removed together with the fixture.
  QTemporaryDir dir;
};

// The upper-case ".RTF" extension checks that the format is chosen regardless of the extension's
// case.
TEST_F(AnalysisFormTest, SaveAsTextDropsPageMarksAndRtfBreaksPages) {
  form->View->SetReport(SampleReport(3));
  const QString txt = dir.filePath(QStringLiteral("out.txt"));
  const QString rtf = dir.filePath(QStringLiteral("out.RTF"));
  ASSERT_TRUE(form->SaveReportToFile(txt));
  ASSERT_TRUE(form->SaveReportToFile(rtf));
  const QString text = ReadFile(txt);
  EXPECT_FALSE(text.contains(QStringLiteral("-Page-")));
  // The plain text starts with the title, a blank line and the body line. The page mark between
  // parts is left out entirely.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Part 1\n\nMean            12.5000\n")));
  EXPECT_EQ(text.count(QStringLiteral("Part ")), 3);
  const QString rich = ReadFile(rtf);
  EXPECT_TRUE(rich.startsWith(QStringLiteral("{\\rtf1")));
  // Three parts have two marks between them, so exactly two page breaks.
  EXPECT_EQ(rich.count(QStringLiteral("\\page")), 2);
  EXPECT_FALSE(rich.contains(QStringLiteral("-Page-")));
}

// The documents: a table stays a table while its lines are as written (an edited line is
// text again), and the binary files are what their readers expect.
TEST_F(AnalysisFormTest, SaveAsDocumentsKeepTablesAndHoldTheReport) {
  // The report is built by hand so a table can be written into it between the title and the end.
  TReport report;
  SetReport(report);
  TitleStyle(10);
  // Contains all three characters that HTML must escape, checked below as "&lt;&amp;&gt;".
  WriteLine("Summary <&>");
  BodyStyle(8);
  TReportTable table;
  table.AddColumn("Column", TReportTable::TAlign::Left);
  table.AddColumn("Mean", TReportTable::TAlign::Right);
  // The first cell holds "<" to check escaping inside a table cell. The value is written with 4
  // decimals, so 12.5 appears as "12.5000".
  table.AddRow({"a<b", TReportCell::Real(12.5, 4)});
  table.AddRow({"c", TReportCell::Real(-3.25, 4)});
  table.Write();
  ResetReportWriter();
  form->View->SetReport(report);

  const QString html = dir.filePath(QStringLiteral("out.html"));
  ASSERT_TRUE(form->SaveReportToFile(html));
  const QString page = ReadFile(html);
  // The left cell survives as a real table cell, with its "<" escaped.
  EXPECT_TRUE(page.contains(QStringLiteral(">a&lt;b</td>")));
  EXPECT_TRUE(page.contains(
      QStringLiteral("text-align:right;padding:1px 6px;white-space:pre\">12.5000</td>")));
  EXPECT_TRUE(page.contains(QStringLiteral("Summary &lt;&amp;&gt;")));

  // Moving to the end of the block places " edited" right after "12.5000", the last cell of that
  // row.
  QTextCursor c(form->View->document()->findBlockByNumber(2));  // the row of a<b
  c.movePosition(QTextCursor::EndOfBlock);
  c.insertText(QStringLiteral(" edited"));
  ASSERT_TRUE(form->SaveReportToFile(html));
  const QString edited = ReadFile(html);
  // Once a line is edited it is saved as text, so its cell markup disappears while its text, edit
  // included, stays.
  EXPECT_FALSE(edited.contains(QStringLiteral(">a&lt;b</td>")));
  EXPECT_TRUE(edited.contains(QStringLiteral("12.5000 edited")));
  EXPECT_TRUE(edited.contains(QStringLiteral(">-3.2500</td>")));  // the rest is still a table

  // The binary formats are checked only by their leading bytes: "%PDF" for PDF and "PK" for the
  // zip container of ODT.
  for (const auto& [name, magic] : {std::pair{"out.pdf", "%PDF"}, std::pair{"out.odt", "PK"}}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(form->SaveReportToFile(path)) << name;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4).startsWith(magic)) << name;
    // No file with the ".part" suffix may be left beside the target after a successful save.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
  }
}

// Checks that saving reads the document as the user sees it, not the report first given to the
// view.
TEST_F(AnalysisFormTest, SavedReportKeepsTheUsersEdits) {
  form->View->SetReport(SampleReport(1));
  QTextCursor c(form->View->document());
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("typed by the user"));
  const QString txt = dir.filePath(QStringLiteral("edited.txt"));
  ASSERT_TRUE(form->SaveReportToFile(txt));
  EXPECT_TRUE(ReadFile(txt).contains(QStringLiteral("Red line 1typed by the user\n")));
}

// The target's folder does not exist, so the write has to fail.
TEST_F(AnalysisFormTest, FailedSaveIsReportedAndLeavesNoFile) {
  form->View->SetReport(SampleReport(1));
  const QString bad = dir.filePath(QStringLiteral("missing/folder/out.txt"));
  EXPECT_FALSE(form->SaveReportToFile(bad));
  // Exactly one message is expected, with no second one for the same failure.
  EXPECT_EQ(messages.Texts, QStringList{QStringLiteral("File Error!")});
  EXPECT_FALSE(QFile::exists(bad));
}

// Each case prepares focus and selection, then lists the expected state of Undo, Cut, Copy, Paste
// and Select All, in that order.
TEST_F(AnalysisFormTest, EditMenuFollowsTheActiveControl) {
  form->View->SetReport(SampleReport(1));
  // The clipboard holds text, so Paste is expected to be enabled in every text control below.
  QGuiApplication::clipboard()->setText(QStringLiteral("3.5"));
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    bool Undo, Cut, Copy, Paste, SelectAll;
  };
  const Case cases[] = {
      {"edit box, no selection",
       [&] {
         form->Edit->setFocus();
         form->Edit->deselect();
       },
       false, false, false, true, true},
      {"edit box, selection",
       [&] {
         form->Edit->setFocus();
         form->Edit->selectAll();
       },
       false, true, true, true, true},
      {"edit box after typing",
       [&] {
         form->Edit->setFocus();
         form->Edit->end(false);
         // Typing makes an undo step, and since no text is selected afterwards, Cut and Copy stay
         // disabled.
         QTest::keyClick(form->Edit, Qt::Key_5);
       },
       true, false, false, true, true},
      {"report, selection",
       [&] {
         form->View->setFocus();
         form->View->selectAll();
       },
       false, true, true, true, true},
      {"report, caret only",
       [&] {
         form->View->setFocus();
         // The report is read-only in neither direction here: Paste stays enabled with only a
         // caret, and Undo stays off because the report has not been edited yet.
         form->View->moveCursor(QTextCursor::Start);
       },
       false, false, false, true, true},
      {"button", [&] { form->Button->setFocus(); }, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    c.Prepare();
    // The enabled states are computed by this call, so it runs after each preparation and before
    // the actions are read.
    form->UpdateEditMenu();
    EXPECT_EQ(form->UndoAction->isEnabled(), c.Undo) << c.Name;
    EXPECT_EQ(form->CutAction->isEnabled(), c.Cut) << c.Name;
    EXPECT_EQ(form->CopyAction->isEnabled(), c.Copy) << c.Name;
    EXPECT_EQ(form->PasteAction->isEnabled(), c.Paste) << c.Name;
    EXPECT_EQ(form->SelectAllAction->isEnabled(), c.SelectAll) << c.Name;
  }
  // Without text on the clipboard nothing can be pasted.
  QGuiApplication::clipboard()->clear();
  form->Edit->setFocus();
  form->UpdateEditMenu();
  EXPECT_FALSE(form->PasteAction->isEnabled());
}

TEST_F(AnalysisFormTest, EditCommandsActOnTheActiveControl) {
  form->View->SetReport(SampleReport(1));
  form->Edit->setFocus();
  form->Edit->selectAll();
  form->EditCommand(TEditCommand::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
  // Cut follows the Copy above with the same selection, which leaves the box empty. The Undo after
  // it brings back the full text.
  form->EditCommand(TEditCommand::Cut);
  EXPECT_EQ(form->Edit->text(), QString());
  form->EditCommand(TEditCommand::Undo);
  EXPECT_EQ(form->Edit->text(), QStringLiteral("12.5"));
  // On the report: select all and copy takes the report's text.
  form->View->setFocus();
  // The commands are routed to whichever control has focus, here the report view, so Select All
  // and Copy take the report's text.
  form->EditCommand(TEditCommand::SelectAll);
  form->EditCommand(TEditCommand::Copy);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Part 1")));
  // Paste into the edit box.
  QGuiApplication::clipboard()->setText(QStringLiteral("7"));
  form->Edit->setFocus();
  form->Edit->selectAll();
  // The whole text is selected first, so pasting "7" replaces "12.5" instead of inserting into it.
  form->EditCommand(TEditCommand::Paste);
  EXPECT_EQ(form->Edit->text(), QStringLiteral("7"));
}

// The window has to grow by some factor greater than 1 and still fit the screen. The form font and
// the report's run sizes are scaled by that same factor, and everything returns exactly on
// restore.
TEST_F(AnalysisFormTest, MaximizeScalesWindowAndReportWithinTheScreen) {
  form->View->SetReport(SampleReport(1));
  const QRect work = form->screen()->availableGeometry();
  const QSize before = form->size();
  const double fontBefore = form->font().pointSizeF();
  EXPECT_EQ(form->ResizeAction->toolTip(), QStringLiteral("Maximize Form Size"));

  // A single button toggles between maximized and restored. The tooltip on both the action and the
  // tool button is expected to switch with it.
  form->ToolButton_ResizeClick();
  ASSERT_GT(form->Size, 1.0);
  EXPECT_EQ(form->ResizeAction->toolTip(), QStringLiteral("Minimize Form Size"));
  EXPECT_EQ(form->ToolButton_Resize->toolTip(), QStringLiteral("Minimize Form Size"));
  EXPECT_LE(form->width(), work.width());
  EXPECT_LE(form->height(), work.height());
  // The window font is multiplied by Size. For example, at Size 1.5 a 9-point font becomes 13.5
  // points.
  EXPECT_NEAR(form->font().pointSizeF(), fontBefore * form->Size, 0.01);
  // Title 10 and body 8 points grow in proportion.
  const TReport big = form->View->Report();
  // Report sizes are rounded to whole points. For example, at Size 1.5 the title becomes
  // lround(15) = 15 and the body lround(12) = 12.
  EXPECT_EQ(big.Lines[0].Runs[0].Style.Size, static_cast<int>(std::lround(10 * form->Size)));
  EXPECT_EQ(big.Lines[2].Runs[0].Style.Size, static_cast<int>(std::lround(8 * form->Size)));
  // Already as large as the screen allows: Ctrl and "+" changes nothing.
  const double maxSize = form->Size;
  // Size is capped at the value that fills the screen, so a zoom step past the cap leaves it
  // unchanged.
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form->Size, maxSize);

  form->ToolButton_ResizeClick();
  EXPECT_DOUBLE_EQ(form->Size, 1.0);
  EXPECT_EQ(form->ResizeAction->toolTip(), QStringLiteral("Maximize Form Size"));
  // The restored outer size is allowed 2 pixels of slack. The exact-size case is checked
  // separately in MaximizeCentresAndMinimizeRestoresTheExactSize.
  EXPECT_NEAR(form->width(), before.width(), 2);
  EXPECT_NEAR(form->height(), before.height(), 2);
  const TReport back = form->View->Report();
  // After restoring, the report is back at exactly 10 and 8 points, with no rounding drift left
  // from the larger size.
  EXPECT_EQ(back.Lines[0].Runs[0].Style.Size, 10);
  EXPECT_EQ(back.Lines[2].Runs[0].Style.Size, 8);
}

// One Ctrl and "+" moves Size from 1.0 to 1.25. Ctrl and "-" steps back but never below 1.0, and
// Ctrl and "0" returns to 1.0 from any size.
TEST_F(AnalysisFormTest, ZoomKeys) {
  // Ctrl and "-" at size 1 does nothing.
  QTest::keyClick(form.get(), Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form->Size, 1.0);
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form->Size, 1.25);
  // The key reaches the window from a focused edit box as well.
  QTest::keyClick(form->Edit, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form->Size, 1.0);
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(form->Size, 1.0);
  // Without Ctrl nothing happens.
  QTest::keyClick(form.get(), Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(form->Size, 1.0);
}

TEST_F(AnalysisFormTest, DecimalsLeftEmptyShowFourAndAChangeRecomputes) {
  // Changing the value from its initial one triggers exactly one recompute.
  form->Decimals->setValue(2);
  EXPECT_EQ(form->Recomputed, 1);
  auto* text = form->Decimals->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  text->clear();
  // An empty text does not leave the box blank: interpreting it sets the value to 4 and shows "4".
  form->Decimals->interpretText();
  EXPECT_EQ(form->Decimals->value(), 4);
  EXPECT_EQ(form->Decimals->text(), QStringLiteral("4"));
  EXPECT_EQ(form->Decimals->minimum(), 0);
  EXPECT_EQ(form->Decimals->maximum(), 9);
}

// A null hint means the tooltip is not checked for that action, and an empty key sequence means
// the action is expected to have no shortcut.
TEST_F(AnalysisFormTest, CommonCommandCaptionsHintsAndKeys) {
  struct Case {
    QAction* Action;
    const char* Caption;
    const char* Hint;
    QKeySequence Key;
  };
  const Case cases[] = {
      {form->ReturnAction, "&Return to Main Form", "Return to Main Form", {}},
      {form->SaveAsAction, "Save &As...", "Save to File", {}},
      {form->PrintAction, "&Print...", "Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {form->CopyGraphAction, "Copy &Graph", "Copy Graph", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {form->CopyAction, "&Copy Text", "Copy Text", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {form->PasteAction, "&Paste Text", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
      {form->UndoAction, "&Undo", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {form->CutAction, "Cu&t Text", nullptr, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {form->SelectAllAction, "Select &All Text", nullptr, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {form->ResizeAction, "&Form Resize", "Maximize Form Size", {}},
      {form->MainFormAction, "Main Form", "Main Form", {}},
      {form->HelpAction, "&Help on Fixture", "Help", QKeySequence(Qt::Key_F1)},
      {form->ContentsAction, "&Contents", nullptr, {}},
      {form->HideAction, "Hide Form", "Hide Form", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Action->text(), QString::fromUtf8(c.Caption));
    if (c.Hint) {
      EXPECT_EQ(c.Action->toolTip(), QString::fromUtf8(c.Hint)) << c.Caption;
    }
    EXPECT_EQ(c.Action->shortcut(), c.Key) << c.Caption;
  }
  // Besides the menu actions, the action button's caption and hint are part of the common
  // commands.
  EXPECT_EQ(form->Button->text(), QStringLiteral("&Action"));
  EXPECT_EQ(form->Button->toolTip(), QStringLiteral("Display Results"));
  // Hide Form only hides the window; the fixture still owns it and destroys it in TearDown.
  form->HideAction->trigger();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(AnalysisFormTest, CopyGraphPutsImageAndSvgOnTheClipboard) {
  QGuiApplication::clipboard()->clear();
  // With HasGraphic false, CopyGraph shows no notice and puts nothing on the clipboard.
  form->CopyGraph();  // no picture: nothing happens
  EXPECT_TRUE(CurrentNoticeText().isEmpty());
  const QMimeData* none = QGuiApplication::clipboard()->mimeData();
  // After clear the clipboard may have no MIME data at all, so a null pointer also counts as "no
  // image".
  EXPECT_TRUE(!none || !none->hasImage());

  form->Graphic = true;
  // With a picture, CopyGraph puts both a bitmap and SVG data on the clipboard and shows a notice.
  form->CopyGraph();
  EXPECT_EQ(CurrentNoticeText(), QStringLiteral("Graph Copied to Clipboard!"));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime->hasImage());
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  // The centre falls inside the red rectangle PaintGraphic draws, and (2, 2) falls inside its
  // 10-pixel inset, which keeps the background white.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
  const QByteArray svg = mime->data(QStringLiteral("image/svg+xml"));
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 3000 2000\"")) << svg.left(300).toStdString();
}

TEST_F(AnalysisFormTest, KeyFiltersSeeTheKeysOfEditsAndSpinEdits) {
  // A spin edit hands keys to its text box without events, so its filter must sit on
  // the spin edit itself: a filter refusing "5" keeps the box at its value.
  std::string seen;
  // The filter records the box text it was given and refuses only "5". The first field of
  // TKeyResult decides whether the key is taken.
  SetKeyFilter(form->Decimals, [&](const TKeyEdit& edit, char key) {
    seen = edit.Text;
    return TKeyResult{key != '5', std::nullopt};
  });
  form->Decimals->setFocus();
  form->Decimals->selectAll();
  QTest::keyClick(form->Decimals, Qt::Key_5);
  // The refused "5" leaves both the value and the selection unchanged, so the "7" typed next
  // replaces the whole "4".
  EXPECT_EQ(form->Decimals->value(), 4);
  // The filter sees the text as it was before the key, here the default "4".
  EXPECT_EQ(seen, "4");
  QTest::keyClick(form->Decimals, Qt::Key_7);
  EXPECT_EQ(form->Decimals->value(), 7);
  // Navigation keys are not offered to the filter; a refused key is dropped.
  SetKeyFilter(form->Edit, PosRealKeyFilter);
  form->Edit->clear();
  QTest::keyClicks(form->Edit, QStringLiteral("-2.5e"));
  EXPECT_EQ(form->Edit->text(), QStringLiteral("2.5e"));
  QTest::keyClick(form->Edit, Qt::Key_Home);
  QTest::keyClick(form->Edit, Qt::Key_Delete);
  // Home and Delete reach the box without going through the filter, so the first character of
  // "2.5e" is deleted.
  EXPECT_EQ(form->Edit->text(), QStringLiteral(".5e"));
  // An empty function removes the filter, so "x" is accepted, typed at the caret left at the
  // start.
  SetKeyFilter(form->Edit, {});
  QTest::keyClicks(form->Edit, QStringLiteral("x"));
  EXPECT_EQ(form->Edit->text(), QStringLiteral("x.5e"));
}

TEST_F(AnalysisFormTest, MaximizeCentresAndMinimizeRestoresTheExactSize) {
  // A window as small as its controls allow: at the larger fonts its controls need more
  // room, which must not keep it large once it is back at zoom 1.
  form->resize(form->minimumSizeHint());
  // Lets the resize take effect before the size is read as the reference.
  QCoreApplication::processEvents();
  const QSize before = form->size();
  const QRect work = form->screen()->availableGeometry();

  form->ToolButton_ResizeClick();
  ASSERT_GT(form->Size, 1.0);
  const QRect frame = form->frameGeometry();
  EXPECT_TRUE(work.contains(frame))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  // As large as the area allows in one direction, and centred.
  EXPECT_TRUE(frame.width() >= work.width() - 1 || frame.height() >= work.height() - 1);
  // Centring means equal margins on the left and right, and on the top and bottom, within 1 pixel.
  EXPECT_NEAR(frame.left() - work.left(), work.right() - frame.right(), 1);
  EXPECT_NEAR(frame.top() - work.top(), work.bottom() - frame.bottom(), 1);

  form->ToolButton_ResizeClick();
  EXPECT_DOUBLE_EQ(form->Size, 1.0);
  // Exact equality: the size at zoom 1 is restored as stored, not recomputed from the controls.
  EXPECT_EQ(form->size(), before);
  // Ctrl and "+" twice, then "0": back to the same size as well.
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(form->size(), before);
}

// Enter in a box of the window presses "&Action", as the default button of any dialog;
// a control that uses Enter itself (the report) keeps it.
TEST_F(AnalysisFormTest, EnterInABoxPressesAction) {
  // Counts every click of the action button, whatever caused it.
  int presses = 0;
  QObject::connect(form->Button, &QPushButton::clicked, [&] { ++presses; });
  struct Case {
    QWidget* Target;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Presses;
  };
  // Return and keypad Enter in the edit box and in the decimals box press the button. In the
  // report, Return stays a line break, and Ctrl with Return presses nothing.
  const Case cases[] = {
      {form->Edit, Qt::Key_Return, Qt::NoModifier, 1},
      {form->Edit, Qt::Key_Enter, Qt::KeypadModifier, 1},
      {form->Decimals, Qt::Key_Return, Qt::NoModifier, 1},
      {form->View, Qt::Key_Return, Qt::NoModifier, 0},
      {form->Edit, Qt::Key_Return, Qt::ControlModifier, 0},
  };
  for (const Case& c : cases) {
    presses = 0;
    c.Target->setFocus();
    QTest::keyClick(c.Target, c.Key, c.Modifiers);
    EXPECT_EQ(presses, c.Presses) << c.Target->metaObject()->className() << " " << c.Key;
  }
  // A disabled action button is not pressed by Enter.
  form->Button->setEnabled(false);
  presses = 0;
  QTest::keyClick(form->Edit, Qt::Key_Return);
  EXPECT_EQ(presses, 0);
}

// A real analysis window is used here, not the fixture, so the whole path from Return to the
// result text is covered.
TEST(TestStatisticsWindow, ReturnInTheValueBoxComputes) {
  TMessageLog messages;
  SetMessageRecorder(&messages);
  {
    TTestStatForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Page(1) gives that page's value box and its report, the two controls used below.
    TTestStatForm::TPage& page = form.Page(1);
    page.ValueEdit->setText(QStringLiteral("1.96"));
    page.ValueEdit->setFocus();
    QTest::keyClick(page.ValueEdit, Qt::Key_Return);
    const QStringList lines = page.Richedit->toPlainText().split(QChar('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("For z (Normal) Value = 1.96:"));
    // Only the end of the second line is fixed, because the text before the value depends on the
    // window's own wording.
    EXPECT_TRUE(lines.value(1).endsWith(QStringLiteral("0.0500"))) << lines.value(1).toStdString();
  }
  // The run has to complete without any message to the user.
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QChar('|')).toStdString();
  SetMessageRecorder(nullptr);
}

// F1 opens the window's own topic; when the desktop cannot open the page, the user is
// told instead of nothing happening.
TEST_F(AnalysisFormTest, F1OpensTheTopicOrSaysTheHelpFileWasNotFound) {
  // Both files are created empty, since only their existence and the address handed to the
  // launcher matter.
  QTemporaryDir help;
  for (const char* page : {"index.html", "topic1234.html"}) {
    QFile f(help.filePath(QString::fromLatin1(page)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The help folder is taken from this environment variable, so the test can point it at the
  // temporary files.
  qputenv("SORVEL_HELP_DIR", help.path().toUtf8());
  struct Case {
    bool DesktopOpens;
    QStringList Messages;
  };
  // The first case has the desktop open the page with no message. The second has the desktop fail,
  // which must give exactly one "not found" message.
  const Case cases[] = {{true, {}}, {false, {QStringLiteral("The Help file was not found.")}}};
  for (const Case& c : cases) {
    QStringList launched;
    // The launcher is replaced by a stub that records the file name of each address and returns
    // the case's result, so nothing actually opens.
    SetAddressLauncher([&](const QString& address) {
      launched << QUrl(address).fileName();
      return c.DesktopOpens;
    });
    messages.Texts.clear();
    QTest::keyClick(form.get(), Qt::Key_F1);
    // F1 is expected to open only the window's own topic page, not the index, and to do so once.
    EXPECT_EQ(launched, QStringList{QStringLiteral("topic1234.html")});
    EXPECT_EQ(messages.Texts, c.Messages);
  }
  // The stubbed launcher and the environment variable are both restored so later tests see the
  // normal help path.
  SetAddressLauncher({});
  qunsetenv("SORVEL_HELP_DIR");
}

// Every window opens, and opens again, wholly inside the screen's available area, its
// frame included.
TEST(WindowPlacement, WindowsOpenInsideTheAvailableArea) {
  // Every expectation is measured against the primary screen's available area, the screen minus
  // reserved space.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize normal(400, 300);
  // BelowMain puts the frame's top-left at the area's left edge, just under the main frame.
  // AreaTop puts it at the area's top-left corner. BottomRight pulls the bottom-right corner back
  // to the area's. TopLeft makes the frame equal the whole area.
  enum TWhere { BelowMain, AreaTop, BottomRight, TopLeft };
  struct Case {
    const char* What;
    QRect Main;                     // the main window's place, or none
    std::optional<QPoint> MovedTo;  // where the window was put before showing it
    QSize Size;
    TWhere Expected;
  };
  const Case cases[] = {
      // clang-format off
      {"below the main window", QRect(area.left() + 40, area.top() + 10, 300, 30), std::nullopt, normal, BelowMain},
      {"no room below the main window", QRect(area.left() + 40, area.bottom() - 40, 300, 30), std::nullopt,
       normal, AreaTop},
      {"past the bottom-right corner", {}, area.bottomRight() - QPoint(100, 50), normal, BottomRight},
      {"larger than the screen", {}, area.topLeft() + QPoint(30, 30), area.size() + QSize(100, 100), TopLeft},
      // clang-format on
  };
  // A null Main rect means no main window is shown or registered for that case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    QWidget main;
    if (!c.Main.isNull()) {
      main.setGeometry(c.Main);
      main.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
      // Registered only when it is shown, so placement below a main window applies only in the
      // first two cases.
      SetMainForm(&main);
    }
    // Each case builds a new window, so the placement applied when a window is first shown is what
    // gets checked.
    TAnalysisForm form(nullptr, QStringLiteral("Placed"), QStringLiteral("Placed"), 1);
    form.resize(c.Size);
    if (c.MovedTo) form.move(*c.MovedTo);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect frame = form.frameGeometry();
    const QRect mainFrame = main.frameGeometry();
    switch (c.Expected) {
      case BelowMain:
        // From the screen's left edge, not the main window's.
        EXPECT_EQ(frame.topLeft(), QPoint(area.left(), mainFrame.bottom() + 1));
        break;
      case AreaTop: EXPECT_EQ(frame.topLeft(), area.topLeft()); break;
      case BottomRight: EXPECT_EQ(frame.bottomRight(), area.bottomRight()); break;
      // A window larger than the area is shrunk to fill it exactly, frame included.
      case TopLeft: EXPECT_EQ(frame, area); break;
    }
    // Only the shrunk case changes size; in every other case placement moves the window but keeps
    // its 400 by 300.
    if (c.Expected != TopLeft) {
      EXPECT_EQ(form.size(), c.Size);
    }
    EXPECT_TRUE(area.contains(frame));
    // Shown again after it was moved off the screen: back inside.
    form.hide();
    // The window is placed 200 pixels above and to the left of the area before being shown again,
    // so the check proves it is pulled back inside on every show.
    form.move(area.topLeft() - QPoint(200, 200));
    form.show();
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    // The main widget is local to the loop body and is destroyed at its end, so it is unregistered
    // before that happens.
    SetMainForm(nullptr);
  }
  // The main window itself, a menu bar, opens at the top, leaving the room below.
  TAnalysisForm main(nullptr, QStringLiteral("Main"), QStringLiteral("Main"), 1);
  main.resize(300, 30);
  SetMainForm(&main);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  EXPECT_EQ(main.frameGeometry().top(), area.top());
  EXPECT_NEAR(main.frameGeometry().left() - area.left(),
              area.right() - main.frameGeometry().right(), 1);
  SetMainForm(nullptr);
}

// Windows taller than the room under the main window (a laptop screen) open under it,
// made shorter, one step apart, every frame inside the available area.
TEST(WindowPlacement, TallWindowsCascadeUnderTheMainWindow) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  TAnalysisForm main(nullptr, QStringLiteral("Main"), QStringLiteral("Main"), 1);
  // Only 40 pixels high, so most of the area's height lies below it.
  main.resize(area.width() / 2, 40);
  SetMainForm(&main);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  // The first pixel row under the main window's frame; no tall window may start above it.
  const int below = main.frameGeometry().bottom() + 1;
  std::vector<std::unique_ptr<TAnalysisForm>> forms;
  std::vector<QPoint> corners;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    forms.push_back(std::make_unique<TAnalysisForm>(nullptr, QStringLiteral("Tall"),
                                                    QStringLiteral("Tall"), 1));
    TAnalysisForm& f = *forms.back();
    // Each window is nearly as tall as the whole area, so it cannot fit below the main window
    // without being made shorter.
    f.resize(area.width() * 7 / 8, area.height() - 10);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QRect frame = f.frameGeometry();
    EXPECT_TRUE(area.contains(frame));
    EXPECT_GE(frame.top(), below);
    // No two windows share a top-left corner, so each one opens a step away from those before it.
    EXPECT_EQ(std::count(corners.begin(), corners.end(), frame.topLeft()), 0);
    corners.push_back(frame.topLeft());
  }
  SetMainForm(nullptr);
}

TEST(ReportView, RoundTripKeepsEveryRunStyle) {
  // The two page marks of SampleReport(2) are part of the round trip too.
  TReport report = SampleReport(2);
  // A line of two runs in different styles.
  TReportLine mixed;
  // Two runs that differ in font, size, flags and colour on one line check that the view keeps
  // each run's boundary and style, not just the line's.
  mixed.Runs.push_back({"bold ", {"Arial", 12, true, false, 0x0000FF}});
  mixed.Runs.push_back({"plain", {"Courier New", 8, false, true, 0x000000}});
  report.Lines.push_back(mixed);
  TReportView view;
  view.SetReport(report);
  const TReport back = view.Report();
  ASSERT_EQ(back.Lines.size(), report.Lines.size());
  // Compares whole lines, runs and styles included, so any lost attribute shows up with the line's
  // text.
  for (std::size_t i = 0; i < report.Lines.size(); ++i)
    EXPECT_EQ(back.Lines[i], report.Lines[i]) << "line " << i << ": " << report.Lines[i].Text();
}

// Where each tab of a laid-out line leaves off and where the text after it starts, in
// pixels, with the width of a space in the line's font.
struct TTabGaps {
  // One pair for each tab: the x position before the tab character and the x position where the
  // next character starts.
  std::vector<std::pair<qreal, qreal>> Gaps;
  // The width of one space, in pixels, in the line's font; with a fixed-width font this is one
  // column.
  qreal Space = 0;
};
TTabGaps TabGaps(const QTextDocument& document, int line) {
  const QTextBlock block = document.findBlockByNumber(line);
  // Without this call the block may not be laid out yet, and lineAt(0) would give no usable line.
  document.documentLayout()->blockBoundingRect(block);  // lays the line out
  const QTextLine laid = block.layout()->lineAt(0);
  TTabGaps out;
  // The width is taken from the first fragment's font, which is enough here because each test line
  // is a single run.
  out.Space = QFontMetricsF(block.begin().fragment().charFormat().font())
                  .horizontalAdvance(QLatin1Char(' '));
  const QString text = block.text();
  // Visits each tab in the line from left to right, so Gaps follows the order of the tabs.
  for (int i = text.indexOf(QLatin1Char('\t')); i >= 0; i = text.indexOf(QLatin1Char('\t'), i + 1))
    out.Gaps.emplace_back(laid.cursorToX(i), laid.cursorToX(i + 1));
  return out;
}

TEST(ReportView, TabsStandEveryEightColumnsAndAlwaysLeaveAGap) {
  // Text before a tab of 0 to 20 characters, ending on a column of eight or not, and a
  // line of two tabs; the text after each tab starts at the next multiple of eight.
  struct Case {
    std::string Text;
    std::vector<int> Columns;
  };
  // Text ending on a multiple of eight, such as "12345678", moves on to the next stop (16) instead
  // of staying at 8, so a tab always leaves some gap. "1234567" reaches 8, and 15 characters still
  // stop at 16.
  const std::vector<Case> cases = {
      {"\ty", {8}},
      {"x\ty", {8}},
      {"1234567\ty", {8}},
      {"12345678\ty", {16}},
      {"123456789\ty", {16}},
      {"    a = 0.05\tb = 0.10", {16}},
      {"123456789012345\ty", {16}},
      {"1234567890123456\ty", {24}},
      {"ab\tcd\tef", {8, 16}},
  };
  // The checks run at two base sizes to show the stops follow the font, not fixed pixel positions.
  for (int size : {8, 10}) {
    TReport report;
    for (const Case& c : cases) {
      TReportLine line;
      line.Runs.push_back({c.Text, TTextStyle{"Courier New", size}});
      report.Lines.push_back(line);
    }
    TReportView view;
    // The view is wide enough for every test line to stay on one line, so lineAt(0) covers the
    // whole text.
    view.resize(900, 400);
    view.SetReport(report);
    // The window's font steps scale the columns with the text.
    for (int step : {0, 3}) {
      // Applied once, and only for step 3, so the lines are laid out again at size plus 3 points.
      if (step) view.ScaleReportFonts(1.0, step);
      for (std::size_t i = 0; i < cases.size(); ++i) {
        const TTabGaps laid = TabGaps(*view.document(), static_cast<int>(i));
        const std::string what = cases[i].Text + " at " + std::to_string(size + step) + " points";
        ASSERT_EQ(laid.Gaps.size(), cases[i].Columns.size()) << what;
        for (std::size_t t = 0; t < laid.Gaps.size(); ++t) {
          // The gap has to be at least one space wide, with half a pixel of tolerance.
          EXPECT_GE(laid.Gaps[t].second - laid.Gaps[t].first, laid.Space - 0.5) << what;
          // Column 16 in a font whose space is, for example, 6 pixels wide is expected at 96
          // pixels, within half a pixel.
          EXPECT_NEAR(laid.Gaps[t].second, cases[i].Columns[t] * laid.Space, 0.5) << what;
        }
      }
    }
    // The tabs themselves stay in the report.
    EXPECT_EQ(view.Report().Lines[5].Text(), cases[5].Text);
  }
}

TEST(ReportView, ScalingRoundsEachSize) {
  TReportView view;
  view.SetReport(SampleReport(1));
  // At factor 1.5 the title goes from 10 to 15 and each 8-point body line, the blank line
  // included, to 12.
  view.ScaleReportFonts(1.5, 0);
  TReport r = view.Report();
  EXPECT_EQ(r.Lines[0].Runs[0].Style.Size, 15);
  EXPECT_EQ(r.Lines[1].Runs[0].Style.Size, 12);  // the blank line too
  EXPECT_EQ(r.Lines[2].Runs[0].Style.Size, 12);
  // The step is applied to the sizes the view holds now: 15 and 12 become 14 and 11.
  view.ScaleReportFonts(1.0, -1);
  r = view.Report();
  EXPECT_EQ(r.Lines[0].Runs[0].Style.Size, 14);
  EXPECT_EQ(r.Lines[2].Runs[0].Style.Size, 11);
  // Scaling changes only sizes; bold and the red colour of the fourth line are kept.
  EXPECT_TRUE(r.Lines[0].Runs[0].Style.Bold);
  EXPECT_EQ(r.Lines[3].Runs[0].Style.Color, RedColor);
  // Undo would bring back a size the window's zoom no longer has.
  EXPECT_FALSE(view.document()->isUndoAvailable());
}

TEST(ReportView, PopupMenuFollowsTheReportsState) {
  TReportView view;
  view.SetReport(SampleReport(1));
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    // The Delete flag is the only column not shared with the window's edit menu; Select All is
    // checked separately and is expected to be enabled in every case.
    bool Undo, Cut, Copy, Paste, Delete;
  };
  const Case cases[] = {
      {"fresh report, caret only",
       [&] {
         QGuiApplication::clipboard()->clear();
         view.moveCursor(QTextCursor::Start);
       },
       false, false, false, false, false},
      {"selection, text on the clipboard",
       [&] {
         QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
         view.selectAll();
       },
       false, true, true, true, true},
      {"after an edit",
       [&] {
         view.moveCursor(QTextCursor::End);
         // Typing at the end makes an undo step but leaves no selection, so only Undo and Paste
         // are enabled.
         view.insertPlainText(QStringLiteral("x"));
       },
       true, false, false, true, false},
  };
  const QStringList captions = {QStringLiteral("&Undo"),   QStringLiteral("Cu&t"),
                                QStringLiteral("&Copy"),   QStringLiteral("&Paste"),
                                QStringLiteral("&Delete"), QStringLiteral("Select &All")};
  for (const auto& c : cases) {
    c.Prepare();
    // The menu is built on each call, so it reflects the report's state at that moment; the caller
    // owns and deletes it.
    std::unique_ptr<QMenu> menu(view.CreatePopupMenu());
    QStringList texts;
    QList<QAction*> items;
    // Separators are skipped so the six items can be compared by position.
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) {
        texts << a->text();
        items << a;
      }
    ASSERT_EQ(texts, captions) << c.Name;
    EXPECT_EQ(items[0]->isEnabled(), c.Undo) << c.Name;
    EXPECT_EQ(items[1]->isEnabled(), c.Cut) << c.Name;
    EXPECT_EQ(items[2]->isEnabled(), c.Copy) << c.Name;
    EXPECT_EQ(items[3]->isEnabled(), c.Paste) << c.Name;
    EXPECT_EQ(items[4]->isEnabled(), c.Delete) << c.Name;
    EXPECT_TRUE(items[5]->isEnabled()) << c.Name;
  }
  // "&Delete" removes the selection; "Select &All" selects the whole report.
  std::unique_ptr<QMenu> menu(view.CreatePopupMenu());
  // Items are found by object name, not by caption. A fresh menu is built before Delete so it
  // reflects the selection just made.
  menu->findChild<QAction*>(QStringLiteral("Select1"))->trigger();
  EXPECT_TRUE(view.textCursor().hasSelection());
  menu.reset(view.CreatePopupMenu());
  menu->findChild<QAction*>(QStringLiteral("Delete1"))->trigger();
  // Select All followed by Delete empties the whole report.
  EXPECT_TRUE(view.toPlainText().isEmpty());
}

TEST(TextOutputForm, FontStepsStopAtTheLimits) {
  TTFOutputForm form(nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Mean/Dispersion Tests Output"));
  EXPECT_EQ(form.CheckBox_Clear->text(), QStringLiteral("Clear Before Display"));
  EXPECT_TRUE(form.CheckBox_Clear->isChecked());
  EXPECT_EQ(form.HelpAction->text(), QStringLiteral("&Help on Mean/Dispersion Tests Output"));
  // The help topic is fixed per window and is separate from the fixture's 1234.
  EXPECT_EQ(form.HelpTopic, 1020);
  EXPECT_EQ(form.IncreaseFontAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  EXPECT_EQ(form.DecreaseFontAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  form.RichEdit->SetReport(SampleReport(1));
  // The title size starts at 10, so one step gives 11 and rescales the report's title run to
  // match.
  form.IncreaseFont();
  EXPECT_EQ(form.TitleSize, 11);
  EXPECT_EQ(form.RichEdit->Report().Lines[0].Runs[0].Style.Size, 11);
  form.TitleSize = 72;
  // At 72 the step is refused, and the report stays at its last size, 11.
  form.IncreaseFont();
  EXPECT_EQ(form.TitleSize, 72);
  EXPECT_EQ(form.RichEdit->Report().Lines[0].Runs[0].Style.Size, 11);
  form.BodySize = 6;
  // At 6 the body size does not go down any further.
  form.DecreaseFont();
  EXPECT_EQ(form.BodySize, 6);
  // Resetting the counters does not touch the report, whose title is still at 11 points.
  form.BodySize = 9;
  form.TitleSize = 10;
  // Ctrl and the mouse wheel.
  QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.RichEdit->viewport(), &up);
  EXPECT_EQ(form.TitleSize, 11);
  // The wheel steps the window's title counter from 10 to 11, but steps the report's runs from
  // their current size, so the title run goes from 11 to 12.
  EXPECT_EQ(form.RichEdit->Report().Lines[0].Runs[0].Style.Size, 12);
}

// A window with font commands: how to open it, its report and its body size.
struct TWheelCase {
  // Label printed with failures, so a failing window can be told apart.
  const char* Name;
  std::function<std::unique_ptr<QWidget>()> Make;
  std::function<TReportView*(QWidget*)> View;
  std::function<int(QWidget*)> BodySize;
};
// Each lambda casts back to T, which holds because Make always creates a T; RichEdit and BodySize
// must be members of each listed type.
template <typename T>
TWheelCase WheelCase(const char* name) {
  return {name, [] { return std::unique_ptr<QWidget>(new T(nullptr)); },
          [](QWidget* w) { return static_cast<T*>(w)->RichEdit; },
          [](QWidget* w) { return static_cast<T*>(w)->BodySize; }};
}

// Ctrl and the mouse wheel over the report step the fonts of every window that has the
// font commands; the wheel alone scrolls.
TEST(FontWheel, StepsTheFontsOfEachWindowWithFontCommands) {
  const TWheelCase cases[] = {
      WheelCase<TOnewayForm>("Oneway"),
      WheelCase<TPowerForm>("Power Curves"),
      WheelCase<TRandomForm>("Random Sequences"),
      WheelCase<TForm_AutoCorrelation>("Autocorrelation"),
      WheelCase<TTFOutputForm>("t-test output"),
  };
  auto wheel = [](TReportView* view, int delta, Qt::KeyboardModifiers keys) {
    // The global position is mapped from the viewport, so the event carries both coordinates of
    // the same point.
    QWheelEvent e(QPointF(5, 5), view->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, keys, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &e);
  };
  for (const TWheelCase& c : cases) {
    const std::unique_ptr<QWidget> form = c.Make();
    TReportView* view = c.View(form.get());
    const int start = c.BodySize(form.get());
    // Ctrl with a notch up adds one body point; the wheel alone then leaves the size as it is;
    // Ctrl with a notch down takes it back to the start.
    wheel(view, 120, Qt::ControlModifier);
    EXPECT_EQ(c.BodySize(form.get()), start + 1) << c.Name;
    wheel(view, 120, Qt::NoModifier);
    EXPECT_EQ(c.BodySize(form.get()), start + 1) << c.Name;
    wheel(view, -120, Qt::ControlModifier);
    EXPECT_EQ(c.BodySize(form.get()), start) << c.Name;
  }
}

TEST(TextOutputForm, ReturnLeadsBackToTheTestsWindow) {
  QMainWindow tests;
  tests.setWindowTitle(QStringLiteral("Mean/Dispersion Tests"));
  tests.move(140, 90);
  TTFOutputForm form(nullptr);
  // The caption already names the tests window before PlaceBelow is called.
  EXPECT_EQ(form.ReturnAction->text(), QStringLiteral("&Return to Mean/Dispersion Tests"));
  // PlaceBelow puts the window where the tests window is and sets the return hint.
  form.PlaceBelow(&tests);
  EXPECT_EQ(form.ReturnAction->toolTip(), QStringLiteral("Return to Mean/Dispersion Tests"));
  EXPECT_EQ(form.pos(), tests.frameGeometry().topLeft());  // no main window: no caption offset
  form.show();
  // Showing the output window hides the tests window, and Return shows it again.
  EXPECT_FALSE(tests.isVisible());
  form.ReturnAction->trigger();
  EXPECT_TRUE(tests.isVisible());
}

// --- printing ---------------------------------------------------------------

TEST(Printing, PageMarksSplitTheReportIntoPagesWithHeaderAndFooter) {
  // The page texts are read back with the pdftotext tool, so the test is skipped where it is
  // absent.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext not installed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  SetupPdf(printer, pdf);
  // Three parts have two page marks, so three pages are expected, each with its own header and
  // footer.
  PrintReportOn(printer, SampleReport(3), QStringLiteral("Sorvelstats"));
  const QStringList pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 3);
  // The date is formatted in the system locale's short format, the form the page header is
  // expected to carry.
  const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Sorvelstats")));
    EXPECT_TRUE(pages[i].contains(date));
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Page (%1)").arg(i + 1)));
    EXPECT_TRUE(pages[i].contains(QStringLiteral("Part %1").arg(i + 1)));
    EXPECT_FALSE(pages[i].contains(QStringLiteral("-Page-")));
  }
}

TEST(Printing, LongReportRunsOntoMorePages) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext not installed";
  TReport report;
  SetReport(report);
  BodyStyle(8);
  for (int i = 1; i <= 150; ++i) WriteLine("Line " + std::to_string(i));
  WritePageMark();  // a trailing mark adds no blank page
  ResetReportWriter();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  SetupPdf(printer, pdf);
  PrintReportOn(printer, report, QStringLiteral("Sorvelstats"));
  const QStringList pages = PdfPages(pdf);
  // 150 lines of 8 points are expected not to fit on one page.
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages.back().contains(QStringLiteral("Line 150")));
  EXPECT_TRUE(pages.back().contains(QStringLiteral("Page (%1)").arg(pages.size())));
  // Every line printed exactly once.
  const QString all = pages.join(QChar('\n'));
  for (int i : {1, 75, 149}) {
    const QRegularExpression line(QStringLiteral("^ *Line %1 *$").arg(i),
                                  QRegularExpression::MultilineOption);
    EXPECT_EQ(all.count(line), 1) << i;
  }
}

TEST(Printing, ReportWithGraphicPutsThePictureAboveTheText) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("graphic.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  SetupPdf(printer, pdf);
  QRectF drawnAt;
  // The callback records the rectangle it is given and fills it, so the test can measure where the
  // picture was placed.
  PrintReportWithGraphicOn(printer, SampleReport(1), QStringLiteral("Sorvelstats"),
                           [&](QPainter& p, const QRectF& r) {
                             drawnAt = r;
                             p.fillRect(r, Qt::blue);
                           });
  // 4 by 3 inches, 2 inches from the paper's left edge.
  const double dpi = printer.resolution();
  // Two device pixels of tolerance at the printer's resolution.
  EXPECT_NEAR(drawnAt.width(), 4 * dpi, 2);
  EXPECT_NEAR(drawnAt.height(), 3 * dpi, 2);
  const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
  // The rectangle is in coordinates of the printable area, so adding that area's left offset gives
  // the distance from the paper's edge.
  EXPECT_NEAR(drawnAt.left() + paint.left(), 2 * dpi, 2);
  const QStringList pages = PdfPages(pdf);
  // When no page text can be read, only the picture's placement is checked; otherwise the report
  // text has to follow on the same single page.
  if (!pages.isEmpty()) {
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Part 1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12.5000")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Page (1)")));
  }
}

}  // namespace
