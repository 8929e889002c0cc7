/*
 * Checks package descriptions, the INI files that say what goes into a package, from text to a
 * filled package. Load turns the text into fields and makes its sources absolute, Save writes them
 * back in a fixed form with sources relative to the new file, and Fill puts the files into a
 * PIPackage. The fixture lays out sources inside and outside the description's folder, so both
 * kinds of relative path occur. Mistakes are compared by their full message, whether loading or
 * filling reports them.
 */
#include "package/PackageDescription.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/WideText.h"
#include "package/PIPackage.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"
#include "support/Unprivileged.h"

using PackerInternalInfo::PackageDescription;
using PackerInternalInfo::PIPackage;

namespace {

// As a person writes one: comments, spaces, capitals, sources outside its folder.
constexpr char kHandWritten[] = R"(; the mod's installer
[Package]
Caption   =   Mod Setup
title = Mod ; a semicolon stays
version = 1.2.3
link = https://example.org/mod?lang=en

[destination]
registry_key = Software\Studio\Mod
registry_value = InstallPath
registry_root = hkey_local_machine

[info]
source = ../src/Readme.txt
label = Please read:
agreement = I accept

[version_file]
name = mod.ver
folder = Version
allow_overwrite_newer = YES

[shortcut]
target = run.sh
name = Mod.desktop

[file:zeta]
source = ../src/data
folder = Data

[FILE:alpha]
source = single.txt
)";

// What the description saves as: keys in the format's order, empty ones left out.
constexpr char kSaved[] = R"(; A package description: parcelwright-cli pack FILE -o PACKAGE builds it.
[package]
caption = Mod Setup
title = Mod ; a semicolon stays
version = 1.2.3
link = https://example.org/mod?lang=en

[destination]
registry_key = Software\Studio\Mod
registry_value = InstallPath
registry_root = hkey_local_machine

[info]
source = ../src/Readme.txt
label = Please read:
agreement = I accept

[version_file]
name = mod.ver
folder = Version
allow_overwrite_newer = yes

[shortcut]
target = run.sh
name = Mod.desktop

[file:alpha]
source = single.txt

[file:zeta]
source = ../src/data
folder = Data
)";

// The description files are written to pkg, with src beside it. From there single.txt is a source
// in the description's own folder and ../src/data one outside it.
class PackageDescriptionTest : public testing::Test {
 protected:
  PackageDescriptionTest() {
    m_temp.Write("src/Readme.txt", "read me");
    m_temp.Write("src/data/a.txt", "a");
    m_temp.Write("pkg/single.txt", "single");
  }

  // Goes through a real file because relative sources are resolved against the folder the
  // description lies in. A load that fails is recorded but does not stop the test, which then goes
  // on with whatever was loaded.
  PackageDescription Loaded(const std::string& text) {
    m_temp.Write("pkg/mod.ini", text);
    PackageDescription description;
    std::string error;
    EXPECT_EQ(description.Load(m_temp / "pkg/mod.ini", error), PackageDescription::Load_Ok) << error;
    return description;
  }

  // The first mistake pack would name, from loading or from filling.
  std::string Mistake(const std::string& text) { return MistakeIn(m_temp.Write("pkg/bad.ini", text)); }
  // Fill runs only after a successful load, so a mistake in the text hides one in the sources.
  // Warnings are dropped here, and a description that passes both steps gives "(none)". Being
  // static, it can also be called with the path of a file written beforehand.
  static std::string MistakeIn(const std::string& path) {
    PackageDescription description;
    std::string error;
    if (description.Load(path, error) != PackageDescription::Load_Ok) return error;
    PIPackage package(PIPackage::Role_Writer);
    if (description.Fill(package, [](const std::string&) {}, error)) return "(none)";
    return error;
  }

  TempFolder m_temp;
};

// The text has zeta before alpha and spells one section [FILE:alpha]; the loaded list still starts
// with alpha, so neither the order nor the case of the section names carries over.
TEST_F(PackageDescriptionTest, AHandWrittenDescriptionLoadsWithAbsoluteSourcesInLabelOrder) {
  const PackageDescription d = Loaded(kHandWritten);
  EXPECT_EQ(d.m_caption, "Mod Setup");
  // A semicolon begins a comment only at the start of a line; inside a value it belongs to the
  // text.
  EXPECT_EQ(d.m_title, "Mod ; a semicolon stays");
  EXPECT_EQ(d.m_registryKey, "Software\\Studio\\Mod");
  // ../src/Readme.txt is taken from the folder pkg, which makes it src/Readme.txt below the
  // temporary folder.
  EXPECT_EQ(d.m_infoSource, m_temp / "src/Readme.txt");
  EXPECT_TRUE(d.m_allowOverwriteNewer);
  ASSERT_EQ(d.m_files.size(), 2u);
  EXPECT_EQ(d.m_files[0], (PackerInternalInfo::PackageSource{"alpha", m_temp / "pkg/single.txt", ""}));
  EXPECT_EQ(d.m_files[1], (PackerInternalInfo::PackageSource{"zeta", m_temp / "src/data", "Data"}));
}

