#pragma once

#include <string>

class ArchiveBuilder;
class ArchiveMemImage;

// Why a project without a TOC does not build.
inline constexpr char kNoTOCText[] = "The project has no Table of Contents";

// The archive name as the build command hands it to the writer: empty when it does
// not fit a buffer of 128 UTF-16 code units with its terminator (the writer itself
// cuts longer names that do fit).
std::u16string WriterArchiveName(std::u16string name);

// Hands the project to the writer as the build command does: TOC by TOC in list
// order, a folder's own files before those of its subfolders, depth first, each file
// with the storage type its TOC chooses. False when the project has no TOC or the
// writer refuses one, which ends the build as failed; files the writer refuses are
// left out with its warnings.
bool FeedWriter(const ArchiveMemImage& image, ArchiveBuilder& builder);
