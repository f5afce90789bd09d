// Samples of one measure over alternating runs and their printed forms: the median with the
// smallest and largest sample beside it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Samples {
  std::vector<double> values;

  bool empty() const { return values.empty(); }
  void add(double v) { values.push_back(v); }
  double median() const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double min() const { return *std::min_element(values.begin(), values.end()); }
  double max() const { return *std::max_element(values.begin(), values.end()); }
};

// "12.3 (11.9-13.0)" with the given precision; "-" when there are no samples.
inline std::string spread(const Samples& s, int decimals = 1) {
  if (s.empty()) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median(), decimals, s.min(),
                decimals, s.max());
  return text;
}

// The ratio of two samples taken in the same rounds, round by round.
inline Samples ratios(const Samples& a, const Samples& b) {
  Samples out;
  for (size_t i = 0; i < a.values.size() && i < b.values.size(); ++i) {
    if (b.values[i] > 0) out.add(a.values[i] / b.values[i]);
  }
  return out;
}

inline std::string fixed(double v, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace bench
