#include "filesystem/ArchiveBuilder.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "filesystem/ArchiveDataWriter.h"
#include "filesystem/ArchiveFileEncoder.h"
#include "filesystem/ArchiveFormat.h"
#include "filesystem/ArchiveLayout.h"
#include "filesystem/OrderedTaskPool.h"
#include "filesystem/PreviousArchive.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "platform/FormatText.h"

namespace {

constexpr uint32_t kInfo = DiagCategory("ARCI");
constexpr uint32_t kFileWarning = DiagCategory("ARCW");

// Every offset and length of the format is 32 bits wide.
constexpr uint64_t kMaxOffset = 0xFFFFFFFFu;

// Sources being encoded and encoded files waiting for the writer hold at most this.
constexpr uint64_t kEncodeBudget = uint64_t(24) << 20;
// A rebuild encodes its changed files before writing the tables when they fit in
// this, so the tables are final before any data and the hash needs no second pass.
constexpr uint64_t kEncodeAheadBudget = uint64_t(12) << 20;

enum BuildState {
  State_New,
  State_Opening,
  State_DataHeader,
  State_FileList,
  State_FileData,
  State_Hashing,
  State_Ended
};

constexpr char kArchiveTooLarge[] = "***Archive would be larger than 4 GiB";

}  // namespace

struct ArchiveBuilder::Impl {
  using File = ArchiveLayout::File;

  // One file's way into the archive; the jobs are in the order of adding.
  struct Job {
    File* file = nullptr;
    bool streamed = false;                // too long to be encoded in memory
    const FileIterator* reuse = nullptr;  // unchanged: stored bytes from the previous archive
    uint32_t reuseCRC = 0;
    FileDataHeader previousHeader;  // in front of the reused bytes
    bool encodedAhead = false;
    ArchiveFileEncoder::Result result = ArchiveFileEncoder::Result_Encoded;
    ArchiveFileEncoder::Encoded encoded;
  };

  explicit Impl(std::string filename) : m_Filename(std::move(filename)), m_writer(m_Filename) {}

  std::string m_Filename;
  std::u16string m_archiveName;
  ArchiveLayout m_layout;
  ArchiveHeader m_header;
  std::vector<uint8_t> m_dataHeader;
  bool m_dataHeaderChanged = false;  // since it was written
  bool m_tablesFinal = false;        // every entry written so far was known in advance
  size_t m_nextFile = 0;
  int m_state = State_New;
  std::optional<int64_t> m_maxModificationTime;
  unsigned m_workers = OrderedTaskPool::DefaultWorkers();
  bool m_reusePrevious = true;
  bool m_upToDate = false;
  ArchiveDataWriter m_writer;
  std::vector<Job> m_jobs;
  std::unique_ptr<PreviousArchive> m_previous;
  // Last, so its workers stop before anything they use goes away.
  std::deque<ArchiveFileEncoder> m_encoders;  // a deque: encoders do not move
  std::unique_ptr<OrderedTaskPool> m_pool;

  unsigned PoolWorkers() const { return m_workers > 1 ? m_workers : 0; }

  bool Fail(bool& success, std::string& text, std::string message) {
    m_pool.reset();
    m_writer.Discard();
    m_state = State_Ended;
    success = false;
    text = std::move(message);
    return false;
  }

  bool FailReported(uint32_t category, bool& success, std::string& text, std::string message) {
    DiagCategoryMessage(category, "%s", message.c_str());
    return Fail(success, text, std::move(message));
  }

  // The header in front of a file's stored bytes, all but its CRC.
  FileDataHeader DataHeaderFor(const File& file) const {
    int64_t seconds = file.modificationTime;
    if (m_maxModificationTime) seconds = std::min(seconds, *m_maxModificationTime);
    FileDataHeader dataHeader;
    dataHeader.SetName(file.name);
    dataHeader.ModificationTime =
        static_cast<uint32_t>(std::clamp<int64_t>(seconds, 0, static_cast<int64_t>(kMaxOffset)));
    return dataHeader;
  }

