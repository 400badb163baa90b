/*
 * Builds small zip archives in memory, damages chosen bytes of them, and checks that reading gives
 * back either the content or an exact reason. zip_of lays the archive out as local headers with
 * their data, then the directory, then the end record; file_of turns those bytes into an open
 * temporary file. why_unreadable joins read_zip_directory and unpack_member into one answer, the
 * first reason met. The tests patch fields by offsets counted from a directory entry's signature
 * or from the archive's end, so a change to the layout in zip_of must be carried into those
 * offsets.
 */
#include "archive/zip_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The field order matters, since the tests fill it by position: {name, content, 0, 1} is a stored
// member with flags 1. Only method 8 makes zip_of compress; another number goes into the headers
// over the plain content.
struct Member {
  std::string name;
  std::string content;
  std::uint16_t method = 8;  // deflated
  std::uint16_t flags = 0;
};

// Low byte first, the order of zip's fields; bits above the sixteenth are dropped.
void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

// Low half first, so 0x04034b50 comes out as 50 4B 03 04, which begins with "PK".
void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::string deflated(const std::string& text) {
  z_stream stream{};
  // Negative window bits give a bare deflate stream: a zip member holds no zlib header or trailer.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // With deflateBound's room, the single deflate call with Z_FINISH can complete the stream;
  // total_out then cuts the spare bytes off.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A zip archive of the members, as zip writes one.
std::string zip_of(const std::vector<Member>& members) {
  std::string archive, directory;
  for (const Member& member : members) {
    std::string packed = member.method == 8 ? deflated(member.content) : member.content;
    // Taken over the content before packing, so a stored and a deflated member of the same text
    // carry the same CRC.
    auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(member.content.data()),
              static_cast<uInt>(member.content.size())));
    // Must be read before the local header is appended, since the directory entry points to where
    // that header begins.
    auto header_at = static_cast<std::uint32_t>(archive.size());
    // The run of fields that both headers share. It starts at byte 6 of a local header and at byte
    // 8 of a directory entry, which has two version fields.
    auto fields = [&](std::string& out) {
      put16(out, member.flags);
      put16(out, member.method);
      put32(out, 0);  // time and date
      put32(out, crc);
      put32(out, static_cast<std::uint32_t>(packed.size()));
      put32(out, static_cast<std::uint32_t>(member.content.size()));
      put16(out, static_cast<unsigned>(member.name.size()));
      // No extra field, so the name is followed at once by the data, or by the next directory
      // entry.
      put16(out, 0);
    };
    put32(archive, 0x04034b50);
    put16(archive, 20);
    fields(archive);
    archive += member.name + packed;
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    fields(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, header_at);
    directory += member.name;
  }
  auto directory_at = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  // With no archive comment the end record is exactly 22 bytes, which is why the tests find it at
  // size() - 22.
  put32(archive, 0x06054b50);
  put32(archive, 0);
  put16(archive, static_cast<unsigned>(members.size()));
  put16(archive, static_cast<unsigned>(members.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directory_at);
  put16(archive, 0);
  return archive;
}

// The caller closes the file. It is handed over at its start, since looks_like_zip and the readers
// are called on it straight away.
std::FILE* file_of(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fflush(file);
  std::rewind(file);
  return file;
}

// The rewind also serves the C library, which wants a repositioning or flush between writing a
// stream and reading it.
std::string read_back(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char piece[4096];
  for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) text.append(piece, got);
  return text;
}

// Why reading the archive and unpacking each member fails, the first
// reason; empty when each member unpacks to its content.
std::string why_unreadable(const std::string& archive) {
  std::FILE* zip = file_of(archive);
  std::vector<ZipMember> members;
  std::string why = read_zip_directory(zip, members);
  // A reason from the directory keeps the loop from starting, even if some members were already
  // listed.
  for (std::size_t at = 0; at < members.size() && why.empty(); ++at) {
    std::FILE* to = std::tmpfile();
    why = unpack_member(zip, members[at], to);
    std::fclose(to);
  }
  std::fclose(zip);
  return why;
}

const std::string kList = "FSX_GEN General chat\r\nFSX_BBS BBS talk\r\n";
const std::string kFiles = "Area FSX_INFO 0 ! Info packs\r\n";

}  // namespace

TEST(ZipArchive, ReadsStoredAndDeflatedMembersInTheirOrder) {
  // One member of each readable method, the second inside a folder, so that base_name has
  // something to remove.
  std::FILE* zip = file_of(zip_of({{"FSXNET.NA", kList, 8}, {"info/FSX_FILE.NA", kFiles, 0}}));
  EXPECT_TRUE(looks_like_zip(zip));
  std::vector<ZipMember> members;
  ASSERT_EQ(read_zip_directory(zip, members), "");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].base_name(), "FSX_FILE.NA");
  for (std::size_t at = 0; at < 2; ++at) {
    std::FILE* to = std::tmpfile();
    EXPECT_EQ(unpack_member(zip, members[at], to), "");
    EXPECT_EQ(read_back(to), at == 0 ? kList : kFiles);
    std::fclose(to);
  }
  std::fclose(zip);
  std::FILE* text = file_of(kList);
  EXPECT_FALSE(looks_like_zip(text));
  std::fclose(text);
}

