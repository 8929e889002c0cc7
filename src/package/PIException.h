#pragma once

#include <exception>
#include <string>

namespace PackerInternalInfo {

// An error of the package library meant for the user to read; the text is UTF-8.
class PIException : public std::exception {
 public:
  explicit PIException(std::string text) : m_text(std::move(text)) {}
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  std::string m_text;
};

}  // namespace PackerInternalInfo
