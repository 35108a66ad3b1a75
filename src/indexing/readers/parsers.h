// The format parsers behind the readers: bytes in, members, comments and descriptions out.
//
// A parser knows one file layout and nothing about the catalogue; it hands what it finds to an
// ArchiveSink, whose answers decide whether it goes on. The reader entry points (readers.h) join
// a parser to the DOS file and the catalogue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "indexing/readers/byte_source.h"

namespace dkv {

// One archive member as the format stores it.
struct Member {
    std::string name;       // directory part removed; upper-cased where the format asks for it
    bool split = true;      // name still holds the extension ("README.TXT"); false: extension apart
    std::string extension;  // when not split (LBR names and extensions are stored apart)
    std::uint16_t date = 0;  // DOS date and time words
    std::uint16_t time = 0;
    std::uint32_t size = 0;  // uncompressed size
    bool has_comment = false;
    std::string comment;  // raw comment bytes (store_comment cleans them)
};

struct ArchiveSink {
    // A member to record; false ends the reader (limit reached, out of memory).
    std::function<bool(const Member&)> member;
    // A comment for the archive (index 0) or its n-th recorded member; false ends the reader.
    std::function<bool(unsigned index, const std::string& text)> comment;
    // Called after each member header (the free-memory test); false ends the reader.
    std::function<bool()> header_done;
};

// Comment texts (and ARJ names) are read at most this many bytes at a time: the scratch buffer
// holds 1024 with the terminating NUL.
constexpr std::size_t longest_comment_read = 1023;

struct ReadOptions {
    bool members = true;    // setting 1; "Only comments" records none
    bool comments = false;  // "Extract archive comments"
};

enum class ReadEnd {
    done,         // the directory was read to its end
    stopped,      // the sink asked to stop
    corrupt,      // the structure is not what the format says
    bad_level,    // LZH: a header level other than 0, 1 and 2
    not_library,  // LBR: the directory's own entry is not valid
    read_error,   // LBR: a directory entry could not be read
};

ReadEnd read_arc(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);
ReadEnd read_arj(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);
ReadEnd read_zip(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);
ReadEnd read_zoo(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);
ReadEnd read_lzh(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);
ReadEnd read_lbr(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);
ReadEnd read_hyper(ByteSource& source, const ReadOptions& options, ArchiveSink& sink);

// Picture headers: true with the description ("640x480x256"), false when the header is not valid.
bool read_bmp(ByteSource& source, std::string& description);
bool read_gif(ByteSource& source, std::string& description);
bool read_pcx(ByteSource& source, std::string& description);
bool read_tiff(ByteSource& source, std::string& description);

// The part of a stored path after its last `separator`.
std::string base_name(const std::string& path, char separator);

// ASCII upper case, leaving bytes of 0x80 and above alone.
std::string upper_case(std::string text);

// The DOS date and time words of a moment given in seconds since 1970 (UTC).
void unix_to_dos(std::uint32_t seconds, std::uint16_t& date, std::uint16_t& time);

// The DOS date of a CP/M day number (day 1 = 1 January 1978); days before 1980 give 1 January 1980.
std::uint16_t cpm_day_to_dos(std::uint16_t day);

}  // namespace dkv
