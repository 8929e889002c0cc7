#pragma once

#include <string>
#include <vector>

// The text a box shows for bytes streamed into it: bytes starting with "{\rtf" are
// RTF, shown as their plain text; bytes starting with FF FE are UTF-16LE after those
// two; anything else is UTF-8. A zero ends the text.
std::u16string StreamText(const std::vector<unsigned char>& bytes);
// Whether bytes streamed into a box are RTF, which a rich text box shows itself.
bool IsRtf(const std::vector<unsigned char>& bytes);
