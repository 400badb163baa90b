// Interruptions on Windows: Ctrl-C, Ctrl-Break and the console closing,
// which the host reports on a thread of its own; the run's files are
// removed there, and the process ends with the host's code for Ctrl-C.
#include <windows.h>

#include "host/interrupt_parts.h"
#include "host/interrupts.h"

namespace {

// The exit code of a process that Ctrl-C ended.
constexpr UINT kControlCExit = 0xC000013A;

BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
    return FALSE;
  // A second interruption ends the process at once.
  if (interrupt::begin_handling()) interrupt::tidy_up();
  ExitProcess(kControlCExit);
}

}  // namespace

void catch_interrupts() { SetConsoleCtrlHandler(on_console_event, TRUE); }

namespace interrupt {

// The host's handler runs on a thread of its own, which waits for the
// others.
void hold_off() {}
void let_in() {}

bool remove_file(const TidyEntry& entry) {
  // A lock file goes when its handle closes, as the process ends; a new
  // file, made shared for deleting, once its last handle closes.
  if (entry.lock) return false;
  return DeleteFileA(entry.path.c_str()) != 0;
}

void write_error(const char* bytes, std::size_t size) {
  HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
  while (size > 0) {
    DWORD done = 0;
    DWORD chunk = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    if (!WriteFile(out, bytes, chunk, &done, nullptr) || done == 0) return;
    bytes += done;
    size -= done;
  }
}

}  // namespace interrupt
