// Clicks a test makes on a setup window as a user does: a variable list's item by its
// name, a radio button's or check box's indicator, a line edit's text typed afresh.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "ui/variable_lists.h"

namespace sorvel::test {

// Clicks the item of a variable list named `name`, selecting it alone.
inline void PickVariable(QListWidget* list, const char* name) {
  for (int i = 0; i < list->count(); ++i)
    if (ItemName(list->item(i)) == QLatin1String(name)) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->item(i)).center());
      return;
    }
  ADD_FAILURE() << "no variable " << name;
}

// On the indicator: a wide radio button or check box takes clicks on its circle and text only.
inline void ClickIndicator(QAbstractButton* b) {
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

}  // namespace sorvel::test
