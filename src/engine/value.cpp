/*
 * Reads a tagged value as the kind the caller asks for, with a fallback when it holds another, and
 * implements the string-keyed table as linear scans over a vector of pairs. Set and Reset look for
 * the key before they append, so a key occurs at most once.
 */
#include "engine/value.h"

namespace rw {

int Value::AsInt(int fallback) const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. The float must fit in an int.
  if (auto* f = std::get_if<float>(&v_)) return static_cast<int>(*f);
  return fallback;
}

float Value::AsFloat(float fallback) const {
  if (auto* f = std::get_if<float>(&v_)) return *f;
  if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
  return fallback;
}

std::string Value::AsString(const std::string& fallback) const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return fallback;
}

TableRef Value::AsTable() const {
  if (auto* t = std::get_if<TableRef>(&v_)) return *t;
  return nullptr;
}

ObjectRef Value::AsObject() const {
  if (auto* o = std::get_if<ObjectRef>(&v_)) return *o;
  return {};
}

TableRef ParamTable::Make(std::initializer_list<std::pair<std::string, Value>> items) {
  auto table = Make();
  // Going through Set settles repeated keys: {a:1, b:2, a:3} becomes a:3, b:2.
  for (const auto& [key, value] : items) table->Set(key, value);
  return table;
}

const Value& ParamTable::Get(const std::string& key) const {
  // Static, so the reference returned for a missing key stays valid.
  static const Value kNone;
  const Value* v = Find(key);
  return v ? *v : kNone;
}

const Value* ParamTable::Find(const std::string& key) const {
  for (const auto& item : items_)
    if (item.first == key) return &item.second;
  return nullptr;
}

void ParamTable::Set(const std::string& key, Value value) {
  for (auto& item : items_) {
    if (item.first == key) {
      item.second = std::move(value);
      return;
    }
  }
  items_.emplace_back(key, std::move(value));
}

void ParamTable::Reset(const std::string& key, Value value) {
  Remove(key);
  items_.emplace_back(key, std::move(value));
}

bool ParamTable::Remove(const std::string& key) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->first == key) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace rw
