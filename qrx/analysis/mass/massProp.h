#pragma once

#include "platform/obe/database.h"
#include "platform/obe/object.h"
#include "qrx/analysis/mass/massPropState.h"

/// The mass properties that a document keeps. Its functions are those of its state, and some also tell the
/// database, if it has one, of the change.
class QRxMassProp : public ObeIDed {
public:
    /// The codes that the database hears.
    static constexpr std::uint32_t kOverridesChanged = 0x200;
    static constexpr std::uint32_t kValuesChanged = 0x40000;

    QRxMassProp() = default;
    explicit QRxMassProp(const ObeStream* stream) : ObeIDed(stream) {}
    OBE_DECLARE_META(QRxMassProp);

    QRxMassPropState& GetState() { return state_; }
    const QRxMassPropState& GetState() const { return state_; }
    bool MassOverridden() const;
    bool VolumeOverridden() const;
    bool IsMassVolOverrideAvailable(const QRxMassPropRequestor& request) const {
        return state_.IsMassVolOverrideAvailable(request);
    }
    bool RecalcRequired(const QRxMassPropRequestor& request) const { return state_.RecalcRequired(request); }
    bool RecalcRequired(const QRxMassPropRequestor& request, double density) const {
        return state_.RecalcRequired(request, density);
    }

    // These report `kValuesChanged`.

    /// Not for a trial or a null body.
    void Calculate(const QRxBODY& body, double density, const QRxMassPropRequestor& request);
    /// An equal state changes nothing.
    QRxMassProp& operator=(const QRxMassPropState& state);
    QRxMassProp& operator+=(const QRxMassPropState& state);

    // These report `kOverridesChanged`.
    void ClearOverrides(bool mass, bool volume);
    void InvalidateMass();
    void InvalidateVolume();

    // These report nothing.
    void Calculate(const QRxMeshData& mesh, double density, const QRxMassPropRequestor& request) {
        state_.Calculate(mesh, density, request);
    }
    void Invalidate() { state_.Invalidate(); }
    void InvalidateCosmeticProperties() { state_.InvalidateCosmeticProperties(); }
    void InvalidateQTYProperties() { state_.InvalidateQTYProperties(); }
    void SetCosmeticProperties(double mass, double volume, double area) {
        state_.SetCosmeticProperties(mass, volume, area);
    }
    void SetQTYProperties(double mass, double volume, double area) {
        state_.SetQTYProperties(mass, volume, area);
    }
    void TransformBy(const GqGeMatrix3d& motion) { state_.TransformBy(motion); }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream) { Load(stream); }
    HuxResult PostRestoreMigrate(ObeMetaContext& context);
    HuxResult Clone(QRxMassProp* target, ObeCloneCommander* commander) const;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

private:
    void Notify(std::uint32_t code) const;

    QRxMassPropState state_;
};

/// Tells the host's listeners of new mass properties.
class QRxMassPropUpdatedEvent : public ObeEvent {
public:
    static constexpr std::uint32_t kCode = 123456;

    QRxMassPropUpdatedEvent(ObeDatabase* database, const QRxMassPropState& state)
        : ObeEvent(database, kCode), state_(state) {}

    const QRxMassPropState& GetQRxMassPropState() const { return state_; }

private:
    QRxMassPropState state_;
};
