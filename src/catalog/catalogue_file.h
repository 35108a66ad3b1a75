// The catalogue file (.DIR): its layout, the buffered line primitives every text-file reader
// and writer uses, and the saver and loader of the in-memory catalogue.
//
// Layout (all numbers little-endian, lines end in LF alone):
//   "DSKVAULT\n" (extended: "DKEXTEND\n"), version line "5.23\n",
//   disk count, subdirectory count (with "Root"), file count: u16 each (extended: u32),
//   disk records:   name[11] blank-padded, bytes total u32, bytes free u32,
//                   files u16 (ext. u32), subdirs u16, indexed date u16, bootable char
//   subdir entries: disk index u16 (ext. u32), then the path as a line ("Root" for entry 0)
//   file records:   name[9] and extension[4] NUL-terminated, date u16, time u16, size u32,
//                   disk word u16 (member bit 15; ext. u32, bit 31), subdir word u16 (ext. u32),
//                   'C' + comment line or ' ', then (not in release-1 files) 'C' + category
//                   line or ' '.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/catalogue.h"

namespace dkv {

enum class CatalogueVariant { standard, extended };

constexpr const char* kCatalogueMagic = "DSKVAULT";
constexpr const char* kExtendedMagic = "DKEXTEND";
constexpr const char* kCatalogueVersion = "5.23";
constexpr std::size_t kMagicLimit = 9;  // read limits of the header lines
constexpr std::size_t kVersionLimit = 7;
constexpr std::size_t kSubdirNameLimit = 255;
constexpr std::size_t kCommentLimit = 1024;
constexpr std::size_t kCategoryLimit = 255;

constexpr std::size_t disk_record_bytes(CatalogueVariant v) {
    return v == CatalogueVariant::standard ? 26 : 28;
}
constexpr std::size_t file_record_bytes(CatalogueVariant v) {
    return v == CatalogueVariant::standard ? 25 : 29;
}
constexpr std::size_t count_bytes(CatalogueVariant v) {
    return v == CatalogueVariant::standard ? 2 : 4;
}

// A disk record as the file holds it, with the extended variant's wider file count.
struct DiskFields {
    char name[12] = {};
    std::uint32_t bytes_total = 0;
    std::uint32_t bytes_free = 0;
    std::uint32_t files = 0;
    std::uint16_t subdirs = 0;
    std::uint16_t indexed = 0;
    char bootable = 'N';
};

// A file record's fixed part as the file holds it, with the extended variant's wider words.
struct FileFields {
    char name[9] = {};
    char extension[4] = {};
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint32_t size = 0;
    std::uint32_t disk = 0;  // index, without the member bit
    bool member = false;
    std::uint32_t subdir = 0;
};

DiskFields disk_fields(const DiskRecord& disk);
DiskRecord disk_record(const DiskFields& fields);  // files cut to 16 bits
FileFields file_fields(const FileRecord& file);
void apply_file_fields(const FileFields& fields, FileRecord& file);  // words cut to 16 bits

// Encoding into out (disk_record_bytes / file_record_bytes bytes).
void encode_disk(const DiskFields& disk, CatalogueVariant v, char* out);
void encode_file(const FileFields& file, CatalogueVariant v, char* out);
// Decoding. The name fields are always left NUL-terminated.
DiskFields decode_disk(const char* in, CatalogueVariant v);
FileFields decode_file(const char* in, CatalogueVariant v);
// A standard file record straight into `file`, its disk renumbered by `disk_offset`; a disk
// number that lands at or beyond `disk_end` becomes kDiskMask (recognisably out of range).
void decode_standard_file(const char* in, std::uint16_t disk_offset, std::uint16_t disk_end,
                          FileRecord& file);

// Room for bytes about to be read over: a vector of it is not cleared first.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;  // default-initialised: left as it is
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A file read byte by byte through a buffer; refill reads up to n bytes and returns the count,
// 0 at end of file, negative on error.
struct LineReader {
    std::function<long(char* out, std::size_t n)> refill;
    std::vector<char, UnclearedAllocator<char>> buffer;  // 64 KiB for a catalogue: not cleared
    std::size_t pos = 0;
    std::size_t end = 0;
    bool failed = false;    // a read error (not end of file) was seen
    bool cut_line = false;  // the last read_file_line stopped at its limit, not at a LF

