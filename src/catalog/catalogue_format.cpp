// Field-by-field encoding of the catalogue file's records, and the buffered line primitives.
#include <algorithm>
#include <cstring>

#include "catalog/catalogue_file.h"

namespace dkv {

namespace {

void put16(char* out, std::uint32_t v) {
    out[0] = static_cast<char>(v & 0xFF);
    out[1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out + 2, v >> 16);
}
std::uint16_t get16(const char* in) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[0]) |
                                      static_cast<unsigned char>(in[1]) << 8);
}
std::uint32_t get32(const char* in) {
    return get16(in) | static_cast<std::uint32_t>(get16(in + 2)) << 16;
}
void put_word(char* out, std::uint32_t v, CatalogueVariant variant) {
    if (variant == CatalogueVariant::standard) {
        put16(out, v);
    } else {
        put32(out, v);
    }
}
std::uint32_t get_word(const char* in, CatalogueVariant variant) {
    return variant == CatalogueVariant::standard ? get16(in) : get32(in);
}

// A damaged file may lack the terminator inside a name field; the bytes after a terminator that
// is there are kept as they are, so a record saves back exactly as it was read.
// Whether any byte of the first 8 (or 4) of `bytes` is zero, in a few instructions without a
// branch a byte: a search for the terminator cost a mispredicted branch a name.
inline bool zero_in_8(const char* bytes) {
    std::uint64_t v;
    std::memcpy(&v, bytes, 8);
    return ((v - 0x0101010101010101u) & ~v & 0x8080808080808080u) != 0;
}
inline bool zero_in_4(const char* bytes) {
    std::uint32_t v;
    std::memcpy(&v, bytes, 4);
    return ((v - 0x01010101u) & ~v & 0x80808080u) != 0;
}
void terminate_name(char (&name)[9]) {
    if (!zero_in_8(name) && name[8] != '\0') name[8] = '\0';
}
void terminate_extension(char (&extension)[4]) {
    if (!zero_in_4(extension)) extension[3] = '\0';
}

}  // namespace

DiskFields disk_fields(const DiskRecord& disk) {
    DiskFields f;
    std::memcpy(f.name, disk.name, sizeof f.name);
    f.bytes_total = disk.bytes_total;
    f.bytes_free = disk.bytes_free;
    f.files = disk.files;
    f.subdirs = disk.subdirs;
    f.indexed = disk.indexed;
    f.bootable = disk.bootable;
    return f;
}

DiskRecord disk_record(const DiskFields& f) {
    DiskRecord disk;
    std::memcpy(disk.name, f.name, sizeof disk.name);
    disk.name[kDiskNameLength] = '\0';
    disk.bytes_total = f.bytes_total;
    disk.bytes_free = f.bytes_free;
    disk.files = static_cast<std::uint16_t>(f.files);
    disk.subdirs = f.subdirs;
    disk.indexed = f.indexed;
    disk.bootable = f.bootable;
    return disk;
}

FileFields file_fields(const FileRecord& file) {
    FileFields f;
    std::memcpy(f.name, file.name, sizeof f.name);
    std::memcpy(f.extension, file.extension, sizeof f.extension);
    f.date = file.date;
    f.time = file.time;
    f.size = file.size;
    f.disk = disk_of(file);
    f.member = is_member(file);
    f.subdir = file.subdir;
    return f;
}

void apply_file_fields(const FileFields& f, FileRecord& file) {
    std::memcpy(file.name, f.name, sizeof file.name);
    std::memcpy(file.extension, f.extension, sizeof file.extension);
    file.date = f.date;
    file.time = f.time;
    file.size = f.size;
    file.disk = static_cast<std::uint16_t>((f.disk & kDiskMask) | (f.member ? kArchiveMember : 0));
    file.subdir = static_cast<std::uint16_t>(f.subdir);
}

// Disk record: name 0..10, total 11, free 15, files 19 (u16 or u32), subdirs, indexed, bootable.
void encode_disk(const DiskFields& disk, CatalogueVariant v, char* out) {
    std::size_t w = count_bytes(v);
    std::memcpy(out, disk.name, kDiskNameLength);
    put32(out + 11, disk.bytes_total);
    put32(out + 15, disk.bytes_free);
    put_word(out + 19, disk.files, v);
    put16(out + 19 + w, disk.subdirs);
    put16(out + 21 + w, disk.indexed);
    out[23 + w] = disk.bootable;
}

DiskFields decode_disk(const char* in, CatalogueVariant v) {
    std::size_t w = count_bytes(v);
    DiskFields disk;
    std::memcpy(disk.name, in, kDiskNameLength);
    disk.name[kDiskNameLength] = '\0';
    disk.bytes_total = get32(in + 11);
    disk.bytes_free = get32(in + 15);
    disk.files = get_word(in + 19, v);
    disk.subdirs = get16(in + 19 + w);
    disk.indexed = get16(in + 21 + w);
    disk.bootable = in[23 + w];
    return disk;
}

// File record: name 0..8, extension 9..12, date 13, time 15, size 17, disk word 21, subdir word.
void encode_file(const FileFields& file, CatalogueVariant v, char* out) {
    std::size_t w = count_bytes(v);
    std::memcpy(out, file.name, 9);
    std::memcpy(out + 9, file.extension, 4);
    put16(out + 13, file.date);
    put16(out + 15, file.time);
    put32(out + 17, file.size);
    std::uint32_t member_bit = v == CatalogueVariant::standard ? 0x8000u : 0x80000000u;
    std::uint32_t index_mask = member_bit - 1;
    put_word(out + 21, (file.disk & index_mask) | (file.member ? member_bit : 0), v);
    put_word(out + 21 + w, file.subdir, v);
}

