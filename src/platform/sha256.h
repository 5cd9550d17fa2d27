#pragma once
// SHA-256 and HMAC-SHA-256 (one-way hashes for identifiers).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rw {

std::array<std::uint8_t, 32> Sha256(std::string_view data);
std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view message);
std::string ToHex(const std::uint8_t* bytes, std::size_t count);

}  // namespace rw