  // One encoder per worker of a pool, kept from pool to pool: it holds buffers and
  // compressor state worth reusing, and threads must not own objects with destructors.
  void PrepareEncoders() {
    const unsigned slots = OrderedTaskPool::WorkerSlots(PoolWorkers());
    if (m_encoders.size() < slots) m_encoders.resize(slots);
  }

  void Encode(Job& job, unsigned worker) {
    job.result = m_encoders[worker].Encode(job.file->diskPath, job.file->ct, uint64_t(job.file->size), job.encoded);
  }

  void PlanJobs();
  void FindReusable();
  void EncodeAhead();
  void Predict();
  bool AnyReused() const;
  // Whether the previous archive holds exactly what this build would write, its hash
  // aside; the tables must be encoded.
  bool PreviousMatches() const;
  // The previous archive cannot be trusted: every file is built afresh.
  bool RestartWithoutReuse(std::string& text);
  bool StepNew(std::string& text);
  bool StepOpening(bool& success, std::string& text);
  bool StepDataHeader(bool& success, float& progress, std::string& text);
  bool StepFileList(float& progress);
  bool StepFileData(bool& success, float& progress, std::string& text);
  bool StepHashing(bool& success, float& progress, std::string& text);
  // Appends one file's header and stored bytes; on failure error holds the text to show.
  bool WriteOneFile(Job& job, std::string& error);
};

ArchiveBuilder::ArchiveBuilder(std::string_view filename, std::u16string_view archiveName)
    : m_pimpl(std::make_unique<Impl>(host::ToHostSeparators(filename))) {
  m_pimpl->m_archiveName = archiveName.substr(0, kMaxArchiveNameLength);
}

ArchiveBuilder::~ArchiveBuilder() = default;

void ArchiveBuilder::SetMaxModificationTime(int64_t seconds) { m_pimpl->m_maxModificationTime = seconds; }

void ArchiveBuilder::SetWorkerCount(unsigned count) { m_pimpl->m_workers = std::max(count, 1u); }

void ArchiveBuilder::SetReusePrevious(bool reuse) { m_pimpl->m_reusePrevious = reuse; }

int ArchiveBuilder::AddTOC(std::string_view name, std::string_view alias, std::string_view rootPath) {
  return m_pimpl->m_layout.AddTOC(name, alias, rootPath);
}

bool ArchiveBuilder::AddFile(int toc, std::string_view path, int compressionType) {
  return m_pimpl->m_layout.AddFile(toc, path, compressionType);
}

bool ArchiveBuilder::IsUpToDate() const { return m_pimpl->m_upToDate; }

bool ArchiveBuilder::BuildStep(bool& success, float& progress, std::string& text) {
  text.clear();
  progress = 0;
  Impl& m = *m_pimpl;
  switch (m.m_state) {
    case State_New:
      return m.StepNew(text);
    case State_Opening:
      return m.StepOpening(success, text);
    case State_DataHeader:
      return m.StepDataHeader(success, progress, text);
    case State_FileList:
      return m.StepFileList(progress);
    case State_FileData:
      return m.StepFileData(success, progress, text);
    case State_Hashing:
      return m.StepHashing(success, progress, text);
    default:
      success = false;
      return false;
  }
}

bool ArchiveBuilder::Impl::StepNew(std::string& text) {
  dbAssert(!m_Filename.empty());
  text = "Opening File...";
  m_state = State_Opening;
  return true;
}

bool ArchiveBuilder::Impl::StepOpening(bool& success, std::string& text) {
  if (!m_writer.Open()) return FailReported(kInfo, success, text, "***Failed to Open Archive file for Writing");
  text = "Writing Archive Header...";
  m_state = State_DataHeader;
  return true;
}

