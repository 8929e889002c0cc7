#pragma once

#include <memory>
#include <string>

#include "frame/ProgressDlg.h"
#include "platform/CategoryListener.h"

class ArchiveBuilder;
class ArchiveMemImage;

// Builds an archive from a project in the steps of the progress window: the first
// step hands the whole project to the writer, each further one lets it do one stage.
// The writer replaces the file only when the archive is complete, so a failed or
// cancelled build leaves an earlier archive at that path as it was. The writer's
// reports on files and TOCs go to the warnings log while the dialog lives.
class CreateArchiveDlg : public ProgressDlg {
  Q_OBJECT

 public:
  static constexpr const char* kSucceeded = "Archive Created Successfully";
  static constexpr const char* kUpToDate = "Archive is up to date";
  static constexpr const char* kFailed = "Failed to Create the archive";

  explicit CreateArchiveDlg(QWidget* parent = nullptr);
  ~CreateArchiveDlg() override;

  // The archive to write, the project, and whether to show the result in a message box.
  void Init(const std::string& filename, const ArchiveMemImage* image, bool showResult);
  bool Succeeded() const { return m_success; }
  // The result as the message box shows it: with the files left out, or with the
  // whole reason of a failure.
  std::string ResultText() const;

 protected:
  void OnProgressBegin() override;
  bool OnProcessStep() override;
  void OnProcessDone() override;
  void OnProgressEnd(bool ok) override;

 private:
  enum Phase { Phase_Feeding, Phase_Building };

  void OnWriterReport(std::string_view line);

  bool m_showResult = true;
  bool m_success = false;
  std::string m_filename;
  const ArchiveMemImage* m_pArchiveImage = nullptr;
  std::unique_ptr<ArchiveBuilder> m_builder;
  Phase m_phase = Phase_Feeding;
  std::string m_lastTOCError;
  std::string m_failure;  // why the build failed, as the writer or the project tells
  size_t m_leftOut = 0;   // files the writer refused
  CategoryListener m_fileReports;
  CategoryListener m_tocReports;
};
