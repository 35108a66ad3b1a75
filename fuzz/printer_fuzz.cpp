// The printer definition file, read by read_printer_definition from DKVPRINT.DEF on drive C: as
// the label, cover and column listings read it (the offered name taken at the prompt). Every
// control string it leaves must still be length-prefixed and within its field's size.
#include <cstdlib>

#include "fuzz_target.h"
#include "output/printer_definition.h"
#include "platform/drive.h"
#include "scratch.h"
#include "tui/console_testing.h"
#include "tui/program_end.h"

namespace dkv::fuzz {
namespace {

void check_string(const std::string& field) {
    if (field.empty() || static_cast<unsigned char>(field[0]) != field.size() - 1 ||
        field.size() > kCoverStringBytes + 1)
        std::abort();
}

}  // namespace
}  // namespace dkv::fuzz

DKV_FUZZ_TARGET(printer) {
    using namespace dkv;
    reset_console_for_test();
    reset_printer_definition();
    program_end.instead = [](int) {};
    drives_reset();
    fuzz::write_scratch("DKVPRINT.DEF", data, size);
    drives_configure("", fuzz::scratch_folder().string());
    printer.file_name = "DKVPRINT.DEF";
    queue_keys("<Enter>");
    const std::uint16_t mode = 0;
    if (read_printer_definition(&mode) == 0) {
        for (const std::string* field :
             {&printer.init_columns, &printer.init_label, &printer.init_cover, &printer.deinit,
              &printer.cover_page_advance, &printer.box_side, &printer.box_top,
              &printer.box_upper_left, &printer.box_upper_right, &printer.box_lower_left,
              &printer.box_lower_right})
            fuzz::check_string(*field);
    }
    drives_reset();
    reset_printer_definition();
    return 0;
}
