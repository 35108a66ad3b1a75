// Arbitrary terminal input through the key decoder, cut into the reads a terminal delivers (a
// byte before each chunk gives its length and whether the terminal then pauses). The decoder must keep its
// buffers bounded and give back only keys.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "platform/key_decoder.h"

DKV_FUZZ_TARGET(keys) {
    using namespace dkv;
    KeyDecoder decoder;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t chunk = std::min<std::size_t>(1 + control % 16, size - at);
        decode_keys(decoder, std::string(reinterpret_cast<const char*>(data) + at, chunk));
        at += chunk;
        // An unfinished sequence is held, never more than a control string's limit and a bit.
        if (decoder.buffer.size() > 2 * static_cast<std::size_t>(max_control_string) + 64)
            std::abort();
        if (control & 0x80) decode_timeout(decoder);
    }
    decode_timeout(decoder);
    if (decoder_pending(decoder)) std::abort();
    decode_all(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
