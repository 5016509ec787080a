#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// An XML element held in memory: a name, attributes in the order they were first set, text, and child
/// elements in the order they were appended. Paths are UTF-8; a drive path such as "C:/Temp/out.xml" names a
/// file in the private folder that stands for the drive.
class WbxXmlElement {
public:
    /// What `operator[]` gives: assigning to it sets the attribute, creating it at the end if it is new.
    class Attribute {
    public:
        Attribute& operator=(std::wstring_view value);
        operator std::wstring() const;

    private:
        friend class WbxXmlElement;
        Attribute(WbxXmlElement& element, std::wstring_view name) : element_(element), name_(name) {}

        WbxXmlElement& element_;
        std::wstring name_;
    };

    explicit WbxXmlElement(std::wstring_view name = {}) : name_(name) {}

    const std::wstring& name() const { return name_; }

    Attribute operator[](std::wstring_view name) { return Attribute(*this, name); }
    bool attribute_exists(std::wstring_view name) const;
    /// Empty when there is no such attribute.
    std::wstring attribute_value(std::wstring_view name) const;
    const std::vector<std::pair<std::wstring, std::wstring>>& attributes() const { return attributes_; }

    /// Appended after the children there are.
    void push_back(WbxXmlElement child) { children_.push_back(std::move(child)); }
    const std::vector<WbxXmlElement>& children() const { return children_; }

    const std::wstring& text() const { return text_; }
    void text(std::wstring_view text) { text_ = text; }

    /// Becomes the root element of the file. False, leaving this element as it was, when the file cannot be
    /// read or is not XML.
    bool load(std::string_view path);
    /// Writes this element and all below it as one XML document. `encoding` is "utf-8" or "utf-16" (in any
    /// case); a `doctype` other than null is written as the document type; `write_bom` starts the file with
    /// the byte-order mark. False, never an exception, when the file cannot be written or the encoding is
    /// another.
    bool save(std::string_view path, const char* encoding, const char* doctype = nullptr,
              bool write_bom = false) const noexcept;

private:
    void set(std::wstring_view name, std::wstring_view value);

    std::wstring name_;
    std::vector<std::pair<std::wstring, std::wstring>> attributes_;
    std::vector<WbxXmlElement> children_;
    std::wstring text_;
};
