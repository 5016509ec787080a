#pragma once

#include <cstdint>
#include <string>

#include "platform/host/interface.h"

class ObeDatabase;
class ObeVMeta;

extern const HuxGUID HuxGuidForDVKxRep;
extern const HuxGUID HuxGuidForEKxUnitUtil;

/// The host's representation of a document, which knows its units. It is an interface of the document.
class DVKxRep : public EKxIdentified<HuxGuidForDVKxRep, EKxInterface> {
public:
    /// How far `Database` may go to reach the document.
    enum ELoadOption : int { kDoNotLoad = 0, kLoadIfNeeded = 1 };

    ~DVKxRep() override;

    /// The document that the representation shows; null where it has none.
    virtual ObeDatabase* Database(ELoadOption option) const = 0;
};

namespace DVKx {

/// Null for null, and for a document that the host has given none.
DVKxRep* RepOf(const ObeDatabase* document);
/// That of the document which holds `object`.
DVKxRep* RepOf(const ObeVMeta* object);

}  // namespace DVKx

/// The host's units of measure. A null `rep` stands for its defaults.
class EKxUnitUtil : public EKxIdentified<HuxGuidForEKxUnitUtil> {
public:
    enum EUnitKind : std::int32_t { kLength = 4 };
    static constexpr std::uint32_t kAllFormatOptions = 0xFFFF;

    ~EKxUnitUtil() override;

    /// A value in the model's units, as the user is to read it.
    virtual std::wstring FormatValue(const DVKxRep* rep, EUnitKind kind, double value,
                                     std::uint32_t options) const = 0;

    /// The host's code of a unit named by its text, 0 for none. A host without such codes knows none.
    virtual std::int32_t UnitEnumFromText(const std::wstring& text) const;
    /// The text of a unit code as `rep` shows it, in full where `fullName` is set; empty for an unknown code.
    virtual std::wstring UnitTextFromEnum(const DVKxRep* rep, std::int32_t code, bool fullName) const;
};
