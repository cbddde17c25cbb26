/*
 * Checks a card picture before upload. The caller's frame or file is turned upright and cropped,
 * the crop is scored by the card model, and the scores become a class plus an acceptable-or-not
 * verdict for the expected side. That verdict is handed to the screen's callback. Impl holds the
 * shared state. Its start() loads the model on a worker thread, then posts the outcome through the
 * context's executor, so modelLoaded and loadDone are written on the host's thread. Until that
 * post has run, every check fails with "card model not loaded". Each failure goes through fail(),
 * which logs it, records it in lastFailure and reports no image, no class and false.
 */
#include "card_validation.h"

#include <thread>

#include "ai_service/card_liveness.h"
#include "common/log.h"
#include "face_validation.h"
#include "image/image_utils.h"
#include "image/jpeg.h"

namespace ekyc_sdk {

struct CardValidation::Impl : std::enable_shared_from_this<Impl> {
  Impl(SdkConfig config, CardValidationCallBack& cb, EngineContext ctx)
      : callback(cb), context(std::move(ctx)), sdkConfig(std::move(config)) {}

  CardValidationCallBack& callback;
  EngineContext context;
  SdkConfig sdkConfig;
  CardLiveness cardLiveness;
  bool modelLoaded = false;  // set on the host's thread
  bool loadDone = false;
  // Members are destroyed in reverse order, so the jthread is joined before cardLiveness and
  // context, which its thread uses, are destroyed.
  std::jthread loader;  // last: joined before the members it uses go away

  void start() {
    const std::string path = context.models.resolve(context.models.cardLiveness);
    // The posted task holds only a weak reference. If the engine has gone by the time the executor
    // runs it, the result is dropped instead of being written into freed memory.
    std::weak_ptr<Impl> weak = weak_from_this();
    loader = std::jthread([this, weak, path] {
      // Loading happens off the caller's thread. The thread itself touches only cardLiveness, and
      // the flags are left to the posted task.
      const bool ok = cardLiveness.loadModelFile(path);
      context.executor->post([weak, ok] {
        if (auto self = weak.lock()) {
          self->modelLoaded = ok;
          self->loadDone = true;
        }
      });
    });
  }

  std::string lastFailure;  // why the last check gave no class; empty after a class

  void fail(std::string why) {
    EKYC_LOG(Warning) << "card check failed: " << why;
    lastFailure = std::move(why);
    callback.takePicture(std::nullopt, std::nullopt, false);
  }
};

CardValidation::CardValidation(SdkConfig sdkConfig, CardValidationCallBack& callback, EngineContext context) {
  // A ManualExecutor keeps post() valid without a host executor. The load result then waits in it
  // until something runs it, as the log line warns.
  if (!context.executor) {
    EKYC_LOG(Error) << "card engine created without executor: its model will never be ready";
    context.executor = std::make_shared<ManualExecutor>();
  }
  impl_ = std::make_shared<Impl>(std::move(sdkConfig), callback, std::move(context));
  impl_->start();
}

CardValidation::~CardValidation() {
  // Joining here, while impl_ is still held, ensures the loader has finished before Impl can be
  // released.
  if (impl_->loader.joinable()) impl_->loader.join();
}

void CardValidation::detect(const CameraImage& cameraImage) {
  std::optional<RgbImage> upright = ImageUtils::convertCameraImageUpright(cameraImage, impl_->sdkConfig.cameraDescription,
                                                                                impl_->sdkConfig.platform);
  if (!upright) return impl_->fail("frame not convertible");
  detectImage(ImageUtils::cropImage(*upright, impl_->sdkConfig));
}

void CardValidation::detectFromFile(const std::string& path) {
  // A damaged picture is refused here, so it is never classified nor uploaded.
  jpeg::Decoded picture = jpeg::readPicture(path);
  if (!picture) return impl_->fail(picture.error);
  detectImage(ImageUtils::cropImage(*picture.image, impl_->sdkConfig));
}

void CardValidation::detectImage(std::optional<RgbImage> image) {
  // The order of checks decides which reason lastFailure records. Image validity comes first, then
  // whether the model is loaded, then the run, then the verdict, then the resize.
  if (!image || !image->valid()) return impl_->fail("no image");
  if (!impl_->modelLoaded) return impl_->fail("card model not loaded");
  std::optional<std::vector<float>> scores = impl_->cardLiveness.predict(*image);
  if (!scores) return impl_->fail("card model not runnable");
  std::optional<CardVerdict> v = verdict(*scores, impl_->sdkConfig.validationStep);
  if (!v) return impl_->fail("card model output has no usable class");
  RgbImage resized = ImageUtils::resize(*image);
  if (resized.empty()) return impl_->fail("crop not resizable");
  // The failure text is cleared only once a class is about to be reported, so lastFailure stays
  // empty exactly when the last check gave a class.
  impl_->lastFailure.clear();
  impl_->callback.takePicture(std::move(resized), v->cardClass, v->isValid);
}

void CardValidation::changeCamera(const CameraDescription& camera) { impl_->sdkConfig.cameraDescription = camera; }
const SdkConfig& CardValidation::sdkConfig() const { return impl_->sdkConfig; }
bool CardValidation::isModelReady() const { return impl_->modelLoaded; }
bool CardValidation::loadFinished() const { return impl_->loadDone; }
const std::string& CardValidation::lastFailure() const { return impl_->lastFailure; }

bool CardValidation::validation(CardValidationClass c, ValidationStep step) {
  using C = CardValidationClass;
  // A passport is acceptable for both the front and the back step. Any step other than CARDFRONT
  // is judged against the back classes.
  if (c == C::valid_PASSPORT) return true;
  if (step == ValidationStep::CARDFRONT) return c == C::valid_front_CCCD || c == C::valid_front_CMND || c == C::valid_front_chip;
  return c == C::valid_back_CCCD || c == C::valid_back_CMND || c == C::valid_back_chip;
}

std::optional<CardVerdict> CardValidation::verdict(std::span<const float> scores, ValidationStep step) {
  using C = CardValidationClass;
  if (scores.empty()) return std::nullopt;
  // The class is the index of the highest score. An index with no CardValidationClass yields no
  // verdict.
  std::optional<C> cls = cardClassFromIndex(FaceValidation::getMaxIndex(scores));
  if (!cls) return std::nullopt;
  const bool ok = validation(*cls, step);
  const bool validCardOfASide = *cls == C::valid_front_CCCD || *cls == C::valid_back_CCCD ||
                                *cls == C::valid_front_CMND || *cls == C::valid_back_CMND ||
                                *cls == C::valid_front_chip || *cls == C::valid_back_chip;
  // For example, with step CARDFRONT and top class valid_back_CCCD, the class is a real card of
  // the wrong side, so the result is {invalid_SIDE, false}. A rejected class that is not a card
  // side is reported as it is.
  if (!ok && validCardOfASide) return CardVerdict{C::invalid_SIDE, false};
  return CardVerdict{*cls, ok};
}

}  // namespace ekyc_sdk
