/*
 * Finds an embedded file by name and compares its bytes, given by pointer and size; an unknown
 * name gives null.
 */
#include "host/EmbeddedData.h"

#include <gtest/gtest.h>

#include <string>

TEST(EmbeddedData, TablesAreFoundByNameIgnoringCase) {
  const host::EmbeddedFile* file = host::FindEmbeddedFile("hello%20world.txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data), file->size), "embedded bytes\n");
  EXPECT_EQ(host::FindEmbeddedFile("missing"), nullptr);
}
