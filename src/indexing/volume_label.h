// Writing a volume label, and the "Label disk" command.
#pragma once

#include <optional>
#include <string>

namespace dkv {

// Asks for a name and writes it as the label of the drive ("A:\"), renaming a label that is
// there. The new 11-character name, or none when the user gave none or the write failed.
std::optional<std::string> write_volume_label(const std::string& root_path);

// The "Label disk" command on the "LaBeling drive".
void label_disk();

}  // namespace dkv
