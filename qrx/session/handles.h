#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/hux/hash.h"

namespace VEK {
class ENTITY;
}

/// A pointer to a kernel object, without ownership; null by default. Handles compare and order by address.
template <class Object>
class QRxCurrency {
public:
    bool IsNULL() const { return object_ == nullptr; }
    bool IsNotNULL() const { return object_ != nullptr; }

    /// A number below `n`; 0 for a null handle.
    static std::uint32_t Hash(const QRxCurrency& handle, std::uint32_t n) {
        return HuxHashValue(reinterpret_cast<std::uintptr_t>(handle.object_), n);
    }

    friend bool operator==(const QRxCurrency& a, const QRxCurrency& b) { return a.object_ == b.object_; }
    friend std::strong_ordering operator<=>(const QRxCurrency& a, const QRxCurrency& b) {
        return std::compare_three_way()(a.object_, b.object_);
    }

protected:
    QRxCurrency() = default;

private:
    friend struct QRxCurrencyAccess;

    Object* object_ = nullptr;
};

template <class Handle>
using QRxCurrencyHash = HuxHash<Handle>;
template <class Handle>
using QRxCurrencyEqual = std::equal_to<Handle>;

/// The way between handles and kernel pointers, for `xqrx::MakeCurrency` and `xqrx::GetPointer`.
struct QRxCurrencyAccess {
    template <class Object>
    static Object*& Pointer(QRxCurrency<Object>& handle) {
        return handle.object_;
    }
    template <class Object>
    static Object* Pointer(const QRxCurrency<Object>& handle) {
        return handle.object_;
    }
};

/// Any entity handle, for the functions that take them all alike.
using QRxEntityHandle = QRxCurrency<VEK::ENTITY>;

/// The handle `Self` of an entity of the kernel class `Kernel`. It converts to and from the handle that is
/// one step more `General`, and explicitly from any other. No conversion looks at the entity's kind.
template <class Self, class Kernel, class General>
class QRxTypedHandle : public QRxEntityHandle {
public:
    using kernel_type = Kernel;
    using general_type = General;

    QRxTypedHandle() = default;

    template <class Other>
    requires std::same_as<Other, General> || std::same_as<typename Other::general_type, Self> QRxTypedHandle(
        const Other& other)
        : QRxEntityHandle(other) {}

    explicit QRxTypedHandle(const QRxEntityHandle& other) : QRxEntityHandle(other) {}
};

// Each row: the handle, its kernel class, and the more general handle.
#define QRX_ENTITY_HANDLES(ROW)         \
    ROW(QRxENTITY, ENTITY, void)        \
    ROW(QRxBODY, BODY, QRxENTITY)       \
    ROW(QRxLUMP, LUMP, QRxENTITY)       \
    ROW(QRxSHELL, SHELL, QRxENTITY)     \
    ROW(QRxFACE, FACE, QRxENTITY)       \
    ROW(QRxLOOP, LOOP, QRxENTITY)       \
    ROW(QRxCOEDGE, COEDGE, QRxENTITY)   \
    ROW(QRxEDGE, EDGE, QRxENTITY)       \
    ROW(QRxVERTEX, VERTEX, QRxENTITY)   \
    ROW(QRxWIRE, WIRE, QRxENTITY)       \
    ROW(QRxATTRIB, ATTRIB, QRxENTITY)   \
    ROW(QRxCURVE, CURVE, QRxENTITY)     \
    ROW(QRxPCURVE, PCURVE, QRxENTITY)   \
    ROW(QRxSURFACE, SURFACE, QRxENTITY) \
    ROW(QRxPOINT, POINT, QRxENTITY)     \
    ROW(QRxCELL, CELL, QRxENTITY)       \
    ROW(QRxREFINEMENT, REFINEMENT, QRxENTITY)

// These name a kind that has no kernel class of its own.
#define QRX_KIND_HANDLES(ROW)             \
    ROW(QRxATTRIB_QRX, ATTRIB, QRxATTRIB) \
    ROW(QRxSTRAIGHT, CURVE, QRxCURVE)     \
    ROW(QRxELLIPSE, CURVE, QRxCURVE)      \
    ROW(QRxCONE, SURFACE, QRxSURFACE)     \
    ROW(QRxPLANE, SURFACE, QRxSURFACE)    \
    ROW(QRxSPHERE, SURFACE, QRxSURFACE)   \
    ROW(QRxSPLINE, SURFACE, QRxSURFACE)   \
    ROW(QRxTORUS, SURFACE, QRxSURFACE)

#define QRX_DEFINE_HANDLE(Handle, Kernel, General)                       \
    namespace VEK {                                                      \
    class Kernel;                                                        \
    }                                                                    \
    class Handle : public QRxTypedHandle<Handle, VEK::Kernel, General> { \
    public:                                                              \
        using QRxTypedHandle::QRxTypedHandle;                            \
    };

QRX_ENTITY_HANDLES(QRX_DEFINE_HANDLE)
QRX_KIND_HANDLES(QRX_DEFINE_HANDLE)

// Every kernel entity begins with its ENTITY, so these casts need no kernel header.
namespace xqrx {

/// The handle of the matching class; null for null.
#define QRX_DEFINE_MAKE_CURRENCY(Handle, Kernel, General)                            \
    inline Handle MakeCurrency(VEK::Kernel* entity) {                                \
        Handle handle;                                                               \
        QRxCurrencyAccess::Pointer(handle) = reinterpret_cast<VEK::ENTITY*>(entity); \
        return handle;                                                               \
    }

QRX_ENTITY_HANDLES(QRX_DEFINE_MAKE_CURRENCY)

/// The entity as the handle's kernel class, whether or not it is one.
template <std::derived_from<QRxEntityHandle> Handle>
typename Handle::kernel_type* GetPointer(const Handle& handle) {
    return reinterpret_cast<typename Handle::kernel_type*>(QRxCurrencyAccess::Pointer(handle));
}

inline VEK::ENTITY* GetPointer(const QRxEntityHandle& handle) { return QRxCurrencyAccess::Pointer(handle); }

}  // namespace xqrx

#undef QRX_DEFINE_MAKE_CURRENCY
#undef QRX_DEFINE_HANDLE
#undef QRX_KIND_HANDLES
#undef QRX_ENTITY_HANDLES
