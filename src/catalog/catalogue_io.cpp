/*
 * Answers small questions about DOS paths and adapts an open DosFile to LineReader and LineWriter.
 * Both adapters capture the file by reference, so the DosFile must stay open and outlive them.
 */
#include "catalog/catalogue_io.h"

#include <algorithm>
#include <cctype>

#include "tui/file_names.h"

namespace dkv {

bool dos_file_exists(const std::string& path) {
    uint8_t attribute = 0;
    // A directory of that name counts as absent, and so does a path whose attributes cannot be
    // read.
    return dos_get_attributes(path, attribute) == DOS_OK && (attribute & DOS_ATTR_DIRECTORY) == 0;
}

bool same_dos_name(const std::string& a, const std::string& b) {
    // Passing both ends makes names of different length unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

std::string with_extension(const std::string& path, const char* extension) {
    FileNameParts parts = split_file_name(path);
    return parts.drive + parts.directory + parts.base + extension;
}

LineReader dos_line_reader(DosFile& file, std::size_t buffer_bytes) {
    return LineReader(
        [&file](char* out, std::size_t n) -> long {
            uint32_t done = 0;
            if (dos_read(file.handle, out, static_cast<uint32_t>(n), done) != DOS_OK) return -1;
            return static_cast<long>(done);
        },
        buffer_bytes);
}

LineWriter dos_line_writer(DosFile& file, std::size_t buffer_bytes) {
    return LineWriter(
        [&file](const char* data, std::size_t n) {
            uint32_t done = 0;
            // DOS reports success for a short write on a full disk, so the count is checked too.
            return dos_write(file.handle, data, static_cast<uint32_t>(n), done) == DOS_OK &&
                   done == n;
        },
        buffer_bytes);
}

}  // namespace dkv
