// The "Scatter Plot" window under the offscreen platform: its lists, the "Eqn. Dec:" box
// that follows the fit, the value check's box and the fit it drops, the foot rewritten by
// the decimals, "Copy Equation", and the F4 and F8 keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "explore/forms/scatter_form.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"

using namespace sorvel;

namespace {

// Dose 0, 1, 2, 4, 8 and its response.
const std::string Doses = std::string(SORVEL_SOURCE_DIR) + "/tests/golden/scatter-plot/doses.dat";

class ScatterFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(Doses).Ok);
    form = std::make_unique<TForm_ScatterPlot>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ComboBox_Y->setCurrentIndex(1);  // Response against Dose
  }
  void TearDown() override {
    form.reset();
    DataEditorHooks() = TDataEditorHooks();
    ResetDataState();
    ChartBlackWhite() = false;
    SetMessageRecorder(nullptr);
  }
  const std::vector<std::string>& Foot() const { return form->ChartView->Chart().Foot; }
  TMessageLog messages;
  std::unique_ptr<TForm_ScatterPlot> form;
};

// A new window plots the measurement against another column, not a column against itself.
TEST_F(ScatterFormTest, StartsOnTwoDifferentColumns) {
  form = std::make_unique<TForm_ScatterPlot>(nullptr);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->ComboBox_Y->currentText(), QStringLiteral("Response"));
  EXPECT_EQ(form->ComboBox_X->currentText(), QStringLiteral("Dose"));
}

TEST_F(ScatterFormTest, ListsAndTheDecimalsBox) {
  ASSERT_EQ(form->ComboBox_X->count(), 2);
  EXPECT_EQ(form->ComboBox_X->itemText(1), QStringLiteral("Response"));
  EXPECT_EQ(form->ChartView->Chart().Bottom.Title, "Dose");
  EXPECT_EQ(form->ChartView->Chart().Panels[0].Left.Title, "Response");
  EXPECT_TRUE(form->ComboBox_EqnDec->isHidden());
  form->ComboBox_Fit->setCurrentIndex(FitLinear);
  EXPECT_FALSE(form->ComboBox_EqnDec->isHidden());
  EXPECT_EQ(Foot().size(), 2u);
  EXPECT_EQ(Foot()[1].rfind("Linear:  r\u00b2 = ", 0), 0u) << Foot()[1];
  // The decimals rewrite the foot only.
  form->ComboBox_EqnDec->setCurrentIndex(0);  // Float
  EXPECT_EQ(Foot()[0], form->Drawing().Curve.RegressionString(-1));
  form->ComboBox_Fit->setCurrentIndex(FitNone);
  EXPECT_TRUE(form->ComboBox_EqnDec->isHidden());
  EXPECT_TRUE(Foot().empty());
  EXPECT_TRUE(messages.Texts.empty());
}

TEST_F(ScatterFormTest, ValueCheckDropsTheFitAndShowsWhy) {
  form->ComboBox_Fit->setCurrentIndex(FitLogarithmic);  // a Dose of 0
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts[0],
            QStringLiteral("Values \u2264 0 found.\nCannot perform Logarithmic Curve Fit."));
  EXPECT_EQ(form->ComboBox_Fit->currentIndex(), FitNone);
  EXPECT_TRUE(form->ComboBox_EqnDec->isHidden());
  EXPECT_EQ(form->ChartView->Chart().PointCount(), 5u);  // every pair still plotted
}

TEST_F(ScatterFormTest, CopyEquationIsGeneralWhateverTheDecimals) {
  QMetaObject::invokeMethod(form->EditMenu, "aboutToShow");
  EXPECT_FALSE(form->CopyEquationAction->isEnabled());
  form->ComboBox_Fit->setCurrentIndex(FitLinear);
  form->ComboBox_EqnDec->setCurrentIndex(3);  // "2"
  QMetaObject::invokeMethod(form->EditMenu, "aboutToShow");
  ASSERT_TRUE(form->CopyEquationAction->isEnabled());
  form->CopyEquationAction->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            form->Drawing().Curve.RegressionString(-1));
  EXPECT_NE(Foot()[0], form->Drawing().Curve.RegressionString(-1));
}

TEST_F(ScatterFormTest, DataEditorAndProcessIfKeys) {
  int editor = 0, processIf = 0;
  QString caller;
  DataEditorHooks().ShowEditorFor = [&](QWidget*, const QString& name) {
    ++editor;
    caller = name;
  };
  DataEditorHooks().ProcessIf = [&] { ++processIf; };
  DataEditorHooks().OpenFile = [](const QString&) { return true; };
  // The commands follow the data editor's presence when the window is activated.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(form.get(), &activate);
  QTest::keyClick(form.get(), Qt::Key_F4);
  QTest::keyClick(form.get(), Qt::Key_F8);
  EXPECT_EQ(editor, 1);
  EXPECT_EQ(caller, QStringLiteral("Scatter Plot Form"));
  EXPECT_EQ(processIf, 1);
}

}  // namespace
