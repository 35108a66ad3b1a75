#include "output/stream/postscript.h"

#include <cstdio>

#include "config/settings.h"
#include "output/stream/output_stream.h"

namespace dkv {

namespace {

// Procedures: p prints a page that has something on it and moves to the top of the next (the two
// horizontal offsets alternate, for double-sided binding); n shows a string and moves down one
// line, starting a new page below the bottom of the imageable area; r shows a string and goes
// back to the line's start; L shows a string and stays.
constexpr const char* kProcedures[] = {
    "/p",
    "{\t/y currentpoint exch pop def y pgtop lt",
    " {0.0 coffset sub 0 translate",
    " /temp coffset def",
    " /coffset noffset def",
    " /noffset temp def",
    " coffset 0 translate",
    " copypage erasepage newpath 0 pgtop moveto} if",
    "} def",
    "/n",
    "{ spacing 0 3 -1 roll ashow",
    " 0 linepitch rmoveto",
    " /y currentpoint exch pop def",
    " y 0 lt",
    " { p }",
    " { 0 y moveto } ifelse",
    "} def",
    "/r",
    "{ spacing 0 3 -1 roll ashow",
    " /y currentpoint exch pop def",
    " 0 y moveto",
    "} def",
    "/L { spacing 0 3 -1 roll ashow } def",
};

// Program text goes to the stream unchanged (out_char would translate it again).
void raw(const std::string& text) {
    const bool on = output.postscript_on;
    output.postscript_on = false;
    out_string(text);
    output.postscript_on = on;
}

std::string number_line(const char* format, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

int ps_line_pitch() { return int(settings.font_size) + int(settings.extra_spacing); }

void ps_prologue() {
    std::string text = "\x04\n";
    for (const char* line : kProcedures) {
        text += line;
        text += '\n';
    }
    text += number_line("/Courier findfont %d scalefont setfont\n", settings.font_size);
    text += number_line("/linepitch -%d def\n", ps_line_pitch());
    text += "/spacing 0 def\n/coffset 4 def\n/noffset 4 def\n";
    if (settings.landscape) text += "90 rotate\n";
    text +=
        "clippath pathbbox\n/pgtop exch def\npop /y exch def y translate\n"
        "/pgtop pgtop y sub linepitch add def\ncoffset 0 translate\n";
    text += "newpath 0 pgtop moveto\n(";
    raw(text);
}

void ps_char(char c) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
        case '\n':
            raw(") n\n(");
            return;
        case 0x0C:
            raw(") n p\n(");
            return;
        case 0x01:
            raw(") n\n(" + std::string(size_t(continuation_indent()), ' '));
            return;
        case '(':
        case ')':
        case '\\':
            raw(std::string{'\\', c});
            return;
        default:
            raw(byte >= 0x20 && byte <= 0x7F ? std::string(1, c) : std::string("?"));
    }
}

void ps_begin_drawing() { raw(number_line(") L\ngsave %d \n", ps_line_pitch())); }

void ps_end_drawing() { raw(" stroke grestore\n( "); }

void ps_trailer() { raw(") L currentpoint exch sub pgtop lt {p} if\n\x04"); }

}  // namespace dkv
