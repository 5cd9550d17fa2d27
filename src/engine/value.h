#pragma once
// Values of named-message arguments and parameter tables: none, int, float,
// string, a parameter table (shared: a receiver that writes into a table
// writes into the caller's), a scene object, or any other object.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/object_ref.h"

namespace rw {

class ParamTable;
using TableRef = std::shared_ptr<ParamTable>;

class Value {
 public:
  using Storage =
      std::variant<std::monostate, int, float, std::string, TableRef, ObjectRef, std::any>;

  Value() = default;
  Value(int v) : v_(v) {}                           // NOLINT(google-explicit-constructor)
  Value(float v) : v_(v) {}                         // NOLINT
  Value(double v) : v_(static_cast<float>(v)) {}    // NOLINT
  Value(const char* v) : v_(std::string(v)) {}      // NOLINT
  Value(std::string v) : v_(std::move(v)) {}        // NOLINT
  Value(TableRef v) : v_(std::move(v)) {}           // NOLINT
  Value(ObjectRef v) : v_(v) {}                     // NOLINT
  Value(const GameObject* v) : v_(ObjectRef(v)) {}  // NOLINT
  static Value Any(std::any v) {
    Value out;
    out.v_ = std::move(v);
    return out;
  }

  bool IsNone() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsInt() const { return std::holds_alternative<int>(v_); }
  bool IsFloat() const { return std::holds_alternative<float>(v_); }
  bool IsNumber() const { return IsInt() || IsFloat(); }
  bool IsString() const { return std::holds_alternative<std::string>(v_); }
  bool IsTable() const { return std::holds_alternative<TableRef>(v_) && std::get<TableRef>(v_); }
  bool IsObject() const { return std::holds_alternative<ObjectRef>(v_); }
  bool IsAny() const { return std::holds_alternative<std::any>(v_); }

  // Numbers convert between int and float (truncating toward zero); other kinds give the fallback.
  int AsInt(int fallback = 0) const;
  float AsFloat(float fallback = 0) const;
  std::string AsString(const std::string& fallback = {}) const;
  TableRef AsTable() const;
  ObjectRef AsObject() const;
  const std::any* AsAny() const { return std::get_if<std::any>(&v_); }
  template <class T>
  const T* AnyAs() const {
    const std::any* a = AsAny();
    return a ? std::any_cast<T>(a) : nullptr;
  }

  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

// A parameter table: string keys to values, kept in insertion order so that
// walking a table is deterministic.
class ParamTable {
 public:
  static TableRef Make() { return std::make_shared<ParamTable>(); }
  static TableRef Make(std::initializer_list<std::pair<std::string, Value>> items);

  bool Contains(const std::string& key) const { return Find(key) != nullptr; }
  // The value under key, or none.
  const Value& Get(const std::string& key) const;
  const Value* Find(const std::string& key) const;
  // Replaces an earlier value under key, or appends.
  void Set(const std::string& key, Value value);
  // Removes key if present, then appends it with value (moves it to the end).
  void Reset(const std::string& key, Value value);
  bool Remove(const std::string& key);
  std::size_t size() const { return items_.size(); }
  const std::vector<std::pair<std::string, Value>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, Value>> items_;
};

}  // namespace rw
