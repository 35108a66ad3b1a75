// How every program ends: the display goes back to what it was at start (restore_display), then
// the process ends with a status. Quitting, the out-of-memory ends, declining to go on with a
// wrong date and the companion programs' ends all come here.
#pragma once

#include <functional>
#include <string>

namespace dkv {

// Tests set `instead` to see the end without leaving the test: then end_program only calls it
// (the display is left as the program left it) and returns to its caller.
struct ProgramEndState {
    std::function<void(int status)> instead;
};

extern ProgramEndState program_end;

void reset_program_end();

// Restores the display and ends the process with `status`; returns only while a test has set
// program_end.instead. last_words ("** Done **"), when not empty, are written on the restored
// screen; transcript, once the terminal is given back, on standard output, so that what the run
// found stays visible after the program.
void end_program(int status, const std::string& last_words = {},
                 const std::string& transcript = {});

}  // namespace dkv
