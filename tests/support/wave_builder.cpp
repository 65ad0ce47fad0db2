/*
 * Lays out the chunks in a body buffer first, because the RIFF header in front states the body's
 * size.
 */
#include "support/wave_builder.h"

#include "support/object_builder.h"

namespace fixture {

Bytes MakeWave(const Wave& plan) {
  Bytes body;
  PutText(body, "WAVE");
  if (plan.before_format) {
    PutText(body, plan.before_format->first);
    PutLe32(body, static_cast<std::uint32_t>(plan.before_format->second.size()));
    body.insert(body.end(), plan.before_format->second.begin(), plan.before_format->second.end());
  }
  PutText(body, "fmt ");
  PutLe32(body, 16);
  PutLe16(body, plan.format_tag);
  PutLe16(body, plan.channels);
  PutLe32(body, plan.rate);
  // Bytes for one sample across the channels: 2 channels at 16 bits give 4, so a rate of 8192
  // makes 32768 bytes a second.
  const std::uint32_t block = static_cast<std::uint32_t>(plan.channels) * (plan.bits / 8u);
  PutLe32(body, plan.rate * block);
  PutLe16(body, block);
  PutLe16(body, plan.bits);
  for (const auto& [id, payload] : plan.extra_chunks) {
    PutText(body, id);
    PutLe32(body, static_cast<std::uint32_t>(payload.size()));
    body.insert(body.end(), payload.begin(), payload.end());
  }
  PutText(body, "data");
  // A stated length changes this field alone; the bytes written and the RIFF size still follow
  // data.
  PutLe32(body, plan.stated_data_length.value_or(static_cast<std::uint32_t>(plan.data.size())));
  body.insert(body.end(), plan.data.begin(), plan.data.end());

  Bytes out;
  PutText(out, "RIFF");
  PutLe32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace fixture