    explicit LineReader(std::function<long(char*, std::size_t)> source,
                        std::size_t buffer_bytes = 2048);
    // Next byte (0-255), or -1 at end of file or on error.
    int get() {
        if (pos == end && !fill()) return -1;
        return static_cast<unsigned char>(buffer[pos++]);
    }
    // Exactly n bytes into out; false when fewer were there.
    bool read(char* out, std::size_t n);
    // The next n bytes where they lie whole in the buffer, else read into spare; null when fewer
    // were there. Good until the next read.
    const char* take(char* spare, std::size_t n) {
        if (end - pos >= n) {
            const char* at = buffer.data() + pos;
            pos += n;
            return at;
        }
        return read(spare, n) ? spare : nullptr;
    }
    bool fill();
};

// A file written through a buffer; flush writes n bytes and returns false on failure.
struct LineWriter {
    std::function<bool(const char* data, std::size_t n)> sink;
    std::vector<char> buffer;
    bool failed = false;

    explicit LineWriter(std::function<bool(const char*, std::size_t)> target,
                        std::size_t buffer_bytes = 8192);
    bool write(const char* data, std::size_t n);
    bool put(char c) { return write(&c, 1); }
    bool flush();
};

// Reads one line into buffer (without its LF). Returns false at end of file, even when
// characters were read (they are kept). After limit characters without a LF, keeps limit - 1
// of them and returns true, leaving the rest of the line unread. strip masks to 7 bits.
bool read_file_line(std::string& buffer, std::size_t limit, LineReader& file, bool strip = false);

// As read_file_line, without the 7-bit mask, giving the line as a view: into the reader's buffer
// when the line lies whole in it (no copy), else into spill. The view is good until the next read.
bool read_file_line_view(std::string_view& line, std::string& spill, std::size_t limit,
                         LineReader& file);

// Skips the rest of a line and its LF; false when the file ends first.
bool skip_file_line(LineReader& file);

// Writes text and one LF: 0, or -1 when a write failed.
int write_file_line(std::string_view text, LineWriter& file);

// The whole catalogue in the standard variant: 0, or -1 at the first failed write.
int write_catalogue(LineWriter& out);

// The first disks, subdirectory entries and file records of the tables, written as a whole
// catalogue of those counts (the counts must keep every reference inside them).
struct TableCounts {
    std::uint16_t disks = 0;
    std::uint16_t subdirs = 0;
    std::uint16_t files = 0;
};
int write_catalogue(LineWriter& out, const TableCounts& counts);

// "Write database to disk". Returns 0.
int save_catalogue();

// How a load from an open catalogue file ended.
struct LoadResult {
    enum Status { loaded, ended, failed } status = loaded;
    bool comments_cut = false;  // comments longer than "Longest allowed Comment" were cut
    bool reindex = false;       // "Please reindex" lines were printed
};

// Reads an open catalogue file into the catalogue, or merges it when catalogue.merging is set:
// every check, repair and message of a load, and the rollback of a failed one. The caller
// closes the file and reports the end.
LoadResult load_catalogue(LineReader& in, const std::string& name);

// Where a load reads its file records instead of the file table, for a reader that keeps only
// some of them. Records come in the file's order; index is the place a record would have had in
// the file table. An archive member's subdir holds the index of its archive, an earlier record on
// the same disk with nothing but records of that disk between them.
class FileRecordSink {
public:
    // The record to read file record `index` into (all of it is overwritten).
    virtual FileRecord& place(std::uint32_t index) = 0;
    // Record `index` is read into place(index), checked and repaired.
    virtual void take(std::uint32_t index) = 0;

protected:
    ~FileRecordSink() = default;
};

// A load whose file records go to sink instead of the file table: the file table and its count
// are left as they were, and a file of up to kTableClamp file records fits whatever the table's
// size. Disks and subdirectories, checks, repairs, messages and rollback are those of a load.
LoadResult load_catalogue(LineReader& in, const std::string& name, FileRecordSink& sink);

// "Get or merge database" (mode 0) and "^G get database and CNF file" (mode 1). Returns 0.
int getdkv(int mode);

}  // namespace dkv
