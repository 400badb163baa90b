// What talverin knows about one program whose file it writes: the format's
// own folder fills this in, and the stage runner, the --update plan and the
// warnings report ask only here. A run makes one object per format, which
// keeps the format's counted warnings for that run.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checks/mistakes.h"
#include "checks/settings_warnings.h"
#include "checks/warning_count.h"
#include "configured/area_table.h"
#include "configured/configured_log.h"
#include "configured/known_tags.h"
#include "dostext/text_file.h"
#include "host/disk.h"
#include "settings/settings.h"
#include "stages/stage.h"

// The description of an entry as a reader of existing entries found it,
// and where the file holds the field that gives it, for --descriptions to
// put the list's text in its place.
struct DescriptionField {
  std::string_view text;     // as the reader reads it
  bool present = true;       // false: the entry holds no description
  // The field's bytes in the file itself; kNowhere when they lie in a file
  // it includes, or when the reader reads them otherwise than as they are
  // and a new text in their place would not keep that.
  std::uint64_t at = kNowhere;
  std::size_t size = 0;
  // The line that holds the field, without its line end; `in_line` is
  // where the field begins in it.
  std::string_view line;
  std::size_t in_line = 0;
  std::string_view included;  // the file it includes that holds the entry
  // The whole entry as the reader reads it, where it differs from `line`
  // (a Husky line that goes on in the next), and where the field begins
  // in it.
  std::string_view whole;
  std::size_t in_whole = 0;
  // What the entry's other strings take where the reader keeps them with
  // the description (the Maximus start-up buffer); 0: nothing.
  std::size_t others = 0;
};

// Called with the description of each entry a reader of existing entries
// finds, and the index of the area of the table that the entry was added
// to.
using DescriptionSink = std::function<void(std::size_t area, const DescriptionField& field)>;

// Where in the warnings report a format's lines stand, so that the report
// keeps one order: before the short names that DOS cannot use, after them,
// and at the very end.
enum class ReportPart { kBeforeShortNames, kAfterShortNames, kLast };

class Format {
 public:
  virtual ~Format() = default;

  // The settings keyword of its file, and the path it names; empty: the
  // stage is not run.
  virtual const char* keyword() const = 0;
  virtual const std::string& output(const Settings& settings) const = 0;
  // How messages name the file: "Squish config file".
  virtual const char* file_kind() const = 0;

  // Whether its entries name the area's message base.
  virtual bool names_base() const = 0;
  // Whether the file's reader takes an area of this tag.
  virtual bool takes(const Settings& settings, std::string_view tag) const = 0;

