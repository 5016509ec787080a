#include "platform/hux/facility.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/hux/text.h"

namespace {

class DataFileFacility : public HuxFacility {
public:
    DataFileFacility(HMODULE module, std::uint16_t number, std::wstring_view name)
        : HuxFacility(number, name), module_(module) {}

    std::uint16_t GetMessageText(std::uint16_t code, wchar_t* buffer, std::uint16_t capacity) const override {
        const std::string prefix = Hux::FormatString8("%04X ", code);
        std::istringstream lines(module_->contents);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(prefix))
                return CopyText(HuxText::FromUtf8(line.substr(prefix.size())), buffer, capacity);
        return CopyText(L"", buffer, capacity);
    }

private:
    HMODULE module_;
};

std::vector<const HuxFacility*> facilities;
std::map<HMODULE, std::unique_ptr<DataFileFacility>> data_file_facilities;

}  // namespace

HuxFacility::HuxFacility(std::uint16_t number, std::wstring_view name) : number_(number), name_(name) {
    facilities.push_back(this);
}

HuxFacility::~HuxFacility() { std::erase(facilities, this); }

const HuxFacility* HuxFacility::Find(std::uint16_t number) {
    const auto found = std::ranges::find(facilities, number, &HuxFacility::Number);
    return found != facilities.end() ? *found : nullptr;
}

std::uint16_t HuxFacility::CopyText(std::wstring_view text, wchar_t* buffer, std::uint16_t capacity) {
    text = text.substr(0, std::numeric_limits<std::uint16_t>::max());
    if (text.size() < capacity) buffer[text.copy(buffer, text.size())] = L'\0';
    return static_cast<std::uint16_t>(text.size());
}

void Hux::RegisterDataFileLibrary(HMODULE module, std::uint16_t number, std::wstring_view name) {
    data_file_facilities[module] = std::make_unique<DataFileFacility>(module, number, name);
}

void Hux::UnregisterDataFileLibrary(HMODULE module) { data_file_facilities.erase(module); }

std::wstring Hux::ResultText(std::uint32_t code) {
    const HuxFacility* facility = HuxFacility::Find(code >> 16 & 0xFFF);
    if (!facility) return {};
    const auto own_code = static_cast<std::uint16_t>(code);
    std::wstring text(facility->GetMessageText(own_code, nullptr, 0), L'\0');
    facility->GetMessageText(own_code, text.data(), static_cast<std::uint16_t>(text.size() + 1));
    return text;
}
