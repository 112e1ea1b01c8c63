// The frame that the platform draws around a top-level window's client area.
#ifndef LUMARO_TOOLKIT_INTERNAL_FRAMEMARGINS_H
#define LUMARO_TOOLKIT_INTERNAL_FRAMEMARGINS_H

#include <QMargins>

class QWindow;

// The frame's widths on each side as the user sees them, in the window's own pixels; null while
// the platform does not know them yet.
QMargins DrawnFrameMargins(const QWindow& window);

#endif
