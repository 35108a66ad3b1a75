// The key decoder on sequences real terminals send: xterm (and terminals like it), tmux and
// screen, rxvt, the Linux console.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/key_decoder.h"

namespace dkv {
namespace {

std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[8];
        if (c == 0x1B)
            out += "\\e";
        else if (c < 0x20 || c >= 0x7F)
            std::snprintf(hex, sizeof hex, "\\x%02X", c), out += hex;
        else
            out += char(c);
    }
    return out;
}

struct Case {
    const char* terminal;
    std::string bytes;
    std::vector<uint16_t> keys;
};

TEST(KeyDecoder, RealTerminalSequences) {
    const Case cases[] = {
        // xterm, normal and application cursor mode
        {"xterm", "\033[A", {0x4800}},
        {"xterm", "\033[B", {0x5000}},
        {"xterm", "\033[C", {0x4D00}},
        {"xterm", "\033[D", {0x4B00}},
        {"xterm", "\033OA", {0x4800}},
        {"xterm", "\033[H", {0x4700}},
        {"xterm", "\033[F", {0x4F00}},
        {"xterm", "\033OH", {0x4700}},
        {"xterm", "\033OF", {0x4F00}},
        {"xterm", "\033[2~", {0x5200}},
        {"xterm", "\033[3~", {0x5300}},
        {"xterm", "\033[5~", {0x4900}},
        {"xterm", "\033[6~", {0x5100}},
        {"xterm", "\033OP", {0x3B00}},
        {"xterm", "\033OS", {0x3E00}},
        {"xterm", "\033[15~", {0x3F00}},
        {"xterm", "\033[17~", {0x4000}},
        {"xterm", "\033[21~", {0x4400}},
        {"xterm", "\033[1;2P", {0x5400}},
        {"xterm", "\033[1;3P", {0x6800}},
        {"xterm", "\033[1;5P", {0x5E00}},
        {"xterm", "\033[15;2~", {0x5800}},
        {"xterm", "\033[1;5D", {0x7300}},
        {"xterm", "\033[1;5C", {0x7400}},
        {"xterm", "\033[1;5F", {0x7500}},
        {"xterm", "\033[1;5H", {0x7700}},
        {"xterm", "\033[5;5~", {0x8400}},
        {"xterm", "\033[Z", {0x0F00}},
        {"xterm", "\033x", {0x2D00}},
        {"xterm", "\033A", {0x1E00}},
        {"xterm", "\0331", {0x7800}},
        // tmux and screen (TERM=screen / tmux-256color)
        {"tmux", "\033[1~", {0x4700}},
        {"tmux", "\033[4~", {0x4F00}},
        {"tmux", "\033OA", {0x4800}},
        {"tmux", "\033[11~", {0x3B00}},
        {"tmux", "\033[12~", {0x3C00}},
        {"tmux", "\033[1;5D", {0x7300}},
        {"tmux", "\033[4;5~", {0x7500}},
        // rxvt
        {"rxvt", "\033[7~", {0x4700}},
        {"rxvt", "\033[8~", {0x4F00}},
        {"rxvt", "\033Od", {0x7300}},
        {"rxvt", "\033Oc", {0x7400}},
        {"rxvt", "\033[7^", {0x7700}},  // Ctrl+Home
        {"rxvt", "\033[8^", {0x7500}},  // Ctrl+End
        {"rxvt", "\033[5^", {0x8400}},
        {"rxvt", "\033[6^", {0x7600}},
        {"rxvt", "\033[2^", {0x9200}},
        {"rxvt", "\033[3^", {0x9300}},
        {"rxvt", "\033[11^", {0x5E00}},  // Ctrl+F1
        {"rxvt", "\033[7@", {0x7700}},   // Ctrl+Shift: Ctrl wins
        {"rxvt", "\033[7$", {0x4700}},   // Shift+Home: the PC has none, plain Home
        {"rxvt", "\033[3$", {0x5300}},
        {"rxvt", "a\033[8$b", {'a', 0x4F00, 'b'}},  // '$' ends it, the next key is kept
        {"rxvt", "\033[99^", {}},
        // Konsole and older xterm: SS3 with a modifier
        {"konsole", "\033O2P", {0x5400}},
        {"konsole", "\033O5R", {0x6000}},
        {"konsole", "\033O3S", {0x6B00}},
        // Linux console
        {"linux", "\033[[A", {0x3B00}},
        {"linux", "\033[[E", {0x3F00}},
        {"linux", "\033[25~", {0x5400}},
        {"linux", "\033[34~", {0x5B00}},
        {"linux", "\033[1~", {0x4700}},
        {"xterm", "\033[24~", {0x8600}},
        // plain keys
        {"any", "a", {'a'}},
        {"any", "\r", {13}},
        {"any", "\t", {9}},
        {"any", "\x7F", {8}},
        {"any", "\x03", {3}},
        {"any", "\x13", {19}},
        {"any", "\x1A", {26}},
        {"any", "\u00e9", {0x82}},
        {"any", "\u2502", {0xB3}},
        {"any", "ab\033[Ac", {'a', 'b', 0x4800, 'c'}},
        {"any", "\033\033[A", {27, 0x4800}},
        {"any", "\033\x11", {27, 17}},
        {"any", "\033\u00e9", {27, 0x82}},
        // unknown, broken and non-key sequences are dropped, never typed
        {"any", "\033[99~", {}},
        {"any", "\033[I", {}},
        {"any", "\033[<0;10;5M", {}},
        {"any", "\033[M !!x", {'x'}},
        {"any", "\033Oz", {}},
        {"any", "\u4e2d", {}},
        {"any", "\033[1;", {}},
        {"any", "\033[", {}},
        {"any", "\033O", {}},
        {"any", "\033O5", {}},
        {"any", "\033O5x", {}},
        {"any", "\033O\r", {13}},
        // control strings are swallowed whole, never typed into a field
        {"xterm", "\033]0;title\007", {}},
        {"xterm", "a\033]0;my title\007b", {'a', 'b'}},
        {"xterm", "\033]11;rgb:0000/0000/0000\033\\x", {'x'}},
        {"xterm", "\033P1$r0m\033\\", {}},
        {"xterm", "\033P>|XTerm(390)\033\\y", {'y'}},
        {"any", "\033_apc text\033\\z", {'z'}},
        {"any", "\033^pm text\033\\z", {'z'}},
        {"any", "\033Xsos text\033\\z", {'z'}},
        {"any", "\033]0;caf\u00e9 \u4e2d\007z", {'z'}},
        {"any", "\033]0;cancelled\030z", {'z'}},             // CAN
        {"any", "\033]0;cancelled\032z", {'z'}},             // SUB
        {"any", "\033]0;lost end\033[A", {0x4800}},          // a key's sequence ends it and counts
        {"any", "\033]0;lost end\033\033[A", {27, 0x4800}},  // Esc, then Up
        {"any", "\033]0;cut off", {}},
        {"any", "\033]", {}},
        {"any", "\033P", {0x1900}},  // alone, ESC P and ESC X were Alt+Shift+P and Alt+Shift+X
        {"any", "\033X", {0x2D00}},
        {"any", "\033p", {0x1900}},
        // a lone Esc after the pause
        {"any", "\033", {27}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode_all(c.bytes), c.keys) << c.terminal << ": " << printable(c.bytes);
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheRest) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode_keys(decoder, "\033[1").empty());
    EXPECT_TRUE(decoder_pending(decoder));
    EXPECT_EQ(decode_keys(decoder, ";5C"), std::vector<uint16_t>{0x7400});
    EXPECT_FALSE(decoder_pending(decoder));
    EXPECT_TRUE(decode_keys(decoder, "\xE2\x94").empty());  // half a UTF-8 character
    EXPECT_EQ(decode_keys(decoder, "\x82"), std::vector<uint16_t>{0xB3});
}

