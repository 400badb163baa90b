// Interruptions on POSIX hosts: SIGINT, SIGTERM and SIGHUP, handled by
// removing the run's files, then ending by the same signal with its
// default action, as a shell expects (130 for Ctrl-C).
#include <cerrno>
#include <csignal>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "host/interrupt_parts.h"
#include "host/interrupts.h"

namespace {

const int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

void on_interruption(int number) {
  int saved = errno;
  if (interrupt::begin_handling()) interrupt::tidy_up();
  // Blocked while this handler runs, the signal raised again ends the
  // process as soon as it returns; a second one on another thread ends it
  // at once.
  for (int interruption : kInterruptions) signal(interruption, SIG_DFL);
  raise(number);
  errno = saved;
}

}  // namespace

void catch_interrupts() {
  struct sigaction action {};
  action.sa_handler = on_interruption;
  sigemptyset(&action.sa_mask);
  for (int interruption : kInterruptions) sigaddset(&action.sa_mask, interruption);
  for (int interruption : kInterruptions) {
    // One that the caller ignores (nohup) stays ignored.
    struct sigaction before {};
    if (sigaction(interruption, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(interruption, &action, nullptr);
  }
}

namespace interrupt {

namespace {
thread_local sigset_t let_in_mask;
}

// A thread that holds interruptions off never runs the handler, which
// waits for it.
void hold_off() {
  sigset_t interruptions;
  sigemptyset(&interruptions);
  for (int interruption : kInterruptions) sigaddset(&interruptions, interruption);
  pthread_sigmask(SIG_BLOCK, &interruptions, &let_in_mask);
}

void let_in() { pthread_sigmask(SIG_SETMASK, &let_in_mask, nullptr); }

bool remove_file(const TidyEntry& entry) { return unlink(entry.path.c_str()) == 0; }

void write_error(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t done = write(STDERR_FILENO, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
}

}  // namespace interrupt
