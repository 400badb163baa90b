/*
 * Decides, before a stage writes anything, which areas the output files are to get. An update
 * first reads the existing files into the plan's table, then walks the bone file once, setting a
 * bit per file for the line of a new area and settling its base and number. That order matters,
 * since free names and the first number are judged against the table. Stages later ask
 * area_to_write, which answers from those bits; plan_append only counts.
 */
#include "update/area_plan.h"

#include <algorithm>
#include <unordered_map>

#include "arealist/dos_names.h"
#include "arealist/tag8.h"
#include "configured/known_tags.h"
#include "configured/readers.h"
#include "dostext/letter_case.h"
#include "host/host_files.h"
#include "settings/problem.h"
#include "writers/reader_limits.h"

namespace {

constexpr std::size_t kMaxNameLength = 8;
constexpr std::size_t kDroppedExamples = 3;

// A null `read` sends the file to read_husky_areas, which needs one more argument than the other
// readers. `path` points to a member, which lets one constant table serve whatever settings are
// passed.
struct OutputFile {
  ConfigFile file;
  std::string Settings::*path;
  bool (*read)(std::FILE*, AreaTable&);
};

const OutputFile kOutputFiles[] = {
    {kSquishFile, &Settings::SQCFG, read_squish_areas},
    {kSqafixFile, &Settings::SQACFG, read_sqafix_areas},
    {kMsgareaFile, &Settings::MSGCTL, read_msgarea_areas},
    {kHuskyFile, &Settings::HPTCFG, nullptr},  // read with its includes
    {kMaxareasFile, &Settings::MAXAREAS, read_maxareas_areas},
};

std::uint8_t bit(ConfigFile file) { return static_cast<std::uint8_t>(1u << file); }

bool file_takes(const Settings& settings, ConfigFile file, std::string_view tag) {
  if (file == kMsgareaFile) return control_file_takes(settings, tag);
  if (file == kHuskyFile) return husky_takes_tag(tag);
  if (file == kMaxareasFile) return maxareas_takes_tag(settings, tag);
  return tosser_takes(tag);
}

// An empty short name counts as taken, which sends plan_update on to a numbered one such as "~1".
bool name_free(const std::string& sqpath, const std::string& name, const AreaTable& table) {
  return !name.empty() && !is_dos_device_name(name) && !table.base_in_use(sqpath + name);
}

// What the files configure; a file that cannot be read is marked so.
void read_output_files(const Settings& settings, AreaPlan& plan, Warnings& warnings) {
  std::vector<std::string> unread_includes;
  for (const OutputFile& output : kOutputFiles) {
    const std::string& path = settings.*output.path;
    // A file that is not there yet is no failure: it adds nothing to the table, so no area counts
    // as already in it.
    if (path.empty() || !path_exists(path)) continue;
    std::FILE* file = open_for_reading(path);
    bool read = file != nullptr &&
                (output.read != nullptr ? output.read(file, plan.table)
                                        : read_husky_areas(file, plan.table, unread_includes));
    if (!read) plan.files[output.file].read_failed = true;
  }
  warnings.check_husky_includes(unread_includes);
}

// With `num1` 100 and a highest number of 250 the result is 251; with `num1` 300 it is 300. The
// sum is made in 64 bits because adding 1 to the largest 32-bit number would overflow.
std::int32_t first_new_number(const Settings& settings, const AreaTable& table) {
  std::int64_t first = settings.num1;
  if (std::optional<std::int32_t> highest = table.highest_number())
    first = std::max<std::int64_t>(first, std::int64_t{*highest} + 1);
  // One past the largest 32-bit number wraps around, as the numbering does.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(first));
}

}  // namespace

std::string free_base_name(const std::string& sqpath, const std::string& tag8,
                           const AreaTable& table, std::uint64_t& number) {
  for (number = std::max<std::uint64_t>(number, 1);; ++number) {
    std::string suffix(1, '~');
    suffix += std::to_string(number);
    // "~10" takes three characters and leaves five of the short name. A suffix of eight or more
    // leaves none, and the test keeps the unsigned subtraction from wrapping.
    std::size_t kept = suffix.size() < kMaxNameLength ? kMaxNameLength - suffix.size() : 0;
    std::string name = tag8.substr(0, kept) + suffix;
    if (name_free(sqpath, name, table)) {
      ++number;
      return name;
    }
  }
}

const AreaTable::Area* AreaPlan::area_to_write(ConfigFile file, const AreaEntry& entry) const {
  if (entry.line >= lines_to_write.size() || (lines_to_write[entry.line] & bit(file)) == 0)
    return nullptr;
  // The bone file may have changed since the plan read it.
  const AreaTable::Area* area = table.find(entry.tag);
  if (area == nullptr || area->first_line != entry.line || (area->files & bit(file)) != 0)
    return nullptr;
  return area;
}

