#pragma once

#include "LayoutResult.h"

#include <cstdint>
#include <span>
#include <vector>

namespace corvane {

// An IPS patch, the oldest format every patcher reads: "PATCH", then records of a 3-byte big-endian offset,
// a 2-byte big-endian length and that many bytes to put there, then "EOF". It carries no checksum, so it
// cannot tell the right file from a wrong one.
class IpsPatch
{
public:
    // The records that turn `source` into `target`, one for each run of bytes that differ, into `patch`.
    // Both must have the same length (IPS can lengthen a file, but a save never does). Refused, with
    // `patch` untouched, when a difference lies at or beyond 16 MiB, where a 3-byte offset cannot reach.
    static LayoutResult make(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                             std::vector<std::uint8_t>& patch);
};

} // namespace corvane
