#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Replaces the content of a rich edit control. Bytes streamed from a package that
// begin with "{\rtf" are shown as RTF by the control itself; other bytes as the text
// that StreamText reads from them.
void StreamIntoRichEdit(HWND control, const std::vector<unsigned char>& bytes);
// Replaces the content by plain text in the control's default format.
void SetRichEditText(HWND control, const std::u16string& text);
