// End-to-end runs of lists as they arrive: the network's info pack, a zip
// made by Info-ZIP's zip (stored or deflated) or by Python's zipfile, read
// as the list; the newest of the dated packs a pattern names; archives
// damaged, hostile or holding more than one list.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "console_text.h"
#include "networks.h"
#include "run_tool.h"

namespace {

using Names = std::vector<std::string>;

// A directory with the pack's settings, BONE set to `bone`, and the packs
// of the fixtures.
void set_up(const TempDir& dir, const std::string& bone) {
  // All the packs are laid out whichever one is wanted, so BONE alone decides which of them is
  // read.
  dir.write("t.cfg", pack_settings_for(bone));
  for (const char* pack : {"fsxnet.zip", "fsxnet-stored.zip", "fsxnet-python.zip", "two-lists.zip"})
    dir.write(pack, read_fixture(std::string("zip/") + pack));
}

void set_time(const TempDir& dir, const std::string& name, int days_ago) {
  // The clock is read once for the whole program. Two files given the same age thus get exactly
  // the same time, which the check of equally new packs relies on; a fresh reading for each call
  // would make the later one newer.
  static const auto kNow = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(dir.path() / name, kNow - std::chrono::hours(24 * days_ago));
}

// One member of `size` bytes of "A", deflated, whose directory says it
// unpacks to `declared` bytes.
std::string zip_bomb(std::uint64_t size, std::uint32_t declared) {
  z_stream stream{};
  // The negative window size asks for raw deflate data without zlib's header and checksum, which
  // is the form a zip member has.
  deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The same 1 MiB chunk is fed again and again, so that the full size is not held in memory. As
  // whole chunks go in, `size` should be a multiple of 1 MiB; another value would be rounded up.
  std::string chunk(1 << 20, 'A'), packed;
  std::string out(1 << 16, '\0');
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint64_t done = 0; done < size; done += chunk.size()) {
    // The CRC covers the bytes really packed, so that what is wrong with the archive is its size
    // and not its checksum.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_in = static_cast<uInt>(chunk.size());
    // The stream is closed with the last chunk: for 1 GiB that is the one at 1023 MiB, where done
    // and the chunk together reach the size.
    int flush = done + chunk.size() >= size ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer may mean that more output is waiting, so deflate is called again
    // until it leaves room.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      packed.append(out.data(), out.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  // Writes a number with its lowest byte first, as zip requires: 20 in two bytes becomes 14 00 in
  // hexadecimal.
  auto put = [](std::string& to, std::uint64_t value, int bytes) {
    for (int at = 0; at < bytes; ++at, value >>= 8) to += static_cast<char>(value & 0xFF);
  };
  const std::string name = "BOMB.NA";
  // The local header and the directory entry share this run of fields. Writing both from here
  // makes them agree, so a false `declared` size stands in both and cannot be noticed by comparing
  // them.
  auto fields = [&](std::string& to) {
    put(to, 0, 2);  // flags
    put(to, 8, 2);  // deflated
    put(to, 0, 4);
    put(to, crc, 4);
    put(to, packed.size(), 4);
    put(to, declared, 4);
    put(to, name.size(), 2);
    put(to, 0, 2);
  };
  std::string zip, directory;
  put(zip, 0x04034b50, 4);
  put(zip, 20, 2);
  fields(zip);
  zip += name + packed;
  put(directory, 0x02014b50, 4);
  put(directory, 20, 4);
  fields(directory);
  put(directory, 0, 10);  // comment, disk, attributes
  put(directory, 0, 4);   // the local header, at the start
  directory += name;
  // Taken before the directory is appended, as the closing record must point to where the
  // directory begins.
  std::size_t directory_at = zip.size();
  zip += directory;
  put(zip, 0x06054b50, 4);
  put(zip, 0, 4);
  // The number of entries is stored twice, for this disk and for the whole archive.
  put(zip, 1, 2);
  put(zip, 1, 2);
  put(zip, directory.size(), 4);
  put(zip, directory_at, 4);
  put(zip, 0, 2);
  return zip;
}

}  // namespace

