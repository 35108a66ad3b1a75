// Reading a plain text file a line at a time as the comment import does, and taking one field of
// a line by its columns.
#pragma once

#include <cstddef>
#include <string>

#include "catalog/catalogue_file.h"

namespace dkv {

// A text file read the way a DOS program reads it in text mode: CR LF (and a CR alone, as old
// Macintosh files end their lines) is one line end, and Ctrl-Z ends the file.
struct TextReader {
    LineReader& file;
    int held = -1;       // a byte read ahead after a CR
    bool ended = false;  // the end of the file, or Ctrl-Z, was reached
    bool cut = false;    // the last line stopped at the capacity; its rest comes next

    explicit TextReader(LineReader& reader) : file(reader) {}
};

// Reads the next line into line, without its line end, at most capacity - 1 characters: a longer
// line is cut there and its rest is the next line. With strip each byte is masked to 7 bits; a
// tab becomes blanks up to the next multiple of 8 columns; a NUL byte becomes a blank (it would
// end the text in the catalogue file). A last line without a line end is read too. False at the
// end of the file with nothing read.
bool read_text_line(std::string& line, std::size_t capacity, TextReader& file, bool strip);

// Offsets of a field in a line: it runs from start to end (both included).
struct FieldExtent {
    int start = 0;
    int end = 9999;
};

// Takes the field's text from line into destination: leading blanks skipped (not past the end
// offset), at most maximum characters, trailing blanks and invisible characters (below 0x20,
// 0x7F, 0xFF) removed. Returns its length; 0 when the line ends before the start.
std::size_t take_field(std::string& destination, const std::string& line, FieldExtent field,
                       std::size_t maximum);

}  // namespace dkv
