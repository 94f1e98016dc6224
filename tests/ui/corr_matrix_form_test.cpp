// The "Correlation Matrix" window under the offscreen platform: the selection list of
// every type, the grid page enabled by the two lists, the cells as the user switches the
// shown item and the level, the size question per large table, saving the grid, and the
// shading of marked and empty cells.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/data_state.h"
#include "data/io/data_file.h"
#include "hypothesis/forms/corr_matrix_form.h"
#include "numerics/intervals.h"
#include "numerics/settings_store.h"
#include "ui/data_editor_hooks.h"
#include "ui/messages.h"
#include "ui/result_grid.h"
#include "ui/variable_lists.h"

using namespace sorvel;

namespace {

const char* Study =
    "Hours,Score,Rating,Passed,Shift,Method\n"
    "2,51,2,0,1,A\n4,55,1,0,2,B\n5,,3,0,1,A\n6,62,2,1,3,C\n7,58,4,0,2,B\n"
    "8,70,3,1,1,A\n9,66,5,1,3,C\n10,74,4,1,2,B\n11,69,3,0,1,C\n12,80,5,1,3,A\n"
    "13,77,4,1,2,B\n14,85,5,1,3,C\n";

class CorrMatrixFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataState();
    ResetIntervalsState();
    SetMessageRecorder(&messages);
    form = std::make_unique<TForm_CorrMatrix>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
    ResetIntervalsState();
    ResetDataState();
  }
  void Load(const std::string& text) {
    ASSERT_TRUE(ReadDataBytes(text, DataList()).Ok);
    ++NewDataCount;  // as the editor counts a new data set
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
  }
  // Clicks the item `name` of a variable list, then the picker's ">".
  void Include(TDualListPicker* picker, const QString& name) {
    QListWidget* list = picker->Source;
    for (int i = 0; i < list->count(); ++i)
      if (ItemName(list->item(i)) == name) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        QTest::mouseClick(picker->IncludeBtn, Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "no variable " << name.toStdString();
  }
  void ChooseType(QRadioButton* button) {
    form->PageControl1->setCurrentIndex(TForm_CorrMatrix::PageCorrelation);
    // On the indicator, not the empty room beside the text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    form->PageControl1->setCurrentIndex(TForm_CorrMatrix::PageGrid);
  }
  void ClickSelection(int item) {
    QListWidget* list = form->ListBox_Selection;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(item)).center());
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < form->ListBox_Selection->count(); ++i)
      items << form->ListBox_Selection->item(i)->text();
    return items;
  }
  std::string Cell(int col, int row) const { return form->StringGrid_Corr->Grid().Cell(col, row); }

  TMessageLog messages;
  std::unique_ptr<TForm_CorrMatrix> form;
};

TEST_F(CorrMatrixFormTest, SelectionListPerType) {
  Load(Study);
  Include(form->RowPicker, QStringLiteral("Hours"));
  Include(form->ColPicker, QStringLiteral("Score"));
  struct TCase {
    QRadioButton* TForm_CorrMatrix::*Button;
    QStringList Items;
    const char* Heading;
  };
  const TCase cases[] = {
      {&TForm_CorrMatrix::RadioButton_Pearson,
       {"r", "r²", "n", "p-value"},
       "Correlation - Pearson - r"},
      {&TForm_CorrMatrix::RadioButton_Spearman,
       {"r(s)", "r(s)²", "n", "p-value"},
       "Correlation - Spearman - r(s)"},
      {&TForm_CorrMatrix::RadioButton_PointBiserial1,
       {"r(pb)", "r(pb)²", "n", "p-value"},
       "Correlation - Point Biserial - r(pb)"},
      {&TForm_CorrMatrix::RadioButton_PointBiserial2,
       {"r(pb)", "r(pb)²", "n", "p-value"},
       "Correlation - Point Biserial - r(pb)"},
      {&TForm_CorrMatrix::RadioButton_ChiSquare,
       {"X²", "n", "p-value"},
       "Correlation - Chi-Square - X²"},
      {&TForm_CorrMatrix::RadioButton_PhiV,
       {"Phi/V", "n", "p-value"},
       "Correlation - Phi/Cramer's V - Phi/V"},
      {&TForm_CorrMatrix::RadioButton_Lambda, {"Lambda", "n"}, "Correlation - Lambda"},
  };
  for (const TCase& c : cases) {
    ChooseType(form.get()->*c.Button);
    EXPECT_EQ(Items(), c.Items) << c.Heading;
    EXPECT_EQ(form->ListBox_Selection->currentRow(), 0) << c.Heading;
    EXPECT_EQ(form->Panel_Heading->text().toStdString(), c.Heading);
  }
  // Lambda's second item is n, not a square.
  ClickSelection(1);
  EXPECT_EQ(form->Heading(), "Correlation - Lambda - n");
  EXPECT_EQ(form->CurrentOptions().at("selection"), "n");
}

