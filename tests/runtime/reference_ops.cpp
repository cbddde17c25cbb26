/*
 * Runs a ModelGraph one operator at a time in double precision, as a baseline that the runtime's
 * float results are compared against. run keeps one flat row-major value vector per tensor index,
 * so each op reads its inputs and writes its output through g.tensors' shapes. Constant tensors
 * are converted up front and the caller's data goes into the first graph input. Ops then run in
 * the stored order, so any tensor an op reads must already have been filled by a constant or an
 * earlier op. conv and broadcast are the helpers for the heavier kinds; the rest are inline loops.
 */
#include "reference_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ekyc_sdk::runtime::reference {
namespace {

using Values = std::vector<double>;

// Product of the dimensions; an empty shape gives 1, a single scalar element.
std::size_t count(const std::vector<int>& s) {
  std::size_t n = 1;
  for (int d : s) n *= d;
  return n;
}

// Applies an op's fused activation to one value; None and any kind not listed return the value
// unchanged.
double activate(double v, Activation a) {
  switch (a) {
    case Activation::Relu: return std::max(v, 0.0);
    case Activation::Relu6: return std::clamp(v, 0.0, 6.0);
    case Activation::ReluN1To1: return std::clamp(v, -1.0, 1.0);
    case Activation::None: break;
  }
  return v;
}

// Index into an NHWC tensor.
std::size_t at(const std::vector<int>& s, int n, int y, int x, int c) {
  // Row-major NHWC offset, e.g. shape {1,4,4,2} at (0,1,2,1) gives ((0*4+1)*4+2)*2+1 = 13.
  return ((static_cast<std::size_t>(n) * s[1] + y) * s[2] + x) * s[3] + c;
}

Values conv(const GraphOp& op, const Values& in, const std::vector<int>& is, const Values& f,
            const std::vector<int>& fs, const Values* bias, const std::vector<int>& os, bool depthwise) {
  Values out(count(os));
  // groupIn is how many input channels feed one output: one for depthwise, otherwise the filter's
  // last dimension.
  const int groupIn = depthwise ? 1 : fs[3];
  // groupOut is the number of outputs per group; with is[3] = fs[3] there is one group, so every
  // output reads all input channels.
  const int groupOut = depthwise ? op.depthMultiplier : os[3] / (is[3] / fs[3]);
  for (int n = 0; n < os[0]; ++n)
    for (int oy = 0; oy < os[1]; ++oy)
      for (int ox = 0; ox < os[2]; ++ox)
        for (int oc = 0; oc < os[3]; ++oc) {
          // For depthwise with multiplier 2, output channel 5 falls in group 2 and reads input
          // channel 2 only.
          const int group = oc / groupOut;
          double sum = bias ? (*bias)[oc] : 0.0;
          for (int ky = 0; ky < fs[1]; ++ky) {
            // Taps that land outside the input are skipped, which is the same as zero padding on
            // every side.
            const int y = oy * op.strideH - op.padTop + ky * op.dilationH;
            if (y < 0 || y >= is[1]) continue;
            for (int kx = 0; kx < fs[2]; ++kx) {
              const int x = ox * op.strideW - op.padLeft + kx * op.dilationW;
              if (x < 0 || x >= is[2]) continue;
              for (int ic = 0; ic < groupIn; ++ic) {
                const int inChannel = group * groupIn + ic;
                // Depthwise filters are laid out [1, H, W, out channels] and indexed by oc;
                // regular filters are [out, H, W, in] and indexed by the channel within the group.
                const double w = depthwise ? f[(static_cast<std::size_t>(ky) * fs[2] + kx) * fs[3] + oc]
                                           : f[((static_cast<std::size_t>(oc) * fs[1] + ky) * fs[2] + kx) * fs[3] + ic];
                sum += in[at(is, n, y, x, inChannel)] * w;
              }
            }
          }
          out[at(os, n, oy, ox, oc)] = activate(sum, op.activation);
        }
  return out;
}

// Elementwise Add, Sub or Mul with broadcasting; any kind other than Add or Sub is treated as Mul.
Values broadcast(const GraphOp& op, const Values& a, const std::vector<int>& as, const Values& b,
                 const std::vector<int>& bs, const std::vector<int>& os) {
  Values out(count(os));
  const std::size_t rank = os.size();
  std::vector<int> index(rank, 0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::size_t r = i;
    // Splits the flat output index into one coordinate per output dimension, last dimension
    // fastest.
    for (std::size_t d = rank; d-- > 0;) {
      index[d] = static_cast<int>(r % os[d]);
      r /= os[d];
    }
    // Aligns an operand's shape to the right of the output shape and reads index 0 along its
    // size-1 dimensions; e.g. b of shape {8} against output {1,4,4,8} is read at index[3] only.
    const auto flat = [&](const std::vector<int>& s) {
      std::size_t k = 0;
      const std::size_t offset = rank - s.size();
      for (std::size_t d = 0; d < s.size(); ++d) k = k * s[d] + (s[d] == 1 ? 0 : index[d + offset]);
      return k;
    };
    const double x = a[flat(as)], y = b[flat(bs)];
    const double v = op.kind == OpKind::Add ? x + y : op.kind == OpKind::Sub ? x - y : x * y;
    out[i] = activate(v, op.activation);
  }
  return out;
}

}  // namespace

