#include "bridge/bridge_templates.h"

#include "bridge/android_interface.h"
#include "bridge/game_center.h"
#include "bridge/iphone_interface.h"
#include "engine/engine.h"

void RegisterBridgeTemplates(rw::TemplateRegistry& templates) {
  templates.Register("AndInterface", [](rw::Engine& engine, rw::GameObject* parent) {
    rw::GameObject* object = engine.CreateObject("AndInterface", parent);
    object->AddBehaviour<AndroidInterface>();
    return object;
  });
  templates.Register("IpInterface", [](rw::Engine& engine, rw::GameObject* parent) {
    rw::GameObject* object = engine.CreateObject("IpInterface", parent);
    object->AddBehaviour<IphoneInterface>();
    return object;
  });
  templates.Register("GameCenter", [](rw::Engine& engine, rw::GameObject* parent) {
    rw::GameObject* object = engine.CreateObject("GameCenter", parent);
    object->AddBehaviour<GameCenter>();
    return object;
  });
}
