// Runs a format parser on bytes and keeps what it found, for the reader tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "indexing/readers/parsers.h"

namespace dkv::test {

using ArchiveParser = ReadEnd (*)(ByteSource&, const ReadOptions&, ArchiveSink&);
using PictureParser = bool (*)(ByteSource&, std::string&);

struct ParseOutcome {
    ReadEnd end = ReadEnd::done;
    std::vector<Member> members;
    std::map<unsigned, std::string> comments;  // by index: 0 the archive, n the n-th member
    unsigned headers = 0;                      // header_done calls
};

// Parses `bytes` with every sink call accepted; `stop_after` members ends it early when set.
ParseOutcome parse_archive(ArchiveParser parser, const std::string& bytes, ReadOptions options = {},
                           int stop_after = -1);

// "DATE TIME" of DOS words as "YYYY-MM-DD" and "HH:MM:SS".
std::string dos_date_text(unsigned date);
std::string dos_time_text(unsigned time);

// One expected member of an archive, from the lister's output turned into an .expect file.
struct Expected {
    std::string name, size, date, time, comment;
};
struct ExpectedArchive {
    std::vector<Expected> members;
    std::string comment;
    bool has_comment = false;
};
ExpectedArchive read_expect(const std::string& path);

}  // namespace dkv::test
