// An archive or a picture, handed to the reader that the extraction table names for the file's
// extension, with every member and comment accepted as the catalogue would take them. One target
// per reader; the fuzz build compiles this file once per extension (DKV_FUZZ_EXTENSION).
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "fuzz_target.h"
#include "indexing/extraction_table.h"
#include "indexing/readers/parsers.h"

namespace dkv::fuzz {
namespace {

struct ParserRow {
    const char* reader_name;
    ReadEnd (*archive)(ByteSource&, const ReadOptions&, ArchiveSink&);
    bool (*picture)(ByteSource&, std::string&);
};

// The parser behind each reader of the extraction table.
const ParserRow parser_rows[] = {
    {"arcadd", read_arc, nullptr},   {"arjadd", read_arj, nullptr},  {"zipadd", read_zip, nullptr},
    {"zooadd", read_zoo, nullptr},   {"lzhadd", read_lzh, nullptr},  {"lbradd", read_lbr, nullptr},
    {"hypadd", read_hyper, nullptr}, {"bmpadd", nullptr, read_bmp},  {"gifadd", nullptr, read_gif},
    {"pcxadd", nullptr, read_pcx},   {"tifadd", nullptr, read_tiff},
};

// The most member records an indexing run takes from one archive here: the catalogue's limit.
constexpr unsigned most_members = 16000;

int read_as(const char* extension, const std::uint8_t* data, std::size_t size) {
    uint16_t all_on[extraction_rows];
    for (auto& setting : all_on) setting = 1;
    const int row = find_extraction_row(extension, all_on);
    if (row < 0) std::abort();
    const ParserRow* parser = nullptr;
    for (const ParserRow& candidate : parser_rows)
        if (std::strcmp(candidate.reader_name, extraction_row(row).reader_name) == 0)
            parser = &candidate;
    if (!parser) std::abort();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ByteSource source = memory_source(bytes);
    if (parser->picture) {
        std::string description;
        parser->picture(source, description);
        return 0;
    }
    unsigned members = 0;
    ArchiveSink sink;
    sink.member = [&](const Member& member) {
        // What a member record can hold; longer comments are cut by store_comment.
        if (member.comment.size() > longest_comment_read + 1) std::abort();
        return ++members < most_members;
    };
    sink.comment = [](unsigned, const std::string& text) {
        if (text.size() > longest_comment_read + 1) std::abort();
        return true;
    };
    sink.header_done = [] { return true; };
    parser->archive(source, ReadOptions{.members = true, .comments = true}, sink);
    return 0;
}

}  // namespace
}  // namespace dkv::fuzz

#ifdef DKV_FUZZ_EXTENSION
DKV_FUZZ_TARGET(reader) { return dkv::fuzz::read_as(DKV_FUZZ_EXTENSION, data, size); }
#else
#define DKV_READER_TARGET(name, extension) \
    DKV_FUZZ_TARGET(name) { return dkv::fuzz::read_as(extension, data, size); }
DKV_READER_TARGET(arc, "ARC")
DKV_READER_TARGET(arj, "ARJ")
DKV_READER_TARGET(zip, "ZIP")
DKV_READER_TARGET(zoo, "ZOO")
DKV_READER_TARGET(lzh, "LZH")
DKV_READER_TARGET(lbr, "LBR")
DKV_READER_TARGET(hyp, "HYP")
DKV_READER_TARGET(bmp, "BMP")
DKV_READER_TARGET(gif, "GIF")
DKV_READER_TARGET(pcx, "PCX")
DKV_READER_TARGET(tif, "TIF")
#endif
