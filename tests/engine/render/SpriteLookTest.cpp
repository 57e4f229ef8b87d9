// Which glyph a sprite name gets: the words are tried in order, so names that contain more than
// one word must land on the one they mean.
#include <gtest/gtest.h>

#include "engine/render/gl/SpriteLook.h"

using engine::SpriteLook;
using G = SpriteLook::Glyph;

// Checks how a sprite's name alone decides its glyph, tint and roundness through SpriteLook::of,
// which needs no world or texture. The first test goes through names whose words compete, the
// second through lamps, which carry their meaning in the tint.
TEST(SpriteLookTest, NamesGetTheGlyphOfTheWordTheyMean) {
  // Several names hold a word that gives another name its glyph: "fuel_bar" shows Fuel but
  // "message_fuel_full" shows nothing, and the "off" in "controls_tilt_off" must not turn it into
  // SoundOff. Reordering the words can break these pairs.
  const std::pair<const char*, G> cases[] = {{"brake", G::Brake},
                                             {"accelerate", G::Accelerate},
                                             {"camera", G::Camera},
                                             {"reset", G::Restart},
                                             {"button_restartbtn", G::Restart},
                                             {"SoundOff", G::SoundOff},
                                             {"SoundOn", G::SoundOn},
                                             {"controls_tilt_off", G::Tilt},
                                             {"unselected_frame", G::None},
                                             {"message_checkpoint", G::None},
                                             {"message_fuel_full", G::None},
                                             {"fuel_bar", G::Fuel},
                                             {"nitro", G::Nitro},
                                             {"timer_plate", G::None},
                                             {"star_gold", G::Star}};
  for (const auto& [name, glyph] : cases) EXPECT_EQ(SpriteLook::of(name).glyph, glyph) << name;
}

TEST(SpriteLookTest, LampsAreDiscsLitInTheColourOfTheirName) {
  const SpriteLook red = SpriteLook::of("lamp_red"), green = SpriteLook::of("lamp_green"),
                   off = SpriteLook::of("lamp_off");
  EXPECT_TRUE(red.round && green.round && off.round);
  EXPECT_FALSE(SpriteLook::of("panel").round);
  EXPECT_GT(red.tint.r, 0.9f);
  EXPECT_LT(red.tint.g, 0.3f);
  EXPECT_GT(green.tint.g, 0.9f);
  EXPECT_LT(green.tint.r, 0.3f);
  // An unlit lamp stays a dark disc: its three channels together come to less than the one lit
  // channel of red or green.
  EXPECT_LT(off.tint.r + off.tint.g + off.tint.b, 0.6f);
  EXPECT_EQ(red.glyph, SpriteLook::Glyph::None);
}
