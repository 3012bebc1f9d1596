// A build tool: writes the source file that defines PiWords.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "enterprise/serialize/pi_words.h"

namespace {

using Serialization::PiWordCount;

/// Each of the fewer than 2^14 terms is off by less than two units of the last word, which these absorb.
constexpr std::size_t GuardWords = 2;
constexpr std::int64_t Base = std::int64_t{1} << 32;

/// A fixed-point number: the integer part, then the words of the fraction. The words are wide so that
/// a sum can leave its carries for later.
using Number = std::vector<std::int64_t>;

/// Adds `factor` * arctan(1/x) to `sum`, by the series 1/x - 1/(3 x^3) + 1/(5 x^5) - ...
void AddArcCotangent(Number& sum, std::int64_t factor, std::int64_t x) {
  Number power(sum.size());
  power[0] = std::abs(factor) * x;
  std::int64_t sign = factor < 0 ? -1 : 1;
  std::size_t first = 0; // The words of `power` before this one are zero.
  for (std::int64_t n = 1; first < power.size(); n += 2, sign = -sign) {
    // Two long divisions side by side: power /= x^2, and the term is power / n.
    std::int64_t powerRest = 0;
    std::int64_t termRest = 0;
    for (std::size_t i = first; i < power.size(); ++i) {
      powerRest = powerRest * Base + power[i];
      power[i] = powerRest / (x * x);
      powerRest %= x * x;
      termRest = termRest * Base + power[i];
      sum[i] += sign * (termRest / n);
      termRest %= n;
    }
    if (power[first] == 0) {
      ++first;
    }
  }
}

/// Machin's formula: pi = 16 arctan(1/5) - 4 arctan(1/239).
Number ComputePi() {
  Number pi(1 + PiWordCount + GuardWords);
  AddArcCotangent(pi, 16, 5);
  AddArcCotangent(pi, -4, 239);
  for (std::size_t i = pi.size() - 1; i > 0; --i) {
    pi[i - 1] += pi[i] >> 32;
    pi[i] &= Base - 1;
  }
  return pi;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: generate_pi_words OUTPUT\n";
    return EXIT_FAILURE;
  }
  const Number pi = ComputePi();

  std::ofstream out(argv[1]);
  out << "// Written by generate_pi_words.\n"
         "#include \"enterprise/serialize/pi_words.h\"\n"
         "constinit const decltype(Serialization::PiWords) Serialization::PiWords = {\n";
  for (std::size_t i = 1; i <= PiWordCount; ++i) {
    out << "0x" << std::hex << pi[i] << ",\n";
  }
  out << "};\n";
  out.close();
  if (!out) {
    std::cerr << "Cannot write " << argv[1] << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
