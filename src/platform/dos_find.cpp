// Find first / find next by pattern and attribute set.
#include "platform/dos.h"

#include <sys/stat.h>

#include <chrono>

#include "platform/dos_resolve.h"
#include "platform/fat_volume.h"
#include "platform/hostfs.h"
#include "platform/iso_volume.h"

namespace dkv {

struct FindState {
    std::shared_ptr<const std::vector<DirEntry>> entries;
    std::string pattern11;
    uint8_t attributes = 0;
    size_t next = 0;
    bool volume_only = false;
    bool any_name = false;  // the pattern is "*.*": every name matches
};

namespace {

constexpr uint8_t kSpecialBits = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;

// DOS returns an entry when its hidden, system and directory bits are all asked for; a search
// for the volume label returns only the label.
bool wanted(const FindState& s, const DirEntry& e) {
    if (s.volume_only)
        return (e.attribute & DOS_ATTR_VOLUME) && !(e.attribute & DOS_ATTR_DIRECTORY);
    if (e.attribute & DOS_ATTR_VOLUME) return false;
    if ((e.attribute & kSpecialBits) & ~s.attributes) return false;
    return (s.any_name && e.fcb.size() == 11) || fcb_match(s.pattern11, e.fcb);
}

void fill(FindBuffer& b, const DirEntry& e) {
    b.attribute = e.attribute;
    b.time = e.time;
    b.date = e.date;
    b.size = e.size;
    b.name = e.name;
}

// A folder searched again right after its last search, unchanged, is not examined again.
int list_folder_or_image(const DirLocation& dir, const std::string* filter,
                         std::shared_ptr<const std::vector<DirEntry>>& out) {
    if (dir.drive->iso) {
        // A CD directory is read once and kept: the search shares its entries, uncopied.
        std::shared_ptr<const IsoDirectory> listed;
        if (int rc = iso_directory(*dir.drive->iso, dir.cluster, listed)) return rc;
        out = std::shared_ptr<const std::vector<DirEntry>>(listed, &listed->entries);
        return 0;
    }
    auto fresh = std::make_shared<std::vector<DirEntry>>();
    if (dir.drive->kind != DriveKind::folder) {
        int rc = list_dir(dir, true, filter, *fresh);
        out = std::move(fresh);
        return rc;
    }
    std::string pattern = filter ? *filter : std::string();
    Drive::Listing& last = dir.drive->last_listing;
    long long now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    constexpr long long kReuseNs = 1000000000LL;
    const auto reused = [&](long long mtime_ns) {
        if (!last.valid || last.host_dir != dir.host_dir || last.pattern11 != pattern ||
            last.mtime_ns != mtime_ns || now_ns - last.made_ns >= kReuseNs)
            return false;
        out = std::move(last.entries);
        last = Drive::Listing{};
        return true;
    };
    // Locating the folder has just looked at it; otherwise the open folder tells its time.
    if (dir.mtime_ns >= 0 && reused(dir.mtime_ns)) return 0;
    HostFolder folder;
    if (int rc = open_folder(dir, folder)) return rc;
    if (reused(folder.mtime_ns)) return 0;
    if (int rc = list_open_folder(dir, folder, true, filter, *fresh)) return rc;
    out = std::move(fresh);
    last.valid = folder_settled(folder.mtime_ns);
    last.host_dir = dir.host_dir;
    last.pattern11 = pattern;
    last.mtime_ns = folder.mtime_ns;
    last.made_ns = now_ns;
    if (last.valid) last.entries = out;
    return 0;
}

}  // namespace

int dos_find_next(FindBuffer& buffer) {
    FindState* s = buffer.state.get();
    if (!s) return DOS_NO_MORE_FILES;
    while (s->entries && s->next < s->entries->size()) {
        const DirEntry& e = (*s->entries)[s->next++];
        if (!wanted(*s, e)) continue;
        fill(buffer, e);
        return 0;
    }
    buffer.state.reset();
    return DOS_NO_MORE_FILES;
}

int dos_find_first(const std::string& pattern_path, uint8_t attributes, FindBuffer& buffer) {
    buffer.state.reset();
    DirLocation dir;
    std::string pattern;
    if (int rc = locate_parent(pattern_path, dir, pattern)) return rc;
    auto s = std::make_shared<FindState>();
    s->attributes = attributes;
    s->volume_only = (attributes & DOS_ATTR_VOLUME) != 0;
    if (pattern.empty()) return DOS_NO_MORE_FILES;
    s->pattern11 = fcb_form(pattern);
    s->any_name = s->pattern11 == "???????????";
    if (s->volume_only && !dir.components.empty()) return DOS_NO_MORE_FILES;
    if (s->volume_only && dir.drive->kind == DriveKind::folder) {
        // A folder has no volume entry; the label of the device it lives on stands in for one.
        DirEntry label;
        label.name = label.fcb = host_volume_label(dir.host_dir);
        label.attribute = DOS_ATTR_VOLUME;
        if (label.name.empty()) return DOS_NO_MORE_FILES;
        s->entries = std::make_shared<const std::vector<DirEntry>>(1, std::move(label));
        buffer.state = std::move(s);
        return dos_find_next(buffer);
    }
    const std::string* filter = s->volume_only ? nullptr : &s->pattern11;
    if (int rc = list_folder_or_image(dir, filter, s->entries)) return rc;
    buffer.state = std::move(s);
    return dos_find_next(buffer);
}

}  // namespace dkv
