/*
 * Builds the demo face scenes from two shared portrait photos. load runs the face detector once
 * over each photo and keeps the picture with its face box and landmark points in pixels. make then
 * draws each FaceScene from them: framed scales and places a portrait so the face has a given
 * width share and centre, and the accessory scenes paint shapes in the marker colours of the demo
 * face classifier at positions derived from the landmarks. Every scene's background is a flat fill
 * taken from the frontal photo.
 */
#include "face_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ai_service/detector.h"
#include "demo_models.h"

namespace ekyc::demo_pictures {
namespace {

// Converted to RGBA8888 so each row holds r, g, b, a bytes per pixel; the alpha byte is dropped.
ekyc_sdk::RgbImage toRgb(const QImage& picture) {
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  ekyc_sdk::RgbImage out(rgba.width(), rgba.height());
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* row = rgba.constScanLine(y);
    for (int x = 0; x < rgba.width(); ++x)
      out.at(x, y) = ekyc_sdk::RgbImage::pack(row[4 * x], row[4 * x + 1], row[4 * x + 2]);
  }
  return out;
}

QColor colour(demo_models::Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// A value outside the listed scenes gives an empty name.
const char* sceneName(FaceScene scene) {
  switch (scene) {
    case FaceScene::Frontal: return "frontal";
    case FaceScene::Turned: return "turned";
    case FaceScene::Mirrored: return "mirrored";
    case FaceScene::TwoFaces: return "two_faces";
    case FaceScene::Mask: return "mask";
    case FaceScene::Sunglasses: return "sunglasses";
    case FaceScene::Hand: return "hand";
    case FaceScene::Cover: return "cover";
    case FaceScene::SmallFace: return "small_face";
    case FaceScene::NoFace: return "no_face";
  }
  return "";
}

// Any failure (model not loaded, photo unreadable, no face found) returns no pictures at all, with
// the reason in *error when error is not null.
std::optional<FacePictures> FacePictures::load(const std::filesystem::path& sharedFolder, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  ekyc_sdk::Detector detector;
  if (!detector.loadModel(sharedFolder.string()))
    return fail("face detection model not loaded from " + sharedFolder.string() + ": " + detector.loadError());
  FacePictures out;
  // The frontal, small-face, two-face and accessory scenes use portrait.jpg; the turned and
  // mirrored ones use portrait_exif.jpg.
  const std::pair<const char*, Face*> sources[] = {{"photos/portrait.jpg", &out.frontal_},
                                                   {"photos/portrait_exif.jpg", &out.turned_}};
  for (const auto& [relative, face] : sources) {
    const std::filesystem::path path = sharedFolder / relative;
    QImage picture(QString::fromStdString(path.string()));
    if (picture.isNull()) return fail("cannot read " + path.string());
    // The stored picture is this RGB32 copy, the same one the detector sees, so the box and points
    // match it.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const auto found = detector.predict(toRgb(picture));
    if (!found || found->empty()) return fail("no face found in " + path.string());
    // Only the first detection is used.
    const ekyc_sdk::Detection& d = found->front();
    // Detections are in fractions of the picture; multiplying by width and height gives pixels, so
    // xMin 0.25 on an 800-wide photo gives left 200.
    const double w = picture.width(), h = picture.height();
    face->picture = picture;
    face->left = d.xMin * w;
    face->top = d.yMin * h;
    face->width = d.width * w;
    face->height = d.height * h;
    // Copies only as many landmarks as both the detection and the face hold.
    for (std::size_t i = 0; i < face->points.size() && i < d.landmarks.size(); ++i)
      face->points[i] = QPointF(d.landmarks[i].x * w, d.landmarks[i].y * h);
  }
  return out;
}

QImage FacePictures::background(QSize size) const {
  // The wall of the frontal portrait: the colour of its top-left corner.
  QImage out(size, QImage::Format_RGB32);
  // Reads the pixel at (4, 4), near the top-left corner.
  out.fill(frontal_.picture.pixelColor(4, 4));
  return out;
}

QImage FacePictures::framed(const Face& face, QSize size, double faceWidthShare, QPointF centreShare,
                            std::array<QPointF, 6>* points, QRectF* box) const {
  QImage out = background(size);
  // scale makes the face box faceWidthShare of the output width: 0.7 on a 720-wide picture with a
  // 300-pixel face gives 1.68.
  const double scale = faceWidthShare * size.width() / face.width;
  const QPointF faceCentre(face.left + face.width / 2, face.top + face.height / 2);
  const QPointF target(centreShare.x() * size.width(), centreShare.y() * size.height());
  // A photo point q lands at offset + q * scale, which puts the face centre on target; points and
  // box below use the same mapping.
  const QPointF offset = target - faceCentre * scale;
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(offset, QSizeF(face.picture.width() * scale, face.picture.height() * scale)), face.picture);
  p.end();
  if (points)
    for (std::size_t i = 0; i < points->size(); ++i) (*points)[i] = offset + face.points[i] * scale;
  if (box) *box = QRectF(offset + QPointF(face.left, face.top) * scale, QSizeF(face.width, face.height) * scale);
  return out;
}

QImage FacePictures::make(FaceScene scene, QSize size) const {
  constexpr double kFaceShare = 0.7;  // face width over picture width
  const QPointF middle(0.5, 0.5);
  std::array<QPointF, 6> pt;  // right eye, left eye, nose, mouth, right ear, left ear
  QRectF box;
  switch (scene) {
    case FaceScene::Frontal: return framed(frontal_, size, kFaceShare, middle, nullptr, nullptr);
    case FaceScene::Turned: return framed(turned_, size, kFaceShare, middle, nullptr, nullptr);
    // Flips the turned portrait left to right.
    case FaceScene::Mirrored: return framed(turned_, size, kFaceShare, middle, nullptr, nullptr).mirrored(true, false);
    // The face takes a fifth of the width instead of 0.7.
    case FaceScene::SmallFace: return framed(frontal_, size, 0.2, middle, nullptr, nullptr);
    case FaceScene::NoFace: return background(size);
    case FaceScene::TwoFaces: {
      QImage out = background(size);
      // Two people side by side, each as close as one alone would be.
      const QImage one = framed(frontal_, QSize(size.width() / 2, size.height()), 0.8, middle, nullptr, nullptr);
      QPainter p(&out);
      p.drawImage(0, 0, one);
      p.drawImage(size.width() / 2, 0, one);
      return out;
    }
    default: break;
  }
  // The accessory scenes draw over the frontal portrait, using the landmarks mapped into the
  // output picture.
  QImage out = framed(frontal_, size, kFaceShare, middle, &pt, &box);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The eye distance sizes every accessory, so the shapes follow the face's scale.
  const double eyes = std::hypot(pt[1].x() - pt[0].x(), pt[1].y() - pt[0].y());
  switch (scene) {
    case FaceScene::Mask: {
      // Over the mouth and chin; the nose stays free, as the detector needs it.
      const double top = pt[3].y() - 0.15 * eyes;
      const double bottom = pt[3].y() + 0.55 * eyes;
      const double half = 0.5 * eyes;
      QPainterPath mask;
      mask.addRoundedRect(QRectF(pt[3].x() - half, top, 2 * half, bottom - top), 0.3 * eyes, 0.3 * eyes);
      p.setBrush(colour(demo_models::kMaskColour));
      p.drawPath(mask);
      p.setPen(QPen(colour(demo_models::kMaskColour).darker(130), 4));
      // Straps run from the mask's upper corners towards the ear points.
      p.drawLine(QPointF(pt[3].x() - half, top + 0.1 * eyes), QPointF(pt[4].x() + 0.1 * eyes, pt[4].y()));
      p.drawLine(QPointF(pt[3].x() + half, top + 0.1 * eyes), QPointF(pt[5].x() - 0.1 * eyes, pt[5].y()));
      break;
    }
    case FaceScene::Sunglasses: {
      const QSizeF lens(0.7 * eyes, 0.5 * eyes);
      p.setBrush(colour(demo_models::kSunglassesColour));
      for (int i = 0; i < 2; ++i)
        p.drawRoundedRect(QRectF(pt[i] - QPointF(lens.width() / 2, lens.height() / 2), lens), 0.2 * eyes, 0.2 * eyes);
      p.setPen(QPen(QColor(40, 40, 40), std::max(3.0, 0.06 * eyes)));
      // The bridge joins the inner edges of the two lenses.
      p.drawLine(pt[0] + QPointF(lens.width() / 2, 0), pt[1] - QPointF(lens.width() / 2, 0));
      break;
    }
    case FaceScene::Hand: {
      // A glove laid on one cheek, fingers up along the side of the face.
      p.setBrush(colour(demo_models::kHandColour));
      // The palm sits between the right ear and right eye, a little below the mouth line.
      const QPointF palm((pt[4].x() + pt[0].x()) / 2 - 0.1 * eyes, pt[3].y() + 0.1 * eyes);
      p.drawEllipse(palm, 0.4 * eyes, 0.45 * eyes);
      for (int f = 0; f < 4; ++f) {
        p.save();
        p.translate(palm + QPointF(-0.3 * eyes + f * 0.2 * eyes, -0.3 * eyes));
        // The four fingers are turned -12, -6, 0 and 6 degrees.
        p.rotate(-12 + 6 * f);
        p.drawRoundedRect(QRectF(-0.08 * eyes, -0.6 * eyes, 0.16 * eyes, 0.6 * eyes), 0.08 * eyes, 0.08 * eyes);
        p.restore();
      }
      break;
    }
    case FaceScene::Cover: {
      // A sheet held against the other cheek, from the ear to the nose.
      p.setBrush(colour(demo_models::kCoverColour));
      p.save();
      // The sheet is centred a little past the midpoint of the left ear and left eye, at nose
      // height, and turned 6 degrees.
      p.translate(QPointF((pt[5].x() + pt[1].x()) / 2 + 0.15 * eyes, pt[2].y()));
      p.rotate(-6);
      p.drawRect(QRectF(-0.45 * eyes, -0.35 * eyes, 0.9 * eyes, 1.3 * eyes));
      p.restore();
      break;
    }
    default: break;
  }
  return out;
}

}  // namespace ekyc::demo_pictures
