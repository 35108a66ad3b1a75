// "Push to DOS": a secondary command processor in the terminal, with a prompt that reminds the
// user how to come back.
#pragma once

namespace dkv {

// Hands the terminal to the command processor (COMSPEC, else $SHELL, else /bin/sh), waits for it
// and takes the screen back, redrawn. A processor that cannot be run is reported. Returns 0.
int dos_shell();

// Forgets that the prompt was changed in this run (tests).
void reset_dos_shell();

}  // namespace dkv
