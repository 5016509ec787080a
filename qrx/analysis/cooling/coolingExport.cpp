/*
 * Writes a model file for mould cooling analysis, holding the caller's entities with the channels
 * cut out of them, and wires for the channel and path curves. Attributes drive the work: they
 * decide which channels cut, give the diameters and rounding, and are copied onto what is saved.
 * The inputs come as pairs of parallel lists whose lengths are checked once at the entry. All
 * modelling runs in one atomic scope that ends before the save, and the wires made for the file
 * are deleted after it.
 */
#include "qrx/analysis/cooling/coolingExport.h"

#include <locale.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/line3d.h"
#include "platform/hux/text.h"
#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/primitives.h"
#include "qrx/construction/wires.h"
#include "qrx/session/deletion.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/saveVersion.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

constexpr const char* kSource = "MoldCoolingAnalysis";
constexpr HuxError kBadInputs{kSource, 0xE0120155, 0};
constexpr HuxError kNoSolid{kSource, 0xE0120147, 0};

const std::wstring kSection = L"__KQ_AIT_CURVE_SECTION__";
const std::wstring kType = L"__KQ_AIT_CURVE_TYPE__";
const std::wstring kBeginDiameter = L"__KQ_AIT_SECTION_BEGIN_DIM__";
const std::wstring kEndDiameter = L"__KQ_AIT_SECTION_END_DIM__";
const std::wstring kSmoothFlag = L"__KQ_AIT_SMOOTHFLAG__";
const std::wstring kSmoothFactor = L"__KQ_AIT_SMOOTHFACTOR__";

using Partition = ObeRef<QRxPartition>;

