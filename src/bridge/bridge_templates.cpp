/*
 * Registers the three bridge behaviours by name. Two names differ from their classes, so code that
 * creates them must use these exact strings.
 */
#include "bridge/bridge_templates.h"

#include "bridge/android_interface.h"
#include "bridge/game_center.h"
#include "bridge/iphone_interface.h"
#include "engine/engine.h"

void RegisterBridgeTemplates(rw::TemplateRegistry& templates) {
  rw::RegisterBehaviourTemplate<AndroidInterface>(templates, "AndInterface");
  rw::RegisterBehaviourTemplate<IphoneInterface>(templates, "IpInterface");
  rw::RegisterBehaviourTemplate<GameCenter>(templates, "GameCenter");
}
