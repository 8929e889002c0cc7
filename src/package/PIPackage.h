#pragma once

#include "package/PIFileRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {
class File;
}

namespace PackerInternalInfo {

// Called between two chunks of a copy with the path shown for the file, the bytes
// of it copied so far, its size and the value given to SetProgressCallback. It may
// throw a PIException, which ends the running copy (and ExtractFiles) unchanged.
using ProgressCallback = void (*)(const std::u16string& displayPath, uint32_t copied, uint32_t size, void* user);

// A self-extracting package: the description shown by the extractor, where its
// files go and the files themselves. A reader parses it from the end of a package
// file and extracts it; a writer collects it and appends it to a copy of the
// extractor. Operations of the other role do nothing and report failure.
// Paths given to it are host paths; folders of records use '\'.
class PIPackage {
 public:
  enum Role { Role_Reader = 0, Role_Writer = 1 };

  explicit PIPackage(Role role);

  Role GetRole() const { return m_role; }

  // Reader. Opens folder + name, checks the trailer and parses the TOC. False when
  // the path is unusable or cannot be opened; throws PIException "Unpacker file is
  // corrupted" or "Unpacker file version mismatch", leaving this object unchanged.
  // Records whose data overlap, that share a place (without regard to case), or whose
  // names or folders hold a control character make a package corrupted, and so does a
  // control character in the version file's or the shortcut's names and arguments.
  bool ReadTOC(const std::u16string& name, const std::u16string& folder);
  const std::u16string& PackagePath() const { return m_packagePath; }

  bool HasInfoFile() const { return m_hasInfoFile; }
  bool NeedsAgreement() const { return m_needsAgreement; }
  bool UsesRegistry() const { return m_useRegistry; }
  bool GetInfoLabel(std::u16string& label) const;
  bool GetAgreementText(std::u16string& text) const;
  uint32_t GetInfoTextSize() const { return m_hasInfoFile ? m_infoFile.size : 0; }
  // Reads min(info size, length) bytes of the info file from the package file.
  bool GetFirstInfoText(void* buffer, uint32_t length) const;
  // Each output is optional.
  void GetDestination(std::u16string* destination, std::u16string* registryValue, uint32_t* registryRoot) const;
  // Bytes of every listed file plus the info file.
  uint32_t TotalSize() const;

  // Ignored without a callback. The interval is cut down to a multiple of the copy
  // chunk, and is at least one chunk.
  void SetProgressCallback(ProgressCallback callback, uint32_t interval, void* user);

  // Extraction into destination (a host path): the info file, then every record in
  // list order. False for the quiet failures; PIException with the text for the
  // user otherwise. A record that fails is left out and the others are extracted;
  // then the exception names each failed record on a line "Failed to extract NAME".
  // The current folder is the destination while it runs and is restored afterwards,
  // also when an exception leaves.
  bool ExtractFiles(const std::u16string& destination);
  // Writes one record below the current folder, never following a link there: the
  // file is written beside its name and replaces whatever stood there (a read-only
  // file, a link, a FIFO) only once complete. Refuses names with separators, folders
  // that would lead outside the current folder, and folders that are links on disk.
  bool DoExtractFile(const PIFileRecord& record, host::File& packageFile);
  // Creates every missing folder of a path (a destination the user chose).
  static bool CreatePath(const std::u16string& path);

  // Both roles. Copies size bytes from the input's position to the output's under a
  // byte-range lock of the output, in chunks, reporting progress.
  bool CopyFileData(host::File& output, host::File& input, const std::u16string& displayPath, uint32_t size);
  // Transfer exactly count bytes; a failure, an end of file or a full device is false.
  static bool ReadBlock(host::File& file, void* buffer, uint32_t count);
  static bool WriteBlock(host::File& file, const void* buffer, uint32_t count);

