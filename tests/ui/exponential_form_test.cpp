// "Exponential Distribution" under the offscreen platform: the X box follows the mode and
// the percent box, a run writes the report and draws the picture, a refusal shows its box
// and keeps the last picture, the boxes regroup their thousands, and the decimals, Copy
// Graph and zoom act on both.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "distributions/forms/exponential_form.h"
#include "ui/messages.h"
#include "ui/picture_view.h"
#include "ui/report_view.h"

using namespace sorvel;

namespace {

void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

class ExponentialFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageRecorder(&messages);
    form = std::make_unique<TExponentialForm>(nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    form.reset();
    SetMessageRecorder(nullptr);
  }
  void Action() { QTest::mouseClick(form->Button_Action, Qt::LeftButton); }
  TMessageLog messages;
  std::unique_ptr<TExponentialForm> form;
};

TEST_F(ExponentialFormTest, XBoxFollowsModeAndPercent) {
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Exponential Distribution"));
  EXPECT_EQ(form->HelpTopic, 2700);
  EXPECT_TRUE(form->CheckBox_Percent->isChecked());
  // Typed into the X box: the area of the Value mode without percent takes no exponent.
  struct {
    int Want;
    bool Percent;
    const char* Label;
    const char* Typed;
  } const cases[] = {
      {0, true, "X-&Value:", "0.2e1"},
      {0, false, "X-&Value:", "0.2e1"},
      {1, true, "% A&rea:", "0.2e1"},
      {1, false, "A&rea:", "0.21"},
  };
  for (const auto& c : cases) {
    form->WantRadioGroup->button(c.Want)->click();
    form->CheckBox_Percent->setChecked(c.Percent);
    EXPECT_EQ(form->XvalueLabel->text(), QString::fromLatin1(c.Label));
    Type(form->XEdit, QStringLiteral("0.2e1"));
    EXPECT_EQ(form->XEdit->text(), QString::fromLatin1(c.Typed)) << c.Label;
  }
  // Relabelling computes nothing.
  EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());
}

TEST_F(ExponentialFormTest, RunRefusalAndDecimals) {
  Type(form->MinEdit, QStringLiteral("5"));
  Type(form->MeanEdit, QStringLiteral("7"));
  form->WantRadioGroup->button(1)->click();
  Type(form->XEdit, QStringLiteral("10"));
  Action();
  EXPECT_EQ(form->RichEdit->toPlainText(),
            QStringLiteral("\tMinimum = 5\n\tMean = 7\n\tArea = 10%\n\n"
                           "\tUpper X-value = 9.6052\n\tLower X-value = 5.2107"));
  ASSERT_TRUE(form->Image_Graph->HasPicture());
  const TPicture drawn = form->Image_Graph->Picture();
  // Changing the decimals runs again.
  form->DecimalSpinEdit1->setValue(2);
  EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("Upper X-value = 9.61")));
  // Each refusal is a box; the report empties and the picture stays as it was.
  struct {
    const char* Minimum;
    const char* X;
    const char* Message;
  } const refusals[] = {
      {"5", "100", "Area must be < 1.0 or 100%"},
      {"5", "0", "Area must be > 0"},
      {"7", "10", "Must have: Mean > Minimum"},
  };
  for (const auto& r : refusals) {
    messages.Texts.clear();
    Type(form->MinEdit, QString::fromLatin1(r.Minimum));
    Type(form->XEdit, QString::fromLatin1(r.X));
    Action();
    EXPECT_EQ(messages.Texts, QStringList{QString::fromLatin1(r.Message)});
    EXPECT_TRUE(form->RichEdit->toPlainText().isEmpty());
    EXPECT_EQ(form->Image_Graph->Picture().Items.size(), drawn.Items.size());
  }
  // An empty report is not run again by the decimals.
  messages.Texts.clear();
  form->DecimalSpinEdit1->setValue(3);
  EXPECT_TRUE(messages.Texts.isEmpty());
}

// Leaving a box groups its thousands; the options read them without separators, and an
// emptied box as 0.
TEST_F(ExponentialFormTest, BoxesRegroupOnLeaving) {
  Type(form->MeanEdit, QStringLiteral("12345.5"));
  EXPECT_EQ(form->MeanEdit->text(), QStringLiteral("12,345.5"));
  form->MinEdit->setFocus();
  form->MinEdit->selectAll();
  QTest::keyClick(form->MinEdit, Qt::Key_Backspace);
  QTest::keyClick(form->MinEdit, Qt::Key_Tab);
  EXPECT_TRUE(form->MinEdit->text().isEmpty());
  const TOptions o = form->CurrentOptions();
  EXPECT_EQ(o.at("mean"), "12345.5");
  EXPECT_EQ(o.at("minimum"), "0");
}

TEST_F(ExponentialFormTest, CopyGraphAndZoom) {
  Type(form->XEdit, QStringLiteral("1.5"));
  Action();
  EXPECT_TRUE(form->RichEdit->toPlainText().contains(QStringLiteral("% above X = 22.3130%")));
  ASSERT_TRUE(form->HasGraphic());
  EXPECT_TRUE(form->PrintsGraphic());
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  ASSERT_TRUE(mime->hasImage());
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/svg+xml")));
  // The copied picture holds the shaded upper area: red right of the marked value (X 1.5
  // of the range 0..5 lies 30 % across), none left of it above the axis.
  const QImage image = qvariant_cast<QImage>(mime->imageData());
  auto reds = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = image.height() / 2; y < image.height() * 78 / 100; ++y)
        n += image.pixelColor(x, y) == QColor(Qt::red);
    return n;
  };
  EXPECT_GT(reds(image.width() * 35 / 100, image.width() * 60 / 100), 0);
  EXPECT_EQ(reds(image.width() * 5 / 100, image.width() * 25 / 100), 0);

  const QSize before = form->Image_Graph->size();
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::ControlModifier);
  ASSERT_GT(form->Size, 1.0);
  QApplication::processEvents();
  const int body = static_cast<int>(std::lround(8 * form->Size));
  EXPECT_EQ(form->RichEdit->Report().Lines[0].Runs[0].Style.Size, body);
  EXPECT_TRUE(form->Image_Graph->HasPicture());
  EXPECT_GT(form->Image_Graph->width(), before.width());
}

}  // namespace
