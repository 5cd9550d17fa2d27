#include "platform/desktop/render_software.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/behaviour.h"
#include "engine/material.h"
#include "engine/render_geometry.h"
#include "platform/png.h"
#include "platform/texture_loader.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"

namespace rw {
namespace {

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb PixelAt(const Image& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Issues whatever the test puts in `draw` from the line pass.
class LinePass : public Behaviour {
 public:
  std::function<void(Immediate&)> draw;
  void OnPostRender() override {
    if (draw) draw(Engine::Current().immediate());
  }
};

class RenderTest : public test::EngineTest {
 protected:
  RenderTest() : renderer(800, 480) {
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->AddCamera().background = {0, 0, 0, 1};
    cam->SetLocalPosition({0, 0, -10});
    engine.SetMainCamera(cam);
    engine.SetRenderBackend(&renderer);
  }

  // A flat square sprite of `size` world units centred at world (x, y).
  GameObject* Square(float x, float y, float size, Color color, const char* layer = "Default",
                     int order = 0) {
    GameObject* o = engine.CreateObject("square");
    o->SetLocalPosition({x, y, 0});
    SpriteRenderer& r = o->AddRenderer();
    r.size = {size, size};
    r.color = color;
    r.sorting_layer = layer;
    r.sorting_order = order;
    return o;
  }

  Image Frame() {
    engine.RunFrame(1.0 / 60);
    return renderer.Capture(engine);
  }

  SoftwareRenderer renderer;
};

TEST_F(RenderTest, WorldOriginIsTheScreenCentreAndOneUnitIsHundredPixels) {
  Square(1, 1, 0.2f, {1, 0, 0, 1});
  const Image image = Frame();
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(PixelAt(image, 500, 140), (Rgb{255, 0, 0}));  // world (1, 1)
  EXPECT_EQ(PixelAt(image, 400, 240), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, LayersThenOrderDecideWhatIsOnTop) {
  struct Case {
    const char* first_layer;
    int first_order;
    const char* second_layer;
    int second_order;
    Rgb expected;  // first is red, second is green, both cover the centre
  };
  const Case cases[] = {
      {"Default", 0, "Default", 0, {0, 255, 0}},  // same place: creation order
      {"Popup", 0, "Background", 0, {255, 0, 0}},
      {"UI", 0, "Scene", 99, {255, 0, 0}},
      {"Figure", 5, "Figure", 2, {255, 0, 0}},
      {"Default", 0, "no such layer", 1, {0, 255, 0}},  // unknown layer draws as Default
  };
  for (const Case& c : cases) {
    GameObject* a = Square(0, 0, 1, {1, 0, 0, 1}, c.first_layer, c.first_order);
    GameObject* b = Square(0, 0, 1, {0, 1, 0, 1}, c.second_layer, c.second_order);
    EXPECT_EQ(PixelAt(Frame(), 400, 240), c.expected)
        << c.first_layer << "/" << c.first_order << " vs " << c.second_layer << "/"
        << c.second_order;
    engine.Destroy(a);
    engine.Destroy(b);
    engine.RunFrame(1.0 / 60);
  }
}

TEST_F(RenderTest, OnlyObjectsActiveInTheHierarchyAreDrawn) {
  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = Square(0, 0, 1, {1, 1, 1, 1});
  child->SetParent(parent);
  parent->SetActive(false);
  EXPECT_EQ(PixelAt(Frame(), 400, 240), (Rgb{0, 0, 0}));
  parent->SetActive(true);
  EXPECT_EQ(PixelAt(Frame(), 400, 240), (Rgb{255, 255, 255}));
}

TEST_F(RenderTest, MaterialAlphaBlendsOverWhatIsBehind) {
  Square(0, 0, 1, {1, 1, 1, 1});
  Square(0, 0, 1, {0, 0, 0, 0.5f});
  const Rgb c = PixelAt(Frame(), 400, 240);
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_EQ(c.r, c.g);
}

TEST_F(RenderTest, TextureIsModulatedByColourWithRowZeroOnTop) {
  Image image{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}};  // red above blue
  GameObject* o = Square(0, 0, 2, {1, 1, 1, 1});
  o->renderer()->texture = engine.textures().Add(image, "two rows");
  const Image frame = Frame();
  EXPECT_EQ(PixelAt(frame, 400, 180), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(frame, 400, 300), (Rgb{0, 0, 255}));
}

// Drawing without blending what blending would not change: an opaque image
// at full colour. The pixels are what blending gives; a sprite that fades
// through its colour, or an image with see-through pixels, still blends;
// a sprite wholly off the target is not drawn at all.
TEST_F(RenderTest, OpaqueImagesAreDrawnWithoutBlendingAndOffTargetSpritesNotAtAll) {
  const TextureId opaque = engine.textures().Add(Image{1, 1, {0, 255, 0, 255}}, "opaque");
  const TextureId glass = engine.textures().Add(Image{1, 1, {0, 255, 0, 128}}, "glass");
  struct Case {
    const char* what;
    TextureId texture;
    float alpha;
    bool blends;
    Rgb centre;  // over red
  } cases[] = {
      {"opaque image", opaque, 1, false, {0, 255, 0}},
      {"opaque image fading", opaque, 0.5f, true, {127, 128, 0}},
      {"see-through image", glass, 1, true, {127, 128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* back = Square(0, 0, 2, {1, 0, 0, 1});
    GameObject* front = Square(0, 0, 1, {1, 1, 1, c.alpha});
    front->renderer()->texture = c.texture;
    GameObject* away = Square(0, 30, 1, {1, 1, 1, 1});  // 3000 pixels above the target
    away->renderer()->texture = glass;
    const Image frame = Frame();
    const Rgb got = PixelAt(frame, 400, 240);
    EXPECT_NEAR(got.r, c.centre.r, 1);
    EXPECT_NEAR(got.g, c.centre.g, 1);
    EXPECT_EQ(got.b, 0);
    FrameGeometry geometry;
    BuildFrameGeometry(engine, 800, 480, geometry);
    ASSERT_EQ(geometry.calls.size(), 2u) << "the square behind and the one in front";
    EXPECT_FALSE(geometry.calls[0].blend) << "a flat square at full colour replaces too";
    EXPECT_EQ(geometry.calls[1].texture, c.texture);
    EXPECT_EQ(geometry.calls[1].blend, c.blends);
    for (GameObject* o : {back, front, away}) engine.Destroy(o);
    engine.RunFrame(1.0 / 60);
  }
}

// An image whose file comes after start-up (the browser's second package)
// has its name and size at once; its sprite is left out of every picture
// until it has arrived, and then it draws the file's pixels. Images that are
// there draw as ever meanwhile.
TEST_F(RenderTest, AnImageStillOnItsWayLeavesItsSpriteOutUntilItArrives) {
  test::TempDir dir;
  ASSERT_TRUE(WritePng(dir.path + "/here.png", Image{1, 1, {0, 0, 255, 255}}));
  TextureStore& store = engine.textures();
  EXPECT_EQ(LoadTextureFolder(store, dir.path, {{"later.png", 2, 2}, {"here.png", 9, 9}}), 2u);
  const TextureId later = store.Find("later"), here = store.Find("here");
  ASSERT_NE(later, 0u);
  EXPECT_EQ(store.Size(later), (std::pair{2, 2}));
  EXPECT_EQ(store.Size(here), (std::pair{1, 1})) << "a file that is there is read now";
  EXPECT_TRUE(store.Waiting(later));
  EXPECT_FALSE(store.Waiting(here));

  Square(0, 0, 2, {1, 0, 0, 1});
  Square(-3, 0, 1, {1, 1, 1, 1}, "Default", 1)->renderer()->texture = here;
  Square(0, 0, 1, {1, 1, 1, 1}, "Default", 1)->renderer()->texture = later;
  FrameGeometry geometry;
  BuildFrameGeometry(engine, 800, 480, geometry);
  EXPECT_EQ(geometry.waiting_sprites, 1);
  Image frame = Frame();
  EXPECT_EQ(PixelAt(frame, 400, 240), (Rgb{255, 0, 0})) << "left out, not drawn flat";
  EXPECT_EQ(PixelAt(frame, 100, 240), (Rgb{0, 0, 255}));

  Image green{2, 2, {}};
  for (int i = 0; i < 4; ++i) green.rgba.insert(green.rgba.end(), {0, 255, 0, 255});
  ASSERT_TRUE(WritePng(dir.path + "/later.png", green));
  store.Arrived();
  EXPECT_FALSE(store.Waiting());
  BuildFrameGeometry(engine, 800, 480, geometry);
  EXPECT_EQ(geometry.waiting_sprites, 0);
  frame = Frame();
  EXPECT_EQ(PixelAt(frame, 400, 240), (Rgb{0, 255, 0}));
}

TEST_F(RenderTest, LinePassQuadsAndLinesUseTheCameraAndVertexColours) {
  auto* pass = engine.CreateObject("lines")->AddBehaviour<LinePass>();
  Material material(FindShader("Lines/Colored Blended2"));
  material.name = "line_draw";
  pass->draw = [&](Immediate& gl) {
    gl.SetPass(material);
    gl.Begin(PrimitiveMode::Quads);
    gl.SetColor({1, 1, 1, 1});
    for (Vec3 v : {Vec3{-1, 0.1f, 0}, Vec3{-1, -0.1f, 0}, Vec3{1, -0.1f, 0}, Vec3{1, 0.1f, 0}})
      gl.Vertex(v);
    gl.End();
    gl.Begin(PrimitiveMode::Lines);
    gl.SetColor({0, 1, 0, 1});
    gl.Vertex({-3, 1.995f, 0});  // 40.5 px from the top: the centre of pixel row 40
    gl.Vertex({3, 1.995f, 0});
    gl.End();
  };
  const Image frame = Frame();
  EXPECT_EQ(PixelAt(frame, 400, 240), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(frame, 350, 245), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(frame, 400, 260), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(frame, 400, 40), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(frame, 400, 42), (Rgb{0, 0, 0})) << "lines are one pixel wide";
  EXPECT_EQ(PixelAt(frame, 50, 40), (Rgb{0, 0, 0}));  // the line ends at x = -3
}

// Limbs and ropes have smooth edges: a slanted quad's edge passes through
// grey levels between the quad and the background, within a pixel or two,
// and its inside stays whole.
TEST_F(RenderTest, LinePassQuadsHaveAntiAliasedEdges) {
  auto* pass = engine.CreateObject("lines")->AddBehaviour<LinePass>();
  Material material(FindShader("Lines/Colored Blended2"));
  pass->draw = [&](Immediate& gl) {
    gl.SetPass(material);
    gl.Begin(PrimitiveMode::Quads);
    gl.SetColor({1, 1, 1, 1});
    // A bar 20 px thick from (200, 340) to (600, 140): a slope of one half.
    gl.Quad({-2, -0.9f, 0}, {-2, -1.1f, 0}, {2, 0.9f, 0}, {2, 1.1f, 0});
    gl.End();
  };
  const Image frame = Frame();
  EXPECT_EQ(PixelAt(frame, 400, 240), (Rgb{255, 255, 255}));
  // Down the column x = 400 from well above the bar to its inside.
  int partial = 0;
  for (int y = 200; y < 240; ++y) {
    const int v = PixelAt(frame, 400, y).r;
    if (v > 0 && v < 255) ++partial;
    if (y < 225) {
      EXPECT_EQ(v, 0) << "the edge spreads no further, row " << y;
    }
  }
  EXPECT_GE(partial, 1) << "a stepped edge";
  EXPECT_LE(partial, 3);
}

TEST_F(RenderTest, LinePassDrawsOverTheSceneAndUnderWindows) {
  auto* pass = engine.CreateObject("lines")->AddBehaviour<LinePass>();
  Material material(FindShader("Lines/Colored Blended2"));
  pass->draw = [&](Immediate& gl) {
    gl.SetPass(material);
    gl.Begin(PrimitiveMode::Quads);
    gl.SetColor({1, 1, 1, 1});
    for (Vec3 v : {Vec3{-3, 0.1f, 0}, Vec3{-3, -0.1f, 0}, Vec3{3, -0.1f, 0}, Vec3{3, 0.1f, 0}})
      gl.Vertex(v);
    gl.End();
  };
  Square(-2, 0, 1, {1, 0, 0, 1}, "UI", 99);
  Square(2, 0, 1, {0, 0, 1, 1}, "Window");
  const Image frame = Frame();
  EXPECT_EQ(PixelAt(frame, 200, 240), (Rgb{255, 255, 255})) << "a rope crosses the score";
  EXPECT_EQ(PixelAt(frame, 600, 240), (Rgb{0, 0, 255})) << "a window covers the rope";
}

TEST_F(RenderTest, CameraPositionAndSizeMoveTheView) {
  Square(1, 0, 0.2f, {1, 0, 0, 1});
  GameObject* cam = engine.main_camera();
  cam->SetLocalPosition({1, 0, -10});
  cam->camera()->orthographic_size = 1.2f;  // zoomed in twice
  const Image frame = Frame();
  EXPECT_EQ(PixelAt(frame, 400, 240), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(frame, 400 - 15, 240), (Rgb{255, 0, 0}));  // 0.1 world units = 20 px
  EXPECT_EQ(PixelAt(frame, 400 - 25, 240), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, CaptureAfterAFrameEqualsTheFrameDrawnInIt) {
  renderer.set_draw_every_frame(true);
  GameObject* gone = Square(0, 0, 1, {1, 0, 0, 1});
  Square(-2, 0, 1, {0, 0, 1, 1});
  struct Destroyer : Behaviour {
    GameObject* target = nullptr;
    void LateUpdate() override { Engine::Current().Destroy(target); }
  };
  engine.CreateObject("destroyer")->AddBehaviour<Destroyer>()->target = gone;
  engine.RunFrame(1.0 / 60);
  const Image drawn = renderer.Pixels();
  EXPECT_EQ(PixelAt(drawn, 400, 240), (Rgb{0, 0, 0})) << "destroyed this frame: not drawn";
  EXPECT_EQ(renderer.Capture(engine).rgba, drawn.rgba);
}

// A headless run draws only its screenshot: its frames build no line
// geometry, and the picture gets the line pass of the scene as it stands.
TEST_F(RenderTest, LineGeometryIsBuiltOnlyForAFrameThatIsDrawn) {
  auto* pass = engine.CreateObject("lines")->AddBehaviour<LinePass>();
  Material material(FindShader("Lines/Colored Blended2"));
  int passes = 0;
  float y = 0;  // world y of the line, moved by the test between frames
  pass->draw = [&](Immediate& gl) {
    ++passes;
    gl.SetPass(material);
    gl.Begin(PrimitiveMode::Quads);
    gl.SetColor({1, 1, 1, 1});
    for (Vec3 v :
         {Vec3{-3, y + 0.1f, 0}, Vec3{-3, y - 0.1f, 0}, Vec3{3, y - 0.1f, 0}, Vec3{3, y + 0.1f, 0}})
      gl.Vertex(v);
    gl.End();
  };
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60);
  EXPECT_EQ(passes, 0);
  EXPECT_TRUE(engine.immediate().batches().empty());
  y = 1;
  const Image shot = renderer.Capture(engine);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(PixelAt(shot, 400, 140), (Rgb{255, 255, 255})) << "the line where it is now";
  EXPECT_EQ(PixelAt(shot, 400, 240), (Rgb{0, 0, 0}));
  EXPECT_EQ(renderer.Capture(engine).rgba, shot.rgba);
  EXPECT_EQ(passes, 1) << "a second picture of the same frame builds nothing again";

  renderer.set_draw_every_frame(true);
  engine.RunFrame(1.0 / 60);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(renderer.Capture(engine).rgba, shot.rgba);
  EXPECT_EQ(passes, 2) << "the frame drew it already";
}

TEST_F(RenderTest, PngRoundTripKeepsEveryPixel) {
  Square(0.5f, -0.5f, 1, {0.2f, 0.6f, 0.9f, 1});
  const Image frame = Frame();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("rw_render_test_" + std::to_string(::getpid()) + ".png"))
                               .string();
  ASSERT_TRUE(WritePng(path, frame));
  const auto back = ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 800);
  EXPECT_EQ(back->rgba, frame.rgba);
  test::ExpectErrorLine("cannot write '/nonexistent-folder/x.png'");
  test::ExpectErrorLine("cannot read '/nonexistent-folder/x.png'");
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", frame));
  EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png").has_value());
  EXPECT_FALSE(DecodePng("not a png").has_value());
}

TEST_F(RenderTest, NoMainCameraClearsToBlack) {
  Square(0, 0, 8, {1, 1, 1, 1});
  engine.Destroy(engine.main_camera());
  engine.RunFrame(1.0 / 60);
  EXPECT_EQ(PixelAt(Frame(), 400, 240), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace rw
