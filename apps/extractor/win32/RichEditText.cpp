/*
 * Fills a rich edit control by streaming from memory: on EM_STREAMIN the control calls ReadSource
 * repeatedly, and each call hands over the next part of the block until nothing is left.
 */
#include "RichEditText.h"

#include "package/StreamText.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace {

struct Source {
  const unsigned char* data;
  size_t size;
};

DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<Source*>(cookie);
  // Once the block is used up the count is 0, which tells the control that the stream has ended.
  const size_t count = std::min(source->size, static_cast<size_t>(wanted));
  std::memcpy(buffer, source->data, count);
  source->data += count;
  source->size -= count;
  *given = static_cast<LONG>(count);
  return 0;
}

void StreamIn(HWND control, const void* data, size_t size, WPARAM format) {
  Source source{static_cast<const unsigned char*>(data), size};
  // The source can live on the stack because SendMessageW returns only after the streaming is
  // over.
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadSource};
  SendMessageW(control, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
}

void StreamUnicode(HWND control, const std::u16string& text) {
  StreamIn(control, text.data(), text.size() * sizeof(char16_t), SF_TEXT | SF_UNICODE);
}

}  // namespace

void StreamIntoRichEdit(HWND control, const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return;
  if (IsRtf(bytes)) {
    // RTF ends at the first zero byte, or at the end of the bytes when there is none.
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    StreamIn(control, bytes.data(), static_cast<size_t>(end - bytes.begin()), SF_RTF);
    return;
  }
  StreamUnicode(control, StreamText(bytes));
}

void SetRichEditText(HWND control, const std::u16string& text) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  // Applying the default format to all text first keeps formatting from earlier RTF out of the new
  // text.
  SendMessageW(control, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  SendMessageW(control, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  StreamUnicode(control, text);
}
