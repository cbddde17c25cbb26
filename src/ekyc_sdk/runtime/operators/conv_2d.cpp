// CONV_2D: 2-D convolution of an NHWC input with an OHWI filter, optional
// bias, groups (input channels a multiple of the filter's), strides,
// dilation, SAME or VALID padding and a fused activation.
#include "runtime/operator.h"
#include "runtime/operator_check.h"
#include "runtime/operators/reference.h"
#include "runtime/operators/registry.h"

namespace ekyc_sdk::runtime::operators {
namespace {

// Takes an input, a constant filter and an optional bias. The group count is derived from the
// channel counts rather than read from the options.
void check(OperatorCheck& c) {
  const auto& o = c.options<fb::Conv2DOptions>("Conv2DOptions");
  c.requireInputs(2, 3);
  c.requireFloatInput(0);
  c.requireFloatConstant(1, "filter");
  const std::vector<int>& input = c.input(0).shape;
  const std::vector<int>& filter = c.input(1).shape;
  if (input.size() != 4) c.fail("input must have rank 4, has shape ", shapeText(input));
  if (filter.size() != 4) c.fail("filter must have rank 4, has shape ", shapeText(filter));
  // There are input channels / filter depth groups, and the output channels must split evenly
  // among them. Example: 32 input channels and filter [64,3,3,8] give 4 groups of 16 outputs. A
  // filter depth of 6 fails, because 32 % 6 != 0.
  const int cin = input[3], cout = filter[0];
  if (cin % filter[3] != 0 || cout % (cin / filter[3]) != 0)
    c.fail("filter ", shapeText(filter), " does not fit input ", shapeText(input));
  c.out.groups = cin / filter[3];
  c.optionalBias(cout);
  c.out.activation = c.activation(o.fused_activation_function());
  // Derives the padding and output size along each axis and checks them against the model's
  // declared output shape.
  c.slidingWindow(o.padding(), o.stride_h(), o.stride_w(), o.dilation_h_factor(), o.dilation_w_factor(), filter[1],
                  filter[2], cout);
}

// When the bias is missing, zeroBias supplies a zero bias of cout values. If that fails, the
// definition returns invalid_parameter instead of defining the operator.
xnn_status define(const GraphOp& op, const XnnOperands& x) {
  const std::vector<int>& input = x.graph.tensors[op.inputs[0]].shape;
  const std::size_t cout = static_cast<std::size_t>(x.graph.tensors[op.output].shape[3]);
  const std::size_t cin = static_cast<std::size_t>(input[3]);
  std::uint32_t bias = x.inputs.size() > 2 ? x.inputs[2] : XNN_INVALID_VALUE_ID;
  if (bias == XNN_INVALID_VALUE_ID && !x.zeroBias(cout, bias)) return xnn_status_invalid_parameter;
  const std::size_t groups = static_cast<std::size_t>(op.groups);
  // XNNPACK receives per-group channel counts, so cin and cout are each divided by the group
  // count.
  return xnn_define_convolution_2d(x.subgraph, op.padTop, op.padRight, op.padBottom, op.padLeft, op.filterH,
                                   op.filterW, op.strideH, op.strideW, op.dilationH, op.dilationW, op.groups,
                                   cin / groups, cout / groups, x.outputMin, x.outputMax, x.inputs[0], x.inputs[1],
                                   bias, x.output, 0);
}

// Direct convolution in double. Each output element sums the bias and the products over the filter
// window and the input channels of its group.
ReferenceResult reference(const GraphOp& op, const ReferenceOperands& r) {
  const std::vector<int>& is = *r.shapes[0];
  const std::vector<int>& fs = *r.shapes[1];
  const std::vector<double>& in = *r.inputs[0];
  const std::vector<double>& f = *r.inputs[1];
  const std::vector<double>* bias = r.inputs.size() > 2 ? r.inputs[2] : nullptr;
  const reference::Window wy = reference::window(op.padding, is[1], fs[1], op.strideH, op.dilationH);
  const reference::Window wx = reference::window(op.padding, is[2], fs[2], op.strideW, op.dilationW);
  ReferenceResult out{{is[0], wy.out, wx.out, fs[0]}, {}};
  const std::vector<int>& os = out.shape;
  out.values.resize(reference::count(os));
  const int groupIn = fs[3];
  // groupOut is the number of output channels per group, and oc / groupOut picks the group.
  // Example: 64 outputs, 32 inputs and depth 8 give groupOut 16, so oc 20 is in group 1 and reads
  // input channels 8 to 15.
  const int groupOut = os[3] / (is[3] / groupIn);
  for (int n = 0; n < os[0]; ++n)
    for (int oy = 0; oy < os[1]; ++oy)
      for (int ox = 0; ox < os[2]; ++ox)
        for (int oc = 0; oc < os[3]; ++oc) {
          const int group = oc / groupOut;
          double sum = bias ? (*bias)[oc] : 0.0;
          for (int ky = 0; ky < fs[1]; ++ky) {
            // The input row is the output row × stride, minus the top padding, plus the dilated
            // tap. Rows outside the input are padding and add nothing.
            const int y = oy * op.strideH - wy.before + ky * op.dilationH;
            if (y < 0 || y >= is[1]) continue;
            for (int kx = 0; kx < fs[2]; ++kx) {
              const int xx = ox * op.strideW - wx.before + kx * op.dilationW;
              if (xx < 0 || xx >= is[2]) continue;
              // The filter is stored as OHWI, so (oc, ky, kx, ic) is flattened row-major.
              for (int ic = 0; ic < groupIn; ++ic)
                sum += in[reference::at(is, n, y, xx, group * groupIn + ic)] *
                       f[((static_cast<std::size_t>(oc) * fs[1] + ky) * fs[2] + kx) * fs[3] + ic];
            }
          }
          out.values[reference::at(os, n, oy, ox, oc)] = reference::activate(sum, op.activation);
        }
  return out;
}

}  // namespace

const OperatorDef kConv2D{
    .code = op::kConv2D,
    .name = "CONV_2D",
    .optionsType = fb::BuiltinOptions_Conv2DOptions,
    .optionalInput = 2,
    .check = check,
    .define = define,
    .reference = reference,
};

}  // namespace ekyc_sdk::runtime::operators
