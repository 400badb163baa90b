// A run that is interrupted (Ctrl-C, a kill, a terminal that hangs up)
// tidies up before it ends: it removes the new files and the locks it
// made, so that every file it had not yet put in place is as it was and
// nothing of the run is left beside it, says on standard error which
// files it had put in place, and then ends as the interruption would have
// ended it, so that a shell or a loop around it sees how.
//
// The files to remove are listed where the host's handler finds them
// without taking a lock or any memory: each entry is made as its file is
// made, and its state is one atomic number.
#pragma once

#include <string>

// Catches the interruptions for the rest of the process; a second
// interruption while the first is handled ends the process at once.
void catch_interrupts();

// One file of the run that an interruption removes while it is the run's.
class TidyEntry;

// A lock file just taken, and the new file of the output `shown` just
// made.
TidyEntry* tidy_lock(const std::string& path);
TidyEntry* tidy_new_file(const std::string& path, const std::string& shown);
// The new file is about to be put in place of the old one; it was; or the
// run itself removed the file (or let go of the lock): an interruption
// leaves it alone from then on. Each takes nullptr for no entry.
void tidy_putting_in_place(TidyEntry* entry);
void tidy_put_in_place(TidyEntry* entry);
void tidy_done(TidyEntry* entry);

// Holds interruptions off while this thread makes a file, or lets go of
// one, and lists it, so that none comes between the two: one that comes
// meanwhile is handled once every thread has let go. False when one is
// being handled already: nothing is to be made then. Each hold is let go
// of, whatever it returned.
bool hold_interruptions();
void release_interruptions();
