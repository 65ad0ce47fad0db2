#include "support/wave_builder.h"

#include "support/object_builder.h"

namespace fixture {

Bytes MakeWave(const Wave& spec) {
  Bytes body;
  PutText(body, "WAVE");
  if (spec.before_format) {
    PutText(body, spec.before_format->first);
    PutLe32(body, static_cast<std::uint32_t>(spec.before_format->second.size()));
    body.insert(body.end(), spec.before_format->second.begin(), spec.before_format->second.end());
  }
  PutText(body, "fmt ");
  PutLe32(body, 16);
  PutLe16(body, spec.format_tag);
  PutLe16(body, spec.channels);
  PutLe32(body, spec.rate);
  const std::uint32_t block = static_cast<std::uint32_t>(spec.channels) * (spec.bits / 8u);
  PutLe32(body, spec.rate * block);
  PutLe16(body, block);
  PutLe16(body, spec.bits);
  for (const auto& [id, payload] : spec.extra_chunks) {
    PutText(body, id);
    PutLe32(body, static_cast<std::uint32_t>(payload.size()));
    body.insert(body.end(), payload.begin(), payload.end());
  }
  PutText(body, "data");
  PutLe32(body, spec.stated_data_length.value_or(static_cast<std::uint32_t>(spec.data.size())));
  body.insert(body.end(), spec.data.begin(), spec.data.end());

  Bytes out;
  PutText(out, "RIFF");
  PutLe32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace fixture
