/*
 * Recognises the options of the command line and builds the texts that --help and --version print.
 * Each test takes one argument and compares it whole, keeping no state, so the tests can be called
 * in any order. They say only which option a word is: taking the value after it, or refusing
 * options that do not go together, is left to the caller. Nothing ties the usage text to the
 * tests, so a new option or spelling has to be added in both places.
 */
#include "control/usage.h"

#include "host/host_files.h"

#ifndef TALVERIN_VERSION
// The build may define this, and it must then be a quoted string: version_text joins it to the
// literals on either side, and a bare number there would not compile.
#define TALVERIN_VERSION "unknown"
#endif

// The spelling must match exactly, letter case included: --help is true, --Help and --help=all are
// false. The form /? is the one DOS and Windows programs take.
bool is_help_request(const std::string& argument) {
  return argument == "--help" || argument == "-h" || argument == "/?";
}

// There is no short form: -v is false here and in every other test below.
bool is_version_request(const std::string& argument) {
  return argument == "--version";
}

// Either spelling gives the same answer, so the caller need not know which was typed. -U is false,
// since case counts.
bool is_update_option(const std::string& argument) {
  return argument == "--update" || argument == "-u";
}

// Short options cannot be run together: -nq is neither -n here nor -q in is_quiet_option, so each
// has to be an argument of its own.
bool is_dry_run_option(const std::string& argument) {
  return argument == "--dry-run" || argument == "-n";
}

bool is_quiet_option(const std::string& argument) {
  return argument == "--quiet" || argument == "-q";
}

// Tells the spelling only. The usage text offers --descriptions together with --update, but
// whether --update was given cannot be seen from this one argument.
bool is_descriptions_option(const std::string& argument) { return argument == "--descriptions"; }

bool is_backup_option(const std::string& argument) { return argument == "--backup"; }
// The usage text gives --check a line of its own, without --update or --dry-run; a mix of them is
// not noticed here.
bool is_check_option(const std::string& argument) { return argument == "--check"; }

// True for the option word alone. The pattern is the next argument, so --area=NET* is false, and
// the caller has to step over the value, or it would be tested as an option or a file name itself.
bool is_area_option(const std::string& argument) { return argument == "--area"; }

// --areas-from begins with the letters of --area. The two stay apart because whole words are
// compared; a test of the beginning alone would take --areas-from for --area.
bool is_areas_from_option(const std::string& argument) { return argument == "--areas-from"; }

// The compiler joins the three literals into one, line end included. Without a version from the
// build the text is "talverin unknown" and a line end.
std::string version_text() { return "talverin " TALVERIN_VERSION "\n"; }

