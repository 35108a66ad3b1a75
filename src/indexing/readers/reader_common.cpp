#include "indexing/readers/reader_common.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/readers/comment_text.h"
#include "indexing/readers/readers.h"
#include "indexing/wildcard.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "tui/console.h"

namespace dkv {

namespace {

constexpr const char* low_memory_message = "Almost out of memory, directory partially processed";
constexpr const char* new_line = "\v";  // a new line unless the cursor already starts one

// The directory part of a search spec: "A:\UTIL\*.*" without its "*.*".
std::string directory_of(const std::string& search_spec) {
    return search_spec.substr(0, search_spec.size() >= 3 ? search_spec.size() - 3 : 0);
}

// "Query archive extraction": the question goes out with the indexing output, the answer is a
// Y/N key with Y as default. False when the user says N.
bool extraction_wanted(const std::string& file_name) {
    if (!settings.ask_before_extracting) return true;
    scr_puts("Extract file/comment info from " + file_name + "? ", 1);
    return ask_yes_no(1) == 1;
}

bool memory_low() { return free_memory() < low_memory_bytes; }

// What one member can take from the heap at most: its comment (1023 bytes) and the string's
// bookkeeping. The record itself lives in the preallocated table.
constexpr std::uint32_t member_heap_bytes = 2048;

// A DOS file as a byte source; the handle must stay open while the source is used.
ByteSource dos_source(std::uint16_t handle) {
    ByteSource source;
    std::uint32_t end = 0;
    if (dos_seek(handle, 0, DOS_SEEK_END, end) == DOS_OK) source.length = end;
    source.read_at = [handle](std::uint64_t offset, std::uint8_t* out, std::size_t count) -> long {
        std::uint32_t at = 0, done = 0;
        if (dos_seek(handle, static_cast<std::int32_t>(offset), DOS_SEEK_SET, at) != DOS_OK)
            return -1;
        if (dos_read(handle, out, static_cast<std::uint32_t>(count), done) != DOS_OK) return -1;
        return static_cast<long>(done);
    };
    return source;
}

bool open_file(const std::string& path, bool waits, DosFile& file) {
    if (dos_open(path, DOS_OPEN_READ, file.handle) == DOS_OK) {
        file.open = true;
        return true;
    }
    if (waits) {
        show_message("Unable to open " + path, 0);
    } else {
        scr_puts("Unable to open " + path + "\n", 1);
    }
    return false;
}

void copy_field(char* field, std::size_t width, const std::string& text) {
    std::memset(field, 0, width + 1);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

// Records members right after the archive's own record and hands comments to store_comment.
struct Recorder {
    const ArchiveFormat& format;
    std::uint16_t archive;  // file index of the archive's record
    unsigned members = 0;   // members recorded so far
    bool reported = false;  // a message already ended the reader
    // Members that can still be recorded before free memory could fall below the floor, by the
    // last figure asked for. Asking the host costs a system call; with megabytes free there is no
    // need to ask after every one of a thousand members.
    std::uint32_t members_before_asking = 0;

    bool out_of_memory() {
        show_message(std::string("Out of memory in ") + format.routine, 0);
        if (format.stop_indexing_on_oom) catalogue.abort_indexing = true;
        reported = true;
        return false;
    }

    bool member(const Member& member) {
        if (catalogue.abort_indexing) return false;
        // A directory entry (ZIP's "SRC/") is recorded too, with the empty name left of it:
        // the disk's figures then agree with the archive's, and comments by member number
        // land on the member they were written for.
        FileRecord& record = catalogue.files[catalogue.file_count];
        record = FileRecord{};
        if (member.split) {
            split_file_spec(member.name, record.name, record.extension);
        } else {
            copy_field(record.name, 8, member.name);
            copy_field(record.extension, 3, member.extension);
        }
        record.date = member.date;
        record.time = member.time;
        record.size = member.size;
        record.disk = static_cast<std::uint16_t>(catalogue.disk_count | kArchiveMember);
        record.subdir = archive;
        if (member.has_comment &&
            store_comment(member.comment, record, member.comment.size()) != 0) {
            record = FileRecord{};
            return out_of_memory();
        }
        if (commit_file() != 0) {
            reported = true;
            return false;
        }
        ++members;
        return true;
    }

    bool comment(unsigned index, const std::string& text) {
        if (index > members) return true;  // no such record: members were not taken
        if (store_comment(text, catalogue.files[archive + index], text.size()) != 0)
            return out_of_memory();
        return true;
    }

    bool header_done() {
        if (catalogue.abort_indexing) return false;
        if (!format.memory_test) return true;
        if (members_before_asking > 0) {
            --members_before_asking;
            return true;
        }
        const std::uint64_t free = free_memory();
        if (free >= low_memory_bytes) {
            members_before_asking = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                (free - low_memory_bytes) / member_heap_bytes, 0xFFFFFFFFu));
            return true;
        }
        show_message(low_memory_message, 0);
        reported = true;
        return false;
    }
};

void report_end(ReadEnd end, const std::string& search_spec, const std::string& file_name,
                const std::string& path, const char* corrupt_message) {
    const std::string where = directory_of(search_spec) + file_name;
    switch (end) {
        case ReadEnd::corrupt:
            scr_puts(new_line + where + corrupt_message, 1);
            break;
        case ReadEnd::bad_level:
            scr_puts(where + " header format not recognized or not an LZH archive\n", 1);
            break;
        case ReadEnd::not_library:
            scr_puts(new_line + path + " is not a valid Novosielski .LBR file\n", 1);
            break;
        case ReadEnd::read_error:
            scr_puts("Error reading " + path + "\n", 1);
            break;
        case ReadEnd::done:
        case ReadEnd::stopped:
            break;
    }
}

}  // namespace

