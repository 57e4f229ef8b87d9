// A recorded level run: what it started from, the player's input of every frame and fixed step,
// the bodies' state hashes and the finish; and the file it is kept in.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct GameTime;

// One thing the player did before a frame: a key, a held driving input, a pointer event, a
// button click (by object path), the driving bot switched. Applied in order before the frame it
// belongs to.
struct ReplayEvent {
  enum class Kind : std::uint8_t {
    KeyDown,
    KeyUp,
    Held,
    Released,
    Analog,
    Touches,
    PointerDown,
    PointerDrag,
    PointerUp,
    Click,
    Autopilot,  // the driving bot switched on ("on") or off: it takes the car's wheel as it did
  };
  std::uint32_t frame = 0;
  Kind kind = Kind::KeyDown;
  std::string text;                                // the key, the driving input or the button's path
  float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;  // analog value (x), touches (x), pointer
  bool operator==(const ReplayEvent&) const = default;
};

// What the player's vehicle was asked for in one fixed step (pedals, steering, nitro).
struct ReplayStep {
  float throttle = 0, brake = 0, steer = 0, nitro = 0;
  bool operator==(const ReplayStep&) const = default;
};

// A pose of the player's vehicle, every kPoseEvery fixed steps (the ghost drives along these).
struct ReplayPose {
  float px = 0, py = 0, pz = 0;
  float qw = 1, qx = 0, qy = 0, qz = 0;
  bool operator==(const ReplayPose&) const = default;
};

struct ReplayData {
  static constexpr int kPoseEvery = 5;      // fixed steps between two poses (0.1 s)
  static constexpr int kStepsPerHash = 50;  // fixed steps between two hashes (1 s of game time)

  // --- What the run is ---
  std::string gameVersion;
  std::uint64_t seed = 1;
  std::string scene;  // the mode's scene ("Game", "HurdelMode", "SecondMode", "DerbyMode", "BikeMode")
  int level = 0;
  int vehicle = 0;
  int paint = 0;
  int windowColor = 0;
  double frameDt = 1.0 / 60.0;  // the frame time of a headless run (informative)

  // --- Where it started: the clock and the draws of the run before the level loaded ---
  double timeScale = 1.0;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double fixedDeltaTime = 0.02;
  std::int64_t frameCount = 0;
  std::string random;                      // the generator's state
  std::map<std::string, int> settings;     // every setting
  std::map<std::string, int> classValues;  // the controllers' values that outlive a scene

  // --- The run ---
  std::vector<double> frameDts;            // one per frame, from the level's first frame
  std::vector<ReplayEvent> events;         // in frame order
  std::vector<ReplayStep> steps;           // the player's vehicle input, one per fixed step
  std::vector<std::uint64_t> hashes;       // every body's state after each kStepsPerHash steps
  std::vector<ReplayPose> poses;           // the player's vehicle after every kPoseEvery steps
  std::vector<std::uint32_t> checkpoints;  // the fixed step at which each checkpoint was passed

  // --- The finish ---
  // "complete" or "fail"; "cut" for a run its recorder stopped after a set time (a test's bound)
  std::string outcome;
  std::uint32_t finishFrame = 0;  // the frame whose end showed the result (index into frameDts)
  std::uint32_t finishStep = 0;   // fixed steps run up to then
  int points = 0;

  // The clock the run starts from: kept from the world's time before the level loads, and given
  // back to it when the run is played again.
  void keepClock(const GameTime& t);
  void restoreClock(GameTime& t) const;

  bool operator==(const ReplayData&) const = default;
};

class ReplayFile {
 public:
  // The largest replay we read, before and after unpacking: a day of frames fits well within.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;
  static constexpr std::size_t kMaxUnpackedBytes = 256u << 20;

  // The bytes of a replay file: a fixed header (name, format, sizes, checksum), then the
  // record as CBOR, deflated.
  static std::string encode(const ReplayData& data);
  // False, with a message for the player, for bytes that are not a whole, sound replay of our
  // format; data is then left as it was.
  static bool decode(const std::string& bytes, ReplayData& data, std::string* error);

  // Written safely: a temporary file beside it, flushed to the disk, then renamed over the
  // name, so a crash leaves the old file or the new one, never half of one.
  static bool write(const std::filesystem::path& file, const ReplayData& data, std::string* error);
  static bool read(const std::filesystem::path& file, ReplayData& data, std::string* error);
};

}  // namespace engine
