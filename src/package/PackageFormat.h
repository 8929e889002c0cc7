#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Fixed sizes and constants of the package format, shared by writer and reader.
namespace PackerInternalInfo {

// Data moves in chunks of this size, and progress is reported at most once per chunk.
inline constexpr uint32_t kCopyChunk = 65536;

inline constexpr std::string_view kFormatVersion = "0.2";
inline constexpr size_t kFormatVersionSize = 8;

// The same 16 bytes end every package.
inline constexpr std::array<unsigned char, 16> kPackageSignature = {
    0x7c, 0x3a, 0x91, 0xe2, 0x5b, 0x4d, 0x4f, 0x18, 0xa6, 0xc0, 0x2d, 0x9e, 0x83, 0xb1, 0xf4, 0x57};

// Format version and signature, after the TOC.
inline constexpr size_t kTrailerSize = kFormatVersionSize + kPackageSignature.size();

// A file record in the TOC takes at least offset, size and two empty strings.
inline constexpr size_t kMinRecordBytes = 16;

}  // namespace PackerInternalInfo
