// The "Sample Size" window under the offscreen platform: what each page shows for its
// "&Sample" and "&Power" choices, the relabelling, the rho edits' beep, the zoom of all six
// reports and a run through "&Action".
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <cmath>
#include <memory>

#include "distributions/forms/sample_size_form.h"
#include "ui/messages.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class SampleSizeFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TSampleSizeForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  QWidget* Named(int p, const char* name) {
    return form->PageControlNamed(p, QString::fromLatin1(name));
  }
  QCheckBox* Power(int p) {
    return qobject_cast<QCheckBox*>(
        form->PageControlNamed(p, QStringLiteral("Checkbox_Power%1").arg(p)));
  }
  // Clicks item `index` of page p's "&Sample" group, as a user does.
  void ChooseSample(int p, int index) {
    auto* box = qobject_cast<QGroupBox*>(
        form->PageControlNamed(p, QStringLiteral("RadioGroup%1").arg(2 * p - 1)));
    QTest::mouseClick(box->findChildren<QRadioButton*>().at(index), Qt::LeftButton);
  }
  // Shown on its page (the page itself may be behind another tab).
  bool Shown(int p, const char* name) {
    return Named(p, name)->isVisibleTo(form->PageControl->widget(p - 1));
  }
  // A click on the box's indicator, where a user clicks.
  void ClickPower(int p) {
    QCheckBox* box = Power(p);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  QString LabelText(int p, const char* name) {
    return qobject_cast<QLabel*>(Named(p, name))->text();
  }
  QStringList Action(int p) {
    form->PageControl->setCurrentIndex(p - 1);
    QTest::mouseClick(form->Calc_Button, Qt::LeftButton);
    return form->RichEdit[static_cast<std::size_t>(p - 1)]->toPlainText().split(QChar('\n'));
  }

  TMessageLog messages;
  std::unique_ptr<TSampleSizeForm> form;
};

TEST_F(SampleSizeFormTest, PagesAndControlsAsDesigned) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Sample Size"));
  EXPECT_EQ(form->HelpTopic, 2000);
  const char* tabs[] = {"Means", "Variances", "Proportions", "Rates", "ANOVA", "Correlations"};
  for (int p = 1; p <= 6; ++p) {
    EXPECT_EQ(form->PageControl->tabText(p - 1), QString::fromLatin1(tabs[p - 1]));
    EXPECT_EQ(Power(p)->text(), QStringLiteral("&Power"));
    EXPECT_EQ(Power(p)->toolTip(), QStringLiteral("Power Calculation for a given n"));
    // n hidden at start; looked up whatever the letter case of the name
    EXPECT_FALSE(Shown(p, "nedit")) << p;
    EXPECT_TRUE(Shown(p, "BETAEDIT")) << p;
    auto* sample = form->PageControlNamed(p, QStringLiteral("RadioGroup%1").arg(2 * p - 1));
    EXPECT_EQ(sample != nullptr, p != 5) << p;
    if (sample) {
      EXPECT_EQ(qobject_cast<QGroupBox*>(sample)->title(), QStringLiteral("&Sample"));
      auto* tails = qobject_cast<QGroupBox*>(
          form->PageControlNamed(p, QStringLiteral("RadioGroup%1").arg(2 * p)));
      EXPECT_EQ(tails->title(), QStringLiteral("Tai&ls"));
    }
  }
  EXPECT_EQ(qobject_cast<QLineEdit*>(Named(5, "AnEdit"))->text(), QStringLiteral("10"));
  bool levelsLabel = false;
  for (QLabel* l : form->PageControl->widget(4)->findChildren<QLabel*>())
    levelsLabel = levelsLabel || (l->buddy() == Named(5, "ACellsEdit") &&
                                  l->text() == QStringLiteral("&Effect df+1:"));
  EXPECT_TRUE(levelsLabel);
}

// Estimation hides power, tails, n and beta; power shows n instead of beta.
TEST_F(SampleSizeFormTest, VisibilityFollowsSampleAndPower) {
  for (int p : {1, 2, 3, 4, 6}) {
    form->PageControl->setCurrentIndex(p - 1);
    auto* tails = form->PageControlNamed(p, QStringLiteral("RadioGroup%1").arg(2 * p));
    ChooseSample(p, 0);
    EXPECT_FALSE(Power(p)->isVisible()) << p;
    EXPECT_FALSE(tails->isVisible()) << p;
    EXPECT_FALSE(Shown(p, "BetaEdit")) << p;
    EXPECT_FALSE(Shown(p, "BLabel")) << p;
    EXPECT_FALSE(Shown(p, "nEdit")) << p;
    ChooseSample(p, 2);
    EXPECT_TRUE(Power(p)->isVisible()) << p;
    EXPECT_TRUE(tails->isVisible()) << p;
    EXPECT_TRUE(Shown(p, "BetaEdit")) << p;
    ClickPower(p);
    EXPECT_TRUE(Shown(p, "nEdit")) << p;
    EXPECT_TRUE(Shown(p, "nLabel")) << p;
    EXPECT_FALSE(Shown(p, "BetaEdit")) << p;
  }
  form->PageControl->setCurrentIndex(4);
  ClickPower(5);
  EXPECT_TRUE(Shown(5, "AnEdit"));
  EXPECT_FALSE(Shown(5, "AbetaEdit"));
  ClickPower(5);
  EXPECT_FALSE(Shown(5, "AnEdit"));
  EXPECT_TRUE(Shown(5, "ABLabel"));
}

