# The screens: one QML module "Ekyc" on the ekyc_module library.  Pages and
# elements live beside the C++ of their feature folder; assets are SVG.
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/ui/qml/Theme.qml"
  PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

file(GLOB EKYC_QML_FILES RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/ui/qml/*.qml"
  "${CMAKE_CURRENT_SOURCE_DIR}/components/*.qml"
  "${CMAKE_CURRENT_SOURCE_DIR}/splash/*.qml"
  "${CMAKE_CURRENT_SOURCE_DIR}/step_one/*.qml"
  "${CMAKE_CURRENT_SOURCE_DIR}/ekyc_otp/*.qml")
file(GLOB EKYC_QML_ASSETS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
  "${CMAKE_CURRENT_SOURCE_DIR}/assets/images/*.svg")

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
  "${CMAKE_CURRENT_SOURCE_DIR}/ekyc_otp")
