#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/common/buffer.h"
#include "core/common/error.h"

// An error chain as bytes. Integers are little-endian, texts end with a NUL, and nothing is padded.
//
//   block  = 0x01 record*                                   the head first, then each cause
//   record = code:4 lineTag:8 message:UTF-8 field* 0x00     the named fields, then $file, $func, $line
//   field  = name ('N' number:8 | 'A' text | 'W' UTF-8 text)

namespace Common {

/// Writes the block of the chain that starts at `head`, which may be null. Stops when `buffer` refuses.
void WriteErrorRecords(Buffer& buffer, const ErrorRecord* head);

std::vector<std::uint8_t> SerializeError(const Error& error);

/// Rebuilds a chain that depends on no module but this one. Any input is safe: reading stops at the
/// first malformed record, and the result is the chain before it, down to success.
/// Throws std::bad_alloc rather than return part of a well-formed chain.
Error DeserializeError(std::span<const std::uint8_t> block);

} // namespace Common
