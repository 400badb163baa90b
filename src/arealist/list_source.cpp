#include "arealist/list_source.h"

#include <optional>
#include <vector>

#include "archive/zip_archive.h"
#include "arealist/area_choice.h"
#include "arealist/list_layout.h"
#include "ascii/letter_case.h"
#include "host/host_files.h"

namespace {

// The members named when a pack's members are listed.
constexpr std::size_t kMembersNamed = 8;
// What the members of one pack may unpack to in all.
constexpr std::uint64_t kLargestPack = 2 * kLargestMember;

// Where the last part of a path begins: past its last separator, and on
// Windows past a drive's colon.
std::size_t last_part_at(const std::string& path) {
  std::size_t separator = path.find_last_of(kWindowsHost ? "/\\:" : "/");
  return separator == std::string::npos ? 0 : separator + 1;
}

bool has_wildcards(const std::string& path) {
  return path.find_first_of("*?", last_part_at(path)) != std::string::npos;
}

// "pack.zip(MEMBER)": the archive and the member, when the value names no
// file as it stands.
struct MemberNamed {
  std::string archive;
  std::string member;
};

std::optional<MemberNamed> member_named(const Disk& disk, const std::string& value) {
  std::size_t open = value.rfind('(');
  if (value.empty() || value.back() != ')' || open == std::string::npos || open == 0 ||
      open + 2 >= value.size() || disk.exists(value))
    return std::nullopt;
  return MemberNamed{value.substr(0, open), value.substr(open + 1, value.size() - open - 2)};
}

// The newest file the pattern of the last part of `pattern` matches,
// without regard to case; the later name in order decides a tie.
std::optional<std::string> newest_match(const std::string& pattern) {
  std::string directory = directory_of(pattern);
  std::string wanted = pattern.substr(last_part_at(pattern));
  std::optional<std::string> newest;
  std::int64_t newest_time = 0;
  for (const std::string& name : files_in(directory)) {
    if (!tag_matches(wanted, name)) continue;
    std::string path = beside(pattern, name);
    std::optional<std::int64_t> time = changed_at(path);
    if (!time) continue;
    if (!newest || *time > newest_time ||
        (*time == newest_time && upper_case(path) > upper_case(*newest))) {
      newest = path;
      newest_time = *time;
    }
  }
  return newest;
}

std::string stem_of(const std::string& name) {
  std::string base = name.substr(last_part_at(name));
  std::size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

std::string names_of(const std::vector<std::string>& names, std::size_t total) {
  std::string text;
  for (std::size_t at = 0; at < names.size(); ++at)
    text += (at == 0 ? "" : at + 1 == names.size() && names.size() == total ? " and " : ", ") +
            names[at];
  if (total > names.size()) text += " and " + std::to_string(total - names.size()) + " more";
  return text;
}

// Replaces what the source's readings read with `text`, closing the copy
// it held unless that is the file opened by its name.
void read_instead(ListSource& source, std::FILE* text) {
  if (source.text != nullptr && source.text != source.named) std::fclose(source.text);
  source.text = text;
}

void refuse(ListSource& source, std::string why) {
  source.problem = ReadProblem::kRefused;
  source.why = std::move(why);
}

struct Unpacked {
  const ZipMember* member = nullptr;
  std::FILE* text = nullptr;
  ListLayout layout = ListLayout::kEmpty;
};

// Unpacks the member into a scratch file; empty, or why it cannot be.
std::string unpack(std::FILE* zip, const ZipMember& member, Unpacked& into) {
  into.member = &member;
  into.text = open_scratch_file();
  if (into.text == nullptr) return "could not be unpacked: no scratch file could be made";
  std::string why = unpack_member(zip, member, into.text);
  if (why.empty()) {
    std::rewind(into.text);
    into.layout = find_layout(into.text).layout;
  }
  return why;
}

// The message area list of the archive, or the member `wanted` names,
// unpacked into the source's text.
void read_member(ListSource& source, const std::string& zip_name, const std::string& hint_name,
                 const std::optional<std::string>& wanted) {
  std::vector<ZipMember> members;
  if (std::string why = read_zip_directory(source.text, members); !why.empty())
    return refuse(source, why);
  std::vector<const ZipMember*> files;
  for (const ZipMember& member : members)
    if (!member.is_folder()) files.push_back(&member);
  std::vector<std::string> all_names;
  for (std::size_t at = 0; at < files.size() && at < kMembersNamed; ++at)
    all_names.push_back(files[at]->name);
  std::string listed = files.empty() ? "it holds no file"
                                     : "its members are " + names_of(all_names, files.size());
  std::string choose = "choose the member to read as BONE " + hint_name + "(" +
                       (files.empty() ? std::string("MEMBER") : files.front()->base_name()) + ")";

  // A member that cannot be read stops the run whichever it is; naming
  // the list passes the others by.
  auto tell_member = [&](const ZipMember& member, const std::string& why) {
    std::string text = "holds the member " + member.name + " that " + why;
    for (const ZipMember* other : files)
      if (!wanted && other != &member)
        return text + "; to read another member alone, name it: BONE " + hint_name + "(" +
               other->base_name() + ")";
    return text;
  };
  std::vector<const ZipMember*> read;
  if (wanted) {
    for (const ZipMember* member : files)
      if (read.empty() && same_letters(member->base_name(), *wanted)) read.push_back(member);
    for (const ZipMember* member : files)
      if (same_letters(member->name, *wanted)) read = {member};
    if (read.empty()) return refuse(source, "holds no member " + *wanted + ": " + listed);
  } else {
    // Every member is unpacked, so that a damaged one is told, whichever
    // it is, rather than a list read in its place.
    read = files;
  }
  // The lists found: the first, and the one named like the pack; the
  // others are only counted and named.
  Unpacked first, like_pack;
  std::size_t lists = 0;
  std::vector<std::string> list_names;
  auto close = [](Unpacked& each) {
    if (each.text != nullptr) std::fclose(each.text);
    each.text = nullptr;
  };
  auto fail = [&](std::string why) {
    close(first);
    close(like_pack);
    refuse(source, std::move(why));
  };
  std::uint64_t total = 0;
  for (const ZipMember* member : read) {
    if (std::string why = why_not_unpacked(*member); !why.empty())
      return fail(tell_member(*member, why));
    total += member->size;
    if (total > kLargestPack)
      return fail("unpacks to more than 128 MiB, far more than an info pack holds: " + choose);
    Unpacked each;
    if (std::string why = unpack(source.text, *member, each); !why.empty()) {
      close(each);
      return fail(tell_member(*member, why));
    }
    if (!wanted && each.layout != ListLayout::kEchoList) {
      close(each);
      continue;
    }
    ++lists;
    if (list_names.size() < kMembersNamed) list_names.push_back(member->name);
    if (like_pack.text == nullptr && same_letters(stem_of(member->name), stem_of(zip_name)))
      like_pack = each;
    else if (first.text == nullptr)
      first = each;
    else
      close(each);
  }
  Unpacked chosen = like_pack.text != nullptr ? like_pack : lists == 1 ? first : Unpacked{};
  if (chosen.text == nullptr) {
    if (lists == 0) return fail("holds no list of message areas: " + listed);
    return fail("holds " + std::to_string(lists) + " lists of message areas, " +
                names_of(list_names, lists) + ": choose one as BONE " + hint_name + "(" +
                first.member->base_name() + ")");
  }
  if (chosen.text != first.text) close(first);
  if (chosen.text != like_pack.text) close(like_pack);
  read_instead(source, chosen.text);
  source.shown = zip_name + ": " + chosen.member->name;
}

}  // namespace

ListSource open_list_source(const Disk& disk, const std::string& value) {
  ListSource source;
  std::optional<MemberNamed> named = member_named(disk, value);
  std::string path = named ? named->archive : value;
  const std::string pattern = path;
  if (has_wildcards(path) && !disk.exists(path)) {
    std::optional<std::string> newest = newest_match(path);
    if (!newest) {
      std::string directory = directory_of(path);
      refuse(source, "matches no file in " +
                         (directory == "." ? current_directory() : directory));
      return source;
    }
    path = *newest;
    source.shown = path;
    source.how = " (the newest of " + pattern + ")";
  }
  source.named = disk.open_for_reading(path);
  if (source.named == nullptr) {
    source.problem = ReadProblem::kCannotOpen;
    return source;
  }
  source.text = source.named;
  if (!disk.rereadable(source.named)) {
    // A pipe or device gives each byte once: every reading reads a copy.
    std::FILE* copy = open_scratch_file();
    if (copy == nullptr) {
      source.problem = ReadProblem::kCannotOpen;
      return source;
    }
    read_instead(source, copy);
    if (!copy_rest(source.named, copy)) {
      source.problem = ReadProblem::kCannotRead;
      return source;
    }
    std::rewind(copy);
  }
  if (looks_like_zip(source.text)) {
    read_member(source, path, pattern,
                named ? std::optional<std::string>(named->member) : std::nullopt);
    if (source.problem != ReadProblem::kNone) return source;
  } else if (named) {
    // Not an archive: the value names a file of that name, which is not there.
    source.problem = ReadProblem::kCannotOpen;
    return source;
  }
  LayoutFound layout = find_layout(source.text);
  if (layout.layout == ListLayout::kReversed) {
    refuse(source, "lists its areas description first and tag last (line " +
                       std::to_string(layout.line) + ": \"" + layout.example +
                       "\"), not tag first as talverin reads them");
  } else if (layout.layout == ListLayout::kAreasBbs) {
    std::FILE* tags = open_scratch_file();
    if (tags == nullptr || !write_areas_bbs_tags(source.text, tags)) {
      if (tags != nullptr) std::fclose(tags);
      source.problem = ReadProblem::kCannotRead;
      return source;
    }
    read_instead(source, tags);
    std::rewind(tags);
    if (source.shown.empty()) source.shown = path;
    source.how += " (an AREAS.BBS: its tags, without descriptions)";
  }
  return source;
}
