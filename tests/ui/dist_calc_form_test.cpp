// The "Distribution Calculations" window under the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "quality/forms/dist_calc_form.h"
#include "ui/messages.h"

using namespace sorvel;

namespace {

// Example data files are found through the SORVEL_SOURCE_DIR macro, which must be defined when
// this file is compiled. The process.sorvel test below depends on it.
const std::string Examples = std::string(SORVEL_SOURCE_DIR) + "/examples/";

class DistCalcFormTest : public ::testing::Test {
 protected:
  // The recorder is installed before the form is built, so any message raised while it is created
  // or shown lands in `messages`. The window must be exposed before keys and clicks can reach it.
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TForm_DistCalc>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  // The form goes first, and then the shared data state is reset so that a grid loaded by one test
  // does not carry into the next.
  void TearDown() override {
    form.reset();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  // Selecting all first makes the typed keys replace the old entry instead of appending to it.
  // Unlike setText, the keys pass through the edit's key filtering.
  void Type(const char* text) {
    form->Edit_Value->setFocus();
    form->Edit_Value->selectAll();
    QTest::keyClicks(form->Edit_Value, QString::fromLatin1(text));
  }
  // In these tests, Return in the value box is what runs the computation.
  void Enter() { QTest::keyClick(form->Edit_Value, Qt::Key_Return); }
  TMessageLog messages;
  std::unique_ptr<TForm_DistCalc> form;
};

TEST_F(DistCalcFormTest, StartsAsDeclared) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Distribution Calculations"));
  EXPECT_EQ(form->Label_DistTitle->text(), QStringLiteral("Distribution:"));
  // The measure label starts with the same text as the distribution label. It only becomes
  // "Analysis: ..." after SetAnalysis.
  EXPECT_EQ(form->Label_MeasureTitle->text(), QStringLiteral("Distribution:"));
  EXPECT_EQ(form->WantRadioGroup->title(), QStringLiteral("&Want"));
  EXPECT_EQ(form->RadioGroup_Display->title(), QStringLiteral("&Display"));
  EXPECT_EQ(form->Want->button(2)->text(), QStringLiteral("Value (Given Upper-Proportion)"));
  EXPECT_TRUE(form->Want->button(0)->isChecked());
  EXPECT_TRUE(form->Display->button(0)->isChecked());
  EXPECT_EQ(form->Label_Value->text(), QStringLiteral("Value:"));
  EXPECT_EQ(form->Label_Result->text(), QStringLiteral("Est. Proportion Below:"));
  EXPECT_EQ(form->Edit_Value->toolTip(), QStringLiteral("Enter X-value Here"));
  EXPECT_TRUE(form->Edit_Result->isReadOnly());
  EXPECT_EQ(form->DecimalSpinEdit1->minimum(), 1);
  EXPECT_EQ(form->DecimalSpinEdit1->value(), 4);
}

// With no model the answers are "Error", without a box.
TEST_F(DistCalcFormTest, NoModelAnswersError) {
  Type("10");
  Enter();
  EXPECT_EQ(form->Edit_Result->text(), QStringLiteral("Error"));
  EXPECT_EQ(form->Edit_Observed->text(), QStringLiteral("Error"));
  EXPECT_TRUE(messages.Texts.empty());
}

TEST_F(DistCalcFormTest, WantAndDisplayRelabelFilterAndCompute) {
  // Loads the example data into the shared grid, which TearDown's ResetDataState clears.
  ASSERT_TRUE(FileToDataGrid(Examples + "process.sorvel").Ok);
  // The column is chosen by its name, "Diameter", while the title shows its label.
  form->SetAnalysis({{"measures", "Diameter"}, {"distribution", "normal"}});
  EXPECT_EQ(form->Label_DistTitle->text(), QStringLiteral("Distribution: Normal"));
  EXPECT_EQ(form->Label_MeasureTitle->text(), QStringLiteral("Analysis: Shaft diameter (mm)"));
  // Under the default percent display, the "%" sign sits beside the entry.
  form->Want->button(3)->click();  // Value (Given Lower-Proportion)
  EXPECT_EQ(form->Label_Value->text(), QStringLiteral("Proportion Below:"));
  EXPECT_EQ(form->Label_Result->text(), QStringLiteral("Est. Value:"));
  EXPECT_EQ(form->Label_Observed->text(), QStringLiteral("Actual Value:"));
  EXPECT_EQ(form->Label_Dtype->text(), QStringLiteral("%"));
  // The start value 0 is no proportion: the click computed "Error".
  EXPECT_EQ(form->Edit_Result->text(), QStringLiteral("Error"));
  // This is read as 50 percent, the median. Its result is kept so it can be compared with 0.5
  // under plain-proportion display.
  Type("50");
  Enter();
  const QString median = form->Edit_Result->text();
  EXPECT_NE(median, QStringLiteral("Error"));
  // As a plain proportion the entry takes only "0.digits": "-" and a second "." are refused.
  form->Display->button(1)->click();
  EXPECT_EQ(form->Label_Dtype->text(), QString());
  // Traced key by key: "-" is refused, "0", "." and "5" are taken, and the second "." is refused,
  // leaving "0.5".
  Type("-0.5.");
  EXPECT_EQ(form->Edit_Value->text(), QStringLiteral("0.5"));
  Enter();
  EXPECT_EQ(form->Edit_Result->text(), median);
  // Another decimals count recomputes at once.
  form->DecimalSpinEdit1->setValue(2);
  EXPECT_EQ(form->Edit_Result->text().size(), median.size() - 2);
  // Back to a value: any number again.
  form->Want->button(0)->click();
  EXPECT_EQ(form->Label_Dtype->text(), QString());
  Type("-3");
  EXPECT_EQ(form->Edit_Value->text(), QStringLiteral("-3"));
}

// Size is the form's scale factor, 1.0 at normal size. A second click must restore the exact pixel
// size.
TEST_F(DistCalcFormTest, MaximizeFormAndClose) {
  const QSize before = form->size();
  form->ToolButton_Resize->click();
  EXPECT_GT(form->Size, 1.0);
  form->ToolButton_Resize->click();
  EXPECT_EQ(form->Size, 1.0);
  EXPECT_EQ(form->size(), before);
  // A real mouse click on BitBtn1 hides the window.
  QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
