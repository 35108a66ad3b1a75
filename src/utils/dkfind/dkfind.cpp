// dkfind's run: the catalogue loaded, the selection and sort set from the request, the records out.
#include "utils/dkfind/dkfind.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_stream.h"
#include "config/settings.h"
#include "indexing/wildcard.h"
#include "platform/dos.h"
#include "select/selection.h"
#include "select/sort.h"
#include "tui/console.h"
#include "utils/dkfind/find_output.h"
#include "utils/dkfind/find_request.h"
#include "utils/utility.h"

namespace dkv {

namespace {

void complain(const std::string& text) { std::fprintf(stderr, "dkfind: %s\n", text.c_str()); }

// The messages the loader showed (it shows them on the console, which dkfind never draws).
void report_messages() {
    for (const ShownMessage& m : console.recorded) {
        std::string text = m.text;
        while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) complain(text);
    }
    console.recorded.clear();
}

// The open catalogue file: a host path when the name holds a '/', else a DOS name completed as
// DSKVAULT completes it.
struct CatalogueSource {
    std::string name;
    std::FILE* host = nullptr;
    DosFile dos;
    ~CatalogueSource() {
        if (host) std::fclose(host);
    }
    long read(char* out, std::size_t n) {
        if (host) {
            const std::size_t got = std::fread(out, 1, n, host);
            return got == 0 && std::ferror(host) ? -1 : long(got);
        }
        std::uint32_t done = 0;
        if (dos_read(dos.handle, out, std::uint32_t(n), done) != DOS_OK) return -1;
        return long(done);
    }
};

// False after the message.
bool open_catalogue(const FindRequest& request, CatalogueSource& source) {
    if (request.catalogue && request.catalogue->find('/') != std::string::npos) {
        source.name = *request.catalogue;
        source.host = std::fopen(source.name.c_str(), "rb");
    } else {
        source.name = utility_default_names().catalogue;
        if (request.catalogue)
            apply_name_argument(dos_arguments({*request.catalogue})[0], source.name);
        source.dos.open = dos_open(source.name, DOS_OPEN_READ, source.dos.handle) == DOS_OK;
    }
    if (source.host || source.dos.open) return true;
    complain("cannot open the catalogue " + source.name);
    return false;
}

// Tables just large enough for what the header says the file holds (the loader refuses a file
// that holds more than the tables can), and comments kept whole: a search from the shell should
// see every record and every word of the file, whatever a configuration limits. start: the
// file's first bytes.
bool allocate_for(const std::string& start) {
    LineReader lines(
        [&start, done = false](char* out, std::size_t n) mutable -> long {
            if (done) return 0;
            done = true;
            const std::size_t take = std::min(n, start.size());
            std::memcpy(out, start.data(), take);
            return long(take);
        },
        start.size() + 1);
    CatalogueReader header(lines);
    MagicKind kind;
    std::string version;
    CatalogueCounts counts;
    if (!header.read_magic(kind) || !header.read_version(version) || !header.read_counts(counts))
        counts = CatalogueCounts{};
    auto limit = [](std::uint32_t count, std::uint32_t most) {
        return std::uint16_t(std::clamp<std::uint32_t>(count, 1, most));
    };
    settings.max_files = limit(counts.files, kTableClamp);
    settings.max_subdirs = limit(counts.subdirs, kMaxBlockBytes / kSubdirPointerBytes);
    settings.max_disks = limit(counts.disks, kTableClamp);
    settings.comment_length = max_comment_length;
    if (allocate_catalogue()) return true;
    complain("not enough memory for the catalogue");
    return false;
}

// Loads the catalogue the request names. False after the messages on standard error.
bool load(const FindRequest& request) {
    CatalogueSource source;
    if (!open_catalogue(request, source)) return false;
    LineReader reader([&source](char* out, std::size_t n) { return source.read(out, n); }, 1 << 16);
    reader.fill();  // the header is in the first block; the loader reads on from its start
    if (!allocate_for(std::string(reader.buffer.data(), std::min<std::size_t>(reader.end, 256))))
        return false;
    console.recording = true;
    const LoadResult result = load_catalogue(reader, source.name);
    report_messages();
    return result.status == LoadResult::loaded;
}

FileSpecList spec_list(const std::vector<std::string>& specs) {
    FileSpecList list;
    for (auto it = specs.rbegin(); it != specs.rend(); ++it) {
        std::string name, extension;
        split_file_spec(*it, name, extension);
        auto node = std::make_unique<FileSpecNode>(std::move(name), std::move(extension));
        node->next = std::move(list);
        list = std::move(node);
    }
    return list;
}

// The request as the selection dialogue would have left it: options in order, values in place.
void set_selection(const FindRequest& r) {
    SelectionState& s = selection;
    s.options.clear();
    s.values = SelectionValues{};
    // dkfind lists files: the .ID entries that stand for disks and folders are left out.
    s.drop_id_entries = true;
    if (!r.names.empty()) {
        s.select_specs = spec_list(r.names);
        s.options.push_back(opt_names);
    }
    if (!r.excludes.empty()) {
        s.reject_specs = spec_list(r.excludes);
        s.options.push_back(-opt_names);
    }
    for (const FindPattern& p : r.patterns) {
        if (!p.pattern.empty()) s.values.text_value(p.option) = p.pattern;
        s.options.push_back(p.option);
    }
    if (r.sizes) {
        s.values.min_size = r.sizes->first;
        s.values.max_size = r.sizes->second;
        s.options.push_back(opt_sizes);
    }
    if (r.dates) {
        s.values.earliest = r.dates->first;
        s.values.latest = r.dates->second;
        s.options.push_back(opt_dates);
    }
    if (r.no_members) s.options.push_back(opt_no_members);
    if (r.archives) s.options.push_back(opt_only_archives);
    if (!r.texts.empty()) {
        for (const std::string& t : r.texts) s.values.search.push_back("*" + t);
        s.options.push_back(opt_universal);
    }
    if (s.options.empty()) s.options.push_back(opt_all);
}

void set_sort(const FindRequest& r) {
    sort_keys = SortKeyList{};
    for (int key : r.sort_keys) {
        sort_keys.keys[sort_keys.count] = std::uint16_t(key < 0 ? -key : key);
        sort_keys.signs[sort_keys.count] = std::int16_t(key < 0 ? -1 : 1);
        ++sort_keys.count;
    }
}

bool write_out(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// The found files on standard output. False when the output failed.
bool print_found(const FindRequest& r) {
    std::string out;
    if (r.format == FindFormat::count) {
        out = std::to_string(file_subset.count) + (r.nul_separated ? '\0' : '\n');
        return write_out(out) && std::fflush(stdout) == 0;
    }
    if (r.format == FindFormat::csv) out = kCsvHeader;
    for (std::uint32_t k = 0; k < file_subset.count; ++k) {
        append_found(out, file_subset.entries[k], r.format, r.nul_separated);
        if (out.size() >= 1 << 16) {
            if (!write_out(out)) return false;
            out.clear();
        }
    }
    return write_out(out) && std::fflush(stdout) == 0;
}

}  // namespace

int dkfind_main(const std::vector<std::string>& args) {
    FindParse parse = parse_find_arguments(args);
    if (!parse.request) {
        complain(parse.error);
        std::fputs("Try 'dkfind --help'.\n", stderr);
        return 2;
    }
    const FindRequest& request = *parse.request;
    if (request.help) {
        std::fputs(kFindHelp, stdout);
        return 0;
    }
    if (!load(request)) return 2;
    set_selection(request);
    build_subset(false);
    if (file_subset.count > 1 && !request.sort_keys.empty()) {
        set_sort(request);
        sort_subset(1);
    }
    if (!print_found(request)) {
        complain("cannot write the output");
        return 2;
    }
    return file_subset.count > 0 ? 0 : 1;
}

}  // namespace dkv
