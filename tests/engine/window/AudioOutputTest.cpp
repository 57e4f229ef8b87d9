// The window's sound follows the audio model: volumes, blips, the engine note; silent without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/EngineNote.h"
#include "engine/core/World.h"
#include "engine/window/AudioOutput.h"

using namespace engine;

namespace {

// Steps a world with audio sources, then lets AudioOutput derive a mix of volumes, pitch and blips
// from it, with no device opened. The mixer's global volume and the engine note reach the output
// as services of the world. The order matters: the world's frame comes first, then update(), whose
// results the tests read. The synth test at the end works apart from the world and checks the
// samples rendered from a mix.
class AudioTest : public ::testing::Test {
 protected:
  // Both services exist by now, since member initialisers run before the constructor's body.
  AudioTest() {
    world.setService(mixer);
    world.setService(note);
  }
  // Makes a source on an object of its own and leaves it stopped, so a test decides when play() is
  // called. The world owns the component behind the reference.
  AudioSource& source(const std::string& name, const std::string& clip, float volume) {
    auto& s = world.createObject(name).addComponent<AudioSource>();
    s.clip = clip;
    s.volume = volume;
    return s;
  }
  // The 0 says that no button was clicked in the window. Tests that need clicks call update
  // themselves.
  void frame(double dt = 1.0 / 60.0) {
    world.frame(dt);
    out.update(world, 0);
  }
  World world{WorldConfig{"", 1}};
  std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
  std::shared_ptr<EngineNote> note = std::make_shared<EngineNote>("Player");
  AudioOutput out;  // never opened: the model is followed all the same
};

TEST_F(AudioTest, MusicFollowsItsSourceAndTheGlobalVolume) {
  auto& music = source("BackGroundMusic", "music", 0.8f);
  frame();
  EXPECT_FLOAT_EQ(out.mix().musicVolume, 0.0f) << "not playing yet";
  music.play();
  frame();
  EXPECT_FLOAT_EQ(out.mix().musicVolume, 0.8f);
  mixer->setGlobalVolume(0.5f);
  frame();
  // Source volume times global volume: 0.8 * 0.5 = 0.4. Muting then takes it to zero although the
  // source still plays.
  EXPECT_FLOAT_EQ(out.mix().musicVolume, 0.4f);
  music.mute = true;
  frame();
  EXPECT_FLOAT_EQ(out.mix().musicVolume, 0.0f);
}

TEST_F(AudioTest, EachPlayOfAClipIsOneBlipAndWindowClicksFillIn) {
  auto& click = source("ButtonClickSound", "click", 1.0f);
  frame();
  EXPECT_EQ(out.blipsThisFrame(), 0);
  click.play();
  click.play();
  frame();
  EXPECT_EQ(out.blipsThisFrame(), 1) << "one blip a frame per source";
  frame();
  EXPECT_EQ(out.blipsThisFrame(), 0);
  world.frame(1.0 / 60.0);
  out.update(world, 1);  // a button clicked in the window with no sound of its own
  EXPECT_EQ(out.blipsThisFrame(), 1);
  click.play();
  world.frame(1.0 / 60.0);
  out.update(world, 1);  // the button's own sound is enough
  // One play and one window click give one blip, not two: the window's click fills in when no
  // source has sounded.
  EXPECT_EQ(out.blipsThisFrame(), 1);
}

TEST_F(AudioTest, TheEngineNoteRisesWithThePlayersSpeedUnlessTheGameSetsIt) {
  frame();
  EXPECT_FLOAT_EQ(out.mix().engineVolume, 0.0f) << "no player, no engine";
  GameObject& car = world.createObject("Car");
  car.setTag("Player");
  frame();
  EXPECT_NEAR(out.mix().enginePitch, 1.0f, 1e-3);
  EXPECT_NEAR(out.mix().engineVolume, 0.35f, 1e-6);
  for (int i = 0; i < 60; ++i) {
    // Half a unit in 1/60 s is 30 units a second. A full second of such steps gives the followed
    // speed time to settle near 30.
    car.transform().translate({0, 0, 0.5f});  // 30 m/s
    frame();
  }
  EXPECT_NEAR(note->followedSpeed(), 30.0f, 0.5f);
  // The pitch is 1 at rest and gains 1 for each 25 m/s, so 30 m/s gives 2.2.
  EXPECT_NEAR(out.mix().enginePitch, 1.0f + 30.0f / 25.0f, 0.03f);
  const float fast = AudioSynth::engineFrequency(out.mix().enginePitch);
  EXPECT_GT(fast, AudioSynth::engineFrequency(1.0f));

  // A pitch set by the game replaces the one from speed, which would still be near 2.2 here.
  note->setPitch(1.5f);
  frame();
  EXPECT_FLOAT_EQ(out.mix().enginePitch, 1.5f);
  note->setMuted(true);
  frame();
  EXPECT_FLOAT_EQ(out.mix().engineVolume, 0.0f);
  note->setMuted(false);

  auto& own = car.addComponent<AudioSource>();
  own.clip = "engine";
  own.volume = 0.6f;
  own.play();
  mixer->setGlobalVolume(0.5f);
  frame();
  // The source's 0.6 times the global 0.5, in place of the 0.35 heard for a car without an engine
  // source.
  EXPECT_FLOAT_EQ(out.mix().engineVolume, 0.3f) << "the car's own engine source decides";
  world.time().timeScale = 0.0;
  frame();
  EXPECT_FLOAT_EQ(out.mix().engineVolume, 0.0f) << "quiet while the game stands still";
}

TEST_F(AudioTest, TheFollowedVehiclesRevsSetTheNoteAndOtherVehiclesAreNotHeard) {
  GameObject& car = world.createObject("Car");
  car.setTag("Player");
  GameObject& rival = world.createObject("Rival");
  frame();
  note->feedRevs(rival, 1.0f);
  note->feedRevs(car, 0.5f);
  out.update(world, 0);
  // Half revs give 1 + 1.6 * 0.5 = 1.8. The rival is fed full revs first, which would give 2.6 if
  // they were taken.
  EXPECT_NEAR(out.mix().enginePitch, 1.0f + 1.6f * 0.5f, 1e-5) << "the player's revs, not the rival's";
  note->feedRevs(rival, 1.0f);
  out.update(world, 0);
  // The earlier feed of 0.5 is used up by the first update, and the car stands still, so the pitch
  // falls back to 1.
  EXPECT_NEAR(out.mix().enginePitch, 1.0f, 1e-3) << "a frame without the player's feed follows its speed";
  EXPECT_EQ(EngineNote().followedTag(), "");
  // The new note replaces the fixture's as the world's service, so the car tagged as player is no
  // longer followed.
  world.setService(std::make_shared<EngineNote>());
  frame();
  EXPECT_FLOAT_EQ(out.mix().engineVolume, 0.0f) << "a note that follows no tag is silent";
}

TEST(AudioSynthTest, SilentMixIsSilenceAndVolumesGlide) {
  AudioSynth synth(48000);
  // Two interleaved channels: 4800 frames need 9600 floats and last 0.1 s at 48000 Hz.
  std::vector<float> buf(2 * 4800);
  synth.render(buf.data(), 4800, AudioMix{});
  for (float s : buf) EXPECT_EQ(s, 0.0f);
  AudioMix loud{1.0f, 2.0f, 1.0f};
  synth.render(buf.data(), 4800, loud);
  // The volume climbs from silence instead of jumping to the new mix, so the first sample is still
  // near zero.
  EXPECT_LT(std::abs(buf[0]), 0.01f) << "no click at the start";
  float peak = 0;
  for (float s : buf) peak = std::max(peak, std::abs(s));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LE(peak, 1.0f);
  synth.blip(1.0f);
  std::vector<float> longer(2 * 14400);
  synth.render(longer.data(), 14400, AudioMix{});
  float tail = 0;
  // Looks at one channel of the last 800 frames, about 17 ms, once the blip and the fade have had
  // most of the 0.3 s to die away.
  for (int i = 13600; i < 14400; ++i) tail = std::max(tail, std::abs(longer[2 * i]));
  EXPECT_LT(tail, 0.01f) << "the blip and the faded sounds are over after 0.3 s";
}

}  // namespace
