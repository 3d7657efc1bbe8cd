// Goodness of fit by Pearson's chi-square over bins of the exact distribution.
//
// Every statistical test here is seeded, so its outcome is fixed; its
// threshold is the chi-square quantile at the false-alarm rate kFalseAlarm,
// the probability that a correct sampler fails one case on a fresh seed.
#pragma once

#include <boost/math/distributions/chi_squared.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace varigen_test {

constexpr double kFalseAlarm = 1e-6;  // per case

// The sanitizer build runs the samplers several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSampleScale = 4;
#else
constexpr long kSampleScale = 1;
#endif

struct fit_result {
  double statistic;
  double critical;  // quantile 1 - kFalseAlarm
  int bins;         // after merging
  std::string detail;
  bool passed() const { return statistic < critical; }
};

// prob[i] is the exact probability of bin i, count[i] the draws that fell in
// it. Neighbouring bins are merged until each expects at least 10 draws.
inline fit_result chi_square_fit(const std::vector<double>& prob, const std::vector<long>& count) {
  long total = 0;
  for (long c : count) total += c;
  std::vector<double> e;
  std::vector<long> o;
  double pe = 0;
  long po = 0;
  for (std::size_t i = 0; i < prob.size(); ++i) {
    pe += prob[i] * total;
    po += count[i];
    if (pe >= 10) {
      e.push_back(pe);
      o.push_back(po);
      pe = 0;
      po = 0;
    }
  }
  if (!e.empty()) {
    e.back() += pe;
    o.back() += po;
  }
  fit_result r{0, 0, static_cast<int>(e.size()), ""};
  std::ostringstream worst;
  double worst_term = -1;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const double term = (o[i] - e[i]) * (o[i] - e[i]) / e[i];
    r.statistic += term;
    if (term > worst_term) {
      worst_term = term;
      worst.str("");
      worst << "worst bin " << i << ": observed " << o[i] << ", expected " << e[i];
    }
  }
  const int df = r.bins > 1 ? r.bins - 1 : 1;
  r.critical = boost::math::quantile(boost::math::complement(boost::math::chi_squared_distribution<double>(df), kFalseAlarm));
  std::ostringstream d;
  d << "chi-square " << r.statistic << " over " << r.bins << " bins, critical " << r.critical << "; " << worst.str();
  r.detail = d.str();
  return r;
}

}  // namespace varigen_test
