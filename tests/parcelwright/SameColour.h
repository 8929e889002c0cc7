/*
 * Compares two colours by red, green and blue, letting each differ by 1 and leaving alpha out; a
 * failure names both colours.
 */
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <cstdlib>

// Palette colours may carry more precision than a pixel keeps.
inline testing::AssertionResult SameColour(const QColor& pixel, const QColor& expected) {
  const bool near = std::abs(pixel.red() - expected.red()) <= 1 && std::abs(pixel.green() - expected.green()) <= 1 &&
                    std::abs(pixel.blue() - expected.blue()) <= 1;
  if (near) return testing::AssertionSuccess();
  return testing::AssertionFailure() << pixel.name().toStdString() << " is not " << expected.name().toStdString();
}
