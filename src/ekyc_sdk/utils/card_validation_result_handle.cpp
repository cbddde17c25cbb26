/*
 * Maps each card class to its name and Vietnamese message through one table indexed by the enum's
 * numeric value, and turns classifier output indices into classes by a plain cast. Values outside
 * the table fall back to the invalid_SIDE row.
 */
#include "utils/card_validation_result_handle.h"

namespace ekyc_sdk {
namespace {

// Shared by every entry that asks the user to reframe the card; kGlare covers every hand-cover and
// spotlight entry.
constexpr std::string_view kPlaceCard = "Hãy đặt thẻ bên trong khung chụp";
constexpr std::string_view kGlare = "Tránh để thẻ bị chói sáng hoặc che khuất thông tin";

struct Entry {
  std::string_view name, message;
};

// Row i belongs to enum value i, so rows must stay in the enum's order.
constexpr Entry kEntries[] = {
    {"invalid_background", kPlaceCard},
    {"valid_front_CCCD", "Mặt trước CCCD hợp lệ"},
    {"valid_back_CCCD", "Mặt sau CCCD hợp lệ"},
    {"valid_front_CMND", "Mặt trước CMND hợp lệ"},
    {"valid_back_CMND", "Mặt sau CMND hợp lệ"},
    {"invalid_hand_cover_CCCD_front", kGlare},
    {"invalid_hand_cover_CCCD_back", kGlare},
    {"invalid_cut_edge_CCCD_front", kPlaceCard},
    {"invalid_cut_edge_CCCD_back", kPlaceCard},
    {"invalid_spotlight_CCCD_front", kGlare},
    {"invalid_spotlight_CCCD_back", kGlare},
    {"invalid_hand_cover_CMND_front", kGlare},
    {"invalid_hand_cover_CMND_back", kGlare},
    {"invalid_cut_edge_CMND_front", kPlaceCard},
    {"invalid_cut_edge_CMND_back", kPlaceCard},
    {"invalid_spotlight_CMND_front", kGlare},
    {"invalid_spotlight_CMND_back", kGlare},
    {"valid_front_chip", "Mặt trước CCCD găn chíp hợp lệ"},
    {"valid_back_chip", "Mặt sau CCCD găn chíp hợp lệ"},
    {"invalid_spotlight_CHIP_front", kGlare},
    {"invalid_spotlight_CHIP_back", kGlare},
    {"invalid_hand_cover_CHIP_front", kGlare},
    {"invalid_hand_cover_CHIP_back", kGlare},
    {"invalid_cut_edge_CHIP_front", kPlaceCard},
    {"invalid_cut_edge_CHIP_back", kPlaceCard},
    {"valid_PASSPORT", "Hộ chiếu hợp lệ"},
    {"invalid_SIDE", "Hãy sử dụng đúng mặt thẻ"},
};
// 26 model classes plus invalid_SIDE; adding a class without a row breaks the build, though a
// reordered row still compiles.
static_assert(std::size(kEntries) == kCardModelClassCount + 1);

const Entry& entry(CardValidationClass c) {
  const auto i = static_cast<std::size_t>(c);
  // A value cast from an out-of-range number, such as 40, gets the invalid_SIDE name and message.
  return kEntries[i < std::size(kEntries) ? i : static_cast<std::size_t>(CardValidationClass::invalid_SIDE)];
}

}  // namespace

std::optional<CardValidationClass> cardClassFromIndex(std::size_t index) {
  // Index 26 is rejected even though it is invalid_SIDE's value, because the model never outputs
  // it; index 25 gives valid_PASSPORT.
  if (index >= kCardModelClassCount) return std::nullopt;
  return static_cast<CardValidationClass>(index);
}

std::string_view name(CardValidationClass c) { return entry(c).name; }
std::string_view message(CardValidationClass c) { return entry(c).message; }
// For example "CardValidationClass.valid_PASSPORT".
std::string toString(CardValidationClass c) { return "CardValidationClass." + std::string(name(c)); }

}  // namespace ekyc_sdk