/// While it stands, `atof` and `atol` read numbers in the C locale on this thread, whatever the process's
/// locale is: a host whose users write "1,5" must still read the attribute "1.5" as one and a half.
class CLocaleScope {
public:
    // `uselocale` changes only the calling thread and returns the locale it had, which the
    // destructor puts back. Scopes may therefore nest, as long as they end in reverse order.
    CLocaleScope() : previous_(uselocale(c_locale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t c_locale() {
        // Created on first use and then shared by every scope, so it is never freed.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        return c;
    }
    locale_t previous_;
};

/// The number at the start of the text, as `atof` reads it; 0 where there is none.
double leading_double(const std::wstring& text) {
    // Narrowed before the scope begins, so only the parsing runs in the C locale. The text "1.5
    // mm" gives 1.5, and "wide" gives 0.
    const std::string narrow = Hux::MakeNarrowString(text);
    const CLocaleScope c_locale;
    return std::atof(narrow.c_str());
}

/// The integer at the start of the text, as `atol` reads it; 0 where there is none.
long leading_long(const std::wstring& text) {
    const std::string narrow = Hux::MakeNarrowString(text);
    const CLocaleScope c_locale;
    return std::atol(narrow.c_str());
}

// Tells a missing key from one with an empty value, which matters where mere presence decides, as
// in `cuts`.
std::optional<std::wstring> value_of(const CoolingAttributes& attributes, const std::wstring& key) {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::nullopt : std::optional(found->second);
}

void attribute(const QRxENTITY& entity, const CoolingAttributes& attributes) {
    for (const auto& [key, value] : attributes) {
        // The smoothing keys only steer `add_channel` and are not written to the entity.
        if (key == kSmoothFlag || key == kSmoothFactor) continue;
        (void)CreateGenericCharAttribute(entity, Hux::MakeNarrowString(key).c_str(),
                                         Hux::MakeNarrowString(value).c_str());
    }
}

/// A wire body along a line segment or a circular arc; null, and no failure, for any other curve.
HuxResult curve_body(const GqGeCurve3d& curve, const Partition& partition, QRxBODY& body) {
    ObeVector<GqGePoint3d> points;
    ObeVector<GqGeCurve3d*> curves;
    std::unique_ptr<GqGeCurve3d> own;
    bool closed = false;
    if (curve.type() == GqGe::kLineSeg3d) {
        const auto& segment = static_cast<const GqGeLineSeg3d&>(curve);
        points = {segment.startPoint(), segment.endPoint()};
        // The wire lies on a line through both points, and the points bound it. `own` keeps the
        // curve alive, because the list passed to `build_wire` holds bare pointers.
        own = std::make_unique<GqGeLine3d>(segment.startPoint(), segment.endPoint());
    } else if (curve.type() == GqGe::kCircArc3d) {
        // A full circle gets one point, as its start and end coincide; an open arc gets two.
        closed = curve.isClosed(GqGeContext::gTol);
        points = {curve.startPoint()};
        if (!closed) points.push_back(curve.endPoint());
        own = curve.copy();
    } else {
        return {};
    }
    curves.push_back(own.get());
    QRxBODY wire;
    if (HuxResult built = build_wire(closed, points, curves, wire, partition); built.IsError()) return built;
    QRxBODY made;
    if (HuxResult empty = make_body(made, partition); empty.IsError()) return empty;
    if (HuxResult combined = combine_bodies(wire, made); combined.IsError()) {
        (void)delete_entity(made);
        return combined;
    }
    // Written only once everything has succeeded, so after an error or an unsupported curve the
    // caller's handle is as it was.
    body = made;
    return {};
}

/// Unites into `channels` the cone of a channel line and the balls at its ends.
HuxResult add_channel(const GqGeLineSeg3d& line, const CoolingAttributes& attributes, const QRxBODY& channels,
                      const Partition& partition) {
    // Both diameters are dereferenced unchecked, so call this only for attributes that pass
    // `cuts`.
    const double d1 = leading_double(*value_of(attributes, kBeginDiameter));
    const double d2 = leading_double(*value_of(attributes, kEndDiameter));
    const auto unite_solid = [&](const QRxBODY& solid) -> HuxResult {
        // The primitive makers return a body and no result, so a null body is the only sign of
        // failure.
        if (solid.IsNULL()) return kNoSolid;
        bool changed = false;
        return unite(solid, channels, changed, false, false, false, true);
    };
    const GqGePoint3d start = line.startPoint(), end = line.endPoint();
    // The attributes hold diameters and the call takes radii: 8 at the start and 6 at the end are
    // passed as 4, 4 and 3.
    HUX_RETURN_UNLESS_OK(
        unite_solid(make_solid_cylinder_cone(start, end, d1 / 2, d1 / 2, d2 / 2, nullptr, partition)));
    const std::optional<std::wstring> flags = value_of(attributes, kSmoothFlag);
    // Without the flag the channel keeps the plain ends of its cone.
    if (!flags) return {};
    const long f = leading_long(*flags);
    const std::optional<std::wstring> factor = value_of(attributes, kSmoothFactor);
    // The factor scales the balls only, not the cone. With a start diameter of 8 and a factor of
    // 1.25, the ball's radius is 5; without a factor it is 4, equal to the channel's own.
    const double k = factor ? leading_double(*factor) : 1.0;
    // Bit 0 asks for a ball at the start and bit 1 for one at the end, so 3 gives both, 2 only the
    // end, and text without a number gives none.
    if (f & 1) HUX_RETURN_UNLESS_OK(unite_solid(make_solid_sphere(start, k * d1 / 2, partition)));
    if (f & 2) HUX_RETURN_UNLESS_OK(unite_solid(make_solid_sphere(end, k * d2 / 2, partition)));
    return {};
}

// A channel removes material only if it has a section, a type other than "Hose" and both
// diameters. A missing type also means no cut.
bool cuts(const CoolingAttributes& attributes) {
    const std::optional<std::wstring> type = value_of(attributes, kType);
    return value_of(attributes, kSection) && type && *type != L"Hose" &&
           value_of(attributes, kBeginDiameter) && value_of(attributes, kEndDiameter);
}

// `saved` lists what goes into the file, in order. `made` lists only the wires created here, which
// must be deleted afterwards; the caller's entities never enter it.
struct Export {
    ObeVector<QRxENTITY> saved;
    ObeVector<QRxBODY> made;
};

HuxResult add_wires(const std::vector<GqGeCurve3d*>& curves, const std::vector<CoolingAttributes>& attributes,
                    const Partition& partition, Export& out) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i]) continue;
        QRxBODY wire;
        // A curve that gives no wire is left out and the rest go on, so this function never
        // returns an error and its result may be ignored.
        if (curve_body(*curves[i], partition, wire).IsError() || wire.IsNULL()) continue;
        attribute(wire, attributes[i]);
        out.saved.push_back(wire);
        out.made.push_back(wire);
    }
    return {};
}

