/*
 * Reads, extracts and writes packages, which hold the files' data, then a table of contents, a
 * format version and a signature. A reader starts with ReadTOC, which checks the end of the file,
 * parses the table and remembers the path that GetFirstInfoText and ExtractFiles open again. A
 * writer is filled through the setters and AddFileRecord; PackFiles then copies the data, which
 * settles each record's offset, and writes the table from those records. ParseTOC takes the fields
 * in the reverse of the order WriteTOC puts them, so a change to one needs the same change in the
 * other.
 */
#include "package/PIPackage.h"

#include "host/DestinationFolder.h"
#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/HostPath.h"
#include "host/NewFile.h"
#include "package/CurrentFolderScope.h"
#include "package/PIException.h"
#include "package/PackageFormat.h"
#include "package/PathNames.h"
#include "package/TocReader.h"
#include "package/TocWriter.h"
#include "host/WideText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace PackerInternalInfo {

namespace {

// Sizes and offsets are stored in 32 bits, so this bounds both: 4294967295.
constexpr int64_t kLargestFile = std::numeric_limits<uint32_t>::max();

// The first bytes of a script ("#!") and of a program (ELF).
constexpr std::array<unsigned char, 2> kScriptSignature = {'#', '!'};
constexpr std::array<unsigned char, 4> kExecutableSignature = {0x7f, 'E', 'L', 'F'};

[[noreturn]] void Corrupted() { throw PIException("Unpacker file is corrupted"); }

// Holds a byte-range lock of a file and releases it however the copy ends.
class RangeLock {
 public:
  RangeLock(host::File& file, uint64_t offset, uint64_t length)
      : m_file(file), m_offset(offset), m_length(length), m_locked(file.LockRange(offset, length)) {}
  ~RangeLock() { Unlock(); }
  RangeLock(const RangeLock&) = delete;
  RangeLock& operator=(const RangeLock&) = delete;

  bool Locked() const { return m_locked; }
  // The copy calls this itself to learn whether the release worked, which the destructor cannot
  // report. Clearing m_locked first keeps the destructor from releasing a second time.
  bool Unlock() {
    if (!m_locked) return true;
    m_locked = false;
    return m_file.UnlockRange(m_offset, m_length);
  }

 private:
  // A reference, so the file must outlive the lock.
  host::File& m_file;
  uint64_t m_offset;
  uint64_t m_length;
  bool m_locked;
};

// An empty folder stays empty, as it stands for the destination itself; a lone backslash would
// name a root instead.
std::u16string WithTrailingBackslash(std::u16string folder) {
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder.push_back(u'\\');
  return folder;
}

}  // namespace

PIPackage::PIPackage(Role role) : m_role(role) {}

// Answers false for unusable arguments or a file that cannot be opened, and throws PIException
// once the opened file proves to be no readable package.
bool PIPackage::ReadTOC(const std::u16string& name, const std::u16string& folder) {
  if (m_role != Role_Reader || name.empty() || !IsValidPathName(folder)) return false;
  const std::u16string joined = JoinPathName(folder, name);
  if (joined.size() > host::kMaxPath) return false;
  host::File file;
  if (file.Open(ToHostPath(joined), host::Disposition::ReadExisting) != host::OpenResult::Ok) return false;
  // The signature comes first, so that a file that is no package at all is called corrupted rather
  // than of another version.
  CheckSignature(file);
  CheckFormatVersion(file);

  // Parsed aside, so that a damaged package leaves this object as it was.
  PIPackage parsed(Role_Reader);
  parsed.ParseTOC(file);
  file.Close();
  parsed.m_packagePath = joined;
  // The move below replaces each member, so the progress settings made before reading are carried
  // over by hand.
  parsed.m_progressCallback = m_progressCallback;
  parsed.m_progressInterval = m_progressInterval;
  parsed.m_progressUser = m_progressUser;
  *this = std::move(parsed);
  return true;
}

