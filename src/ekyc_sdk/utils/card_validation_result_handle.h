#pragma once
// Classes of the card classifier (indices 0 to 25 are its outputs, in order)
// plus invalid_SIDE, which only the acceptability rule produces.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ekyc_sdk {

enum class CardValidationClass {
  invalid_background,
  valid_front_CCCD,
  valid_back_CCCD,
  valid_front_CMND,
  valid_back_CMND,
  invalid_hand_cover_CCCD_front,
  invalid_hand_cover_CCCD_back,
  invalid_cut_edge_CCCD_front,
  invalid_cut_edge_CCCD_back,
  invalid_spotlight_CCCD_front,
  invalid_spotlight_CCCD_back,
  invalid_hand_cover_CMND_front,
  invalid_hand_cover_CMND_back,
  invalid_cut_edge_CMND_front,
  invalid_cut_edge_CMND_back,
  invalid_spotlight_CMND_front,
  invalid_spotlight_CMND_back,
  valid_front_chip,
  valid_back_chip,
  invalid_spotlight_CHIP_front,
  invalid_spotlight_CHIP_back,
  invalid_hand_cover_CHIP_front,
  invalid_hand_cover_CHIP_back,
  invalid_cut_edge_CHIP_front,
  invalid_cut_edge_CHIP_back,
  valid_PASSPORT,
  invalid_SIDE,
};

// Number of classes the card model outputs (invalid_SIDE is not one of them).
inline constexpr std::size_t kCardModelClassCount = 26;

// The class of model output index i, or no value beyond the table.
std::optional<CardValidationClass> cardClassFromIndex(std::size_t index);
std::string_view name(CardValidationClass c);
// The Vietnamese text of the class.
std::string_view message(CardValidationClass c);
// "CardValidationClass." followed by the name.
std::string toString(CardValidationClass c);

}  // namespace ekyc_sdk
