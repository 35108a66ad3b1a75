/*
 * Converts the settings and the extras to the configuration file's bytes and back, working only in
 * memory. Both directions walk flag_table and number_table, so the row order of each table is the
 * order in the file, and moving a row changes what existing files mean. Encoding appends the
 * sections to one string. Decoding moves a single Reader cursor through the same sections and
 * stores each value straight into the caller's objects, so a section that ends early stops the
 * work but does not undo it.
 */
#include "config/config_format.h"

#include <optional>

namespace dkv {

using S = Settings;

// Laid out as a table, one row a line.
// clang-format off
const std::array<uint16_t Settings::*, 42> flag_table = {
    &S::field_archive,        &S::auto_category_on,   &S::auto_comment,
    &S::field_category,       &S::change_prompt,      &S::comments_first,
    &S::field_comment,        &S::reserved_flag7,     &S::field_date,
    &S::dummy_subdirs,        &S::field_duplicate,    &S::extract_comments,
    &S::ibm_function_keys,    &S::inverted_pgup_pgdn, &S::make_id_entries,
    &S::create_bak,           &S::new_line_for_comment, &S::pause_at_breaks,
    &S::ask_before_extracting, &S::ask_before_replacing, &S::field_seconds,
    &S::alarm_off,            &S::field_size,         &S::suppress_snow,
    &S::strip_high_bit,       &S::field_subdir,       &S::field_time,
    &S::reserved_flag27,      &S::use_form_feeds,     &S::use_mouse,
    &S::raw_mode,             &S::use_color,          &S::field_volume,
    &S::index_hidden,         &S::bios_keyboard,      &S::bios_screen_size,
    &S::ignore_backed_up,     &S::manual_cursor,      &S::dos_prompts,
    &S::landscape,            &S::disk_postscript,    &S::use_postscript,
};
// clang-format on

namespace {
// These three build the rows of number_table. The member pointer is null in live and reserved
// rows, so number_ref has to look at the source before it uses the pointer.
constexpr NumberEntry set(uint16_t Settings::*m) { return {NumberSource::setting, m, 0}; }
constexpr NumberEntry live(NumberSource src) { return {src, nullptr, 0}; }
constexpr NumberEntry reserved(uint8_t i) { return {NumberSource::reserved, nullptr, i}; }
}  // namespace

// Laid out as a table, one row a line.
// clang-format off
const std::array<NumberEntry, 39> number_table = {
    set(&S::width_archive),      set(&S::archive_delimiter),   set(&S::bottom_margin),
    set(&S::comment_delimiter),  set(&S::width_comment),       live(NumberSource::display_type),
    set(&S::name_style),         set(&S::blank_after_headers), set(&S::blank_between_headers),
    set(&S::left_margin),        set(&S::paper_length),        set(&S::max_disks),
    set(&S::max_files),          set(&S::max_subdirs),         set(&S::mouse_sensitivity),
    set(&S::paper_width),        live(NumberSource::video_segment), live(NumberSource::rows),
    live(NumberSource::columns), set(&S::width_subdir),        set(&S::top_margin),
    set(&S::date_style),         set(&S::bios_ax),             set(&S::bios_exit_ax),
    reserved(0),                 reserved(1),                  reserved(2),
    reserved(3),                 reserved(4),                  reserved(5),
    set(&S::bios_bx),            set(&S::bios_exit_bx),        set(&S::printer_port),
    set(&S::max_wrapped),        set(&S::wrap_indent),         set(&S::category_length),
    set(&S::comment_length),     set(&S::extra_spacing),       set(&S::font_size),
};
// clang-format on

namespace {

// The value an entry stands for (const or not, for encoding and decoding alike).
template <typename SettingsT, typename ExtrasT>
auto& number_ref(const NumberEntry& e, SettingsT& s, ExtrasT& x) {
    // Every source except setting returns inside the switch, so the member pointer below is used
    // only for rows that have one. The result is a reference: decoding assigns through it, while
    // encoding passes const objects and can only read. A reserved index must stay below 6, the
    // size of reserved_words.
    switch (e.source) {
        case NumberSource::display_type:
            return x.display_type;
        case NumberSource::video_segment:
            return x.video_segment;
        case NumberSource::rows:
            return x.rows;
        case NumberSource::columns:
            return x.columns;
        case NumberSource::reserved:
            return s.reserved_words[e.reserved_index];
        case NumberSource::setting:
            break;
    }
    return s.*e.member;
}

// Any value other than 0 and 2 is written as 'Y', so a flag holding 5 is read back as 1.
char flag_letter(uint16_t v) { return v == 0 ? 'N' : v == 2 ? 'M' : 'Y'; }

// Bytes other than 'Y' and 'M' give 0, a lower-case 'y' included.
uint16_t flag_value(uint8_t c) { return c == 'Y' ? 1 : c == 'M' ? 2 : 0; }

// ---- encoding ----

void put_word(std::string& out, uint16_t w) {
    // Low byte first whatever the machine's own byte order: 0x1234 is written as 0x34, 0x12.
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>(w >> 8);
}

// A line of at most `limit` characters; a line feed inside would split the line, so it ends there.
void put_line(std::string& out, const std::string& text, size_t limit) {
    // Without a line feed find returns npos and the whole text is kept.
    std::string t = text.substr(0, text.find('\n'));
    // The limit does not count the closing line feed, so a line takes up to limit + 1 bytes.
    out += t.substr(0, limit);
    out += '\n';
}

// ---- decoding ----

struct Reader {
    // Only a view: the caller's bytes must outlive the Reader.
    std::string_view bytes;
    // Never passes bytes.size(); the subtraction in word() relies on this.
    size_t pos = 0;

