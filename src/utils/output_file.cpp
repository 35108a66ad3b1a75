#include "utils/output_file.h"

#include <algorithm>
#include <cctype>

#include "catalog/catalogue_io.h"

namespace dkv {

bool same_dos_name(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

namespace {

bool name_taken(const std::string& candidate, const std::string& name,
                const std::vector<std::string>& taken) {
    if (same_dos_name(candidate, name)) return true;
    return std::any_of(taken.begin(), taken.end(),
                       [&](const std::string& t) { return same_dos_name(candidate, t); });
}

}  // namespace

bool output_create(OutputFile& output, const std::string& name,
                   const std::vector<std::string>& taken) {
    output.name = name;
    output.existed = dos_file_exists(name);
    std::string candidate = with_extension(name, ".$$$");
    for (char digit = '1'; name_taken(candidate, name, taken) && digit <= '9'; ++digit) {
        candidate = with_extension(name, (std::string(".$$") + digit).c_str());
    }
    if (name_taken(candidate, name, taken)) return false;
    output.temporary = candidate;
    dos_delete(candidate);  // a leftover of an earlier run that did not finish
    if (dos_create(candidate, 0, output.file.handle) != DOS_OK) return false;
    output.file.open = true;
    return true;
}

LineWriter output_writer(OutputFile& output, std::size_t buffer_bytes) {
    return dos_line_writer(output.file, buffer_bytes);
}

bool output_patch(OutputFile& output, std::uint32_t position, const std::string& bytes) {
    std::uint32_t at = 0;
    if (dos_seek(output.file.handle, static_cast<std::int32_t>(position), DOS_SEEK_SET, at) !=
            DOS_OK ||
        at != position) {
        return false;
    }
    std::uint32_t done = 0;
    return dos_write(output.file.handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                     done) == DOS_OK &&
           done == bytes.size();
}

int output_commit(OutputFile& output) {
    if (output.file.close() != DOS_OK) {
        dos_delete(output.temporary);
        return 1;
    }
    if (dos_file_exists(output.name) && dos_delete(output.name) != DOS_OK) return 2;
    return dos_rename(output.temporary, output.name) == DOS_OK ? 0 : 2;
}

void output_discard(OutputFile& output) {
    output.file.close();
    if (!output.temporary.empty()) dos_delete(output.temporary);
}

}  // namespace dkv
