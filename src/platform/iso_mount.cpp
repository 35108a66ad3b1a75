// Opening an ISO 9660 medium: the volume descriptor set, the primary descriptor checked field by
// field, and which tree's names to show.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/image_io.h"
#include "platform/iso_io.h"

namespace dkv {

using namespace iso;

namespace iso {

int fail(uint8_t crit) { return image_fail(crit); }

int read_at(const IsoVolume& v, uint64_t offset, void* buffer, size_t count) {
    return image_read_at(v.fd, v.image_bytes, offset, buffer, count);
}

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), without the C library's time zone.
long long days_from_civil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The wall-clock fields at a zone `quarters` quarter hours east of UTC, as host local time.
void to_dos(int year, int month, int day, int hour, int minute, int second, int quarters,
            uint16_t& date, uint16_t& time) {
    date = time = 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return;
    // Offsets beyond the range the standard allows are damage; the clock is still worth showing.
    if (quarters < -48 || quarters > 52) quarters = 0;
    long long t =
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600 + minute * 60 + second - quarters * 900LL;
    dos_date_time_from_host(static_cast<std::time_t>(t), date, time);
}

int digits(const uint8_t* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

}  // namespace

void record_date(const uint8_t* p, uint16_t& date, uint16_t& time) {
    to_dos(1900 + p[0], p[1], p[2], p[3], p[4], p[5], static_cast<int8_t>(p[6]), date, time);
}

void descriptor_date(const uint8_t* p, uint16_t& date, uint16_t& time) {
    date = time = 0;
    int year = digits(p, 4);
    if (year <= 0) return;  // "0000...": not specified
    int month = digits(p + 4, 2), day = digits(p + 6, 2), hour = digits(p + 8, 2),
        minute = digits(p + 10, 2), second = digits(p + 12, 2);
    if (month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return;
    to_dos(year, month, day, hour, minute, second, static_cast<int8_t>(p[16]), date, time);
}

}  // namespace iso

namespace {

// Volume descriptor: type 0, "CD001" 1, version 6. Primary and supplementary: volume identifier
// 40 (32 bytes), volume space size 80, escape sequences 88 (supplementary), logical block size
// 128, root directory record 156 (34 bytes), creation date 813 (17 bytes).
constexpr uint8_t kPrimary = 1, kSupplementary = 2, kTerminator = 255;
constexpr size_t kMaxDescriptors = 64;

bool is_descriptor(const uint8_t* d) { return std::memcmp(d + 1, "CD001", 5) == 0; }

// Joliet marks its supplementary descriptor with one of three UCS-2 escape sequences.
bool is_joliet(const uint8_t* d) {
    const uint8_t* e = d + 88;
    return e[0] == '%' && e[1] == '/' && (e[2] == '@' || e[2] == 'C' || e[2] == 'E');
}

std::string label_of(const uint8_t* d) {
    std::string id(reinterpret_cast<const char*>(d + 40), 32);
    for (char& c : id)
        if (c == '\0') c = ' ';
    if (id.find_first_not_of(' ') == std::string::npos) return "";
    return id.substr(0, 11);
}

// Rock Ridge is in use when the root's own record begins its system use area with SUSP's "SP"
// entry; it also says how many bytes precede the entries of every other record.
int detect_rock_ridge(IsoVolume& v) {
    uint8_t first[255];
    uint64_t at = uint64_t{v.root_block} * v.block_bytes;
    if (int rc = read_at(v, at, first, sizeof first < v.root_bytes ? sizeof first : v.root_bytes))
        return rc;
    size_t length = first[0], name = first[32];
    if (length < kRecordFixedBytes + 1 || name != 1 || length > v.root_bytes) return 0;
    size_t su = kRecordFixedBytes + 1;  // name length 1 is odd: no padding byte
    if (su + 7 <= length && first[su] == 'S' && first[su + 1] == 'P' && first[su + 2] >= 7 &&
        first[su + 4] == 0xBE && first[su + 5] == 0xEF) {
        v.names = IsoNames::rock_ridge;
        v.susp_skip = first[su + 6];
    }
    return 0;
}

bool use_root(IsoVolume& v, const uint8_t* d) {
    const uint8_t* root = d + 156;
    if (root[0] < 34 || !(root[25] & kFlagDirectory)) return false;
    v.root_block = get32(root + 2) + root[1];
    v.root_bytes = get32(root + 10);
    return v.root_block != 0 && v.root_bytes >= 34 && v.root_bytes <= kMaxDirBytes;
}

}  // namespace

IsoVolume::~IsoVolume() {
    if (fd >= 0) ::close(fd);
}

bool iso_recognised(const std::string& host_path) {
    int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    uint8_t id[6] = {};
    bool found = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) &&
                 pread(fd, id, sizeof id, kDescriptorsAt) == sizeof id && is_descriptor(id);
    ::close(fd);
    return found;
}

int iso_mount(const std::string& host_path, std::shared_ptr<IsoVolume>& out) {
    out.reset();
    auto v = std::make_shared<IsoVolume>();
    v->host_path = host_path;
    v->fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (v->fd < 0) return fail(CRIT_NOT_READY);
    off_t end = lseek(v->fd, 0, SEEK_END);
    if (end < 0) return fail(errno == ENOMEDIUM ? CRIT_NOT_READY : CRIT_CRC);
    v->image_bytes = static_cast<uint64_t>(end);
    uint8_t d[kSectorBytes];
    uint8_t primary[kSectorBytes];
    uint8_t joliet[kSectorBytes];
    bool have_primary = false, have_joliet = false;
    for (size_t i = 0; i < kMaxDescriptors; ++i) {
        if (int rc = read_at(*v, kDescriptorsAt + i * kSectorBytes, d, sizeof d))
            return i == 0 ? fail(CRIT_UNKNOWN_MEDIA) : rc;
        if (!is_descriptor(d)) {
            if (i == 0) return fail(CRIT_UNKNOWN_MEDIA);
            break;  // the set ends without its terminator: what came before still counts
        }
        if (d[0] == kTerminator) break;
        if (d[0] == kPrimary && !have_primary) {
            std::memcpy(primary, d, sizeof d);
            have_primary = true;
        } else if (d[0] == kSupplementary && !have_joliet && is_joliet(d)) {
            std::memcpy(joliet, d, sizeof d);
            have_joliet = true;
        }
    }
    if (!have_primary) return fail(CRIT_UNKNOWN_MEDIA);
    v->block_bytes = get16(primary + 128);
    if (v->block_bytes != 512 && v->block_bytes != 1024 && v->block_bytes != 2048)
        return fail(CRIT_UNKNOWN_MEDIA);
    v->volume_blocks = get32(primary + 80);
    if (v->volume_blocks == 0 || !use_root(*v, primary)) return fail(CRIT_UNKNOWN_MEDIA);
    v->label = label_of(primary);
    descriptor_date(primary + 813, v->label_date, v->label_time);
    if (int rc = detect_rock_ridge(*v)) return rc;
    if (v->names != IsoNames::rock_ridge && have_joliet) {
        uint16_t joliet_block = get16(joliet + 128);
        IsoVolume probe;
        if (joliet_block == v->block_bytes && use_root(probe, joliet)) {
            v->root_block = probe.root_block;
            v->root_bytes = probe.root_bytes;
            v->names = IsoNames::joliet;
        }
    }
    out = std::move(v);
    return 0;
}

uint32_t iso_root_block(const IsoVolume& v) { return v.root_block; }

}  // namespace dkv
