// Reading a catalogue file into memory, or merging it into the catalogue already there. The
// loader checks only what keeps the tables usable: the counts against the maxima, the
// subdirectory references (reported once) and the archive member references (repaired).
#include <new>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr auto kStandard = CatalogueVariant::standard;

struct ReadError {};  // a short read inside the records; unwinds to the rollback

struct Loader {
    Loader(LineReader& reader, FileRecordSink* to) : in(reader), sink(to) {}
    LineReader& in;
    FileRecordSink* sink;              // null: the records go into the file table
    std::vector<std::uint8_t> member;  // by index from f0: 1, the record is an archive member
    bool merging = false;
    unsigned d0 = 0, s0 = 0, f0 = 0;  // counts before the load
    unsigned d = 0, s = 0, f = 0;     // totals after it
    bool release1 = false;
    int nv = -1, ns = -1, nf = -1;  // progress, for the read error message
    bool subdir_reported = false, member_reported = false, reindex_printed = false;
    bool comments_cut = false;
    unsigned current = 0;    // the disk the records belong to now
    unsigned run_start = 0;  // the first record since the current disk last changed
    unsigned reported = 0;   // the last disk named in "Please reindex"
    std::string line;

    std::uint16_t word() {
        char bytes[2];
        if (!in.read(bytes, 2)) throw ReadError{};
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                          static_cast<unsigned char>(bytes[1]) << 8);
    }
    int byte() {
        int c = in.get();
        if (c < 0) throw ReadError{};
        return c;
    }
    // A line read to its end; a NUL inside it ends the text, as it would in a C string. A line
    // longer than the limit only comes from a damaged file: the rest of it is skipped, so that
    // the records after it are still read from where they begin.
    std::string_view text_line(std::size_t limit) {
        std::string_view text;
        if (!read_file_line_view(text, line, limit, in)) throw ReadError{};
        if (in.cut_line && !skip_file_line(in)) throw ReadError{};
        return text.substr(0, text.find('\0'));
    }

    // Into the catalogue, texts go to its arena; a sink reuses one record, and its room.
    void keep(RecordText& to, std::string_view text) {
        if (sink) {
            to.assign(text);
        } else {
            to.assign(text, catalogue.texts);
        }
    }

    const char* disk_name(unsigned index) const {
        return index < d ? catalogue.disks[index].name : "";
    }

    void read_disks();
    void read_subdirs();
    void read_files();
    void check_subdir(FileRecord& file);
    void repair_member(FileRecord& file, unsigned k);
    void read_strings(FileRecord& file, int marker);
};

void Loader::read_disks() {
    char record[32];
    for (unsigned i = d0; i < d; ++i) {
        nv = static_cast<int>(i);
        if (!in.read(record, disk_record_bytes(kStandard))) throw ReadError{};
        catalogue.disks[i] = disk_record(decode_disk(record, kStandard));
    }
}

void Loader::read_subdirs() {
    unsigned first = s0;
    if (merging) {
        word();  // the file's own "Root" entry is not copied
        text_line(kSubdirNameLimit);
    }
    // An entry on a disk beyond this file's disks is put on its last disk, so that nothing
    // later looks a disk up beyond the table.
    unsigned last_disk = d > 0 ? d - 1 : 0;
    for (unsigned j = first; j < s; ++j) {
        SubdirRecord& subdir = catalogue.subdirs[j];
        unsigned disk = word() + d0;
        subdir.disk = static_cast<std::uint16_t>(disk < d ? disk : last_disk);
        subdir.name.assign(text_line(kSubdirNameLimit), catalogue.texts);
        ns = static_cast<int>(j);
    }
    // Entry 0 stands for the root of every disk, whatever a damaged file calls it.
    if (!merging && s > 0) init_root_subdir();
}

