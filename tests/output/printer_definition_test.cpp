// The printer definition file: the value notation as a table, whole files read through the DOS
// services (the shipped definitions, every message with the line it stopped at, damaged files),
// and when the file is read again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/settings.h"
#include "output/printer_definition.h"
#include "platform/drive.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"

namespace dkv::test {
namespace {

// Checks how a printer definition file turns into printer fields, first for single value lines and
// then for whole files. The table cases hand a line straight to parse_value_line(); the file tests
// write a definition into a temporary drive, queue the keys for the name prompt and call
// read_printer_definition(), which returns 0 when the fields are usable and 1 on cancel or
// refusal. The loaded definition is global and survives a refused read, so several tests load a
// good file first and then watch what a bad one leaves behind.
struct NotationCase {
    const char* name;
    const char* line;
    std::size_t max_bytes;
    ValueLine::Status status;
    std::string bytes;         // what the line gave (done or continued)
    std::size_t error_at = 0;  // bad: the offending character
};
// googletest uses this to describe the parameter of a failing case, so the offending line appears
// in the report.
std::ostream& operator<<(std::ostream& os, const NotationCase& c) {
    return os << c.name << ": \"" << c.line << "\"";
}

class Notation : public ::testing::TestWithParam<NotationCase> {};

TEST_P(Notation, GivesTheseBytes) {
    const NotationCase& c = GetParam();
    std::string bytes;
    const ValueLine result = parse_value_line(c.line, bytes, c.max_bytes);
    EXPECT_EQ(result.status, c.status);
    // For refused lines the contents of bytes are not compared: callers get no promise about what
    // was collected before the error.
    if (c.status == ValueLine::done || c.status == ValueLine::continued) {
        EXPECT_EQ(bytes, c.bytes);
    }
    if (c.status == ValueLine::bad) {
        EXPECT_EQ(result.error_at, c.error_at);
    }
}

using S = ValueLine::Status;
// Built from a count because a string literal holding just a zero byte would convert to an empty
// string.
const std::string kNul(1, '\0');

// Positions count from 0 and point at the character that made the value impossible. In "300" the
// 30 is still fine and the last 0, at 2, passes 255; in octal "0400" it happens at 3. In "\E&l1O"
// the 1 starts a number, so the O at 5 is refused, while "\1" is the character 1. Blanks and
// commas only separate, hence \S and \C for the characters themselves. A field of one byte stops
// after its first item, so the junk behind the 24 is not even examined.
INSTANTIATE_TEST_SUITE_P(
    Table, Notation,
    ::testing::Values(
        NotationCase{"EscapedDigitIsACharacter", "\\E&l\\1O", 50, S::done, "\x1b&l1O"},
        NotationCase{"LetterAfterNumberRefused", "\\E&l1O", 50, S::bad, "", 5},
        NotationCase{"Decimals", "27 38 108", 50, S::done, "\x1b&l"},
        NotationCase{"Hexadecimal", "0x1b", 50, S::done, "\x1b"},
        NotationCase{"HexUpperCase", "0X1B,0xff", 50, S::done, "\x1b\xff"},
        NotationCase{"Octal", "033", 50, S::done, "\x1b"},
        NotationCase{"ZeroAlone", "0", 50, S::done, kNul},
        NotationCase{"Max255", "255", 50, S::done, "\xff"},
        NotationCase{"Above255Refused", "300", 50, S::bad, "", 2},
        NotationCase{"OctalAbove255Refused", "0400", 50, S::bad, "", 3},
        NotationCase{"HexAbove255Refused", "0x100", 50, S::bad, "", 4},
        NotationCase{"EightIsNotOctal", "08", 50, S::bad, "", 1},
        NotationCase{"XAfterDecimalRefused", "1x2", 50, S::bad, "", 1},
        NotationCase{"BareHexPrefixRefused", "0x", 50, S::bad, "", 1},
        NotationCase{"NonHexLetterRefused", "0x1g", 50, S::bad, "", 3},
        NotationCase{"UnknownEscapeRefused", "A\\Q", 50, S::bad, "", 2},
        NotationCase{"EveryEscape", "\\B\\C\\E\\F\\N\\R\\S\\T\\\\", 50, S::done,
                     "\b,\x1b\f\n\r \t\\"},
        NotationCase{"EscapesEitherCase", "\\e\\f", 50, S::done, "\x1b\f"},
        NotationCase{"BackslashBlankIsZero", "A\\ B\\,C", 50, S::done,
                     "A" + kNul + "B" + kNul + "C"},
        NotationCase{"PlainText", "Hello", 50, S::done, "Hello"},
        NotationCase{"CommasAndBlanksSeparate", "a, b,,c", 50, S::done, "abc"},
        NotationCase{"EmptyLine", "", 50, S::done, ""},
        NotationCase{"Continues", "27 \\", 50, S::continued, "\x1b"},
        NotationCase{"NumberThenContinues", "27\\", 50, S::continued, "\x1b"},
        NotationCase{"TwoBackslashesAtTheEndDoNotContinue", "\\\\", 50, S::done, "\\"},
        NotationCase{"OneByteFieldTakesTheFirstItem", "24 junk 99 0x", 1, S::done, "\x18"},
        NotationCase{"TooLong", "abc", 2, S::too_long, ""},
        NotationCase{"FiftyFit", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 50, S::done,
                     std::string(50, 'a')},
        NotationCase{"HighBytes", "\xb3\xc4", 50, S::done, "\xb3\xc4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A definition file of the given fields (in order), with the usual header lines.
std::string definition(const std::vector<std::string>& values, const std::string& id = "") {
    // A title line stands before each value. Its wording does not matter, since "field" serves for
    // them all and the messages still name the right one: fields are known by their position.
    std::string text = "Comment\r\n---- end of comments\r\nPrinter name\r\nTEST PRINTER\r\n";
    text += "Label id\r\n" + id + "\r\n";
    for (const std::string& v : values) text += "field\r\n" + v + "\r\n";
    return text;
}

// The order is the order in the file: index 0 to 3 are init strings, 4 to 9 the label numbers, 10
// to 12 the cover numbers, 13 the page advance and 14 to 19 the box characters. The nine numbers
// all differ, so two swapped fields would be noticed.
std::vector<std::string> good_values() {
    return {"\\E@", "\\E&l\\1O", "27 69", "\\E@", "1", "3", "24", "2", "9", "6",
            "4",    "60",        "40",    "\\F",  "|", "-", "+",  "+", "+", "+"};
}

class DefinitionFile : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        reset_settings();
        reset_console_for_test();
        reset_edit_state();
        reset_printer_definition();
        drives_reset();
        drive_mount(2, dir.path().string());
        // A value in the developer's own environment would change the default file name and send
        // the reader away from the file written here.
        unsetenv("DKVPRINT");
    }
    void TearDown() override {
        drives_reset();
        reset_printer_definition();
        unsetenv("DKVPRINT");
    }
    // Writes the file under its default name, so a plain Enter at the prompt accepts it. The
    // checks use EXPECT because ASSERT cannot be used in a function that returns a value. Mode is
    // a local copy, and its address is what the reader takes.
    int read(const std::string& text, uint16_t mode = 0, const std::string& keys = "<Enter>") {
        EXPECT_TRUE(write_file(dir / "DKVPRINT.DEF", text));
        queue_keys(keys);
        return read_printer_definition(&mode);
    }
};

TEST_F(DefinitionFile, EveryFieldInPlace) {
    ASSERT_EQ(read(definition(good_values(), "MY LABELS")), 0);
    EXPECT_TRUE(printer.printer_loaded);
    EXPECT_TRUE(screen_text().find("Configured for TEST PRINTER") != std::string::npos);
    EXPECT_EQ(printer.label_id, "MY LABELS");
    // Strings are stored with their length in the first byte: 2, then ESC and @.
    EXPECT_EQ(printer.init_columns, std::string("\x02\x1b@"));
    EXPECT_EQ(printer.init_label, std::string("\x05\x1b&l1O"));
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // \x1b.
    EXPECT_EQ(printer.init_cover, std::string("\x02\x1b"
                                              "E"));
    EXPECT_EQ(printer.label_margin, 1);
    EXPECT_EQ(printer.label_columns, 3);
    EXPECT_EQ(printer.label_width, 24);
    EXPECT_EQ(printer.label_separation, 2);
    EXPECT_EQ(printer.label_length, 9);
    EXPECT_EQ(printer.label_printable, 6);
    EXPECT_EQ(printer.cover_margin, 4);
    EXPECT_EQ(printer.cover_width, 60);
    EXPECT_EQ(printer.cover_length, 40);
    EXPECT_EQ(printer.cover_page_advance, std::string("\x01\f"));
    EXPECT_EQ(printer.box_side, std::string("\x01|"));
    EXPECT_EQ(printer.box_lower_right, std::string("\x01+"));
}

TEST_F(DefinitionFile, ModeZeroReadsOnceAndCommandFifteenAlwaysAsks) {
    ASSERT_EQ(read(definition(good_values())), 0);
    // The good file is replaced by junk, so a second read would show itself by a failure.
    ASSERT_TRUE(write_file(dir / "DKVPRINT.DEF", "junk"));
    // Drops the messages of the first read, so the check for none below sees only the second call.
    clear_recorded_messages();
    uint16_t mode = 0;
    EXPECT_EQ(read_printer_definition(&mode), 0);  // nothing read, no prompt
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_TRUE(recorded_texts().empty());
    // Mode 1 asks for the file even though a definition is loaded, so this time the junk is met.
    EXPECT_EQ(read("junk", 1), 1);  // asked, read, refused
    EXPECT_TRUE(was_shown("Unable to find string ---- marking end of comments"));
    EXPECT_TRUE(printer.printer_loaded);  // the earlier definition stays in effect
    EXPECT_EQ(printer.label_width, 24);
}

TEST_F(DefinitionFile, ValueContinuedOnTheNextLine) {
    std::vector<std::string> values = good_values();
    // The single backslash at the end of the line joins the next line to the same value; 69 is
    // therefore taken as the letter E and not as the title of the next field.
    values[0] = "27 \\\r\n69";
    ASSERT_EQ(read(definition(values)), 0);
    EXPECT_EQ(printer.init_columns, std::string("\x02\x1b"
                                                "E"));
}

TEST_F(DefinitionFile, NameFromTheEnvironmentAndEscCancels) {
    setenv("DKVPRINT", "C:\\PRINTERS\\", 1);
    queue_keys("<Esc>");
    uint16_t mode = 0;
    EXPECT_EQ(read_printer_definition(&mode), 1);
    // The name is put together from the variable and the default file name before the prompt
    // appears, so it is set even when Esc cancels.
    EXPECT_EQ(printer.file_name, "C:\\PRINTERS\\DKVPRINT.DEF");
    EXPECT_TRUE(screen_text().find("Enter/edit printer configuration file name:") !=
                std::string::npos);
}

struct BadFileCase {
    const char* name;
    std::string text;
    std::string message;
};
std::ostream& operator<<(std::ostream& os, const BadFileCase& c) { return os << c.name; }

// The index counts values from 0 as in good_values(), so 6 is the label width and 19 the lower
// right corner of the box.
std::string with_value(std::size_t field, const std::string& value) {
    std::vector<std::string> values = good_values();
    values[field] = value;
    return definition(values);
}
// The first missing value has the index given: after 7 values the reader fails on index 7, the
// label separation.
std::string cut_after(std::size_t fields) {
    std::vector<std::string> values = good_values();
    values.resize(fields);
    return definition(values);
}

class BadFile : public DefinitionFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFile, RefusedWithItsMessage) {
    const BadFileCase& c = GetParam();
    std::string text = definition(good_values());
    // A good definition first, so that the refusal can be seen to keep printer_loaded.
    ASSERT_EQ(read(text), 0);
    // Mode 1 is needed here. With mode 0 the loaded definition would be kept and the bad file not
    // opened.
    EXPECT_EQ(read(c.text, 1), 1);
    ASSERT_FALSE(recorded_messages().empty());
    // The refusal has to be the last message recorded; earlier ones may come from the good read.
    const ShownMessage& last = recorded_messages().back();
    EXPECT_EQ(last.text, c.message);
    // read() queues a key for the name prompt and none for a message, so the refusal must not need
    // one.
    EXPECT_TRUE(last.flags & msg_no_wait);
    EXPECT_TRUE(printer.printer_loaded);
}

// Messages for uninterpretable values begin with the line up to and including the offending
// character. Thus the row of sevens shows "777", the first number above 255, and the binary line
// ends at the unknown escape \x07. Cutting the last 2 characters in the continued case removes CR
// and LF, so the file ends right behind the backslash. The long row of x is a title line; its
// remainder must be skipped, or it would be taken for the lines that follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFile,
    ::testing::Values(
        BadFileCase{"NoDashes", "just a comment\r\n",
                    "Unable to find string ---- marking end of comments"},
        BadFileCase{"EmptyFile", "", "Unable to find string ---- marking end of comments"},
        BadFileCase{"NoPrinterName", "----\r\nname\r\n", "Error reading printer name field"},
        BadFileCase{"NoLabelId", "----\r\nname\r\nP\r\nid\r\n", "Error reading label id field"},
        BadFileCase{"EndsBeforeAField", cut_after(7),
                    "Error reading label separation field from printer config file"},
        BadFileCase{"EndsInsideAContinuedValue",
                    with_value(19, "43 \\").substr(0, with_value(19, "43 \\").size() - 2),
                    "Error reading box lower right field from printer config file"},
        BadFileCase{"FiftyOneBytes", with_value(1, std::string(51, 'a')),
                    "Field printer label init in printer configuration file is too long"},
        BadFileCase{"SeventyOneBytes", with_value(15, std::string(71, '-')),
                    "Field box top in printer configuration file is too long"},
        BadFileCase{"OutOfRange", with_value(6, "300"),
                    "300\nError interpreting label width field from printer config file\n"
                    "Error detected after scanning characters shown above"},
        BadFileCase{"LetterAfterNumber", with_value(0, "\\E&l1O"),
                    "\\E&l1O\nError interpreting printer 1,2,... init field from printer config "
                    "file\nError detected after scanning characters shown above"},
        BadFileCase{"BinaryJunk", "----\r\nname\r\nP\r\nid\r\n\r\nf\r\n\x01\x02\x80\xff\\\x07\r\n",
                    "\x01\x02\x80\xff\\\x07\nError interpreting printer 1,2,... init field from "
                    "printer config file\nError detected after scanning characters shown above"},
        BadFileCase{"HugeLineIsCutAt255",
                    "----\r\n" + std::string(100000, 'x') + "\r\nP\r\n\r\n\r\nf\r\n" +
                        std::string(100000, '7') + "\r\n",
                    std::string(3, '7') +
                        "\nError interpreting printer 1,2,... init field from printer config "
                        "file\nError detected after scanning characters shown above"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionFile, MissingFile) {
    queue_keys("<Enter>");
    uint16_t mode = 0;
    EXPECT_EQ(read_printer_definition(&mode), 1);
    EXPECT_TRUE(was_shown("File DKVPRINT.DEF not found"))
        << ::testing::PrintToString(recorded_texts());
    // SetUp cleared the definition, so there is no earlier one that could still count as loaded.
    EXPECT_FALSE(printer.printer_loaded);
}

TEST_F(DefinitionFile, FailureEmptiesTheFailingFieldAndKeepsTheLaterOnes) {
    ASSERT_EQ(read(definition(good_values())), 0);
    // Fields are stored one by one while reading, not after the whole file has passed. A refused
    // file therefore leaves a mixture: new values before the error, an empty one at it and old
    // values behind it.
    EXPECT_EQ(read(with_value(6, "300"), 1), 1);
    EXPECT_EQ(printer.label_columns, 3);  // before: read again
    EXPECT_EQ(printer.label_width, 0);    // the failing field
    EXPECT_EQ(printer.label_length, 9);   // after: as before
}

TEST_F(DefinitionFile, StripHighBitMasksValueLines) {
    settings.strip_high_bit = 1;
    std::vector<std::string> values = good_values();
    // Masking with 0x7F turns 0xC1 into 0x41, the letter A.
    values[14] = "\xc1";
    ASSERT_EQ(read(definition(values)), 0);
    EXPECT_EQ(printer.box_side, std::string("\x01"
                                            "A"));
}

class ShippedDefinition : public DefinitionFile,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedDefinition, ReadsWhole) {
    // Copies the real definition from the source tree into the temporary drive through read(), so
    // it passes the same path as the made-up ones.
    const std::string text = read_file(source_path(std::string("printers/") + GetParam()));
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(read(text), 0) << ::testing::PrintToString(recorded_texts());
    EXPECT_EQ(printer.label_columns, 3);
    EXPECT_GE(printer.label_width, 20);
    // Guards the shipped values against a cover too narrow for its margin: with a margin of 4 the
    // width has to be above 22.
    EXPECT_GT(printer.cover_width, printer.cover_margin + 4 + 14);
    // The length byte must agree with what follows it. The cast matters where char is signed,
    // since a length above 127 would turn negative.
    EXPECT_EQ(printer.box_side.size(), std::size_t(1 + std::uint8_t(printer.box_side[0])));
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedDefinition,
                         ::testing::Values("PLAIN.DEF", "PSCRIPT.DEF", "LABEL35.DEF"),
                         [](const auto& info) {
                             // googletest accepts no dot in a test name, so "PLAIN.DEF" becomes
                             // "PLAIN".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace dkv::test
