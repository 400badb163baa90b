/*
 * Reads zip archives directly from an open file and unpacks single members with zlib.
 * read_zip_directory finds the end record from the back of the file, follows it to the central
 * directory and turns each entry into a ZipMember. unpack_member takes such a member, refuses what
 * why_not_unpacked names, finds the packed bytes through the local header and copies or inflates
 * them into another file. Both ways pass their output through one Unpacked, which holds it to the
 * size and CRC the directory gave. Failures come back as phrases without a subject, and an empty
 * string means success.
 */
#include "archive/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

#include "host/host_files.h"

namespace {

// u32 takes the lowest byte first, so 0x04034b50 stands in the file as the bytes 50 4B 03 04.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
// Sizes of the fixed parts only; names, extra fields and comments of varying length follow them.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLongestComment = 65535;
// An info pack's directory is a few kilobytes; one past this is no pack.
constexpr std::uint64_t kLargestDirectory = 16ull << 20;

constexpr std::uint16_t kEncrypted = 1;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

const char* const kDamaged = ": the archive is damaged";

// Zip fields are little-endian and may lie at odd offsets, so they are put together byte by byte:
// 34 12 gives 0x1234 on any host.
std::uint16_t u16(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

std::uint32_t u32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The size of `into` is the request, so it must be set before the call; a short read counts as
// failure.
bool read_exactly(std::FILE* file, std::uint64_t at, std::vector<unsigned char>& into) {
  return read_at(file, at, reinterpret_cast<char*>(into.data()), into.size()) == into.size();
}

// Where the end record lies: the last one whose comment ends the file
// exactly, else the last one whose comment fits in it.
std::optional<std::uint64_t> find_end_record(std::FILE* zip, std::uint64_t size) {
  if (size < kEndRecordSize) return std::nullopt;
  // A comment's length is a 16-bit field, so the record starts within the last 22 + 65535 = 65557
  // bytes.
  std::uint64_t tail = std::min<std::uint64_t>(size, kEndRecordSize + kLongestComment);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(tail));
  std::uint64_t start = size - tail;
  if (!read_exactly(zip, start, bytes)) return std::nullopt;
  std::optional<std::uint64_t> fitting;
  // The test comes before the decrement, so offset 0 is tried too and the unsigned index never
  // wraps: with 22 bytes `at` starts as 1 and the body runs once, with 0.
  for (std::size_t at = bytes.size() - kEndRecordSize + 1; at-- > 0;) {
    if (u32(&bytes[at]) != kEndRecord) continue;
    // In a tail of 100 bytes, a signature at 70 with a comment length of 8 gives 70 + 22 + 8 = 100
    // and is taken at once; a length of 5 gives 97 and is only kept as a fallback.
    std::uint64_t end = at + kEndRecordSize + u16(&bytes[at + 20]);
    if (end == bytes.size()) return start + at;
    if (end < bytes.size() && !fitting) fitting = start + at;
  }
  return fitting;
}

std::string method_name(std::uint16_t method) {
  switch (method) {
    case 1: return " (shrunk)";
    case 6: return " (imploded)";
    case 9: return " (deflate64)";
    case 12: return " (bzip2)";
    case 14: return " (LZMA)";
    case 93: return " (Zstandard)";
    case 95: return " (xz)";
    case 99: return " (AES encrypted)";
    default: return "";
  }
}

// Where the member's packed bytes begin, past its local header; nullopt
// when the header is not where the directory says, or not of that member.
std::optional<std::uint64_t> data_start(std::FILE* zip, const ZipMember& member) {
  std::vector<unsigned char> header(kLocalHeaderSize);
  if (!read_exactly(zip, member.header_at, header) || u32(header.data()) != kLocalHeader ||
      u16(&header[8]) != member.method)
    return std::nullopt;
  // The name and extra lengths are read from the local header because its extra field may differ
  // in length from the directory's. A header at 0 with an 8-byte name and no extra field gives 38.
  return member.header_at + kLocalHeaderSize + u16(&header[26]) + u16(&header[28]);
}

// Checks and writes a member's output piece by piece. It keeps a reference to the member, which
// must outlive it, and the first failure stays in why_.
class Unpacked {
 public:
  Unpacked(const ZipMember& member, std::FILE* to) : member_(member), to_(to) {}
  // Takes the next unpacked bytes; false, with `why` set, when they pass
  // the member's size or cannot be written.
  bool take(const unsigned char* bytes, std::size_t count) {
    // written_ never passes the size, so the subtraction cannot wrap. With size 10 and 8 written,
    // a piece of 3 is refused before any of it reaches the file.
    if (count > member_.size - written_) {
      why_ = "unpacks to more bytes than its size says" + std::string(kDamaged);
      return false;
    }
    if (std::fwrite(bytes, 1, count, to_) != count) {
      why_ = "could not be unpacked: a scratch file could not be written";
      return false;
    }
    crc_ = crc32(crc_, bytes, static_cast<uInt>(count));
    written_ += count;
    return true;
  }
  // Why the whole member is not as its directory says; empty when it is.
  std::string why_at_end() const {
    if (!why_.empty()) return why_;
    if (written_ != member_.size) return "is cut short" + std::string(kDamaged);
    if (crc_ != member_.crc) return "does not match its CRC" + std::string(kDamaged);
    return {};
  }
  const std::string& why() const { return why_; }