// Builds the whole text anew at each call, line ends included, so it can be printed as it is. Two
// places depend on kWindowsHost: the example of a scheduled run under --quiet, and the last line,
// which says where the manual is. A change to either has to be made in both of its wordings.
std::string usage_text() {
  // The conditional is wrapped in std::string because adding a literal to a plain character
  // pointer does not compile. Its two wordings carry no line end, since they finish a line already
  // begun: elsewhere than on Windows it reads "failed, for cron: talverin --update --quiet", and
  // the next literal starts with the line end. The wordings at the very end of the text bring
  // their own.
  return "Usage: talverin [--update [--descriptions]] [--dry-run] [--quiet] [--backup]\n"
         "                [--area PATTERN]... [--areas-from FILE]... [settings-file]...\n"
         "       talverin --check [--areas-from FILE]... [settings-file]...\n"
         "\n"
         "Appends Squish and SqaFix EchoArea lines and MsgArea.Ctl blocks for\n"
         "the echo areas of a bone file, as the settings file says; and, when\n"
         "set, EchoArea lines for the Husky tosser (HPTCFG) and [[area]] tables\n"
         "for the areas.toml of Maximus 4 (MAXAREAS).\n"
         "\n"
         "  -u, --update   add only the areas that each file does not have yet,\n"
         "                 each with a message base of its own, numbered on\n"
         "                 from the highest MsgArea number; for the weekly run\n"
         "                 on a new list: talverin --update; standard error\n"
         "                 names each new area, each area no list lists any\n"
         "                 longer, and each description that the list changed;\n"
         "                 a mistake (a mistyped keyword or SKIP, a value or an\n"
         "                 entry that a reader would misread) stops it before\n"
         "                 any file changes, told with its file and line\n"
         "  --descriptions with --update: where the list has changed the\n"
         "                 description of an area a file holds, the entry gets\n"
         "                 the list's text in place of its description; nothing\n"
         "                 else in the file changes\n"
         "  -n, --dry-run  change no file; show what would be appended\n"
         "  -q, --quiet    say nothing at all when no file changed and nothing\n"
         "                 failed, for " +
         std::string(kWindowsHost ? "a scheduled task (README.txt)"
                                  : "cron: talverin --update --quiet") +
         "\n"
         "  --backup       keep the previous bytes of each file replaced as\n"
         "                 <file>.talverin-old, one level of undo\n"
         "  --check        change nothing: read every file the settings name as its\n"
         "                 program reads it and tell each fault, file:line first\n"
         "                 (a tag twice, a SqaFix area Squish does not declare, a\n"
         "                 line a reader cuts, an area the BBS does not show...);\n"
         "                 exit 1 at an error\n"
         "  --area PATTERN\n"
         "                 only the areas whose tag matches PATTERN, in any case:\n"
         "                 * is any text, ? any one character; may be given\n"
         "                 again; a pattern that matches no area stops the run,\n"
         "                 unless an update finds it in the files: it is then\n"
         "                 told as no longer listed\n"
         "  --areas-from FILE\n"
         "                 the same with the patterns of FILE, one a line\n"
         "                 (; % # comments)\n"
         "  -h, --help     this text\n"
         "  --version      the version\n"
         "\n"
         "Several settings files, one per network, each naming its own BONE,\n"
         "SQPATH, GROUP, ... and all the same files, give those files the new\n"
         "areas of every list in one run, in the order given.\n"
         "\n"
         "The settings file defaults to TALVERIN.CFG in the current directory,\n"
         "found in any letter case when it is the only file of that name; it is\n"
         "8-bit text and holds one keyword and its value per line:\n"
         "\n"
         "  BONE      the bone file: one area per line, tag and description;\n"
         "            or the network's zip pack (pack.zip(MEMBER) chooses its\n"
         "            list), fsxinfo_*.zip for the newest pack, or an AREAS.BBS\n"
         "  SQCFG     Squish configuration file to append to\n"
         "  SQACFG    SqaFix configuration file to append to\n"
         "  MSGCTL    message area control file to append to\n"
         "  SQPATH    message base directory\n"
         "  SQSTR     end of every Squish line, such as -$\n"
         "  GROUP     SqaFix group, a letter A to Z\n"
         "  FLAGS     end of every SqaFix line, such as +r\n"
         "  MANS      NUMBER numbers the message areas, else they take tags\n"
         "  NUM1      number of the first numbered message area\n"
         "  DEFACS    value of every ACS line\n"
         "  DESC      Desc line: 1 description, 2 tag, 3 tag and description\n"
         "  DESCPREF  text before every Desc value\n"
         "  DESCMID   text between tag and description for DESC 3\n"
         "  DEFSTYLE  value of every Style line\n"
         "  ORIGIN    value of every Origin line\n"
         "  HPTCFG    Husky areas file to append to; each tag once, none it\n"
         "            or its includes have; descriptions written as hpt reads\n"
         "            them back ([ as [[], no backtick, no lone #)\n"
         "  HPTSTR    end of every Husky line, such as -a <address> <uplink>\n"
         "  MAXAREAS  Maximus 4 areas.toml to append to; each tag and name once,\n"
         "            numbered on from its highest number\n"
         "  MAXDIV    division key of the new Maximus areas\n"
         "  SKIP      an area of the list never to set up, as a pattern of --area;\n"
         "            a line each\n"
         "  KEEP      an area whose entries are the sysop's own, as SKIP takes it:\n"
         "            never told as no longer listed, its description never told\n"
         "            nor taken\n"
         "\n"
         + std::string(kWindowsHost ? "The full manual: talverin.txt; setting up and the weekly "
                                      "task: README.txt.\n"
                                    : "The full manual: man talverin.\n");
}
