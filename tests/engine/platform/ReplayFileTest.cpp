// Replay files: what is written is read back whole; damaged, truncated and foreign files are
// refused with a message; writes leave the old file or the new one, never a part.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/Random.h"
#include "engine/platform/ReplayFile.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a run whose parts agree with each other, as decode() demands. For 500 steps that is 601
// frames, finish frame 600, finish step 500 and checkpoints at 50, 51 and 300. Tests that need a
// refusal spoil one part of it, so a change to one count here has to be carried through to the
// others.
ReplayData sampleRun(std::size_t steps = 500) {
  ReplayData d;
  d.gameVersion = "9.9.9";
  // The largest unsigned 64-bit value, which would not survive a trip through a signed or a
  // floating-point number.
  d.seed = 18446744073709551615ull;
  d.scene = "Game";
  d.level = 3;
  d.vehicle = 2;
  d.paint = 4;
  d.windowColor = 1;
  d.time = 12.5;
  d.unscaledTime = 13.25;
  d.fixedTime = 12.48;
  d.frameCount = 795;
  Random r(7);
  // One draw moves the generator on, so the stored state differs from that of a newly seeded one.
  r.value();
  d.random = r.state();
  // The last value is the smallest 32-bit integer, written as a subtraction because 2147483648 by
  // itself does not fit an int.
  d.settings = {{"TotalPoints", 700}, {"CurrentLevel", 3}, {"Negative", -2147483647 - 1}};
  d.classValues = {{"RaceModeIGM.restartFirstTime", 1}};
  for (std::size_t i = 0; i < steps; ++i) {
    d.steps.push_back({1.0f, 0.0f, std::sin(static_cast<float>(i) * 0.1f), i % 50 == 0 ? 2.0f : 0.0f});
    if (i % ReplayData::kPoseEvery == 0) d.poses.push_back({float(i), 1.5f, -float(i), 1, 0, 0, 0});
  }
  // Whole intervals only: the division drops an unfinished one at the end, and decode() refuses a
  // run with a hash too few.
  for (std::size_t i = 0; i < steps / ReplayData::kStepsPerHash; ++i)
    d.hashes.push_back(0x9e3779b97f4a7c15ull * (i + 1));
  // Multiplied before it is divided, so 500 steps give 600 and then 601 frames, and 50 steps give
  // 61.
  const std::size_t frames = steps * 6 / 5 + 1;
  d.frameDts.assign(frames, 1.0 / 60.0);
  // In rising order of frame, which decode() checks. There have to be four, since a later case
  // swaps the first with the last.
  d.events = {{0, ReplayEvent::Kind::Click, "Canvas/SkipButton"},
              {1, ReplayEvent::Kind::Autopilot, "on"},
              {2, ReplayEvent::Kind::Held, "accelerate"},
              {9, ReplayEvent::Kind::PointerDrag, "", 100.5f, 20.0f, -3.0f, 4.0f}};
  d.checkpoints = {std::uint32_t(steps / 10), std::uint32_t(steps / 10 + 1), std::uint32_t(steps * 3 / 5)};
  d.outcome = "complete";
  d.finishFrame = static_cast<std::uint32_t>(frames - 1);
  d.finishStep = static_cast<std::uint32_t>(steps);
  d.points = 600;
  return d;
}

std::string refusal(const std::string& bytes) {
  // Starts from a filled run of another length instead of an empty one, so that even a single
  // field taken over from the refused bytes would show in the comparison.
  ReplayData out = sampleRun(50);
  const ReplayData before = out;
  std::string why;
  EXPECT_FALSE(ReplayFile::decode(bytes, out, &why));
  EXPECT_EQ(out, before) << "a refused file leaves the data as it was";
  return why;
}