// Each case spoils one thing in an archive that otherwise reads, and compares the whole reason, so
// a refusal on other grounds fails the test.
TEST(ZipArchive, RefusesWhatItCannotReadByName) {
  std::string good = zip_of({{"FSXNET.NA", kList}});
  struct Case {
    const char* what;
    std::string archive;
    std::string why;
  };
  std::string crc_off = good;
  // The CRC field of the local header and of the directory entry.
  std::size_t directory_at = good.find(std::string("PK\x01\x02", 4));
  // Signature 4, versions 4, flags 2, method 2 and time 4 put the CRC at byte 16 of the directory
  // entry. Only that entry is changed here.
  crc_off[directory_at + 16] ^= 1;
  std::string split = good;
  // Byte 4 of the end record is the low byte of its disk number.
  split[split.size() - 22 + 4] = 1;
  std::string zip64 = good;
  // Fills the four bytes of the directory's offset with FF, the value by which zip says that the
  // real one stands in a Zip64 record.
  for (std::size_t at = zip64.size() - 22 + 16; at < zip64.size() - 2; ++at) zip64[at] = '\xFF';
  std::string liar = good;
  // The directory says the member unpacks to 10 bytes.
  liar[directory_at + 24] = 10;
  // Clears the upper three bytes of the size, so that it reads exactly 10 while the member unpacks
  // to the 40 bytes of kList.
  for (std::size_t at = directory_at + 25; at < directory_at + 28; ++at) liar[at] = 0;
  Member bomb{"BOMB.NA", std::string(1 << 20, 'A')};
  std::string big = zip_of({bomb});
  std::size_t big_directory = big.find(std::string("PK\x01\x02", 4));
  // The size 0x00100000 becomes 0x40100000, or 1074790400, by its top byte alone. The packed data
  // stays small, so the refusal has to come from the declared size.
  big[big_directory + 27] = 0x40;  // 1 GiB and more
  const Case cases[] = {
      {"a CRC that does not match", crc_off, "does not match its CRC: the archive is damaged"},
      {"split across disks", split,
       "is one part of an archive split across disks, which talverin does not read"},
      {"Zip64", zip64,
       "is a Zip64 archive, which talverin does not read: pack the list with zip alone"},
      {"more bytes than its size", liar,
       "unpacks to more bytes than its size says: the archive is damaged"},
      {"encrypted", zip_of({{"FSXNET.NA", kList, 0, 1}}),
       "is encrypted, which talverin does not read"},
      {"bzip2", zip_of({{"FSXNET.NA", kList, 12}}),
       "is packed by method 12 (bzip2), which talverin does not read (only stored and "
       "deflated members)"},
      {"past the largest member", big,
       "unpacks to 1074790400 bytes, more than a list holds (at most 64 MiB)"},
      {"no end record", good.substr(0, good.size() - 22),
       "is a zip archive whose directory cannot be read: the archive is cut short or damaged"},
  };
  for (const Case& c : cases) EXPECT_EQ(why_unreadable(c.archive), c.why) << c.what;
  // The undamaged archive must read, or the refusals above would prove nothing about the damage.
  EXPECT_EQ(why_unreadable(good), "");
}

// An archive cut short anywhere, or with any byte changed, is read or
// refused with a reason: never more than its members, never past its end.
TEST(ZipArchive, AnyArchiveCutShortOrWithAByteChangedEndsInAReasonOrItsOwnContent) {
  std::string good = zip_of({{"FSXNET.NA", kList}, {"FSX_FILE.NA", kFiles, 0}});
  // The end record lies last and has no comment after it, so even a cut of one byte takes part of
  // it away.
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_NE(why_unreadable(good.substr(0, size)), "") << "cut at " << size;
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Changes the lowest bit, the highest bit, then all eight bits of the byte.
    for (unsigned char flip : {0x01, 0x80, 0xFF}) {
      std::string changed = good;
      changed[at] = static_cast<char>(changed[at] ^ flip);
      std::FILE* zip = file_of(changed);
      std::vector<ZipMember> members;
      // Some changes, such as one in a name, can leave a readable directory, so success is allowed
      // here and only the unpacked size is held to it.
      if (read_zip_directory(zip, members).empty()) {
        for (const ZipMember& member : members) {
          std::FILE* to = std::tmpfile();
          // What unpacks whole is no more than the member's size says.
          if (unpack_member(zip, member, to).empty()) {
            EXPECT_EQ(read_back(to).size(), member.size) << "byte " << at;
          }
          std::fclose(to);
        }
      }
      std::fclose(zip);
    }
  }
}
