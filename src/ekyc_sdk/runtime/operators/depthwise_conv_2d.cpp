// DEPTHWISE_CONV_2D: each input channel convolved with its own filters
// ([1, h, w, channels × multiplier]), optional bias, strides, dilation, SAME
// or VALID padding and a fused activation.
#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// Takes an input, a constant [1, h, w, cout] filter and an optional bias. The depth multiplier is
// taken as cout / cin, and any stored value must agree with it.
void check(OperatorCheck& c) {
  const auto& o = c.options<fb::DepthwiseConv2DOptions>("DepthwiseConv2DOptions");
  c.requireInputs(2, 3);
  c.requireFloatInput(0);
  c.requireFloatConstant(1, "filter");
  const std::vector<int>& input = c.input(0).shape;
  const std::vector<int>& filter = c.input(1).shape;
  if (input.size() != 4) c.fail("input must have rank 4, has shape ", shapeText(input));
  // A leading filter dimension other than 1 is rejected, so the filter's last dimension is the
  // output channel count.
  if (filter.size() != 4 || filter[0] != 1) c.fail("filter must have shape [1, h, w, channels], has ", shapeText(filter));
  const int cin = input[3], cout = filter[3];
  // The multiplier follows from the channel counts; the stored option is
  // checked only when set, as some converters leave it at 0.
  if (cout % cin != 0) c.fail(cout, " output channels are not a multiple of ", cin, " input channels");
  // Example: 16 input channels and a [1,3,3,32] filter give a multiplier of 2. A stored depth
  // multiplier of 0 or 2 passes, and 4 fails.
  if (o.depth_multiplier() != 0 && o.depth_multiplier() != cout / cin)
    c.fail("depth multiplier ", o.depth_multiplier(), " does not match the filter ", shapeText(filter));
  // The multiplier is recorded for define and the reference, which recompute it from the shapes.
  c.out.depthMultiplier = cout / cin;
  c.optionalBias(cout);
  c.out.activation = c.activation(o.fused_activation_function());
  c.slidingWindow(o.padding(), o.stride_h(), o.stride_w(), o.dilation_h_factor(), o.dilation_w_factor(), filter[1],
                  filter[2], cout);
}

// Passes the multiplier and the input channel count. A missing bias is replaced by a zero bias as
// in CONV_2D, and a failed replacement returns invalid_parameter.
xnn_status define(const GraphOp& op, const XnnOperands& x) {
  const std::vector<int>& input = x.graph.tensors[op.inputs[0]].shape;
  const std::size_t cout = static_cast<std::size_t>(x.graph.tensors[op.output].shape[3]);
  std::uint32_t bias = x.inputs.size() > 2 ? x.inputs[2] : XNN_INVALID_VALUE_ID;
  if (bias == XNN_INVALID_VALUE_ID && !x.zeroBias(cout, bias)) return xnn_status_invalid_parameter;
  return xnn_define_depthwise_convolution_2d(x.subgraph, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH,
                                             op.filterW, op.strideH, op.strideW, op.dilationH, op.dilationW,
                                             op.depthMultiplier, input[3], x.outputMin, x.outputMax, x.inputs[0],
                                             x.inputs[1], bias, x.output, 0);
}

ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<int>& is = *r.shapes[0];
  const std::vector<int>& fs = *r.shapes[1];
  const std::vector<double>& in = *r.inputs[0];
  const std::vector<double>& f = *r.inputs[1];
  const std::vector<double>* bias = r.inputs.size() > 2 ? r.inputs[2] : nullptr;
  const reference::Window wy = reference::window(op.padding, is[1], fs[1], op.strideH, op.dilationH);
  const reference::Window wx = reference::window(op.padding, is[2], fs[2], op.strideW, op.dilationW);
  ReferenceResult out{{is[0], wy.out, wx.out, fs[3]}, {}};
  const std::vector<int>& os = out.shape;
  out.values.resize(reference::count(os));
  // Output channel oc reads input channel oc / multiplier. With a multiplier of 2, outputs 0 and 1
  // both read input 0, and outputs 2 and 3 read input 1.
  const int multiplier = fs[3] / is[3];
  for (int n = 0; n < os[0]; ++n)
    for (int oy = 0; oy < os[1]; ++oy)
      for (int ox = 0; ox < os[2]; ++ox)
        for (int oc = 0; oc < os[3]; ++oc) {
          double sum = bias ? (*bias)[oc] : 0.0;
          for (int ky = 0; ky < fs[1]; ++ky) {
            // Uses the same tap position as CONV_2D: output row × stride, minus the top padding,
            // plus the dilated tap. Taps outside the input are skipped as zero padding.
            const int y = oy * op.strideH - wy.before + ky * op.dilationH;
            if (y < 0 || y >= is[1]) continue;
            for (int kx = 0; kx < fs[2]; ++kx) {
              const int xx = ox * op.strideW - wx.before + kx * op.dilationW;
              if (xx < 0 || xx >= is[2]) continue;
              // Because the filter's leading dimension is 1, its index is (ky, kx, oc) flattened
              // row-major.
              sum += in[reference::at(is, n, y, xx, oc / multiplier)] *
                     f[(static_cast<std::size_t>(ky) * fs[2] + kx) * fs[3] + oc];
            }
          }
          out.values[reference::at(os, n, oy, ox, oc)] = reference::activate(sum, op.activation);
        }
  return out;
}

}  // namespace

const OperatorDef kDepthwiseConv2D{
    .code = op::kDepthwiseConv2D,
    .name = "DEPTHWISE_CONV_2D",
    .optionsType = fb::BuiltinOptions_DepthwiseConv2DOptions,
    .optionalInput = 2,
    .check = check,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
