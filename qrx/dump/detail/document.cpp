#include "qrx/dump/detail/document.h"

#include <cstdint>

#include "qrx/queries/predicates.h"

namespace qrx::dump {

std::wstring widened(std::string_view text) { return {text.begin(), text.end()}; }

std::wstring address_digits(const void* address) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    auto value = reinterpret_cast<std::uintptr_t>(address);
    std::wstring digits(16, L'0');
    for (int i = 15; i >= 0 && value; --i, value >>= 4) digits[i] = kDigits[value & 0xF];
    return digits;
}

std::wstring long_address(const void* address) { return L"0x" + address_digits(address); }

WbxXmlElement root_of(std::wstring_view summary) {
    WbxXmlElement root(L"VisualizerEx");
    root[L"Value"] = summary;
    return root;
}

WbxXmlElement address_item(const void* address) {
    WbxXmlElement item(L"Item");
    item[L"Name"] = L"Address";
    item[L"Type"] = L"void*";
    item[L"BaseType"] = L"void*";
    item[L"Value"] = long_address(address);
    item[L"Addr"] = long_address(address);
    return item;
}

WbxXmlElement folder(std::wstring_view name) {
    WbxXmlElement item(L"Item");
    item[L"Name"] = name;
    item[L"Folder"] = L"";
    return item;
}

WbxXmlElement related(std::wstring_view name, std::wstring_view type, std::wstring address) {
    WbxXmlElement item(L"Item");
    item[L"Name"] = name;
    item[L"Type"] = type;
    item[L"BaseType"] = type;
    item[L"Addr"] = std::move(address);
    return item;
}

WbxXmlElement owner_item(const QRxENTITY& owner) {
    return related(L"Owner", qrx::is_BODY(owner) ? L"BODY" : L"ENTITY",
                   address_digits(xqrx::GetPointer(owner)));
}

std::wstring saved(const WbxXmlElement& root) {
    root.save(kDocumentPath, "utf-8", nullptr, false);
    return widened(kDocumentPath);
}

WbxXmlElement MakeItem(std::wstring_view name, std::wstring_view value, std::wstring_view type) {
    WbxXmlElement item(L"Item");
    item[L"Name"] = name;
    item[L"Value"] = value;
    item[L"Type"] = type;
    return item;
}

}  // namespace qrx::dump
