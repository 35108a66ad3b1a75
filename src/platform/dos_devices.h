// DOS devices opened by name: the printer ports PRN, LPT1, LPT2, LPT3 and EPT, and NUL.
//
// DOS recognises a device name in any directory when it has no extension ("PRN", "C:\OUT\LPT1").
// DKVPORTS maps the printer ports: entries NAME=DEST separated by ';', DEST a file (output is
// appended, one print job after another) or "|command" (output piped to it). Without a mapping,
// PRN goes to "|lp" when lp is installed and to the file PRN.TXT in the current folder otherwise;
// the other ports go to NAME.TXT there.
#pragma once

#include <memory>
#include <string>

namespace dkv {

struct OpenFile;

// The device a DOS path names ("PRN", "NUL", ...), or "" for an ordinary file name.
std::string dos_device_name(const std::string& path);

// Where a printer port's output goes: a host file path or "|command".
std::string printer_destination(const std::string& device);

// Opens a device for reading and writing. Returns 0, or DOS_ACCESS_DENIED when its destination
// cannot be opened.
int open_dos_device(const std::string& device, std::unique_ptr<OpenFile>& out);

// Writes to an open device; a pipe whose command has gone away takes the rest silently, as a
// printer that is switched off would under DOS with the critical error failed.
int write_dos_device(OpenFile& file, const void* buffer, uint32_t count, uint32_t& done);

}  // namespace dkv
