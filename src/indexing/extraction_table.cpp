#include "indexing/extraction_table.h"

#include "indexing/wildcard.h"

namespace dkv {

namespace {

// Search order matters: "A??" (ARJ and its volumes .A01...) also matches ARC and ARK, so those
// rows come first and an .ARC set to NO falls through to the ARJ reader, which ignores it.
const ExtractionEntry kRows[extraction_rows] = {
    {"ARC", "arcadd", arcadd}, {"ARK", "arcadd", arcadd}, {"LBR", "lbradd", lbradd},
    {"LZH", "lzhadd", lzhadd}, {"LZS", "lzhadd", lzhadd}, {"PAK", "arcadd", arcadd},
    {"PKA", "arcadd", arcadd}, {"ZIP", "zipadd", zipadd}, {"ZOO", "zooadd", zooadd},
    {"A??", "arjadd", arjadd}, {"GIF", "gifadd", gifadd}, {"SDN", "arcadd", arcadd},
    {"BMP", "bmpadd", bmpadd}, {"PCX", "pcxadd", pcxadd}, {"TIF", "tifadd", tifadd},
    {"HYP", "hypadd", hypadd},
};

}  // namespace

const ExtractionEntry& extraction_row(int row) { return kRows[row]; }

int find_extraction_row(std::string_view extension,
                        const uint16_t (&row_settings)[extraction_rows]) {
    for (int row = 0; row < extraction_rows; ++row) {
        if (row_settings[row] != 0 && wildcard_match(kRows[row].pattern, extension)) return row;
    }
    return -1;
}

}  // namespace dkv
