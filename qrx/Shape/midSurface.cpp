/*
 * Runs the kernel's mid-surface maker on a thin solid and readies the sheet it returns for the
 * host. `compute` checks its inputs, sets up the kernel object that the constructor made, runs it,
 * and passes the result through `finish_sheet`, which rewrites the thickness texts on the faces
 * and tidies the shells. The thicknesses travel as text in a named attribute of a face, so writing
 * and reading both depend on the English number format. `extractThickness` reads them back from a
 * body and needs no object.
 */
#include "qrx/Shape/midSurface.h"

#include <cstdio>

#include "platform/hux/localeSwitch.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/midSurface.h"
#include "platform/vek/api/topology.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"

namespace {

constexpr const char* kSource = "Shape/midsurface";
constexpr HuxError kTooThin{kSource, 0xE012023B, 130};
constexpr HuxError kNoBody{kSource, 0xE012023C, 160};

constexpr ErrorMapRow kMidSurfaceErrors[] = {
    {{120002}, {kSource, 0xE012023B, 40}},
    {{120003}, {kSource, 0xE012023D, 44}},
    {{97022, 97002}, {kSource, 0xE012014A, 48}},
    {{97012, 97044, 103008, 103011, 62019}, {kSource, 0xE012014B, 52}},
    {{97005, 97007}, {kSource, 0xE012011C, 56}},
    {{97008}, {kSource, 0xE012011D, 60}},
    {{97027, 104009, 98006, 103009}, {kSource, 0xE012014C, 64}},
    {{97003, 98001, 103002, 104002}, {kSource, 0xE0120120, 68}},
    {{97004, 98002, 103003, 104003}, {kSource, 0xE0120121, 72}},
    {{108007}, {kSource, 0xE0120173, 76}},
    {{97065}, {kSource, 0xE01201EA, 80}},
    {{108003}, {kSource, 0xE0120174, 84}},
    {{108001}, {kSource, 0xE0120175, 88}},
};

constexpr double kDefaultThickness = 2.0;
constexpr double kRemovePercentage = 0.1;

HuxResult result_of(const outcome& result) {
    return qrx::result_from_error_map(result, kMidSurfaceErrors, qrx::result_from_boolean_outcome);
}

// The members are float because `sscanf` stores a `%f` through a `float*`; as double they would be
// filled wrongly.
struct Thickness {
    float minimum = 0;
    float maximum = 0;
};

/// Needs the English locale. A number that the text does not give is 0.
std::optional<Thickness> thickness_of(const QRxFACE& face) {
    ATTRIB_GEN_NAME* attribute = nullptr;
    if (!KAPI_GENERIC_NAMED_ATTRIB::find(xqrx::GetPointer(QRxENTITY(face)), KAPI_MIDSURF::kThicknessAttribute,
                                         attribute)
             .ok() ||
        !attribute)
        return {};
    const auto* text = std::get_if<std::string>(&attribute->value());
    if (!text) return {};
    Thickness thickness;
    // With a comma as the decimal sign, "2.5" would be read as 2 and the match would end there,
    // leaving the maximum at 0.
    std::sscanf(text->c_str(), "minimum thickness = %f, maximum thickness = %f", &thickness.minimum,
                &thickness.maximum);
    return thickness;
}

// A face without the attribute counts as done. The text is removed and added anew so that it
// carries the copy action for splits; if the adding fails, the face is left without a thickness.
outcome rewrite_thickness(const QRxFACE& face) {
    const std::optional<Thickness> thickness = thickness_of(face);
    if (!thickness) return {};
    ENTITY* const owner = xqrx::GetPointer(QRxENTITY(face));
    if (const outcome removed = KAPI_GENERIC_NAMED_ATTRIB::remove(owner, KAPI_MIDSURF::kThicknessAttribute);
        !removed.ok())
        return removed;
    // Twenty digits keep the float's value: 0.1 is written as 0.10000000149011611938. The fixed
    // text takes 42 characters and each number at most 26, so 128 hold the whole.
    char text[128];
    std::snprintf(text, sizeof text, "minimum thickness = %.20g, maximum thickness = %.20g",
                  thickness->minimum, thickness->maximum);
    return KAPI_GENERIC_NAMED_ATTRIB::add(owner, KAPI_MIDSURF::kThicknessAttribute, std::string(text),
                                          {.split = VEK::ga_split_action::kCopy});
}

HuxResult finish_sheet(const QRxBODY& sheet) {
    qrx::make_body_1d(sheet);
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(sheet, faces);
    for (const QRxFACE& face : faces)
        if (const outcome done = rewrite_thickness(face); !done.ok()) return result_of(done);
    ObeVector<QRxSHELL> shells;
    qrx::get_all_shells(sheet, shells);
    for (const QRxSHELL& shell : shells)
        if (const outcome done = KAPI_LEGACY::tidy_shell_orientation(xqrx::GetPointer(shell)); !done.ok())
            return result_of(done);
    return {};
}

}  // namespace