TEST_F(PackageDescriptionTest, SavedTextLoadsBackAndSavesAgainByteForByte) {
  const PackageDescription d = Loaded(kHandWritten);
  std::string error;
  ASSERT_TRUE(d.Save(m_temp / "pkg/saved.ini", error)) << error;
  // The file is saved to pkg, the folder the description came from, so the relative sources read
  // as they did before. Order, spacing and the spelling of yes take the fixed form.
  EXPECT_EQ(m_temp.Read("pkg/saved.ini"), kSaved);
  PackageDescription again;
  ASSERT_EQ(again.Load(m_temp / "pkg/saved.ini", error), PackageDescription::Load_Ok) << error;
  // Equal fields and, after the second save, equal bytes together show that saving loses nothing
  // and that its output no longer changes.
  EXPECT_EQ(again, d);
  ASSERT_TRUE(again.Save(m_temp / "pkg/saved.ini", error));
  EXPECT_EQ(m_temp.Read("pkg/saved.ini"), kSaved);

  // Saved elsewhere, sources stay where they are.
  m_temp.MakeFolder("other/deeper");
  ASSERT_TRUE(d.Save(m_temp / "other/deeper/mod.ini", error)) << error;
  ASSERT_EQ(again.Load(m_temp / "other/deeper/mod.ini", error), PackageDescription::Load_Ok);
  EXPECT_EQ(again, d);
  // From other/deeper two steps up lead to the temporary folder, so src/data has to be written as
  // ../../src/data to name the same folder as before.
  EXPECT_NE(m_temp.Read("other/deeper/mod.ini").find("source = ../../src/data\n"), std::string::npos);
}

TEST_F(PackageDescriptionTest, TextsThatWouldNotReadBackAreNotSaved) {
  const struct {
    std::string title;
    const char* error;
  } cases[] = {
      {"two\nlines", "[package] title cannot be saved: it holds a line break"},
      {" padded", "[package] title cannot be saved: it starts or ends with a space"},
      {std::string(1100, 't'), "[package] title cannot be saved: it is longer than a line of the file may be"},
  };
  // Each case starts from a valid description and changes the title alone, so the error can only
  // come from the title.
  for (const auto& c : cases) {
    PackageDescription d = Loaded(kHandWritten);
    d.m_title = c.title;
    std::string text, error;
    EXPECT_FALSE(d.SaveText(m_temp.Path(), text, error));
    EXPECT_EQ(error, c.error);
  }
  PackageDescription d = Loaded(kHandWritten);
  // The copy has the label alpha too, and both would be saved under the same section heading.
  d.m_files.push_back(d.m_files[0]);
  std::string text, error;
  EXPECT_FALSE(d.SaveText(m_temp.Path(), text, error));
  EXPECT_EQ(error, "two sections [file:alpha]");
}

// A label is the last part of the path in lower case, with spaces turned into underscores. Mod
// Data.big and mod data.big both give mod_data.big, so the second one gets -2. Assets is added
// last but comes first, as the list is kept in label order.
TEST_F(PackageDescriptionTest, AddedSourcesGetUniqueLabelsInLabelOrder) {
  PackageDescription d;
  d.AddSource("/games/Mod Data.big", "");
  d.AddSource("/other/mod data.big", "Data");
  d.AddSource("/games/Assets", "Assets");
  std::vector<std::string> labels;
  for (const auto& file : d.m_files) labels.push_back(file.m_label);
  EXPECT_EQ(labels, (std::vector<std::string>{"assets", "mod_data.big", "mod_data.big-2"}));
}