// The signature is the very last thing in the file, so it is found from the end whatever stands
// before it.
void PIPackage::CheckSignature(host::File& file) {
  const int64_t size = file.Size();
  unsigned char signature[kPackageSignature.size()];
  if (size < static_cast<int64_t>(sizeof signature) || !file.Seek(static_cast<uint64_t>(size) - sizeof signature) ||
      !ReadBlock(file, signature, sizeof signature)) {
    Corrupted();
  }
  if (!std::equal(kPackageSignature.begin(), kPackageSignature.end(), signature)) Corrupted();
}

// The version field opens the trailer and the signature closes it, as PackFiles writes them.
void PIPackage::CheckFormatVersion(host::File& file) {
  const int64_t size = file.Size();
  char version[kFormatVersionSize];
  if (size < static_cast<int64_t>(kTrailerSize) || !file.Seek(static_cast<uint64_t>(size) - kTrailerSize) ||
      !ReadBlock(file, version, sizeof version)) {
    Corrupted();
  }
  // Ends the text inside the buffer even if the file holds no null there; the comparison below
  // reads up to one.
  version[kFormatVersionSize - 1] = '\0';
  if (kFormatVersion != version) throw PIException("Unpacker file version mismatch");
}

// Each optional group is announced by its flag, and its fields are in the table only if the flag
// is set. Reading them regardless would take the following fields for them.
void PIPackage::ParseTOC(host::File& file) {
  const int64_t fileSize = file.Size();
  if (fileSize < 0) Corrupted();
  TocReader toc(file, static_cast<uint64_t>(fileSize), kTrailerSize);
  m_caption = toc.ReadString();
  m_title = toc.ReadString();
  m_version = toc.ReadString();
  m_subtitle = toc.ReadString();
  m_link = toc.ReadString();
  m_hasVersionFile = toc.ReadFlag();
  if (m_hasVersionFile) {
    m_allowOverwriteNewer = toc.ReadFlag();
    m_versionFileFolder = toc.ReadString();
    m_versionFileName = toc.ReadString();
  }
  m_hasInfoFile = toc.ReadFlag();
  if (m_hasInfoFile) {
    m_needsAgreement = toc.ReadFlag();
    m_infoLabel = toc.ReadString();
    m_agreementText = toc.ReadString();
    m_infoFile = toc.ReadRecord();
  }
  m_useRegistry = toc.ReadFlag();
  m_destination = toc.ReadString();
  if (m_useRegistry) {
    m_registryValue = toc.ReadString();
    m_registryRoot = toc.ReadInteger();
  }
  m_hasShortcut = toc.ReadFlag();
  if (m_hasShortcut) {
    m_shortcutTargetName = toc.ReadString();
    m_shortcutTargetFolder = toc.ReadString();
    m_shortcutName = toc.ReadString();
    m_shortcutFolder = toc.ReadString();
    m_shortcutArguments = toc.ReadString();
  }
  const uint32_t count = toc.ReadInteger();
  // Each record takes at least kMinRecordBytes of the bytes still ahead, so a larger count cannot
  // be true. Checked before reserve, which would otherwise allocate whatever a damaged count asks
  // for.
  if (count > toc.Start() / kMinRecordBytes) Corrupted();
  m_files.clear();
  m_files.reserve(count);
  for (uint32_t i = 0; i < count; ++i) m_files.push_back(toc.ReadRecord());

  // File data lies between the start of the file and the start of the TOC, and no two
  // records share a byte of it or a name.
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  ranges.reserve(m_files.size() + 1);
  for (const PIFileRecord* record : Records()) {
    if (AnyControlCharacter({record->name, record->folder})) Corrupted();
    // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 ends at 0x100000010, where 32 bits would
    // wrap to 0x10 and pass the check below.
    const uint64_t end = uint64_t{record->offset} + record->size;
    if (end > toc.Start()) Corrupted();
    // An empty record covers no byte and so cannot overlap; DoExtractFile refuses it later.
    if (record->size != 0) ranges.emplace_back(record->offset, end);
  }
  std::sort(ranges.begin(), ranges.end());
  // Once sorted by start, it is enough to compare neighbours. Ends are exclusive: 0 to 10 and 10
  // to 20 pass, 0 to 10 and 9 to 20 do not.
  for (size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) Corrupted();
  }
  if (FindDuplicateRecord() != nullptr) Corrupted();
  // These become names on disk and lines of a desktop entry.
  if (AnyControlCharacter({m_versionFileName, m_versionFileFolder, m_shortcutTargetName, m_shortcutTargetFolder,
                           m_shortcutName, m_shortcutFolder, m_shortcutArguments}))
    Corrupted();
}