// Action, beside the level and decimals, leads from the selection pages to the grid; it
// waits for both lists. The window widens to show every column of the grid.
TEST_F(CorrMatrixFormTest, ActionShowsTheGridAndTheWindowFitsIt) {
  Load(Study);
  form->resize(500, 400);
  EXPECT_TRUE(form->Button_Action->isVisible());
  EXPECT_FALSE(form->Button_Action->isEnabled());
  for (const char* name : {"Hours", "Score", "Rating", "Passed", "Shift"}) {
    Include(form->RowPicker, QString::fromLatin1(name));
    Include(form->ColPicker, QString::fromLatin1(name));
  }
  ASSERT_TRUE(form->Button_Action->isEnabled());
  EXPECT_EQ(form->PageControl1->currentIndex(), TForm_CorrMatrix::PageVariables);
  QTest::mouseClick(form->Button_Action, Qt::LeftButton);
  EXPECT_EQ(form->PageControl1->currentIndex(), TForm_CorrMatrix::PageGrid);
  EXPECT_EQ(Cell(5, 0), "Shift");
  const QTableWidget* g = form->StringGrid_Corr;
  EXPECT_LE(g->horizontalHeader()->length() + g->verticalHeader()->width(), g->viewport()->width())
      << form->width();
}

TEST_F(CorrMatrixFormTest, GridFollowsItemAndLevel) {
  Load(Study);
  EXPECT_FALSE(form->PageControl1->isTabEnabled(TForm_CorrMatrix::PageGrid));
  for (const char* name : {"Hours", "Rating", "Passed"})
    Include(form->RowPicker, QString::fromLatin1(name));
  EXPECT_FALSE(form->PageControl1->isTabEnabled(TForm_CorrMatrix::PageGrid));
  for (const char* name : {"Score", "Passed"}) Include(form->ColPicker, QString::fromLatin1(name));
  ASSERT_TRUE(form->PageControl1->isTabEnabled(TForm_CorrMatrix::PageGrid));
  form->PageControl1->setCurrentIndex(TForm_CorrMatrix::PageGrid);
  // Rows Hours, Rating, Passed; columns Score, Passed. cor.test: Hours~Score 0.950 (n 11),
  // Rating~Passed 0.550 (p 0.0641).
  EXPECT_EQ(Cell(1, 0), "Score");
  EXPECT_EQ(Cell(0, 3), "Passed");
  EXPECT_EQ(Cell(1, 1), "0.950*");
  EXPECT_EQ(Cell(2, 2), "0.550 ");
  EXPECT_EQ(Cell(2, 3), "");  // Passed with itself
  ClickSelection(1);          // r²
  EXPECT_EQ(Cell(1, 1), "0.903*");
  EXPECT_EQ(Cell(2, 2), "0.302 ");
  ClickSelection(3);  // p-value
  EXPECT_EQ(Cell(2, 2), "0.064 ");
  form->ConfComboBox->setCurrentIndex(form->ConfComboBox->findText(QStringLiteral("90")));
  EXPECT_EQ(Cell(2, 2), "0.064*");  // marked at 90 %, the value unchanged
  EXPECT_DOUBLE_EQ(SharedConfI().conf, 0.90);
  form->DecimalSpinEdit->setValue(5);
  EXPECT_EQ(Cell(2, 2), "0.06408*");  // cor.test(d$Rating, d$Passed)$p.value 0.0640838
  EXPECT_EQ(form->CurrentOptions().at("decimals"), "5");
  EXPECT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join('|').toStdString();

  // Decrease Font: one point smaller, and columns may narrow to 20 pixels from then on,
  // also after the grid is computed again.
  const int points = form->StringGrid_Corr->font().pointSize();
  QAction* decrease = nullptr;
  for (QAction* a : form->ViewMenu->actions())
    if (a->text() == QStringLiteral("&Decrease Font")) decrease = a;
  ASSERT_NE(decrease, nullptr);
  decrease->trigger();
  EXPECT_EQ(form->StringGrid_Corr->font().pointSize(), points - 1);
  ClickSelection(0);
  EXPECT_EQ(form->StringGrid_Corr->MinWidth(), 20);
  ClickSelection(3);

  // Saved as text: the cells tab-separated with the headings.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.txt"));
  ASSERT_TRUE(form->SaveGridToFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("0.06408*"));

  // Emptying a list leaves the grid page.
  form->PageControl1->setCurrentIndex(TForm_CorrMatrix::PageVariables);
  QTest::mouseClick(form->ColPicker->ExcAllBtn, Qt::LeftButton);
  EXPECT_FALSE(form->PageControl1->isTabEnabled(TForm_CorrMatrix::PageGrid));
}