int store_comment(const std::string& text, FileRecord& record, std::size_t length) {
    try {
        std::string cleaned = clean_comment(text, length, settings.comment_length);
        if (!cleaned.empty()) record.comment = std::move(cleaned);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int read_archive(const ArchiveFormat& format, const std::string& search_spec,
                 const std::string& file_name, int setting) {
    if (!extraction_wanted(file_name) || catalogue.file_count == 0) return 1;
    Recorder recorder{format, static_cast<std::uint16_t>(catalogue.file_count - 1)};
    const std::string path = directory_of(search_spec) + file_name;
    DosFile file;
    if (!open_file(path, format.open_failure_waits, file)) return 1;

    ByteSource source = dos_source(file.handle);
    ArchiveSink sink;
    sink.member = [&recorder](const Member& m) { return recorder.member(m); };
    sink.comment = [&recorder](unsigned index, const std::string& text) {
        return recorder.comment(index, text);
    };
    sink.header_done = [&recorder] { return recorder.header_done(); };
    const ReadOptions options{.members = setting != extract_only_comments,
                              .comments = settings.extract_comments != 0};
    const ReadEnd end = format.parse(source, options, sink);
    report_end(end, search_spec, file_name, path, format.corrupt_message);
    return end == ReadEnd::done ? 0 : 1;
}

int read_picture(const PictureFormat& format, const std::string& search_spec,
                 const std::string& file_name) {
    if (!extraction_wanted(file_name) || catalogue.file_count == 0) return 1;
    const std::string path = directory_of(search_spec) + file_name;
    DosFile file;
    if (!open_file(path, false, file)) return 1;
    ByteSource source = dos_source(file.handle);
    std::string description;
    if (!format.parse(source, description)) {
        report_end(ReadEnd::corrupt, search_spec, file_name, path, format.corrupt_message);
        return 1;
    }
    FileRecord& record = catalogue.files[catalogue.file_count - 1];
    try {
        record.category = description;
    } catch (const std::bad_alloc&) {
        record.category.clear();  // no half-made category, and not the auto-category either
        show_message(std::string("Out of memory in ") + format.routine, 0);
    }
    if (memory_low()) show_message(low_memory_message, 0);
    return 0;
}

}  // namespace dkv
