// What a unit with many traits of one name costs to build and to copy.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "enterprise/common/por/copy.h"
#include "enterprise/common/por/in_memory_unit_factory.h"

namespace {

using namespace Por;

/// The numbers below `count` in an order that is the same on every run. With `nanEvery`, every such
/// number is a NaN instead.
std::vector<double> ShuffledValues(std::int64_t count, std::int64_t nanEvery) {
  std::vector<double> values(static_cast<std::size_t>(count));
  std::iota(values.begin(), values.end(), 0.0);
  for (std::size_t index = 0; nanEvery != 0 && index < values.size(); index += static_cast<std::size_t>(nanEvery)) {
    values[index] = std::nan("");
  }
  std::shuffle(values.begin(), values.end(), std::mt19937_64(26));
  return values;
}

Construction::UnitPtr MakeUnit(const std::vector<double>& values, Construction::UnitFactory& factory) {
  Construction::UnitPtr unit = factory.CreateNil();
  for (const double value : values) {
    unit->GetTraits().Add(factory.CreateTrait("t", factory.CreateDouble(value)));
  }
  return unit;
}

/// The argument is the number of traits.
void AddTraitsOfOneName(benchmark::State& state, std::int64_t nanEvery) {
  const std::vector<double> values = ShuffledValues(state.range(0), nanEvery);
  Construction::UnitFactory& factory = DefaultUnitFactory();
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(MakeUnit(values, factory));
  }
}

void CopyTraitsOfOneName(benchmark::State& state, std::int64_t nanEvery) {
  Construction::UnitFactory& factory = DefaultUnitFactory();
  const Construction::UnitPtr unit = MakeUnit(ShuffledValues(state.range(0), nanEvery), factory);
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(Util::CopyUnit(*unit, factory));
  }
}

BENCHMARK_CAPTURE(AddTraitsOfOneName, Numbers, 0)->Arg(5000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AddTraitsOfOneName, TenthNaN, 10)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyTraitsOfOneName, Numbers, 0)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyTraitsOfOneName, TenthNaN, 10)->Arg(40'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
