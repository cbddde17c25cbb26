/*
 * Reference loops for concatenation, spatial mean, softmax and 2-D pooling over flat float spans
 * in row-major order, with NHWC layout for the four-dimensional operators. Each function trusts
 * the shapes it is given and writes each output element once. Concatenation and pooling also clamp
 * to the range of the operator's fused activation.
 */
#include "runtime/cpu_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ekyc_sdk::runtime::cpu {

// Views each input as outer x (axis size x inner), with the outer and inner sizes taken from the
// first input, and for each outer index copies every input's chunk in turn. Example: shapes
// [1,2,3] and [1,4,3] on axis 1 give outer 1, inner 3 and chunks of 6 and 12, so 18 values: first
// input, then second.
void concatenation(const GraphOp& op, const std::vector<std::span<const float>>& inputs,
                   const std::vector<const std::vector<int>*>& shapes, std::span<float> output) {
  const std::vector<int>& first = *shapes.front();
  std::size_t outer = 1;
  for (int d = 0; d < op.axis; ++d) outer *= first[d];
  std::size_t inner = 1;
  for (std::size_t d = op.axis + 1; d < first.size(); ++d) inner *= first[d];
  const float lo = activationMin(op.activation), hi = activationMax(op.activation);
  float* out = output.data();
  for (std::size_t o = 0; o < outer; ++o) {
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const std::size_t chunk = static_cast<std::size_t>((*shapes[k])[op.axis]) * inner;
      const float* src = inputs[k].data() + o * chunk;
      for (std::size_t i = 0; i < chunk; ++i) *out++ = std::clamp(src[i], lo, hi);
    }
  }
}

// Sums each channel in double over all h*w positions of one batch entry, then scales; a 2x2
// channel holding 1,2,3,4 averages to 2.5.
void meanHeightWidth(std::span<const float> input, const std::vector<int>& shape, std::span<float> output) {
  const int n = shape[0], h = shape[1], w = shape[2], c = shape[3];
  const double scale = 1.0 / (static_cast<double>(h) * w);
  std::vector<double> sum(c);
  for (int b = 0; b < n; ++b) {
    std::fill(sum.begin(), sum.end(), 0.0);
    const float* p = input.data() + static_cast<std::size_t>(b) * h * w * c;
    for (int i = 0; i < h * w; ++i)
      for (int ch = 0; ch < c; ++ch) sum[ch] += p[static_cast<std::size_t>(i) * c + ch];
    for (int ch = 0; ch < c; ++ch) output[static_cast<std::size_t>(b) * c + ch] = static_cast<float>(sum[ch] * scale);
  }
}

// Each row is shifted by its maximum before exp, so the largest term is exp(0)=1 and none
// overflows. Example: row [1,2] with beta 1 gives exp(-1)=0.368 and 1, sum 1.368, output 0.269 and
// 0.731.
void softmax(std::span<const float> input, int depth, float beta, std::span<float> output) {
  const std::size_t rows = input.size() / depth;
  for (std::size_t r = 0; r < rows; ++r) {
    const float* in = input.data() + r * depth;
    float* out = output.data() + r * depth;
    const float maxValue = *std::max_element(in, in + depth);
    double sum = 0.0;
    for (int i = 0; i < depth; ++i) {
      out[i] = std::exp((in[i] - maxValue) * beta);
      sum += out[i];
    }
    for (int i = 0; i < depth; ++i) out[i] = static_cast<float>(out[i] / sum);
  }
}

// Each window starts at stride*o - pad. Taps outside the input are skipped, so average pooling
// divides by the taps that fell inside, not by the filter size. A 2x2 window at a corner with
// padding 1 sees one tap and returns that value. A window with no tap gives 0 for average and
// negative infinity before the clamp for max.
void pool2d(const GraphOp& op, std::span<const float> input, const std::vector<int>& inShape,
            const std::vector<int>& outShape, std::span<float> output) {
  const int n = inShape[0], ih = inShape[1], iw = inShape[2], c = inShape[3];
  const int oh = outShape[1], ow = outShape[2];
  const bool isMax = op.kind == OpKind::MaxPool2D;
  const float lo = activationMin(op.activation), hi = activationMax(op.activation);
  for (int b = 0; b < n; ++b)
    for (int oy = 0; oy < oh; ++oy)
      for (int ox = 0; ox < ow; ++ox)
        for (int ch = 0; ch < c; ++ch) {
          float best = -std::numeric_limits<float>::infinity();
          double sum = 0.0;
          int count = 0;
          for (int fy = 0; fy < op.filterH; ++fy) {
            const int y = oy * op.strideH - op.padTop + fy;
            if (y < 0 || y >= ih) continue;
            for (int fx = 0; fx < op.filterW; ++fx) {
              const int x = ox * op.strideW - op.padLeft + fx;
              if (x < 0 || x >= iw) continue;
              const float v = input[((static_cast<std::size_t>(b) * ih + y) * iw + x) * c + ch];
              best = std::max(best, v);
              sum += v;
              ++count;
            }
          }
          const float v = isMax ? best : (count ? static_cast<float>(sum / count) : 0.0f);
          output[((static_cast<std::size_t>(b) * oh + oy) * ow + ox) * c + ch] = std::clamp(v, lo, hi);
        }
}

}  // namespace ekyc_sdk::runtime::cpu
