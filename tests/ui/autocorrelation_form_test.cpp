// The "Autocorrelation" window under the offscreen platform: the lag limits 1..m from the
// measure's number of values, a series too short for any lag, the remembered measure, the
// report cleared or appended after a page mark, and the data editor returning here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "editor/data_form.h"
#include "editor/register.h"
#include "quality/forms/autocorrelation_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"
#include "ui/window_choices.h"
#include "ui/window_registry.h"

using namespace sorvel;

namespace {

// Columns of 50, 10, 11 and 200 values (a zigzag with a drift).
std::string Series() {
  // The header names four columns, and row i holds i % 3 + 0.1 * i. For example, row 4 gives 1 +
  // 0.4, printed by std::to_string as "1.400000".
  std::string text = "Fifty\tTen\tEleven\tLong\n";
  // Each row leaves a column blank once i passes that column's length. That gives Fifty 50 values,
  // Ten 10, Eleven 11 and Long all 200.
  for (int i = 1; i <= 200; ++i) {
    const std::string v = std::to_string(i % 3 + 0.1 * i);
    text += (i <= 50 ? v : "") + "\t" + (i <= 10 ? v : "") + "\t" + (i <= 11 ? v : "") + "\t" + v +
            "\n";
  }
  return text;
}

class AutoCorrelationFormTest : public ::testing::Test {
 protected:
  // The window choices are reset, and the measure is forced to 0, because the chosen measure
  // outlives a window. Without this, a test run after LagsAndMeasureAreKept would open on Long
  // instead of Fifty.
  void SetUp() override {
    ResetDataState();
    ResetWindowChoices();
    WindowChoices().AutoCorrelationMeasure = 0;
    // Every message the window shows is recorded in messages, so a test can check that none or
    // exactly one was raised.
    SetMessageRecorder(&messages);
    auto list = std::make_unique<TDataList>();
    ASSERT_TRUE(ReadDataBytes(Series(), *list).Ok);
    ReplaceDataList(std::move(list));
    // The window is built only after the series has replaced the data list. The first case below
    // expects Fifty's limit of 40 with no further step.
    form = std::make_unique<TForm_AutoCorrelation>(nullptr);
    form->show();
    // Clicks and key presses need a shown, exposed window, even under the offscreen platform.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    // The window is destroyed while the recorder still points at messages, and only then is the
    // recorder detached.
    form.reset();
    SetMessageRecorder(nullptr);
    ResetDataState();
  }
  QString Output() const { return form->RichEdit->toPlainText(); }

  TMessageLog messages;
  std::unique_ptr<TForm_AutoCorrelation> form;
};

TEST_F(AutoCorrelationFormTest, LagsRunFromOneToTenValuesShortOfTheSeries) {
  struct {
    int Measure;
    // Worked cases: Fifty has n = 50, so m = 40. Long has 200, so min(100, 190) = 100. Eleven has
    // 11, so m = 1. Ten has 10, which leaves no lag. The last case returns to Fifty to show the
    // limits coming back after the disabled state.
    int M;  // m = min(100, n - 10); 0: no lag at all
  } cases[] = {{0, 40}, {3, 100}, {2, 1}, {1, 0}, {0, 40}};
  for (const auto& c : cases) {
    form->ComboBox_Measure->setCurrentIndex(c.Measure);
    const std::string name = form->ComboBox_Measure->currentText().toStdString();
    // A limit below 1 is folded to 0, so "no lag" compares equal to the table's 0 whatever the
    // window returns for it.
    EXPECT_EQ(form->LagLimit() >= 1 ? form->LagLimit() : 0, c.M) << name;
    EXPECT_EQ(form->Button_Action->isEnabled(), c.M >= 1) << name;
    // isVisibleTo asks whether the label would show within the window itself, independent of the
    // top-level window's own state.
    EXPECT_EQ(form->Label_TooFew->isVisibleTo(form.get()), c.M < 1) << name;
    for (QSpinBox* s : {form->SpinEdit_LagLow, form->SpinEdit_LagHigh}) {
      EXPECT_EQ(s->isEnabled(), c.M >= 1) << name;
      if (c.M >= 1) {
        EXPECT_EQ(s->minimum(), 1) << name;
        EXPECT_EQ(s->maximum(), c.M) << name;
      } else {
        // With no lag the boxes show no number at all, not a stale one.
        EXPECT_TRUE(s->text().trimmed().isEmpty()) << name << ": " << s->text().toStdString();
      }
    }
    if (c.M >= 1) {
      EXPECT_EQ(form->SpinEdit_LagLow->text(), QStringLiteral("1")) << name;
      EXPECT_EQ(form->SpinEdit_LagHigh->text(), QString::number(c.M)) << name;
    }
  }
  // Typed past m, the box keeps m's digits and its range.
  form->SpinEdit_LagHigh->setFocus();
  form->SpinEdit_LagHigh->selectAll();
  QTest::keyClicks(form->SpinEdit_LagHigh, QStringLiteral("4567"));
  QTest::keyClick(form->SpinEdit_LagHigh, Qt::Key_Tab);
  EXPECT_LE(form->SpinEdit_LagHigh->value(), 40);
  // The smallest size the window allows is its design width and its design height less 250.
  EXPECT_EQ(form->minimumWidth(), TForm_AutoCorrelation::DesignWidth);
  EXPECT_EQ(form->minimumHeight(), TForm_AutoCorrelation::DesignHeight - 250);
}

TEST_F(AutoCorrelationFormTest, ShortSeriesCannotRun) {
  form->ComboBox_Measure->setCurrentIndex(1);  // Ten
  ASSERT_FALSE(form->Button_Action->isEnabled());
  // A click on the disabled button does nothing. The direct call then checks that the handler
  // itself also refuses, without a report or a message.
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  form->Button_ActionClick();  // as a key press past the disabled button would
  EXPECT_TRUE(Output().isEmpty());
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();
  // At least 11 values are needed because m = n - 10 must reach 1.
  EXPECT_EQ(form->Label_TooFew->text(), QStringLiteral("At least 11 values are needed"));
}

TEST_F(AutoCorrelationFormTest, ReportsAreAppendedAfterAPageMarkOrCleared) {
  // Lags 2..4 are asked for, so the report's lag column must start at 2 and stop at 4.
  form->SpinEdit_LagLow->setValue(2);
  form->SpinEdit_LagHigh->setValue(4);
  EXPECT_FALSE(form->CheckBox_Clear->isChecked());
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();
  const QString first = Output();
  EXPECT_TRUE(first.startsWith(QStringLiteral("Autocorrelation\n\nMeasure: Fifty    Min")));
  // Each lag row starts with the lag right-aligned in eight characters after the newline.
  EXPECT_TRUE(first.contains(QStringLiteral("\n       2 ")));
  EXPECT_TRUE(first.contains(QStringLiteral("\n       4 ")));
  EXPECT_FALSE(first.contains(QStringLiteral("\n       5 ")));

  // Unchecked: a blank line and the page mark, then the run.
  form->ComboBox_Measure->setCurrentIndex(3);  // Long
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  const QString both = Output();
  // With Clear unchecked, the first report stays word for word at the front.
  ASSERT_TRUE(both.startsWith(first));
  EXPECT_TRUE(both.mid(first.size())
                  .startsWith(QStringLiteral("\n\n-Page-\nAutocorrelation\n\nMeasure: Long")))
      << both.mid(first.size()).left(60).toStdString();
  EXPECT_TRUE(both.contains(QStringLiteral("\n     100 ")));  // lags 1..m, m = 100

  // Checked: the next run replaces them.
  form->CheckBox_Clear->setChecked(true);
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // lastIndexOf finds the header of the second run. After a cleared run the output must be exactly
  // that run's text, so the page mark and the first run are gone.
  EXPECT_EQ(Output(), both.mid(both.lastIndexOf(QStringLiteral("Autocorrelation\n"))));
}

TEST_F(AutoCorrelationFormTest, ReversedLagsAreRefusedWithoutAReport) {
  form->SpinEdit_LagLow->setValue(10);
  form->SpinEdit_LagHigh->setValue(5);
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // Lag low 10 above lag high 5 raises exactly one message, the one named LagOrderMessage, and
  // writes nothing.
  EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(LagOrderMessage)});
  EXPECT_TRUE(Output().isEmpty());
}

