/*
 * Splits an address text into its parts, joins such parts again, and words the complaint about a
 * setting whose address does not parse. ParseBaseAddress cuts from left to right, first the
 * scheme, then host and port, then path and query, and the first broken rule ends it through
 * Refuse, so a caller learns one reason at a time. WithPort joins the parts without checking them
 * again and so relies on the parser's rules. AddressSettingProblem runs the same parser and keeps
 * only its reason. No state is kept between calls.
 */
#include "platform/base_address.h"

#include <algorithm>
#include <cctype>

#include "platform/settings.h"

namespace rw {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters outside ASCII are refused, so an international name has to be given in its xn-- form.
bool IsHostNameChar(char c) {
  return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_';
}

// The point admits an IPv4 tail, as in ::ffff:10.0.0.1.
bool IsIpv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

// What may stand in a path or query as written: visible ASCII but the
// characters that end or split an address ('#', '\\', quotes and angle
// brackets, which no server reads as part of a path).
bool IsPathChar(char c) {
  // Bytes from 0x80 up are refused either way: as a signed char they are negative, as an unsigned
  // one they are above 0x7f. '%' passes, so escapes such as %20 can be used.
  if (c <= ' ' || c >= 0x7f) return false;
  return c != '#' && c != '\\' && c != '"' && c != '<' && c != '>' && c != '`' && c != '{' &&
         c != '}' && c != '|' && c != '^';
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The value as a log line can show it: no control characters, and not
// more than a line's worth of a very long one.
std::string Printable(std::string_view text) {
  constexpr std::size_t kShown = 120;
  std::string out;
  for (const char c : text.substr(0, kShown)) out += (c < ' ' || c == 0x7f) ? '?' : c;
  if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::optional<BaseAddress> Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

bool IsPortText(std::string_view text) {
  // At most five digits, so stoi below cannot overflow and throw.
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

std::optional<BaseAddress> ParseBaseAddress(std::string_view text, std::string* why,
                                            QueryRule query) {
  // Longer than any address a browser or server takes (a settings file or
  // a stored preference can hold anything): refused before it is read.
  constexpr std::size_t kMaxAddress = 2048, kMaxHost = 253;
  if (text.size() > kMaxAddress) return Refuse(why, "it is longer than 2048 characters");
  BaseAddress a;
  const auto colon = text.find("://");
  if (colon == std::string_view::npos) return Refuse(why, "it has no scheme (http:// or https://)");
  a.scheme = Lower(text.substr(0, colon));
  if (a.scheme != "http" && a.scheme != "https")
    return Refuse(why, "its scheme is not http or https");
  std::string_view rest = text.substr(colon + 3);
  const auto authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  if (authority.find('@') != std::string_view::npos)
    return Refuse(why, "it has a user name (user@host) in it");

  std::string_view port;
  // Brackets are handled first because the address inside has colons of its own. In "[::1]:8080"
  // the bracket closes at 4, the host is "[::1]" and the port "8080".
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return Refuse(why, "its IPv6 address has no closing ']'");
    const std::string_view inner = authority.substr(1, close - 1);
    if (inner.empty() || !std::all_of(inner.begin(), inner.end(), IsIpv6Char))
      return Refuse(why, "its IPv6 address is malformed");
    a.host = std::string(authority.substr(0, close + 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Refuse(why, "something stands between its host and port");
      port = after.substr(1);
      // Refused here, since an empty port further down means that none was given.
      if (port.empty()) return Refuse(why, "it has a ':' without a port after it");
    }
  } else {
    const auto port_colon = authority.find(':');
    a.host = std::string(authority.substr(0, port_colon));
    if (port_colon != std::string_view::npos) {
      port = authority.substr(port_colon + 1);
      if (port.empty()) return Refuse(why, "it has a ':' without a port after it");
    }
    if (a.host.empty()) return Refuse(why, "it has no host");
    if (a.host.size() > kMaxHost) return Refuse(why, "its host is longer than 253 characters");
    if (!std::all_of(a.host.begin(), a.host.end(), IsHostNameChar))
      return Refuse(why, "its host has characters a host name cannot have");
  }
  if (!port.empty() && !IsPortText(port))
    return Refuse(why, "its port is not a number from 1 to 65535");
  a.port = std::string(port);

  // A '#' later in the path or query is refused by IsPathChar instead.
  if (!rest.empty() && rest.front() == '#') return Refuse(why, "it has a fragment ('#')");
  const auto question = rest.find('?');
  const std::string_view path = rest.substr(0, question);
  // Keeps its '?', so a lone "?" still counts as a query.
  const std::string_view query_text =
      question == std::string_view::npos ? std::string_view() : rest.substr(question);
  if (!std::all_of(path.begin(), path.end(), IsPathChar))
    return Refuse(why,
                  "its path has a space, a control character or a character an address "
                  "cannot hold as written");
  if (!query_text.empty()) {
    if (query == QueryRule::kRefused)
      return Refuse(why, "it has a query ('?'), which a base address cannot");
    if (!std::all_of(query_text.begin(), query_text.end(), IsPathChar))
      return Refuse(why,
                    "its query has a space, a control character or a character an address "
                    "cannot hold as written");
  }
  a.path = std::string(path);
  // "/api/" becomes "/api" and "/" becomes "", so text starting with "/" can be appended without
  // doubling it.
  if (!a.path.empty() && a.path.back() == '/') a.path.pop_back();
  a.query = std::string(query_text);
  return a;
}

std::string DefaultPort(std::string_view scheme) {
  return scheme == "https" ? "443" : "80";
}

std::string WithPort(const BaseAddress& address, std::string_view fallback_port) {
  std::string out = address.scheme + "://" + address.host;
  if (!address.port.empty())
    out += ":" + address.port;
  else if (IsPortText(fallback_port))
    out += ":" + std::string(fallback_port);
  return out + address.path + address.query;
}

std::string AddressSettingProblem(std::string_view name, std::string_view value) {
  const SettingInfo* info = Settings::Find(name);
  // Every kind but kText is parsed as an address, so a new kind that holds none must be excluded
  // here.
  if (!info || info->kind == SettingKind::kText || value.empty()) return "";
  std::string why;
  const QueryRule query =
      info->kind == SettingKind::kAddressWithQuery ? QueryRule::kAllowed : QueryRule::kRefused;
  if (ParseBaseAddress(value, &why, query)) return "";
  return "setting " + std::string(name) + ": '" + Printable(value) +
         "' is not a service address (scheme://host[:port][/path]): " + why;
}

}  // namespace rw
