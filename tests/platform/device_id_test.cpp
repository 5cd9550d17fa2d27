// The device identifier: a one-way hash of the machine id, or a stored random one.

#include "platform/device_id.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/prefs.h"
#include "platform/sha256.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

TEST(DeviceIdTest, HashesMatchKnownVectors) {
  const auto abc = Sha256("abc");
  EXPECT_EQ(ToHex(abc.data(), abc.size()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const auto two_blocks = Sha256(std::string(1000, 'a'));
  EXPECT_EQ(ToHex(two_blocks.data(), two_blocks.size()),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
  const auto mac = HmacSha256("Jefe", "what do ya want for nothing?");
  EXPECT_EQ(ToHex(mac.data(), mac.size()),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // A key longer than a block is hashed first (the service's secrets are
  // used as 64-byte texts, a key of exactly one block).
  const auto long_key = HmacSha256(std::string(131, '\xaa'),
                                   "Test Using Larger Than Block-Size Key - Hash Key First");
  EXPECT_EQ(ToHex(long_key.data(), long_key.size()),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(DeviceIdTest, MachineIdIsHashedAndNeverSent) {
  TempDir dir;
  const std::string machine_id = "0123456789abcdef0123456789abcdef";
  // The file ends in a newline but the expected id below is hashed from the bare digits, so the
  // two agree only if the newline is stripped first.
  const std::string path = dir.Write("machine-id", machine_id + "\n");
  MemoryPrefs prefs;
  const std::string id = DeviceUniqueIdentifier(&prefs, path);
  EXPECT_EQ(id.size(), 32u);
  // The machine id is these 16 digits twice, so the search finds either half.
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id, DeviceIdFromMachineId(machine_id));
  EXPECT_NE(id, DeviceIdFromMachineId("fedcba9876543210fedcba9876543210"));
  EXPECT_FALSE(prefs.GetString(kDeviceIdPref));  // nothing stored
}

TEST(DeviceIdTest, WithoutMachineIdARandomIdIsMadeOnceAndKept) {
  TempDir dir;
  for (const std::string& path :
       {dir.path + "/missing", dir.Write("empty", ""), dir.Write("bad", "uninitialized\n")}) {
    SCOPED_TRACE(path);
    // Fresh prefs for each path, or the id stored in the round before would be returned.
    MemoryPrefs prefs;
    const std::string first = DeviceUniqueIdentifier(&prefs, path);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(prefs.GetString(kDeviceIdPref), first);
    // The same prefs must give back the stored id; a new random one would differ.
    EXPECT_EQ(DeviceUniqueIdentifier(&prefs, path), first);
  }
}

}  // namespace
}  // namespace rw::test