void ArchiveBuilder::Impl::PlanJobs() {
  const std::vector<File*> files = m_layout.FilesInOrderAdded();
  m_jobs.assign(files.size(), Job());
  for (size_t i = 0; i < files.size(); ++i) {
    m_jobs[i].file = files[i];
    m_jobs[i].streamed = uint64_t(files[i]->size) > ArchiveFileEncoder::kInMemoryLimit;
  }
  if (m_reusePrevious) FindReusable();
  if (m_previous) EncodeAhead();
  Predict();
}

// Files whose entry in the previous archive has the same storage type and length,
// and whose current contents have the CRC recorded there, keep their stored bytes.
// Those bytes are kept only if the previous archive's hash, taken as they are copied,
// holds at the end (StepHashing).
void ArchiveBuilder::Impl::FindReusable() {
  m_previous = PreviousArchive::Open(m_Filename);
  if (!m_previous) return;
  std::vector<size_t> candidates;
  for (size_t i = 0; i < m_jobs.size(); ++i) {
    Job& job = m_jobs[i];
    const File& file = *job.file;
    const std::string path = file.folderName.empty() ? file.name : file.folderName + "\\" + file.name;
    const FileIterator* old = m_previous->Find(m_layout.GetTOC(file.toc).name, path);
    if (old == nullptr || old->GetCompressionType() != file.ct || old->GetFileSize() != uint64_t(file.size)) continue;
    job.reuse = old;
    candidates.push_back(i);
  }
  if (candidates.empty()) {
    m_previous.reset();
    return;
  }

  // With every file a candidate, the rebuild may copy nothing at all: the previous
  // archive's hash is taken beside the checks (task 0) rather than over the copies.
  const size_t first = candidates.size() == m_jobs.size() ? 1 : 0;
  std::vector<char> unchanged(candidates.size(), 0);  // not vector<bool>: tasks write side by side
  {
    OrderedTaskPool checks(PoolWorkers(), 0, std::vector<uint64_t>(candidates.size() + first, 0), [&](size_t task, unsigned) {
      if (task < first) {
        m_previous->HashAhead();
        return;
      }
      task -= first;
      Job& job = m_jobs[candidates[task]];
      uint64_t length = 0;
      const uint64_t size = uint64_t(job.file->size);
      unchanged[task] = ArchiveFileEncoder::ContentCRC(job.file->diskPath, size, job.reuseCRC, length) &&
                        length == size && m_previous->ReadFileDataHeader(*job.reuse, job.previousHeader) &&
                        job.previousHeader.CRC == job.reuseCRC;
    });
    for (size_t task = 0; task < candidates.size() + first; ++task) checks.Wait(task);
  }
  for (size_t c = 0; c < candidates.size(); ++c) {
    if (!unchanged[c]) m_jobs[candidates[c]].reuse = nullptr;
  }
}

void ArchiveBuilder::Impl::EncodeAhead() {
  std::vector<size_t> pending;
  uint64_t memory = 0;
  for (size_t i = 0; i < m_jobs.size(); ++i) {
    const Job& job = m_jobs[i];
    if (job.file->ct == FCT_Store || job.reuse != nullptr) continue;
    // A streamed file's length is known only once it is written.
    if (job.streamed) return;
    pending.push_back(i);
    memory += ArchiveFileEncoder::MemoryFor(uint64_t(job.file->size), job.file->ct);
  }
  if (pending.empty() || memory > kEncodeAheadBudget) return;
  PrepareEncoders();
  OrderedTaskPool ahead(PoolWorkers(), memory, std::vector<uint64_t>(pending.size(), 0),
                        [&](size_t task, unsigned worker) { Encode(m_jobs[pending[task]], worker); });
  for (size_t task = 0; task < pending.size(); ++task) {
    ahead.Wait(task);
    m_jobs[pending[task]].encodedAhead = true;
  }
}

