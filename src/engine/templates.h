#pragma once
// Templates: named factories that build a scene-object tree with its
// behaviours and per-instance values. Game code instantiates them by name
// and never hard-codes a layout; the factories read their values from the
// asset files when they are registered.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rw {

class Engine;
class GameObject;

// Builds the tree under `parent` (nullptr: the scene root) and returns its root.
using TemplateFactory = std::function<GameObject*(Engine& engine, GameObject* parent)>;

class TemplateRegistry {
 public:
  // Replaces an earlier template of the same name.
  void Register(std::string name, TemplateFactory factory);
  bool Has(std::string_view name) const;
  // The new instance, or nullptr (logged) when no template has that name.
  GameObject* Instantiate(Engine& engine, std::string_view name, GameObject* parent) const;
  void Clear() { factories_.clear(); }

 private:
  std::map<std::string, TemplateFactory, std::less<>> factories_;
};

}  // namespace rw
