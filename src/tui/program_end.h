// How every program ends: the display goes back to what it was at start (restore_display), then
// the process ends with a status. Quitting, the out-of-memory ends and declining to go on with a
// wrong date all come here, in dskvault and in the utilities alike.
#pragma once

#include <functional>

namespace dkv {

// Tests set `instead` to see the end without leaving the test: then end_program only calls it
// (the display is left as the program left it) and returns to its caller.
struct ProgramEndState {
    std::function<void(int status)> instead;
};

extern ProgramEndState program_end;

void reset_program_end();

// Restores the display and ends the process with `status`; returns only while a test has set
// program_end.instead.
void end_program(int status);

}  // namespace dkv
