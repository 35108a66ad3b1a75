// Directories of an ISO 9660 medium: records in on-disk order, their Rock Ridge or Joliet names,
// multi-extent files joined, and the names of each directory turned into DOS names.
#include <algorithm>
#include <cstring>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/hostfs.h"
#include "platform/iso_io.h"

namespace dkv {

using namespace iso;

namespace {

constexpr size_t kRecentDirectories = 8;
constexpr int kMaxContinuations = 16;  // SUSP continuation areas followed for one record
constexpr size_t kMaxContinuationBytes = 8192;
constexpr size_t kMaxExtentsPerFile = 4096;  // far more than a 4 GiB DOS file needs

// What one record says about itself, before names are made DOS names.
struct Record {
    std::string name;  // host form (UTF-8)
    bool dot = false, dotdot = false;
    uint8_t flags = 0;
    IsoExtent extent;
    uint16_t date = 0, time = 0;
    uint64_t offset = 0;      // of the record in the image
    bool relocated = false;   // Rock Ridge RE: shown where its CL placeholder is
    uint32_t child_link = 0;  // Rock Ridge CL: a directory moved elsewhere
};

void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Joliet names are big-endian UCS-2 (surrogate pairs taken as UTF-16 would have them).
std::string from_ucs2(const uint8_t* p, size_t n) {
    std::string out;
    for (size_t i = 0; i + 1 < n; i += 2) {
        uint32_t c = (p[i] << 8) | p[i + 1];
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
            uint32_t low = (p[i + 2] << 8) | p[i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c == 0 || (c >= 0xD800 && c < 0xE000)) c = '_';
        append_utf8(out, c);
    }
    return out;
}

// ISO and Joliet names end in ";version", and ISO file names without extension in '.'.
std::string without_version(std::string name, bool iso_name) {
    size_t semi = name.rfind(';');
    if (semi != std::string::npos) name.erase(semi);
    if (iso_name)
        while (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

// Reads the Rock Ridge entries of one record: NM (name), RE, CL, following CE continuation areas.
int read_rock_ridge(const IsoVolume& v, const uint8_t* area, size_t length, Record& r) {
    std::string name;
    bool named = false, name_goes_on = true;
    std::vector<uint8_t> more;
    for (int hop = 0;; ++hop) {
        uint64_t next_at = 0;
        size_t next_length = 0;
        size_t at = 0;
        while (at + 4 <= length) {
            const uint8_t* e = area + at;
            size_t n = e[2];
            if (n < 4 || at + n > length) break;  // padding or a damaged entry: the area ends
            if (e[0] == 'S' && e[1] == 'T') break;
            if (e[0] == 'N' && e[1] == 'M' && n >= 5 && name_goes_on) {
                uint8_t flags = e[4];
                if (flags & 0x02) r.dot = true;
                if (flags & 0x04) r.dotdot = true;
                name.append(reinterpret_cast<const char*>(e + 5), n - 5);
                named = true;
                name_goes_on = (flags & 0x01) != 0;
            } else if (e[0] == 'R' && e[1] == 'E') {
                r.relocated = true;
            } else if (e[0] == 'C' && e[1] == 'L' && n >= 12) {
                r.child_link = get32(e + 4);
            } else if (e[0] == 'C' && e[1] == 'E' && n >= 28) {
                next_at = uint64_t{get32(e + 4)} * v.block_bytes + get32(e + 12);
                next_length = get32(e + 20);
            }
            at += n;
        }
        if (next_length == 0) break;
        if (hop >= kMaxContinuations || next_length > kMaxContinuationBytes)
            return fail(CRIT_GENERAL_FAILURE);
        more.resize(next_length);
        if (int rc = read_at(v, next_at, more.data(), more.size())) return rc;
        area = more.data();
        length = more.size();
    }
    if (named && !name.empty() && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos)
        r.name = name;
    return 0;
}

// One record at `at` of a directory's bytes (its length already checked to fit).
int parse_record(const IsoVolume& v, const uint8_t* p, uint64_t offset, Record& r) {
    size_t length = p[0], name_length = p[32];
    if (name_length == 0 || kRecordFixedBytes + name_length > length)
        return fail(CRIT_GENERAL_FAILURE);
    r.offset = offset;
    r.flags = p[25];
    r.extent.block = get32(p + 2) + p[1];
    r.extent.bytes = get32(p + 10);
    r.extent.unit = p[26];
    r.extent.gap = p[27];
    record_date(p + 18, r.date, r.time);
    const uint8_t* id = p + kRecordFixedBytes;
    if (name_length == 1 && (id[0] == 0 || id[0] == 1)) {
        r.dot = id[0] == 0;
        r.dotdot = id[0] == 1;
        return 0;
    }
    if (v.names == IsoNames::joliet)
        r.name = without_version(from_ucs2(id, name_length), false);
    else
        r.name = without_version(std::string(reinterpret_cast<const char*>(id), name_length), true);
    if (v.names == IsoNames::rock_ridge) {
        size_t su = kRecordFixedBytes + name_length + (name_length % 2 == 0 ? 1 : 0) + v.susp_skip;
        if (su < length)
            if (int rc = read_rock_ridge(v, p + su, length - su, r)) return rc;
    }
    if (r.name.empty()) r.name = "_";
    return 0;
}

// The bytes of a directory: its first block tells its own length through its "." record.
int read_directory_bytes(IsoVolume& v, uint32_t block, std::vector<uint8_t>& bytes) {
    uint64_t at = uint64_t{block} * v.block_bytes;
    uint32_t length = v.root_bytes;
    if (block != v.root_block) {
        uint8_t dot[kRecordFixedBytes + 1];
        if (int rc = read_at(v, at, dot, sizeof dot)) return rc;
        if (dot[0] < sizeof dot || dot[32] != 1 || dot[33] != 0 || !(dot[25] & kFlagDirectory))
            return fail(CRIT_GENERAL_FAILURE);  // not the start of a directory
        length = get32(dot + 10);
    }
    if (length < kRecordFixedBytes + 1 || length > kMaxDirBytes) return fail(CRIT_GENERAL_FAILURE);
    bytes.resize(length);
    return read_at(v, at, bytes.data(), bytes.size());
}

// The records of a directory in on-disk order, the extents of a multi-extent file joined into
// its first record. A zero length byte pads the rest of a sector.
int read_records(IsoVolume& v, uint32_t block, std::vector<Record>& out,
                 std::vector<std::vector<IsoExtent>>& extents) {
    std::vector<uint8_t> bytes;
    if (int rc = read_directory_bytes(v, block, bytes)) return rc;
    const uint64_t base = uint64_t{block} * v.block_bytes;
    bool continuing = false;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length = bytes[at];
        if (length == 0) {
            at = (at / kSectorBytes + 1) * kSectorBytes;
            continue;
        }
        if (length < kRecordFixedBytes + 1 || at + length > bytes.size())
            return fail(CRIT_GENERAL_FAILURE);
        Record r;
        if (int rc = parse_record(v, bytes.data() + at, base + at, r)) return rc;
        at += length;
        if (continuing) {
            // The next piece of a multi-extent file carries the same name.
            if (r.name != out.back().name || extents.back().size() >= kMaxExtentsPerFile)
                return fail(CRIT_GENERAL_FAILURE);
            extents.back().push_back(r.extent);
        } else {
            extents.push_back({r.extent});
            out.push_back(std::move(r));  // the flags below are left as they were
        }
        continuing = (r.flags & kFlagMultiExtent) && !(r.flags & kFlagDirectory);
    }
    if (continuing) return fail(CRIT_GENERAL_FAILURE);  // the last piece is missing
    return 0;
}

uint64_t total_bytes(const std::vector<IsoExtent>& pieces) {
    uint64_t total = 0;
    for (const IsoExtent& e : pieces) total += e.bytes;
    return total;
}

DirEntry dot_entry(const char* name, const Record& r) {
    DirEntry e;
    e.name = name;
    e.fcb = fcb_form(e.name);
    e.attribute = DOS_ATTR_DIRECTORY;
    e.date = r.date;
    e.time = r.time;
    e.first_cluster = r.extent.block;
    e.entry_offset = r.offset;
    return e;
}

DirEntry label_entry(const IsoVolume& v) {
    DirEntry e;
    e.name = e.fcb = v.label;
    e.attribute = DOS_ATTR_VOLUME;
    e.date = v.label_date;
    e.time = v.label_time;
    return e;
}

int build_directory(IsoVolume& v, uint32_t block, IsoDirectory& dir) {
    std::vector<Record> records;
    std::vector<std::vector<IsoExtent>> extents;
    if (int rc = read_records(v, block, records, extents)) return rc;
    bool root = block == v.root_block;
    if (root && !v.label.empty()) dir.entries.push_back(label_entry(v));
    std::vector<size_t> shown;
    std::vector<std::string> names;
    shown.reserve(records.size());
    names.reserve(records.size());
    dir.entries.reserve(records.size() + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = records[i];
        if (r.dot || r.dotdot) {
            if (!root) dir.entries.push_back(dot_entry(r.dot ? "." : "..", r));
            continue;
        }
        if ((r.flags & kFlagAssociated) || r.relocated) continue;
        shown.push_back(i);
        names.push_back(std::move(r.name));  // back to the entry as its host name below
    }
    std::vector<std::string> short_names = assign_short_names(names);
    for (size_t k = 0; k < shown.size(); ++k) {
        const Record& r = records[shown[k]];
        const std::vector<IsoExtent>& pieces = extents[shown[k]];
        DirEntry e;
        e.name = std::move(short_names[k]);
        e.fcb = fcb_form(e.name);
        e.host_name = std::move(names[k]);
        e.date = r.date;
        e.time = r.time;
        e.entry_offset = r.offset;
        e.first_cluster = r.extent.block;
        bool directory = (r.flags & kFlagDirectory) || r.child_link != 0;
        if (directory) {
            e.attribute = DOS_ATTR_DIRECTORY;
            if (r.child_link) e.first_cluster = r.child_link;
        } else {
            e.size = clamp_size(total_bytes(pieces));
            // A file that is not one plain extent keeps its pieces for reading.
            if (pieces.size() > 1 || (pieces[0].unit != 0 && pieces[0].gap != 0))
                v.pieces[e.first_cluster] = pieces;
        }
        if (r.flags & kFlagHidden) e.attribute |= DOS_ATTR_HIDDEN;
        dir.entries.push_back(std::move(e));
    }
    dir.by_fcb.reserve(dir.entries.size());
    for (size_t i = 0; i < dir.entries.size(); ++i)
        if (!(dir.entries[i].attribute & DOS_ATTR_VOLUME))
            dir.by_fcb.emplace(dir.entries[i].fcb, i);
    return 0;
}

}  // namespace

int iso_directory(IsoVolume& v, uint32_t block, std::shared_ptr<const IsoDirectory>& out) {
    if (block == 0) block = v.root_block;
    for (size_t i = 0; i < v.recent.size(); ++i) {
        if (v.recent[i].first != block) continue;
        out = v.recent[i].second;
        std::rotate(v.recent.begin() + static_cast<long>(i),
                    v.recent.begin() + static_cast<long>(i) + 1, v.recent.end());
        return 0;
    }
    auto dir = std::make_shared<IsoDirectory>();
    if (int rc = build_directory(v, block, *dir)) return rc;
    if (v.recent.size() >= kRecentDirectories) v.recent.erase(v.recent.begin());
    v.recent.emplace_back(block, dir);
    out = std::move(dir);
    return 0;
}

int iso_read_dir(IsoVolume& v, uint32_t block, std::vector<DirEntry>& out) {
    out.clear();
    std::shared_ptr<const IsoDirectory> dir;
    if (int rc = iso_directory(v, block, dir)) return rc;
    out = dir->entries;
    return 0;
}

}  // namespace dkv
