// The promotion banner with the real loader and a real HTTP server holding
// the icon: no app, no network then network, a press that retires it and
// leaving a page that hides it.

#include <gtest/gtest.h>

#include "bridge/flow_ads.h"
#include "data/game_data.h"
#include "data/uhttp.h"
#include "engine/engine.h"
#include "pages/scene_assets.h"
#include "platform/assets.h"
#include "platform/png.h"
#include "stage/game_button.h"
#include "support/pages_fixture.h"

namespace rw::test {
namespace {

class FlowAdsTest : public PagesTest {
 protected:
  FlowAdsTest() {
    Image icon;
    icon.width = icon.height = 4;
    icon.rgba.assign(64, 200);
    server.RouteText("/images/icon/promo.png", EncodePng(icon), "image/png");
    const AssetNode node = LoadAsset("banner.json");
    GameObject* o = BuildSceneNode(engine, node, nullptr);
    banner = o->AddBehaviour<FlowAds>();
    banner->Image = o->FindDescendant("Image");
    banner->ImageButton = ButtonNamed(o, "Image");
    MakeController();
    control->FlowAdsObject = banner;
    RunFor(0.5);
    GameData::ImageServiceHost = server.url() + "/";
    GameData::flowtujian_icon = "promo";
    GameData::flowtui_appleId = "promo.app";
  }
  // A page entry: show at the menu's place once the icon has arrived.
  bool LoadAndShow() {
    banner->ShowFlowAds(410, 40);
    if (!RunUntil([&] { return banner->loadAds; })) return false;
    banner->ShowFlowAds(410, 40);
    return banner->IsShown();
  }
  FlowAds* banner = nullptr;
};

TEST_F(FlowAdsTest, NothingIsLoadedWithoutAnAppOrWithoutNetwork) {
  GameData::flowtui_appleId = "";
  GameData::NetAvailable = 1;
  banner->ShowFlowAds(410, 40);
  EXPECT_FALSE(banner->Http);
  GameData::flowtui_appleId = "promo.app";
  GameData::NetAvailable = 0;
  banner->ShowFlowAds(410, 40);
  EXPECT_FALSE(banner->Http);
  EXPECT_EQ(server.Count("/images/icon/promo.png"), 0);
  // The network becomes known: the next page entry loads, the one after shows.
  GameData::NetAvailable = 1;
  EXPECT_TRUE(LoadAndShow());
  EXPECT_TRUE(banner->Image->activeInHierarchy());
}

TEST_F(FlowAdsTest, LeavingAPageHidesTheBannerAndAPressRetiresIt) {
  GameData::NetAvailable = 1;
  ASSERT_TRUE(LoadAndShow());
  // The controller hides it when a slide away from the page ends.
  control->GoToPage(GameControl::HIGH_INDEX, nullptr);
  RunFor(0.6);
  EXPECT_FALSE(banner->IsShown());
  banner->ShowFlowAds(450, 40);
  ASSERT_TRUE(banner->IsShown());

  host.Clear();
  const Vec3 px = engine.WorldToScreenPoint(banner->Image->position());
  Press(px.x, px.y);
  RunFrames(1);
  Release(px.x, px.y);
  RunFrames(1);
  EXPECT_FALSE(banner->IsShown());
  ASSERT_EQ(host.recent().size(), 1u);
  EXPECT_EQ(host.recent()[0].first, "OpenGooglePlay");
  EXPECT_EQ(host.recent()[0].second, "promo.app");
  EXPECT_EQ(prefs->GetInt("promo.app_flowtui").value_or(0), 1);
  // Retired for good: neither shown nor loaded again.
  banner->ShowFlowAds(410, 40);
  EXPECT_FALSE(banner->IsShown());
  EXPECT_FALSE(banner->CanShow());
}

}  // namespace
}  // namespace rw::test
