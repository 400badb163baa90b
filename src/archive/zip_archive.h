// A zip archive, as the info packs of the networks come: its members read
// from the archive's central directory, each member's bytes unpacked into
// a file of their own. The archive is outside input: every size and offset
// in it is checked against the archive itself before it is used, a member
// is unpacked only up to the size its directory gives it, within a bound,
// and its CRC is checked, so that a damaged or hostile archive ends in a
// reason, in bounded memory and time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ZipMember {
  std::string name;  // as the archive holds it, folders and all
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t header_at = 0;  // of its local header

  bool is_folder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
  // The name without the folders it lies in.
  std::string base_name() const;
};

// Whether the open file begins as a zip archive does: a member's local
// header, or the end record of an empty archive.
bool looks_like_zip(std::FILE* file);

// The largest member unpacked: far past any list, far short of what a
// hostile archive would have a reader fill.
constexpr std::uint64_t kLargestMember = 64ull << 20;

// Reads the central directory of the open archive into `members`, in its
// order. Returns empty, or why the archive cannot be read.
std::string read_zip_directory(std::FILE* zip, std::vector<ZipMember>& members);

// Why the member cannot be unpacked without reading its bytes (a method
// other than stored or deflated, encryption, a size past kLargestMember);
// empty when it can.
std::string why_not_unpacked(const ZipMember& member);

// Unpacks the member into `to`, written from where it stands. Returns
// empty, or why it could not be: what why_not_unpacked says, a member cut
// short, one that unpacks to more or fewer bytes than its size, a CRC that
// does not match, or a file that cannot be written.
std::string unpack_member(std::FILE* zip, const ZipMember& member, std::FILE* to);
