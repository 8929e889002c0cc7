/*
 * Pushes an override cursor on Qt's stack and pops it on destruction; renewing swaps the top
 * entry, keeping pushes and pops balanced.
 */
#include "frame/WaitCursor.h"

#include <QApplication>
#include <QCursor>

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void WaitCursor::Renew() { QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor)); }