// The unpacked list is run first in each mode, and its output and files are the measure for the
// packs. This keeps the test free of expected file texts.
TEST(ZipPack, GivesEveryFileWhatItsListUnpackedGives) {
  // The last pack keeps its list in a subdirectory and in lower case, so members have to be found
  // under such names too and reported with their path.
  const std::vector<std::pair<std::string, std::string>> packs = {
      {"fsxnet.zip", "FSXNET.NA"},
      {"fsxnet-stored.zip", "FSXNET.NA"},
      {"fsxnet-python.zip", "info/fsxnet.na"}};
  for (const Names& mode : std::vector<Names>{{}, {"--update"}, {"--dry-run"}}) {
    TempDir unpacked;
    unpacked.write("t.cfg", pack_settings_for("FSXNET.NA"));
    unpacked.write("FSXNET.NA", read_fixture("zip/FSXNET.NA"));
    Names args = mode;
    args.push_back("t.cfg");
    RunResult expected = run_talverin(unpacked, args);
    ASSERT_EQ(expected.status, 0) << expected.out;
    for (const auto& [pack, member] : packs) {
      std::string shown = pack + (mode.empty() ? "" : " " + mode[0]);
      TempDir dir;
      set_up(dir, pack);
      RunResult run = run_talverin(dir, args);
      EXPECT_EQ(run.status, 0) << shown << run.out;
      // The console text has to be the same as without a pack, so the name of the member read
      // belongs on standard error.
      EXPECT_EQ(run.out, expected.out) << shown;
      EXPECT_EQ(contents(dir), contents(unpacked)) << shown;
      // The run and the report name the member read.
      EXPECT_NE(run.err.find("talverin: list read: " + pack + ": " + member + "\n"),
                std::string::npos)
          << shown << run.err;
      // The plain run has no mode word, so emptiness is tested before the first element is read.
      if (!mode.empty() && mode[0] == "--update") {
        EXPECT_NE(run.err.find(pack + ": " + member + ": 8 new areas: FSX_GEN, FSX_BBS,"),
                  std::string::npos)
            << shown << run.err;
      }
    }
  }
}

TEST(ZipPack, WithTwoListsStopsNamingThemAndTheSettingsChooseOne) {
  TempDir dir;
  set_up(dir, "two-lists.zip");
  Names before = dir.list();
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "talverin: \"two-lists.zip\" holds 2 lists of message areas, FSXNET.NA and "
            "OLDNET.NA: choose one as BONE two-lists.zip(FSXNET.NA)\n");
  // Taken before the update, the listing shows that the refused run added and removed no file.
  EXPECT_EQ(dir.list(), before);

  // The member is asked for in lower case while the archive holds OLDNET.NA: the choice ignores
  // case, and the report gives the archive's own spelling.
  dir.write("t.cfg", pack_settings_for("two-lists.zip(oldnet.na)"));
  run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  // The blank after the tag ends it, so a longer tag that begins the same way would not do.
  EXPECT_NE(dir.read("squish.cfg").find("EchoArea OLD_GEN "), std::string::npos);
  EXPECT_EQ(dir.read("squish.cfg").find("FSX_GEN"), std::string::npos);
  EXPECT_NE(run.err.find("list read: two-lists.zip: OLDNET.NA\n"), std::string::npos) << run.err;

  dir.write("t.cfg", pack_settings_for("two-lists.zip(NEWNET.NA)"));
  run = run_talverin(dir, {"t.cfg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "talverin: \"two-lists.zip(NEWNET.NA)\" holds no member NEWNET.NA: its "
                     "members are FSXNET.NA and OLDNET.NA\n");
}

