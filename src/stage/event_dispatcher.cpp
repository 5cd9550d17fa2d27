/*
 * Keeps two maps from event id to handler list, one for handlers that take the event record and
 * one for those that take nothing, and delivers events to both. Text names become ids through
 * ToUtf16 and EventNameHash, so the named and numbered forms of adding, removing and dispatching
 * meet in AddTo, RemoveFrom and Deliver. Deliver builds one CEvent, asks it before each call
 * whether the handler may run, and serves the data handlers first.
 */
#include "stage/event_dispatcher.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace stage_detail {
// Counts up from 1, so handlers built without a key get distinct keys and equal only their own
// copies.
std::uint64_t NextHandlerSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}
}  // namespace stage_detail

namespace {

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      bool ok = i + len <= n;
      // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
      // Bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9. The length check comes first and the loop
      // stops once ok is false, so nothing past the end is read.
      std::uint32_t v = c & (0x7F >> len);
      for (std::size_t k = 1; ok && k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (s[i + k] & 0x3F);
      }
      // Smallest code point allowed for each length; it rejects overlong forms such as C0 80,
      // which would decode to 0. Surrogate values are rejected too.
      static const std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
      } else {
        // Only the lead byte is consumed, so the bytes after it are examined afresh: a text ending
        // in E2 82 yields two U+FFFD.
        len = 1;
      }
    }
    // Above the 16-bit range a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D and
    // DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

template <class H>
void AddTo(std::map<int, std::vector<H>>& map, int id, H handler) {
  map[id].push_back(std::move(handler));
}

// Equality means same target and same key, so a lambda registered without a key can be removed
// only with a copy of that handler. An emptied list is dropped from the map, so the reference to
// it must not be used after that.
template <class H>
void RemoveFrom(std::map<int, std::vector<H>>& map, int id, const H& handler) {
  auto it = map.find(id);
  if (it == map.end()) return;
  auto& list = it->second;
  auto pos = std::find(list.begin(), list.end(), handler);
  if (pos == list.end()) return;
  list.erase(pos);
  if (list.empty()) map.erase(it);
}

}  // namespace

// Units at even positions feed h1 and those at odd positions h2, in unsigned arithmetic that
// wraps. For "a", h1 is (5381 * 33) ^ 97 = 177604 and h2 stays 5381. Different names may share a
// hash and would then share listeners, as would a numeric id equal to a name's hash.
int EventNameHash(const std::string& name) {
  const std::u16string units = ToUtf16(name);
  std::uint32_t h1 = 5381;
  std::uint32_t h2 = 5381;
  for (std::size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
    h1 = (h1 * 33u) ^ units[i];
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    h2 = (h2 * 33u) ^ units[i + 1];
  }
  return static_cast<int>(h1 + h2 * 1566083941u);
}

template <class Base>
void DispatcherOf<Base>::addEventListener(const std::string& eventName,
                                          EventHandlerFunction handler) {
  AddTo(listners, EventNameHash(eventName), std::move(handler));
}
template <class Base>
void DispatcherOf<Base>::addEventListener(int eventID, EventHandlerFunction handler) {
  AddTo(listners, eventID, std::move(handler));
}
template <class Base>
void DispatcherOf<Base>::addEventListener(const std::string& eventName,
                                          DataEventHandlerFunction handler) {
  AddTo(dataListners, EventNameHash(eventName), std::move(handler));
}
template <class Base>
void DispatcherOf<Base>::addEventListener(int eventID, DataEventHandlerFunction handler) {
  AddTo(dataListners, eventID, std::move(handler));
}

template <class Base>
void DispatcherOf<Base>::removeEventListener(const std::string& eventName,
                                             EventHandlerFunction handler) {
  RemoveFrom(listners, EventNameHash(eventName), handler);
}
template <class Base>
void DispatcherOf<Base>::removeEventListener(int eventID, EventHandlerFunction handler) {
  RemoveFrom(listners, eventID, handler);
}
template <class Base>
void DispatcherOf<Base>::removeEventListener(const std::string& eventName,
                                             DataEventHandlerFunction handler) {
  RemoveFrom(dataListners, EventNameHash(eventName), handler);
}
template <class Base>
void DispatcherOf<Base>::removeEventListener(int eventID, DataEventHandlerFunction handler) {
  RemoveFrom(dataListners, eventID, handler);
}

template <class Base>
void DispatcherOf<Base>::dispatchEvent(int eventID) {
  Deliver(eventID, std::string(), std::any());
}
template <class Base>
void DispatcherOf<Base>::dispatchEvent(int eventID, std::any data) {
  Deliver(eventID, std::string(), std::move(data));
}
template <class Base>
void DispatcherOf<Base>::dispatchEvent(const std::string& eventName) {
  Deliver(EventNameHash(eventName), eventName, std::any());
}
template <class Base>
void DispatcherOf<Base>::dispatchEvent(const std::string& eventName, std::any data) {
  Deliver(EventNameHash(eventName), eventName, std::move(data));
}
// The dispatch forms go through the virtual dispatchEvent, so a subclass that overrides that one
// also affects these.
template <class Base>
void DispatcherOf<Base>::dispatch(int eventID) {
  dispatchEvent(eventID);
}
template <class Base>
void DispatcherOf<Base>::dispatch(int eventID, std::any data) {
  dispatchEvent(eventID, std::move(data));
}
template <class Base>
void DispatcherOf<Base>::dispatch(const std::string& eventName) {
  dispatchEvent(eventName);
}
template <class Base>
void DispatcherOf<Base>::dispatch(const std::string& eventName, std::any data) {
  dispatchEvent(eventName, std::move(data));
}

// A delivery under way continues through the list it has already copied.
template <class Base>
void DispatcherOf<Base>::clearEvents() {
  listners.clear();
  dataListners.clear();
}

template <class Base>
std::vector<EventHandlerFunction> DispatcherOf<Base>::cloenArray(
    const std::vector<EventHandlerFunction>& list) {
  return list;
}
template <class Base>
std::vector<DataEventHandlerFunction> DispatcherOf<Base>::cloenArray(
    const std::vector<DataEventHandlerFunction>& list) {
  return list;
}

// Handlers run from copies of the lists, so they may add and remove
// listeners (their own included) while the event is delivered.
template <class Base>
void DispatcherOf<Base>::Deliver(int eventID, const std::string& eventName, std::any data) {
  // Both passes share this record, so a stop made by a data handler also restrains the plain
  // handlers.
  CEvent event(eventID, eventName, std::move(data), this);
  if (auto it = dataListners.find(eventID); it != dataListners.end()) {
    const std::vector<DataEventHandlerFunction> copy = cloenArray(it->second);
    for (const auto& handler : copy)
      if (event.canBeDisptached(handler.target())) handler(event);
  }
  // Looked up after the data handlers have run, so plain listeners they add or remove for this id
  // already count.
  if (auto it = listners.find(eventID); it != listners.end()) {
    const std::vector<EventHandlerFunction> copy = cloenArray(it->second);
    for (const auto& handler : copy)
      if (event.canBeDisptached(handler.target())) handler();
  }
}

// The member templates are defined in this file only, so another base needs its own instantiation
// here.
template class DispatcherOf<rw::Behaviour>;
template class DispatcherOf<stage_detail::PlainObject>;
