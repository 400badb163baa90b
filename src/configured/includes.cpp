/*
 * Opens an included file by its name as written, then from the including file's folder, and turns
 * down one that is already on the stack of files being read.
 */
#include "configured/includes.h"

#include <cerrno>
#include <cstring>

#include "host/host_files.h"

std::FILE* Includes::open(const std::string& name, std::string& path, std::string& why,
                          const char* what) const {
  // With a const `this` the conditional yields a temporary copy, which the reference keeps alive
  // to the end of the call.
  const std::string& including = reading_.empty() ? std::string() : reading_.back().second;
  path = name;
  errno = 0;
  std::FILE* file = name.empty() ? nullptr : disk_.open_for_reading(name);
  std::string folder = directory_of(including);
  std::string from_folder = beside(including, name);
  if (file == nullptr && from_folder != name) {
    errno = 0;
    file = disk_.open_for_reading(from_folder);
    path = from_folder;
  }
  if (file == nullptr) {
    // Saved first, since the calls that build the message may change errno.
    int error = errno;
    why = "It " + std::string(what) + " \"" + name + "\", which cannot be read" +
          (from_folder != name ? " from the current directory \"" + current_directory() +
                                     "\" nor from \"" + folder + "\""
                               : std::string()) +
          (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) + ".";
    return nullptr;
  }
  // Open files are compared, not names, so another spelling of the same path is caught too.
  for (const auto& [open, open_path] : reading_) {
    // A file named after the configuration was read has its folder alone.
    if (open == nullptr || !disk_.same_file(open, file)) continue;
    std::fclose(file);
    why = "It " + std::string(what) + " \"" + name + "\" within itself.";
    return nullptr;
  }
  return file;
}
