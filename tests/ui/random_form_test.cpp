// "Random Sequences" under the offscreen platform: Enter with an empty box beeps and
// writes nothing, leaving the box puts its value back, each run is seeded anew and its
// command line repeats it, the layouts set the report's wrapping, and the font commands
// stop at their limits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "cli/cli_run.h"
#include "distributions/forms/random_form.h"
#include "output/report_text.h"
#include "shell/analysis_registry.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

class RandomFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TRandomForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  std::string Shown() const { return ReportPlainText(form->RichEdit->Report()); }
  TMessageLog messages;
  std::unique_ptr<TRandomForm> form;
};

TEST_F(RandomFormTest, EmptyBoxBeepsAndLeavingItRestoresTheValue) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Random Sequences"));
  EXPECT_EQ(form->HelpTopic, 1900);
  for (QSpinBox* box : {form->SpinEdit_From, form->SpinEdit_To, form->SpinEdit_Times}) {
    const int value = box->value();
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_TRUE(box->text().isEmpty());
    const int beeps = messages.Beeps;
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(messages.Beeps, beeps + 1) << box->objectName().toStdString();
    EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->text(), QString::number(value));
  }
  // With every box filled, Enter runs.
  form->SpinEdit_To->setFocus();
  QTest::keyClick(form->SpinEdit_To, Qt::Key_Return);
  EXPECT_TRUE(form->RichEdit->toPlainText().startsWith(
      QStringLiteral("Random Sequences:  1 to 10, 1 Times")));
  EXPECT_TRUE(messages.Texts.isEmpty());
}

// Each layout through the window: the report is the command line's for the seed the
// window took, and a second run takes another seed.
TEST_F(RandomFormTest, LayoutsAndSeeds) {
  form->SpinEdit_From->setValue(3);
  form->SpinEdit_To->setValue(30);
  form->SpinEdit_Times->setValue(3);
  const TAnalysis* analysis = AnalysisRegistry().Find(RandomSequencesCommand);
  ASSERT_NE(analysis, nullptr);
  struct {
    int Display;
    QTextEdit::LineWrapMode Wrap;
  } const cases[] = {{0, QTextEdit::WidgetWidth}, {1, QTextEdit::NoWrap}, {2, QTextEdit::NoWrap}};
  std::string previousSeed;
  for (const auto& c : cases) {
    form->RadioGroup_Output->button(c.Display)->click();
    QTest::mouseClick(form->CalcButton, Qt::LeftButton);
    EXPECT_EQ(form->RichEdit->lineWrapMode(), c.Wrap);
    const TOptions options = form->CurrentOptions();
    ASSERT_FALSE(options.at("seed").empty());
    EXPECT_NE(options.at("seed"), previousSeed);
    previousSeed = options.at("seed");
    std::vector<std::string> args = {RandomSequencesCommand};
    for (const auto& [name, value] : options) args.push_back("--" + name + "=" + value);
    const TCliRun run = Cli(args);
    EXPECT_EQ(run.Status, CliOk) << run.Err;
    EXPECT_EQ(run.Out, Shown());
  }
}

TEST_F(RandomFormTest, FontCommandsStopAtTheirLimits) {
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  auto titleSize = [&] { return form->RichEdit->Report().Lines[0].Runs[0].Style.Size; };
  auto bodySize = [&] { return form->RichEdit->Report().Lines[2].Runs[0].Style.Size; };
  ASSERT_EQ(titleSize(), 10);
  ASSERT_EQ(bodySize(), 8);
  QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(titleSize(), 11);
  EXPECT_EQ(bodySize(), 9);
  // Ctrl with the wheel over the report: one step down each notch.
  QWidget* viewport = form->RichEdit->viewport();
  const QPointF at(10, 10);
  for (int i = 0; i < 10; ++i) {
    QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  }
  EXPECT_EQ(bodySize(), 6);
  EXPECT_EQ(titleSize(), 8);
  for (int i = 0; i < 80; ++i) form->IncreaseFontAction->trigger();
  EXPECT_EQ(titleSize(), 72);
  // A new run writes at the sizes the commands set.
  QTest::mouseClick(form->CalcButton, Qt::LeftButton);
  EXPECT_EQ(titleSize(), 72);
  EXPECT_EQ(bodySize(), 70);
}

TEST_F(RandomFormTest, CannotBeNarrowerThanAtCreation) {
  const int width = form->width();
  form->resize(width / 2, form->height());
  QApplication::processEvents();
  EXPECT_GE(form->width(), width);
}

}  // namespace
