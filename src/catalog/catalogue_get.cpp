// "Get or merge database": the questions, the file name, and the end of a load.
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_io.h"
#include "catalog/catalogue_ui.h"
#include "config/config_file.h"
#include "output/channel/channel.h"
#include "platform/memory.h"
#include "tui/console.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"

namespace dkv {

namespace {

// Asks whether to merge or replace; false when the user keeps what is in memory.
bool decide_merge() {
    if (catalogue.disk_count == 0 || catalogue.merging || catalogue.merge_decided) return true;
    show_message("\nMerge with in-memory database? ", msg_no_wait);
    if (ask_yes_no(2) == 1) {
        catalogue.merging = true;
        return true;
    }
    if (!catalogue.unsaved_changes) return true;
    show_message(
        "\nDatabase has not been saved, reading will destroy the in-memory data.\n"
        "Do you want to do this? ",
        msg_no_wait);
    return ask_yes_no(0) == 1;
}

void finish_load(const LoadResult& result, bool closed) {
    if (!closed) {
        scr_puts("\nError closing file", 1);
    } else {
        scr_puts("\n\nDatabase load completed", 1);
    }
    if (result.comments_cut) show_message("Warning, long comment(s) were found and truncated", 0);
    catalogue.unsaved_changes = catalogue.merging;
    if (result.reindex) {
        con_begin_line();  // the pause gets a line of its own, not the end of the last text
        wait_for_menu_key();
    }
    if (catalogue.merging && catalogue_hooks.check_duplicate_volumes) {
        catalogue_hooks.check_duplicate_volumes();
    }
}

// The size of an open file, read from its start; 0 when it cannot be told.
std::size_t file_bytes(DosFile& file) {
    uint32_t size = 0, start = 0;
    if (dos_seek(file.handle, 0, DOS_SEEK_END, size) != DOS_OK) return 0;
    if (dos_seek(file.handle, 0, DOS_SEEK_SET, start) != DOS_OK) return 0;
    return size;
}

int load_named_file() {
    std::string& name = catalogue.file_name;
    if (!catalogue.name_given) {
        con_begin_line();
        ask_file_name(0, FileKind::database, name);
        if (edit_state.edit_aborted) return 0;
    }
    catalogue.name_given = false;
    if (run_drive_check(name) != 0) return 0;
    DosFile file;
    if (dos_open(name, DOS_OPEN_READ, file.handle) != DOS_OK) {
        show_message(
            format_text("File %s not found, any in-memory\ndata preserved, default name updated",
                        name.c_str()),
            0);
        return 0;
    }
    file.open = true;
    LoadResult result;
    {
        // The file's texts become about as many bytes of heap, allocated in file order.
        const HeapRun run(file_bytes(file));
        LineReader in = dos_line_reader(file, kCatalogueBlockBytes);
        result = load_catalogue(in, name);
    }
    bool closed = file.close() == DOS_OK;
    if (result.status == LoadResult::loaded) finish_load(result, closed);
    return 0;
}

}  // namespace

int getdkv(int mode) {
    if (!decide_merge()) {
        catalogue.merging = false;
        return 0;
    }
    int result = 0;
    if (mode == 1) {
        if (ask_config_name()) {
            catalogue.merge_decided = true;
            set_size_limits(3);
            catalogue.merge_decided = false;
        }
    } else {
        result = load_named_file();
    }
    catalogue.merging = false;
    return result;
}

}  // namespace dkv
