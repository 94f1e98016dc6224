// The keyboard's way through a window's menus: every menu of the bar and every item of
// each menu carries an access key (the letter after a single "&"), and no two items of
// one menu share one, for a shared key only cycles between the items and runs none.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <map>

namespace sorvel::test {

// The access key of a menu text, upper-cased; a null QChar when there is none. "&&" is a
// literal ampersand, and only the first single "&" counts (Qt ignores the others).
inline QChar AccessKey(const QString& text) {
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
    ++i;
  }
  return {};
}

// Items with text among actions (separators and the icon-only items have none): those
// without an access key, and those that take an earlier item's key; then the same for
// each submenu. Lines read "where: text".
inline void AccessKeyFaults(const QString& where, const QList<QAction*>& actions,
                            QStringList& faults) {
  std::map<QChar, QString> taken;
  for (QAction* a : actions) {
    if (a->isSeparator() || a->text().isEmpty()) continue;
    const QChar key = AccessKey(a->text());
    if (key.isNull()) {
      faults << where + QStringLiteral(": no access key in \"") + a->text() + '"';
    } else if (auto [it, fresh] = taken.emplace(key, a->text()); !fresh) {
      faults << where + QStringLiteral(": \"") + a->text() + QStringLiteral("\" takes ") + key +
                    QStringLiteral(" from \"") + it->second + '"';
    }
    if (a->menu())
      AccessKeyFaults(where + QStringLiteral(" > ") + a->text(), a->menu()->actions(), faults);
  }
}

// The faults of a window's menu bar and all its menus, each line starting with the
// window's title.
inline QStringList MenuAccessKeyFaults(const QMainWindow* window) {
  QStringList faults;
  AccessKeyFaults(window->windowTitle(), window->menuBar()->actions(), faults);
  return faults;
}

}  // namespace sorvel::test
