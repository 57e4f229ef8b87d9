// Packing and checking replay files; their safe writes.
#include "engine/platform/ReplayFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/GameTime.h"
#include "engine/core/Random.h"

namespace engine {

namespace {

// Turns a recorded run into one block of bytes and back, and moves that block to and from disk.
// Encoding builds a CBOR record, deflates it and puts a header with sizes and a checksum in front;
// decoding goes the other way and checks each layer before it opens the next. The numeric lists
// are copied as raw memory, so the byte order is pinned here. The field readers throw Bad at the
// first fault, and decode turns that into a message and false.
static_assert(std::endian::native == std::endian::little, "replay blobs are little-endian");

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr char kMagic[] = "AEROREPLAY";
// Leaves out the terminating zero of the literal: sizeof is 11, the name in the file has 10
// characters.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::uint8_t kFormat = 1;
// The name, a format byte, a zero byte and three 32-bit numbers: 10 + 2 + 12 = 24 bytes.
constexpr std::size_t kHeaderSize = kMagicSize + 2 + 3 * 4;
constexpr std::size_t kMaxText = 256;
constexpr std::size_t kMaxEntries = 100000;
constexpr std::size_t kMaxEvents = 10000000;

// The record nests three deep (the table, its lists, an event's fields); the parser goes one call
// deeper for each level, so a record nested deeper than this is refused before it is read, instead
// of running the stack out.
constexpr int kMaxDepth = 16;

// Reads a record's nesting only, stopping at the first level too deep or the first fault.
class NestingCheck : public nlohmann::json_sax<json> {
 public:
  // Tells a stop for depth from a stop for a parse fault, since sax_parse returns false for both.
  bool tooDeep = false;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return deeper(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return shallower(); }
  bool start_array(std::size_t) override { return deeper(); }
  bool end_array() override { return shallower(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool deeper() {
    // The 16th open level still passes; the 17th sets the flag, and the false returned ends the
    // parse, so no later call can clear it.
    tooDeep = ++depth_ > kMaxDepth;
    return !tooDeep;
  }
  bool shallower() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};

// Lowest byte first, whatever the host does: 0x01020304 is written as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

// Does no bounds check of its own: the caller must know that four bytes exist from that position
// on.
std::uint32_t getU32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned char matters where char is signed: a byte 0xFF would otherwise widen to
  // -1 and set all the higher bits too.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

template <class T>
json blob(const std::vector<T>& values) {
  // The memory layout of T becomes the file format. Adding or reordering a field in ReplayStep or
  // ReplayPose changes what the bytes of existing files mean.
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return json::binary(std::move(bytes));
}

json mapJson(const std::map<std::string, int>& m) {
  // Starts as an object so that an empty map is written as an empty table and not as null, which
  // intMap refuses.
  json o = json::object();
  for (const auto& [k, v] : m) o[k] = v;
  return o;
}

json eventsJson(const std::vector<ReplayEvent>& events) {
  json a = json::array();
  // readEvents takes these seven values by position, so the order must stay the same in both. The
  // kind goes in as a signed int, but CBOR stores a non-negative number as unsigned, which is what
  // the reader asks for.
  for (const ReplayEvent& e : events) a.push_back({e.frame, static_cast<int>(e.kind), e.text, e.x, e.y, e.dx, e.dy});
  return a;
}

// --- Reading: every field checked; the first problem is thrown as text -------------------------

struct Bad {
  std::string what;
};

// The reference points into the record passed in, so it is good only as long as that record lives.
const json& need(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) throw Bad{std::string("no ") + key};
  return *it;
}

double number(const json& o, const char* key, double lo, double hi) {
  const json& v = need(o, key);
  if (!v.is_number()) throw Bad{std::string(key) + " is not a number"};
  const double d = v.get<double>();
  // Both bounds are allowed values. NaN needs the isfinite test, because its comparisons with the
  // bounds are both false.
  if (!std::isfinite(d) || d < lo || d > hi) throw Bad{std::string(key) + " is out of range"};
  return d;
}

long long whole(const json& o, const char* key, long long lo, long long hi) {
  const json& v = need(o, key);
  if (!v.is_number_integer()) throw Bad{std::string(key) + " is not a whole number"};
  // Tested before the conversion to signed: 2^64 - 1 would turn into -1 there and pass as a level,
  // whose lower bound is -1.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<long long>::max()))
    throw Bad{std::string(key) + " is out of range"};
  const long long n = v.get<long long>();
  if (n < lo || n > hi) throw Bad{std::string(key) + " is out of range"};
  return n;
}

std::string text(const json& o, const char* key, std::size_t maxSize = kMaxText) {
  const json& v = need(o, key);
  if (!v.is_string()) throw Bad{std::string(key) + " is not a text"};
  std::string s = v.get<std::string>();
  // The limit counts bytes, so a text with multi-byte characters reaches it with fewer characters.
  if (s.size() > maxSize) throw Bad{std::string(key) + " is too long"};
  return s;
}

template <class T>
std::vector<T> fromBlob(const json& o, const char* key) {
  const json& v = need(o, key);
  if (!v.is_binary()) throw Bad{std::string(key) + " is not a byte string"};
  const auto& bytes = v.get_binary();
  // A pose is seven floats, 28 bytes: 56 bytes give two poses, 60 are refused.
  if (bytes.size() % sizeof(T) != 0) throw Bad{std::string(key) + " has a partial entry"};
  std::vector<T> out(bytes.size() / sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
  return out;
}

bool finiteWithin(float v, float limit) { return std::isfinite(v) && std::abs(v) <= limit; }

std::map<std::string, int> intMap(const json& o, const char* key) {
  const json& v = need(o, key);
  if (!v.is_object() || v.size() > kMaxEntries) throw Bad{std::string(key) + " is not a table of whole numbers"};
  std::map<std::string, int> out;
  for (auto it = v.begin(); it != v.end(); ++it) {
    const json& n = it.value();
    if (it.key().empty() || it.key().size() > kMaxText || !n.is_number_integer())
      throw Bad{std::string(key) + " has a bad entry"};
    // Unsigned values are compared as unsigned, since a huge one read as signed could come out as
    // a small negative number and fit.
    if (n.is_number_unsigned() ? n.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                               : (n.get<long long>() < std::numeric_limits<int>::min() ||
                                  n.get<long long>() > std::numeric_limits<int>::max()))
      throw Bad{std::string(key) + " has a value outside 32 bits"};
    out[it.key()] = static_cast<int>(n.get<long long>());
  }
  return out;
}

// The frame count comes from the frame times already read, so the caller has to read those first.
std::vector<ReplayEvent> readEvents(const json& o, std::size_t frames) {
  const json& a = need(o, "events");
  if (!a.is_array() || a.size() > kMaxEvents) throw Bad{"events is not a list"};
  std::vector<ReplayEvent> out;
  out.reserve(a.size());
  std::uint32_t last = 0;
  for (const json& e : a) {
    if (!e.is_array() || e.size() != 7 || !e[0].is_number_unsigned() || !e[1].is_number_unsigned() || !e[2].is_string())
      throw Bad{"an event is malformed"};
    ReplayEvent ev;
    const std::uint64_t frame = e[0].get<std::uint64_t>(), kind = e[1].get<std::uint64_t>();
    // Several events may share a frame, so an equal number passes. With frames 3, 3, 7 in a run of
    // 8 frames all are taken; a following 5 or 8 is refused.
    if (frame >= frames || frame < last) throw Bad{"an event is out of order or past the last frame"};
    // Autopilot is the last kind. One added after it is refused here until this bound moves along.
    if (kind > static_cast<std::uint64_t>(ReplayEvent::Kind::Autopilot)) throw Bad{"an event is of an unknown kind"};
    ev.frame = static_cast<std::uint32_t>(frame);
    last = ev.frame;
    ev.kind = static_cast<ReplayEvent::Kind>(kind);
    ev.text = e[2].get<std::string>();
    if (ev.text.size() > kMaxText) throw Bad{"an event's text is too long"};
    float* values[] = {&ev.x, &ev.y, &ev.dx, &ev.dy};
    for (int i = 0; i < 4; ++i) {
      if (!e[3 + i].is_number()) throw Bad{"an event's value is not a number"};
      *values[i] = e[3 + i].get<float>();
      if (!finiteWithin(*values[i], 1e6f)) throw Bad{"an event's value is out of range"};
    }
    out.push_back(std::move(ev));
  }
  return out;
}

// Checks what single fields cannot show: the values inside the raw lists and how the lists fit one
// another. All fields must be filled in before it runs.
void checkRun(const ReplayData& d) {
  for (double dt : d.frameDts)
    if (!std::isfinite(dt) || dt <= 0.0 || dt > 1.0) throw Bad{"a frame time is out of range"};
  for (const ReplayStep& s : d.steps)
    if (!finiteWithin(s.throttle, 100.0f) || !finiteWithin(s.brake, 100.0f) || !finiteWithin(s.steer, 100.0f) ||
        !finiteWithin(s.nitro, 100.0f))
      throw Bad{"a driving input is out of range"};
  for (const ReplayPose& p : d.poses)
    for (float v : {p.px, p.py, p.pz, p.qw, p.qx, p.qy, p.qz})
      if (!finiteWithin(v, 1e7f)) throw Bad{"a pose is out of range"};
  // finishFrame is an index, so it must be below the number of frames, and a run without frames
  // has no valid one.
  if (d.frameDts.empty() || d.finishFrame >= d.frameDts.size()) throw Bad{"the finish frame is past the last frame"};
  if (d.finishStep != d.steps.size()) throw Bad{"the finish step does not match the inputs"};
  // Only full groups of 50 steps have a hash: 149 steps need exactly 2, 150 need 3.
  if (d.hashes.size() != d.steps.size() / ReplayData::kStepsPerHash)
    throw Bad{"the state hashes do not match the inputs"};
  // An upper bound only: 12 steps allow 12 / 5 + 1 = 3 poses, and fewer are accepted.
  if (d.poses.size() > d.steps.size() / ReplayData::kPoseEvery + 1) throw Bad{"there are more poses than steps"};
  std::uint32_t last = 0;
  for (std::uint32_t c : d.checkpoints) {
    // Two checkpoints may fall on the same step, and the last may fall on the finish step itself.
    if (c < last || c > d.finishStep) throw Bad{"a checkpoint is out of order"};
    last = c;
  }
  if (d.outcome != "complete" && d.outcome != "fail" && d.outcome != "cut")
    throw Bad{"the outcome is none of complete, fail and cut"};
}

ReplayData fromJson(const json& o) {
  if (!o.is_object()) throw Bad{"the record is not a table"};
  // Filled as a local value, so a throw halfway never hands a partly read run to the caller.
  ReplayData d;
  d.gameVersion = text(o, "version", 64);
  // Read without whole(), which stops at the largest signed number; a seed may use all 64 bits.
  const json& seed = need(o, "seed");
  if (!seed.is_number_unsigned()) throw Bad{"seed is not a whole number"};
  d.seed = seed.get<std::uint64_t>();
  d.scene = text(o, "scene", 64);
  if (d.scene.empty()) throw Bad{"no scene"};
  d.level = static_cast<int>(whole(o, "level", -1, 100000));
  d.vehicle = static_cast<int>(whole(o, "vehicle", -1, 100000));
  d.paint = static_cast<int>(whole(o, "paint", -1000000, 1000000));
  d.windowColor = static_cast<int>(whole(o, "window", -1000000, 1000000));
  d.frameDt = number(o, "frameDt", 1e-5, 1.0);
  d.timeScale = number(o, "timeScale", 0.0, 100.0);
  d.time = number(o, "time", 0.0, 1e9);
  d.unscaledTime = number(o, "unscaledTime", 0.0, 1e9);
  d.fixedTime = number(o, "fixedTime", 0.0, 1e9);
  d.fixedDeltaTime = number(o, "fixedDt", 1e-4, 0.5);
  d.frameCount = whole(o, "frameCount", 0, 1ll << 50);
  d.random = text(o, "random", 100000);
  // A throwaway generator tries the state, so a text it cannot take is refused at loading and not
  // when the run is played.
  if (!Random().setState(d.random)) throw Bad{"the random state is not one of our generator"};
  d.settings = intMap(o, "settings");
  d.classValues = intMap(o, "classValues");
  d.frameDts = fromBlob<double>(o, "frames");
  d.steps = fromBlob<ReplayStep>(o, "steps");
  d.hashes = fromBlob<std::uint64_t>(o, "hashes");
  d.poses = fromBlob<ReplayPose>(o, "poses");
  d.checkpoints = fromBlob<std::uint32_t>(o, "checkpoints");
  d.events = readEvents(o, d.frameDts.size());
  d.outcome = text(o, "outcome", 16);
  d.finishFrame = static_cast<std::uint32_t>(whole(o, "finishFrame", 0, std::numeric_limits<std::uint32_t>::max()));
  d.finishStep = static_cast<std::uint32_t>(whole(o, "finishStep", 0, std::numeric_limits<std::uint32_t>::max()));
  d.points = static_cast<int>(whole(o, "points", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  checkRun(d);
  return d;
}

// Returns false so that a caller can report and leave in one statement; a null error drops the
// message.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool syncFolder(const fs::path& dir) {
  // A bare file name has an empty parent path, which stands for the current folder.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The clock's values a run starts from; the world's time and the record name them alike.
template <class From, class To>
void copyClock(const From& from, To& to) {
  to.timeScale = from.timeScale;
  to.time = from.time;
  to.unscaledTime = from.unscaledTime;
  to.fixedTime = from.fixedTime;
  to.fixedDeltaTime = from.fixedDeltaTime;
  to.frameCount = from.frameCount;
}

}  // namespace

// Both directions share one copy routine, so a clock value added there is both kept and restored.
void ReplayData::keepClock(const GameTime& t) { copyClock(t, *this); }
void ReplayData::restoreClock(GameTime& t) const { copyClock(*this, t); }

std::string ReplayFile::encode(const ReplayData& d) {
  // The keys are the ones fromJson looks up; one renamed on one side only makes the file
  // unreadable.
  json o = {{"version", d.gameVersion},
            {"seed", d.seed},
            {"scene", d.scene},
            {"level", d.level},
            {"vehicle", d.vehicle},
            {"paint", d.paint},
            {"window", d.windowColor},
            {"frameDt", d.frameDt},
            {"timeScale", d.timeScale},
            {"time", d.time},
            {"unscaledTime", d.unscaledTime},
            {"fixedTime", d.fixedTime},
            {"fixedDt", d.fixedDeltaTime},
            {"frameCount", d.frameCount},
            {"random", d.random},
            {"settings", mapJson(d.settings)},
            {"classValues", mapJson(d.classValues)},
            {"frames", blob(d.frameDts)},
            {"steps", blob(d.steps)},
            {"hashes", blob(d.hashes)},
            {"poses", blob(d.poses)},
            {"checkpoints", blob(d.checkpoints)},
            {"events", eventsJson(d.events)},
            {"outcome", d.outcome},
            {"finishFrame", d.finishFrame},
            {"finishStep", d.finishStep},
            {"points", d.points}};
  const std::vector<std::uint8_t> raw = json::to_cbor(o);
  // The worst-case size gives compress2 enough room. It then sets packedSize to the bytes really
  // used, and the string is cut to that.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
            Z_BEST_SPEED);
  packed.resize(packedSize);
  std::string out(kMagic, kMagicSize);
  out.push_back(static_cast<char>(kFormat));
  out.push_back('\0');
  putU32(out, static_cast<std::uint32_t>(packed.size()));
  putU32(out, static_cast<std::uint32_t>(raw.size()));
  // Taken over the packed bytes, so decode can test it before it unpacks anything.
  putU32(out, static_cast<std::uint32_t>(
                  crc32(0L, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
  return out + packed;
}

bool ReplayFile::decode(const std::string& bytes, ReplayData& data, std::string* error) {
  // The size test also covers the header reads below, which run up to byte 24.
  if (bytes.size() < kHeaderSize || bytes.compare(0, kMagicSize, kMagic) != 0)
    return fail(error, "not a replay file of this game");
  if (static_cast<std::uint8_t>(bytes[kMagicSize]) != kFormat)
    return fail(error, "a replay of another file format (" +
                           std::to_string(static_cast<unsigned char>(bytes[kMagicSize])) + "; this game reads " +
                           std::to_string(kFormat) + ")");
  const std::uint32_t packedSize = getU32(bytes, kMagicSize + 2), rawSize = getU32(bytes, kMagicSize + 6),
                      crc = getU32(bytes, kMagicSize + 10);
  // The subtraction cannot wrap, because a file shorter than the header has already been refused.
  if (bytes.size() - kHeaderSize < packedSize) return fail(error, "the replay file is truncated");
  if (bytes.size() - kHeaderSize > packedSize) return fail(error, "the replay file has bytes past its end");
  // Must come before the buffer is made, as the size is just a number from the file and would set
  // how much memory is taken.
  if (rawSize > kMaxUnpackedBytes) return fail(error, "the replay file is damaged (its size is implausible)");
  const auto* packed = reinterpret_cast<const Bytef*>(bytes.data() + kHeaderSize);
  if (crc32(0L, packed, packedSize) != crc) return fail(error, "the replay file is damaged (checksum mismatch)");
  std::vector<std::uint8_t> raw(rawSize);
  uLongf got = rawSize;
  // got goes in as the room available and comes out as the bytes written, so a stream that unpacks
  // to less than promised fails too.
  if (uncompress(raw.data(), &got, packed, packedSize) != Z_OK || got != rawSize)
    return fail(error, "the replay file is damaged (it does not unpack)");
  NestingCheck nesting;
  // Only excess depth ends here. Any other fault in the CBOR falls through to from_cbor, which
  // throws with a message of its own.
  if (!json::sax_parse(raw, &nesting, json::input_format_t::cbor) && nesting.tooDeep)
    return fail(error, "the replay file is damaged (its record nests too deep)");
  try {
    // The assignment happens only once fromJson has returned, which is what keeps data unchanged
    // on failure.
    data = fromJson(json::from_cbor(raw));
  } catch (const Bad& b) {
    return fail(error, "the replay file is damaged (" + b.what + ")");
  } catch (const json::exception& e) {
    return fail(error, std::string("the replay file is damaged (") + e.what() + ")");
  }
  return true;
}

bool ReplayFile::write(const fs::path& file, const ReplayData& data, std::string* error) {
  const std::string bytes = encode(data);
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // In the same folder, and so normally on the same file system, where a rename can replace the
  // old file in one step.
  const fs::path temp = file.string() + ".partial";
  // O_TRUNC empties a partial file that a killed run may have left under this name.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(error, "cannot write " + temp.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One call may take only part of the bytes, so the loop goes on from where it stopped; a
    // signal before any byte was taken just repeats the call.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Copied before close and remove, which may change errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      fs::remove(temp, ec);
      return fail(error, "cannot write " + temp.string() + ": " + why);
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename; otherwise a power loss could leave the final name on a file whose
  // contents never reached the disk.
  const bool synced = ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    fs::remove(temp, ec);
    return fail(error, "cannot write " + temp.string() + " to the disk");
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail(error, "cannot put the replay in place as " + file.string() + ": " + ec.message());
  }
  // By now the replay stands under its final name, so the outcome of this flush does not change
  // the result.
  syncFolder(file.parent_path());
  return true;
}

bool ReplayFile::read(const fs::path& file, ReplayData& data, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    return fail(error, file.string() + " is not a replay file (missing, or not a regular file)");
  const auto size = fs::file_size(file, ec);
  // Checked before the buffer of that size is made.
  if (ec || size > kMaxFileBytes) return fail(error, file.string() + " is too large for a replay");
  std::ifstream in(file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // A file that has become shorter since its size was taken fails here, because a short read puts
  // the stream in a failed state.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return fail(error, "cannot read " + file.string());
  // A local message lets the path be put in front, and works when the caller passed no error
  // string.
  std::string why;
  if (!decode(bytes, data, &why)) return fail(error, file.string() + ": " + why);
  return true;
}

}  // namespace engine
