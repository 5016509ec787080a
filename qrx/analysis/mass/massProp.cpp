/*
 * Makes a mass property state part of a document: it passes changes on to the state, tells the
 * database of some of them, and stores, loads, clones and dumps the values. Changes reach the
 * state first and Notify second, so the new values are in place when the database hears of them.
 * Save and Load must keep their fields in the same order, and the stored version decides what Load
 * expects.
 */
#include "qrx/analysis/mass/massProp.h"

#include "platform/gqge/data.h"
#include "platform/obe/cloneCommander.h"
#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"

using namespace MPFLAGS;

QRX_DEFINE_META(QRxMassProp, ObeIDed, 3, 0, "47E7DDE5964157FFB19CFA870DB26624")

namespace {

// Version 0 has an 8-bit mask and no qty_ amounts, version 1 adds the amounts, and version 2
// widens the mask to 16 bits.
constexpr std::uint16_t kFirstVersionWithQty = 1;
constexpr std::uint16_t kFirstVersionWithWideMask = 2;
constexpr int kDumpDigits = 3;

// The names stand in the order of the Property bits, and each set bit adds an attribute under the
// same name: 0x23 gives Volume, Mass and SurfaceArea. Final and Obsolete are not listed.
void dump_mask(std::uint16_t mask, ObeDumpAttrs& attributes) {
    constexpr const wchar_t* kName = L"%FN7AvailableFlags";
    constexpr std::array kBits = {L"Volume",  L"Mass",        L"CenterOfVolume", L"CenterOfMass",
                                  L"Inertia", L"SurfaceArea", L"CosmeticProps",  L"QTYOverrides"};
    for (std::size_t bit = 0; bit < kBits.size(); ++bit) {
        if (mask >> bit & 1) attributes.AddAttr(kName, kBits[bit]);
    }
    if (mask == 0) attributes.AddAttr(kName, L"None");
}

void dump_state(const wchar_t* name, MassVolState state, ObeDumpAttrs& attributes) {
    constexpr std::array kStates = {L"Calculated", L"Override", L"CalcbasedOverride"};
    // Load casts the state from a stored byte, so it can lie outside the table, and is then left
    // out.
    if (state >= Calculated && state <= CalcbasedOverride)
        attributes.AddAttr(name, kStates[state - Calculated]);
}

void dump_inertia(const QRxInertiaTensor& inertia, ObeDumpAttrs& attributes) {
    // The host's tools know these by this spelling.
    constexpr std::array kAxisNames = {L"InnertiaAxisX", L"InnertiaAxisY", L"InnertiaAxisZ"};
    double moments[3];
    GqGeVector3d axes[3];
    inertia.CalcPrinciples(moments, axes);
    attributes.AddAttrPoint(L"InnertiaPrinciples", moments[0], moments[1], moments[2]);
    for (std::size_t k = 0; k < kAxisNames.size(); ++k)
        attributes.AddAttrPoint(kAxisNames[k], axes[k].x, axes[k].y, axes[k].z);
}

}  // namespace

bool QRxMassProp::MassOverridden() const { return IsOverridden(state_.GetMassState()); }
bool QRxMassProp::VolumeOverridden() const { return IsOverridden(state_.GetVolumeState()); }

void QRxMassProp::Notify(std::uint32_t code) const {
    if (ObeDatabase* database = Obe::DatabaseOf(this)) database->NotifyChange(code);
}

void QRxMassProp::Calculate(const QRxBODY& body, double density, const QRxMassPropRequestor& request) {
    state_.Calculate(body, density, request);
    // A trial still overwrites the state; only the report is left out.
    if (!request.IsTrialCalculation() && body.IsNotNULL()) Notify(kValuesChanged);
}

QRxMassProp& QRxMassProp::operator=(const QRxMassPropState& state) {
    // Equality has a tolerance, so a difference below it is neither stored nor reported.
    if (state_ == state) return *this;
    state_ = state;
    Notify(kValuesChanged);
    return *this;
}

QRxMassProp& QRxMassProp::operator+=(const QRxMassPropState& state) {
    state_ += state;
    Notify(kValuesChanged);
    return *this;
}

void QRxMassProp::ClearOverrides(bool mass, bool volume) {
    state_.ClearOverrides(mass, volume);
    Notify(kOverridesChanged);
}

void QRxMassProp::InvalidateMass() {
    state_.InvalidateMass();
    Notify(kOverridesChanged);
}

void QRxMassProp::InvalidateVolume() {
    state_.InvalidateVolume();
    Notify(kOverridesChanged);
}

