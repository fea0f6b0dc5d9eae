#include "settings/item_lists.h"

#include "settings/usart_settings.h"

namespace {

template <std::size_t N>
std::vector<std::string> Items(const std::array<std::string_view, N>& list) {
  return {list.begin(), list.end()};
}

}  // namespace

std::vector<std::string> BaudItems() { return Items(kBaudItems); }

std::vector<std::string> ParityItems() { return Items(kParityItems); }

std::vector<std::string> McuItems() {
  std::vector<std::string> items;
  items.reserve(kMcuModels.size());
  for (const McuModel& model : kMcuModels) items.emplace_back(model.Name);
  return items;
}

std::vector<std::string> CharSizeItems() {
  std::vector<std::string> items;
  items.reserve(kCharacterSizes.size());
  for (const CharacterSize& size : kCharacterSizes)
    items.push_back(std::to_string(size.DataBits) + "位");
  return items;
}

std::vector<std::string> CrystalItems(const NumberFormat& format) {
  std::vector<std::string> items;
  items.reserve(kCrystalItems.size());
  for (std::string_view item : kCrystalItems) {
    const std::size_t point = item.find('.');
    items.push_back(std::string(item.substr(0, point)) + format.Decimal +
                    std::string(item.substr(point + 1)));
  }
  return items;
}
