// A denser image put in place of a texture: same name and size in units,
// made only when first asked for, and the old image when it cannot be made.

#include "engine/texture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/log_check.h"
#include "support/solid_image.h"

namespace rw::test {
namespace {

TEST(TextureStoreTest, ReplacedTextureKeepsItsNameAndUnitsAndFallsBackWhenTheNewOneFails) {
  struct Case {
    const char* what;
    std::optional<Image> made;  // what the new decoder gives
    int width, red;             // what Get then holds
  } cases[] = {
      {"made", SolidImage(8, 6, 2), 8, 2},
      {"not made", std::nullopt, 4, 1},
      {"made at another size", SolidImage(5, 5, 2), 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureStore store;
    const TextureId other = store.Add(SolidImage(1, 1, 9), "other");
    const TextureId id = store.AddLazy(
        4, 3, [] { return std::optional<Image>(SolidImage(4, 3, 1)); }, "flag", "flag.png");
    int calls = 0;
    store.ReplaceLazy(
        id, 2,
        [&] {
          ++calls;
          return c.made;
        },
        "flag at 2x");
    EXPECT_EQ(calls, 0);  // nothing is made before it is drawn
    EXPECT_EQ(store.Find("flag"), id);
    EXPECT_EQ(store.Size(id), (std::pair{8, 6}));
    EXPECT_EQ(store.UnitSize(id), (std::pair{4, 3}));
    const Image* image = store.Get(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->rgba[0], c.red);
    EXPECT_EQ(store.UnitSize(id), (std::pair{4, 3}));
    EXPECT_TRUE(store.Opaque(id));
    store.Get(id);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store.Get(other)->rgba[0], 9);
  }
}

}  // namespace
}  // namespace rw::test
