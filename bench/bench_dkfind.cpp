// dkfind's search in-process, on the catalogue bench/dkfind_bench.sh times as whole processes
// (16383 records on 300 disks of 6 subdirectories, archives with members, comments on every 7th
// record): the records tested as they are read, beside the whole file table loaded and then
// selected. Both keep the same 136 files of --text "record 12".
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_catalogue_setup.h"
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "select/selection.h"
#include "support/catalogue_generator.h"
#include "tui/console_testing.h"
#include "utils/dkfind/find_search.h"

namespace {

using namespace dkv;

constexpr std::uint32_t kFound = 136;

const std::string& catalogue_file() {
    static const std::string bytes = [] {
        test::GeneratorOptions options;
        options.disks = 300;
        options.subdirs_per_disk = 6;
        options.files = 16383;
        return test::generate_catalogue(options);
    }();
    return bytes;
}

LineReader reader_of(const std::string& bytes, std::size_t& pos) {
    return LineReader(
        [&bytes, &pos](char* out, std::size_t n) -> long {
            const std::size_t take = std::min(n, bytes.size() - pos);
            std::memcpy(out, bytes.data() + pos, take);
            pos += take;
            return long(take);
        },
        1 << 16);
}

// dkfind --text "record 12".
void select_text() {
    reset_catalogue_hooks();
    reset_console_for_test();
    selection.options = {opt_universal};
    selection.values = SelectionValues{};
    selection.values.search = {"*RECORD 12"};  // as dkfind passes it
    selection.drop_id_entries = true;
    settings.comment_length = max_comment_length;
}

void BM_SearchWhileReading(benchmark::State& state) {
    select_text();
    bench::fresh_catalogue(1, 1801, 300);
    for (auto _ : state) {
        std::size_t pos = 0;
        LineReader in = reader_of(catalogue_file(), pos);
        const LoadResult r = search_catalogue(in, "C:\\BIG.DIR");
        if (r.status != LoadResult::loaded || file_subset.count != kFound)
            state.SkipWithError("search failed");
    }
}
BENCHMARK(BM_SearchWhileReading)->Unit(benchmark::kMillisecond);

void BM_LoadThenSelect(benchmark::State& state) {
    select_text();
    bench::fresh_catalogue(16384, 1801, 300);
    for (auto _ : state) {
        std::size_t pos = 0;
        LineReader in = reader_of(catalogue_file(), pos);
        const LoadResult r = load_catalogue(in, "C:\\BIG.DIR");
        build_subset(false);
        if (r.status != LoadResult::loaded || file_subset.count != kFound)
            state.SkipWithError("search failed");
    }
}
BENCHMARK(BM_LoadThenSelect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
