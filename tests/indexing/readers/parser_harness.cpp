/*
 * Runs an archive parser over bytes in memory and collects what it reports, and turns DOS words
 * and .expect files into values the tests can compare. The parser drives everything through the
 * callbacks of a sink, which fill one outcome while it runs; its return value is stored last. The
 * callbacks hold references to that local outcome, so the sink must not outlive the call.
 */
#include "parser_harness.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace dkv::test {

ParseOutcome parse_archive(ArchiveParser parser, const std::string& bytes, ReadOptions options,
                           int stop_after) {
    ParseOutcome outcome;
    ArchiveSink sink;
    sink.member = [&](const Member& member) {
        // Refuses the member before storing it, so 0 keeps none; a negative limit never refuses.
        if (stop_after >= 0 && static_cast<int>(outcome.members.size()) >= stop_after) return false;
        outcome.members.push_back(member);
        return true;
    };
    sink.comment = [&](unsigned index, const std::string& text) {
        // A second comment for the same index replaces the first.
        outcome.comments[index] = text;
        return true;
    };
    sink.header_done = [&] {
        ++outcome.headers;
        return true;
    };
    ByteSource source = memory_source(bytes);
    outcome.end = parser(source, options, sink);
    return outcome;
}

std::string dos_date_text(unsigned date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31);
    return text;
}

std::string dos_time_text(unsigned time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", time >> 11, (time >> 5) & 63,
                  (time & 31) * 2);
    return text;
}

ExpectedArchive read_expect(const std::string& path) {
    ExpectedArchive archive;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t')) fields.push_back(field);
        // `getline` yields no field after a final tab, so an empty last column is added by hand.
        if (line.size() >= 2 && line[line.size() - 1] == '\t') fields.push_back("");
        if (fields.size() >= 2 && fields[0] == "A") {
            archive.comment = fields[1];
            archive.has_comment = true;
        } else if (fields.size() >= 5 && fields[0] == "M") {
            // The comment column may be missing.
            archive.members.push_back(
                {fields[1], fields[2], fields[3], fields[4], fields.size() > 5 ? fields[5] : ""});
        }
    }
    return archive;
}

}  // namespace dkv::test
