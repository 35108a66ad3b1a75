// dkfind's run: the catalogue loaded, the selection and sort set from the request, the records out.
#include "utils/dkfind/dkfind.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_stream.h"
#include "config/settings.h"
#include "platform/dos.h"
#include "select/sort.h"
#include "tui/console.h"
#include "utils/dkfind/find_output.h"
#include "utils/dkfind/find_request.h"
#include "utils/dkfind/find_search.h"
#include "utils/dkfind/find_selection.h"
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

// Tables just large enough for the disks and subdirectories the header says the file holds (the
// loader refuses a file that holds more than the tables can; the file table grows with what the
// search keeps), and comments kept whole: a search from the shell should see every record and
// every word of the file, whatever a configuration limits. start: the file's first bytes.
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
    settings.max_files = 1;
    settings.max_subdirs = limit(counts.subdirs, kMaxBlockBytes / kSubdirPointerBytes);
    settings.max_disks = limit(counts.disks, kTableClamp);
    settings.comment_length = max_comment_length;
    if (allocate_catalogue()) return true;
    complain("not enough memory for the catalogue");
    return false;
}

// Searches the catalogue the request names for what the selection keeps. False after the
// messages on standard error.
bool search(const FindRequest& request) {
    CatalogueSource source;
    if (!open_catalogue(request, source)) return false;
    LineReader reader([&source](char* out, std::size_t n) { return source.read(out, n); }, 1 << 16);
    reader.fill();  // the header is in the first block; the loader reads on from its start
    if (!allocate_for(std::string(reader.buffer.data(), std::min<std::size_t>(reader.end, 256))))
        return false;
    console.recording = true;
    const LoadResult result = search_catalogue(reader, source.name);
    report_messages();
    return result.status == LoadResult::loaded;
}

// Straight to standard output, past stdio's small buffer: the records leave in a few large
// writes (stdio would send the first 8 KiB of every block apart).
bool write_out(const std::string& text) {
    if (std::fflush(stdout) != 0) return false;
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t done = ::write(STDOUT_FILENO, at, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        at += done;
        left -= std::size_t(done);
    }
    return true;
}

constexpr std::size_t kOutputBlock = 1 << 17;

// The found files on standard output. False when the output failed.
bool print_found(const FindRequest& r) {
    std::string out;
    if (r.format == FindFormat::count) {
        out = std::to_string(file_subset.count) + (r.nul_separated ? '\0' : '\n');
        return write_out(out);
    }
    if (r.format == FindFormat::csv) out = kCsvHeader;
    for (std::uint32_t k = 0; k < file_subset.count; ++k) {
        append_found(out, file_subset.entries[k], r.format, r.nul_separated);
        if (out.size() >= kOutputBlock) {
            if (!write_out(out)) return false;
            out.clear();
        }
    }
    return write_out(out);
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
    set_find_selection(request);
    if (!search(request)) return 2;
    if (file_subset.count > 1 && !request.sort_keys.empty()) {
        set_find_sort(request);
        sort_subset(1);
    }
    if (!print_found(request)) {
        complain("cannot write the output");
        return 2;
    }
    return file_subset.count > 0 ? 0 : 1;
}

}  // namespace dkv
