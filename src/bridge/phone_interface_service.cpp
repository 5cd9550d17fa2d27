// The service side of the bridge object. Placeholder bodies until the
// service client is built: each request logs that it is not yet available.

#include "bridge/phone_interface.h"

#include "platform/log.h"

namespace {
void NotYetAvailable(const char* what) {
  rw::LogInfo("service", std::string(what) + ": not yet available");
}
}  // namespace

void PhoneInterface::UpdateOnlineConfig() {
  NotYetAvailable("UpdateOnlineConfig");
}

void PhoneInterface::RequestGameData() {
  NotYetAvailable("RequestGameData");
}

void PhoneInterface::SaveLeveStarAndScore(int score, std::string stardata, std::string scoredata) {
  (void)score, (void)stardata, (void)scoredata;
  NotYetAvailable("SaveLeveStarAndScore");
}

void PhoneInterface::SaveKeyValue(const std::string& key, const std::string* JsonStr,
                                  const rw::JsonValue& data) {
  (void)key, (void)JsonStr, (void)data;
  NotYetAvailable("SaveKeyValue");
}

std::string PhoneInterface::adaptationHost(const std::string& hostStr, const std::string& part) {
  std::string host = hostStr;
  if (!host.empty() && host.back() == '/') host.pop_back();
  return host + ":" + part;
}

rw::Task PhoneInterface::GET() {
  co_return;
}
rw::Task PhoneInterface::GET_UPDATE() {
  co_return;
}
rw::Task PhoneInterface::PostLeveStarAndScore(int score, std::string stardata,
                                              std::string scoredata) {
  (void)score, (void)stardata, (void)scoredata;
  co_return;
}
