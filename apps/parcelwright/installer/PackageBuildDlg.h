#pragma once

#include <cstdint>
#include <string>

#include "frame/ProgressDlg.h"
#include "package/PackageWriter.h"

namespace PackerInternalInfo {
class PIPackage;
}

// Writes a filled package in the progress window, as `pack` does. The bar follows
// the bytes copied; Cancel stops between two chunks and leaves nothing at the path.
class PackageBuildDlg : public ProgressDlg {
  Q_OBJECT

 public:
  PackageBuildDlg(PackerInternalInfo::PIPackage& package, const PackerInternalInfo::PackageWriter& writer,
                  std::string output, QWidget* parent = nullptr);

  PackerInternalInfo::PackageWriter::Result GetResult() const { return m_result; }
  // Why the package could not be written, as `pack` says it; empty after success or Cancel.
  std::string FailureText() const;

 protected:
  void OnProgressBegin() override;
  bool OnProcessStep() override;
  void OnProcessDone() override;

 private:
  static void Report(const std::u16string& displayPath, uint32_t copied, uint32_t size, void* user);

  PackerInternalInfo::PIPackage& m_package;
  const PackerInternalInfo::PackageWriter& m_writer;
  std::string m_output;
  PackerInternalInfo::PackageWriter::Result m_result = PackerInternalInfo::PackageWriter::Write_Stopped;
  std::string m_detail;
  uint64_t m_totalBytes = 0;
  uint64_t m_copiedBytes = 0;
  std::u16string m_file;
  uint32_t m_copiedOfFile = 0;
};
