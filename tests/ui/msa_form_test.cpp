// The "Measurement Systems Analysis" window under the offscreen platform, driven by clicks
// and keys on a small gauge study (A1..C3, Ref; A1 carries USL 10.80 and LSL 9.20).
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "quality/forms/msa_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"
#include "ui/variable_lists.h"

using namespace sorvel;

namespace {

const std::string GaugeFile =
    std::string(SORVEL_SOURCE_DIR) + "/tests/golden/measurement-systems-analysis/gauge.sorvel";

QStringList Names(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << ItemName(list->item(i));
  return out;
}

class MSAFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    ASSERT_TRUE(FileToDataGrid(GaugeFile).Ok);
    form = std::make_unique<TForm_MSA>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    ResetDataState();
    SetMessageRecorder(nullptr);
  }
  // Selects the named variables (others unselected) and presses ">" for grid row `row`.
  void Include(int row, std::initializer_list<const char*> names) {
    form->StringGrid_Var->setCurrentCell(row, 0);
    QListWidget* list = form->DataVarList;
    list->clearSelection();
    for (const char* name : names)
      for (int i = 0; i < list->count(); ++i)
        if (ItemName(list->item(i)) == QLatin1String(name)) list->item(i)->setSelected(true);
    QTest::mouseClick(form->IncludeBtn1, Qt::LeftButton);
  }
  QString Cell(int row, int col) const {
    QTableWidgetItem* item = form->StringGrid_Var->item(row, col);
    return item ? item->text() : QString();
  }
  TMessageLog messages;
  std::unique_ptr<TForm_MSA> form;
};

TEST_F(MSAFormTest, IncludeKeepsColumnOrderAndFillsSpecifications) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Measurement Systems Analysis - gauge.sorvel"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Appraiser"));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("Measure 1"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("A1"));
  EXPECT_FALSE(form->PageControl->isTabVisible(1));
  Include(1, {"A3", "A1"});
  // Kept in data-column order, the label from the first; row 1's first column's limits.
  EXPECT_EQ(Cell(1, 1), QStringLiteral("A1"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("A3"));
  EXPECT_EQ(form->StringGrid_Var->columnCount(), 4);
  EXPECT_EQ(Cell(0, 3), QStringLiteral("Measure 3"));
  EXPECT_EQ(form->Edit_USL->text(), QStringLiteral("10.8"));
  EXPECT_EQ(form->Edit_LSL->text(), QStringLiteral("9.2"));
  EXPECT_FALSE(Names(form->DataVarList).contains(QStringLiteral("A1")));
  EXPECT_TRUE(form->PageControl->isTabVisible(1));
  EXPECT_TRUE(form->PageControl->isTabVisible(2));
  Include(1, {"A2"});
  EXPECT_EQ(Cell(1, 2), QStringLiteral("A2"));
  EXPECT_EQ(Cell(1, 3), QStringLiteral("A3"));
  EXPECT_EQ(form->StringGrid_Var->columnCount(), 5);

  // Exclude the measure under the cursor; the later ones move left.
  form->StringGrid_Var->setCurrentCell(1, 2);
  QTest::mouseClick(form->ExcludeBtn1, Qt::LeftButton);
  EXPECT_EQ(Cell(1, 2), QStringLiteral("A3"));
  EXPECT_TRUE(Names(form->DataVarList).contains(QStringLiteral("A2")));
  // From the label column: the last measure.
  form->StringGrid_Var->setCurrentCell(1, 0);
  QTest::mouseClick(form->ExcludeBtn1, Qt::LeftButton);
  EXPECT_EQ(Cell(1, 2), QString());
  EXPECT_EQ(form->StringGrid_Var->columnCount(), 3);
}

