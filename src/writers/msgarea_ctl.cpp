#include "writers/msgarea_ctl.h"

#include "settings/problem.h"
#include "writers/base_path.h"

namespace {

std::int32_t next_number(std::int32_t number) {
  // Unsigned arithmetic wraps where signed would overflow; the conversion
  // back is modular.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1u);
}

// The keyword lines start with nine spaces and the keyword padded to eight
// characters, so that every value starts in column 18.
void start_keyword_line(std::string& text, std::string_view keyword) {
  constexpr std::size_t kIndent = 9;
  constexpr std::size_t kKeywordWidth = 8;
  text.append(kIndent, ' ');
  text += keyword;
  text.append(kKeywordWidth - keyword.size(), ' ');
}

void keyword_line(std::string& text, std::string_view keyword,
                  std::string_view value) {
  start_keyword_line(text, keyword);
  text += value;
  end_line(text);
}

}  // namespace

void desc_text(const Settings& settings, const std::string& written_tag,
               const AreaEntry& entry, std::string& text) {
  if (!settings.DESCPREF.empty()) {
    text += settings.DESCPREF;
    text += ' ';
  }
  switch (settings.desc) {
    case 1:
      text += entry.description;
      break;
    case 2:
      text += written_tag;
      break;
    case 3:
      text += written_tag;
      if (!settings.DESCMID.empty()) {
        text += ' ';
        text += settings.DESCMID;
        text += ' ';
      }
      text += entry.description;
      break;
    default:
      break;
  }
}

void msgarea_entry(const Settings& settings, const AreaEntry& entry,
                   const ShortName& name, std::string_view base,
                   std::int32_t& number, std::string& text) {
  text += " MsgArea ";
  if (settings.mans == 0) {
    text += std::to_string(number);
    number = next_number(number);
  } else {
    text += name.written_tag;
  }
  end_line(text);
  keyword_line(text, "ACS", settings.DEFACS);
  start_keyword_line(text, "Desc");
  desc_text(settings, name.written_tag, entry, text);
  end_line(text);
  keyword_line(text, "Style", settings.DEFSTYLE);
  keyword_line(text, "Tag", name.written_tag);
  keyword_line(text, "Path", base);
  keyword_line(text, "Origin", settings.ORIGIN);
  text += " End MsgArea";
  end_line(text);
  end_line(text);
}

int msgarea_ctl(const Settings& settings, Warnings& warnings, const StageMode& mode) {
  std::int32_t number = mode.plan != nullptr ? mode.plan->first_number : settings.num1;
  ShortName name;
  std::string default_base;
  int problem = run_stage(
      {settings.BONE, settings.MSGCTL, kMsgareaFile, mode},
      [&](const AreaEntry& entry, std::optional<std::string_view> base, std::string& text) {
        derive_tag8(entry.tag, name);
        std::size_t start = text.size();
        msgarea_entry(settings, entry, name,
                      base_path(base, settings.SQPATH, name.tag8, default_base), number, text);
        warnings.check_msgarea_area(entry, name, std::string_view(text).substr(start));
      });
  if (problem == kNoProblem) warnings.check_msgarea_stage();
  return problem;
}
