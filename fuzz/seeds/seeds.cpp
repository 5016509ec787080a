// Writes the fuzzers' first inputs into binary/, text/ and document/ below the given folder.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/obe/persistence.h"
#include "platform/obe/transaction.h"
#include "platform/vek/api/exchangeId.h"
#include "platform/vek/io/detail/block.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/session/modeler.h"
#include "qrx/session/transactablePartition.h"

namespace {

using VEK::io::Encoding;

struct MemoryFile : FileInterface {
    std::size_t read(void* buffer, std::size_t size, bool) override {
        return bytes.sgetn(static_cast<char*>(buffer), size);
    }
    void write(const void* data, std::size_t size, bool) override {
        bytes.sputn(static_cast<const char*>(data), size);
    }

    std::stringbuf bytes;
};

using Modelling = QRxBODY (*)(ObeRef<QRxPartition>);

QRxBODY Wire(ObeRef<QRxPartition> partition) {
    QRxBODY wire;
    qrx::make_wire_from_points({0, 0, 0}, {1, 2, 3}, wire, partition);
    return wire;
}

QRxBODY Cone(ObeRef<QRxPartition> partition) {
    return qrx::make_solid_cylinder_cone({0, 0, 0}, {0, 0, 5}, 2, 2, 0, nullptr, partition);
}

QRxBODY EllipticalCylinder(ObeRef<QRxPartition> partition) {
    return qrx::make_solid_cylinder_cone({0, 0, 0}, {0, 0, 5}, 2, 1, 2, nullptr, partition);
}

QRxBODY EllipticalCone(ObeRef<QRxPartition> partition) {
    return qrx::make_solid_cylinder_cone({0, 0, 0}, {0, 0, 5}, 2, 1, 1, nullptr, partition);
}

QRxBODY HollowTorus(ObeRef<QRxPartition> partition) {
    const QRxBODY torus = qrx::make_solid_torus({0, 0, 0}, 10, 2, partition);
    qrx::boolean(qrx::make_solid_sphere({10, 0, 0}, 1, partition), torus, qrx::kSubtraction);
    return torus;
}

/// A document with one body, which gets its attributes in a second recorded state.
struct Seed : ObeDatabase {
    explicit Seed(Modelling model) {
        ObeSegment* segment = CreateSegment();
        ObeTxnScope transaction(this);
        partition = new (ObeMeta<QRxTransactablePartition>::Get(), segment)
            QRxTransactablePartition(true, false, true, true, false, nullptr, true, true, true);
        auto* wrapper = new (ObeMeta<ObeZoduEntityWrapper>::Get(), segment) ObeZoduEntityWrapper;
        auto* container = new (ObeMeta<ObeZoduEntityContainer>::Get(), segment) ObeZoduEntityContainer;
        container->AddWrapper(wrapper);
        segment->SetRoot(Obe::eEntityContainerRoot, container);

        body = xqrx::GetPointer(model(partition));
        partition->RecordBrepTxnState(partition->GetMark(/*newBoardTag=*/true));
        wrapper->SetEntity(xqrx::MakeCurrency(body));
        kapi_set_datax_id(body, {"seed", "1"});
        VEK::attach<ATTRIB_GEN_NAME>(body, "first lump", VEK::NamedValue(body->lumps().front()));
        partition->RecordBrepTxnState(partition->GetMark(/*newBoardTag=*/true));
        transaction.End();
    }

    ObeRef<QRxTransactablePartition> partition;
    BODY* body;
};

void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteSeeds(const std::filesystem::path& folder, const std::string& name, const Seed& seed) {
    const VEK::io::FileHeader header{"seed", 10, *VEK::io::format_version(0, 0)};
    for (const auto& [encoding, fuzzer] :
         {std::pair{Encoding::kBinary, "binary"}, {Encoding::kText, "text"}}) {
        MemoryFile file;
        save_entities(file, encoding, header, {seed.body});
        Write(folder / fuzzer / name, read_block(file, encoding));
        save_history(file, encoding, header, *seed.partition->HistoryStream(), /*active_only=*/false);
        Write(folder / fuzzer / (name + "-history"), read_block(file, encoding));
    }
    ObeStream stream;
    Obe::SaveSegments(seed.Segments(), stream);
    Write(folder / "document" / name,
          {reinterpret_cast<const char*>(stream.Bytes().data()), stream.Bytes().size()});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return EXIT_FAILURE;
    qrx::start_modeler();
    const std::pair<const char*, Modelling> kModels[] = {
        {"wire", Wire},
        {"cone", Cone},
        {"ellipticalCylinder", EllipticalCylinder},
        {"ellipticalCone", EllipticalCone},
        {"hollowTorus", HollowTorus},
    };
    for (const auto& [name, model] : kModels) WriteSeeds(argv[1], name, Seed(model));
    qrx::stop_modeler();
}
