// The output channel's state and its two writers. Every listing (file listings, multi-column
// listings, volume listings, labels and covers) sends its text here: to the printer port or disk
// file that open_output (output/channel/channel.h) opened, or to standard output, which is the
// console, while the destination is the screen or no listing runs. With PostScript on, the text
// goes through the PostScript writer instead (output/stream/postscript.h).
//
// This part sits below the text UI, so that the screen writers can send the text of a to-screen
// flag of 0 here directly; the questions, the page tops and the pager sit above it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dkv {

// Where a listing goes: the letter answered to the destination question.
inline constexpr char dest_printer = 'P', dest_screen = 'S', dest_disk = 'D', dest_export = 'E';

// What the stream writes into.
enum class StreamKind : uint8_t {
    standard_output,  // the console, as DOS's standard output shows it
    dos_file,         // a printer port or disk file opened through the DOS services
    memory,           // kept in `captured` (tests)
};

struct OutputState {
    char destination = dest_screen;
    StreamKind kind = StreamKind::standard_output;
    uint16_t handle = 0;  // the DOS handle while kind is dos_file
    std::string name;     // the port or file name, for messages
    uint16_t lines_per_page = 55;
    uint16_t line_width = 80;  // columns right of the left margin
    uint16_t left_margin = 0;  // blanks written before each printed line
    bool headers_on = true;
    bool export_on = false;
    char separator = ',';
    bool quote_all = false;
    std::string quote;  // "\"" when quote_all is on, else empty
    bool postscript_on = false;
    bool error = false;  // a write failed since the stream was opened
    // The Ctrl-C request and the Ctrl-S pause are the console's (console.abort_requested,
    // console.paused): the same keys stop indexing and every other long operation.

    std::string pending;   // bytes not yet handed to the DOS file
    std::string captured;  // what a memory stream received
};

extern OutputState output;

// Back to standard output with the initial values (start-up, tests). An open file is closed
// first, without its trailer.
void reset_output();

// The channel's two writers. out_char writes one byte, through ps_char when PostScript is on. A
// newline becomes CR LF in a file (listings are text files). out_string writes every byte the same
// way, except that without PostScript the byte 0x01 is a newline followed by ("Indentation for
// Wrapped lines" + left margin) blanks.
void out_char(char c);
void out_string(std::string_view text);

// out_string(text) and then out_char('\n'), for a text the caller knows holds neither a newline
// nor the byte 0x01: a file or memory takes it whole, with no search for line breaks.
void out_line(std::string_view text);

// Hands the stream an open DOS handle (the printer port or disk file, already created).
void out_attach(uint16_t handle, const std::string& name);

// Makes the stream a memory buffer (tests read output.captured).
void out_capture();

// Writes what is pending to the file. 1 when this or an earlier write failed.
int out_flush();

// Flushes and closes the file and goes back to standard output. 1 when a write or the close
// failed (a full disk, a printer command that failed).
int out_close();

// Whether a write failed since the stream was opened.
inline bool out_error() { return output.error; }

// The blanks that begin a continuation line: "Indentation for Wrapped lines" plus the margin.
int continuation_indent();

}  // namespace dkv