TEST_F(MSAFormTest, AppraisersStandardAndOptions) {
  form->SpinEdit_AP->setValue(3);
  EXPECT_EQ(Cell(3, 0), QStringLiteral("A3"));
  Include(1, {"A1", "A2"});
  Include(2, {"B1", "B2"});
  Include(3, {"Ref", "C1", "C2"});
  form->StringGrid_Var->setCurrentCell(3, 0);
  QTest::mouseClick(form->Button_Std, Qt::LeftButton);
  // The standard keeps its first measure; the others go back to the list.
  EXPECT_EQ(Cell(3, 0), QStringLiteral("Standard"));
  EXPECT_EQ(Cell(3, 1), QStringLiteral("C1"));
  EXPECT_EQ(Cell(3, 2), QString());
  EXPECT_TRUE(Names(form->DataVarList).contains(QStringLiteral("Ref")));
  EXPECT_FALSE(form->IncludeBtn1->isEnabled());
  EXPECT_EQ(form->StringGrid_Var->item(3, 2)->flags(), Qt::NoItemFlags);
  TOptions o = form->CurrentOptions();
  EXPECT_EQ(o["appraisers"], "A1,A2;B1,B2");
  EXPECT_EQ(o["standard"], "C1");
  EXPECT_EQ(o.count("standard-row"), 0u);  // after the appraisers, the command's default
  EXPECT_EQ(o["usl"], "10.8");

  // Set Standard again clears the mark; the label is the column's again.
  QTest::mouseClick(form->Button_Std, Qt::LeftButton);
  EXPECT_EQ(Cell(3, 0), QStringLiteral("C1"));
  QTest::mouseClick(form->Button_Std, Qt::LeftButton);
  // Fewer rows: the standard row's measure returns to the list with its row.
  form->SpinEdit_AP->setValue(2);
  EXPECT_EQ(form->StringGrid_Var->rowCount(), 3);
  EXPECT_TRUE(Names(form->DataVarList).contains(QStringLiteral("C1")));
  o = form->CurrentOptions();
  EXPECT_EQ(o.count("standard"), 0u);

  // Range unchecks USL and LSL.
  form->CheckBox_Range->click();
  EXPECT_FALSE(form->CheckBox_USL->isChecked());
  EXPECT_FALSE(form->Edit_USL->isVisible());
  EXPECT_TRUE(form->Edit_Range->isVisible());
  form->CheckBox_LSL->click();
  EXPECT_FALSE(form->CheckBox_Range->isChecked());
  // Nominal: no USL, LSL, Calculation or Sigmas; the box reads "OK" and gives --ok.
  form->DataLevel->button(1)->click();
  EXPECT_EQ(form->CheckBox_Range->text(), QStringLiteral("OK"));
  EXPECT_FALSE(form->CheckBox_USL->isVisible());
  EXPECT_FALSE(form->RadioGroup_RSCalc->isVisible());
  EXPECT_FALSE(form->RadioGroupSigmas->isVisible());
  form->CheckBox_Range->click();
  form->Edit_Range->setText(QStringLiteral("1"));
  o = form->CurrentOptions();
  EXPECT_EQ(o["data-level"], "nominal");
  EXPECT_EQ(o["ok"], "1");
  EXPECT_EQ(o.count("usl") + o.count("range") + o.count("calculation"), 0u);
  form->PageControl->setCurrentIndex(2);
  const QString text = form->RichEdit->toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Measurement Systems Analysis - Nominal Data")));
  EXPECT_TRUE(text.contains(QStringLiteral("Acceptable Code = 1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Concordance Analysis (Between Appraisers)")));
}

TEST_F(MSAFormTest, PagesAndDecimalsKeepTheFirstLine) {
  Include(1, {"A1", "A2", "A3"});
  form->SpinEdit_AP->setValue(2);
  Include(2, {"B1", "B2", "B3"});
  form->PageControl->setCurrentIndex(1);
  QTableWidget* g = form->StringGrid_ItemInfo;
  ASSERT_EQ(g->rowCount(), 12);
  EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("Mean(A1)"));
  EXPECT_EQ(g->item(11, 0)->text(), QStringLiteral("Mean"));
  EXPECT_EQ(g->item(1, 4)->background().color(), QColor(Qt::yellow));
  // Ctrl+Right runs to the end of the filled block.
  g->setCurrentCell(1, 0);
  QTest::keyClick(g, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(g->currentColumn(), g->columnCount() - 1);

  form->PageControl->setCurrentIndex(2);
  TReportView* r = form->RichEdit;
  const QString text = r->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("System - Measurement Error")));
  r->resize(400, 200);
  r->verticalScrollBar()->setValue(r->verticalScrollBar()->maximum() / 2);
  const int scrolled = r->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  form->DecimalSpinEdit->setValue(4);
  EXPECT_EQ(r->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(r->toPlainText().contains(QStringLiteral("0.0")));
  EXPECT_NE(r->toPlainText(), text);
}

TEST_F(MSAFormTest, NewColumnsResetTheSetup) {
  Include(1, {"A1", "A2"});
  form->SpinEdit_AP->setValue(2);
  form->hide();
  // Another file: other columns, so the setup starts again.
  ASSERT_TRUE(FileToDataGrid(std::string(SORVEL_SOURCE_DIR) + "/examples/process.sorvel").Ok);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->SpinEdit_AP->value(), 1);
  EXPECT_EQ(form->StringGrid_Var->rowCount(), 2);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("A1"));
  EXPECT_EQ(Cell(1, 1), QString());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Measurement Systems Analysis - process.sorvel"));
  EXPECT_TRUE(Names(form->DataVarList).contains(QStringLiteral("Diameter")));
  EXPECT_EQ(form->PageControl->currentIndex(), 0);
}

}  // namespace
