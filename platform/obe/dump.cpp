/*
 * Builds the texts and the tree of a dump. Attribute values are kept as text in the order in which
 * they were added, and `Dump_Build` makes an object's line from its names. An `ObeTempDumpObj`
 * keeps its children by type and owns the temporary ones until `Dump_Children` hands them to the
 * caller.
 */
#include "platform/obe/dump.h"

#include <charconv>
#include <limits>

#include "platform/obe/object.h"

namespace {

constexpr int kPointPrecision = 6;

std::wstring FixedText(double value, int precision) {
    // Room for the longest double: at precision 6, a sign, 309 digits, a point and 6 decimals make
    // 308 + 3 + 6 = 317 characters.
    std::string text(std::numeric_limits<double>::max_exponent10 + 3 + precision, '\0');
    char* end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, precision).ptr;
    return {text.data(), end};
}

}  // namespace

void ObeDumpAttrs::AddAttr(std::wstring_view name, std::wstring_view value) {
    entries_.push_back({std::wstring(name), std::wstring(value)});
}

void ObeDumpAttrs::AddAttr(std::wstring_view name, bool value) { AddAttr(name, value ? L"true" : L"false"); }

void ObeDumpAttrs::AddAttr(std::wstring_view name, double value, int precision) {
    AddAttr(name, FixedText(value, precision));
}

void ObeDumpAttrs::AddAttr(std::wstring_view name, const ObeRefBase& reference) {
    ObeIDed* target = reference.Target();
    AddAttr(name, target ? target->Dump_Build() : L"null");
}

void ObeDumpAttrs::AddAttrPoint(std::wstring_view name, double x, double y, double z) {
    AddAttr(name, L"(" + FixedText(x, kPointPrecision) + L", " + FixedText(y, kPointPrecision) + L", " +
                      FixedText(z, kPointPrecision) + L")");
}

void IDumpObj::Dump_Name(std::vector<std::wstring>&) {}

void IDumpObj::Dump_Children(ChildrenType, std::wstring&, std::vector<IDumpObj*>&) {}

void IDumpObj::Dump_Attributes(ObeDumpAttrs&) {}

bool IDumpObj::Dump_IsTemporary() const { return false; }

std::wstring IDumpObj::Dump_Build() {
    std::vector<std::wstring> names;
    Dump_Name(names);
    std::wstring line;
    // No space goes before the first text: "Line" and "A1" give "Line A1", and an object without
    // names gives an empty line.
    for (const std::wstring& name : names) line += (line.empty() ? L"" : L" ") + name;
    return line;
}

ObeTempDumpObj::ObeTempDumpObj(std::wstring name) : name_(std::move(name)) {}

ObeTempDumpObj::~ObeTempDumpObj() {
    for (const Child& child : children_)
        if (child.owned) delete child.object;
}

void ObeTempDumpObj::AddChild(IDumpObj* child, ChildrenType type) {
    // Ownership is settled here, so the destructor need not touch a child that it does not own and
    // that may be gone by then.
    if (child) children_.push_back({child, type, child->Dump_IsTemporary()});
}

void ObeTempDumpObj::Dump_Name(std::vector<std::wstring>& names) {
    if (!name_.empty()) names.push_back(name_);
}

void ObeTempDumpObj::Dump_Children(ChildrenType type, std::wstring&, std::vector<IDumpObj*>& children) {
    for (const Child& child : children_)
        if (child.type == type) children.push_back(child.object);
    // The caller now owns the temporary children; if they stayed listed, the destructor would
    // delete them again. A second call for the same type gives only the others.
    std::erase_if(children_, [&](const Child& child) { return child.type == type && child.owned; });
}

bool ObeTempDumpObj::Dump_IsTemporary() const { return true; }
