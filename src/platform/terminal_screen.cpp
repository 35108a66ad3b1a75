/*
 * Keeps one emulated text screen in the global `video` and changes it by interpreting a stream of
 * console bytes. ansi_write takes the bytes one at a time: ordinary ones reach ansi_put, while
 * those after an ESC collect in video.ansi_pending until a final byte hands them to ansi_sequence.
 * The driver's cursor, colour and pending bytes live in `video`, so a sequence may be split over
 * several ansi_write calls. The hardware cursor is set from the driver's once at the end of each
 * call. video_text and video_attributes read the same cells back as strings.
 */
#include "platform/terminal_screen.h"

#include <algorithm>
#include <cstdio>

namespace dkv {

VideoMemory video;

void video_reset(int rows, int columns) {
    // The bells are output to the terminal, not screen content: a new geometry neither loses
    // one not yet passed on nor makes the presenter ring again for old ones.
    int bells = video.bells;
    // A fresh object also homes the saved cursor, drops a half-read escape sequence and leaves
    // dirty set, so the new screen counts as undrawn.
    video = VideoMemory{};
    video.bells = bells;
    video.rows = std::clamp(rows, 1, max_screen_rows);
    video.columns = std::clamp(columns, 1, max_screen_columns);
    video.cells.assign(size_t(video.rows) * size_t(video.columns), 0x0720);
}

uint16_t* video_cell(int row, int column) {
    if (row < 0 || column < 0 || row >= video.rows || column >= video.columns) return nullptr;
    size_t index = size_t(row) * size_t(video.columns) + size_t(column);
    // Covers cells holding fewer than rows x columns, as before the first video_reset, when the
    // vector is still empty.
    if (index >= video.cells.size()) return nullptr;
    return &video.cells[index];
}

std::vector<std::string> video_text() {
    std::vector<std::string> lines;
    for (int r = 0; r < video.rows; ++r) {
        std::string line;
        for (int c = 0; c < video.columns; ++c) {
            uint16_t* cell = video_cell(r, c);
            char ch = cell ? char(*cell & 0xFF) : ' ';
            // A NUL cell becomes a blank, so it is also trimmed at the end of the row.
            line += ch == '\0' ? ' ' : ch;
        }
        // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> video_attributes() {
    std::vector<std::string> lines;
    for (int r = 0; r < video.rows; ++r) {
        std::string line;
        for (int c = 0; c < video.columns; ++c) {
            char hex[3];
            uint16_t* cell = video_cell(r, c);
            std::snprintf(hex, sizeof hex, "%02X", cell ? unsigned(*cell >> 8) : 0u);
            line += hex;
        }
        lines.push_back(line);
    }
    return lines;
}

// --- the ANSI console driver ---

namespace {

// ANSI colour number to the adapter's colour bits.
constexpr uint8_t adapter_of_ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The copy runs forwards onto earlier cells, which std::copy allows for overlapping ranges. The
// freed bottom row takes the driver's current colour, not 0x07.
void ansi_scroll_up() {
    std::copy(video.cells.begin() + video.columns, video.cells.end(), video.cells.begin());
    std::fill(video.cells.end() - video.columns, video.cells.end(),
              uint16_t(video.ansi_attr << 8 | 0x20));
}

// The column stays as it is; returning to the left edge takes a CR or the wrap in ansi_put.
void ansi_line_feed() {
    if (video.ansi_row + 1 >= video.rows)
        ansi_scroll_up();
    else
        ++video.ansi_row;
}

// Like the BIOS teletype output under DOS: writing the last column wraps at once, and at the
// bottom right that scrolls the screen.
void ansi_put(uint8_t ch) {
    if (uint16_t* cell = video_cell(video.ansi_row, video.ansi_column))
        *cell = uint16_t(video.ansi_attr << 8 | ch);
    if (++video.ansi_column >= video.columns) {
        video.ansi_column = 0;
        ansi_line_feed();
    }
}

// Codes act from left to right on the attribute left by the one before. From 0x07, the codes
// 1;33;44 give 0x0F, then 0x0E, then 0x1E.
void ansi_sgr(const std::vector<int>& params) {
    if (params.empty()) {
        video.ansi_attr = 0x07;
        return;
    }
    for (int p : params) {
        uint8_t& a = video.ansi_attr;
        // Code 7 swaps foreground and background but leaves the bright and blink bits in place:
        // 0x1E becomes 0x69, and a second 7 swaps them back. Code 8 copies the background into the
        // foreground and clears the bright bit, so 0x1E becomes 0x11.
        if (p == 0)
            a = 0x07;
        else if (p == 1)
            a |= 0x08;
        else if (p == 5)
            a |= 0x80;
        else if (p == 7)
            a = uint8_t((a & 0x88) | (a & 0x07) << 4 | (a & 0x70) >> 4);
        else if (p == 8)
            a = uint8_t((a & 0xF0) | (a >> 4 & 0x07));
        else if (p >= 30 && p <= 37)
            a = uint8_t((a & 0xF8) | adapter_of_ansi[p - 30]);
        else if (p >= 40 && p <= 47)
            a = uint8_t((a & 0x8F) | adapter_of_ansi[p - 40] << 4);
        // Anything else (underline, 50-57 ...) the driver ignores.
    }
}

// Runs one complete sequence ESC [ params final.
void ansi_sequence(const std::string& params_text, char final) {
    std::vector<int> params;
    bool private_mode = !params_text.empty() && (params_text[0] == '=' || params_text[0] == '?');
    // -1 means no digit since the last separator, which keeps a missing number apart from a typed
    // 0. The cap of 9999 stops a long run of digits from overflowing the int.
    int value = -1;
    for (char c : params_text.substr(private_mode ? 1 : 0)) {
        if (c >= '0' && c <= '9')
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 9999);
        else if (c == ';') {
            params.push_back(value < 0 ? 0 : value);
            value = -1;
        }
    }
    // Closes the last parameter: "5;" gives 5 and 0, while an empty text gives no parameters at
    // all, which ansi_sgr takes as a reset.
    if (value >= 0 || !params.empty()) params.push_back(value < 0 ? 0 : value);
    if (private_mode) return;  // video mode selection: the emulated screen keeps its geometry
    // A zero counts as missing, so ESC[0A moves up one row just as ESC[A does.
    auto arg = [&](size_t i, int fallback) {
        return i < params.size() && params[i] > 0 ? params[i] : fallback;
    };
    switch (final) {
        case 'H':
        case 'f':
            // Positions arrive counted from 1. On a 25 x 80 screen ESC[999;999H lands on row 24,
            // column 79, counted from 0.
            video.ansi_row = std::clamp(arg(0, 1) - 1, 0, video.rows - 1);
            video.ansi_column = std::clamp(arg(1, 1) - 1, 0, video.columns - 1);
            break;
        case 'A':
            video.ansi_row = std::max(0, video.ansi_row - arg(0, 1));
            break;
        case 'B':
            video.ansi_row = std::min(video.rows - 1, video.ansi_row + arg(0, 1));
            break;
        case 'C':
            video.ansi_column = std::min(video.columns - 1, video.ansi_column + arg(0, 1));
            break;
        case 'D':
            video.ansi_column = std::max(0, video.ansi_column - arg(0, 1));
            break;
        case 'J':
            // Only parameter 2 clears the screen; a plain ESC[J falls back to 0 and changes
            // nothing.
            if (arg(0, 0) == 2) {
                std::fill(video.cells.begin(), video.cells.end(),
                          uint16_t(video.ansi_attr << 8 | 0x20));
                video.ansi_row = video.ansi_column = 0;
            }
            break;
        case 'K':
            for (int c = video.ansi_column; c < video.columns; ++c)
                if (uint16_t* cell = video_cell(video.ansi_row, c))
                    *cell = uint16_t(video.ansi_attr << 8 | 0x20);
            break;
        case 'm':
            ansi_sgr(params);
            break;
        case 's':
            video.ansi_saved_row = video.ansi_row;
            video.ansi_saved_column = video.ansi_column;
            break;
        case 'u':
            video.ansi_row = video.ansi_saved_row;
            video.ansi_column = video.ansi_saved_column;
            break;
        default:
            break;  // unknown: dropped
    }
}

}  // namespace

void ansi_write(const std::string& bytes) {
    if (video.cells.size() != size_t(video.rows) * size_t(video.columns))
        video_reset(video.rows, video.columns);
    video.dirty = true;
    for (char byte : bytes) {
        uint8_t ch = uint8_t(byte);
        std::string& pending = video.ansi_pending;
        if (!pending.empty()) {
            if (pending.size() == 1) {  // after ESC only '[' starts a sequence
                if (ch == '[')
                    pending += char(ch);
                else
                    pending.clear();
                // The byte after ESC is used up either way, so ESC followed by a letter prints
                // neither.
                continue;
            }
            if (ch >= 0x40 && ch <= 0x7E) {
                // An overlong sequence is swallowed up to its end but not carried out.
                if (pending.size() < 32) ansi_sequence(pending.substr(2), char(ch));
                pending.clear();
            } else if (pending.size() < 32) {
                // Storing stops at 32 bytes, and that full length is what marks the sequence as
                // overlong when its final byte comes. ESC, '[' and up to 29 more bytes still run.
                pending += char(ch);
            }
            continue;
        }
        switch (ch) {
            case 0x1B:
                pending.assign(1, char(0x1B));
                break;
            case '\r':
                video.ansi_column = 0;
                break;
            case '\n':
                ansi_line_feed();
                break;
            case '\b':
                // Moves without erasing and stops at column 0 instead of going back to the row
                // above.
                video.ansi_column = std::max(0, std::min(video.ansi_column, video.columns) - 1);
                break;
            case 0x07:
                ++video.bells;
                break;
            case '\t':
                // Blanks are really written, so a tab overwrites what it passes. It moves at least
                // one cell: from column 8 it goes to 16. A wrap at the right edge leaves column 0,
                // which ends the loop.
                do ansi_put(' ');
                while (video.ansi_column % 8 != 0 && video.ansi_column < video.columns);
                break;
            default:
                ansi_put(ch);
                break;
        }
    }
    video.cursor_row = std::min(video.ansi_row, video.rows - 1);
    video.cursor_column = std::min(video.ansi_column, video.columns - 1);
}

}  // namespace dkv
