/*
 * Checks the destination lookup against the real machine registry. Windows keeps separate 64-bit
 * and 32-bit views of this part of it, so TestKey creates the same key in a chosen view and
 * removes it at the end of the test. Read then asks for a value without naming a view. Writing
 * there needs administrator rights, and without them the tests are skipped.
 */
#include "package/RegistryDestination.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr uint32_t kLocalMachine = 0x80000002;
// Read repeats this path as UTF-16 text; the two must stay the same, or the lookups would miss the
// test's key.
constexpr wchar_t kKey[] = L"Software\\Parcelwright\\RegistryDestinationTest";

// The test's key in one view of the machine's registry, removed again at the end.
class TestKey {
 public:
  // The view is kept because the destructor must delete the key from the same view it was created
  // in.
  explicit TestKey(REGSAM view) : m_view(view) {
    m_created = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &m_key,
                                nullptr) == ERROR_SUCCESS;
  }
  // If creation failed there is no handle to close and no key to delete.
  ~TestKey() {
    if (!m_created) return;
    RegCloseKey(m_key);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, m_view, 0);
  }
  bool Created() const { return m_created; }
  void SetString(const wchar_t* name, const std::wstring& value) const {
    // The size is in bytes and includes the ending zero: 259 characters give 260 * 2 = 520.
    RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  void SetNumber(const wchar_t* name, DWORD value) const {
    RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  REGSAM m_view;
  HKEY m_key = nullptr;
  bool m_created = false;
};

std::u16string Read(const char16_t* valueName) {
  return ReadRegistryDestination(kLocalMachine, u"Software\\Parcelwright\\RegistryDestinationTest", valueName);
}

}  // namespace

TEST(RegistryDestination, SixtyFourBitViewFirstThenTheThirtyTwoBitOne) {
  // At first the key exists in the 32-bit view alone, so the first read can succeed only by
  // falling back to it.
  TestKey only32(KEY_WOW64_32KEY);
  if (!only32.Created()) GTEST_SKIP() << "the machine's registry cannot be written here (needs administrator rights)";
  only32.SetString(L"InstallPath", L"C:\\Games\\Old32");
  only32.SetString(L"Only32", L"C:\\Games\\Only32");
  EXPECT_EQ(Read(u"InstallPath"), u"C:\\Games\\Old32") << "a 32-bit game's key";

  TestKey both(KEY_WOW64_64KEY);
  ASSERT_TRUE(both.Created());
  both.SetString(L"InstallPath", L"C:\\Games\\New64");
  EXPECT_EQ(Read(u"InstallPath"), u"C:\\Games\\New64");
  // The 64-bit key now exists but lacks this value, so the fallback works per value, not per key.
  EXPECT_EQ(Read(u"Only32"), u"C:\\Games\\Only32");
}

TEST(RegistryDestination, OnlyShortPlainStringsCount) {
  TestKey key(KEY_WOW64_64KEY);
  if (!key.Created()) GTEST_SKIP() << "the machine's registry cannot be written here (needs administrator rights)";
  // 259 characters are the longest accepted, the same limit as MAX_PATH without its ending zero.
  // One more gives an empty result, not a shortened path.
  key.SetString(L"Longest", std::wstring(259, L'x'));
  key.SetString(L"TooLong", std::wstring(260, L'x'));
  key.SetNumber(L"Number", 7);
  EXPECT_EQ(Read(u"Longest"), std::u16string(259, u'x'));
  EXPECT_EQ(Read(u"TooLong"), u"");
  EXPECT_EQ(Read(u"Number"), u"");
  EXPECT_EQ(Read(u"Missing"), u"");
  EXPECT_EQ(Read(u""), u"") << "the key's default value is not a destination";
  EXPECT_EQ(ReadRegistryDestination(0x12345678, u"Software", u"InstallPath"), u"") << "not a predefined root";
}
