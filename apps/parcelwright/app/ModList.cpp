/*
 * Holds the single ModList between Create and Destroy, which must be called in that order;
 * assertions check this.
 */
#include "app/ModList.h"

#include <cstddef>

#include "platform/Diag.h"

ModList* ModList::s_instance = nullptr;

void ModList::Create() {
  dbAssert(s_instance == NULL);
  s_instance = new ModList;
}

void ModList::Destroy() {
  dbAssert(s_instance);
  delete s_instance;
  s_instance = nullptr;
}

ModList& ModList::Instance() {
  dbAssert(s_instance);
  return *s_instance;
}
