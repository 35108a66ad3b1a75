// Directories, files, free space and the label of an open FAT medium.
#include "platform/fat_volume.h"

#include <unistd.h>

#include <cstring>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"
#include "platform/fat_io.h"

namespace dkv {

using namespace fat;

// `out` is emptied first and filled only after the whole directory was read, so an error leaves it
// empty.
int fat_read_dir(FatVolume& v, uint32_t first_cluster, std::vector<DirEntry>& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> offsets;
    if (int rc = read_dir_bytes(v, first_cluster, bytes, offsets)) return rc;
    bool fixed_root = first_cluster == 0 && v.fat_bits != 32;
    for (size_t at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const uint8_t* e = bytes.data() + at;
        // The buffer can hold old data behind the end marker, because read_dir_bytes reads the
        // fixed root and the last cluster whole.
        if (e[0] == 0x00) break;
        if (e[0] == 0xE5) continue;
        // 0x0F contains the volume bit, so a long-name entry must be dropped here or it would pass
        // for a label.
        if ((e[11] & 0x3F) == kLongNameAttr) continue;
        DirEntry d;
        std::string raw(reinterpret_cast<const char*>(e), 11);
        if (raw[0] == 0x05) raw[0] = static_cast<char>(0xE5);  // a name that really starts with E5h
        d.attribute = e[11] & 0x3F;
        d.fcb = raw;
        // A label is 11 plain characters without a name and extension part, so it keeps its raw
        // form.
        d.name = (d.attribute & DOS_ATTR_VOLUME) ? raw : name_from_fcb(raw);
        d.time = get16(e + 22);
        d.date = get16(e + 24);
        d.size = get32(e + 28);
        // The high half of the cluster number counts on FAT32 only; on FAT12/16 those two bytes
        // are ignored.
        d.first_cluster =
            get16(e + 26) | (v.fat_bits == 32 ? static_cast<uint32_t>(get16(e + 20)) << 16 : 0);
        // Stored relative to the start of the volume, not the image; base_bytes must be added
        // again before it is used with write_at.
        d.entry_offset = entry_image_offset(v, offsets, fixed_root, at) - v.base_bytes;
        out.push_back(std::move(d));
    }
    return 0;
}

// The cursor must belong to this file's chain: pass a fresh one for the first read and the same
// one afterwards. On an error `done` still tells how many bytes had arrived.
int fat_read_file(FatVolume& v, uint32_t first_cluster, uint32_t size, uint32_t offset,
                  void* buffer, uint32_t count, uint32_t& done, FatCursor& cursor) {
    done = 0;
    if (offset >= size || count == 0) return 0;
    // Clamping by subtraction cannot wrap, as offset < size holds here; it also keeps offset +
    // done below size in the loop.
    if (count > size - offset) count = size - offset;
    const uint32_t cb = v.cluster_bytes();
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < count) {
        uint32_t pos = offset + done;
        uint32_t want_index = pos / cb;
        // Links lead forward only, so a read before the cursor's cluster has to start again at the
        // head of the chain.
        if (cursor.cluster == 0 || cursor.index > want_index) {
            if (!cluster_in_range(v, first_cluster)) return fail(CRIT_SECTOR_NOT_FOUND);
            cursor.index = 0;
            cursor.cluster = first_cluster;
        }
        while (cursor.index < want_index) {
            uint32_t next = 0;
            if (int rc = next_cluster(v, cursor.cluster, next)) return rc;
            // The chain ends before the size says, or loops: the FAT is damaged.
            if (next == 0 || cursor.index >= v.cluster_count) return fail(CRIT_SECTOR_NOT_FOUND);
            cursor.cluster = next;
            ++cursor.index;
        }
        uint32_t within = pos % cb;
        // Each pass stays inside one cluster, because the next one may lie elsewhere. With
        // 2048-byte clusters, offset 5000 is 904 bytes into cluster index 2, so the first pass
        // reads at most 1144 bytes.
        uint32_t n = cb - within;
        if (n > count - done) n = count - done;
        if (int rc = read_at(v, cluster_offset(v, cursor.cluster) + within, out + done, n))
            return rc;
        done += n;
    }
    return 0;
}

void scale_free_space(uint64_t bytes_per_cluster, uint64_t total_clusters, uint64_t free_clusters,
                      DiskFreeSpace& out) {
    uint64_t bps = 512, spc = bytes_per_cluster / 512;
    if (bytes_per_cluster % 512 != 0 || spc == 0) {
        // Cluster sizes that are no multiple of 512 are reported as a single sector of that size,
        // cut to 65535; a size of 0 becomes 512 so the division further down has a nonzero
        // divisor.
        bps = bytes_per_cluster > 0xFFFF ? 0xFFFF : (bytes_per_cluster ? bytes_per_cluster : 512);
        spc = 1;
    }
    while (spc > 0xFFFF) {
        spc /= 2;
        bps *= 2;
    }  // not met for real media
    if (free_clusters > total_clusters) free_clusters = total_clusters;
    // Doubles the cluster size while halving the counts. 200000 clusters of 8 sectors become
    // 100000 of 16, then 50000 of 32, which fits. Halving rounds down, so odd counts lose a little
    // space.
    while (total_clusters > 0xFFFF && spc * 2 <= 0x8000) {
        spc *= 2;
        total_clusters /= 2;
        free_clusters /= 2;
    }
    if (total_clusters > 0xFFFF) total_clusters = 0xFFFF;
    uint64_t cluster = spc * bps;
    // Keeps total bytes within 32 bits: 65535 clusters of 131072 bytes are cut to 32767.
    if (total_clusters * cluster > 0xFFFFFFFFull) total_clusters = 0xFFFFFFFFull / cluster;
    // The total may have shrunk since the first clamp, and free space must not exceed it.
    if (free_clusters > total_clusters) free_clusters = total_clusters;
    out.sectors_per_cluster = static_cast<uint16_t>(spc);
    out.bytes_per_sector = static_cast<uint16_t>(bps);
    out.total_clusters = static_cast<uint16_t>(total_clusters);
    out.free_clusters = static_cast<uint16_t>(free_clusters);
}

