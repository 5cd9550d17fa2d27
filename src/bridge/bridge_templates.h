#pragma once
// The bridge templates the controller instantiates: "AndInterface" (an
// AndroidInterface), "IpInterface" (an IphoneInterface) and "GameCenter".

namespace rw {
class TemplateRegistry;
}

void RegisterBridgeTemplates(rw::TemplateRegistry& templates);
