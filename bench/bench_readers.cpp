// Reading the directory of a 1000-member ZIP and a 1000-member LZH archive: the parsers on bytes
// in memory, and the whole readers through the DOS services into the catalogue.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/readers/parsers.h"
#include "indexing/readers/readers.h"
#include "platform/drive.h"
#include "platform/memory.h"
#include "tui/console_testing.h"

namespace {

using namespace dkv;

constexpr int members = 1000;

void put16(std::string& s, unsigned v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string member_name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "dir/FILE%04d.TXT", i);
    return name;
}

// Central directory entries with 16 data bytes per member ahead of them, then the end record.
std::string zip_archive() {
    std::string data(members * 16, 'x'), directory;
    for (int i = 0; i < members; ++i) {
        const std::string name = member_name(i);
        directory += "PK\x01\x02";
        directory.append(8, '\0');
        put16(directory, 0x6000);
        put16(directory, 0x1A2B);
        directory.append(8, '\0');
        put32(directory, 1000 + i);
        put16(directory, name.size());
        put16(directory, 0);
        put16(directory, 0);
        directory.append(12, '\0');
        directory += name;
    }
    std::string end = "PK\x05\x06";
    end.append(4, '\0');
    put16(end, members);
    put16(end, members);
    put32(end, directory.size());
    put32(end, data.size());
    put16(end, 0);
    return data + directory + end;
}

// Level-1 headers, each followed by 16 bytes of data.
std::string lzh_archive() {
    std::string archive;
    for (int i = 0; i < members; ++i) {
        const std::string name = member_name(i).substr(4);
        std::string h;
        h.push_back(char(25 + name.size()));
        h.push_back(0);
        h += "-lh5-";
        put32(h, 16);
        put32(h, 1000 + i);
        put16(h, 0x6000);
        put16(h, 0x1A2B);
        h.push_back(0x20);
        h.push_back(1);
        h.push_back(char(name.size()));
        h += name;
        put16(h, 0);
        h.push_back('M');
        put16(h, 0);
        archive += h + std::string(16, 'x');
    }
    return archive + std::string(1, '\0');
}

void parse(benchmark::State& state,
           ReadEnd (*parser)(ByteSource&, const ReadOptions&, ArchiveSink&),
           const std::string& bytes) {
    unsigned count = 0;
    ArchiveSink sink;
    sink.member = [&count](const Member&) {
        ++count;
        return true;
    };
    sink.comment = [](unsigned, const std::string&) { return true; };
    sink.header_done = [] { return true; };
    for (auto _ : state) {
        count = 0;
        ByteSource source = memory_source(bytes);
        benchmark::DoNotOptimize(parser(source, ReadOptions{}, sink));
    }
    if (count != members) state.SkipWithError("wrong member count");
}

void BM_ZipDirectoryParse(benchmark::State& state) { parse(state, read_zip, zip_archive()); }
void BM_LzhDirectoryParse(benchmark::State& state) { parse(state, read_lzh, lzh_archive()); }

// The reader as indexing calls it: the file on C: (a host folder), members into the catalogue.
void add(benchmark::State& state, ReaderFunction reader, const char* dos_name,
         const std::string& bytes) {
    const auto folder = std::filesystem::temp_directory_path() / "dkv_bench_readers";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / dos_name, std::ios::binary) << bytes;
    reset_settings();
    reset_catalogue();
    settings.max_files = 2000;
    reset_console_for_test();  // what a reader writes goes to the emulated screen
    allocate_catalogue();
    init_root_subdir();
    drives_reset();
    drive_mount(2, folder.string());
    for (auto _ : state) {
        catalogue.file_count = 1;  // the archive's own record stays; its members are read again
        reader("C:\\*.*", dos_name, 1);
    }
    if (catalogue.file_count != members + 1) state.SkipWithError("wrong member count");
    drives_reset();
    reset_catalogue();
    std::filesystem::remove_all(folder);
}

void BM_ZipAdd(benchmark::State& state) { add(state, zipadd, "BIG.ZIP", zip_archive()); }

// The same with the free-memory figure from a stand-in: the ZIP reader asks after every member,
// and the host's answer (one system call each time) is most of BM_ZipAdd.
void BM_ZipAddFixedMemory(benchmark::State& state) {
    set_free_memory_source([]() -> std::uint64_t { return 1u << 20; });
    add(state, zipadd, "BIG.ZIP", zip_archive());
    memory_reset();
}
void BM_LzhAdd(benchmark::State& state) { add(state, lzhadd, "BIG.LZH", lzh_archive()); }

BENCHMARK(BM_ZipDirectoryParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzhDirectoryParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZipAdd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZipAddFixedMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzhAdd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
