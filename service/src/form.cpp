/*
 * Splits a form body into a map of decoded names and values. ParseForm cuts at & and = first and
 * only then calls Decode on each side, so an escaped %26 or %3D stays part of the data.
 */
#include "form.h"

namespace svc {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%') {
      // An escape cut off by the end of the text gives -1 here and is refused; %41 gives 4 * 16 +
      // 1 = 65, the letter A.
      const int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
      const int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

}  // namespace

std::optional<Form> ParseForm(const std::string& body, std::string& error) {
  Form form;
  std::string_view rest(body);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // Doubled or trailing & signs are let through.
    if (field.empty()) continue;
    const auto eq = field.find('=');
    if (eq == std::string_view::npos) {
      error = "field without '=': " + std::string(field.substr(0, 64));
      return std::nullopt;
    }
    std::string name, value;
    if (!Decode(field.substr(0, eq), name) || !Decode(field.substr(eq + 1), value)) {
      error = "bad %-escape in field " + std::string(field.substr(0, 64));
      return std::nullopt;
    }
    // Names are compared after decoding, so a=1&%61=2 is a repeat.
    if (!form.emplace(name, std::move(value)).second) {
      error = "field '" + name.substr(0, 64) + "' given twice";
      return std::nullopt;
    }
  }
  return form;
}

}  // namespace svc
