// The list primitives: walking, counting, copying and compacting chains of FileSpecNode.
#include "tui/console.h"
#include "tui/list_editor.h"
#include "tui/screen.h"

namespace dkv {

// Each pass detaches the second node before the first is destroyed, so every node dies with an
// empty next.
FileSpecNode::~FileSpecNode() {
    // Destroying a long chain through next's own destructor would recurse once per node.
    while (next) next = std::move(next->next);
}

FileSpecNode* find_list(int n, FileSpecNode* first) {
    if (n < 0) {
        show_message("find_list called with n < 0", 0);
        return first;
    }
    FileSpecNode* node = first;
    // Running off the end gives null: in a list of 2, position 1 is the last node and position 2
    // gives none. Callers check the index against their count before using the result.
    for (; node != nullptr && n > 0; --n) node = node->next.get();
    return node;
}

int count_list(const FileSpecNode* first) {
    int n = 0;
    for (const FileSpecNode* node = first; node != nullptr; node = node->next.get()) ++n;
    return n;
}

void free_list(FileSpecList& first) { first.reset(); }

// link points at the pointer that owns the current node, so the first node is removed in the same
// way as one in the middle.
FileSpecList compact_list(FileSpecList first) {
    FileSpecList* link = &first;
    while (*link) {
        if ((*link)->deleted()) {
            // gone keeps the node alive while its successor moves into its place. link stays put,
            // so a run of deleted entries is dropped one after another.
            FileSpecList gone = std::move(*link);
            *link = std::move(gone->next);
        } else {
            link = &(*link)->next;
        }
    }
    return first;
}

FileSpecList copy_list(const FileSpecNode* first) {
    FileSpecList copy;
    // tail is the empty pointer to fill next, which keeps the order without walking the copy again
    // for each node. Deleted entries are copied too.
    FileSpecList* tail = &copy;
    for (const FileSpecNode* node = first; node != nullptr; node = node->next.get()) {
        *tail = std::make_unique<FileSpecNode>(node->name, node->extension);
        tail = &(*tail)->next;
    }
    return copy;
}

// Walks the whole chain on each call; to build a long list, keep a tail pointer as list_from_specs
// does.
void append_list(FileSpecList& first, std::string name, std::string extension) {
    FileSpecList* tail = &first;
    while (*tail) tail = &(*tail)->next;
    *tail = std::make_unique<FileSpecNode>(std::move(name), std::move(extension));
}

FileSpecList list_from_specs(const std::vector<ExceptionSpec>& specs) {
    FileSpecList list;
    FileSpecList* tail = &list;
    for (const ExceptionSpec& spec : specs) {
        *tail = std::make_unique<FileSpecNode>(spec.name, spec.extension);
        tail = &(*tail)->next;
    }
    return list;
}

std::vector<ExceptionSpec> specs_from_list(const FileSpecNode* first) {
    std::vector<ExceptionSpec> specs;
    // Deleted entries are left out here as well, so the list need not be compacted first.
    for (const FileSpecNode* node = first; node != nullptr; node = node->next.get())
        if (!node->deleted()) specs.push_back({node->name, node->extension});
    return specs;
}

void redraw_list(const FileSpecNode* first) {
    scr_clear(1);
    int position = 0;
    // Only what the grid can reach is drawn; a longer list (from a configuration file) keeps its
    // further entries without spilling them past the screen's edge.
    for (const FileSpecNode* node = first; node != nullptr && position < kListPositions;
         node = node->next.get(), ++position) {
        // The grid fills column by column: position 47 is column 2, row 7, drawn at cell 30 of
        // screen row 7.
        con_goto((position / kListRows) * kListColumnWidth, position % kListRows, 1);
        scr_put_field(kListFieldLength, node->name + "." + node->extension, 1);
    }
    con_goto(0, screen.rows - 1, 1);
    scr_puts("^R - \fR\tedraw,  ^A - delete \fA\tll, ^E - delete \fE\tntry, F10 - done", 1);
    // Matches the column 0 and row 0 that show_grid sets after this call.
    con_goto(0, 0, 1);
}

}  // namespace dkv
