/*
 * Opens a DOS file and stacks a line buffer and a record reader on it; closing drops them in
 * reverse, before the file itself.
 */
#include "utils/input_file.h"

#include "catalog/catalogue_io.h"

namespace dkv {

bool InputFile::open(const std::string& path, std::size_t buffer_bytes) {
    close();
    name = path;
    if (dos_open(path, DOS_OPEN_READ, file.handle) != DOS_OK) return false;
    file.open = true;
    lines.emplace(dos_line_reader(file, buffer_bytes));
    reader.emplace(*lines);
    return true;
}

void InputFile::close() {
    reader.reset();
    lines.reset();
    file.close();
}

}  // namespace dkv