// A damaged or hostile pack stops an update before any file changes, and
// a plain run before it writes one, whatever the damage.
TEST(ZipPack, DamagedOrHostileStopsTheRunBeforeAnyFileChanges) {
  std::string good = read_fixture("zip/fsxnet.zip");
  std::string crc_off = good;
  std::size_t directory_at = crc_off.find(std::string("PK\x01\x02", 4));
  // The CRC is 16 bytes into a directory entry. One flipped bit leaves the packed data intact but
  // makes the check of the unpacked bytes fail.
  crc_off[directory_at + 16] = static_cast<char>(crc_off[directory_at + 16] ^ 1);
  struct Case {
    const char* what;
    std::string zip;
    std::string told;
  };
  // A zip keeps its directory at the end, so half the file has lost it. The two bombs hold the
  // same data: the first states its true size and is refused for being above 64 MiB, the second
  // claims 400 bytes and is caught while unpacking.
  const Case cases[] = {
      {"a CRC that does not match", crc_off,
       "holds the member FSXNET.NA that does not match its CRC: the archive is damaged; to read "
       "another member alone, name it: BONE fsxnet.zip(FSX_FILE.NA)"},
      {"cut short", good.substr(0, good.size() / 2),
       "is a zip archive whose directory cannot be read: the archive is cut short or damaged"},
      {"1 GiB of one byte", zip_bomb(std::uint64_t{1} << 30, 1u << 30),
       "holds the member BOMB.NA that unpacks to 1073741824 bytes, more than a list holds (at "
       "most 64 MiB)"},
      {"1 GiB of one byte said to be 400", zip_bomb(std::uint64_t{1} << 30, 400),
       "holds the member BOMB.NA that unpacks to more bytes than its size says: the archive is "
       "damaged"},
  };
  for (const Case& c : cases) {
    for (const Names& mode : std::vector<Names>{{}, {"--update"}}) {
      TempDir dir;
      dir.write("t.cfg", pack_settings_for("fsxnet.zip"));
      dir.write("fsxnet.zip", c.zip);
      // An existing Squish file gives both modes something to damage; its text is compared after
      // the run.
      dir.write("squish.cfg", "EchoArea FSX_OLD d:\\msg\\FSX_OLD\r\n");
      Names before = dir.list();
      Names args = mode;
      args.push_back("t.cfg");
      RunResult run = run_talverin(dir, args);
      EXPECT_EQ(run.status, 1) << c.what;
      EXPECT_EQ(run.out, "talverin: \"fsxnet.zip\" " + c.told + "\n") << c.what;
      EXPECT_EQ(dir.list(), before) << c.what;
      EXPECT_EQ(dir.read("squish.cfg"), "EchoArea FSX_OLD d:\\msg\\FSX_OLD\r\n") << c.what;
    }
  }
  // Each bomb was refused in a few megabytes: the one that lies about its
  // size unpacked no more than it says.
  if (!under_runner()) {
    // Gives the largest peak among the finished child processes, which includes runs of earlier
    // tests in this program. Linux counts it in KiB, so the limit is 256 MiB, a quarter of what a
    // bomb unpacks to.
    rusage used{};
    getrusage(RUSAGE_CHILDREN, &used);
    EXPECT_LT(used.ru_maxrss, 256 * 1024) << "KiB at the peak of a run";
  }
}

TEST(DatedPacks, TheNewestMatchingFileIsReadAndNamed) {
  TempDir dir;
  dir.write("t.cfg", pack_settings_for("fsxinfo_*.zip"));
  // The older pack holds two lists, so choosing it by mistake would stop the run instead of
  // passing unnoticed.
  dir.write("fsxinfo_2611.zip", read_fixture("zip/two-lists.zip"));
  dir.write("FSXINFO_2612.ZIP", read_fixture("zip/fsxnet.zip"));
  // The text file keeps its present time and is the newest of the three, so it would win if the
  // pattern's ending were ignored.
  dir.write("fsxinfo_old.txt", "OLD_GEN Not a pack\r\n");
  set_time(dir, "fsxinfo_2611.zip", 30);
  set_time(dir, "FSXINFO_2612.ZIP", 2);
  RunResult run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.err.find("list read: FSXINFO_2612.ZIP: FSXNET.NA (the newest of "
                         "fsxinfo_*.zip)\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(dir.read("squish.cfg").find("EchoArea FSX_GEN "), std::string::npos);

  // Of two as new, the later name.
  set_time(dir, "fsxinfo_2611.zip", 2);
  // Each "?" stands for one character, and both packs match. With equal times the names decide,
  // compared without case: by bytes the lower-case fsxinfo_2611.zip would come last and be chosen.
  dir.write("t.cfg", pack_settings_for("fsxinfo_26??.zip"));
  run = run_talverin(dir, {"--dry-run", "t.cfg"});
  EXPECT_NE(run.err.find("list read: FSXINFO_2612.ZIP: FSXNET.NA"), std::string::npos) << run.err;

  dir.write("t.cfg", pack_settings_for("tqwinfo_*.zip"));
  Names before = dir.list();
  run = run_talverin(dir, {"--update", "t.cfg"});
  EXPECT_EQ(run.status, 1);
  // The message goes on with the directory, which differs from run to run, so its beginning alone
  // is compared.
  EXPECT_EQ(run.out.rfind("talverin: \"tqwinfo_*.zip\" matches no file in ", 0), 0u) << run.out;
  EXPECT_EQ(dir.list(), before);
}