TEST(KeyDecoder, CutOffSequenceIsDroppedAtTheTimeout) {
    KeyDecoder decoder;
    decode_keys(decoder, "\033[15");
    EXPECT_TRUE(decode_timeout(decoder).empty());
    EXPECT_EQ(decode_keys(decoder, "~"), std::vector<uint16_t>{'~'});  // a new key, not the tail
    decode_keys(decoder, "\033");
    EXPECT_EQ(decode_timeout(decoder), std::vector<uint16_t>{27});
}

TEST(KeyDecoder, RunawaySequenceIsBounded) {
    std::string runaway = "\033[" + std::string(100, '1');
    KeyDecoder decoder;
    decode_keys(decoder, runaway);
    EXPECT_LT(decoder.buffer.size(), 40u);
    EXPECT_EQ(decode_keys(decoder, "q"), std::vector<uint16_t>{'q'});
}

TEST(KeyDecoder, ControlStringsSplitAcrossReadsAreSwallowedToTheirEnd) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode_keys(decoder, "\033]2;a window").empty());
    EXPECT_TRUE(decoder_pending(decoder));  // the caller waits briefly for the rest
    EXPECT_TRUE(decode_keys(decoder, " title\033").empty());
    EXPECT_EQ(decode_keys(decoder, "\\q"), std::vector<uint16_t>{'q'});
    EXPECT_FALSE(decoder_pending(decoder));
    // A pause inside a string ends it: the next bytes are keys again.
    decode_keys(decoder, "\033]0;no end");
    EXPECT_TRUE(decode_timeout(decoder).empty());
    EXPECT_EQ(decode_keys(decoder, "ok"), (std::vector<uint16_t>{'o', 'k'}));
}

