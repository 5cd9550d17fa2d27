// A denser image put in place of a texture: same name and size in units,
// made only when first asked for, and the old image when it cannot be made.
// Whether an image is opaque, wherever its one see-through pixel lies.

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

// Deferred, a replacement leaves the old image drawing until it is painted
// between pictures, the one on screen first; its generation changes then,
// and a replacement that cannot be made leaves the old image standing.
TEST(TextureStoreTest, DeferredReplacementsArePaintedOneAtATimeTheDrawnOneFirst) {
  struct Case {
    const char* what;
    std::optional<Image> made;
    int width, red;  // what Get holds once it is painted
  } cases[] = {{"made", SolidImage(8, 6, 2), 8, 2}, {"not made", std::nullopt, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureStore store;
    store.DeferReplacements(true);
    auto lazy = [&](const char* name, int red) {
      return store.AddLazy(
          4, 3, [red] { return std::optional<Image>(SolidImage(4, 3, red)); }, name, name);
    };
    const TextureId unseen = lazy("unseen", 7), flag = lazy("flag", 1);
    int calls = 0;
    store.ReplaceLazy(
        unseen, 2, [] { return std::optional<Image>(SolidImage(8, 6, 8)); }, "x2");
    store.ReplaceLazy(
        flag, 2,
        [&] {
          ++calls;
          return c.made;
        },
        "flag at 2x");
    // Until painted the old image draws, at its own size.
    EXPECT_EQ(store.Get(flag)->width, 4);
    EXPECT_EQ(store.Size(flag), (std::pair{4, 3}));
    EXPECT_EQ(store.Generation(flag), 0u);
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(store.PaintNextReplacement());  // the drawn one, though asked for later
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store.Generation(flag), 1u);
    EXPECT_EQ(store.Get(flag)->width, c.width);
    EXPECT_EQ(store.Get(flag)->rgba[0], c.red);
    EXPECT_EQ(store.UnitSize(flag), (std::pair{4, 3}));
    EXPECT_EQ(store.Generation(unseen), 0u);

    ASSERT_TRUE(store.PaintNextReplacement());
    EXPECT_EQ(store.Get(unseen)->width, 8);
    EXPECT_FALSE(store.PaintNextReplacement());
  }
  // An image whose file is not there yet stands in for nothing: its
  // replacement does not wait, and is painted when first drawn.
  TextureStore store;
  store.DeferReplacements(true);
  const TextureId later = store.AddLater(
      4, 3, [] { return std::optional<Image>(SolidImage(4, 3, 1)); }, "later", "later.png");
  store.ReplaceLazy(
      later, 2, [] { return std::optional<Image>(SolidImage(8, 6, 2)); }, "x2");
  EXPECT_TRUE(store.Waiting());
  EXPECT_FALSE(store.Waiting(later));
  EXPECT_EQ(store.Get(later)->rgba[0], 2);
  EXPECT_FALSE(store.PaintNextReplacement());
}

// Deferred, an image whose file is not there yet shows the replacement's
// draft (a quick image at the file's size) in the first picture, and the
// dense image replaces it between pictures, the draft standing if it cannot
// be made; a draft of the wrong size or none at all gets the dense image
// painted at once. Nothing of the kind waits for the file.
TEST(TextureStoreTest, WaitingImagesShowTheDraftUntilTheDenseOneIsPainted) {
  struct Case {
    const char* what;
    std::optional<Image> draft, dense;
    int first_width, first_red;  // what the first picture gets
    bool painted_later;          // a dense image left to paint between pictures
    int last_width, last_red;    // what Get holds once none is left
  } cases[] = {
      {"draft, then dense", SolidImage(4, 3, 5), SolidImage(8, 6, 2), 4, 5, true, 8, 2},
      {"dense cannot be made", SolidImage(4, 3, 5), std::nullopt, 4, 5, true, 4, 5},
      {"draft of another size", SolidImage(5, 3, 5), SolidImage(8, 6, 2), 8, 2, false, 8, 2},
      {"draft cannot be made", std::nullopt, SolidImage(8, 6, 2), 8, 2, false, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureStore store;
    store.DeferReplacements(true);
    int file_reads = 0, drafts = 0, denses = 0;
    const TextureId later = store.AddLater(
        4, 3,
        [&] {
          ++file_reads;
          return std::optional<Image>(SolidImage(4, 3, 1));
        },
        "later", "later.png");
    store.ReplaceLazy(
        later, 2,
        [&] {
          ++denses;
          return c.dense;
        },
        "x2",
        [&] {
          ++drafts;
          return c.draft;
        });
    const Image* first = store.Get(later);
    EXPECT_EQ(first->width, c.first_width);
    EXPECT_EQ(first->rgba[0], c.first_red);
    EXPECT_EQ(store.Generation(later), c.painted_later ? 0u : 1u);
    EXPECT_EQ(drafts, 1);
    EXPECT_EQ(store.PaintNextReplacement(), c.painted_later);
    EXPECT_FALSE(store.PaintNextReplacement());
    store.Arrived();
    EXPECT_EQ(store.Get(later)->width, c.last_width);
    EXPECT_EQ(store.Get(later)->rgba[0], c.last_red);
    EXPECT_EQ(store.UnitSize(later), (std::pair{4, 3}));
    EXPECT_EQ(store.Generation(later), 1u);
    EXPECT_EQ(denses, 1);
    EXPECT_EQ(drafts, 1);
    EXPECT_EQ(file_reads, 0);
  }
}

// An image is opaque only when every pixel's alpha is 255, whatever its
// other channels: one see-through pixel anywhere (each position of
// pictures of 1 to 20 pixels, across the runs the check takes at once and
// the pixels left after them, and on each side of where a long check may
// stop early) makes it blend, as does an image without
// its pixels.
TEST(TextureStoreTest, OneSeeThroughPixelAnywhereMakesAnImageBlend) {
  TextureStore store;
  for (int n = 1; n <= 20; ++n) {
    Image image = SolidImage(n, 1, 0);  // black: colour bytes of zero do not count
    EXPECT_TRUE(store.Opaque(store.Add(image))) << n << " opaque pixels";
    for (int at = 0; at < n; ++at)
      for (const std::uint8_t alpha : {0, 254}) {
        Image glass = image;
        glass.rgba[static_cast<std::size_t>(at) * 4 + 3] = alpha;
        EXPECT_FALSE(store.Opaque(store.Add(glass)))
            << "pixel " << at << " of " << n << " at alpha " << int{alpha};
      }
  }
  // Larger pictures, whose check stops at the first run of 256 pixels that
  // holds a see-through one: at the first and last pixel of a run, the
  // first of the next, and the very last pixel.
  for (const int n : {256, 257, 600}) {
    const Image image = SolidImage(n, 1, 0);
    EXPECT_TRUE(store.Opaque(store.Add(image))) << n << " opaque pixels";
    for (const int at : {0, 255, 256, 511, 512, n - 1}) {
      if (at >= n) continue;
      Image glass = image;
      glass.rgba[static_cast<std::size_t>(at) * 4 + 3] = 254;
      EXPECT_FALSE(store.Opaque(store.Add(glass))) << "pixel " << at << " of " << n;
    }
  }
  EXPECT_TRUE(store.Opaque(store.Add(SolidImage(13, 7, 255, 255, 255))));
  EXPECT_FALSE(store.Opaque(store.Add(Image{4, 4, {}}))) << "no pixels";
}

}  // namespace
}  // namespace rw::test