/// Everything but the save: a failure is undone by the caller's scope.
HuxResult prepare(const std::vector<QRxENTITY>& entities,
                  const std::vector<CoolingAttributes>& entityAttributes,
                  const std::vector<GqGeCurve3d*>& channelCurves,
                  const std::vector<CoolingAttributes>& channelAttributes,
                  const std::vector<GqGeCurve3d*>& pathCurves,
                  const std::vector<CoolingAttributes>& pathAttributes, const Partition& partition,
                  Export& out) {
    // Starts as an empty body and gathers the cones and balls of all cutting channels.
    QRxBODY channels;
    HUX_RETURN_UNLESS_OK(make_body(channels, partition));
    add_wires(channelCurves, channelAttributes, partition, out);
    for (std::size_t i = 0; i < channelCurves.size(); ++i) {
        const GqGeCurve3d* curve = channelCurves[i];
        // Every channel got its wire above, whether it cuts or not. The type test must come before
        // the cast below, since arcs cannot be read as segments.
        if (!curve || curve->type() != GqGe::kLineSeg3d || !cuts(channelAttributes[i])) continue;
        HUX_RETURN_UNLESS_OK(add_channel(static_cast<const GqGeLineSeg3d&>(*curve), channelAttributes[i],
                                         channels, partition));
    }
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const QRxENTITY& entity = entities[i];
        if (entity.IsNULL()) continue;
        // Only entities in the same partition as the channel body are cut. Others are still given
        // their attributes and saved, but keep their shape.
        if (PartitionOf(entity) == PartitionOf(channels)) {
            QRxBODY copy;
            // Each entity is cut with a fresh copy, so the united channels remain whole for the
            // next one.
            HUX_RETURN_UNLESS_OK(copy_body(channels, copy, partition, true, true));
            bool changed = false;
            HUX_RETURN_UNLESS_OK(subtract(copy, QRxBODY(entity), changed, false, false, false, true));
        }
        attribute(entity, entityAttributes[i]);
        out.saved.push_back(entity);
    }
    (void)delete_entity(channels);
    // Path curves only add wires and never cut. They come last in the file, after the channel
    // wires and the entities.
    return add_wires(pathCurves, pathAttributes, partition, out);
}

}  // namespace

HuxResult ExportMoldCoolingAnalysisData(const std::vector<QRxENTITY>& entities,
                                        const std::vector<CoolingAttributes>& entityAttributes,
                                        const std::vector<GqGeCurve3d*>& channelCurves,
                                        const std::vector<CoolingAttributes>& channelAttributes,
                                        const std::vector<GqGeCurve3d*>& pathCurves,
                                        const std::vector<CoolingAttributes>& pathAttributes,
                                        wchar_t* fileName) {
    // The loops index the attributes by the position of the curve or entity, so unequal lengths,
    // such as 3 curves with 2 attribute maps, are refused before anything is made.
    if (entities.size() != entityAttributes.size() || channelCurves.size() != channelAttributes.size() ||
        pathCurves.size() != pathAttributes.size() || !fileName) {
        return kBadInputs;
    }
    const Partition partition = QRxScratchPartitionNoClear::GetScratchPartitionNoClear();
    Export out;
    {
        QRxAtomicCall atomic;
        const HuxResult prepared =
            atomic.Kept(prepare(entities, entityAttributes, channelCurves, channelAttributes, pathCurves,
                                pathAttributes, partition, out));
        // Nothing is saved after a failure, and the wires need no deletion here because the scope
        // has undone them.
        if (prepared.IsError()) return prepared;
    }
    // Our files know no version 7.0, and are written in the current form.
    SetModelerSaveVersion(7, 0);
    const HuxResult saved = save_with_approxmate(out.saved, fileName, true, 10.0);
    // The save version is a setting that outlasts the call, so it is reset before the result is
    // returned, whether or not the save succeeded.
    reset_current_save_file_version();
    // Deletion has to wait for the save, as `saved` refers to the same wires. The caller's
    // entities stay, with their cuts and attributes.
    for (const QRxBODY& body : out.made) (void)delete_entity(body);
    return saved;
}

}  // namespace qrx
