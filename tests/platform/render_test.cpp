// The frame drawn by the software renderer: the camera's mapping, layers
// and order, blending and tints, the line pass, captures and PNGs, the
// window without a GPU (window_software.h), and a whole scene against its
// golden image.

#include "platform/render_software.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "engine/behaviour.h"
#include "engine/material.h"
#include "engine/render_geometry.h"
#include "platform/desktop/render_draw.h"
#include "platform/desktop/window_software.h"
#include "platform/png.h"
#include "platform/sha256.h"
#include "platform/texture_loader.h"
#include "support/engine_fixture.h"
#include "support/golden_image.h"
#include "support/run_game.h"
#include "support/sanitizers.h"

#include <SDL.h>
#include <random>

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

// The limbs and ropes go with the figure: over the scenery and the
// segments, under the head and under all the page shows.
TEST_F(RenderTest, LinePassDrawsOverTheSceneAndUnderTheFigureAndThePage) {
  auto* pass = engine.CreateObject("lines")->AddBehaviour<LinePass>();
  Material material(FindShader("Lines/Colored Blended2"));
  pass->draw = [&](Immediate& gl) {
    gl.SetPass(material);
    gl.Begin(PrimitiveMode::Quads);
    gl.SetColor({1, 1, 1, 1});
    for (Vec3 v : {Vec3{-4, 0.1f, 0}, Vec3{-4, -0.1f, 0}, Vec3{4, -0.1f, 0}, Vec3{4, 0.1f, 0}})
      gl.Vertex(v);
    gl.End();
  };
  const struct {
    const char* layer;
    int order;
    bool over_lines;
  } cases[] = {{"Background", 99, false}, {"Default", 0, false}, {"Scene", 99, false},
               {"Figure", -99, true},     {"UI", 0, true},       {"Window", 0, true},
               {"Popup", 0, true}};
  const int count = static_cast<int>(std::size(cases));
  for (int i = 0; i < count; ++i)
    Square(-3.5f + 7.0f * static_cast<float>(i) / (count - 1), 0, 0.5f, {0, 0, 1, 1},
           cases[i].layer, cases[i].order);
  const Image frame = Frame();
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(std::lround(400 + 100 * (-3.5f + 7.0f * i / (count - 1))));
    EXPECT_EQ(PixelAt(frame, x, 240), cases[i].over_lines ? (Rgb{0, 0, 255}) : (Rgb{255, 255, 255}))
        << cases[i].layer << (cases[i].over_lines ? " covers the rope" : " is under the rope");
  }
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

// A window wider or taller than the stage (resized, full screen) shows the
// stage letterboxed: the camera's background fills the stage only, and the
// bars keep the black the window cleared them to.
TEST_F(RenderTest, ALetterboxedWindowKeepsItsBarsBlack) {
  engine.main_camera()->camera()->background = {0.2f, 0.4f, 0.6f, 1};
  const struct {
    int w, h;
    int bar_x, bar_y;  // a pixel of a bar
  } windows[] = {{1000, 480, 50, 240}, {800, 600, 400, 30}};
  for (const auto& c : windows) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    SDL_RenderSetLogicalSize(sdl, 800, 480);
    {
      FrameDrawer drawer(sdl);
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
      SDL_RenderClear(sdl);
      drawer.Draw(engine, 800, 480);
      SDL_RenderFlush(sdl);
    }
    const Image picture{c.w, c.h,
                        std::vector<std::uint8_t>(static_cast<std::uint8_t*>(surface->pixels),
                                                  static_cast<std::uint8_t*>(surface->pixels) +
                                                      static_cast<std::size_t>(c.h) * c.w * 4)};
    EXPECT_EQ(PixelAt(picture, c.bar_x, c.bar_y), (Rgb{0, 0, 0})) << "a bar";
    EXPECT_EQ(PixelAt(picture, c.w / 2, c.h / 2), (Rgb{51, 102, 153})) << "the stage";
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
}