 private:
  const ZipMember& member_;
  std::FILE* to_;
  std::uint64_t written_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);
  std::string why_;
};

constexpr std::size_t kPiece = 1 << 16;

std::string copy_stored(std::FILE* zip, std::uint64_t at, const ZipMember& member,
                        Unpacked& out) {
  std::vector<unsigned char> piece(kPiece);
  for (std::uint64_t left = member.packed_size; left > 0;) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
    std::size_t got = read_at(zip, at, reinterpret_cast<char*>(piece.data()), want);
    // The end of the file only stops the loop; why_at_end then tells of the missing bytes.
    if (got == 0) break;
    if (!out.take(piece.data(), got)) return out.why();
    at += got;
    left -= got;
  }
  return out.why_at_end();
}

std::string inflate_deflated(std::FILE* zip, std::uint64_t at, const ZipMember& member,
                             Unpacked& out) {
  // Zeroed fields give zlib its default allocators and an avail_in of 0, which makes the first
  // round read input.
  z_stream stream{};
  // Raw deflate: a zip member has no zlib header of its own.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    return "could not be unpacked: zlib could not start";
  std::vector<unsigned char> in(kPiece), unpacked(kPiece);
  std::uint64_t left = member.packed_size;
  int result = Z_OK;
  std::string why;
  while (result != Z_STREAM_END && why.empty()) {
    // Input is refilled only once inflate has used it all, since one piece may fill the output
    // buffer many times over.
    if (stream.avail_in == 0 && left > 0) {
      std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
      std::size_t got = read_at(zip, at, reinterpret_cast<char*>(in.data()), want);
      if (got == 0) break;
      at += got;
      left -= got;
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(got);
    }
    stream.next_out = unpacked.data();
    stream.avail_out = static_cast<uInt>(unpacked.size());
    // Z_BUF_ERROR only means that no progress was possible, so it is not among the failures below;
    // the next round brings more input or the last branch ends the loop.
    result = inflate(&stream, Z_NO_FLUSH);
    std::size_t made = unpacked.size() - stream.avail_out;
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR)
      why = "holds packed bytes that do not unpack" + std::string(kDamaged);
    else if (made > 0 && !out.take(unpacked.data(), made))
      why = out.why();
    // No input left and none taken: the packed bytes end before the
    // stream does.
    else if (made == 0 && stream.avail_in == 0 && left == 0 && result != Z_STREAM_END)
      break;
  }
  // The loop is left by break or by its condition, not by return, so that zlib's state is freed
  // here.
  inflateEnd(&stream);
  return why.empty() ? out.why_at_end() : why;
}

}  // namespace

