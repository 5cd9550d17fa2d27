// The game's sound clips, as the synthesizer makes them.

#include "sound/game_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/synth.h"

namespace rw {
namespace {

class SynthTest : public ::testing::Test {
 protected:
  SynthTest() { RegisterGameSounds(); }
};

TEST_F(SynthTest, TheGameHasItsFiveClipsInTheOrderTheyAreMade) {
  RegisterGameSounds();  // twice adds nothing
  EXPECT_EQ(SynthClipNames(),
            (std::vector<std::string>{"shoot", "bubble", "new_record", "game_over", "music"}));
}

TEST_F(SynthTest, EveryClipIsAudibleBoundedAndStable) {
  for (const std::string& name : SynthClipNames()) {
    SCOPED_TRACE(name);
    const ClipRef clip = SynthClip(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sample_rate, kSynthSampleRate);
    EXPECT_GT(clip->seconds(), 0.05);
    EXPECT_LT(clip->seconds(), 12.0);
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    // Ends fade to silence, so a clip (or the music's loop seam) never clicks.
    EXPECT_LT(std::fabs(clip->samples().front()), 0.02f);
    EXPECT_LT(std::fabs(clip->samples().back()), 0.02f);
    EXPECT_EQ(SynthClip(name), clip);  // made once
  }
  EXPECT_EQ(SynthClip("nothing"), nullptr);
}

// The browser makes the clips a part at a time between frames; a tap may
// come before all parts are made, and the mixer then makes the rest at once.
TEST_F(SynthTest, AClipMadeInPartsIsTheClipMadeAtOnce) {
  for (const std::string& name : SynthClipNames()) {
    SCOPED_TRACE(name);
    const std::vector<float> whole = NewSynthClip(name)->samples();
    std::size_t parts = 0;
    for (const ClipRef clip = NewSynthClip(name); clip->MakePart();) ++parts;
    EXPECT_GE(parts, name == "music" ? 50u : 1u) << "a part is a voice, not the whole clip";
    struct Case {
      const char* what;
      std::size_t made;  // parts made before the samples are asked for
    } cases[] = {{"made at once", 0},
                 {"one part first", 1},
                 {"half first", parts / 2},
                 {"every part first", parts + 1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const ClipRef clip = NewSynthClip(name);
      for (std::size_t i = 0; i < c.made; ++i) clip->MakePart();
      EXPECT_EQ(clip->ready(), c.made > parts);
      ASSERT_EQ(clip->samples().size(), whole.size());
      EXPECT_TRUE(clip->samples() == whole) << "the same samples, bit for bit";
      EXPECT_FALSE(clip->MakePart()) << "nothing is left to make";
    }
  }
  EXPECT_EQ(NewSynthClip("nothing"), nullptr);
}

}  // namespace
}  // namespace rw
