#include "plan/area_plan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "arealist/dos_names.h"
#include "arealist/list_summary.h"
#include "formats/msgarea/msgarea_ctl.h"
#include "formats/sqafix/sqafix_cfg.h"
#include "formats/squish/squish_cfg.h"
#include "virtual_disk.h"

namespace {

TEST(FreeBaseName, CutsTheShortNameToMakeRoomForTheNumber) {
  AreaTable table;
  BaseNameSearch search;
  table.add_base_in_use("c:\\msg\\GNRL99~1");
  EXPECT_EQ(search.free_name("c:\\msg\\", "GNRL9999", table), "GNRL99~2");
  // Short names stay whole; an empty one becomes the number alone.
  EXPECT_EQ(search.free_name("c:\\msg\\", "CON", table), "CON~1");
  EXPECT_EQ(search.free_name("", "", table), "~1");
  // Taken names are compared without case.
  table.add_base_in_use("c:\\MSG\\abc~1");
  EXPECT_EQ(search.free_name("c:\\msg\\", "ABC", table), "ABC~2");
}

// The search as it was before it remembered anything: every number from 1
// on, until a name is free.
std::string first_free_name(const std::string& sqpath, const std::string& tag8,
                            const AreaTable& table) {
  for (std::uint64_t number = 1;; ++number) {
    std::string suffix = "~" + std::to_string(number);
    std::string name = tag8.substr(0, suffix.size() < 8 ? 8 - suffix.size() : 0) + suffix;
    if (!is_dos_device_name(name) && !table.base_in_use(sqpath + name)) return name;
  }
}

struct SearchCase {
  const char* name;
  std::vector<std::string> taken;  // bases in use before the plan
  std::vector<std::string> tag8s;  // the short names of new areas, in list order
};

// What the search remembers gives each area the name the plain search
// gives it, as names are taken one after another.
TEST(FreeBaseName, RemembersWhereItStoppedAndGivesTheFirstFreeName) {
  std::vector<std::string> stem_fills;  // one stem of many short names, past ~9 and ~99
  for (int i = 0; i < 130; ++i) stem_fills.push_back("BIGAREA" + std::to_string(i % 10));
  std::vector<std::string> taken_in_files;
  for (int i = 1; i <= 9; i += 2) taken_in_files.push_back("c:\\msg\\BIGARE~" + std::to_string(i));
  taken_in_files.push_back("c:\\msg\\BIGAR~10");
  taken_in_files.push_back("C:\\MSG\\bigar~11");
  const SearchCase cases[] = {
      {"one stem of many short names", {}, stem_fills},
      {"names the files hold already, in any case", taken_in_files, stem_fills},
      {"names of other stems between them", {"c:\\msg\\ABC~1", "c:\\msg\\ABCDEF~2"},
       {"ABC", "ABCDEFGH", "ABCDEFGX", "ABC", "ABCDEFGH", "ABC"}},
      {"short names that are devices and stems that are", {"c:\\msg\\COM~1"},
       {"COM", "COM", "LPT", "NUL", "COM1", "COM"}},
  };
  for (const SearchCase& c : cases) {
    AreaTable remembering;
    AreaTable plain;
    for (const std::string& base : c.taken) {
      remembering.add_base_in_use(base);
      plain.add_base_in_use(base);
    }
    BaseNameSearch search;
    for (std::size_t at = 0; at < c.tag8s.size(); ++at) {
      std::string expected = first_free_name("c:\\msg\\", c.tag8s[at], plain);
      EXPECT_EQ(search.free_name("c:\\msg\\", c.tag8s[at], remembering), expected)
          << c.name << " " << at;
      plain.add_base_in_use("c:\\msg\\" + expected);
      remembering.add_base_in_use("c:\\msg\\" + expected);
    }
  }
  // Another directory has names of its own.
  AreaTable table;
  table.add_base_in_use("c:\\msg\\X~1");
  BaseNameSearch search;
  EXPECT_EQ(search.free_name("c:\\msg\\", "X", table), "X~2");
  EXPECT_EQ(search.free_name("d:\\other\\", "X", table), "X~1");
}

}  // namespace

namespace {

// What an update's plan decides for each area of the list, on files of a
// disk of the test's own: the files that get it, its base, and its number
// in MsgArea.Ctl.
struct Decided {
  std::string tag;
  std::uint8_t files;
  std::string base;
  std::int32_t number;
  bool operator==(const Decided&) const = default;
};
void PrintTo(const Decided& d, std::ostream* os) {
  *os << d.tag << " files " << int(d.files) << " base " << d.base << " number " << d.number;
}

std::vector<Decided> plan_of(const VirtualDisk& disk, const Settings& settings) {
  SquishFormat squish;
  SqafixFormat sqafix;
  MsgareaFormat msgarea;
  const std::vector<Format*> formats{&squish, &sqafix, &msgarea};
  BoneLists lists(disk);
  lists.add(settings);
  auto any = [](std::string_view) { return true; };
  Warnings warnings(lists, {any, any, [](std::string_view) { return false; }, true});
  AreaPlan plan;
  ListSummary summary;
  EachListedArea each = [&](const AreaEntry& entry, bool chosen) {
    plan_listed_area(lists, entry, chosen, plan, warnings);
  };
  summarize_lists(lists, AreaChoice(), false, &each, summary);
  EXPECT_EQ(plan_update(settings, lists, formats, plan, warnings), ReadProblem::kNone);
  std::vector<Decided> decided;
  ListsReader reader(lists);
  reader.open();
  AreaEntry entry;
  while (reader.read_area_entry(entry)) {
    plan.decide(entry);
    bool numbered = (entry.files & 4) != 0;
    decided.push_back({std::string(entry.tag), entry.files, std::string(entry.base.value_or("")),
                       numbered ? plan.files[2].numbers.next(entry) : 0});
  }
  return decided;
}

TEST(UpdatePlan, GivesEachFileTheAreasItLacksWithOneBaseAndTheNextNumbers) {
  VirtualDisk disk;
  disk.write("areas.na",
             "AREA1 One\r\nAREA2 Two\r\nNET.MAIL.TEST Three\r\nNETMAIL.TEST Four\r\n"
             "area1 Again\r\n");
  // The Squish file has AREA1 in a file it includes; MsgArea.Ctl has AREA2
  // as its area 7.
  disk.write("squish.cfg", "Include fido.sq\r\n");
  disk.write("fido.sq", "EchoArea AREA1 c:\\msg\\OLD1\r\n");
  disk.write("msgarea.ctl", " MsgArea 7\r\n Tag AREA2\r\n Path c:\\msg\\AREA2\r\n End MsgArea\r\n");
  Settings settings;
  init(settings);
  settings.BONE = "areas.na";
  settings.SQCFG = "squish.cfg";
  settings.SQACFG = "sqafix.cfg";
  settings.MSGCTL = "msgarea.ctl";
  settings.SQPATH = "c:\\msg\\";
  settings.numbered = true;
  settings.num1 = 1;
  // Bits: 1 Squish, 2 SqaFix, 4 MsgArea.Ctl. The short names of the last
  // two clash: the second gets a base of its own.
  EXPECT_EQ(plan_of(disk, settings),
            (std::vector<Decided>{{"AREA1", 6, "c:\\msg\\OLD1", 8},
                                  {"AREA2", 3, "c:\\msg\\AREA2", 0},
                                  {"NET.MAIL.TEST", 7, "c:\\msg\\NTMLTST", 9},
                                  {"NETMAIL.TEST", 7, "c:\\msg\\NTMLTS~1", 10},
                                  {"area1", 0, "", 0}}));
}

}  // namespace
