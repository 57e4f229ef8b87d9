// Fuzz target: the replay file reader. The first byte picks the layer: the file's bytes as they
// are (header, checksum, packing), or the record inside, packed into a sound file first, so the
// fuzzer reaches the record's checks past the checksum. Whatever is accepted is written again
// and reads back the same.
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "engine/platform/ReplayFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

// A replay file holding these bytes as its record.
std::string packed(const std::string& record) {
  uLongf size = compressBound(static_cast<uLong>(record.size()));
  std::string z(size, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(record.data()),
            static_cast<uLong>(record.size()), 1);
  z.resize(size);
  std::string out = "AEROREPLAY";
  out.push_back('\1');
  out.push_back('\0');
  putU32(out, static_cast<std::uint32_t>(z.size()));
  putU32(out, static_cast<std::uint32_t>(record.size()));
  putU32(out,
         static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(z.data()), static_cast<uInt>(z.size()))));
  return out + z;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_support::quietLog();
  if (size == 0) return 0;
  const std::string rest = fuzz_support::text(data + 1, size - 1);
  const std::string bytes = data[0] & 1 ? packed(rest) : rest;
  engine::ReplayData run;
  std::string why;
  if (!engine::ReplayFile::decode(bytes, run, &why)) {
    if (why.empty()) abort();  // a refusal always says why
    return 0;
  }
  engine::ReplayData again;
  if (!engine::ReplayFile::decode(engine::ReplayFile::encode(run), again, &why) || !(again == run)) abort();
  return 0;
}