// Reports the first record whose subdirectory does not lie on its disk. References that point
// outside the tables are then pointed at the root, so that nothing later reads beyond them.
void Loader::check_subdir(FileRecord& file) {
    unsigned disk = disk_of(file);
    unsigned sub = file.subdir;
    bool dangling_disk = disk >= d;
    bool dangling_subdir = sub >= s;
    bool wrong =
        dangling_disk || (sub > 0 && (dangling_subdir || catalogue.subdirs[sub].disk != disk));
    if (wrong && !subdir_reported) {
        subdir_reported = true;
        const char* name = disk < d ? catalogue.disks[disk].name : disk_name(current + 1);
        scr_puts(std::string("\nInconsistent subdirectory info found starting at disk ") + name +
                     "\nContact Tessaly for help with data recovery",
                 1);
        con_begin_line();  // the pause gets a line of its own
        wait_for_menu_key();
    }
    if (dangling_disk) file.disk = static_cast<std::uint16_t>(current);
    if (dangling_subdir) file.subdir = 0;
}

void Loader::repair_member(FileRecord& file, unsigned k) {
    if (disk_of(file) != current) {
        if (!member_reported) {
            member_reported = true;
            show_message(
                "Invalid volume number found for archive file member(s).  Attempting\n"
                "repair, some disks may be flagged for reindexing",
                0);
        }
        file.disk = static_cast<std::uint16_t>(current | kArchiveMember);
    }
    // A damaged file may leave the disk order and come back: an archive before that break is
    // not this member's, and removing the disk between them would renumber the member wrongly.
    // The records since the disk last changed all lie on the current disk: of one of them, only
    // whether it is a member itself is in doubt.
    unsigned archive = file.subdir;
    bool loose = archive >= k || archive < run_start || member[archive - f0];
    if (!loose) return;
    if (reported != current) {
        reported = current;
        reindex_printed = true;
        scr_puts(std::string("\nPlease reindex ") + disk_name(current), 1);
    }
    file.subdir = 0;
    file.disk = static_cast<std::uint16_t>(current);
}

void Loader::read_strings(FileRecord& file, int marker) {
    if (marker == 'C') {
        std::string_view comment = text_line(kCommentLimit);
        std::size_t longest = settings.comment_length;
        if (comment.size() > longest) {
            comment = comment.substr(0, longest);
            while (!comment.empty() && comment.back() == ' ') comment.remove_suffix(1);
            comments_cut = true;
        }
        keep(file.comment, comment);
    }
    if (release1) return;
    if (byte() == 'C') keep(file.category, text_line(kCategoryLimit));
}

void Loader::read_files() {
    char record[32];
    current = d0;
    run_start = f0;
    reported = d;
    member.assign(f - f0, 0);
    for (unsigned k = f0; k < f; ++k) {
        nf = static_cast<int>(k);
        FileRecord& file = sink ? sink->place(k) : catalogue.files[k];
        const char* bytes = in.take(record, file_record_bytes(kStandard));
        if (bytes == nullptr) throw ReadError{};
        // The fixed fields are all set from the record; the texts only where the file has them.
        // Written before anything of the record is read: the table's first touch is then a
        // write, which takes its huge page at once instead of a shared zero page first. A disk
        // beyond this file's disks stays recognisably out of range after renumbering.
        decode_standard_file(bytes, static_cast<std::uint16_t>(d0), static_cast<std::uint16_t>(d),
                             file);
        file.comment.clear();
        file.category.clear();
        if (merging) {
            if (is_member(file)) {
                file.subdir = static_cast<std::uint16_t>(file.subdir + f0);
            } else if (file.subdir != 0) {
                file.subdir = static_cast<std::uint16_t>(file.subdir + s0 - 1);
            }
        }
        int marker = byte();
        if (is_member(file)) {
            repair_member(file, k);
        } else {
            check_subdir(file);
        }
        if (disk_of(file) < d && disk_of(file) != current) {
            current = disk_of(file);
            run_start = k;
        }
        member[k - f0] = is_member(file);
        read_strings(file, marker);
        if (sink) sink->take(k);
    }
}

