// The search as the records stream past. The records of the disk being read are read into the
// file table after those kept so far, and tested there: a member's archive lies on the member's
// own disk, so once the disk ends it is known which archives the matched members need, and the
// rest is dropped.
#include "utils/dkfind/find_search.h"

#include <vector>

#include "catalog/catalogue.h"
#include "select/selection.h"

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
    std::uint32_t kept = 0;   // records kept so far, in the file table's first places
    std::uint32_t first = 0;  // the file index of the first waiting record
    std::uint16_t disk = 0;   // and its disk
    std::vector<std::uint8_t> matched, needed;  // of each waiting record
    std::vector<std::uint32_t> moved_to;        // its place once kept
};

FileRecord& Search::place(std::uint32_t) {
    const std::size_t at = kept + matched.size();
    if (catalogue.files.size() <= at) catalogue.files.resize(at + 1);
    return catalogue.files[at];
}

void Search::take(std::uint32_t index) {
    std::uint32_t at = kept + std::uint32_t(matched.size());
    if (!matched.empty() && disk_of(catalogue.files[at]) != disk) {
        end_disk();
        // The record that starts the next disk moves down to the first place left free.
        if (at != kept) catalogue.files[kept] = std::move(catalogue.files[at]);
        at = kept;
    }
    FileRecord& file = catalogue.files[at];
    if (matched.empty()) {
        first = index;
        disk = disk_of(file);
    }
    // The archive waits too, at the same distance before its member as in the file.
    if (is_member(file)) file.subdir = std::uint16_t(kept + (file.subdir - first));
    catalogue.file_count = std::uint16_t(at + 1);
    const bool match = !file_rejected(at);
    matched.push_back(match);
    needed.push_back(match);
}

void Search::end_disk() {
    const std::uint32_t waiting = std::uint32_t(matched.size());
    // Archives come before their members: from the last record back, every needed member
    // marks its archive as needed before the archive's own turn.
    for (std::uint32_t i = waiting; i-- > 0;) {
        const FileRecord& file = catalogue.files[kept + i];
        if (needed[i] && is_member(file)) needed[file.subdir - kept] = 1;
    }
    moved_to.resize(waiting);
    std::uint32_t next = kept;
    for (std::uint32_t i = 0; i < waiting; ++i) {
        if (!needed[i]) continue;
        FileRecord& file = catalogue.files[kept + i];
        if (is_member(file)) file.subdir = std::uint16_t(moved_to[file.subdir - kept]);
        if (next != kept + i) catalogue.files[next] = std::move(file);
        moved_to[i] = next;
        if (matched[i]) found.push_back(next);
        ++next;
    }
    kept = next;
    catalogue.file_count = std::uint16_t(kept);
    matched.clear();
    needed.clear();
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
