/*
 * Keeps factories in a map keyed by name and runs the matching one on request, handing it the
 * engine and the parent.
 */
#include "engine/templates.h"

#include <string>

#include "engine/log.h"

namespace rw {

void TemplateRegistry::Register(std::string name, TemplateFactory factory) {
  factories_[std::move(name)] = std::move(factory);
}

bool TemplateRegistry::Has(std::string_view name) const {
  return factories_.find(name) != factories_.end();
}

GameObject* TemplateRegistry::Instantiate(Engine& engine, std::string_view name,
                                          GameObject* parent) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a string.
  auto it = factories_.find(name);
  if (it == factories_.end()) {
    LogError("template", "no template named '" + std::string(name) + "'");
    return nullptr;
  }
  return it->second(engine, parent);
}

}  // namespace rw