  // Writer.
  void SetCaption(const std::u16string& caption);
  void SetTitle(const std::u16string& title);
  void SetVersion(const std::u16string& version);
  void SetSubtitle(const std::u16string& subtitle);
  void SetLink(const std::u16string& link);
  // The group is kept only with a file name and a valid folder.
  void SetVersionFile(bool enable, bool allowOverwriteNewer, const std::u16string& fileName,
                      const std::u16string& folder);
  // The group is kept only when the info file's record can be filled.
  void SetInfoFile(bool enable, bool agreementNeeded, const std::u16string& label, const std::u16string& agreementText,
                   const std::u16string& fileName, const std::u16string& folder, const std::u16string& sourcePath);
  void SetDestination(bool useRegistry, const std::u16string& destination, const std::u16string& registryValue,
                      uint32_t registryRoot);
  // The group is kept only with both names and two valid folders.
  void SetShortcut(bool enable, const std::u16string& targetName, const std::u16string& targetFolder,
                   const std::u16string& shortcutName, const std::u16string& shortcutFolder,
                   const std::u16string& arguments);
  bool AddFileRecord(const std::u16string& name, const std::u16string& folder, const std::u16string& sourcePath);
  bool DoFillFileInfo(const std::u16string& name, const std::u16string& folder, const std::u16string& sourcePath,
                      PIFileRecord& record) const;
  // Appends every file, the TOC, the format version and the signature to folder +
  // name, which is expected to be a copy of the extractor.
  bool PackFiles(const std::u16string& name, const std::u16string& folder);
  // The same, appended to an open file.
  bool PackFiles(host::File& output);
  bool DoPackFile(host::File& output, PIFileRecord& record);
  bool WriteTOC(host::File& output) const;

  // The description, read directly.
  const std::u16string& Caption() const { return m_caption; }
  const std::u16string& Title() const { return m_title; }
  const std::u16string& Version() const { return m_version; }
  const std::u16string& Subtitle() const { return m_subtitle; }
  const std::u16string& Link() const { return m_link; }
  bool HasVersionFile() const { return m_hasVersionFile; }
  bool AllowOverwriteNewer() const { return m_allowOverwriteNewer; }
  const std::u16string& VersionFileFolder() const { return m_versionFileFolder; }
  const std::u16string& VersionFileName() const { return m_versionFileName; }
  const PIFileRecord& InfoFile() const { return m_infoFile; }
  bool HasShortcut() const { return m_hasShortcut; }
  const std::u16string& ShortcutTargetName() const { return m_shortcutTargetName; }
  const std::u16string& ShortcutTargetFolder() const { return m_shortcutTargetFolder; }
  const std::u16string& ShortcutName() const { return m_shortcutName; }
  const std::u16string& ShortcutFolder() const { return m_shortcutFolder; }
  const std::u16string& ShortcutArguments() const { return m_shortcutArguments; }
  const std::vector<PIFileRecord>& Files() const { return m_files; }
  // The info file (when there is one) and then every listed file: extraction order.
  std::vector<const PIFileRecord*> Records() const;
  // The first record whose place (see RecordPath, without regard to case) a record
  // before it already has.
  const PIFileRecord* FindDuplicateRecord() const;

 private:
  static void CheckSignature(host::File& file);
  static void CheckFormatVersion(host::File& file);
  void ParseTOC(host::File& file);
  // The format keeps no file modes: the shortcut's target, and files that start like
  // a script or a program, are given the execute permissions the umask allows.
  void MarkRunnable(const PIFileRecord& record, host::File& packageFile, host::File& output) const;

  Role m_role;
  std::u16string m_packagePath;
  ProgressCallback m_progressCallback = nullptr;
  uint32_t m_progressInterval = 0;
  void* m_progressUser = nullptr;
  std::u16string m_caption;
  std::u16string m_title;
  std::u16string m_version;
  std::u16string m_subtitle;
  std::u16string m_link;
  bool m_hasVersionFile = false;
  bool m_allowOverwriteNewer = false;
  std::u16string m_versionFileFolder;
  std::u16string m_versionFileName;
  bool m_hasInfoFile = false;
  bool m_needsAgreement = false;
  std::u16string m_infoLabel;
  std::u16string m_agreementText;
  PIFileRecord m_infoFile;
  bool m_useRegistry = false;
  std::u16string m_destination;
  std::u16string m_registryValue;
  uint32_t m_registryRoot = 0;
  bool m_hasShortcut = false;
  std::u16string m_shortcutTargetName;
  std::u16string m_shortcutTargetFolder;
  std::u16string m_shortcutName;
  std::u16string m_shortcutFolder;
  std::u16string m_shortcutArguments;
  std::vector<PIFileRecord> m_files;
};

}  // namespace PackerInternalInfo
