// Captions are made at the screen's pixel density (at least two texels a
// unit), and keep their size on the stage whatever the density.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "pages/scene_assets.h"
#include "platform/assets.h"
#include "platform/density.h"
#include "support/engine_fixture.h"

namespace rw::test {
namespace {

class CaptionDensityTest : public EngineTest {
 protected:
  ~CaptionDensityTest() override { SetTextureDensity(1); }
};

TEST_F(CaptionDensityTest, TextureHeightFollowsTheDensityAndTheSpriteKeepsItsSize) {
  const AssetNode node =
      ParseAsset("caption.json",
                 R"({"name": "c", "caption": {"text": "Tap", "height": 20, "layer": "Window"}})");
  struct Case {
    int density;
    int texels_per_unit;
  } cases[] = {{1, 2}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density);
    SetTextureDensity(c.density);
    GameObject* o = BuildSceneNode(engine, node, nullptr);
    ASSERT_EQ(o->children().size(), 1u);
    const SpriteRenderer* r = o->children()[0]->renderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sorting_layer, "Window");
    EXPECT_FLOAT_EQ(r->size.y, 0.2f);  // 20 design units
    const Image* image = engine.textures().Get(r->texture);
    ASSERT_NE(image, nullptr);
    // The text image is a little taller than its pixel height (the line's extent).
    EXPECT_GE(image->height, 20 * c.texels_per_unit);
    EXPECT_LT(image->height, 20 * c.texels_per_unit * 3 / 2);
  }
}

}  // namespace
}  // namespace rw::test
