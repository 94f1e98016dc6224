#include "ui/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace sorvel {

QIcon ProgramIcon() {
  // Rendered here rather than through Qt's SVG icon plugin, which an install may lack.
  QSvgRenderer svg(QStringLiteral(":/icons/" SORVEL_APP_ID ".svg"));
  QIcon icon;
  if (!svg.isValid()) return icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace sorvel
