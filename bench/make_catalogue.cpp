// make_catalogue: writes a large test catalogue (tests/support/catalogue_generator.h), for the
// companion programs' benchmarks and for trying them by hand.
//
//   make_catalogue OUT [--extended] [--disks N] [--files N] [--subdirs N] [--no-id] [--prefix P]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/catalogue_generator.h"

// Turns the command line into generator options and has the catalogue written to the path in the
// first argument. Options apply from left to right, so a repeated one keeps its last value. The
// exit status is 2 for bad arguments, found before generation starts, and 1 when generation fails.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: make_catalogue OUT [--extended] [--disks N] [--files N] "
                     "[--subdirs N] [--no-id] [--prefix P] [--first N]\n");
        return 2;
    }
    dkv::test::GeneratorOptions options;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Steps i onto the value so that the loop does not take it for an option; a missing or
        // non-numeric value gives 0.
        auto number = [&] { return i + 1 < argc ? std::strtoul(argv[++i], nullptr, 10) : 0ul; };
        if (arg == "--extended") {
            options.extended = true;
        } else if (arg == "--no-id") {
            options.id_entries = false;
        } else if (arg == "--disks") {
            options.disks = static_cast<std::uint32_t>(number());
        } else if (arg == "--files") {
            options.files = static_cast<std::uint32_t>(number());
        } else if (arg == "--subdirs") {
            options.subdirs_per_disk = static_cast<std::uint32_t>(number());
        } else if (arg == "--first") {
            options.first_number = static_cast<std::uint32_t>(number());
        } else if (arg == "--prefix" && i + 1 < argc) {
            options.prefix = argv[++i];
        } else {
            // Also reached by --prefix as the last argument, since its branch needs a value.
            std::fprintf(stderr, "make_catalogue: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    // "--disks x" parses to 0 and so becomes 1 here.
    if (options.disks == 0) options.disks = 1;
    if (!dkv::test::generate_catalogue_file(options, argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