// Counts zero entries in the FAT held in memory, so it reads nothing from the image and takes one
// pass over the whole table.
int fat_free_space(FatVolume& v, DiskFreeSpace& out) {
    uint64_t free_clusters = 0;
    for (uint32_t c = 2; c <= v.cluster_count + 1; ++c) {
        uint32_t value;
        if (v.fat_bits == 12) {
            uint16_t pair = get16(v.fat.data() + c + c / 2);
            value = (c & 1) ? (pair >> 4) : (pair & 0x0FFF);
        } else if (v.fat_bits == 16) {
            value = get16(v.fat.data() + size_t{c} * 2);
        } else {
            value = get32(v.fat.data() + size_t{c} * 4) & 0x0FFFFFFF;
        }
        if (value == 0) ++free_clusters;
    }
    out = DiskFreeSpace{};
    // Figures that fit are reported with the volume's real sector size. If only the product is
    // beyond 32 bits, control falls through and scale_free_space overwrites the four figures.
    if (v.cluster_bytes() <= 0xFFFF * 512ull && v.cluster_count <= 0xFFFF) {
        out.sectors_per_cluster = static_cast<uint16_t>(v.sectors_per_cluster);
        out.bytes_per_sector = static_cast<uint16_t>(v.bytes_per_sector);
        out.total_clusters = static_cast<uint16_t>(v.cluster_count);
        out.free_clusters = static_cast<uint16_t>(free_clusters);
        if (uint64_t{out.total_clusters} * v.cluster_bytes() <= 0xFFFFFFFFull) return 0;
    }
    scale_free_space(v.cluster_bytes(), v.cluster_count, free_clusters, out);
    return 0;
}

int fat_find_label(FatVolume& v, DirEntry& out) {
    std::vector<DirEntry> entries;
    if (int rc = fat_read_dir(v, 0, entries)) return rc;
    for (DirEntry& e : entries) {
        // The directory bit must be clear as well, so an entry with both bits set is not taken for
        // the label.
        if ((e.attribute & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) == DOS_ATTR_VOLUME) {
            out = std::move(e);
            return 0;
        }
    }
    return 1;
}

// `name11` must hold at least 11 bytes, already padded, as exactly 11 are copied without looking
// at its length.
int fat_write_label(FatVolume& v, const std::string& name11, uint16_t date, uint16_t time) {
    if (!v.writable) return fail(CRIT_WRITE_PROTECT);
    std::vector<uint8_t> bytes;
    std::vector<uint64_t> offsets;
    if (int rc = read_dir_bytes(v, 0, bytes, offsets)) return rc;
    bool fixed_root = v.fat_bits != 32;
    // bytes.size() stands for "no slot found yet".
    size_t slot = bytes.size();
    bool existing = false;
    for (size_t at = 0; at + kEntryBytes <= bytes.size(); at += kEntryBytes) {
        const uint8_t* e = bytes.data() + at;
        if (e[0] == 0x00) {
            if (slot == bytes.size()) slot = at;
            break;
        }
        if (e[0] == 0xE5) {
            // Remembers the first deleted slot but keeps looking, since a live label may still
            // follow.
            if (slot == bytes.size()) slot = at;
            continue;
        }
        if ((e[11] & 0x3F) != kLongNameAttr &&
            (e[11] & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) == DOS_ATTR_VOLUME) {
            // An existing label wins over an earlier free slot; otherwise the root would end up
            // with two volume entries.
            slot = at;
            existing = true;
            break;
        }
    }
    if (slot == bytes.size()) return 1;  // root full; we never grow a directory
    uint8_t entry[kEntryBytes];
    std::memcpy(entry, bytes.data() + slot, kEntryBytes);
    // A rename keeps the entry's other fields. A reused slot is cleared first, so the cluster and
    // size of a deleted file do not live on in the label.
    if (!existing) {
        std::memset(entry, 0, sizeof entry);
        entry[11] = DOS_ATTR_VOLUME;
    }
    std::memcpy(entry, name11.data(), 11);
    put16(entry + 22, time);
    put16(entry + 24, date);
    // The root entry goes first, and it is the one fat_find_label reads. If the boot-sector write
    // then fails, the new name is already in the root although an error is returned.
    if (int rc = write_at(v, entry_image_offset(v, offsets, fixed_root, slot), entry, sizeof entry))
        return rc;
    if (v.label_field_offset) {
        if (int rc = write_at(v, v.base_bytes + v.label_field_offset, name11.data(), 11)) return rc;
    }
    fsync(v.fd);
    return 0;
}

}  // namespace dkv
