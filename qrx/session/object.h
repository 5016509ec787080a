#pragma once

#include <cstdint>

#include "platform/obe/object.h"

/// Base of the library's identified persistent objects. Each subclass gives the flag bits their meaning.
class QRxObject : public ObeIDed {
public:
    explicit QRxObject(const ObeStream* stream) : ObeIDed(stream) {}
    QRxObject(const QRxObject&) = default;

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxObject* target, ObeCloneCommander* commander) const;

    OBE_DECLARE_META(QRxObject);

protected:
    QRxObject() = default;
    QRxObject& operator=(const QRxObject&) = default;

    std::uint32_t GetFlags() const { return flags_; }
    /// Whether any bit of `mask` is set.
    bool IsFlagOn(std::uint32_t mask) const { return (flags_ & mask) != 0; }
    void SetFlag(std::uint32_t mask) { flags_ |= mask; }
    void UnsetFlag(std::uint32_t mask) { flags_ &= ~mask; }
    void ClearFlags() { flags_ = 0; }

private:
    std::uint32_t flags_ = 0;
};
