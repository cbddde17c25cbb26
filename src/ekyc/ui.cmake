# The screens: one QML module "Ekyc" on the ekyc_module library.  Pages and
# elements live beside the C++ of their feature folder; assets are SVG.
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/ui/qml/Theme.qml"
  PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

# A new page: its file in the list of its feature folder (and its row in the
# route table, shell/routes.h).
set(EKYC_QML_FILES
  # the window: root, overlays, generator pages, theme
  ui/qml/EkycRoot.qml ui/qml/AlertDialogHost.qml ui/qml/LoadingOverlayView.qml ui/qml/NoticeSheetView.qml
  ui/qml/NoRoutePage.qml ui/qml/PlaceholderPage.qml ui/qml/Theme.qml
  # shared screen elements
  components/EKycBanner.qml components/EKycButtonAction.qml components/EKycButtonActionNoBg.qml
  components/EKycDashedSeperator.qml components/EKycDropDownButton.qml components/EKycEditMenu.qml components/EKycEditText.qml
  components/EKycEditTextPhoneNumber.qml components/EKycFieldBox.qml components/EKycFreshFields.qml
  components/EKycLabelInfo.qml components/EKycLabelInfoCMND.qml components/EKycMediumText.qml
  components/EKycPopupList.qml components/EKycRadio.qml components/EKycScrollPage.qml components/EKycSpinner.qml
  components/EKycStepIndicator.qml components/EKycTapArea.qml
  components/EKycWebView.qml components/EKycWebEngineView.qml
  # pages, by feature folder
  splash/SplashScreen.qml
  step_one/EKycStepOne.qml
  ekyc_otp/EKycOtp.qml ekyc_otp/EKycOTPEditTexts2.qml
  step_two/EKycStepTwo.qml step_two/EKycStepTwoForm.qml step_two/EKycStepTwoSelectButtons.qml
  step_two/EKycStepTwoDeclineLink.qml step_two/EKycAccountListHeader.qml step_two/EKycAccountListRow.qml
  step_two/EKycAccountListButton.qml step_two/FeeDetailModal.qml
  step_three/EKycStepThreeLivenessInstruction.qml step_three/EKycLivenessInstructionAnim.qml
  step_three/EKycStepThreeLiveness.qml step_three/EKycStepThreeRecordingButton.qml
  step_three/EKycStepThreeZoomInOutAnim.qml
  step_three/EKycStepThree.qml step_three/CardCameraLayout.qml step_three/EKycStepThreeCardCamera.qml step_three/EKycStepThreeFrontCamera.qml
  step_three/EKycStepThreeBackCamera.qml step_three/EKycStepThreeCardReview.qml
  step_three/EKycStepThreeFrontCameraReview.qml step_three/EKycStepThreeBackCameraReview.qml
  step_four/EKycStepFourPointOne.qml
  capture/CaptureLiveness.qml
  capture/CaptureIDCamera.qml capture/CaptureFrontID.qml capture/CaptureBackID.qml
  step_four/components/EKycCheckMark.qml step_four/components/EKycCheckedButton.qml
  step_four/components/EKycCheckedButtons.qml step_four/components/EKycChooseAddress.qml
  step_four/components/EKycChooseAddressLoading.qml step_four/components/EKycChooseBranch.qml
  step_four/components/EKycPickerError.qml step_four/components/EKycPickerLabel.qml
  step_four/components/EKycPickerSelector.qml step_four/components/EKycSearchableList.qml
  step_four/components/EKycStepFourTitleText.qml
  step_four/EKycStepFourConfirm.qml step_four/EKycContractLink.qml step_four/EKycContract.qml
  success/EKycSuccess.qml
  step_four/EKycStepFourPointTwo.qml step_four/EKycCardGiftInfo.qml
  step_four/components/EKycStepFourTitleContentWithDot.qml step_four/components/EKycStepFourIconTitle.qml
  step_four/components/EKycStepFourTitleWithPointer.qml step_four/components/EKycStepFourTitleWithHouse.qml
  step_four/components/EKycStepFourTitleWithPerson.qml step_four/components/EKycStepFourTitleWithCard.qml
  step_four/components/EKycDetailButton.qml step_four/components/DetailTarvelIXO.qml
  step_four/components/EKycCardGiftBlock.qml step_four/components/EKycCardDescriptions.qml
  step_four/components/EKycSingleCard.qml step_four/components/EKycMultipleCards.qml
  step_four/components/EKycOpenVirtualCard.qml)
set(EKYC_QML_ASSETS
  assets/images/ic_arrow_down.svg assets/images/ic_back.svg assets/images/ic_check.svg
  assets/images/ic_radio.svg assets/images/ic_radio_active.svg
  assets/images/ic_account.svg assets/images/ic_arrow_right.svg assets/images/ic_close.svg
  assets/images/img_bieuphi.png
  assets/images/ic_switch_camera.svg assets/images/ic_x.svg assets/images/liveness_face_bg.svg
  assets/images/liveness_instruction_face.svg assets/images/zoom_in_zoom_out.svg
  assets/images/camera_temp.svg assets/images/ic_capture.svg assets/images/ic_step_three_cccd.svg
  assets/images/ic_switch_camera_dark.svg
  assets/images/ic_capture_disabled.svg assets/images/bg_liveness_msg.svg assets/images/ic_liveness_avatar_1.svg
  assets/images/ic_back_capture.svg assets/images/ic_capture_green.svg assets/images/ic_switch_camera_white.svg
  assets/images/img_success.svg
  assets/images/ic_point.svg assets/images/ic_home.svg assets/images/ic_person.svg assets/images/ic_credit_card.svg
  assets/images/zqb_icon.svg assets/images/ic_gift.svg)

target_link_libraries(ekyc_module PUBLIC Qt6::QuickControls2 Qt6::Svg)

qt_add_qml_module(ekyc_module
  URI Ekyc
  VERSION 1.0
  RESOURCE_PREFIX /qt/qml
  NO_PLUGIN
  OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/qml/Ekyc"
  QML_FILES ${EKYC_QML_FILES}
  RESOURCES ${EKYC_QML_ASSETS}
)

# The generated type registration includes the headers of QML types by their
# file name alone.
target_include_directories(ekyc_module PRIVATE
  "${CMAKE_CURRENT_SOURCE_DIR}/ui"
  "${CMAKE_CURRENT_SOURCE_DIR}/helpers"
  "${CMAKE_CURRENT_SOURCE_DIR}/step_one"
  "${CMAKE_CURRENT_SOURCE_DIR}/ekyc_otp"
  "${CMAKE_CURRENT_SOURCE_DIR}/step_three"
  "${CMAKE_CURRENT_SOURCE_DIR}/capture"
  "${CMAKE_CURRENT_SOURCE_DIR}/step_four"
  "${CMAKE_CURRENT_SOURCE_DIR}/step_four/components"
  "${CMAKE_CURRENT_SOURCE_DIR}/success")
