// The file selection window: Tab at a file-name prompt lists the subdirectories and matching files
// of the typed directory in a grid, lets the user walk the tree, and returns the chosen file.
#pragma once

#include <string>

namespace dkv {

// Shows the window for the typed text name ("C:\CAT\X.CNF" lists C:\CAT's subdirectories and its
// *.CNF files). A chosen file's full name replaces name; Esc sets edit_state.edit_aborted and
// leaves name as it was. Returns 0 when a file was chosen, 1 otherwise.
int selwin(std::string& name);

// Makes Tab at the file-name prompts open the window.
void install_file_selection_window();

}  // namespace dkv
