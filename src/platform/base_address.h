#pragma once
// Base addresses of web services as the settings give them:
// scheme://host[:port][/path], http or https, the host a name, an IPv4
// address or a bracketed IPv6 address. A port written in the address is
// used as written; one that is not can come from elsewhere (the stored
// port preference), and without either the scheme's own port applies
// (443 for https, never 80).

#include <optional>
#include <string>
#include <string_view>

namespace rw {

struct BaseAddress {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // as written; an IPv6 address with its brackets
  std::string port;    // decimal 1..65535, "" when the address names none
  std::string path;    // "" or from its "/" on, without one trailing "/"
  std::string query;   // "" or from its "?" on (only where allowed)
};

enum class QueryRule { kRefused, kAllowed };

// The address, or nothing with the reason in `why` (a short phrase).
std::optional<BaseAddress> ParseBaseAddress(std::string_view text, std::string* why,
                                            QueryRule query = QueryRule::kRefused);

// A port text as a port number would be written (1..65535, digits only).
bool IsPortText(std::string_view text);

// The address written out with a port: its own when it has one, else
// `fallback_port` when that is a port, else none (the scheme's port).
std::string WithPort(const BaseAddress& address, std::string_view fallback_port);

// The scheme's own port: "443" for https, "80" for http.
std::string DefaultPort(std::string_view scheme);

// The settings declared to hold a base address (SettingKind): "" when
// `value` is fine for `name` (or `name` holds no address, or the value is
// empty: that setting is off), else a message that names the setting and
// says what is wrong.
std::string AddressSettingProblem(std::string_view name, std::string_view value);

}  // namespace rw