// The info file, if there is one, comes first. The pointers lead into this object, so adding a
// file or assigning to the package makes them stale.
std::vector<const PIFileRecord*> PIPackage::Records() const {
  std::vector<const PIFileRecord*> records;
  records.reserve(m_files.size() + 1);
  if (m_hasInfoFile) records.push_back(&m_infoFile);
  for (const PIFileRecord& record : m_files) records.push_back(&record);
  return records;
}

// Answers the later of two records with the same path, or null if there are none. Only A to Z are
// folded, so Bin\A.txt meets bin\a.TXT, while accented letters must match exactly.
const PIFileRecord* PIPackage::FindDuplicateRecord() const {
  std::set<std::u16string> paths;
  for (const PIFileRecord* record : Records()) {
    // Places differing only in case are one file on the disks packages are made for.
    std::u16string path = RecordPath(record->folder, record->name);
    for (char16_t& c : path) c = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    if (!paths.insert(std::move(path)).second) return record;
  }
  return nullptr;
}

bool PIPackage::GetInfoLabel(std::u16string& label) const {
  if (!m_hasInfoFile) return false;
  label = m_infoLabel;
  return true;
}

bool PIPackage::GetAgreementText(std::u16string& text) const {
  if (!m_hasInfoFile || !m_needsAgreement) return false;
  text = m_agreementText;
  return true;
}

// Fills the buffer with the start of the info file, at most length bytes. No terminator is added
// and the count is not reported, so the caller has to allow for a text shorter than its buffer.
bool PIPackage::GetFirstInfoText(void* buffer, uint32_t length) const {
  if (m_role != Role_Reader || !m_hasInfoFile || buffer == nullptr || length == 0 || m_packagePath.empty()) {
    return false;
  }
  host::File file;
  if (file.Open(ToHostPath(m_packagePath), host::Disposition::ReadExisting) != host::OpenResult::Ok) return false;
  return file.Seek(m_infoFile.offset) && ReadBlock(file, buffer, std::min(m_infoFile.size, length));
}

// A null pointer skips that value.
void PIPackage::GetDestination(std::u16string* destination, std::u16string* registryValue,
                               uint32_t* registryRoot) const {
  if (destination != nullptr) *destination = m_destination;
  if (registryValue != nullptr) *registryValue = m_registryValue;
  if (registryRoot != nullptr) *registryRoot = m_registryRoot;
}