// A window without a GPU shows the game's own picture: the stage drawn by
// the software renderer at the size it has in the window, the same bytes
// as a headless picture of that size (in the window surface's channel
// order), black bars where the window's shape differs, and the mouse
// mapped back to the stage. SDL's off-screen driver gives the window.
TEST_F(RenderTest, AWindowWithoutAGpuShowsTheHeadlessPictureBetweenBlackBars) {
#if defined(ROPEWICK_HAS_LSAN)
  GTEST_SKIP() << "SDL's video driver is tested in the build without sanitizers";
#endif
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Image stripes{4, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 250, 200, 10, 128}};
  GameObject* picture = Square(0.5f, -0.4f, 1.7f, {1, 1, 1, 1});
  picture->renderer()->texture = engine.textures().Add(stripes, "stripes");
  Square(-1.1f, 0.6f, 0.9f, {0.2f, 0.7f, 0.9f, 0.6f});
  engine.main_camera()->camera()->background = {0.3f, 0.2f, 0.1f, 1};
  const struct {
    int w, h;            // the window
    int vx, vy, vw, vh;  // the stage in it
  } windows[] = {{800, 480, 0, 0, 800, 480},
                 {1000, 480, 100, 0, 800, 480},
                 {800, 600, 0, 60, 800, 480},
                 {1600, 960, 0, 0, 1600, 960},
                 {1300, 700, 66, 0, 1167, 700}};
  for (const auto& c : windows) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, c.w, c.h, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
      SoftwareWindow shown(window, 800, 480);
      ASSERT_TRUE(shown.ok());
      engine.SetRenderBackend(&shown);
      engine.RunFrame(1.0 / 60);
      engine.SetRenderBackend(&renderer);
      const SDL_Surface* s = SDL_GetWindowSurface(window);
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(s->w, c.w);
      const Image expected = SoftwareRenderer(c.vw, c.vh).Capture(engine);
      const bool blue_first = s->format->Bmask == 0xFF;
      int wrong = 0;
      for (int y = 0; y < c.h && wrong < 3; ++y)
        for (int x = 0; x < c.w && wrong < 3; ++x) {
          const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
          const Rgb got = blue_first ? Rgb{p[2], p[1], p[0]} : Rgb{p[0], p[1], p[2]};
          const bool stage = x >= c.vx && x < c.vx + c.vw && y >= c.vy && y < c.vy + c.vh;
          const Rgb want = stage ? PixelAt(expected, x - c.vx, y - c.vy) : Rgb{0, 0, 0};
          if (got != want) {
            ++wrong;
            ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << got << ", expected " << want;
          }
        }
      const StageMapping& m = shown.mapping();
      EXPECT_NEAR(m.StageX(static_cast<float>(c.vx + c.vw / 2)), 400, 1);
      EXPECT_NEAR(m.StageY(static_cast<float>(c.vy + c.vh)), 480, 1);
    }
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The headless picture of a whole scene is its golden image: a table of
// sprites (whole and fractional positions, scales, flips, mirroring,
// rotation, fading, tints, across the target's edges) and the line pass's
// quads, fringes and lines, over each other; then seeded random scenes,
// whose pictures are known by their hashes.
TEST_F(RenderTest, TheHeadlessPictureOfAWholeSceneIsItsGoldenImage) {
  std::mt19937 gen(99);
  auto image = [&](int w, int h, bool opaque) {
    Image im{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < im.rgba.size(); ++i)
      im.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 && opaque ? 255 : gen() % 256);
    for (std::size_t i = 3; !opaque && i < im.rgba.size(); i += 12)
      im.rgba[i] = (i / 12) % 2 ? 0 : 255;
    return engine.textures().Add(im);
  };
  // Drawn by a mirrored sprite only; and one whose pixels could not be
  // had, drawn in flat colour (made without `gen`, which the random scenes
  // go on with).
  Image stripes{13, 9, std::vector<std::uint8_t>(13 * 9 * 4)};
  for (std::size_t i = 0; i < stripes.rgba.size(); ++i)
    stripes.rgba[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 37 % 256);
  const TextureId striped = engine.textures().Add(stripes);
  const TextureId bare = engine.textures().Add(Image{20, 10, {}});
  const TextureId images[] = {0,
                              image(37, 23, true),
                              image(16, 16, false),
                              image(200, 120, true),
                              image(3, 90, false),
                              striped,
                              bare};
  struct Sprite {
    const char* what;
    float x, y;  // pixels of the centre
    float w, h;  // pixels
    int image;   // of images[]
    float degrees = 0;
    Color color{1, 1, 1, 1};
    bool flip_y = false;
    float scale_x = 1;
  };
  const Sprite table[] = {
      {"whole pixels, one to one", 100.5f, 60.5f, 37, 23, 1},
      {"fractional offset", 160.37f, 61.81f, 37, 23, 1},
      {"scaled up", 260.2f, 80.6f, 111, 69, 1},
      {"scaled down", 380.9f, 60.1f, 17.3f, 11.1f, 3},
      {"see-through, scaled", 470.25f, 70.75f, 41, 41, 2},
      {"flipped", 540.5f, 60.5f, 37, 23, 1, 0, {1, 1, 1, 1}, true},
      {"flipped, see-through", 600.3f, 70.2f, 30, 30, 2, 0, {1, 1, 1, 1}, true},
      {"mirrored by the scale", 680.4f, 60.6f, 37, 23, 1, 0, {1, 1, 1, 1}, false, -1},
      {"rotated", 120.3f, 200.7f, 90, 50, 3, 30},
      {"rotated, see-through", 250.8f, 200.1f, 60, 60, 2, -65},
      {"fading", 360.5f, 190.5f, 80, 60, 1, 0, {1, 1, 1, 0.4f}},
      {"tinted", 450.2f, 190.9f, 80, 60, 3, 0, {0.9f, 0.3f, 0.5f, 1}},
      {"tinted and fading", 540.7f, 200.3f, 80, 60, 2, 0, {0.2f, 0.8f, 0.6f, 0.7f}},
      {"flat colour, fading", 640.1f, 190.4f, 70, 40, 0, 0, {0.1f, 0.5f, 0.9f, 0.5f}},
      {"flat colour, rotated", 730.6f, 200.2f, 50, 50, 0, 45, {0.9f, 0.9f, 0.1f, 1}},
      {"across the left edge, scaled", 10.4f, 330.3f, 90, 40, 1},
      {"across the top edge, see-through", 300.3f, 5.2f, 60, 30, 2},
      {"across the bottom-right corner", 790.6f, 470.7f, 80, 60, 3},
      {"across the right edge, fading", 795.1f, 330.8f, 50, 50, 1, 0, {1, 1, 1, 0.6f}},
      {"a thin strip", 200.5f, 400.5f, 3, 90, 4},
      {"wider than the target", 400.25f, 440.5f, 1200.5f, 20, 3},
      {"a whole-target backdrop", 400.5f, 240.25f, 802, 481, 3, 0, {1, 1, 1, 0.3f}},
      {"mirrored, an image drawn only so", 720.3f, 130.6f, 39, 27, 5, 0, {1, 1, 1, 1}, false, -1},
      {"an image without its pixels", 60.5f, 260.5f, 30, 20, 6, 0, {0.8f, 0.4f, 0.2f, 0.9f}},
  };
  auto add = [&](const Sprite& s, int order) {
    GameObject* o = engine.CreateObject(s.what);
    o->SetLocalPosition({(s.x - 400) / 100, (240 - s.y) / 100, 0});
    o->SetLocalRotation(s.degrees);
    o->SetLocalScale({s.scale_x, 1, 1});
    SpriteRenderer& r = o->AddRenderer();
    r.size = {s.w / 100, s.h / 100};
    r.texture = images[s.image];
    r.color = s.color;
    r.flip_y = s.flip_y;
    r.sorting_order = order;
    return o;
  };
  std::vector<GameObject*> objects;
  for (const Sprite& s : table) objects.push_back(add(s, static_cast<int>(objects.size())));
  auto* pass = engine.CreateObject("lines")->AddBehaviour<LinePass>();
  Material material(FindShader("Lines/Colored Blended2"));
  std::vector<std::pair<Vec2, Vec2>> bars = {
      {{-3.1f, -1.2f}, {-1.3f, -0.4f}},  // slanted
      {{-0.5f, -2}, {-0.5f, 1}},         // upright: an axis-aligned quad
      {{0.2f, 0.3f}, {2.9f, 0.3f}},      // level
      {{1.3f, -2.2f}, {3.5f, 1.9f}},     // steep, across the edge
  };
  pass->draw = [&](Immediate& gl) {
    gl.SetPass(material);
    gl.Begin(PrimitiveMode::Quads);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const auto [a, b] = bars[i];
      const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      const float nx = -dy / len * 0.06f, ny = dx / len * 0.06f;
      gl.SetColor(i % 2 ? Color{0.9f, 0.2f, 0.1f, 1} : Color{0.1f, 0.3f, 0.9f, 0.6f});
      gl.Quad({a.x + nx, a.y + ny, 0}, {a.x - nx, a.y - ny, 0}, {b.x - nx, b.y - ny, 0},
              {b.x + nx, b.y + ny, 0});
    }
    gl.End();
    gl.Begin(PrimitiveMode::Lines);
    for (std::size_t i = 0; i < bars.size(); ++i) {
      gl.SetColor({0.2f, 1, 0.3f, i % 2 ? 1.0f : 0.5f});
      gl.Vertex({bars[i].first.y, bars[i].first.x, 0});
      gl.Vertex({bars[i].second.y, bars[i].second.x, 0});
    }
    gl.Vertex({-3.5f, 2.1f, 0});  // level and upright lines
    gl.Vertex({3.5f, 2.1f, 0});
    gl.Vertex({3.7f, -2.3f, 0});
    gl.Vertex({3.7f, 2.3f, 0});
    gl.End();
  };
  {
    const std::string diff = test::GoldenImageDifference(Frame(), "headless_table");
    EXPECT_TRUE(diff.empty()) << diff;
  }
  // Random scenes: every kind of case at random places, sizes and angles.
  // (SHA-256 of the RGBA pixels; a failure keeps the picture, see
  // support/golden_image.h for when to change them.)
  const char* const kSceneHashes[] = {
      "42c2eec4727ebbe156b3bd8520564fd5bbf3ffb7c88ae0796784f05998065ba8",
      "ba3ca7e4250bfd384565daf93984c925b686521b069f3a751564dbe6ad509a84",
      "62afe08ac205bb40289e7613147d02d85673a8088aff78d8a143c7d711f8f45e",
      "c603ef90a8e5348b0a9431aa8705d2dad7fab77ef75614a55a2d48168c4f6d5c",
      "dd3aa16ef433e8423fed61cdb7294e0b2bc7dd2ec26578f58d70ba17cd29b7a9",
      "0a51851be2e7568300bf7393688a0051368402da1e7eadca6a087f4f6a0fb3a1",
  };
  std::uniform_real_distribution<float> unit(0, 1);
  for (int scene = 0; scene < 6; ++scene) {
    SCOPED_TRACE("random scene " + std::to_string(scene));
    for (GameObject* o : objects) engine.Destroy(o);
    objects.clear();
    for (int k = 0; k < 40; ++k) {
      Sprite s{"random",
               unit(gen) * 900 - 50,
               unit(gen) * 580 - 50,
               2 + unit(gen) * 200,
               2 + unit(gen) * 150,
               static_cast<int>(gen() % 5)};
      if (unit(gen) < 0.3f) s.degrees = unit(gen) * 360;
      if (unit(gen) < 0.3f)
        s.color = {unit(gen), unit(gen), unit(gen), unit(gen) < 0.5f ? 1 : unit(gen)};
      s.flip_y = unit(gen) < 0.15f;
      if (unit(gen) < 0.1f) s.scale_x = -1;
      if (unit(gen) < 0.3f) {  // on whole or half pixels
        s.x = std::round(s.x * 2) / 2;
        s.w = std::round(s.w);
      }
      objects.push_back(add(s, k));
    }
    for (auto& [a, b] : bars) {
      a = {unit(gen) * 8 - 4, unit(gen) * 5 - 2.5f};
      b = unit(gen) < 0.3f ? Vec2{a.x, unit(gen) * 5 - 2.5f}
                           : Vec2{unit(gen) * 8 - 4, unit(gen) * 5 - 2.5f};
    }
    const Image picture = Frame();
    const auto digest = Sha256(std::string(picture.rgba.begin(), picture.rgba.end()));
    const std::string hash = ToHex(digest.data(), digest.size());
    const std::string kept = (std::filesystem::temp_directory_path() /
                              ("ropewick-golden-scene-" + std::to_string(scene) + ".png"))
                                 .string();
    EXPECT_EQ(hash, kSceneHashes[scene])
        << "the picture is kept in " << (WritePng(kept, picture) ? kept : "(not kept)");
  }
}

TEST_F(RenderTest, NoMainCameraClearsToBlack) {
  Square(0, 0, 8, {1, 1, 1, 1});
  engine.Destroy(engine.main_camera());
  engine.RunFrame(1.0 / 60);
  EXPECT_EQ(PixelAt(Frame(), 400, 240), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace rw
