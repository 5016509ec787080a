#pragma once

#include <map>
#include <string>

#include "platform/host/bodyType.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Reports for the host's developers and tests. Each goes to `path`, or with an empty one to a default name in
// the current directory; `usedPath` receives the name. The answer is false when the file cannot be opened.
namespace qrx {

/// All of a body. Of another entity: its attributes, its geometry and, for an edge, how smoothly its faces
/// meet.
bool DebugBody(const QRxENTITY& entity, const std::string& path, std::string& usedPath, bool append);
/// The body and the attributes of a face, an edge or a vertex.
bool DebugEntity(const QRxENTITY& entity, const std::string& path, std::string& usedPath, bool append);
bool DebugSingleEntity(const QRxENTITY& entity, const std::string& path, std::string& usedPath, bool append);
bool DebugPartition(ObeRef<QRxPartition> partition, const std::string& path, std::string& usedPath,
                    bool append);
/// The addresses of a part's segments.
bool DebugPart(ObeSegment* dcSegment, ObeSegment* brepSegment, const std::string& path, std::string& usedPath,
               bool append);

/// The bodies of an assembly, by the name of their component.
using ComponentBodies = std::map<std::string, ObeVector<QRxBODY>>;

/// These also answer false when a body has a fault or cannot be checked.
bool BodySanityCheck(ObeVector<QRxBODY>& bodies, const std::string& path, std::string& usedPath, bool append);
/// The three counts are only written into the report.
bool BodySanityCheck(const ComponentBodies& components, const std::string& path, std::string& usedPath,
                     bool append, int solids, int surfaces, int others);
/// At `level`, but at least 30, and without a report for an empty path. `failed` gets the indices of the bad
/// bodies.
bool BodySanityCheckAuto(const ComponentBodies& components, const std::string& path, int level, int& checked,
                         int& bad, std::map<std::string, std::vector<int>>& failed);

/// Has no effect: the checker finds an entity that lies in another partition than its body.
void CheckAllEntitiesInSinglePartition(const ObeVector<QRxBODY>& bodies);
/// True when the partition's history is sound.
bool check_history_stream_errors(ObeRef<QRxPartition> partition);

Wbx::BodyType GetBodyType(const QRxBODY& body);

/// The body's counts and measures as a text, with `debug` a line for each.
HuxResult entity_checksum(const QRxBODY& body, std::string& text, bool debug);
/// Bit i of `checksToIgnore` passes over value i of the texts. `difference` is written only when there is
/// one.
HuxResult compare_entity_checksums(const char* first, const char* second, int checksToIgnore, bool& same,
                                   std::string& difference);

}  // namespace qrx
