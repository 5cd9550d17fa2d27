#pragma once
// Decoding of application/x-www-form-urlencoded bodies and query strings.

#include <map>
#include <optional>
#include <string>

namespace svc {

using Form = std::map<std::string, std::string>;

// Names and values percent-decoded ("+" is a space). Nothing on a
// malformed escape, a field without "=" or a name given twice; `error`
// then says which.
std::optional<Form> ParseForm(const std::string& body, std::string& error);

}  // namespace svc
