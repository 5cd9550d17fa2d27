// Service base addresses: what is taken, what is refused and why, and where
// a port goes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base_address.h"

namespace rw::test {
namespace {

TEST(BaseAddressTest, ThePortGoesAfterTheHostAndOneWrittenThereWins) {
  struct Case {
    const char* address;
    const char* fallback_port;
    const char* url;
  };
  const Case cases[] = {
      {"http://127.0.0.1", "8081", "http://127.0.0.1:8081"},
      {"http://127.0.0.1/", "80", "http://127.0.0.1:80"},
      {"http://127.0.0.1:8357", "80", "http://127.0.0.1:8357"},
      {"http://127.0.0.1:8357/", "9000", "http://127.0.0.1:8357"},
      {"http://games.example/api/v1/", "8081", "http://games.example:8081/api/v1"},
      {"https://games.example:8443/api", "80", "https://games.example:8443/api"},
      {"HTTPS://Games.Example", "", "https://Games.Example"},
      {"https://games.example", "not a port", "https://games.example"},
      {"http://[::1]", "8081", "http://[::1]:8081"},
      {"http://[::1]:9/x", "8081", "http://[::1]:9/x"},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto a = ParseBaseAddress(c.address, &why);
    ASSERT_TRUE(a) << c.address << ": " << why;
    EXPECT_EQ(WithPort(*a, c.fallback_port), c.url) << c.address;
  }
  EXPECT_EQ(DefaultPort("https"), "443");
  EXPECT_EQ(DefaultPort("http"), "80");
}

TEST(BaseAddressTest, MalformedAddressesAreRefusedWithTheReason) {
  struct Case {
    const char* address;
    const char* reason_part;
  };
  const Case cases[] = {
      {"127.0.0.1:8081", "no scheme"},
      {"ftp://games.example", "not http or https"},
      {"http://", "no host"},
      {"http://:8081", "no host"},
      {"http://games.example:", "without a port"},
      {"http://games.example:0", "1 to 65535"},
      {"http://games.example:65536", "1 to 65535"},
      {"http://games.example:80x", "1 to 65535"},
      {"http://games.example:8081:80", "1 to 65535"},
      {"http://user:secret@games.example", "user name"},
      {"http://games example", "host"},
      {"http://[::1", "closing"},
      {"http://[zz]", "IPv6"},
      {"http://[::1]x", "between"},
      {"http://games.example/a b", "path"},
      {"http://games.example/a\nb", "path"},
      {"http://games.example/?top=5", "query"},
      {"http://games.example#top", "fragment"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseBaseAddress(c.address, &why)) << c.address;
    EXPECT_NE(why.find(c.reason_part), std::string::npos) << c.address << ": " << why;
  }
  // Lengths no server takes; a NUL is a control character like any other.
  const std::string host_253 = std::string(249, 'a') + ".com";
  EXPECT_TRUE(ParseBaseAddress("http://" + host_253, nullptr));
  for (const auto& [address, reason] : std::vector<std::pair<std::string, std::string>>{
           {"http://a" + host_253, "host is longer"},
           {"http://games.example/" + std::string(2030, 'p'), "longer than 2048"},
           {"http://games.example" + std::string(1, '\0') + "x", "host"},
           {"http://games.example/a" + std::string(1, '\0'), "path"},
           {"javascript:alert(1)", "no scheme"},
           {"file:///etc/passwd", "not http or https"}}) {
    std::string why;
    EXPECT_FALSE(ParseBaseAddress(address, &why)) << address.substr(0, 40);
    EXPECT_NE(why.find(reason), std::string::npos) << address.substr(0, 40) << ": " << why;
  }
}

TEST(BaseAddressTest, SettingsNameTheSettingAndOnlyTheLeaderboardTakesAQuery) {
  EXPECT_EQ(AddressSettingProblem("sync_host", ""), "");
  EXPECT_EQ(AddressSettingProblem("sync_host", "https://games.example:8443/api"), "");
  EXPECT_EQ(AddressSettingProblem("leaderboard_url", "https://games.example/board?top=5"), "");
  EXPECT_EQ(AddressSettingProblem("more_url", "anything"), "");
  const std::string bad = AddressSettingProblem("web_host", "games.example:8081/\x01");
  EXPECT_EQ(bad.rfind("setting web_host: 'games.example:8081/?'", 0), 0u) << bad;
  EXPECT_NE(AddressSettingProblem("sync_host", "http://games.example/?x=1").find("sync_host"),
            std::string::npos);
}

}  // namespace
}  // namespace rw::test
