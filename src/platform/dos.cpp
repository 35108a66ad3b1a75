// Temporary: services answer "invalid drive" until the drive backends land.
#include "platform/dos.h"
#include "platform/drive.h"

namespace dkv {

int dos_get_free_space(uint8_t, DiskFreeSpace& out) { out = DiskFreeSpace{}; out.sectors_per_cluster = 0xFFFF; return DOS_INVALID_DRIVE; }
uint32_t disk_total_bytes(const DiskFreeSpace& s) { return uint32_t(s.total_clusters) * s.sectors_per_cluster * s.bytes_per_sector; }
uint32_t disk_free_bytes(const DiskFreeSpace& s) { return uint32_t(s.free_clusters) * s.sectors_per_cluster * s.bytes_per_sector; }
void dos_disk_reset() {}
uint8_t dos_get_current_drive() { return 2; }
int dos_set_current_drive(uint8_t) { return DOS_INVALID_DRIVE; }
int dos_get_current_dir(uint8_t, std::string& out) { out.clear(); return 0; }
int dos_chdir(const std::string&) { return DOS_PATH_NOT_FOUND; }
bool dos_drive_valid(uint8_t) { return false; }
int dos_changer_advance(uint8_t) { return 1; }
int dos_label_find(uint8_t, VolumeLabel&) { return DOS_INVALID_DRIVE; }
int dos_label_create(uint8_t, const std::string&) { return DOS_INVALID_DRIVE; }
int dos_label_rename(uint8_t, const std::string&, const std::string&) { return DOS_INVALID_DRIVE; }
int dos_find_first(const std::string&, uint8_t, FindBuffer&) { return DOS_PATH_NOT_FOUND; }
int dos_find_next(FindBuffer&) { return DOS_NO_MORE_FILES; }
int dos_open(const std::string&, int, uint16_t&) { return DOS_PATH_NOT_FOUND; }
int dos_create(const std::string&, uint8_t, uint16_t&) { return DOS_PATH_NOT_FOUND; }
int dos_read(uint16_t, void*, uint32_t, uint32_t& done) { done = 0; return DOS_INVALID_HANDLE; }
int dos_write(uint16_t, const void*, uint32_t, uint32_t& done) { done = 0; return DOS_INVALID_HANDLE; }
int dos_seek(uint16_t, int32_t, int, uint32_t& p) { p = 0; return DOS_INVALID_HANDLE; }
int dos_close(uint16_t) { return DOS_INVALID_HANDLE; }
int DosFile::close() { if (!open) return 0; open = false; return dos_close(handle); }
int dos_rename(const std::string&, const std::string&) { return DOS_PATH_NOT_FOUND; }
int dos_delete(const std::string&) { return DOS_PATH_NOT_FOUND; }
int dos_get_attributes(const std::string&, uint8_t& a) { a = 0; return DOS_PATH_NOT_FOUND; }
int dos_read_file(const std::string&, std::string& b) { b.clear(); return DOS_PATH_NOT_FOUND; }
int dos_write_file(const std::string&, const std::string&) { return DOS_PATH_NOT_FOUND; }
int drives_configure(const std::string&, const std::string&) { return 0; }
int drive_mount(uint8_t, const std::string&) { return 0; }
void drives_reset() {}

}  // namespace dkv