TEST_F(SampleSizeFormTest, TwoSamplesRelabel) {
  struct TLabel {
    int Page;
    const char* Name;
    const char* Two;
    const char* Other;
  };
  const TLabel labels[] = {
      {2, "Label_s1s2",
       "\xCF\x83&1/\xCF\x83"
       "2:",
       "\xCF\x83&0/\xCF\x83"
       "1:"},
      {3, "Label_P1", "\xCF\x80(&1):", "\xCF\x80(&0):"},
      {3, "Label_P2", "\xCF\x80(&2):", "\xCF\x80(&1):"},
      {4, "Label_L1", "\xCE\xBB&1:", "\xCE\xBB&0:"},
      {4, "Label_L2", "\xCE\xBB&2:", "\xCE\xBB&1:"},
      {6, "Label_Rho1", "\xCF\x81(&1):", "\xCF\x81(&0):"},
      {6, "Label_Rho2", "\xCF\x81(&2):", "\xCF\x81(&1):"},
  };
  // The rates' labels keep their start texts until the group is clicked.
  EXPECT_EQ(LabelText(4, "Label_L1"), U("\xCE\xBB&1:"));
  EXPECT_EQ(LabelText(4, "Label_L2"), U("\xCE\xBB&2:"));
  for (const TLabel& l : labels) {
    form->PageControl->setCurrentIndex(l.Page - 1);
    ChooseSample(l.Page, 2);
    EXPECT_EQ(LabelText(l.Page, l.Name), U(l.Two)) << l.Name;
    ChooseSample(l.Page, 1);
    EXPECT_EQ(LabelText(l.Page, l.Name), U(l.Other)) << l.Name;
    ChooseSample(l.Page, 0);
    EXPECT_EQ(LabelText(l.Page, l.Name), U(l.Other)) << l.Name;
  }
}

// Leaving a rho edit at |rho| >= 1 or with no number beeps and keeps the focus there.
TEST_F(SampleSizeFormTest, RhoEditBeepsAndKeepsFocus) {
  form->activateWindow();
  form->PageControl->setCurrentIndex(5);
  auto* rho = qobject_cast<QLineEdit*>(Named(6, "Edit_Corr2"));
  auto* next = qobject_cast<QLineEdit*>(Named(6, "CBetaEdit"));
  const struct {
    const char* Text;
    int Beeps;
  } cases[] = {{"0.99", 0}, {"1", 1}, {"-1", 1}, {"-", 1}, {"-0.3", 0}};
  for (const auto& c : cases) {
    const int before = messages.Beeps;
    rho->setFocus();
    QApplication::processEvents();
    rho->setText(QString::fromLatin1(c.Text));
    next->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(messages.Beeps - before, c.Beeps) << c.Text;
    EXPECT_EQ(rho->hasFocus(), c.Beeps == 1) << c.Text;
  }
}

TEST_F(SampleSizeFormTest, ActionWritesThePageReport) {
  const QStringList means = Action(1);
  EXPECT_EQ(means.front(), QStringLiteral("Sample Size Calculations - Means"));
  EXPECT_EQ(means.back(), QStringLiteral("   n = 13\tPower = 0.9107"));
  // Power mode titles the report so; the thousands of the n edit are grouped on leaving.
  form->PageControl->setCurrentIndex(4);
  ClickPower(5);
  auto* n = qobject_cast<QLineEdit*>(Named(5, "AnEdit"));
  n->setFocus();
  n->setText(QStringLiteral("1200"));
  Named(5, "AsigmaEdit")->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(n->text(), QStringLiteral("1,200"));
  const QStringList anova = Action(5);
  EXPECT_EQ(anova.front(), QStringLiteral("Power Calculations - ANOVA"));
  EXPECT_EQ(anova.back(), QStringLiteral("   n = 1,200\tPower = 1.0000"));
  EXPECT_TRUE(messages.Texts.isEmpty());
  // The other pages keep their own reports.
  EXPECT_EQ(form->RichEdit[0]->toPlainText().split(QChar('\n')).back(), means.back());
}