  // For --update: reads what an existing file configures into `table`, as
  // output file `file`, the files it includes from `disk`, and when
  // `descriptions` is given, the description of each entry, where the file
  // holds them. Reading a file again changes nothing but the table. False
  // after a read error.
  virtual bool read_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                               AreaTable& table, int file,
                               const DescriptionSink* descriptions) = 0;
  // For --check: reads the file as read_configured does, into a table of
  // its own, and tells `log` each area with the file and line that hold it
  // and each line its program cuts, breaks, stops at or crashes on. False
  // after a read error, which why_unread then says.
  virtual bool check_configured(const Settings& settings, const Disk& disk, std::FILE* existing,
                                ConfiguredLog& log) = 0;
  // The part the program plays for the check between the files: it
  // tosses the areas, shows them to the users, or links them.
  enum class Role { kTosser, kBbs, kAreafix };
  virtual Role role() const = 0;
  // Whether its program compares message base paths as DOS does: "\" and
  // "/" alike, without regard to case.
  virtual bool dos_paths() const { return true; }
  // For --check: the word that begins an entry of its file, and what its
  // program does with a tag that the file declares twice (the two with one
  // base or not); an error when it refuses the file for it.
  virtual const char* entry_word() const { return "EchoArea"; }
  struct TagAgain {
    bool error;
    const char* what;
  };
  virtual TagAgain tag_again(bool same_base) const = 0;
  // After read_configured failed: why, as a line of its own, when that is
  // more than a read error (a file it includes that cannot be read).
  virtual const std::string& why_unread() const {
    static const std::string kNone;
    return kNone;
  }
  // Whether the stage itself never writes a tag twice, nor one the file
  // holds, in every run; then `known` gets what the file holds.
  virtual bool keeps_each_tag_once() const { return false; }
  virtual void read_known_tags(const Settings&, const Disk&, KnownTags&) {}
  // Whether its new areas take numbers in bone file order that another
  // file's areas then take too (gives), or whether it takes them (takes).
  virtual bool gives_block_numbers(const Settings&) const { return false; }
  virtual bool takes_block_numbers() const { return false; }
  // For an update, once the file is read: whether it names an area by this
  // number, which a new area then cannot take there.
  virtual bool number_named(std::int32_t) const { return false; }
  // Whether it leaves out the areas whose tag is longer than the Squish
  // tosser reads of a word, as both tosser files do.
  virtual bool reads_tosser_words() const { return false; }

  // Whether its entries hold a description, for --update to tell which of
  // them the list has changed (its reader of existing entries then gives
  // them to `descriptions`), and what its reader would read of the entry its stage
  // would write today for the area with that base.
  virtual bool holds_descriptions() const { return false; }
  // The text it shows stays valid until the next call.
  virtual std::string_view description_written(const Settings&, const AreaEntry&,
                                               std::string_view) {
    return {};
  }

  // For --descriptions: the bytes to put in place of the field `field`, so
  // that its reader reads the description the stage would write today for
  // the entry, within the reader's limits for the line as it stands; the
  // format counts a description cut, as its stage does. False, with `why`,
  // when no such bytes fit.
  virtual bool field_written(const Settings&, const AreaEntry&, std::string_view /*base*/,
                             const DescriptionField&, std::string& /*bytes*/, std::string& why) {
    why = "its format holds no description";
    return false;
  }

  // Appends the entries of the areas to its file, as the run's job for it
  // says.
  virtual StageProblem run(const Settings& settings, StageJob& job) = 0;
  // For --update, where the plan leaves out of the file an area that it
  // would otherwise get.
  virtual void plan_leaves_out(const AreaEntry&) {}

  // Why its stage cannot write its file for the settings of `lists`, as
  // the reason line of the file's error; empty when it can.
  virtual std::string refusal(const BoneLists&) const { return {}; }

  // Its warnings about the settings of the settings file `config`, before
  // the run, with the lines of `notes`.
  virtual void check_settings(SettingsWarnings&, const std::string& /*config*/, const Settings&,
                              const SettingsNotes&) const {}
  // Its counted warnings, at the end of the run.
  virtual void report(std::FILE* out, ReportPart part) const = 0;
  // Those of its warnings, once its stage has run, that say its reader
  // refuses, stops on or misreads what the stage wrote: an update stops at
  // them.
  virtual void add_mistakes(Mistakes&) const {}
};

// The formats whose files a run writes; with `naming_bases`, only those
// whose entries name the message base.
inline std::vector<const Format*> formats_written(const Settings& settings,
                                                  const std::vector<Format*>& formats,
                                                  bool naming_bases) {
  std::vector<const Format*> written;
  for (const Format* format : formats)
    if (!format->output(settings).empty() && (!naming_bases || format->names_base()))
      written.push_back(format);
  return written;
}

// Whether one of `some` takes an area of this tag.
inline bool taken_by_one_of(const std::vector<const Format*>& some, const Settings& settings,
                            std::string_view tag) {
  for (const Format* format : some)
    if (format->takes(settings, tag)) return true;
  return false;
}

// For a stage whose file never gets a tag twice: whether it writes the
// entry, given whether its reader takes the tag. Every entry goes through
// `known` in the list's order (none when a plan has decided); one the
// reader cannot take counts in `left_out`, one the file has in `configured`.
inline bool written_once(const KnownTags* known, bool reader_takes, const AreaEntry& entry,
                         WarningCount& left_out, WarningCount& configured) {
  KnownTags::Seen seen = known != nullptr ? known->see(entry) : KnownTags::Seen::kNew;
  if (!reader_takes) {
    left_out.add_area(entry);
    return false;
  }
  if (seen == KnownTags::Seen::kConfigured) configured.add_area(entry);
  return seen == KnownTags::Seen::kNew;
}
