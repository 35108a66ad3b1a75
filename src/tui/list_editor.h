// Lists of DOS file specifications ("*.BAK", "COMMAND.COM") and their editor, line by line or in a
// full-screen grid of 5 columns of 20 entries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"  // ExceptionSpec

namespace dkv {

// One entry of a list. An entry whose name and extension are both empty is a deleted entry: it
// keeps its place until the list is compacted.
struct FileSpecNode {
    std::string name;       // at most 8 characters, may hold '*' and '?'
    std::string extension;  // at most 3 characters, without the dot
    std::unique_ptr<FileSpecNode> next;

    FileSpecNode() = default;
    FileSpecNode(std::string n, std::string e) : name(std::move(n)), extension(std::move(e)) {}
    FileSpecNode(const FileSpecNode&) = delete;
    FileSpecNode& operator=(const FileSpecNode&) = delete;
    ~FileSpecNode();  // unlinks the rest of the chain one node at a time (no deep recursion)

    bool deleted() const { return name.empty() && extension.empty(); }
};

// A list is its first node; none for an empty list.
using FileSpecList = std::unique_ptr<FileSpecNode>;

constexpr int kListColumns = 5;
constexpr int kListRows = 20;
constexpr int kListPositions = kListColumns * kListRows;  // what the grid shows and reaches
constexpr int kListColumnWidth = 15;
constexpr int kListFieldLength = 12;  // "NAME.EXT"

// Edits a list: full screen when full_screen is non-zero, else one specification per line (Tab
// there switches to the grid). Returns the edited list, compacted, for the caller to store in
// place of the old one. Esc sets edit_state.edit_aborted; what was stored before it stays, and an
// Esc in line mode before anything was stored gives back the incoming list unchanged.
FileSpecList GET_LIST(FileSpecList incoming, int full_screen);

// The same for a list held as a vector (the configured exception list of the settings).
void GET_LIST(std::vector<ExceptionSpec>& specs, int full_screen);

// The node n steps from first (none past the end). A negative n is a program error: it is
// reported ("find_list called with n < 0") and the first node is returned.
FileSpecNode* find_list(int n, FileSpecNode* first);

int count_list(const FileSpecNode* first);

// Clears the screen and shows the list in the grid, with the key help on the last row.
void redraw_list(const FileSpecNode* first);

void free_list(FileSpecList& first);

// Drops every deleted entry; returns the new first node.
FileSpecList compact_list(FileSpecList first);

// A fresh copy of every node, in order.
FileSpecList copy_list(const FileSpecNode* first);

// Appends an entry after the last node.
void append_list(FileSpecList& first, std::string name, std::string extension);

// Conversions to and from the settings' form of a list.
FileSpecList list_from_specs(const std::vector<ExceptionSpec>& specs);
std::vector<ExceptionSpec> specs_from_list(const FileSpecNode* first);

}  // namespace dkv
