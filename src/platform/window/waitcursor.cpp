/*
 * Counts nested wait requests; each begin pushes Qt's wait override cursor and each end pops one.
 */
#include "platform/window/waitcursor.h"

#include <QApplication>
#include <QCursor>

namespace korvo::window {

namespace {
int g_depth = 0;
}

void BeginWaitCursor() {
    ++g_depth;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor() {
    // An end without a matching begin is ignored.
    if (g_depth == 0) return;
    --g_depth;
    QApplication::restoreOverrideCursor();
}

bool IsWaitCursorShown() { return g_depth > 0; }

}  // namespace korvo::window
