#include "frame/TerminationWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "host/Process.h"

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {
  const int descriptor = host::RedirectTerminationSignals();
  if (descriptor < 0) return;
  m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, [this] {
    m_notifier->setEnabled(false);
    // Every running loop ends, a message box's during start-up too.
    QCoreApplication::exit(0);
  });
}