// Entries that are known before any data is written: stored files (as long as they
// keep their size), reused and encoded-ahead files. When all are, the tables are final.
void ArchiveBuilder::Impl::Predict() {
  uint64_t offset = 0;
  m_tablesFinal = true;
  for (Job& job : m_jobs) {
    const File& file = *job.file;
    std::optional<uint64_t> stored;
    if (file.ct == FCT_Store) {
      stored = uint64_t(file.size);
    } else if (job.reuse != nullptr) {
      stored = job.reuse->GetRawFileSize();
    } else if (job.encodedAhead && job.result == ArchiveFileEncoder::Result_Encoded) {
      stored = job.encoded.stored.size();
    }
    offset += FileDataHeader::Size;
    if (!stored || offset + *stored > kMaxOffset) {
      m_tablesFinal = false;
      break;
    }
    job.file->entry.DataOffset = uint32_t(offset);
    job.file->entry.StoredLength = uint32_t(*stored);
    offset += *stored;
  }
  if (m_tablesFinal) return;
  for (Job& job : m_jobs) job.file->entry.DataOffset = job.file->entry.StoredLength = 0;
}

bool ArchiveBuilder::Impl::AnyReused() const {
  return std::any_of(m_jobs.begin(), m_jobs.end(), [](const Job& job) { return job.reuse != nullptr; });
}

bool ArchiveBuilder::Impl::PreviousMatches() const {
  if (!m_previous || !m_tablesFinal) return false;
  ArchiveHeader expected = m_header;
  const ArchiveHeader& old = m_previous->GetHeader();
  std::copy(std::begin(old.FileHash), std::end(old.FileHash), expected.FileHash);
  std::copy(std::begin(old.HeaderHash), std::end(old.HeaderHash), expected.HeaderHash);
  uint8_t expectedBytes[ArchiveHeader::Size];
  uint8_t oldBytes[ArchiveHeader::Size];
  expected.Encode(expectedBytes);
  old.Encode(oldBytes);
  if (std::memcmp(expectedBytes, oldBytes, sizeof oldBytes) != 0) return false;
  for (const Job& job : m_jobs) {
    if (job.reuse == nullptr) return false;
    FileDataHeader dataHeader = DataHeaderFor(*job.file);
    dataHeader.CRC = job.reuseCRC;
    uint8_t newBytes[FileDataHeader::Size];
    uint8_t previousBytes[FileDataHeader::Size];
    dataHeader.Encode(newBytes);
    job.previousHeader.Encode(previousBytes);
    if (std::memcmp(newBytes, previousBytes, sizeof newBytes) != 0) return false;
  }
  return m_previous->ReadDataHeader() == m_dataHeader;
}

bool ArchiveBuilder::Impl::RestartWithoutReuse(std::string& text) {
  DiagCategoryMessage(kInfo, "The archive being replaced is damaged: every file is written afresh");
  m_pool.reset();
  m_previous.reset();
  m_jobs.clear();
  m_reusePrevious = false;
  m_dataHeaderChanged = false;
  text = "Opening File...";
  m_state = State_Opening;
  return true;
}

