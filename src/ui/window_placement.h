// Where windows go on the screen: always wholly inside the screen's available area
// (screen minus task bar), frame and caption included, so that no button ends up
// below the bottom edge.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace sorvel {

// The available area of the screen a window is on (or will open on).
QRect AvailableArea(const QWidget* window);

// The frame and caption around a window's inner area. Before the window has been shown
// the window manager has not framed it yet, so the main window's frame stands in.
QMargins FrameMargins(const QWidget* window);

// The window's rectangle with its frame.
QRect FrameRect(const QWidget* window);

// The frame rectangle moved, and shrunk where it is larger, so that it lies inside area.
QRect FitInside(const QRect& frame, const QRect& area);

// The first of the candidate frame positions at which a frame of the given size lies
// inside area and clear of every rectangle in avoid; none when no candidate is.
std::optional<QPoint> ClearPosition(const QSize& frame, const std::vector<QPoint>& candidates,
                                    const std::vector<QRect>& avoid, const QRect& area);

// The cascade's step: the caption's height, so that each caption stays in view.
int CascadeStep(const QWidget* window);

// caption + " - " + the data file's name (without folder), as Explore's title; the
// caption alone while the data set has no file.
QString TitleWithDataFile(const QString& caption);
// Puts the data file's name after the window's present title whenever it is shown;
// a window that sets a title of its own later is left to name the file itself.
void NameDataFileInTitle(QWidget* window);

// Keeps the window inside the available area each time it is shown. A window that
// nobody has placed opens in a cascade below the main window (see CascadeFrame,
// output/window_layout.h); a window shown again keeps its place. The main window itself opens at
// the top.
void KeepOnScreen(QWidget* window);

}  // namespace sorvel
