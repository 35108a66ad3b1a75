// The catalogue file, loaded into empty tables or merged into a catalogue in memory (the first
// byte chooses), through load_catalogue as "Get or merge database" calls it. Whatever it reads,
// the tables must stay consistent enough for every other module to index into them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "config/settings.h"
#include "fuzz_target.h"
#include "tui/console_testing.h"
#include "tui/program_end.h"

namespace dkv::fuzz {
namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void add_record(const char* name, const char* extension, std::uint16_t disk, std::uint16_t subdir,
                const char* comment) {
    FileRecord& file = catalogue.files[catalogue.file_count];
    file = FileRecord{};
    std::strncpy(file.name, name, 8);
    std::strncpy(file.extension, extension, 3);
    file.disk = disk;
    file.subdir = subdir;
    file.comment = comment;
    ++catalogue.file_count;
}

// One disk of two files and an archive member, as a merge finds the catalogue in memory.
void fill_memory_catalogue() {
    DiskRecord& disk = catalogue.disks[catalogue.disk_count++];
    disk = DiskRecord{};
    std::memcpy(disk.name, "MEM        ", 11);
    catalogue.subdirs[catalogue.subdir_count].disk = 0;
    catalogue.subdirs[catalogue.subdir_count++].name = "\\MEM";
    add_record("", "ID", 0, 0, "mem");
    add_record("IN", "ZIP", 0, 1, "");
    add_record("M", "", kArchiveMember, 1, "");
}

void check_tables() {
    const Catalogue& c = catalogue;
    require(c.disk_count <= c.max_disks && c.file_count <= c.max_files);
    require(c.subdir_count >= 1 && c.subdir_count <= c.max_subdirs);
    require(c.subdirs[0].name == "Root");
    const unsigned disks = std::max<unsigned>(c.disk_count, 1);
    for (unsigned k = 0; k < c.file_count; ++k) {
        const FileRecord& f = c.files[k];
        require(disk_of(f) < disks);
        require(is_member(f) ? f.subdir < k : f.subdir < c.subdir_count);
        require(f.comment.find('\0') == std::string::npos);
        require(f.comment.size() <= settings.comment_length);
    }
    for (unsigned j = 0; j < c.subdir_count; ++j) {
        require(c.subdirs[j].name.find('\0') == std::string::npos);
        require(c.subdirs[j].disk < disks);
    }
}

}  // namespace
}  // namespace dkv::fuzz

DKV_FUZZ_TARGET(catalogue) {
    using namespace dkv;
    if (size == 0) return 0;
    const bool merge = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    reset_console_for_test();
    reset_settings();
    reset_catalogue();
    program_end.instead = [](int) {};
    settings.max_files = 64;
    settings.max_subdirs = 16;
    settings.max_disks = 8;
    settings.comment_length = 20;
    if (!allocate_catalogue()) return 0;
    init_root_subdir();
    if (merge) fuzz::fill_memory_catalogue();
    catalogue.merging = merge;
    std::size_t at = 0;
    LineReader in(
        [&](char* out, std::size_t n) -> long {
            const std::size_t count = std::min(n, bytes.size() - at);
            std::memcpy(out, bytes.data() + at, count);
            at += count;
            return static_cast<long>(count);
        },
        1 + data[0] % 61);
    load_catalogue(in, "C:\\FUZZ.DIR");
    catalogue.merging = false;
    fuzz::check_tables();
    if (merge) fuzz::require(catalogue.disk_count >= 1 && catalogue.files[0].comment == "mem");
    // What was loaded can be edited: removing the first disk renumbers every record after it.
    if (catalogue.disk_count > 0) {
        remove_disk(std::string(catalogue.disks[0].name, 11), "");
        fuzz::check_tables();
    }
    reset_catalogue();
    return 0;
}