std::vector<std::vector<double>> run(const ModelGraph& g, const std::vector<float>& input) {
  std::vector<Values> values(g.tensors.size());
  for (std::size_t t = 0; t < g.tensors.size(); ++t)
    if (g.tensors[t].constant) values[t].assign(g.tensors[t].values.begin(), g.tensors[t].values.end());
  // Only the first graph input is fed; other non-constant inputs stay empty.
  values[g.inputs.front()].assign(input.begin(), input.end());

  for (const GraphOp& op : g.ops) {
    const Values& in = values[op.inputs[0]];
    const std::vector<int>& is = g.tensors[op.inputs[0]].shape;
    const std::vector<int>& os = g.tensors[op.output].shape;
    Values out(count(os));
    switch (op.kind) {
      case OpKind::Conv2D:
      case OpKind::DepthwiseConv2D: {
        // The bias is optional: it is used only when a third input exists and its index is not
        // negative.
        const Values* bias = op.inputs.size() > 2 && op.inputs[2] >= 0 ? &values[op.inputs[2]] : nullptr;
        out = conv(op, in, is, values[op.inputs[1]], g.tensors[op.inputs[1]].shape, bias, os,
                   op.kind == OpKind::DepthwiseConv2D);
        break;
      }
      case OpKind::Add: case OpKind::Sub: case OpKind::Mul:
        out = broadcast(op, in, is, values[op.inputs[1]], g.tensors[op.inputs[1]].shape, os);
        break;
      case OpKind::Relu: for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::max(in[i], 0.0); break;
      case OpKind::Relu6: for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::clamp(in[i], 0.0, 6.0); break;
      case OpKind::Logistic: for (std::size_t i = 0; i < out.size(); ++i) out[i] = 1.0 / (1.0 + std::exp(-in[i])); break;
      case OpKind::HardSwish:
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = in[i] * std::clamp(in[i] + 3.0, 0.0, 6.0) / 6.0;
        break;
      case OpKind::Pad: {
        // Padding positions stay zero; each input element is copied to its own coordinates shifted
        // by padBefore, e.g. shape {2} with padBefore {1} into {4} puts the elements at 1 and 2.
        std::fill(out.begin(), out.end(), 0.0);
        const std::size_t rank = is.size();
        std::vector<int> index(rank);
        for (std::size_t i = 0; i < in.size(); ++i) {
          std::size_t r = i;
          for (std::size_t d = rank; d-- > 0;) {
            index[d] = static_cast<int>(r % is[d]);
            r /= is[d];
          }
          std::size_t k = 0;
          for (std::size_t d = 0; d < rank; ++d) k = k * os[d] + index[d] + op.padBefore[d];
          out[k] = in[i];
        }
        break;
      }
      case OpKind::MaxPool2D:
      case OpKind::AveragePool2D:
        for (int n = 0; n < os[0]; ++n)
          for (int oy = 0; oy < os[1]; ++oy)
            for (int ox = 0; ox < os[2]; ++ox)
              for (int c = 0; c < os[3]; ++c) {
                double best = -std::numeric_limits<double>::infinity(), sum = 0;
                int used = 0;
                // Out-of-range taps are skipped and not counted, so the average divides by the
                // taps actually inside the input rather than by the filter area.
                for (int ky = 0; ky < op.filterH; ++ky)
                  for (int kx = 0; kx < op.filterW; ++kx) {
                    const int y = oy * op.strideH - op.padTop + ky, x = ox * op.strideW - op.padLeft + kx;
                    if (y < 0 || y >= is[1] || x < 0 || x >= is[2]) continue;
                    const double v = in[at(is, n, y, x, c)];
                    best = std::max(best, v);
                    sum += v;
                    ++used;
                  }
                out[at(os.size() == 4 ? os : is, n, oy, ox, c)] =
                    activate(op.kind == OpKind::MaxPool2D ? best : sum / used, op.activation);
              }
        break;
      case OpKind::Mean:
        // Averages over height and width for each batch and channel, writing a dense [batch,
        // channel] result.
        for (int n = 0; n < is[0]; ++n)
          for (int c = 0; c < is[3]; ++c) {
            double sum = 0;
            for (int y = 0; y < is[1]; ++y)
              for (int x = 0; x < is[2]; ++x) sum += in[at(is, n, y, x, c)];
            out[static_cast<std::size_t>(n) * is[3] + c] = sum / (is[1] * is[2]);
          }
        break;
      // Reshape keeps the row-major order, so copying the flat data is enough.
      case OpKind::Reshape: out = in; break;
      case OpKind::Concatenation: {
        // outer is the product of the dimensions before the axis and inner the product after it;
        // each input then adds a chunk of its own axis size times inner per outer step, e.g.
        // {1,2,16} and {1,3,16} on axis 1 give chunks of 32 and 48.
        std::size_t outer = 1, inner = 1;
        for (int d = 0; d < op.axis; ++d) outer *= os[d];
        for (std::size_t d = op.axis + 1; d < os.size(); ++d) inner *= os[d];
        std::size_t k = 0;
        for (std::size_t o = 0; o < outer; ++o)
          for (int t : op.inputs) {
            const std::size_t chunk = g.tensors[t].shape[op.axis] * inner;
            for (std::size_t i = 0; i < chunk; ++i) out[k++] = activate(values[t][o * chunk + i], op.activation);
          }
        break;
      }
      case OpKind::FullyConnected: {
        const Values& w = values[op.inputs[1]];
        // Weights are [units, depth]; every run of depth inputs is treated as one row.
        const int units = g.tensors[op.inputs[1]].shape[0], depth = g.tensors[op.inputs[1]].shape[1];
        const Values* bias = op.inputs.size() > 2 && op.inputs[2] >= 0 ? &values[op.inputs[2]] : nullptr;
        for (std::size_t row = 0; row < in.size() / depth; ++row)
          for (int u = 0; u < units; ++u) {
            double sum = bias ? (*bias)[u] : 0.0;
            for (int d = 0; d < depth; ++d) sum += in[row * depth + d] * w[static_cast<std::size_t>(u) * depth + d];
            out[row * units + u] = activate(sum, op.activation);
          }
        break;
      }
      case OpKind::Softmax: {
        const int depth = is.back();
        for (std::size_t row = 0; row < in.size() / depth; ++row) {
          // Subtracting the row maximum before exp keeps the exponentials from overflowing without
          // changing the ratios; beta scales the logits.
          double maxValue = -std::numeric_limits<double>::infinity(), sum = 0;
          for (int d = 0; d < depth; ++d) maxValue = std::max(maxValue, in[row * depth + d]);
          for (int d = 0; d < depth; ++d) sum += std::exp((in[row * depth + d] - maxValue) * op.beta);
          for (int d = 0; d < depth; ++d) out[row * depth + d] = std::exp((in[row * depth + d] - maxValue) * op.beta) / sum;
        }
        break;
      }
    }
    // Storing the result under the op's output index lets later ops read it as an input.
    values[op.output] = std::move(out);
  }
  std::vector<Values> outputs;
  for (int t : g.outputs) outputs.push_back(values[t]);
  return outputs;
}

}  // namespace ekyc_sdk::runtime::reference
