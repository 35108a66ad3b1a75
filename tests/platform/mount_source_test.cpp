// The device behind a host folder, found in the kernel's table of mounts.
#include <gtest/gtest.h>

#include <string>

#include "platform/hostfs.h"

namespace dkv {
namespace {

// Lines as the kernel writes them: optional fields before the "-", octal escapes in the source.
constexpr const char* kMountinfo =
    "22 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "30 22 0:26 / /proc rw,nosuid - proc proc rw\n"
    "41 22 8:17 / /media/usb\\040stick rw master:3 shared:7 - vfat /dev/sdb1 rw,fmask=0022\n"
    "42 22 8:33 / /media/odd rw - vfat /dev/disk\\040with\\134name rw\n"
    "43 22 8:49 / /media/cut rw shared:9";  // damaged: no "-", no source, no line end

TEST(MountSource, FindsTheSourceOfTheDevicesMount) {
    const struct {
        const char* device;
        std::string source;
    } cases[] = {
        {"254:0", "/dev/vda"}, {"8:17", "/dev/sdb1"}, {"8:33", "/dev/disk with\\name"},
        {"0:26", "proc"},      {"8:49", ""},          {"9:9", ""},
        {"8:1", ""},  // a prefix of another device is not that device
    };
    for (const auto& c : cases)
        EXPECT_EQ(mount_source_in(kMountinfo, c.device), c.source) << c.device;
    EXPECT_EQ(mount_source_in("", "8:17"), "");
}

}  // namespace
}  // namespace dkv
