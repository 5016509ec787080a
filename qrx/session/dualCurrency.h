#pragma once

#include <cstdint>

#include "qrx/session/entityTag.h"

/// A handle that is either active, and holds a kernel entity, or passive, and holds only its tag. A change of
/// state that fails leaves the handle as it was.
class QRxDualCurrency {
public:
    enum EType : std::uint8_t {
        eFace = 0,
        eEdge = 1,
        eCoedge = 2,
        eVertex = 3,
        eLoop = 4,
        eBody = 5,
        eShell = 6,
        eUnknown = 255,
    };

    /// Passive, without a tag.
    QRxDualCurrency() = default;
    QRxDualCurrency(const QRxENTITY& entity, EType type) : entity_(entity), type_(type), active_(true) {}
    QRxDualCurrency(EType type, std::int32_t tagId) : tag_id_(tagId), type_(type) {}

    bool IsActivated() const { return active_; }
    bool IsPassivated() const { return !active_; }
    /// Null while the handle is passive.
    const QRxENTITY& GetEntity() const { return entity_; }
    /// The stored tag; -1 if none was generated.
    std::int32_t PassivatedId() const { return tag_id_; }
    /// An active handle of unknown kind finds out from its entity.
    EType Type() const;

    void Passivate(ObeRef<QRxPartition> partition);
    void Activate(ObeRef<QRxPartition> partition);
    void ActivateExplicitly(const QRxENTITY& entity);
    /// The tag, which an active handle asks the kernel for and stores; it stays active.
    std::int32_t GeneratePassiveId();

    /// Active handles by address, then passive ones by kind and tag.
    bool operator<(const QRxDualCurrency& other) const;

private:
    friend class QRxSynchronizedDualCurrency;

    QRxENTITY entity_;
    std::int32_t tag_id_ = QRxEntityTag::kNoTag;
    mutable EType type_ = eUnknown;
    bool active_ = false;
};

/// The host's knowledge of the body against which a synchronized handle is resolved.
class QRxDualCurrencySynchronizer {
public:
    virtual ~QRxDualCurrencySynchronizer() = default;

    /// Fills `body` and returns it.
    virtual QRxBODY& GetBody(QRxBODY& body) const = 0;
    /// Whether `GetBody` can give the body now.
    virtual bool HasBody() const = 0;
    /// The host's node for the body, or null.
    virtual void* GetBodyNode() const = 0;
};

/// A dual-currency handle that activates itself when its entity is asked for or compared.
class QRxSynchronizedDualCurrency {
public:
    using EType = QRxDualCurrency::EType;
    static constexpr int kNoVersion = -1;

    QRxSynchronizedDualCurrency() = default;
    /// The synchronizer is not owned.
    QRxSynchronizedDualCurrency(const QRxENTITY& entity, QRxDualCurrencySynchronizer* synchronizer = nullptr)
        : currency_(entity, QRxDualCurrency::eUnknown), synchronizer_(synchronizer) {}
    QRxSynchronizedDualCurrency(EType type, std::int32_t tagId, QRxDualCurrencySynchronizer* synchronizer)
        : currency_(type, tagId), synchronizer_(synchronizer) {}
    /// With a `passivationVersion` below 2, other than -1, the tag is four times a position among the body's
    /// faces or edges.
    QRxSynchronizedDualCurrency(const QRxDualCurrency& currency, QRxDualCurrencySynchronizer* synchronizer,
                                int passivationVersion)
        : currency_(currency), synchronizer_(synchronizer), passivation_version_(passivationVersion) {}

    operator QRxDualCurrency() const { return currency_; }

    bool IsActivated() const { return currency_.IsActivated(); }
    bool IsPassivated() const { return currency_.IsPassivated(); }
    std::int32_t PassivatedId() const { return currency_.PassivatedId(); }
    int PassivationVersion() const { return passivation_version_; }
    EType Type() const { return currency_.Type(); }

    QRxDualCurrencySynchronizer* GetSynchronizer() const { return synchronizer_; }
    void SetSynchronizer(QRxDualCurrencySynchronizer* synchronizer) { synchronizer_ = synchronizer; }
    void* BodyNode() const;
    /// That of the entity's partition or, while passive, the one that holds the synchronizer.
    ObeDatabase* Database() const;

    /// A passive handle is null when it has no tag (unless it is a body's), or nothing to be resolved
    /// against.
    bool IsNULL() const;
    bool IsNotNULL() const { return !IsNULL(); }

    void Activate() const;
    /// Null if the handle cannot be activated.
    QRxENTITY GetEntity() const { return *GetEntityPtr(); }
    const QRxENTITY* GetEntityPtr() const;

    /// Where just one side is active, both comparisons activate the other.
    bool operator==(const QRxSynchronizedDualCurrency& other) const;
    bool operator<(const QRxSynchronizedDualCurrency& other) const;
    /// A number below `n`. It changes when the handle is activated.
    static std::uint32_t Hash(const QRxSynchronizedDualCurrency& handle, std::uint32_t n);

private:
    void ActivateAlike(const QRxSynchronizedDualCurrency& other) const;

    mutable QRxDualCurrency currency_;
    QRxDualCurrencySynchronizer* synchronizer_ = nullptr;
    int passivation_version_ = kNoVersion;
};
