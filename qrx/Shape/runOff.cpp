/*
 * Collects run-off pieces in one kernel object and builds sheets from them. The add calls convert
 * handles and vectors, pass them on and return the piece index that the build, coedge and ruling
 * calls take later. The same kernel object holds the pieces throughout, so pieces must be added
 * before they are built or queried. Apart from the mould box and piece count, calls run with the
 * partition active.
 */
#include "qrx/Shape/runOff.h"

#include "platform/vek/api/ruledSheets.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

// Null entries are dropped and the rest keep their order. A list of nulls only becomes an empty
// chain, which still goes to the kernel to be judged there.
std::vector<COEDGE*> chain_of(const std::vector<QRxCOEDGE>& coedges) {
    std::vector<COEDGE*> chain = xqrx::GetPointers(coedges);
    std::erase(chain, nullptr);
    return chain;
}

// An empty box isn't converted by its corners; it becomes a box round a single default position.
VEK::box kernel_box(const BBox& box) {
    return box.isEmpty() ? VEK::box(VEK::position())
                         : VEK::box(to_kernel(box.minimum), to_kernel(box.maximum));
}

}  // namespace

QRxRUNOFF::QRxRUNOFF(const BBox& mouldBox, ObeRef<QRxPartition> partition)
    : partition_(partition),
      runoff_(std::make_unique<KAPI_RUNOFF>(kernel_box(mouldBox), /*join_pieces=*/true)) {}

QRxRUNOFF::~QRxRUNOFF() = default;

HuxResult QRxRUNOFF::add_radiate(const std::vector<QRxCOEDGE>& coedges, const std::vector<QRxRULING>& rulings,
                                 int& piece) {
    const QRxSetActivePartition scope(partition_);
    // Rulings are copied into the kernel's own form in the order given, each as a point and then a
    // direction.
    std::vector<KAPI_RUNOFF::Ruling> lines;
    for (const QRxRULING& ruling : rulings)
        lines.push_back({to_kernel(ruling.Point()), to_kernel(ruling.Vector())});
    return result_from_outcome(runoff_->add_radiate(chain_of(coedges), lines, piece));
}

HuxResult QRxRUNOFF::add_extrusion(const std::vector<QRxCOEDGE>& coedges, const GqGeVector3d& direction,
                                   int& piece) {
    const QRxSetActivePartition scope(partition_);
    return result_from_outcome(runoff_->add_extrusion(chain_of(coedges), to_kernel(direction), piece));
}

HuxResult QRxRUNOFF::add_tangent_extension(const std::vector<QRxCOEDGE>& coedges, int& piece) {
    const QRxSetActivePartition scope(partition_);
    return result_from_outcome(runoff_->add_tangential_extension(chain_of(coedges), piece));
}

HuxResult QRxRUNOFF::add_surface_extension(const std::vector<QRxCOEDGE>& coedges, int& piece) {
    const QRxSetActivePartition scope(partition_);
    return result_from_outcome(runoff_->add_surface_extension(chain_of(coedges), piece));
}

// Starts from a vertex, not a chain, so nothing is filtered here and the handle's pointer is
// passed on as it is.
HuxResult QRxRUNOFF::add_corner(const QRxVERTEX& vertex, const GqGeVector3d& first,
                                const GqGeVector3d& second, int& piece) {
    const QRxSetActivePartition scope(partition_);
    return result_from_outcome(
        runoff_->add_corner(xqrx::GetPointer(vertex), to_kernel(first), to_kernel(second), piece));
}

HuxResult QRxRUNOFF::build_sheet(QRxBODY& sheet) {
    const QRxSetActivePartition scope(partition_);
    // The kernel writes to a local pointer, and the early return below skips the assignment. This
    // is what keeps the caller's `sheet` unchanged when building fails.
    BODY* made = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(runoff_->build_sheet(made)));
    sheet = xqrx::MakeCurrency(made);
    return {};
}

// Takes the index that an add call returned, and guards the caller's handle in the same way as the
// overload for all pieces.
HuxResult QRxRUNOFF::build_sheet(int piece, QRxBODY& sheet) {
    const QRxSetActivePartition scope(partition_);
    BODY* made = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(runoff_->build_sheet(piece, made)));
    sheet = xqrx::MakeCurrency(made);
    return {};
}

HuxResult QRxRUNOFF::get_outer_coedges(int piece, std::vector<QRxCOEDGE>& coedges) {
    const QRxSetActivePartition scope(partition_);
    // Filled apart from the caller's list, so that coedges are appended only after success and
    // entries already there remain.
    VEK::vek_array<COEDGE*> outer;
    HUX_RETURN_UNLESS_OK(result_from_outcome(runoff_->get_outer_coedges(piece, outer)));
    xqrx::AppendCurrencies(coedges, outer);
    return {};
}

HuxResult QRxRUNOFF::get_ruling(int piece, double fraction, QRxRULING& ruling) {
    const QRxSetActivePartition scope(partition_);
    KAPI_RUNOFF::Ruling line;
    HUX_RETURN_UNLESS_OK(result_from_outcome(runoff_->get_ruling(piece, fraction, line)));
    // Replaces the whole ruling, since the class has no setters. The constructor takes the point
    // first, although the direction is the first member.
    ruling = {to_gqge(line.point), to_gqge(line.direction)};
    return {};
}

// The wrapper stores no box of its own, so both corners are read back from the kernel object and
// converted.
BBox QRxRUNOFF::get_mold_box() const {
    return {to_gqge(runoff_->get_mold_box().low()), to_gqge(runoff_->get_mold_box().high())};
}

int QRxRUNOFF::number_of_pieces() const { return runoff_->n_pieces(); }

}  // namespace qrx
