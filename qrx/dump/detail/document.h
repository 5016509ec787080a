#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/xmlElement.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// The pieces of the visualiser's document, which every children dump writes to one file.
namespace qrx::dump {

/// Where every children dump writes its document, as the visualiser expects.
inline constexpr const char* kDocumentPath = "C:/Temp/VSDump.txt";

std::wstring widened(std::string_view text);

/// Sixteen upper-case hexadecimal digits, zeros for null: the short form of an address.
std::wstring address_digits(const void* address);
/// The short form after "0x".
std::wstring long_address(const void* address);

/// The root, summed up by `summary`.
WbxXmlElement root_of(std::wstring_view summary);
/// The item of the dumped object itself, with its address in the long form.
WbxXmlElement address_item(const void* address);
/// A bracketed name over a list, written also when the list is empty.
WbxXmlElement folder(std::wstring_view name);
/// An item that names another object of the kind `type` by its address.
WbxXmlElement related(std::wstring_view name, std::wstring_view type, std::wstring address);
/// "[0]", "[1]", ... for the entities in their order, each of the kind `type`, in the short form.
template <class Handle>
WbxXmlElement folder_of(std::wstring_view name, std::wstring_view type, const ObeVector<Handle>& entities) {
    WbxXmlElement item = folder(name);
    for (std::size_t i = 0; i < entities.size(); ++i)
        item.push_back(related(L"[" + std::to_wstring(i) + L"]", type,
                               address_digits(xqrx::GetPointer(QRxENTITY(entities[i])))));
    return item;
}
/// "BODY" where the owner is a body, else "ENTITY", also for no owner.
WbxXmlElement owner_item(const QRxENTITY& owner);

/// Writes the document and answers its path. A failed save leaves the file as it was: the visualiser then
/// shows what it held.
std::wstring saved(const WbxXmlElement& root);

/// The document of an edge, face, body, loop, coedge or vertex, as its children dump writes it; none for
/// another entity or null.
std::optional<WbxXmlElement> entity_document(const QRxENTITY& entity);

/// An item with a name, a value and the type of the value, in this order.
WbxXmlElement MakeItem(std::wstring_view name, std::wstring_view value, std::wstring_view type);

}  // namespace qrx::dump