bool ArchiveBuilder::Impl::StepDataHeader(bool& success, float& progress, std::string& text) {
  // Numbering first, so that nothing is written for an archive the format cannot hold.
  uint32_t category = 0;
  if (std::string message; !m_layout.Number(category, message)) {
    return FailReported(category, success, text, std::move(message));
  }
  PlanJobs();

  DiagCategoryMessage(kInfo, "Writing Archive Header");
  m_header = ArchiveHeader::Make(m_archiveName);
  uint8_t headerBytes[ArchiveHeader::Size];
  m_header.Encode(headerBytes);
  m_dataHeader = m_layout.EncodeDataHeader();
  m_header.DataHeaderSize = static_cast<uint32_t>(m_dataHeader.size());
  m_header.DataOffset = ArchiveHeader::Size + m_header.DataHeaderSize;

  // A rebuild that would write the archive already there leaves it alone, once its
  // hash proves the stored bytes; the archive ends where its last file does.
  if (PreviousMatches()) {
    uint64_t length = 0;
    const uint64_t end = m_jobs.empty() ? m_header.DataOffset
                                        : uint64_t(m_header.DataOffset) + m_jobs.back().file->entry.DataOffset +
                                              m_jobs.back().file->entry.StoredLength;
    if (!m_previous->IsIntact(length) || length != end) return RestartWithoutReuse(text);
    DiagCategoryMessage(kInfo, "The archive is up to date");
    m_writer.Discard();
    m_previous.reset();
    m_upToDate = true;
    m_state = State_Ended;
    success = true;
    progress = 1.0f;
    text = "Archive is up to date";
    return false;
  }
  // The file's copy of the header keeps zero sizes until the hashes are written.
  if (!m_writer.Append(headerBytes, sizeof headerBytes, false) ||
      !m_writer.Append(m_dataHeader.data(), m_dataHeader.size(), m_tablesFinal)) {
    return Fail(success, text, FormatText("Error Writing File: '%s'", m_Filename.c_str()));
  }

  text = "Writing Files to Archive...";
  progress = 0.1f;
  m_state = State_FileList;
  return true;
}

bool ArchiveBuilder::Impl::StepFileList(float& progress) {
  DiagCategoryMessage(kInfo, "Writing File Data");
  DiagCategoryMessage(kInfo, "%-80s\t%-12s", "FileName", "Compression Type");
  std::vector<uint64_t> costs;
  for (const Job& job : m_jobs) {
    const bool encodes = !job.streamed && job.reuse == nullptr && !job.encodedAhead;
    costs.push_back(encodes ? ArchiveFileEncoder::MemoryFor(uint64_t(job.file->size), job.file->ct) : 0);
  }
  PrepareEncoders();
  m_pool = std::make_unique<OrderedTaskPool>(PoolWorkers(), kEncodeBudget, std::move(costs),
                                             [this](size_t i, unsigned worker) {
    Job& job = m_jobs[i];
    if (!job.streamed && job.reuse == nullptr && !job.encodedAhead) Encode(job, worker);
  });
  m_nextFile = 0;
  progress = 0.05f;
  m_state = State_FileData;
  return true;
}

bool ArchiveBuilder::Impl::StepFileData(bool& success, float& progress, std::string& text) {
  if (m_nextFile == m_jobs.size()) {
    m_pool.reset();
    text = "Calculating Archive Hash...";
    progress = 0.95f;
    m_state = State_Hashing;
    return true;
  }
  Job& job = m_jobs[m_nextFile];
  text = FormatText("Writing File: '%s'", job.file->name.c_str());
  progress = static_cast<float>(static_cast<double>(m_nextFile) / static_cast<double>(m_jobs.size()) * 0.9 + 0.05);
  DiagCategoryMessage(kInfo, "%-80s\t%-12s", job.file->name.c_str(), CompressionTypeText(job.file->ct));
  m_pool->Wait(m_nextFile);
  std::string error;
  const bool written = WriteOneFile(job, error);
  job.encoded = ArchiveFileEncoder::Encoded();
  m_pool->Release(m_nextFile);
  if (!written) return Fail(success, text, std::move(error));
  ++m_nextFile;
  return true;
}

