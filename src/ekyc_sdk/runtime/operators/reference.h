#pragma once
// Helpers of the double-precision references.  They share nothing with the
// loader or the executor on purpose (padding included), so that a fault on
// one side shows as a mismatch instead of appearing on both.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/model_graph.h"

namespace ekyc_sdk::runtime::reference {

inline std::size_t count(const std::vector<int>& shape) {
  std::size_t n = 1;
  for (int d : shape) n *= static_cast<std::size_t>(d);
  return n;
}

inline double activate(double v, Activation a) {
  switch (a) {
    case Activation::Relu: return std::max(v, 0.0);
    case Activation::Relu6: return std::clamp(v, 0.0, 6.0);
    case Activation::ReluN1To1: return std::clamp(v, -1.0, 1.0);
    case Activation::None: break;
  }
  return v;
}

// Index into an NHWC tensor.
inline std::size_t at(const std::vector<int>& s, int n, int y, int x, int c) {
  return ((static_cast<std::size_t>(n) * s[1] + y) * s[2] + x) * s[3] + c;
}

// Output size along one axis of a sliding window and the padding in front of
// the first input element.  SAME: as many outputs as strides fit in the
// input, the missing reach split with the smaller half in front; VALID: only
// windows wholly inside.
struct Window {
  int out = 0;
  int before = 0;
};
inline Window window(WindowPadding padding, int in, int filter, int stride, int dilation) {
  const int reach = dilation * (filter - 1) + 1;
  Window w;
  if (padding == WindowPadding::Valid) {
    for (int start = 0; start + reach <= in; start += stride) ++w.out;
    return w;
  }
  for (int start = 0; start < in; start += stride) ++w.out;
  const int covered = (w.out - 1) * stride + reach;
  w.before = covered > in ? (covered - in) / 2 : 0;
  return w;
}

}  // namespace ekyc_sdk::runtime::reference
