// What obscuring and restoring a short secret costs.

#include <benchmark/benchmark.h>

#include "enterprise/serialize/obscurer.h"

namespace {

void ObscureAndRestore(benchmark::State& state) {
  const auto obscurer = Serialization::CreateObscurer();
  const Common::String secret = u"correct horse";
  for ([[maybe_unused]] auto iteration : state) {
    benchmark::DoNotOptimize(obscurer->UnobscureText(obscurer->ObscureText(secret)));
  }
}

BENCHMARK(ObscureAndRestore)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