// Every tab of the Means and Variances reports leaves a visible gap on screen: the header
// "    \u03b1 = 0.05" ends on a column of Qt's own tab stops.
TEST_F(SampleSizeFormTest, TabsLeaveAGapOnScreen) {
  for (int p : {1, 2}) {
    Action(p);
    const QTextDocument& document = *form->RichEdit[static_cast<std::size_t>(p - 1)]->document();
    int tabs = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
      const QString text = block.text();
      if (!text.contains(QLatin1Char('\t'))) continue;
      document.documentLayout()->blockBoundingRect(block);  // lays the line out
      const QTextLine line = block.layout()->lineAt(0);
      const qreal space = QFontMetricsF(block.begin().fragment().charFormat().font())
                              .horizontalAdvance(QLatin1Char(' '));
      for (int i = text.indexOf(QLatin1Char('\t')); i >= 0;
           i = text.indexOf(QLatin1Char('\t'), i + 1), ++tabs)
        EXPECT_GE(line.cursorToX(i + 1) - line.cursorToX(i), space - 0.5) << text.toStdString();
    }
    EXPECT_GE(tabs, 3) << p;
  }
}

// A refused input shows its message and leaves the title alone in the page's report.
TEST_F(SampleSizeFormTest, RefusalLeavesTheTitle) {
  qobject_cast<QLineEdit*>(Named(2, "Vs1s2Edit"))->setText(QStringLiteral("1"));
  const QStringList lines = Action(2);
  ASSERT_EQ(messages.Texts.size(), 1);
  EXPECT_EQ(messages.Texts.front(), QStringLiteral("Ratio Cannot be One or Zero!"));
  EXPECT_EQ(lines, QStringList{QStringLiteral("Sample Size Calculations - Variances")});
}

// A long exact walk (0.5 against 0.50000002 takes about 20 s) shows the run's gauge after
// half a second; its Abort stops the walk, leaves the page's report empty and shows no box.
TEST_F(SampleSizeFormTest, AbortStopsALongWalk) {
  qobject_cast<QLineEdit*>(Named(3, "Pi1Edit"))->setText(QStringLiteral("0.50000002"));
  int gauges = 0;
  QTimer abort;
  QObject::connect(&abort, &QTimer::timeout, [&] {
    auto* gauge = form->findChild<QProgressDialog*>(QStringLiteral("RunGauge"));
    if (!gauge || !gauge->isVisible() || gauge->wasCanceled()) return;
    ++gauges;
    QTest::mouseClick(gauge->findChild<QPushButton*>(), Qt::LeftButton);
  });
  abort.start(20);
  const QStringList lines = Action(3);
  abort.stop();
  EXPECT_EQ(gauges, 1);
  EXPECT_TRUE(messages.Texts.isEmpty());
  EXPECT_EQ(lines, QStringList{QString()});
  EXPECT_EQ(form->findChild<QProgressDialog*>(QStringLiteral("RunGauge")), nullptr);
}

// Pages whose computations are not part of the program cannot be run.
TEST_F(SampleSizeFormTest, ActionFollowsTheBuiltPages) {
  for (int p = 1; p <= 6; ++p) {
    form->PageControl->setCurrentIndex(p - 1);
    EXPECT_EQ(form->Calc_Button->isEnabled(), form->PageBuilt(p)) << p;
  }
  for (int p = 1; p <= 6; ++p) EXPECT_TRUE(form->PageBuilt(p)) << p;
  // The Proportions page's exact walk, pbinom in R: n 15, r 3, alpha/2 0.0176.
  EXPECT_EQ(Action(3).back(), QString::fromUtf8("   r = 3\t\xCE\xB1/2 = 0.0176"));
  EXPECT_EQ(Action(4).front(), QStringLiteral("Sample Size Calculations - Rates"));
}

// The zoom rescales all six reports, not only the page shown.
TEST_F(SampleSizeFormTest, ZoomScalesAllSixReports) {
  Action(1);
  Action(6);
  form->PageControl->setCurrentIndex(0);
  auto titleSize = [&](int p) {
    const TReport r = form->RichEdit[static_cast<std::size_t>(p - 1)]->Report();
    return r.Lines.front().Runs.front().Style.Size;
  };
  ASSERT_EQ(titleSize(1), 10);
  ASSERT_EQ(titleSize(6), 10);
  form->ToolButton_ResizeClick();  // "Maximize Form Size"
  ASSERT_GT(form->Size, 1.0);
  const int zoomed = static_cast<int>(std::lround(10 * form->Size));
  ASSERT_GT(zoomed, 10);
  EXPECT_EQ(titleSize(1), zoomed);
  EXPECT_EQ(titleSize(6), zoomed);
  // A report written after the zoom comes out at the zoomed size too.
  ASSERT_FALSE(Action(2).isEmpty());
  EXPECT_EQ(titleSize(2), zoomed);
  form->ToolButton_ResizeClick();
  EXPECT_EQ(titleSize(6), 10);
}

}  // namespace