TEST_F(PackageDescriptionTest, MistakesAreNamedAsPackNamesThem) {
  // A file section that is correct by itself, as the last case shows with "(none)". It is added to
  // most cases so that the mistake under test is the one reported, not the lack of a file to pack.
  const std::string tail = "[file:a]\nsource = single.txt\n";
  // A FIFO, or on Windows the null device.
  const std::string special = kOnWindows ? "\\\\.\\NUL" : m_temp / "pkg/fifo.dat";
  // The FIFO has to exist before the cases run, or its case would report a source that was not
  // found. The null device on Windows needs no such step.
  if (!kOnWindows) m_temp.MakeFifo("pkg/fifo.dat");
  // Some mistakes depend on another section: the version 'one' is refused here because a version
  // file is asked for, and a destination folder because a registry key is given as well.
  const std::pair<std::string, std::string> cases[] = {
      {"[package]\ncolour = red\n" + tail, "unknown key [package] colour"},
      {"[extras]\n" + tail, "unknown section [extras]"},
      {"[version_file]\nname = v.ver\nallow_overwrite_newer = maybe\n" + tail,
       "[version_file] allow_overwrite_newer must be yes or no, not 'maybe'"},
      {"[package]\nversion = one\n[version_file]\nname = v.ver\n" + tail,
       "[package] version 'one' is not a version (major.minor.build), which a version file needs"},
      {"[destination]\nfolder = a\nregistry_key = k\nregistry_root = HKEY_USERS\n" + tail,
       "[destination] names a folder or a registry key, not both"},
      {"[destination]\nregistry_key = k\nregistry_root = HKEY_NOWHERE\n" + tail,
       "[destination] registry_root must be one of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, "
       "HKEY_USERS, HKEY_CURRENT_CONFIG"},
      {"[destination]\nfolder = a*b\n" + tail, "[destination] folder is not a valid folder: 'a*b'"},
      {"[info]\nlabel = Read:\n" + tail, "[info] needs a source file"},
      {"[shortcut]\nname = x.desktop\n" + tail,
       "[shortcut] needs a target and a name, and folders the package format accepts"},
      // The reader refuses them: they would become names on disk and lines of a desktop entry.
      {"[version_file]\nname = v\x01.ver\n" + tail, "[version_file] name and folder must not hold control characters"},
      {"[shortcut]\ntarget = a.exe\nname = Play\x1b[2J\n" + tail,
       "[shortcut] target, name, folders and arguments must not hold control characters"},
      {"[shortcut]\ntarget = a.exe\nname = Play\narguments = -x\x7f\n" + tail,
       "[shortcut] target, name, folders and arguments must not hold control characters"},
      {"[file:a]\nfolder = x\n", "[file:a] source is missing"},
      {"[file:a]\nsource = nowhere\n", "[file:a] source not found: " + m_temp / "pkg/nowhere"},
      {"[file:a]\nsource = " + special + "\n", "[file:a] source is not a regular file: " + special},
      {"[file:a]\nsource = single.txt\nfolder = ../up\n",
       "[file:a] folder is not a folder inside the destination: '../up'"},
      {"[package]\ntitle = t\n", "the description names no file to pack"},
      {tail + "[file:b]\nsource = single.txt\n",
       "two files would be installed as 'single.txt' (one of them is " + m_temp / "pkg/single.txt" + ")"},
      {tail, "(none)"},
  };
  for (const auto& [text, mistake] : cases) EXPECT_EQ(Mistake(text), mistake) << text;

  PackageDescription d;
  std::string error;
  // A file that is not there has a result of its own, which lets a caller tell it apart from a
  // description with mistakes in it.
  EXPECT_EQ(d.Load(m_temp / "pkg/none.ini", error), PackageDescription::Load_Unreadable);
}

TEST_F(PackageDescriptionTest, EmptyFilesAreLeftOutWithAWarning) {
  m_temp.Write("pkg/data/empty.txt", "");
  m_temp.Write("pkg/data/full.txt", "full");
  const PackageDescription d = Loaded("[file:d]\nsource = data\nfolder = D\n");
  PIPackage package(PIPackage::Role_Writer);
  std::vector<std::string> warnings;
  std::string error;
  // Fill still succeeds with an empty file in the folder; the caller hears of it only through the
  // warning callback.
  ASSERT_TRUE(d.Fill(package, [&](const std::string& text) { warnings.push_back(text); }, error)) << error;
  EXPECT_EQ(warnings, std::vector<std::string>{"warning: " + m_temp / "pkg/data/empty.txt" +
                                               " is empty and left out: a package cannot hold empty files"});
  ASSERT_EQ(package.Files().size(), 1u);
  EXPECT_EQ(package.Files()[0].folder, u"D\\");
}

// A folder pack cannot read would leave its files out of the package without a word.
TEST_F(PackageDescriptionTest, AFolderThatCannotBeReadFailsThePack) {
  SKIP_ON_WINDOWS(kNoUnreadableFolders);
  m_temp.Write("pkg/data/full.txt", "full");
  m_temp.Write("pkg/data/locked/inside.txt", "inside");
  // Without permissions the folder can be neither listed nor entered, but root is not bound by
  // them, so the description has to be processed as an ordinary user.
  std::filesystem::permissions(m_temp / "pkg/data/locked", std::filesystem::perms::none);
  const std::string expected = "cannot read the folder " + m_temp / "pkg/data/locked";
  const std::string description = m_temp.Write("pkg/bad.ini", "[file:d]\nsource = data\n");
  // The lambda hands back just a number, so the message is compared inside it, and the expected
  // text is printed if the check fails.
  EXPECT_EQ(RunUnprivileged([&] { return MistakeIn(description) == expected ? kUnprivilegedPassed : 0; }),
            kUnprivilegedPassed)
      << expected;
}

}  // namespace