int plan_update(const Settings& settings, AreaPlan& plan, Warnings& warnings) {
  plan.update = true;
  read_output_files(settings, plan, warnings);
  plan.first_number = first_new_number(settings, plan.table);

  std::FILE* file = open_for_reading(settings.BONE);
  if (file == nullptr) return kCannotOpenInput;
  BoneReader bone(file);
  if (int problem = text_problem(bone.encoding()); problem != kNoProblem) return problem;
  AreaEntry entry;
  ShortName name;
  // The key is in upper case because taken bases are compared without case, so "abc" and "ABC"
  // share one counter. A new key starts at 0, which free_base_name raises to 1.
  std::unordered_map<std::string, std::uint64_t> next_numbers;
  bool share_numbers = !settings.MAXAREAS.empty() && settings.mans == 0;
  std::int32_t next_control_number = plan.first_number;
  while (bone.read_area_entry(entry)) {
    AreaTable::Area& area = plan.table.area(entry.tag);
    // A first line of 0 means that no bone line has named the area so far, even if a file
    // configures it. A repeat stops here, before it can be counted or numbered.
    if (area.first_line != 0) {
      warnings.check_repeat(entry, area.first_line, plan.table.tag(area));
      continue;
    }
    area.first_line = entry.line;
    plan.lines_to_write.resize(entry.line + 1);
    bool left_out[kConfigFiles] = {};
    for (const OutputFile& output : kOutputFiles) {
      AreaPlan::FileState& state = plan.files[output.file];
      if ((area.files & bit(output.file)) != 0) {
        ++state.already_there;
      } else if (!file_takes(settings, output.file, entry.tag)) {
        ++state.left_out;
        left_out[output.file] = !(settings.*output.path).empty();
      } else {
        ++state.new_areas;
        plan.lines_to_write[entry.line] |= bit(output.file);
        if (share_numbers && output.file == kMsgareaFile && !settings.MSGCTL.empty()) {
          plan.control_numbers[entry.line] = next_control_number;
          next_control_number = static_cast<std::int32_t>(
              static_cast<std::uint32_t>(next_control_number) + 1u);
        }
      }
    }
    if (left_out[kSquishFile] || left_out[kSqafixFile] || left_out[kMsgareaFile] ||
        left_out[kHuskyFile] || left_out[kMaxareasFile])
      warnings.plan_leaves_out(entry, left_out[kSquishFile] || left_out[kSqafixFile],
                               left_out[kMsgareaFile], left_out[kHuskyFile],
                               left_out[kMaxareasFile]);
    // An area that already has a base keeps it, so that the files gaining it name the same one.
    if (area.base_at != AreaTable::kNone || !base_is_written(settings, entry.tag)) continue;
    derive_tag8(entry.tag, name);
    std::string base_name(name.tag8);
    if (!name_free(settings.SQPATH, base_name, plan.table)) {
      // Short names that clash remember how far their numbers went.
      std::uint64_t& number = next_numbers[upper_case(name.tag8)];
      base_name = free_base_name(settings.SQPATH, std::string(name.tag8), plan.table, number);
    }
    warnings.check_new_base_name(entry, base_name);
    plan.table.set_base(area, settings.SQPATH + base_name);
  }
  // The loop ends alike at the end of the file and on a failed read. Leaving here on failure keeps
  // areas of the unread rest from being taken for dropped ones.
  if (bone.failed()) return kCannotReadInput;
  plan.first_number_after_control = next_control_number;

  for (const AreaTable::Area& area : plan.table.areas()) {
    if (area.first_line != 0) continue;
    for (const OutputFile& output : kOutputFiles) {
      AreaPlan::FileState& state = plan.files[output.file];
      if ((area.files & bit(output.file)) == 0) continue;
      if (++state.dropped <= kDroppedExamples)
        state.dropped_examples.emplace_back(plan.table.tag(area));
    }
  }
  return kNoProblem;
}

int plan_append(const Settings& settings, AreaPlan& plan) {
  std::FILE* file = open_for_reading(settings.BONE);
  if (file == nullptr) return kCannotOpenInput;
  BoneReader bone(file);
  if (int problem = text_problem(bone.encoding()); problem != kNoProblem) return problem;
  AreaEntry entry;
  // The Husky and the Maximus file never get a tag twice, nor one they
  // have; the stages themselves report what they find in them.
  KnownTags known[kConfigFiles];
  std::vector<std::string> unread;
  if (!settings.HPTCFG.empty()) known[kHuskyFile].read_husky_file(settings.HPTCFG, unread);
  MaxAreasFile contents;
  if (!settings.MAXAREAS.empty())
    known[kMaxareasFile].read_maxareas_file(settings.MAXAREAS, settings.mans != 0, contents);
  while (bone.read_area_entry(entry)) {
    for (const OutputFile& output : kOutputFiles) {
      AreaPlan::FileState& state = plan.files[output.file];
      // The other files count repeats as well: a tag listed three times and held nowhere adds 3 to
      // the Squish count but 1 to the Husky one. `see` is asked only about tags the reader takes.
      bool once_only = output.file == kHuskyFile || output.file == kMaxareasFile;
      if (!file_takes(settings, output.file, entry.tag))
        ++state.left_out;
      else if (!once_only || known[output.file].see(entry) == KnownTags::Seen::kNew)
        ++state.new_areas;
    }
  }
  plan.first_number = settings.num1;
  return bone.failed() ? kCannotReadInput : kNoProblem;
}
