#pragma once
// Pictures for the face video, made at test and demo time from the shared
// portraits (never stored in the repository): the frontal portrait framed as
// a phone's front camera sees a customer, the turned portrait and its mirror
// image, two faces, a face too far away, an empty room, and the frontal face
// with a drawn accessory in one of the demo face classifier's marker colours
// (mask, sunglasses, glove, covering sheet).
//
// The portraits' faces are found with the face detection model, so the
// drawings follow the key points of whatever portraits the shared folder
// holds.
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace ekyc::demo_pictures {

enum class FaceScene {
  Frontal,     // one bare face, centred, large enough
  Turned,      // the turned portrait
  Mirrored,    // the turned portrait, mirrored: turned the other way
  TwoFaces,    // the frontal face twice, side by side
  Mask,        // a blue mask over nose and mouth
  Sunglasses,  // magenta lenses over the eyes
  Hand,        // a yellow glove over the mouth and a cheek
  Cover,       // a green sheet over the lower half of the face
  SmallFace,   // the frontal face far from the camera
  NoFace,      // the wall behind the customer, nobody in front of it
};

inline constexpr std::array<FaceScene, 10> kAllFaceScenes{
    FaceScene::Frontal, FaceScene::Turned, FaceScene::Mirrored,  FaceScene::TwoFaces, FaceScene::Mask,
    FaceScene::Sunglasses, FaceScene::Hand, FaceScene::Cover, FaceScene::SmallFace, FaceScene::NoFace};

// "frontal", "turned", "mirrored", "two_faces", ...
const char* sceneName(FaceScene scene);

class FacePictures {
public:
  // Reads photos/portrait.jpg and photos/portrait_exif.jpg and the face
  // detection model under the shared folder and finds the two faces.  No
  // value, with the reason, when a file is absent or a face is not found.
  static std::optional<FacePictures> load(const std::filesystem::path& sharedFolder, std::string* error);

  // The scene as an upright picture of the given size (default: the front
  // camera's high-preset frame, 720 x 1280).  The face sits in the middle,
  // where every capture screen's face frame lies.
  QImage make(FaceScene scene, QSize size = {720, 1280}) const;

private:
  struct Face {
    QImage picture;
    double left, top, width, height;  // face box, pixels of the picture
    std::array<QPointF, 6> points;    // key points, pixels of the picture
  };
  QImage framed(const Face& face, QSize size, double faceWidthShare, QPointF centreShare,
                std::array<QPointF, 6>* points, QRectF* box) const;
  QImage background(QSize size) const;
  Face frontal_;
  Face turned_;
};

}  // namespace ekyc::demo_pictures