// Goes through memory first and then through the disk, so a failure tells whether the format or
// the file handling is to blame.
TEST(ReplayFileTest, WhatIsWrittenIsReadBackWhole) {
  const ReplayData run = sampleRun();
  ReplayData back;
  std::string why;
  ASSERT_TRUE(ReplayFile::decode(ReplayFile::encode(run), back, &why)) << why;
  EXPECT_EQ(back, run);

  testing_support::TempDir dir;
  const fs::path file = dir / "replays" / "run.replay";  // the folder is made on the way
  ASSERT_TRUE(ReplayFile::write(file, run, &why)) << why;
  ReplayData read;
  ASSERT_TRUE(ReplayFile::read(file, read, &why)) << why;
  EXPECT_EQ(read, run);
  // The data goes to this name first, and a finished write must not leave it behind.
  EXPECT_FALSE(fs::exists(file.string() + ".partial"));
}

TEST(ReplayFileTest, TruncatedDamagedAndForeignBytesAreRefused) {
  const std::string good = ReplayFile::encode(sampleRun());
  std::string flipped = good;
  // Turns over a single bit in the middle and keeps the length, so the sizes in the header still
  // fit and only the checksum can notice.
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x20);
  std::string otherFormat = good;
  // The name "AEROREPLAY" fills bytes 0 to 9, so byte 10 is the first one of the format number.
  otherFormat[10] = 7;
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"a scene file", "{\"scene\": \"Game\", \"objects\": []}", "not a replay file"},
      {"only the name", "AEROREPLAY", "not a replay file"},
      {"header only", good.substr(0, 24), "truncated"},
      {"half", good.substr(0, good.size() / 2), "truncated"},
      {"last byte missing", good.substr(0, good.size() - 1), "truncated"},
      {"a byte too many", good + "x", "past its end"},
      {"one bit flipped", flipped, "checksum"},
      {"another format", otherFormat, "another file format"},
  };
  for (const Case& c : cases) EXPECT_NE(refusal(c.bytes).find(c.says), std::string::npos) << c.name;
}

// Records whose checksum is right but whose content is not sound: written by a faulty or hostile
// program, they are refused all the same.
// A record of lists inside lists a hundred thousand deep, behind a sound header and checksum,
// is refused without reading it (reading it ran the stack out).
TEST(ReplayFileTest, ARecordNestedTooDeepIsRefused) {
  // Only the first 12 bytes of this sound file are used below. The rest of the header and the
  // record are built by hand.
  const std::string good = ReplayFile::encode(sampleRun());
  const std::string raw(100000, '\x81');  // a list of one, again and again
  // The bound is the worst case. compress2() replaces it with the length really used, and the
  // buffer is cut to that length before its size and checksum are taken.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 1);
  packed.resize(size);
  std::string file = good.substr(0, 12);  // the file's magic and format
  // Writes the lowest byte first on every machine: 0x01020304 becomes 04 03 02 01.
  auto put = [&file](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
  };
  // The header goes on with the packed size, the unpacked size and the checksum of the packed
  // bytes, which brings it from 12 to 24 bytes. All three are right, so the refusal must come from
  // the nesting.
  put(static_cast<std::uint32_t>(packed.size()));
  put(static_cast<std::uint32_t>(raw.size()));
  put(static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
  const std::string why = refusal(file + packed);
  EXPECT_NE(why.find("nests too deep"), std::string::npos) << why;
}

// The run is spoiled before it is encoded, so the checksum fits the spoiled content and only the
// checks on the content are left to refuse it. For example, the finish frame becomes 601 where 600
// is the last one, or 499 inputs stand against a finish step of 500.
TEST(ReplayFileTest, SoundChecksumsOverUnsoundRecordsAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(ReplayData&);
    const char* says;
  } cases[] = {
      {"a frame time that is not a number", [](ReplayData& d) { d.frameDts[3] = std::nan(""); }, "frame time"},
      {"a negative frame time", [](ReplayData& d) { d.frameDts[3] = -0.01; }, "frame time"},
      {"an infinite steer", [](ReplayData& d) { d.steps[7].steer = std::numeric_limits<float>::infinity(); },
       "driving input"},
      {"a finish past the frames", [](ReplayData& d) { d.finishFrame = static_cast<std::uint32_t>(d.frameDts.size()); },
       "finish frame"},
      {"fewer inputs than steps", [](ReplayData& d) { d.steps.pop_back(); }, "finish step"},
      {"a missing hash", [](ReplayData& d) { d.hashes.pop_back(); }, "hashes"},
      {"an unknown outcome", [](ReplayData& d) { d.outcome = "won"; }, "outcome"},
      {"a foreign random state", [](ReplayData& d) { d.random = "1 2 3"; }, "random state"},
      {"events out of order", [](ReplayData& d) { std::swap(d.events[0], d.events[3]); }, "out of order"},
      {"an event past the end", [](ReplayData& d) { d.events.back().frame = 1u << 30; }, "past the last frame"},
      {"a checkpoint after the finish", [](ReplayData& d) { d.checkpoints.push_back(d.finishStep + 1); }, "checkpoint"},
      {"a pose that is not a number", [](ReplayData& d) { d.poses[2].py = std::nanf(""); }, "pose"},
      {"no frames",
       [](ReplayData& d) {
         d.frameDts.clear();
         // The events go as well, otherwise they would lie past the last frame and the refusal
         // could name them instead of the finish frame.
         d.events.clear();
       },
       "finish frame"},
  };
  for (const Case& c : cases) {
    // A fresh run for each case, so that one case's damage does not reach the next.
    ReplayData d = sampleRun();
    c.spoil(d);
    const std::string why = refusal(ReplayFile::encode(d));
    EXPECT_NE(why.find("damaged"), std::string::npos) << c.name << ": " << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
  }
}

