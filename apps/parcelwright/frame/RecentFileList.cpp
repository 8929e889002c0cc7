/*
 * Keeps the list of recent files in memory and copies it to and from QSettings. Load replaces the
 * whole list, while Add and Remove change only memory until Save is called.
 */
#include "frame/RecentFileList.h"

#include <QSettings>
#include <QString>
#include <algorithm>

#include "platform/Diag.h"

namespace {

constexpr const char* kSection = "Recent File List";

// Stored numbers start at 1: index 0 is "Recent File List/File1".
QString EntryKey(size_t index) { return QStringLiteral("%1/File%2").arg(QLatin1String(kSection)).arg(index + 1); }

}  // namespace

RecentFileList::RecentFileList(std::string registryKey, std::string applicationName, size_t capacity)
    : m_registryKey(std::move(registryKey)), m_applicationName(std::move(applicationName)), m_capacity(capacity) {}

void RecentFileList::Load() {
  const QSettings settings(QString::fromStdString(m_registryKey), QString::fromStdString(m_applicationName));
  m_entries.clear();
  for (size_t i = 0; i < m_capacity; ++i) {
    const std::string path = settings.value(EntryKey(i)).toString().toStdString();
    // Missing entries are skipped, so gaps in the stored numbers close up.
    if (!path.empty()) m_entries.push_back(path);
  }
}

void RecentFileList::Save() const {
  QSettings settings(QString::fromStdString(m_registryKey), QString::fromStdString(m_applicationName));
  // Clears the section first; otherwise a list that shrank from four entries to three would leave
  // the old File4 behind.
  settings.remove(QLatin1String(kSection));
  for (size_t i = 0; i < m_entries.size(); ++i) settings.setValue(EntryKey(i), QString::fromStdString(m_entries[i]));
}

void RecentFileList::Add(const std::string& path) {
  // With a, b, c in the list, adding c gives c, a, b. Paths match only when their text is
  // identical.
  m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > m_capacity) m_entries.resize(m_capacity);
}

void RecentFileList::Remove(size_t index) {
  dbAssert(index < m_entries.size());
  m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}
