/*
 * Runs two real formats through run_stages, reading a list from a virtual disk and writing to real
 * files in a temporary folder. A test writes the list, or leaves it out to make the reading fail,
 * then calls run(), which locks the outputs, numbers the areas, runs the stages and commits what
 * they left to put in place. The checks then compare the outcomes, the files in the folder and how
 * often the list was opened.
 */
#include "runner/stage_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/msgarea/msgarea_ctl.h"
#include "formats/squish/squish_cfg.h"
#include "plan/area_plan.h"
#include "virtual_disk.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Two stages of a run, Squish and MsgArea.Ctl, into a folder of their own,
// from a list on a disk of the test's own.
struct TwoStages {
  TwoStages() {
    // A folder of each test's own: the tests may run side by side.
    folder = fs::path(testing::TempDir()) /
             ("talverin-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "-" + std::to_string(++made));
    // The counter starts again in each process, so an earlier run may have left a folder of this
    // name, and its old files would be added to.
    fs::remove_all(folder);
    fs::create_directories(folder);
    init(settings);
    settings.BONE = "areas.na";
    settings.SQCFG = (folder / "squish.cfg").string();
    settings.MSGCTL = (folder / "msgarea.ctl").string();
    settings.SQPATH = "c:\\msg\\";
    settings.numbered = true;
    settings.num1 = 10;
    lists.add(settings);
  }

  // With `msgarea_ready` false the second file is never locked and its stage is told so, which
  // makes that stage alone fail at opening.
  std::vector<StageOutcome> run(bool msgarea_ready) {
    FileReplacement squish_file(settings.SQCFG);
    FileReplacement msgarea_file(settings.MSGCTL);
    bool squish_ready = squish_file.lock();
    if (msgarea_ready) msgarea_ready = msgarea_file.lock();
    // The numbers 0 and 2 are the files' indexes in the plan, not places in this vector; the
    // outcomes come back in the vector's order.
    std::vector<StageToRun> stages{{&squish, 0, &settings.SQCFG, &squish_file, squish_ready},
                                   {&msgarea, 2, &settings.MSGCTL, &msgarea_file, msgarea_ready}};
    AreaPlan plan;
    set_plain_numbers(settings, lists, plan);
    std::string failed;
    std::vector<StageOutcome> outcomes = run_stages(settings, stages, {lists}, plan, failed);
    // The runner leaves a new file for the run to put in place.
    for (std::size_t at = 0; at < stages.size(); ++at) {
      if (outcomes[at].to_put_in_place) {
        EXPECT_TRUE(stages[at].output->commit());
      }
    }
    failed_list = failed;
    return outcomes;
  }

  static inline int made = 0;
  VirtualDisk disk;
  fs::path folder;
  Settings settings;
  BoneLists lists{disk};
  SquishFormat squish;
  MsgareaFormat msgarea;
  std::string failed_list;
};

TEST(StageRunner, GivesEveryStageEveryEntryOfOneReadingAndTheNewFileToPutInPlace) {
  TwoStages run;
  std::string list;
  for (int area = 0; area < 5000; ++area) list += "AREA" + std::to_string(area) + " Area\r\n";
  run.disk.write("areas.na", list);
  std::vector<StageOutcome> outcomes = run.run(true);
  ASSERT_EQ(outcomes.size(), 2u);
  for (const StageOutcome& outcome : outcomes) {
    EXPECT_EQ(outcome.problem, StageProblem::kNone);
    EXPECT_TRUE(outcome.to_put_in_place);
  }
  // Two stages took 5000 entries each, yet the list was opened once.
  EXPECT_EQ(run.disk.opened("areas.na"), 1);
  std::string squish = read(run.folder / "squish.cfg");
  std::string msgarea = read(run.folder / "msgarea.ctl");
  EXPECT_EQ(std::count(squish.begin(), squish.end(), '\n'), 5000);
  // The 18 characters are the 9 of "EchoArea ", the 8 of the tag and the space after it, so a
  // longer tag would not pass.
  EXPECT_EQ(squish.substr(squish.rfind("EchoArea "), 18), "EchoArea AREA4999 ");
  // The plan numbers the areas of the numbered file.
  EXPECT_EQ(msgarea.rfind(" MsgArea 10\r\n", 0), 0u);
  // Numbering starts at 10, so the last area, 4999, gets 10 + 4999 = 5009.
  EXPECT_NE(msgarea.find(" MsgArea 5009\r\n"), std::string::npos);
}

TEST(StageRunner, AStageThatCannotOpenItsFileEndsAloneAndAFailedListEndsThemAll) {
  TwoStages run;
  run.disk.write("areas.na", "GENERAL Chat\r\n");
  std::vector<StageOutcome> outcomes = run.run(false);
  EXPECT_EQ(outcomes[0].problem, StageProblem::kNone);
  EXPECT_EQ(outcomes[1].problem, StageProblem::kCannotOpenOutput);
  EXPECT_FALSE(outcomes[1].to_put_in_place);
  EXPECT_TRUE(fs::exists(run.folder / "squish.cfg"));
  EXPECT_FALSE(fs::exists(run.folder / "msgarea.ctl"));

  TwoStages missing;
  outcomes = missing.run(true);
  for (const StageOutcome& outcome : outcomes) {
    EXPECT_EQ(outcome.problem, StageProblem::kListFailed);
    EXPECT_EQ(outcome.list_problem, ReadProblem::kCannotOpen);
  }
  EXPECT_EQ(missing.failed_list, "areas.na");
  // Both outputs were locked here, and still nothing may stay behind in the folder.
  EXPECT_TRUE(fs::is_empty(missing.folder));
}

}  // namespace
