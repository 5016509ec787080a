#include "platform/host/xmlElement.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <pugixml.hpp>

#include "platform/hux/text.h"
#include "platform/os/paths.h"

namespace {

std::optional<pugi::xml_encoding> encoding_named(const char* name) {
    if (!name) return std::nullopt;
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "utf-8" || lower == "utf8") return pugi::encoding_utf8;
    if (lower == "utf-16" || lower == "utf16") return pugi::encoding_utf16;
    return std::nullopt;
}

void write(const WbxXmlElement& element, pugi::xml_node parent) {
    pugi::xml_node node = parent.append_child(HuxText::ToUtf8(element.name()).c_str());
    for (const auto& [name, value] : element.attributes()) {
        node.append_attribute(HuxText::ToUtf8(name).c_str()).set_value(HuxText::ToUtf8(value).c_str());
    }
    if (!element.text().empty())
        node.append_child(pugi::node_pcdata).set_value(HuxText::ToUtf8(element.text()).c_str());
    for (const WbxXmlElement& child : element.children()) write(child, node);
}

WbxXmlElement read(const pugi::xml_node node) {
    WbxXmlElement element(HuxText::FromUtf8(node.name()));
    for (const pugi::xml_attribute attribute : node.attributes()) {
        element[HuxText::FromUtf8(attribute.name())] = HuxText::FromUtf8(attribute.value());
    }
    std::wstring text;
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            element.push_back(read(child));
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += HuxText::FromUtf8(child.value());
        }
    }
    element.text(text);
    return element;
}

}  // namespace

WbxXmlElement::Attribute& WbxXmlElement::Attribute::operator=(std::wstring_view value) {
    element_.set(name_, value);
    return *this;
}

WbxXmlElement::Attribute::operator std::wstring() const { return element_.attribute_value(name_); }

void WbxXmlElement::set(std::wstring_view name, std::wstring_view value) {
    const auto found = std::ranges::find(attributes_, name, &std::pair<std::wstring, std::wstring>::first);
    if (found != attributes_.end()) {
        found->second = value;
    } else {
        attributes_.emplace_back(name, value);
    }
}

bool WbxXmlElement::attribute_exists(std::wstring_view name) const {
    return std::ranges::find(attributes_, name, &std::pair<std::wstring, std::wstring>::first) !=
           attributes_.end();
}

std::wstring WbxXmlElement::attribute_value(std::wstring_view name) const {
    const auto found = std::ranges::find(attributes_, name, &std::pair<std::wstring, std::wstring>::first);
    return found != attributes_.end() ? found->second : std::wstring();
}

bool WbxXmlElement::load(std::string_view path) {
    pugi::xml_document document;
    if (!document.load_file(os::native_path(path).c_str())) return false;
    const pugi::xml_node root = document.document_element();
    if (!root) return false;
    *this = read(root);
    return true;
}

bool WbxXmlElement::save(std::string_view path, const char* encoding, const char* doctype,
                         bool write_bom) const noexcept {
    try {
        const std::optional<pugi::xml_encoding> chosen = encoding_named(encoding);
        if (!chosen) return false;
        pugi::xml_document document;
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("encoding")
            .set_value(*chosen == pugi::encoding_utf8 ? "utf-8" : "utf-16");
        if (doctype) document.append_child(pugi::node_doctype).set_value(doctype);
        write(*this, document);
        unsigned flags = pugi::format_default | pugi::format_no_declaration;
        if (write_bom) flags |= pugi::format_write_bom;
        return document.save_file(os::native_path(path).c_str(), "\t", flags, *chosen);
    } catch (...) {
        return false;
    }
}
