#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loops in order when the program is asked to terminate (SIGTERM,
// Ctrl+C), so that shutdown still runs and the log gets its closing line.
class TerminationWatch : public QObject {
  Q_OBJECT

 public:
  explicit TerminationWatch(QObject* parent = nullptr);

 private:
  QSocketNotifier* m_notifier = nullptr;
};