bool ArchiveBuilder::Impl::WriteOneFile(Job& job, std::string& error) {
  File& file = *job.file;
  error = FormatText("Error Writing File: '%s'", file.name.c_str());
  const auto reportError = [&error](uint32_t category, std::string text) {
    error = std::move(text);
    DiagCategoryMessage(category, "%s", error.c_str());
    return false;
  };

  bool archiveTooLarge = false;
  const auto append = [this, &archiveTooLarge](const uint8_t* data, size_t size) {
    if (m_writer.GetPosition() + size > kMaxOffset) {
      archiveTooLarge = true;
      return false;
    }
    return m_writer.Append(data, size, true);
  };

  const uint64_t headerPosition = m_writer.GetPosition();
  FileDataHeader dataHeader = DataHeaderFor(file);
  uint8_t encodedHeader[FileDataHeader::Size];
  uint32_t fileLength = 0;
  const bool inMemory = !job.streamed && job.result != ArchiveFileEncoder::Result_TooLarge;
  if (job.reuse != nullptr || inMemory) {
    if (job.reuse == nullptr && job.result != ArchiveFileEncoder::Result_Encoded) return false;
    dataHeader.CRC = job.reuse != nullptr ? job.reuseCRC : job.encoded.crc;
    fileLength = job.reuse != nullptr ? job.reuse->GetFileSize() : job.encoded.fileLength;
    dataHeader.Encode(encodedHeader);
    if (!m_writer.Append(encodedHeader, sizeof encodedHeader, true)) return false;
    const bool copied = job.reuse != nullptr
                            ? m_previous->CopyStored(*job.reuse, append)
                            : job.encoded.stored.empty() || append(job.encoded.stored.data(), job.encoded.stored.size());
    if (!copied) return archiveTooLarge ? reportError(kInfo, kArchiveTooLarge) : false;
  } else {
    // Streamed: the CRC is known only at the end, so the header is patched and the
    // hash takes this file when it is complete.
    dataHeader.Encode(encodedHeader);
    if (!m_writer.Append(encodedHeader, sizeof encodedHeader, false)) return false;
    switch (ArchiveFileEncoder::EncodeStreaming(file.diskPath, file.ct, append, dataHeader.CRC, fileLength)) {
      case ArchiveFileEncoder::Result_Encoded:
        break;
      case ArchiveFileEncoder::Result_TooLarge:
        return reportError(kFileWarning, FormatText("Error: File '%s' is larger than an archive can hold (4 GiB).",
                                                    file.diskPath.c_str()));
      case ArchiveFileEncoder::Result_SinkFailed:
        return archiveTooLarge ? reportError(kInfo, kArchiveTooLarge) : false;
      case ArchiveFileEncoder::Result_ReadFailed:
        return false;
    }
    dataHeader.Encode(encodedHeader);
    if (!m_writer.Patch(headerPosition, encodedHeader, sizeof encodedHeader)) return false;
    if (m_tablesFinal && !m_writer.Settle()) return false;
  }

  // The entry gets what was actually read, whatever the size was when it was measured.
  const uint64_t dataStart = headerPosition + FileDataHeader::Size;
  FileEntry actual = file.entry;
  actual.DataOffset = static_cast<uint32_t>(dataStart - m_header.DataOffset);
  actual.StoredLength = static_cast<uint32_t>(m_writer.GetPosition() - dataStart);
  actual.FileLength = fileLength;
  if (actual.DataOffset != file.entry.DataOffset || actual.StoredLength != file.entry.StoredLength ||
      actual.FileLength != file.entry.FileLength) {
    file.entry = actual;
    m_layout.EncodeEntry(file, m_dataHeader);
    m_dataHeaderChanged = true;
    m_tablesFinal = false;
  }
  error.clear();
  return true;
}

bool ArchiveBuilder::Impl::StepHashing(bool& success, float& progress, std::string& text) {
  DiagCategoryMessage(kInfo, "Calculating Hash");
  if (uint64_t length = 0; AnyReused() && !m_previous->IsIntact(length)) return RestartWithoutReuse(text);
  // Closed before the new archive replaces it: Windows renames nothing over an open file.
  m_previous.reset();
  const std::string writeError = FormatText("Error Writing File: '%s'", m_Filename.c_str());
  if (m_dataHeaderChanged && !m_writer.Patch(ArchiveHeader::Size, m_dataHeader.data(), m_dataHeader.size()))
    return Fail(success, text, writeError);
  if (!m_writer.Finish(m_header, m_dataHeader)) return Fail(success, text, writeError);
  progress = 1.0f;
  m_state = State_Ended;
  success = true;
  return false;
}
