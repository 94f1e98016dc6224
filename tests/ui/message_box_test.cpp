// Message boxes leave the desktop room for their caption, however short the message.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QMessageBox>

using namespace sorvel;

namespace {

TEST(MessageBox, AShortMessageStillLeavesRoomForTheCaption) {
  for (const char* text : {"OK!", "Select at least one column!"}) {
    SCOPED_TRACE(text);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Sorvelstats"), QString::fromLatin1(text),
                    QMessageBox::Ok);
    FitCaption(box);
    box.show();  // the box takes its size when shown
    EXPECT_GE(box.width(), CaptionWidth(QStringLiteral("Sorvelstats")));
    box.hide();
  }
  // A longer caption asks for more.
  EXPECT_GT(CaptionWidth(QStringLiteral("Sorvelstats - a much longer caption")),
            CaptionWidth(QStringLiteral("Sorvelstats")));
}

}  // namespace