// A table of more than 100 cells asks once per pair; No leaves the pair's cells empty.
TEST_F(CorrMatrixFormTest, SizeQuestionPerPair) {
  std::string text = "A,B,C\n";
  for (int k = 0; k < 20; ++k)
    text += std::to_string(k) + "," + std::to_string(19 - k) + "," + std::to_string(k % 2) + "\n";
  Load(text);
  for (const char* name : {"A", "B"}) Include(form->RowPicker, QString::fromLatin1(name));
  for (const char* name : {"A", "B", "C"}) Include(form->ColPicker, QString::fromLatin1(name));
  messages.Answer = QMessageBox::No;
  messages.Texts.clear();
  ChooseType(form->RadioButton_ChiSquare);
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts[0], QStringLiteral("Table Size = 400.  Continue?"));
  EXPECT_EQ(Cell(2, 1), "");  // A by B declined
  EXPECT_EQ(Cell(1, 2), "");
  EXPECT_EQ(Cell(3, 1), "20.000 ");  // A by C: 40 cells, not asked; chisq.test: 20, df 19
  messages.Answer = QMessageBox::Yes;
  ClickSelection(1);  // n
  EXPECT_EQ(messages.Texts.size(), 2);
  EXPECT_EQ(Cell(2, 1), "20 ");
}

// The File menu lists the recent files, as the other analysis windows' menus do; one
// opens in the data editor and the variable lists follow the new data set.
TEST_F(CorrMatrixFormTest, RecentFilesOpenAndTheListsFollow) {
  MemorySettingsStore store;
  SetSettingsStore(&store);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("study.csv"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Study);
  f.close();
  store.Write("MRU Files", "File1", file.toStdString());
  QStringList opened;
  DataEditorHooks().OpenFile = [&](const QString& path) {
    opened << path;
    ReadDataBytes(Study, DataList());
    ++NewDataCount;
    return true;
  };
  QMetaObject::invokeMethod(form->FileMenu, "aboutToShow");
  auto* recent = form->findChild<QAction*>(QStringLiteral("MRFile1"));
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->isVisible());
  EXPECT_EQ(recent->text(), QStringLiteral("&1  ") + file);
  EXPECT_FALSE(form->findChild<QAction*>(QStringLiteral("MRFile2"))->isVisible());
  QListWidget* rows = form->RowPicker->Source;
  ASSERT_GE(rows->count(), 1);
  EXPECT_NE(ItemName(rows->item(0)), QStringLiteral("Hours"));
  recent->trigger();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(form.get(), &activate);
  EXPECT_EQ(opened, QStringList{file});
  ASSERT_EQ(rows->count(), 6);
  EXPECT_EQ(ItemName(rows->item(0)), QStringLiteral("Hours"));
  DataEditorHooks() = {};
  SetSettingsStore(nullptr);
}

TEST(CorrMatrixShading, MarkedYellowEmptyGray) {
  struct TCase {
    const char* Text;
    TResultCellShade Shade;
  };
  const TCase cases[] = {{"0.950*", TResultCellShade::Marked},
                         {"0.550 ", TResultCellShade::Plain},
                         {"", TResultCellShade::Unavailable},
                         {" ", TResultCellShade::Unavailable},
                         {"12*", TResultCellShade::Marked}};
  for (const TCase& c : cases) EXPECT_EQ(MatrixCellShade(c.Text), c.Shade) << c.Text;
}

}  // namespace
