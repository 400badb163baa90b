// The texts of --help and --version.
#pragma once

#include <string>

// True when `argument` asks for the usage text or the version.
bool is_help_request(const std::string& argument);
bool is_version_request(const std::string& argument);

// True when `argument` is --update (-u) or --dry-run (-n).
bool is_update_option(const std::string& argument);
bool is_dry_run_option(const std::string& argument);
// --quiet (-q), --descriptions and --backup.
bool is_quiet_option(const std::string& argument);
bool is_descriptions_option(const std::string& argument);
bool is_backup_option(const std::string& argument);
bool is_check_option(const std::string& argument);
// --area PATTERN and --areas-from FILE, each with a value after it.
bool is_area_option(const std::string& argument);
bool is_areas_from_option(const std::string& argument);

std::string usage_text();
std::string version_text();
