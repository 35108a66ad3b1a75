// Box-drawing sequences of the printer definition file, passed through as drawing code on a
// PostScript printer.
#include <algorithm>

#include "output/channel/channel.h"

namespace dkv {

void put_box_sequence(std::string_view sequence, int to_screen, int drawing) {
    if (sequence.empty()) return;
    const size_t length =
        std::min<size_t>(static_cast<unsigned char>(sequence[0]), sequence.size() - 1);
    const bool wrapped = drawing && output.postscript_on && !to_screen;
    // The pending string is shown and the line pitch left on the stack for the drawing code.
    if (wrapped) ps_begin_drawing();
    for (size_t i = 1; i <= length; ++i) {
        if (to_screen)
            scr_putc(sequence[i], 1);
        else
            out_char(sequence[i]);
    }
    if (wrapped) ps_end_drawing();
}

}  // namespace dkv
