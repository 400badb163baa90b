#include "writers/husky_cfg.h"

#include <string>

#include "arealist/tag8.h"
#include "configured/known_tags.h"
#include "writers/base_path.h"
#include "writers/reader_limits.h"

namespace {

bool is_special(char c) { return c == '[' || c == '`' || c == '"'; }

// The description as its words, joined by single spaces as the reader
// joins them, each written so that the reader neither takes it for
// something else nor ends the description early.
void append_description(std::string_view description, TextBuffer& text, HuskyChanges& changes) {
  bool first = true;
  std::string without_cr;
  std::string_view rest = description;
  while (!rest.empty()) {
    std::size_t start = 0;
    while (start < rest.size() && is_blank(rest[start])) ++start;
    if (start == rest.size()) break;
    if (start > 1 || (start == 1 && rest[0] == '\t')) changes.blanks = true;
    std::size_t end = start;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    std::string_view word = rest.substr(start, end - start);
    rest.remove_prefix(end);
    // The reader drops carriage returns before it looks for a comment.
    if (word.find('\r') != std::string_view::npos) {
      without_cr = word;
      std::erase(without_cr, '\r');
      word = without_cr;
      changes.carriage_return = true;
      if (word.empty()) continue;
    }
    bool last = trim_blanks(rest).empty();
    if (!first) text += ' ';
    // Between blanks, a "#" starts a comment that takes the rest of the
    // line; "[#]" is read as "#" once comments are gone. The first and the
    // last word touch a quote, which keeps a "#" from being a comment.
    if (word == "#" && !first && !last) {
      text += "[#]";
      changes.hash = true;
      continue;
    }
    first = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      // Plain bytes go in as one piece.
      std::size_t plain = i;
      while (plain < word.size() && !is_special(word[plain])) ++plain;
      text.append(word.substr(i, plain - i));
      if (plain == word.size()) break;
      i = plain;
      char c = word[i];
      if (c == '[') {
        text += "[[]";
        changes.bracket = true;
      } else if (c == '`') {
        text += '\'';
        changes.backtick = true;
      } else if (c == '"' && i + 1 == word.size()) {
        // A word that ends in a quote ends the description.
        text += '\'';
        changes.quote = true;
      } else {
        text += c;
      }
    }
  }
}

}  // namespace

HuskyChanges husky_entry(const Settings& settings, const AreaEntry& entry,
                         std::string_view base, TextBuffer& text) {
  HuskyChanges changes;
  text += "EchoArea ";
  text += entry.tag;
  text += ' ';
  text += base;
  text += " -b Squish";
  if (!settings.GROUP.empty()) {
    text += " -g ";
    text += settings.GROUP;
  }
  if (!entry.description.empty()) {
    text += " -d \"";
    append_description(entry.description, text, changes);
    text += '"';
  }
  if (!settings.HPTSTR.empty()) {
    text += ' ';
    text += settings.HPTSTR;
  }
  end_line(text);
  return changes;
}

int husky_cfg(const Settings& settings, Warnings& warnings, const StageMode& mode) {
  // Outside an update, the stage itself keeps each tag to once: the tags
  // that the file and its includes configure, and those written since.
  bool planned = mode.plan != nullptr && mode.plan->update;
  KnownTags known;
  if (!planned) {
    std::vector<std::string> unread;
    known.read_husky_file(settings.HPTCFG, unread);
    warnings.check_husky_includes(unread);
  }
  ShortName name;
  std::string default_base;
  return run_stage(
      {settings.BONE, settings.HPTCFG, kHuskyFile, mode},
      [&](const AreaEntry& entry) {
        if (!husky_takes_tag(entry.tag)) {
          warnings.leave_out_husky_area(entry);
          return false;
        }
        if (planned) return true;
        KnownTags::Seen seen = known.see(entry);
        if (seen == KnownTags::Seen::kConfigured) warnings.count_husky_configured(entry);
        return seen == KnownTags::Seen::kNew;
      },
      [&](const AreaEntry& entry, std::optional<std::string_view> base, TextBuffer& text) {
        derive_tag8(entry.tag, name);
        std::string_view path = base_path(base, settings.SQPATH, name.tag8, default_base);
        warnings.check_husky_area(entry, name, husky_entry(settings, entry, path, text));
      });
}
