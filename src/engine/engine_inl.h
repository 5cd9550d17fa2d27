/*
 * Template code that runs game callbacks so that a std::exception is logged and ends only that
 * callback, builds engine-owned frame services on first use, and registers single-behaviour
 * templates.
 */
#pragma once
// Template members of Engine.

#include <exception>
#include <memory>
#include <string>

#include "engine/log.h"

namespace rw {

template <class F>
void Engine::Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError("engine", std::string(what) + " failed: " + e.what());
  }
}

template <class T>
T& Engine::OwnedService() {
  for (auto& s : owned_services_)
    if (auto* t = dynamic_cast<T*>(s.get())) return *t;
  auto made = std::make_unique<T>(*this);
  T& out = *made;
  owned_services_.push_back(std::move(made));
  AddFrameService(&out);
  return out;
}

template <class B>
void RegisterBehaviourTemplate(TemplateRegistry& templates, const std::string& name) {
  // The name is captured by copy because the stored factory can outlive the caller's string.
  templates.Register(name, [name](Engine& engine, GameObject* parent) {
    GameObject* object = engine.CreateObject(name, parent);
    object->AddBehaviour<B>();
    return object;
  });
}

}  // namespace rw