// Takes either separator: "lists/a.na" and "lists\a.na" both give "a.na", and a name ending in a
// separator gives an empty one.
std::string ZipMember::base_name() const {
  std::size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// An archive without members begins with its end record, hence the second signature. A file under
// four bytes is no zip.
bool looks_like_zip(std::FILE* file) {
  std::vector<unsigned char> start(4);
  if (!read_exactly(file, 0, start)) return false;
  std::uint32_t signature = u32(start.data());
  return signature == kLocalHeader || signature == kEndRecord;
}

// `members` is cleared only once the directory has been read; a damaged entry after that leaves
// the ones before it in place, so the list counts only when the result is empty.
std::string read_zip_directory(std::FILE* zip, std::vector<ZipMember>& members) {
  const std::string unreadable = "is a zip archive whose directory cannot be read";
  std::optional<std::uint64_t> size = size_of(zip);
  std::optional<std::uint64_t> end = size ? find_end_record(zip, *size) : std::nullopt;
  if (!end) return unreadable + ": the archive is cut short or damaged";
  std::vector<unsigned char> record(kEndRecordSize);
  if (!read_exactly(zip, *end, record)) return unreadable;
  std::uint16_t disk = u16(&record[4]), directory_disk = u16(&record[6]);
  std::uint16_t on_disk = u16(&record[8]), count = u16(&record[10]);
  std::uint32_t directory_size = u32(&record[12]), directory_at = u32(&record[16]);
  // All ones in these fields mean that the real value is in a Zip64 record. This comes before the
  // range checks, which would call such an archive damaged.
  if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_at == 0xFFFFFFFF)
    return "is a Zip64 archive, which talverin does not read: pack the list with zip alone";
  if (disk != 0 || directory_disk != 0 || on_disk != count)
    return "is one part of an archive split across disks, which talverin does not read";
  // The sum is made in 64 bits, as two 32-bit fields could wrap. The directory must end no later
  // than the end record begins.
  if (std::uint64_t{directory_at} + directory_size > *end)
    return unreadable + kDamaged;
  if (directory_size > kLargestDirectory)
    return unreadable + ": it is larger than an info pack's";
  std::vector<unsigned char> directory(directory_size);
  if (!read_exactly(zip, directory_at, directory)) return unreadable;
  members.clear();
  std::size_t at = 0;
  for (std::uint16_t entry = 0; entry < count; ++entry) {
    // `at` moves only by sizes found to fit, so the subtraction cannot wrap, and the size test
    // guards the read of the signature.
    if (directory.size() - at < kDirectoryEntrySize || u32(&directory[at]) != kDirectoryEntry)
      return unreadable + kDamaged;
    const unsigned char* fields = &directory[at];
    std::size_t name_size = u16(fields + 28);
    std::size_t whole = kDirectoryEntrySize + name_size + u16(fields + 30) + u16(fields + 32);
    if (directory.size() - at < whole) return unreadable + kDamaged;
    ZipMember member;
    member.flags = u16(fields + 8);
    member.method = u16(fields + 10);
    member.crc = u32(fields + 16);
    member.packed_size = u32(fields + 20);
    member.size = u32(fields + 24);
    member.header_at = u32(fields + 42);
    member.name.assign(reinterpret_cast<const char*>(fields + kDirectoryEntrySize), name_size);
    // A first check, without the local name and extra field, whose lengths are not yet known;
    // unpack_member checks again from the true start.
    if (member.header_at + kLocalHeaderSize + member.packed_size > directory_at)
      return unreadable + kDamaged;
    members.push_back(std::move(member));
    at += whole;
  }
  return {};
}

// Judges by the directory's fields alone, without reading the archive. Encryption is tested first,
// so method 99 is told of as encrypted and not as an unknown method.
std::string why_not_unpacked(const ZipMember& member) {
  if ((member.flags & kEncrypted) != 0 || member.method == 99)
    return "is encrypted, which talverin does not read";
  if (member.method != kStored && member.method != kDeflated)
    return "is packed by method " + std::to_string(member.method) + method_name(member.method) +
           ", which talverin does not read (only stored and deflated members)";
  // This bounds the claimed size, and Unpacked::take holds the output to that claim, so together
  // they limit what is written.
  if (member.size > kLargestMember)
    return "unpacks to " + std::to_string(member.size) +
           " bytes, more than a list holds (at most 64 MiB)";
  if (member.method == kStored && member.packed_size != member.size)
    return "is stored with two sizes" + std::string(kDamaged);
  return {};
}

// Writes at the current position of `to` and closes neither file. After a failure `to` may already
// hold part of the member.
std::string unpack_member(std::FILE* zip, const ZipMember& member, std::FILE* to) {
  if (std::string why = why_not_unpacked(member); !why.empty()) return why;
  std::optional<std::uint64_t> at = data_start(zip, member);
  std::optional<std::uint64_t> size = size_of(zip);
  if (!at || !size || *at + member.packed_size > *size)
    return "is not where the archive's directory says" + std::string(kDamaged);
  Unpacked out(member, to);
  std::string why = member.method == kStored ? copy_stored(zip, *at, member, out)
                                             : inflate_deflated(zip, *at, member, out);
  // fwrite may only have filled the stream's buffer, so a full disk can first show here.
  if (why.empty() && std::fflush(to) != 0)
    why = "could not be unpacked: a scratch file could not be written";
  return why;
}