    std::optional<uint8_t> byte() {
        if (pos >= bytes.size()) return std::nullopt;
        return static_cast<uint8_t>(bytes[pos++]);
    }
    std::optional<uint16_t> word() {
        // A single leftover byte is not consumed. The subtraction is unsigned and would wrap to a
        // huge value if pos could pass the end.
        if (bytes.size() - pos < 2) return std::nullopt;
        // The casts to uint8_t prevent sign extension where char is signed; otherwise a low byte
        // of 0x80 would set all the upper bits of the word.
        uint16_t w = static_cast<uint8_t>(bytes[pos]) | static_cast<uint8_t>(bytes[pos + 1]) << 8;
        pos += 2;
        return w;
    }
    // One line of which at most `limit` characters are kept; the rest of an overlong line is
    // skipped, so that it is not taken for the next line. End of file before the line feed fails.
    // The texts were written as C strings, so a 0 byte in a damaged line ends its text.
    std::optional<std::string> line(size_t limit) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) {
            // Moving to the end makes later reads fail too, instead of picking up in the middle of
            // the unfinished line.
            pos = bytes.size();
            return std::nullopt;
        }
        // With a limit of 3, "ABCDE" and its line feed give "ABC", and pos still moves past the
        // line feed.
        std::string_view text = bytes.substr(pos, std::min(end - pos, limit));
        text = text.substr(0, text.find('\0'));
        pos = end + 1;
        return std::string(text);
    }
    // Skips up to and including the next 0 byte; false at end of file.
    bool skip_to_zero() {
        // The loop condition tests whether a byte was read, not its value, so a 0 byte does reach
        // the test in the body.
        while (auto b = byte())
            if (*b == 0) return true;
        return false;
    }
};

void set_drive_letter(DriveSetting& d, uint8_t c) {
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') d.set_letter(static_cast<char>(c));  // anything else: keep the drive
}

// Reads a 0-terminated section of one-byte entries into `count` values.
template <typename Get>
bool read_letters(Reader& r, size_t count, Get&& target) {
    // With 42 flags expected and 40 in the file, the terminator arrives at i = 40 and flags 40 and
    // 41 stay as they were. With exactly 42, the loop ends before the terminator is read, and
    // skip_to_zero then consumes it.
    for (size_t i = 0; i < count; ++i) {
        auto b = r.byte();
        if (!b) return false;
        if (*b == 0) return true;  // written with fewer entries: the rest keep their values
        target(i) = flag_value(*b);
    }
    return r.skip_to_zero();  // written with more entries
}

bool read_numbers(Reader& r, Settings& s, ConfigExtras& x) {
    // The marker before each word tells a further entry from the end of the section, since the
    // word itself may contain 0 bytes. Any non-zero marker is accepted.
    for (const NumberEntry& e : number_table) {
        auto marker = r.byte();
        if (!marker) return false;
        if (*marker == 0) return true;
        auto w = r.word();
        if (!w) return false;
        number_ref(e, s, x) = *w;
    }
    // Extra entries must be skipped as marker and word together. Searching for the next 0 byte
    // would stop inside a word such as 5, stored as 0x05, 0x00.
    for (;;) {  // entries beyond our table
        auto marker = r.byte();
        if (!marker) return false;
        if (*marker == 0) return true;
        if (!r.word()) return false;
    }
}