// Takes back everything this load stored; a plain load leaves an empty catalogue with "Root".
void roll_back(const Loader& load) {
    for (unsigned j = load.s0; j < load.s && j < catalogue.subdirs.size(); ++j) {
        catalogue.subdirs[j] = SubdirRecord{};
    }
    for (unsigned k = load.f0; k < load.f && !load.sink && k < catalogue.files.size(); ++k) {
        catalogue.files[k] = FileRecord{};
    }
    for (unsigned i = load.d0; i < load.d && i < catalogue.disks.size(); ++i) {
        catalogue.disks[i] = DiskRecord{};
    }
    catalogue.disk_count = static_cast<std::uint16_t>(load.d0);
    catalogue.file_count = static_cast<std::uint16_t>(load.f0);
    catalogue.subdir_count = static_cast<std::uint16_t>(load.s0);
    if (!load.merging) init_root_subdir();
}

// Steps after the header lines; false when the load ended with its message shown.
bool read_counts(Loader& load) {
    unsigned file_disks = load.word();
    unsigned file_subdirs = load.word();
    unsigned file_files = load.word();
    // Every catalogue has its "Root" entry, and files need a disk to belong to.
    if (file_subdirs == 0 || (file_files > 0 && file_disks == 0)) throw ReadError{};
    load.d = load.d0 + file_disks;
    load.s = load.s0 + file_subdirs - (load.merging ? 1 : 0);
    load.f = load.f0 + file_files;
    const unsigned max_files = load.sink ? kTableClamp : catalogue.max_files;
    if (load.d > catalogue.max_disks || load.s > catalogue.max_subdirs || load.f > max_files) {
        show_message(
            format_text("Database too large, requires %u files, %u subdirectories, %u disks",
                        load.f, load.s, load.d),
            msg_no_wait);
        show_message("Configuration info must be changed to read this database.", 0);
        load.d = load.d0;
        load.s = load.s0;
        load.f = load.f0;
        return false;
    }
    return true;
}

LoadResult load(LineReader& in, const std::string& name, FileRecordSink* sink) {
    file_subset.previous_valid = false;
    Loader load(in, sink);
    load.merging = catalogue.merging;
    if (load.merging) {
        load.d0 = catalogue.disk_count;
        load.f0 = catalogue.file_count;
        load.s0 = catalogue.subdir_count;
    } else {
        free_catalogue();
    }
    scr_puts("\nLoading from " + name + "...", 1);
    scr_sync_cursor(1);

    std::string magic;
    read_file_line(magic, kMagicLimit, in);
    if (magic != kCatalogueMagic) {
        if (magic == kExtendedMagic) {
            show_message("This database requires DSKVAULT/Extended", 0);
        } else {
            show_message(format_text("%s is not a DSKVAULT database!", name.c_str()), 0);
        }
        roll_back(load);
        return {LoadResult::ended};
    }
    try {
        // Only the first character counts; a longer version text is skipped to its line end.
        const std::string_view version = load.text_line(kVersionLimit);
        load.release1 = !version.empty() && version[0] == '1';
        if (!read_counts(load)) {
            roll_back(load);
            return {LoadResult::ended};
        }
        load.read_disks();
        load.nv = static_cast<int>(load.d) - 1;
        load.read_subdirs();
        // Counted before the file records, for a sink that looks at their disks and folders.
        catalogue.disk_count = static_cast<std::uint16_t>(load.d);
        catalogue.subdir_count = static_cast<std::uint16_t>(load.s);
        load.read_files();
    } catch (const ReadError&) {
        show_message(format_text("Error reading database, nv, ns, nf = %d, %d, %d.", load.nv,
                                 load.ns, load.nf),
                     0);
        roll_back(load);
        return {LoadResult::failed};
    } catch (const std::bad_alloc&) {
        roll_back(load);
        show_message("Out of memory in routine getdkv, quit and restart recommended", 0);
        return {LoadResult::failed};
    }
    if (!sink) catalogue.file_count = static_cast<std::uint16_t>(load.f);
    return {LoadResult::loaded, load.comments_cut, load.reindex_printed};
}

}  // namespace

LoadResult load_catalogue(LineReader& in, const std::string& name) {
    return load(in, name, nullptr);
}

LoadResult load_catalogue(LineReader& in, const std::string& name, FileRecordSink& sink) {
    return load(in, name, &sink);
}

}  // namespace dkv
