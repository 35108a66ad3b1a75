// The steps every reader shares: the optional question, the file's path, opening it through DOS,
// recording members after the archive's record, the free-memory test and the one-line messages.
#pragma once

#include <string>

#include "indexing/readers/parsers.h"

namespace dkv {

struct ArchiveFormat {
    const char* routine;          // named in "Out of memory in ..."
    const char* corrupt_message;  // follows the directory and file name on a line of its own
    ReadEnd (*parse)(ByteSource&, const ReadOptions&, ArchiveSink&);
    bool memory_test;           // free memory tested after each member header
    bool stop_indexing_on_oom;  // a failed comment copy also stops the whole walk
    bool open_failure_waits;    // "Unable to open " as a message that waits for a key
};

struct PictureFormat {
    const char* routine;
    const char* corrupt_message;
    bool (*parse)(ByteSource&, std::string&);
};

// Below this much free memory a reader stops and says so.
constexpr unsigned low_memory_bytes = 4096;

int read_archive(const ArchiveFormat& format, const std::string& search_spec,
                 const std::string& file_name, int setting);
int read_picture(const PictureFormat& format, const std::string& search_spec,
                 const std::string& file_name);

}  // namespace dkv
