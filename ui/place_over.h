// Where a window opens over the window it belongs to.
#pragma once

#include <QPoint>

class QWidget;

// The top-left corner that puts `window`, at its present size, over the middle of `owner`'s window
// and whole on the owner's screen. The owner's own rectangle is used, not its frame's: a window
// without the manager's frame reports a frame of no size.
QPoint PlaceOver(const QWidget* window, const QWidget* owner);
// Moves `window` there when `owner` is on screen (before `window` is shown: the move is then the
// program's own place, which the manager keeps); false when there is no owner to go by.
bool MoveOver(QWidget* window, const QWidget* owner);
