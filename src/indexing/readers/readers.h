// The archive and picture readers that the extraction table hands files to.
//
// Every reader takes the search spec of the directory being scanned ("A:\UTIL\*.*"), the file's
// DOS name ("TOOLS.ZIP") and the value of its extraction-table row (1 "YES", 2 "Only comments";
// 0 never reaches a reader). The file's own record must be the last one committed: archive
// readers append member records right after it, picture readers write the picture's description
// into its category. The result is 0 when the file was read to its end, 1 otherwise; callers
// need not look at it, every problem has been reported by then.
#pragma once

#include <cstddef>
#include <string>

namespace dkv {

struct FileRecord;

// The signature every row of the extraction table points to.
using ReaderFunction = int (*)(const std::string& search_spec, const std::string& file_name,
                               int setting);

// Archives (members, and comments when "Extract archive comments" is on).
int arcadd(const std::string& search_spec, const std::string& file_name,
           int setting);  // ARC ARK PAK PKA SDN
int arjadd(const std::string& search_spec, const std::string& file_name,
           int setting);  // A?? (ignores non-ARJ)
int zipadd(const std::string& search_spec, const std::string& file_name, int setting);
int zooadd(const std::string& search_spec, const std::string& file_name, int setting);
int lzhadd(const std::string& search_spec, const std::string& file_name, int setting);  // LZH LZS
int lbradd(const std::string& search_spec, const std::string& file_name, int setting);
int hypadd(const std::string& search_spec, const std::string& file_name, int setting);

// Pictures (description into the file's category).
int bmpadd(const std::string& search_spec, const std::string& file_name, int setting);
int gifadd(const std::string& search_spec, const std::string& file_name, int setting);
int pcxadd(const std::string& search_spec, const std::string& file_name, int setting);
int tifadd(const std::string& search_spec, const std::string& file_name, int setting);

// Cleans the first `length` bytes of `text` (up to a NUL) with collapse_blanks, cuts it to
// "Longest allowed Comment" and trailing blanks, and makes it the record's comment; an empty
// result stores nothing. Returns 0, or 1 when the copy could not be allocated.
int store_comment(const std::string& text, FileRecord& record, std::size_t length);

// Turns every run of blanks and invisible bytes (controls, 0x7F, box drawing 0xB0-0xDF, 0xFF)
// into one blank, or two when the run is longer than one byte; drops such bytes at the start.
void collapse_blanks(std::string& text);

}  // namespace dkv