// Writes the newest layout, so the record needs a version of at least 2 for Load to read it back.
void QRxMassProp::Save(ObeStream& stream) const {
    stream.SaveBase();
    const QRxMassPropState& s = state_;
    stream << s.volume_ << s.centre_of_volume_ << s.centre_of_mass_;
    for (const double element : s.inertia_.GetElements()) stream << element;
    stream << s.area_ << s.volume_precision_ << s.area_precision_ << s.mask_ << s.mass_ << s.density_;
    stream << static_cast<std::uint8_t>(s.mass_state_) << static_cast<std::uint8_t>(s.volume_state_);
    for (const auto& amounts : {s.cosmetic_, s.qty_})
        stream << amounts.mass << amounts.volume << amounts.area;
}

void QRxMassProp::Load(ObeStream& stream) {
    stream.LoadBase();
    const std::uint16_t version = stream.StoredVersion();
    // Starts from a fresh state, so that qty_ amounts missing in an old record do not remain from
    // before.
    QRxMassPropState& s = state_ = {};
    stream >> s.volume_ >> s.centre_of_volume_ >> s.centre_of_mass_;
    for (double& element : s.inertia_.GetElements()) stream >> element;
    stream >> s.area_ >> s.volume_precision_ >> s.area_precision_;
    // The width must fit the version, or every later field is read from the wrong place. The older
    // byte holds the flags up to QTYOverrides, 0x80.
    s.mask_ =
        version >= kFirstVersionWithWideMask ? stream.Read<std::uint16_t>() : stream.Read<std::uint8_t>();
    stream >> s.mass_ >> s.density_;
    s.mass_state_ = static_cast<MassVolState>(stream.Read<std::uint8_t>());
    s.volume_state_ = static_cast<MassVolState>(stream.Read<std::uint8_t>());
    stream >> s.cosmetic_.mass >> s.cosmetic_.volume >> s.cosmetic_.area;
    if (version >= kFirstVersionWithQty) stream >> s.qty_.mass >> s.qty_.volume >> s.qty_.area;
}

HuxResult QRxMassProp::PostRestoreMigrate(ObeMetaContext& context) {
    // operator== compares whole masks, so this leftover bit would make otherwise equal states
    // differ.
    state_.SetFlag(false, Obsolete);
    return context.PostRestoreBase();
}

HuxResult QRxMassProp::Clone(QRxMassProp* target, ObeCloneCommander* commander) const {
    // Assigns the member directly and not through operator=, so Notify is not called for the
    // target.
    target->state_ = state_;
    return commander->CloneBase();
}

void QRxMassProp::Dump_Attributes(ObeDumpAttrs& attributes) {
    const QRxMassPropState& s = state_;
    const auto number = [&](const std::wstring& name, double value) {
        attributes.AddAttr(name, value, kDumpDigits);
    };
    const auto point = [&](const wchar_t* name, const GqGePoint3d& p) {
        attributes.AddAttrPoint(name, p.x, p.y, p.z);
    };
    const auto amounts = [&](const std::wstring& kind, const QRxMassPropState::Amounts& values) {
        number(kind + L"Volume", values.volume);
        number(kind + L"Mass", values.mass);
        number(kind + L"Area", values.area);
    };

    ObeIDed::Dump_Attributes(attributes);
    dump_mask(s.mask_, attributes);
    // Values without their flag may be left over from an earlier calculation, so they are skipped;
    // precisions, density and states are written in any case.
    if (s.IsVolumeAvailable()) number(L"Volume", s.volume_);
    if (s.IsMassAvailable()) number(L"Mass", s.mass_);
    if (s.IsSurfaceAreaAvailable()) number(L"SurfaceArea", s.area_);
    number(L"VolumePrecision", s.volume_precision_);
    number(L"AreaPrecision", s.area_precision_);
    number(L"Density", s.density_);
    dump_state(L"VolumeState", s.volume_state_, attributes);
    dump_state(L"MassState", s.mass_state_, attributes);
    if (s.AreCosmeticPropsAvailable()) amounts(L"Cosmetic", s.cosmetic_);
    if (s.AreQTYOverridesAvailable()) amounts(L"QTY", s.qty_);
    if (s.IsCenterOfVolumeAvailable()) point(L"COV", s.centre_of_volume_);
    if (s.IsCenterOfMassAvailable()) point(L"COM", s.centre_of_mass_);
    if (s.IsInertiaAvailable()) dump_inertia(s.inertia_, attributes);
}