bool read_exceptions(Reader& r, Settings& s) {
    // Without this the entries from the file would be added to the built-in default one.
    s.exception_list.clear();
    for (;;) {
        auto name = r.line(exception_name_chars);
        if (!name) return false;
        auto ext = r.line(exception_extension_chars);
        if (!ext) return false;
        // One empty line of the pair is still a valid entry, such as a name without an extension;
        // only two together end the list.
        if (name->empty() && ext->empty()) return true;
        s.exception_list.push_back({*name, *ext});
    }
}

}  // namespace

std::string encode_config(const Settings& s, const ConfigExtras& x) {
    std::string out;
    put_line(out, std::string(config_magic), config_magic.size());
    out += s.index_drive1.letter();
    out += s.index_drive2.letter();
    out += s.label_drive.letter();
    for (const std::string& m : x.macros) put_line(out, m, macro_chars);
    for (auto member : flag_table) out += flag_letter(s.*member);
    out += '\0';
    for (uint16_t v : s.extraction) out += flag_letter(v);
    out += '\0';
    for (const NumberEntry& e : number_table) {
        out += 'V';
        put_word(out, number_ref(e, s, x));
    }
    out += '\0';
    for (uint16_t c : x.colours) put_word(out, c);
    for (const ExceptionSpec& e : s.exception_list) {
        if (e.name.empty() && e.extension.empty()) continue;
        put_line(out, e.name, exception_name_chars);
        put_line(out, e.extension, exception_extension_chars);
    }
    // These are the empty name and extension lines that end the list, needed even when it has no
    // entries.
    out += "\n\n";
    put_line(out, s.auto_category, auto_category_chars);
    put_line(out, s.start_path, start_path_chars);
    put_line(out, s.selection_list, selection_list_chars);
    put_line(out, s.sort_keys, sort_keys_chars);
    return out;
}

DecodeResult decode_config(std::string_view bytes, Settings& s, ConfigExtras& x) {
    DecodeResult result;
    Reader r{bytes};
    // Captures result by reference, so a failure still reports the flags_read and numbers_read set
    // before it.
    auto fail = [&](ConfigDecode why) {
        result.status = why;
        return result;
    };
    // The limit is the whole input, so the first line is never cut. A line shorter than 8
    // characters compares unequal, and nothing in s or x has changed when this check fails.
    auto magic = r.line(bytes.size());
    if (!magic || magic->compare(0, 8, config_magic.substr(0, 8)) != 0)
        return fail(ConfigDecode::bad_magic);

    DriveSetting* drives[] = {&s.index_drive1, &s.index_drive2, &s.label_drive};
    for (DriveSetting* d : drives) {
        auto b = r.byte();
        if (!b) return fail(ConfigDecode::truncated);
        set_drive_letter(*d, *b);
    }
    for (std::string& m : x.macros) {
        auto line = r.line(macro_chars);
        if (!line) return fail(ConfigDecode::truncated);
        m = *line;
    }
    if (!read_letters(r, flag_table.size(),
                      [&](size_t i) -> uint16_t& { return s.*flag_table[i]; }))
        return fail(ConfigDecode::truncated);
    // Set before the extraction section is read, so a file that ends there still reports its flags
    // as complete.
    result.flags_read = true;
    if (!read_letters(r, extraction_rows, [&](size_t i) -> uint16_t& { return s.extraction[i]; }))
        return fail(ConfigDecode::truncated);
    // Numbers are stored as read, without range checks; limit_settings later corrects those that
    // have a choice list or a maximum.
    if (!read_numbers(r, s, x)) return fail(ConfigDecode::truncated);
    result.numbers_read = true;
    // This section has no terminator: it is always 15 words, 30 bytes.
    for (uint16_t& c : x.colours) {
        auto w = r.word();
        if (!w) return fail(ConfigDecode::truncated);
        c = *w;
    }
    if (!read_exceptions(r, s)) return fail(ConfigDecode::truncated);
    // Both arrays must keep the order in which encode_config writes the four lines, since a text
    // and its limit are paired by index.
    std::string* strings[] = {&s.auto_category, &s.start_path, &s.selection_list, &s.sort_keys};
    const size_t limits[] = {auto_category_chars, start_path_chars, selection_list_chars,
                             sort_keys_chars};
    for (int i = 0; i < 4; ++i) {
        auto line = r.line(limits[i]);
        if (!line) return fail(ConfigDecode::truncated);
        *strings[i] = *line;
    }
    return result;
}

}  // namespace dkv
