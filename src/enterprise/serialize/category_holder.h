#pragma once

namespace Serialization {

/// An empty base that marks a class as a plain object for serialization code.
class CategoryHolder {};

} // namespace Serialization
