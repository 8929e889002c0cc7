#pragma once

class QPainter;
class QPalette;
class QRect;

inline constexpr int kSunkenBorderWidth = 2;

// The two-pixel sunken edge along the inside of rect, in the palette's shades.
void DrawSunkenBorder(QPainter& painter, const QRect& rect, const QPalette& colours);
