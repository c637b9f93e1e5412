/*
 * Qt stacks override cursors, so each guard's destructor removes only the wait cursor it pushed.
 */
#include "platform/widgets/CursorGuard.h"

#include <QCursor>
#include <QGuiApplication>

namespace widgets {

CursorGuard::CursorGuard()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorGuard::~CursorGuard()
{
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace widgets
