/*
 * checkPool validates the options and records the activation, poolOnXnnpack decides per op whether
 * XNNPACK runs it, and evaluatePool and poolReference compute the same windows in float and in
 * double. The template flag Max selects maximum or mean. Both skip window cells outside the input.
 * evaluatePool takes its offsets from op.padTop and op.padLeft, while poolReference recomputes
 * them from the padding mode through reference::window, so the two sides derive the offsets
 * independently.
 */
#pragma once
// What MAX_POOL_2D and AVERAGE_POOL_2D share: the window check, the plain
// evaluation used for 1×1 windows (which XNNPACK refuses) and the reference.
// The average leaves padding out of the mean.
#include <algorithm>
#include <limits>

#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"

namespace ekyc_sdk::runtime::operators {

inline void checkPool(OperatorCheck& c) {
  const auto& o = c.options<fb::Pool2DOptions>("Pool2DOptions");
  c.requireInputs(1, 1);
  c.requireFloatActivation(0);
  const std::vector<int>& input = c.input(0).shape;
  if (input.size() != 4) c.fail("input must have rank 4, has shape ", shapeText(input));
  // The fused activation is stored on the op; both evaluatePool and poolReference clamp each
  // result with it.
  c.out.activation = c.activation(o.fused_activation_function());
  if (o.filter_height() < 1 || o.filter_width() < 1 || o.filter_height() > kMaxDimension ||
      o.filter_width() > kMaxDimension)
    c.fail("invalid filter size ", o.filter_height(), "x", o.filter_width());
  // Strides, padding mode and filter size go to the shared sliding-window check with dilation 1 on
  // both axes.
  c.slidingWindow(o.padding(), o.stride_h(), o.stride_w(), 1, 1, o.filter_height(), o.filter_width(), input[3]);
}

// XNNPACK takes every window but 1×1.
inline bool poolOnXnnpack(const GraphOp& op) { return op.filterH * op.filterW > 1; }

template <bool Max>
void evaluatePool(const GraphOp& op, const PlainOperands& p) {
  const std::vector<int>& is = *p.shapes[0];
  const std::vector<int>& os = p.outputShape;
  const float lo = activationMin(op.activation), hi = activationMax(op.activation);
  const float* input = p.inputs[0].data();
  for (int b = 0; b < is[0]; ++b)
    for (int oy = 0; oy < os[1]; ++oy)
      for (int ox = 0; ox < os[2]; ++ox)
        for (int ch = 0; ch < is[3]; ++ch) {
          // Starting at negative infinity, any window with at least one inside cell yields a real
          // maximum.
          float best = -std::numeric_limits<float>::infinity();
          double sum = 0.0;
          int used = 0;
          for (int fy = 0; fy < op.filterH; ++fy) {
            // Input row of window cell fy; with stride 2, padTop 1 and oy = 0, the cell fy = 0
            // gives y = -1 and is skipped.
            const int y = oy * op.strideH - op.padTop + fy;
            if (y < 0 || y >= is[1]) continue;
            for (int fx = 0; fx < op.filterW; ++fx) {
              const int x = ox * op.strideW - op.padLeft + fx;
              if (x < 0 || x >= is[2]) continue;
              const float v = input[((static_cast<std::size_t>(b) * is[1] + y) * is[2] + x) * is[3] + ch];
              best = std::max(best, v);
              sum += v;
              ++used;
            }
          }
          // For the mean, used counts only inside cells: a 3×3 window at a corner with 4 inside
          // cells divides by 4, and used = 0 gives 0.
          const float v = Max ? best : (used ? static_cast<float>(sum / used) : 0.0f);
          p.output[((static_cast<std::size_t>(b) * os[1] + oy) * os[2] + ox) * os[3] + ch] = std::clamp(v, lo, hi);
        }
}

template <bool Max>
ReferenceResult poolReference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<int>& is = *r.shapes[0];
  const std::vector<double>& in = *r.inputs[0];
  // The windows come from the padding mode, not from the op's stored offsets, so a wrong offset on
  // either side shows as a mismatch.
  const reference::Window wy = reference::window(op.padding, is[1], op.filterH, op.strideH, 1);
  const reference::Window wx = reference::window(op.padding, is[2], op.filterW, op.strideW, 1);
  ReferenceResult out{{is[0], wy.out, wx.out, is[3]}, {}};
  out.values.resize(reference::count(out.shape));
  for (int n = 0; n < is[0]; ++n)
    for (int oy = 0; oy < wy.out; ++oy)
      for (int ox = 0; ox < wx.out; ++ox)
        for (int c = 0; c < is[3]; ++c) {
          double best = -std::numeric_limits<double>::infinity(), sum = 0;
          int used = 0;
          for (int ky = 0; ky < op.filterH; ++ky)
            for (int kx = 0; kx < op.filterW; ++kx) {
              const int y = oy * op.strideH - wy.before + ky, x = ox * op.strideW - wx.before + kx;
              if (y < 0 || y >= is[1] || x < 0 || x >= is[2]) continue;
              const double v = in[reference::at(is, n, y, x, c)];
              best = std::max(best, v);
              sum += v;
              ++used;
            }
          // The activation is applied in double through reference::activate, independent of the
          // float clamp in evaluatePool.
          out.values[reference::at(out.shape, n, oy, ox, c)] = reference::activate(Max ? best : sum / used, op.activation);
        }
  return out;
}

}  // namespace ekyc_sdk::runtime::operators
