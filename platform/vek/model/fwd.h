/*
 * Declares the entity, geometry and engine types by name only, which is enough for pointers and
 * references to them. It also brings many of the entity names into the global namespace of
 * whatever includes it.
 */
#pragma once

namespace VEK {

class ENTITY;
class BODY;
class LUMP;
class SHELL;
class WIRE;
class FACE;
class LOOP;
class COEDGE;
class EDGE;
class VERTEX;
class CURVE;
class PCURVE;
class SURFACE;
class POINT;
class CELL;
class REFINEMENT;
class ATTRIB;
class ATTRIB_CUSTOM;
class ATTRIB_GEN_NAME;
class ENTITY_LIST;
class HISTORY_STREAM;
class DELTA_STATE;

// The lower-case curve, pcurve and surface are equations; the entities CURVE, PCURVE and SURFACE
// hold them.
class curve;
class pcurve;
class surface;
class transf;

namespace engine {
struct FaceShape;
struct FaceBoxes;
struct EdgeShape;
struct VertexShape;
}  // namespace engine

}  // namespace VEK

// Hosts name the entity classes without their namespace.
using VEK::ATTRIB;
using VEK::ATTRIB_CUSTOM;
using VEK::ATTRIB_GEN_NAME;
using VEK::BODY;
using VEK::CELL;
using VEK::COEDGE;
using VEK::CURVE;
using VEK::DELTA_STATE;
using VEK::EDGE;
using VEK::ENTITY;
using VEK::ENTITY_LIST;
using VEK::FACE;
using VEK::HISTORY_STREAM;
using VEK::LOOP;
using VEK::LUMP;
using VEK::PCURVE;
using VEK::REFINEMENT;
using VEK::SHELL;
using VEK::SURFACE;
using VEK::VERTEX;
using VEK::WIRE;