TEST(KeyDecoder, AControlStringEndsAfterItsBound) {
    // No end in sight: after max_control_string bytes, what follows is typing again.
    const int past = 10;
    std::string runaway = "\033]0;" + std::string(max_control_string - 2 + past, 'a');
    KeyDecoder decoder;
    std::vector<uint16_t> keys;
    for (size_t at = 0; at < runaway.size(); at += 100) {  // in reads of 100 bytes
        std::vector<uint16_t> got = decode_keys(decoder, runaway.substr(at, 100));
        keys.insert(keys.end(), got.begin(), got.end());
        EXPECT_LT(decoder.buffer.size(), 48u);  // swallowed as it comes, not kept
    }
    EXPECT_EQ(keys, std::vector<uint16_t>(past, 'a'));
    EXPECT_FALSE(decoder_pending(decoder));
}

TEST(KeyDecoder, MouseReportsGoToTheMouseNotTheKeys) {
    KeyDecoder decoder;
    // SGR press at column 10 row 5, motion with the left button, release; X10 right press; wheel.
    std::vector<uint16_t> keys =
        decode_keys(decoder, "\033[<0;10;5M\033[<32;11;5M\033[<0;11;5ma\033[M\"!!\033[<64;1;1M");
    EXPECT_EQ(keys, std::vector<uint16_t>{'a'});
    ASSERT_EQ(decoder.mouse_reports.size(), 4u);
    const MouseReport& press = decoder.mouse_reports[0];
    EXPECT_EQ(press.button, 0);
    EXPECT_EQ(press.column, 9);
    EXPECT_EQ(press.row, 4);
    EXPECT_TRUE(press.pressed);
    EXPECT_TRUE(decoder.mouse_reports[1].motion);
    EXPECT_FALSE(decoder.mouse_reports[2].pressed);
    EXPECT_EQ(decoder.mouse_reports[3].button, 2);
    EXPECT_EQ(decoder.mouse_reports[3].column, 0);
}

}  // namespace
}  // namespace dkv

namespace dkv {
namespace {

// Random bytes in random pieces, escape-heavy: never a crash, never an unbounded buffer.
TEST(KeyDecoder, ArbitraryInputStaysBounded) {
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const std::string alphabet = "\033[O;0123456789~ABCDHFPQRSZM<mab^$@]\\\x07\x7F\xC3\xA9\xE2\x94";
    KeyDecoder decoder;
    size_t keys = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string piece;
        for (unsigned n = next() % 8; n > 0; --n)
            piece += next() % 4 ? alphabet[next() % alphabet.size()] : char(next() & 0xFF);
        keys += decode_keys(decoder, piece).size();
        if (next() % 16 == 0) keys += decode_timeout(decoder).size();
        ASSERT_LT(decoder.buffer.size(), 48u);
    }
    EXPECT_GT(keys, 0u);
}

}  // namespace
}  // namespace dkv