namespace {

// The fields both variants lay out alike, into FileFields or straight into a FileRecord.
template <class Fields>
void decode_common_fields(const char* in, Fields& file) {
    std::memcpy(file.name, in, 9);
    std::memcpy(file.extension, in + 9, 4);
    terminate_name(file.name);
    terminate_extension(file.extension);
    file.date = get16(in + 13);
    file.time = get16(in + 15);
    file.size = get32(in + 17);
}

}  // namespace

FileFields decode_file(const char* in, CatalogueVariant v) {
    std::size_t w = count_bytes(v);
    FileFields file;
    decode_common_fields(in, file);
    std::uint32_t member_bit = v == CatalogueVariant::standard ? 0x8000u : 0x80000000u;
    std::uint32_t word = get_word(in + 21, v);
    file.disk = word & (member_bit - 1);
    file.member = (word & member_bit) != 0;
    file.subdir = get_word(in + 21 + w, v);
    return file;
}

void decode_standard_file(const char* in, std::uint16_t disk_offset, std::uint16_t disk_end,
                          FileRecord& file) {
    decode_common_fields(in, file);
    const std::uint16_t word = get16(in + 21);
    const unsigned disk = (word & kDiskMask) + disk_offset;
    file.disk =
        static_cast<std::uint16_t>((word & kArchiveMember) | (disk < disk_end ? disk : kDiskMask));
    file.subdir = get16(in + 23);
}

LineReader::LineReader(std::function<long(char*, std::size_t)> source, std::size_t buffer_bytes)
    : refill(std::move(source)), buffer(std::max<std::size_t>(buffer_bytes, 1)) {}

bool LineReader::fill() {
    if (failed || !refill) return false;
    long n = refill(buffer.data(), buffer.size());
    if (n < 0) failed = true;
    if (n <= 0) return false;
    pos = 0;
    end = static_cast<std::size_t>(n);
    return true;
}

bool LineReader::read(char* out, std::size_t n) {
    while (n > 0) {
        if (pos == end && !fill()) return false;
        std::size_t take = std::min(n, end - pos);
        std::memcpy(out, buffer.data() + pos, take);
        pos += take;
        out += take;
        n -= take;
    }
    return true;
}

LineWriter::LineWriter(std::function<bool(const char*, std::size_t)> target,
                       std::size_t buffer_bytes)
    : sink(std::move(target)) {
    buffer.reserve(std::max<std::size_t>(buffer_bytes, 1));
}

bool LineWriter::write(const char* data, std::size_t n) {
    if (failed) return false;
    if (buffer.size() + n > buffer.capacity() && !flush()) return false;
    if (n >= buffer.capacity()) {
        if (!sink || !sink(data, n)) failed = true;
        return !failed;
    }
    buffer.insert(buffer.end(), data, data + n);
    return true;
}

bool LineWriter::flush() {
    if (failed) return false;
    if (!buffer.empty()) {
        if (!sink || !sink(buffer.data(), buffer.size())) failed = true;
        buffer.clear();
    }
    return !failed;
}

// The line is taken from the buffer a run at a time: memchr finds its end, and the run up to it
// is appended whole.
bool read_file_line(std::string& buffer, std::size_t limit, LineReader& file, bool strip) {
    buffer.clear();
    file.cut_line = false;
    if (limit == 0) return true;
    for (;;) {
        if (file.pos == file.end && !file.fill()) return false;
        const char* start = file.buffer.data() + file.pos;
        const std::size_t available = file.end - file.pos;
        const void* lf = std::memchr(start, '\n', available);
        std::size_t run =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
        const std::size_t room = limit - 1 - buffer.size();  // the limit-th character is dropped
        const bool cut = run > room || (run == room && !lf);
        if (run > room) run = room;
        const std::size_t from = buffer.size();
        buffer.append(start, run);
        if (strip) {
            for (std::size_t i = from; i < buffer.size(); ++i) buffer[i] &= 0x7F;
        }
        file.pos += run;
        if (cut) {
            // The line is cut only when a character other than its LF follows the kept ones.
            if (file.pos == file.end && !file.fill()) return false;
            file.cut_line = file.buffer[file.pos++] != '\n';  // the limit-th is dropped
            return true;
        }
        if (lf) {
            ++file.pos;
            return true;
        }
    }
}

bool read_file_line_view(std::string_view& line, std::string& spill, std::size_t limit,
                         LineReader& file) {
    const char* start = file.buffer.data() + file.pos;
    const std::size_t available = file.end - file.pos;
    // Up to limit characters decide: a LF among them ends the line whole, and limit characters
    // without one make a cut line of limit - 1 with the limit-th dropped.
    const std::size_t look = std::min(available, limit);
    if (limit > 0 && look > 0) {
        if (const void* lf = std::memchr(start, '\n', look)) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            line = std::string_view(start, length);
            file.pos += length + 1;
            file.cut_line = false;
            return true;
        }
        if (look == limit) {
            line = std::string_view(start, limit - 1);
            file.pos += limit;
            file.cut_line = true;
            return true;
        }
    }
    const bool complete = read_file_line(spill, limit, file);
    line = spill;
    return complete;
}

// Skips the rest of a line and its LF; false when the file ends first.
bool skip_file_line(LineReader& file) {
    for (;;) {
        if (file.pos == file.end && !file.fill()) return false;
        const char* start = file.buffer.data() + file.pos;
        const void* lf = std::memchr(start, '\n', file.end - file.pos);
        if (lf) {
            file.pos += static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
            return true;
        }
        file.pos = file.end;
    }
}

int write_file_line(std::string_view text, LineWriter& file) {
    if (!file.write(text.data(), text.size())) return -1;
    return file.put('\n') ? 0 : -1;
}

}  // namespace dkv
