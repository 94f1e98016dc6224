// The program's icon (a control chart), drawn from the same SVG that is installed into
// the desktop's icon theme.
#pragma once

#include <QIcon>

namespace sorvel {

// The icon in the sizes a desktop asks for, 16 to 256 pixels: every window's icon
// (QApplication::setWindowIcon) and the About box's picture.
QIcon ProgramIcon();

}  // namespace sorvel