// ExtractFiles takes a total of 0 for an empty package; with wrapping, two files of 2 GiB would
// add up to just that.
uint32_t PIPackage::TotalSize() const {
  // The last record may end past 4 GiB; the sum saturates rather than wraps.
  uint64_t total = m_hasInfoFile ? m_infoFile.size : 0;
  for (const PIFileRecord& record : m_files) total += record.size;
  return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

// A null callback is ignored and leaves an earlier one in place.
void PIPackage::SetProgressCallback(ProgressCallback callback, uint32_t interval, void* user) {
  if (callback == nullptr) return;
  m_progressCallback = callback;
  m_progressUser = user;
  // Rounded down to whole chunks, and to one at least. CopyFileData counts in chunks and tests the
  // count modulo this, so an uneven interval would rarely match and zero would divide by zero: two
  // and a half chunks become two, 0 becomes one.
  m_progressInterval = std::max(kCopyChunk, interval - interval % kCopyChunk);
}

// Problems the user can act on are thrown with a text; the others answer false. Either way the
// scope object below takes the process back to its folder.
bool PIPackage::ExtractFiles(const std::u16string& destination) {
  if (m_role != Role_Reader) return false;
  if (!IsValidPathName(destination)) throw PIException("Invalid destination path name: " + host::ToNarrow(destination));
  if (m_packagePath.empty() || destination.size() > host::kMaxPath) return false;
  if (TotalSize() == 0) throw PIException("Nothing to extract");

  host::File package;
  // Opened before the current folder changes, since a relative package path would lead elsewhere
  // afterwards.
  if (package.Open(ToHostPath(m_packagePath), host::Disposition::ReadExisting) != host::OpenResult::Ok) return false;
  CurrentFolderScope currentFolder;
  if (!currentFolder.Remembered()) return false;
  if (!CreatePath(destination)) throw PIException("Failed to open or create " + host::ToNarrow(destination));
  if (!currentFolder.Enter(ToHostPath(destination))) throw PIException("Failed to access " + host::ToNarrow(destination));

  // A file that fails is named, and the others are still extracted.
  std::string failures;
  // The current folder is now the destination, which DoExtractFile relies on.
  for (const PIFileRecord* record : Records()) {
    if (DoExtractFile(*record, package)) continue;
    if (!failures.empty()) failures += '\n';
    failures += "Failed to extract ";
    failures += host::ToNarrow(record->name);
  }
  if (!failures.empty()) throw PIException(failures);
  package.Close();
  // Called here rather than left to the destructor, so that failing to return is reported.
  return currentFolder.Restore();
}

// Needs the current folder to be the destination, as it opens "." to create the file below it. A
// false answer comes before Commit or from it.
bool PIPackage::DoExtractFile(const PIFileRecord& record, host::File& packageFile) {
  if (m_role != Role_Reader || record.size == 0 || record.name.empty()) return false;
  if (!IsValidPathName(record.folder)) return false;
  const std::u16string folder = WithTrailingBackslash(record.folder);
  // A package names files only below the destination.
  if (!IsPlainFileName(record.name) || !StaysInside(folder)) return false;

  // Written beside its name and put in place when complete, never through a link.
  const std::u16string displayPath = folder + record.name;
  host::DestinationFolder destination;
  host::NewFile output;
  if (!destination.Open(".") || !destination.CreateFile(ToHostPath(displayPath), output)) return false;
  // Each record seeks to its own data, so the order of the records does not matter.
  if (!packageFile.Seek(record.offset)) return false;
  if (!CopyFileData(output.Contents(), packageFile, displayPath, record.size)) return false;
  // Done before Commit, while the file is still open. This moves the package's position again,
  // which the next record's seek sets anew.
  MarkRunnable(record, packageFile, output.Contents());
  return output.Commit();
}

void PIPackage::MarkRunnable(const PIFileRecord& record, host::File& packageFile, host::File& output) const {
  // Both sides are brought to the same form, folder with a trailing backslash and then the name;
  // unlike in FindDuplicateRecord, case counts.
  const bool shortcutTarget =
      m_hasShortcut && WithTrailingBackslash(record.folder) + record.name ==
                           JoinPathName(WithTrailingBackslash(m_shortcutTargetFolder), m_shortcutTargetName);
  // Zeroed because a file shorter than four bytes fills only part of it: a file of just "#" is
  // compared as "#" and a null, and does not pass for a script.
  std::array<unsigned char, kExecutableSignature.size()> head{};
  const bool looksRunnable =
      packageFile.Seek(record.offset) &&
      ReadBlock(packageFile, head.data(), std::min(record.size, static_cast<uint32_t>(head.size()))) &&
      (std::equal(kScriptSignature.begin(), kScriptSignature.end(), head.begin()) ||
       std::equal(kExecutableSignature.begin(), kExecutableSignature.end(), head.begin()));
  // A file that cannot be marked is still extracted; only starting it may fail.
  if (shortcutTarget || looksRunnable) output.AllowExecution();
}

// An empty path means the current folder, so there is nothing to make and the answer is true.
bool PIPackage::CreatePath(const std::u16string& path) {
  if (!IsValidPathName(path) || path.size() > host::kMaxPath) return false;
  return path.empty() || host::CreateFolders(ToHostPath(path));
}

// Copies size bytes between the two files' current positions, so the caller seeks both first. The
// stretch of output about to be written stays locked until the copy ends.
bool PIPackage::CopyFileData(host::File& output, host::File& input, const std::u16string& displayPath, uint32_t size) {
  if (!output.IsOpen() || !input.IsOpen() || size == 0) return false;
  std::vector<unsigned char> buffer(kCopyChunk);
  const int64_t start = output.Tell();
  if (start < 0) return false;
  RangeLock lock(output, static_cast<uint64_t>(start), size);
  if (!lock.Locked()) return false;

  uint32_t copied = 0;
  while (copied < size) {
    // The last block is whatever remains, so copied reaches size exactly and cannot overflow.
    const uint32_t block = std::min(kCopyChunk, size - copied);
    if (!ReadBlock(input, buffer.data(), block) || !WriteBlock(output, buffer.data(), block)) return false;
    copied += block;
    // The second test gives a last call at the full size, even if that is no multiple of the
    // interval.
    if (m_progressCallback != nullptr && (copied % m_progressInterval == 0 || copied == size)) {
      m_progressCallback(displayPath, copied, size, m_progressUser);
    }
  }
  // A failed release fails the copy too.
  return lock.Unlock();
}

bool PIPackage::ReadBlock(host::File& file, void* buffer, uint32_t count) {
  return host::ReadExactly(file, buffer, count);
}

bool PIPackage::WriteBlock(host::File& file, const void* buffer, uint32_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  // Write may take fewer bytes than offered, so the rest is offered again. An answer of 0 counts
  // as failure, or the loop would never end; a count of 0 succeeds without writing.
  for (uint32_t done = 0; done < count;) {
    const int64_t n = file.Write(bytes + done, count - done);
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

// Like the other setters, does nothing on a reader, so what ReadTOC parsed stays as it was read.
void PIPackage::SetCaption(const std::u16string& caption) {
  if (m_role == Role_Writer) m_caption = caption;
}

void PIPackage::SetTitle(const std::u16string& title) {
  if (m_role == Role_Writer) m_title = title;
}

void PIPackage::SetVersion(const std::u16string& version) {
  if (m_role == Role_Writer) m_version = version;
}

void PIPackage::SetSubtitle(const std::u16string& subtitle) {
  if (m_role == Role_Writer) m_subtitle = subtitle;
}

void PIPackage::SetLink(const std::u16string& link) {
  if (m_role == Role_Writer) m_link = link;
}

void PIPackage::SetVersionFile(bool enable, bool allowOverwriteNewer, const std::u16string& fileName,
                               const std::u16string& folder) {
  if (m_role != Role_Writer) return;
  // Unusable names switch the version file off rather than report an error. WriteTOC then leaves
  // its fields out, so the older values still held do no harm. Control characters are refused
  // because ParseTOC rejects a package that has them here.
  m_hasVersionFile = enable && !fileName.empty() && IsValidPathName(folder) && !AnyControlCharacter({fileName, folder});
  if (!m_hasVersionFile) return;
  m_allowOverwriteNewer = allowOverwriteNewer;
  m_versionFileName = fileName;
  m_versionFileFolder = folder;
}

void PIPackage::SetInfoFile(bool enable, bool agreementNeeded, const std::u16string& label,
                            const std::u16string& agreementText, const std::u16string& fileName,
                            const std::u16string& folder, const std::u16string& sourcePath) {
  if (m_role != Role_Writer) return;
  PIFileRecord record;
  // Filled aside: if the source cannot be used, the info file is switched off and m_infoFile keeps
  // its old content.
  m_hasInfoFile = enable && DoFillFileInfo(fileName, folder, sourcePath, record);
  m_needsAgreement = m_hasInfoFile && agreementNeeded;
  if (!m_hasInfoFile) return;
  m_infoLabel = label;
  m_infoFile = record;
  m_agreementText = m_needsAgreement ? agreementText : std::u16string();
}

void PIPackage::SetDestination(bool useRegistry, const std::u16string& destination, const std::u16string& registryValue,
                               uint32_t registryRoot) {
  if (m_role != Role_Writer) return;
  m_useRegistry = useRegistry;
  m_destination = destination;
  if (!useRegistry) return;
  m_registryValue = registryValue;
  // A root of 0 keeps the one already held.
  if (registryRoot != 0) m_registryRoot = registryRoot;
}

void PIPackage::SetShortcut(bool enable, const std::u16string& targetName, const std::u16string& targetFolder,
                            const std::u16string& shortcutName, const std::u16string& shortcutFolder,
                            const std::u16string& arguments) {
  if (m_role != Role_Writer) return;
  // As with the version file, one bad value drops the whole shortcut without an error.
  m_hasShortcut = enable && !targetName.empty() && !shortcutName.empty() && IsValidPathName(targetFolder) &&
                  IsValidPathName(shortcutFolder) &&
                  !AnyControlCharacter({targetName, targetFolder, shortcutName, shortcutFolder, arguments});
  if (!m_hasShortcut) return;
  m_shortcutTargetName = targetName;
  m_shortcutTargetFolder = targetFolder;
  m_shortcutName = shortcutName;
  m_shortcutFolder = shortcutFolder;
  m_shortcutArguments = arguments;
}

bool PIPackage::AddFileRecord(const std::u16string& name, const std::u16string& folder,
                              const std::u16string& sourcePath) {
  PIFileRecord record;
  if (!DoFillFileInfo(name, folder, sourcePath, record)) return false;
  m_files.push_back(std::move(record));
  return true;
}

// Checks and fills a record without opening the source. The size is provisional and the offset a
// placeholder until DoPackFile sets both.
bool PIPackage::DoFillFileInfo(const std::u16string& name, const std::u16string& folder,
                               const std::u16string& sourcePath, PIFileRecord& record) const {
  // The reader refuses names it could not create below the destination; do not write them.
  if (m_role != Role_Writer || !IsPlainFileName(name) || !IsValidPathName(folder) || AnyControlCharacter({folder}))
    return false;
  // The folder gets the form records are stored in: a/b becomes a\b\. The length check below
  // counts that last backslash too.
  std::u16string recordFolder = WithTrailingBackslash(folder);
  std::replace(recordFolder.begin(), recordFolder.end(), u'/', u'\\');
  if (sourcePath.size() > host::kMaxPath || recordFolder.size() + name.size() > host::kMaxPath) return false;
  const std::string source = ToHostPath(sourcePath);
  const int64_t size = host::FileSizeOf(source);
  if (!host::IsRegularFile(source) || size < 0 || size > kLargestFile) return false;
  record.name = name;
  record.folder = recordFolder;
  record.size = static_cast<uint32_t>(size);
  record.offset = 0;
  record.sourcePath = sourcePath;
  return true;
}

bool PIPackage::PackFiles(const std::u16string& name, const std::u16string& folder) {
  if (m_role != Role_Writer || name.empty()) return false;
  host::File output;
  if (output.Open(ToHostPath(JoinPathName(folder, name)), host::Disposition::OpenOrCreateBoth) !=
      host::OpenResult::Ok) {
    return false;
  }
  return PackFiles(output);
}

// Data goes first because DoPackFile settles the offsets the table stores; version and signature
// go last because a reader looks for them at the end. DoPackFile seeks to the end, so the package
// follows whatever output already holds. A failure leaves what was written so far.
bool PIPackage::PackFiles(host::File& output) {
  if (m_role != Role_Writer) return false;
  for (PIFileRecord& record : m_files) {
    if (!DoPackFile(output, record)) return false;
  }
  if (m_hasInfoFile && !DoPackFile(output, m_infoFile)) return false;
  if (!WriteTOC(output)) return false;
  // Zero-filled, so the bytes after the version text are nulls.
  char version[kFormatVersionSize] = {};
  std::memcpy(version, kFormatVersion.data(), kFormatVersion.size());
  return WriteBlock(output, version, sizeof version) &&
         WriteBlock(output, kPackageSignature.data(), static_cast<uint32_t>(kPackageSignature.size()));
}

bool PIPackage::DoPackFile(host::File& output, PIFileRecord& record) {
  if (m_role != Role_Writer || record.name.empty() || record.size == 0) return false;
  host::File source;
  if (source.Open(ToHostPath(record.sourcePath), host::Disposition::ReadExisting) != host::OpenResult::Ok) return false;
  // Measured again, as the source may have changed since it was added; the record must match what
  // is copied now.
  const int64_t size = source.Size();
  if (size < 0 || size > kLargestFile || !output.SeekToEnd()) return false;
  // Offsets are 32-bit: the data must start within the first 4 GiB of the package.
  const int64_t end = output.Tell();
  if (end < 0 || end > kLargestFile) return false;
  record.size = static_cast<uint32_t>(size);
  record.offset = static_cast<uint32_t>(end);
  return CopyFileData(output, source, record.sourcePath, record.size);
}

// Written back to front: each flag follows the fields it governs, and the count follows the
// records, because the reader comes from the end and must know them first. For the registry, the
// root, the value, the destination and the flag are written, and read as flag, destination, value,
// root. The file records likewise come back last one first.
bool PIPackage::WriteTOC(host::File& output) const {
  if (m_role != Role_Writer) return false;
  TocWriter toc;
  for (const PIFileRecord& record : m_files) toc.WriteRecord(record);
  toc.WriteInteger(static_cast<uint32_t>(m_files.size()));
  if (m_hasShortcut) {
    toc.WriteString(m_shortcutArguments);
    toc.WriteString(m_shortcutFolder);
    toc.WriteString(m_shortcutName);
    toc.WriteString(m_shortcutTargetFolder);
    toc.WriteString(m_shortcutTargetName);
  }
  toc.WriteFlag(m_hasShortcut);
  if (m_useRegistry) {
    toc.WriteInteger(m_registryRoot);
    toc.WriteString(m_registryValue);
  }
  toc.WriteString(m_destination);
  toc.WriteFlag(m_useRegistry);
  if (m_hasInfoFile) {
    toc.WriteRecord(m_infoFile);
    toc.WriteString(m_agreementText);
    toc.WriteString(m_infoLabel);
    toc.WriteFlag(m_needsAgreement);
  }
  toc.WriteFlag(m_hasInfoFile);
  if (m_hasVersionFile) {
    toc.WriteString(m_versionFileName);
    toc.WriteString(m_versionFileFolder);
    toc.WriteFlag(m_allowOverwriteNewer);
  }
  toc.WriteFlag(m_hasVersionFile);
  toc.WriteString(m_link);
  toc.WriteString(m_subtitle);
  toc.WriteString(m_version);
  toc.WriteString(m_title);
  toc.WriteString(m_caption);
  return output.SeekToEnd() && WriteBlock(output, toc.Bytes().data(), static_cast<uint32_t>(toc.Bytes().size()));
}

}  // namespace PackerInternalInfo
