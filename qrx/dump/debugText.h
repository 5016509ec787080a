#pragma once

#include <cstdio>
#include <string>

#include "platform/obe/ref.h"
#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Texts and dumps for the host's developers.
namespace qrx {

/// The kind and box of a face or an edge, or the point of a vertex; empty for anything else.
std::string debug_entity(const QRxENTITY& entity);
/// The box, where there is one, and the kind.
std::string debug_curve(CURVE* curve);

/// The kernel's print of the entity and all that is connected to it, as a new file.
void debug_dump(const QRxENTITY& entity, const char* path);

/// The kernel's print of the entity alone.
void dump_ent(QRxENTITY entity, std::FILE* file);
void dump_ent_attrs(const QRxENTITY& entity, std::FILE* file);
/// As `debug_dump`, followed by the index of each entity.
void dump_entity(const QRxENTITY& entity, std::FILE* file);
/// Its memory and the states of its history.
void dump_partition(ObeRef<QRxPartition> partition, std::FILE* file);
void dump_vertex_position(QRxVERTEX vertex, std::FILE* file);

}  // namespace qrx
