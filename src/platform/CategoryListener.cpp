/*
 * Shares one plain handler function among all listener objects. A static list holds the living
 * listeners; the first of a category registers Handle with the diagnostics, and the last one
 * removes it.
 */
#include "platform/CategoryListener.h"

#include <algorithm>
#include <vector>

#include "platform/Diag.h"

namespace {

std::vector<CategoryListener*>& Listeners() {
  // Created at first use, so listeners built during static initialization find it ready.
  static std::vector<CategoryListener*> listeners;
  return listeners;
}

}  // namespace

CategoryListener::CategoryListener(uint32_t category, Receiver receiver)
    : m_category(category), m_receiver(std::move(receiver)) {
  std::vector<CategoryListener*>& listeners = Listeners();
  // Must be asked before push_back, or the new listener would find itself and Handle would never
  // be registered.
  const bool first = std::none_of(listeners.begin(), listeners.end(),
                                  [category](const CategoryListener* l) { return l->m_category == category; });
  listeners.push_back(this);
  if (first) DiagAddCategoryHandler(category, &Handle);
}

CategoryListener::~CategoryListener() {
  std::vector<CategoryListener*>& listeners = Listeners();
  listeners.erase(std::find(listeners.begin(), listeners.end(), this));
  const bool last = std::none_of(listeners.begin(), listeners.end(),
                                 [this](const CategoryListener* l) { return l->m_category == m_category; });
  if (last) DiagRemoveCategoryHandler(m_category, &Handle);
}

void CategoryListener::Handle(const char* const* lines, int count, uint32_t category) {
  // This walks the shared list itself, so a receiver must not create or destroy a
  // CategoryListener.
  for (CategoryListener* listener : Listeners()) {
    if (listener->m_category != category) continue;
    for (int i = 0; i < count; ++i) listener->m_receiver(lines[i]);
  }
}