QRxMidSurface::QRxMidSurface(const QRxBODY& body, QRxTagManager* tagManager)
    : QRxShape(tagManager), body_(body), midSurface_(std::make_unique<KAPI_MIDSURF>()) {
    SetKapiObj(midSurface_.get());
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(midSurface_.get(), kMidSurfaceAgent);
}

QRxMidSurface::QRxMidSurface(QRxTagManager* tagManager) : QRxMidSurface(QRxBODY(), tagManager) {
    thickness_ = kDefaultThickness;
}

// The agent was set on the kernel object, so it goes before `midSurface_` does. Defined here,
// where `KAPI_MIDSURF` is complete, as `unique_ptr` needs.
QRxMidSurface::~QRxMidSurface() { DestroyAnnoAgent(); }

HuxResult QRxMidSurface::compute(QRxBODY& midSurface) {
    if (partition_.IsNull() || body_.IsNULL()) return kNoBody;
    const QRxSetActivePartition partition(partition_);
    if (thickness_ < VEK::resabs) return kTooThin;
    midSurface_->set_body(xqrx::GetPointer(body_)).ignore();
    midSurface_->set_thickness(thickness_).ignore();
    midSurface_->set_remove_option(true).ignore();
    midSurface_->set_remove_percentage(kRemovePercentage).ignore();

    // Stays in force to the end of the function, over the kernel's run as well as
    // `rewrite_thickness`.
    const HuxLocaleEnglishSwitch english;
    if (const outcome done = midSurface_->compute(); !done.ok()) return result_of(done);
    // The caller's handle is set before the finishing steps, so an error from `finish_sheet` still
    // leaves the sheet in `midSurface`.
    midSurface = xqrx::MakeCurrency(midSurface_->get_single_shell_body());
    const HuxResult result = finish_sheet(midSurface);
    if (result.IsOk() && GetTagManager())
        GetTagManager()->ProcessAnnotatedEntities(*this, thickness_, midSurface, true);
    return result;
}

bool QRxMidSurface::extractThickness(QRxBODY& body, ObeVector<QRxFACE>& faces,
                                     std::vector<double>& minimumThicknesses,
                                     std::vector<double>& maximumThicknesses) {
    const HuxLocaleEnglishSwitch english;
    qrx::get_all_faces(body, faces);
    for (const QRxFACE& face : faces) {
        // A null face adds no thickness, so the two lists match `faces` by index only if it holds
        // no null and they came in empty.
        if (face.IsNULL()) continue;
        const std::optional<Thickness> thickness = thickness_of(face);
        // The thicknesses read before this face stay in the lists.
        if (!thickness) return false;
        minimumThicknesses.push_back(thickness->minimum);
        maximumThicknesses.push_back(thickness->maximum);
    }
    return true;
}

void QRxMidSurface::startAnnotationForCompute() {
    if (GetTagManager()) GetTagManager()->AnnotationsOn(1);
}

void QRxMidSurface::cleanUpAnnotation(ObeRef<QRxPartition> partition) {
    if (GetTagManager()) GetTagManager()->ClearAnnotations(partition);
}
