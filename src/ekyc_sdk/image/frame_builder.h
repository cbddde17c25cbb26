#pragma once
// Builds camera frames from RGB images the way a phone camera delivers them:
// YUV 4:2:0 with separate (pixel stride 1) or interleaved (pixel stride 2)
// chroma and optional row padding, or BGRA 8888.  Used by the command-line
// check, tests, benchmarks and fuzz seeds.  Every plane ends exactly at its
// last byte, as the platform's buffers do.
#include "image/camera_image.h"
#include "image/rgb_image.h"

namespace ekyc_sdk {

struct YuvLayout {
  int chromaPixelStride = 1;  // 1: planar, 2: interleaved V/U as on Android
  int lumaPadding = 0;        // extra bytes at the end of each luma row
  int chromaPadding = 0;      // extra bytes at the end of each chroma row
};

// Full-range BT.601 conversion (the inverse of ImageUtils::yuv2rgb), chroma
// averaged over each 2 x 2 block.
CameraImage makeYuv420Frame(const RgbImage& image, const YuvLayout& layout = {});
CameraImage makeBgraFrame(const RgbImage& image, int rowPadding = 0);

}  // namespace ekyc_sdk
