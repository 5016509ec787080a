#pragma once

#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "tests/support/model/modelTest.h"

namespace test {

/// A cube of side 10, and the operations that put its attributes to the test.
class MarkedCube : public ModelTest {
protected:
    MarkedCube();

    QRxBODY Block(const VEK::position& low, const VEK::position& high) const;
    /// Cuts a slot along y that splits the top into two faces of area 40.
    void Slot() const;
    /// An equal cube that abuts at x = 10.
    QRxBODY Neighbour() const { return Block({10, 0, 0}, {20, 10, 10}); }
    static void Unite(const QRxBODY& tool, const QRxBODY& blank);
    QRxBODY Copy(const QRxBODY& body) const;
    /// The body after a save in the kernel's format `major`, and a load.
    static QRxBODY Reloaded(const QRxBODY& body, int major = 0);

    /// The faces at z = 10, and the edges at y = 0 on them.
    static ObeVector<QRxFACE> Tops(const QRxBODY& body);
    static ObeVector<QRxEDGE> TopFrontEdges(const QRxBODY& body);

    /// How many attributes of the kind each entity has.
    template <class Kind, class Handle>
    static std::vector<std::size_t> Counts(const ObeVector<Handle>& entities) {
        std::vector<std::size_t> counts;
        for (const Handle& entity : entities)
            counts.push_back(qrx::find_all_attribs<Kind>(qrx::entity_of(entity)).size());
        return counts;
    }

    HISTORY_STREAM& History() const { return *qrx::entity_of(cube)->stream(); }

    const QRxBODY cube = Block({0, 0, 0}, {10, 10, 10});
    const QRxFACE top = Tops(cube).at(0);
};

}  // namespace test
