// The command processor of "Push to DOS": which program it is, the environment it gets, and
// running it in the terminal handed over whole, waiting until it ends.
#pragma once

#include <string>

namespace dkv {

// COMSPEC when set, else the user's $SHELL, else /bin/sh.
std::string command_processor_name();

// An environment variable of this process (and so of the programs it runs); false when unset.
bool get_environment(const char* name, std::string& value);
void set_environment(const char* name, const std::string& value);

// Runs the program (a host path, no arguments) and waits for it. The terminal is handed over for
// the time (normal screen, cooked mode, mouse reports off) and taken back raw afterwards, to be
// redrawn whole; Ctrl-C and Ctrl-\ belong to the program meanwhile. banner is written on the
// normal screen first. Returns false, with the reason in error, when it could not be started.
bool run_command_processor(const std::string& program, const std::string& banner,
                           std::string& error);

}  // namespace dkv
