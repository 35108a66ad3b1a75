// The search as the records stream past. The records of the disk being read are read into the
// file table after those kept so far, and tested there: a member's archive lies on the member's
// own disk, so once the disk ends it is known which archives the matched members need, and the
// rest is dropped.
#include "utils/dkfind/find_search.h"

#include <algorithm>
#include <vector>

#include "catalog/catalogue.h"
#include "select/selection.h"
#include "select/selection_match.h"

namespace dkv {

namespace {

class Search final : public FileRecordSink {
public:
    FileRecord& place(std::uint32_t index) override;
    void take(std::uint32_t index) override;
    // Keeps the waiting records that matched and the archives of their members, moved down to
    // the end of the kept ones, with each member pointed at its archive's new place.
    void end_disk();
    Table<std::uint32_t> found;  // places in the file table of the matching records

private:
    enum : std::uint8_t { matched = 1, needed = 2 };
    static constexpr std::size_t kFirstRoom = 256;

    // The rare turns of place and take, kept out of their way.
    [[gnu::noinline]] void grow(std::size_t at);
    // Ends the disk whose records wait; the new disk's first record (read at `at`) moves down
    // to the first place left free, which is returned.
    [[gnu::noinline]] std::uint32_t next_disk(std::uint32_t at);

    std::uint32_t kept = 0;     // records kept so far, in the file table's first places
    std::uint32_t waiting = 0;  // records of the disk being read, after them
    bool any_matched = false;   // one of them matched
    std::uint32_t first = 0;    // the file index of the first waiting record
    std::uint16_t disk = 0;     // and its disk
    // The file table's records and size as this search last sized it (nothing else does while
    // the catalogue is read).
    FileRecord* records = nullptr;
    std::size_t room = 0;
    std::vector<std::uint8_t> marks;      // matched and needed, of each waiting record
    std::vector<std::uint32_t> moved_to;  // its place once kept
    const PreparedSelection test;         // the selection as it stood at the start
};

FileRecord& Search::place(std::uint32_t) {
    const std::size_t at = kept + waiting;
    if (at >= room) [[unlikely]]
        grow(at);
    return records[at];
}

void Search::grow(std::size_t at) {
    // Doubled, not grown by one: the table makes room for exactly what it is asked.
    catalogue.files.resize(std::max({at + 1, 2 * room, kFirstRoom}));
    records = catalogue.files.data();
    room = catalogue.files.size();
    marks.resize(room);
}

void Search::take(std::uint32_t index) {
    std::uint32_t at = kept + waiting;
    if (waiting != 0 && disk_of(records[at]) != disk) [[unlikely]]
        at = next_disk(at);
    FileRecord& file = records[at];
    if (waiting == 0) {
        first = index;
        disk = disk_of(file);
    }
    // The archive waits too, at the same distance before its member as in the file.
    if (is_member(file)) file.subdir = std::uint16_t(kept + (file.subdir - first));
    catalogue.file_count = std::uint16_t(at + 1);
    const bool match = !test.rejects(file);
    marks[waiting++] = match ? matched | needed : 0;
    any_matched |= match;
}

std::uint32_t Search::next_disk(std::uint32_t at) {
    end_disk();
    // The record that starts the next disk moves down to the first place left free.
    if (at != kept) records[kept] = std::move(records[at]);
    return kept;
}

void Search::end_disk() {
    // Most disks hold no match: then nothing of theirs stays.
    if (!any_matched) {
        waiting = 0;
        catalogue.file_count = std::uint16_t(kept);
        return;
    }
    any_matched = false;
    // Archives come before their members: from the last record back, every needed member
    // marks its archive as needed before the archive's own turn.
    for (std::uint32_t i = waiting; i-- > 0;) {
        const FileRecord& file = records[kept + i];
        if ((marks[i] & needed) && is_member(file)) marks[file.subdir - kept] |= needed;
    }
    moved_to.resize(waiting);
    std::uint32_t next = kept;
    for (std::uint32_t i = 0; i < waiting; ++i) {
        if (!(marks[i] & needed)) continue;
        FileRecord& file = records[kept + i];
        if (is_member(file)) file.subdir = std::uint16_t(moved_to[file.subdir - kept]);
        if (next != kept + i) records[next] = std::move(file);
        moved_to[i] = next;
        if (marks[i] & matched) found.push_back(next);
        ++next;
    }
    kept = next;
    waiting = 0;
    catalogue.file_count = std::uint16_t(kept);
}

}  // namespace

LoadResult search_catalogue(LineReader& in, const std::string& name) {
    Search search;
    const LoadResult result = load_catalogue(in, name, search);
    if (result.status == LoadResult::loaded) {
        search.end_disk();
    } else {
        search.found.clear();
        catalogue.file_count = 0;
    }
    catalogue.files.resize(catalogue.file_count);
    file_subset.count = std::uint32_t(search.found.size());
    file_subset.entries = std::move(search.found);
    file_subset.page_start.assign(file_subset.entries.size(), 0);
    return result;
}

}  // namespace dkv
