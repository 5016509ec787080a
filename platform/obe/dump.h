#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ObeRefBase;

/// The named values that an object shows in a dump, in the order in which they were added.
class ObeDumpAttrs {
public:
    struct Entry {
        std::wstring name;
        std::wstring value;
    };

    void AddAttr(std::wstring_view name, std::wstring_view value);
    void AddAttr(std::wstring_view name, const wchar_t* value) { AddAttr(name, std::wstring_view(value)); }
    /// Shows "true" or "false".
    void AddAttr(std::wstring_view name, bool value);
    /// Shows `precision` digits after the point.
    void AddAttr(std::wstring_view name, double value, int precision = 6);
    template <std::integral Integer>
    void AddAttr(std::wstring_view name, Integer value) {
        AddAttr(name, std::to_wstring(value));
    }
    /// Shows the name of the reference's target, or "null".
    void AddAttr(std::wstring_view name, const ObeRefBase& reference);
    /// Narrow text would be taken for a `bool`: widen it.
    void AddAttr(std::wstring_view name, const char* value) = delete;
    /// Shows "(x, y, z)".
    void AddAttrPoint(std::wstring_view name, double x, double y, double z);

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

/// An object that the host's tools can show as a node of a tree.
class IDumpObj {
public:
    /// Which list of children is asked for.
    enum ChildrenType : int { eOwnedChildren = 0 };

    virtual ~IDumpObj() = default;

    /// Appends the words of the object's name.
    virtual void Dump_Name(std::vector<std::wstring>& names);
    /// Appends the children of that type, and may give the list a `title`. The caller deletes those of them
    /// that answer true to `Dump_IsTemporary`.
    virtual void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children);
    virtual void Dump_Attributes(ObeDumpAttrs& attributes);
    /// Whether the object was made only to be dumped.
    virtual bool Dump_IsTemporary() const;

    /// The words of `Dump_Name` on one line.
    std::wstring Dump_Build();
};

/// A node that is made only to be dumped, such as a folder.
class ObeTempDumpObj : public IDumpObj {
public:
    explicit ObeTempDumpObj(std::wstring name = {});
    ObeTempDumpObj(const ObeTempDumpObj&) = delete;
    ObeTempDumpObj& operator=(const ObeTempDumpObj&) = delete;
    ~ObeTempDumpObj() override;

    /// A temporary child belongs to this node until `Dump_Children` hands it over. Null is ignored.
    void AddChild(IDumpObj* child, ChildrenType type = eOwnedChildren);

    void Dump_Name(std::vector<std::wstring>& names) override;
    void Dump_Children(ChildrenType type, std::wstring& title, std::vector<IDumpObj*>& children) override;
    bool Dump_IsTemporary() const override;

private:
    struct Child {
        IDumpObj* object;
        ChildrenType type;
        bool owned;
    };

    std::wstring name_;
    std::vector<Child> children_;
};