TEST(ReplayFileTest, AFailedWriteKeepsTheOldFileAndAPartialOneIsNeverRead) {
  testing_support::TempDir dir;
  const fs::path file = dir / "best.replay";
  std::string why;
  ASSERT_TRUE(ReplayFile::write(file, sampleRun(100), &why)) << why;
  // A crash mid-write leaves the temporary file: it is not the replay, and the next write replaces it.
  const std::string good = ReplayFile::encode(sampleRun(100));
  std::ofstream(file.string() + ".partial", std::ios::binary) << good.substr(0, good.size() / 3);
  ReplayData read;
  ASSERT_TRUE(ReplayFile::read(file, read, &why)) << why;
  EXPECT_EQ(read, sampleRun(100));
  // Two hundred steps instead of one hundred, so the read that follows can tell the new file from
  // the old one.
  ASSERT_TRUE(ReplayFile::write(file, sampleRun(200), &why)) << why;
  ASSERT_TRUE(ReplayFile::read(file, read, &why)) << why;
  EXPECT_EQ(read.steps.size(), 200u);
  EXPECT_FALSE(fs::exists(file.string() + ".partial"));

  // A folder in the way: an error naming it, and nothing written.
  fs::create_directories(dir / "taken.replay");
  EXPECT_FALSE(ReplayFile::write(dir / "taken.replay", sampleRun(100), &why));
  EXPECT_NE(why.find("taken.replay"), std::string::npos) << why;
  EXPECT_FALSE(ReplayFile::read(dir / "taken.replay", read, &why));
  EXPECT_FALSE(ReplayFile::read(dir / "missing.replay", read, &why));
  EXPECT_NE(why.find("missing.replay"), std::string::npos) << why;
}

TEST(ReplayFileTest, TheRandomStateContinuesTheSameDraws) {
  Random a(42);
  for (int i = 0; i < 10; ++i) a.value();
  // Seeded differently and not yet used, so the hundred equal draws below can come only from the
  // state taken over, which goes on at a's eleventh draw.
  Random b(1);
  ASSERT_TRUE(b.setState(a.state()));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000000), b.range(0, 1000000));
  const std::string before = b.state();
  EXPECT_FALSE(b.setState("not a state"));
  // A sound state with one more number behind it: the whole text has to fit, not just its
  // beginning. Neither refusal may move the generator.
  EXPECT_FALSE(b.setState(before + " 12"));
  EXPECT_EQ(b.state(), before);
}

}  // namespace
}  // namespace engine
