#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Receives the categorised messages of one category for as long as it lives. The
// diagnostics take plain functions as handlers, so one shared handler passes each
// line on to the listeners of its category.
class CategoryListener {
 public:
  using Receiver = std::function<void(std::string_view line)>;

  CategoryListener(uint32_t category, Receiver receiver);
  ~CategoryListener();
  CategoryListener(const CategoryListener&) = delete;
  CategoryListener& operator=(const CategoryListener&) = delete;

 private:
  static void Handle(const char* const* lines, int count, uint32_t category);

  uint32_t m_category;
  Receiver m_receiver;
};
