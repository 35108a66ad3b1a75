// The few file services the catalogue file needs, by DOS path, so that a catalogue can live on
// any drive letter.
#pragma once

#include <string>

#include "catalog/catalogue_file.h"
#include "platform/dos.h"

namespace dkv {

bool dos_file_exists(const std::string& path);

// Whether two DOS names are the same name (DOS names ignore case).
bool same_dos_name(const std::string& a, const std::string& b);

// The path's drive, directory and base name with another extension (".BAK", ".DIR").
std::string with_extension(const std::string& path, const char* extension);

// The block a catalogue file is read and written in: few system calls for the largest file, and
// little beside the catalogue in memory.
constexpr std::size_t kCatalogueBlockBytes = 64 * 1024;

// A LineReader over an open DOS file.
LineReader dos_line_reader(DosFile& file, std::size_t buffer_bytes = 2048);

// A LineWriter over an open DOS file.
LineWriter dos_line_writer(DosFile& file, std::size_t buffer_bytes = 8192);

}  // namespace dkv