TEST_F(AutoCorrelationFormTest, FontsStepWithinTheirLimits) {
  // A first run gives the report view content before the font steps.
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // One notch of the wheel (delta 120) is sent with Ctrl held to the report's viewport, the way a
  // user zooms the text.
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->RichEdit->viewport(), &e);
  };
  wheel(120);
  EXPECT_EQ(form->TitleSize, TForm_AutoCorrelation::InitialTitleSize + 1);
  EXPECT_EQ(form->BodySize, TForm_AutoCorrelation::InitialBodySize + 1);
  // Ten steps down from the initial body size are enough to reach the floor, which must hold at 6.
  for (int i = 0; i < 10; ++i) form->DecreaseFontAction->trigger();
  EXPECT_EQ(form->BodySize, 6);  // not below 6
  // Eighty steps up reach the ceiling of 72 for the title.
  for (int i = 0; i < 80; ++i) form->IncreaseFontAction->trigger();
  EXPECT_EQ(form->TitleSize, 72);  // not above 72
  // The next run is written at the window's sizes.
  form->CheckBox_Clear->setChecked(true);
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  // The plain text reads "Autocorrelation", a blank line, then "Measure: ...". So Lines[0] is the
  // title, written at 72, and Lines[2] is the first body line.
  const TReport& report = form->RichEdit->Report();
  ASSERT_GE(report.Lines.size(), 3u);
  EXPECT_EQ(report.Lines[0].Runs.at(0).Style.Size, 72);
  EXPECT_EQ(report.Lines[2].Runs.at(0).Style.Size, form->BodySize);
}

TEST_F(AutoCorrelationFormTest, LagsAndMeasureAreKept) {
  form->ComboBox_Measure->setCurrentIndex(3);  // Long
  form->SpinEdit_LagLow->setValue(5);
  form->SpinEdit_LagHigh->setValue(12);
  // Coming back to the window keeps the lags while the series is the same.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(form.get(), &activate);
  EXPECT_EQ(form->SpinEdit_LagLow->value(), 5);
  EXPECT_EQ(form->SpinEdit_LagHigh->value(), 12);
  // The measure outlives the window.
  form.reset();
  form = std::make_unique<TForm_AutoCorrelation>(nullptr);
  EXPECT_EQ(form->ComboBox_Measure->currentIndex(), 3);
  EXPECT_EQ(form->SpinEdit_LagHigh->value(), 100);
}

TEST_F(AutoCorrelationFormTest, DataEditorReturnsToTheCaller) {
  // The data editor's window must be registered before FormFor can find it under "data-editor".
  RegisterDataForms();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(form.get(), &activate);
  // The window is activated first, and the test requires the action to be enabled after that
  // activation.
  ASSERT_TRUE(form->DataEditorAction->isEnabled());
  form->DataEditorAction->trigger();
  auto* editor = static_cast<TDataForm*>(FormFor("data-editor"));
  EXPECT_EQ(editor->CallingName, QStringLiteral("Autocorrelation Form"));
  EXPECT_EQ(editor->CallingForm, form.get());
  // ResetForms removes the editor window so it does not outlive this test.
  ResetForms();
}

}  // namespace
