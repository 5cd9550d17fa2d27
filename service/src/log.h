#pragma once
// One line per event on standard error: "[info] text" or "[error] text".
// An error line means something the operator has to look at; rejected
// requests are the clients' business and are not logged one by one.

#include <string>

namespace svc {

void LogInfo(const std::string& text);
void LogError(const std::string& text);

}  // namespace svc
