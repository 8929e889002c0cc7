#pragma once

#include "platform/PrintfFormat.h"
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/Diag.h"

// The text rules shared by every report: the location prefix and the message body.

// Source file name as reports show it: folder dropped, extension cut to its first
// character, lower case ("Src/Archive.cpp" -> "archive.c").
std::string ShortSourceName(std::string_view path);

// Fills buffer with the "%5d %-14s:" location prefix (none when file is null) and the
// formatted message, cut to fit; trailing spaces and line ends of the message go, never
// its first character.
void FormatDiagLineV(char (&buffer)[kDiagMessageSize], const char* file, int line, const char* format, va_list args)
    PARCELWRIGHT_PRINTF(4, 0);
void FormatDiagLine(char (&buffer)[kDiagMessageSize], const char* file, int line, const char* format, ...)
    PARCELWRIGHT_PRINTF(4, 5);
