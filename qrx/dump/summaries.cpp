/*
 * Sums up topology entities, attributes, geometry objects and mass property states as one-line
 * texts. The entity dumps first run a check that ends in CheckENTITY on the raw pointer, and
 * return its text in place of a summary when it is not empty; DumpATTRIB makes one exception.
 * DumpENTITY picks the dump by kind, and attrib_line calls back into it when an attribute's value
 * is an entity. Most pointer overloads wrap the pointer in a handle and forward to the handle
 * overload, which does the work; CheckENTITY goes the other way. Nothing is kept between calls, so
 * they need no order.
 */
#include "qrx/dump/summaries.h"

#include <cxxabi.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <typeinfo>

#include "platform/bendkit/sheetMetalFace.h"
#include "platform/gqge/arc3d.h"
#include "platform/gqge/curve2d.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/plane.h"
#include "platform/host/xmlElement.h"
#include "platform/hux/errorAsserts.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/debug.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/constAccess.h"
#include "platform/vek/model/entityTable.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/mass/massPropState.h"
#include "qrx/dump/detail/document.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"

namespace {

using qrx::dump::widened;

// Widens byte by byte, so it suits plain ASCII type names. The cast to unsigned char is needed
// because std::toupper is undefined for negative values other than EOF, which a signed char can
// hold.
std::wstring upper(std::string_view text) {
    std::wstring result;
    for (const char c : text) result += static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

/// The stream's default double form, as the C library's "%g", in the C locale.
std::wostringstream line_stream() {
    std::wostringstream line;
    // A new stream takes the global locale, which may group digits or use a decimal comma; an id
    // of 12345 could then come out as "12,345".
    line.imbue(std::locale::classic());
    return line;
}

// Answers 0 when the kernel gives no id, so "id=0" in a line means that the lookup failed or that
// the id is 0 itself. The value is reset on failure in case the call changed it.
std::int32_t id_of(const QRxENTITY& entity) {
    std::int32_t id = 0;
    if (!KAPI_OBJECT_ID::get_id(xqrx::GetPointer(entity), id).ok()) id = 0;
    return id;
}

// Serves both curve and surface equations. The text starts with its own comma because callers
// append it straight after the id, and a null equation still yields a field, so the line keeps its
// shape.
template <class Equation>
std::wstring geometry(const Equation& equation) {
    if (equation.IsNULL()) return L", geom=[nullptr]";
    return std::wstring(L", geom=[") + qrx::get_debug_type_name(equation) + L"]";
}

// Works for whatever handle type get_all_faces accepts. It walks the topology, so callers run the
// check first.
template <class Handle>
int count_faces(const Handle& handle) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(handle, faces);
    return static_cast<int>(faces.size());
}

template <class Handle>
int count_edges(const Handle& handle) {
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(handle, edges);
    return static_cast<int>(edges.size());
}

}  // namespace

std::wstring QRxDump::CheckENTITY(const QRxENTITY& entity) { return CheckENTITY(xqrx::GetPointer(entity)); }

// The one place where an entity's state is decided; the other checks lead here. An empty answer is
// the signal to go on and read the entity, so a new state that must stop the dumps needs a text of
// its own.
std::wstring QRxDump::CheckENTITY(ENTITY* entity) {
    if (!entity) return L"[Null]";
    try {
        // Lives to the end of the try block, so it covers both kernel calls below.
        const HuxDisableMCADErrorAsserts quiet;
        HISTORY_STREAM* stream = nullptr;
        // The status query needs the stream, so a failed lookup and a null stream both end here,
        // before any status is asked for.
        if (!KAPI_HISTORY::get_history_from_entity(entity, stream).ok() || !stream) return L"[???]";
        switch (KAPI_DEBUG::check_entity_status(entity, stream)) {
            case 1:
                return L"[Deleted]";
            case 2:
                return L"[Unknown]";
            // Any status other than 1 and 2 counts as live.
            default:
                return L"";
        }
    } catch (...) {
        // An exception from the kernel becomes a text too, so it does not reach the caller of a
        // check.
        return L"[!!!]";
    }
}

std::wstring QRxDump::CheckSheetMetalFace(const BK::SheetMetalFace& face) {
    // The cast selects the raw pointer overload, and a null kernel face gives "[Null]".
    return CheckENTITY(static_cast<ENTITY*>(face.get_face()));
}

std::wstring QRxDump::DumpSheetMetalFace(const BK::SheetMetalFace&) { return L"[BK::SheetMetalFaceImpl]"; }

std::wstring QRxDump::CheckBODY(const QRxBODY& body) { return CheckENTITY(body); }
std::wstring QRxDump::CheckBODY(BODY* body) { return CheckBODY(xqrx::MakeCurrency(body)); }

std::wstring QRxDump::CheckATTRIB(const QRxATTRIB& attrib) {
    std::wstring check = CheckENTITY(attrib);
    return check == L"[???]" ? L"[??"
                               L"?-VT]"
                             : check;
}
std::wstring QRxDump::CheckATTRIB(ATTRIB* attrib) { return CheckATTRIB(xqrx::MakeCurrency(attrib)); }

std::wstring QRxDump::DumpBODY(const QRxBODY& body) {
    if (std::wstring check = CheckBODY(body); !check.empty()) return check;
    auto line = line_stream();
    line << L"[BODY], id=" << id_of(body) << L", faces=" << count_faces(body) << L", edges="
         << count_edges(body);
    return line.str();
}
std::wstring QRxDump::DumpBODY(BODY* body) { return DumpBODY(xqrx::MakeCurrency(body)); }

std::wstring QRxDump::DumpCOEDGE(const QRxCOEDGE& coedge) {
    if (std::wstring check = CheckENTITY(coedge); !check.empty()) return check;
    auto line = line_stream();
    // The geometry shown is the curve of the coedge's edge.
    line << L"[COEDGE], id=" << id_of(coedge) << geometry(qrx::get_curve_equation(qrx::get_edge(coedge)));
    return line.str();
}
std::wstring QRxDump::DumpCOEDGE(COEDGE* coedge) { return DumpCOEDGE(xqrx::MakeCurrency(coedge)); }

std::wstring QRxDump::DumpEDGE(const QRxEDGE& edge) {
    if (std::wstring check = CheckENTITY(edge); !check.empty()) return check;
    auto line = line_stream();
    line << L"[" << upper(qrx::get_type_name(edge)) << L"], id=" << id_of(edge)
         << geometry(qrx::get_curve_equation(edge));
    // A zero tolerance is left out, so a "tol" field marks an edge that carries one of its own.
    if (const double tolerance = VEK::EDGE_const_xs(xqrx::GetPointer(edge)).get_tolerance(); tolerance != 0)
        line << L", tol=" << tolerance;
    return line.str();
}
std::wstring QRxDump::DumpEDGE(EDGE* edge) { return DumpEDGE(xqrx::MakeCurrency(edge)); }

std::wstring QRxDump::DumpFACE(const QRxFACE& face) {
    if (std::wstring check = CheckENTITY(face); !check.empty()) return check;
    auto line = line_stream();
    // The edge count is that of the loop get_loop answers for the face.
    line << L"[" << upper(qrx::get_type_name(face)) << L"], id=" << id_of(face)
         << geometry(qrx::get_surface_equation(face)) << L", edges=" << count_edges(qrx::get_loop(face));
    return line.str();
}
std::wstring QRxDump::DumpFACE(FACE* face) { return DumpFACE(xqrx::MakeCurrency(face)); }

std::wstring QRxDump::DumpLOOP(const QRxLOOP& loop) {
    if (std::wstring check = CheckENTITY(loop); !check.empty()) return check;
    auto line = line_stream();
    // The geometry shown is the surface of the face that the loop belongs to.
    line << L"[LOOP], id=" << id_of(loop) << geometry(qrx::get_surface_equation(qrx::get_face(loop)))
         << L", edges=" << count_edges(loop);
    return line.str();
}
std::wstring QRxDump::DumpLOOP(LOOP* loop) { return DumpLOOP(xqrx::MakeCurrency(loop)); }

std::wstring QRxDump::DumpVERTEX(const QRxVERTEX& vertex) {
    if (std::wstring check = CheckENTITY(vertex); !check.empty()) return check;
    auto line = line_stream();
    line << L"[VERTEX], id=" << id_of(vertex);
    // Affects the tolerance alone, since the coordinates arrive as finished text and the id is an
    // integer. It means three significant digits, not decimals: 0.00012345 shows as 0.000123.
    line.precision(3);
    const GqGePoint3d at = qrx::get_position(vertex);
    line << L", [" << FormatTrimmed(at.x) << L", " << FormatTrimmed(at.y) << L", " << FormatTrimmed(at.z)
         << L"]";
    if (const double tolerance = VEK::VERTEX_const_xs(xqrx::GetPointer(vertex)).get_tolerance();
        tolerance != 0) {
        line << L", tol=" << tolerance;
    }
    return line.str();
}
std::wstring QRxDump::DumpVERTEX(VERTEX* vertex) { return DumpVERTEX(xqrx::MakeCurrency(vertex)); }

namespace {

/// Texts longer than this are cut.
constexpr std::size_t kLongestText = 255;

// For the kernel's positions and vectors, whose coordinates are methods; the geometry library's
// points have plain members and go through AppendPoint3d.
template <class Point>
std::wstring triple(const Point& p) {
    return L"[" + QRxDump::FormatTrimmed(p.x()) + L", " + QRxDump::FormatTrimmed(p.y()) + L", " +
           QRxDump::FormatTrimmed(p.z()) + L"]";
}

/// `nested` is set for the line of an attribute that is the value of another: its own entity value is not
/// followed, so that an attribute that leads back to itself ends.
std::wstring attrib_line(const QRxATTRIB& attrib, bool nested) {
    auto line = line_stream();
    line << L"[" << widened(qrx::get_type_name(attrib)) << L"], id=" << id_of(attrib);
    const VEK::TYPED_ATTRIB_const_xs kernel(xqrx::GetPointer(attrib));
    VEK::vek_array<VEK::ATTRIB_GEN_NAME*> named;
    // The attribute is looked up among the generic named attributes of its owner. If the search
    // fails or does not contain it, it has no name or value to show, and the line ends after type
    // and id.
    if (!KAPI_GENERIC_NAMED_ATTRIB::find(kernel.owner(), named).ok()) return line.str();
    const auto found = std::ranges::find(named, kernel.get());
    if (found == named.end()) return line.str();
    const KAPI_GENERIC_NAMED_ATTRIB::DATA_xs data(*found);
    // Holds 255 characters and the terminator. It serves the name first and then a text value,
    // which works because the name is already in the line when the buffer is filled again.
    std::array<char, kLongestText + 1> text{};
    // A name that cannot be read is dropped without a mark, unlike a value, which shows "[Err]".
    if (data.name(text.data(), text.size()).ok()) line << L", \"" << widened(text.data()) << L"\"";
    line << L", val=";
    // Each value is read as its kind; a read that fails shows as "[Err]".
    const auto shown = [&](auto value, auto write) {
        if (data.value(value).ok()) {
            write(value);
        } else {
            line << L"[Err]";
        }
    };
    // Numbers use the stream's default six significant digits: a double of 0.1234567 shows as
    // 0.123457, while positions and vectors get three decimals.
    const auto plain = [&](const auto& value) { line << value; };
    switch (data.type()) {
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kNone:
            line << L"[NoData]";
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kInt32:
            shown(std::int32_t{}, plain);
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kInt64:
            shown(std::int64_t{}, plain);
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kDouble:
            shown(0.0, plain);
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kText:
            if (data.value(text.data(), text.size()).ok()) {
                line << widened(text.data());
            } else {
                line << L"[Err]";
            }
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kPosition:
            shown(VEK::position{}, [&](const VEK::position& p) { line << triple(p); });
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kVector:
            shown(VEK::vector{}, [&](const VEK::vector& v) { line << triple(v); });
            break;
        case KAPI_GENERIC_NAMED_ATTRIB::DATA_xs::kEntity: {
            ENTITY* entity = nullptr;
            if (!data.value(entity).ok()) {
                line << L"[Err]";
                break;
            }
            const QRxENTITY handle = xqrx::MakeCurrency(entity);
            // The check comes first, and the && keeps the attribute test from touching an entity
            // that failed it.
            const bool attribute = QRxDump::CheckENTITY(handle).empty() && VEK::ATTRIB_const_xs(entity);
            if (!attribute) {
                // Takes plain entities and unreadable ones, for which DumpENTITY answers the
                // check's text. It cannot lead back here, because attributes take the branches
                // below.
                line << QRxDump::DumpENTITY(handle);
            } else if (!nested) {
                // Calls attrib_line directly, since going through DumpENTITY would start again
                // with `nested` unset and lose the bound. If attribute 1 holds attribute 2 and
                // that holds attribute 1, the line shows 1, then 2, then "[...]".
                line << attrib_line(QRxATTRIB(handle), true);
            } else {
                line << L"[...]";
            }
            break;
        }
        default:
            line << L"[???]";
            break;
    }
    return line.str();
}

}  // namespace

std::wstring QRxDump::DumpATTRIB(const QRxATTRIB& attrib) {
    std::wstring check = CheckATTRIB(attrib);
    // Without a stream an attribute is still summed up, but only if it is one of the kernel's entities.
    const bool readable = check.empty() || (check ==
                                                L"[??"
                                                L"?-VT]" &&
                                            VEK::is_entity_address(xqrx::GetPointer(attrib)));
    // Null, deleted, unknown and throwing cases return the check's text unchanged.
    return readable ? attrib_line(attrib, false) : check;
}
std::wstring QRxDump::DumpATTRIB(ATTRIB* attrib) { return DumpATTRIB(xqrx::MakeCurrency(attrib)); }

std::wstring QRxDump::DumpENTITY(const QRxENTITY& entity) {
    if (std::wstring check = CheckENTITY(entity); !check.empty()) return check;
    if (qrx::is_EDGE(entity)) return DumpEDGE(QRxEDGE(entity));
    if (qrx::is_FACE(entity)) return DumpFACE(QRxFACE(entity));
    if (qrx::is_BODY(entity)) return DumpBODY(QRxBODY(entity));
    if (qrx::is_LOOP(entity)) return DumpLOOP(QRxLOOP(entity));
    if (qrx::is_COEDGE(entity)) return DumpCOEDGE(QRxCOEDGE(entity));
    if (qrx::is_VERTEX(entity)) return DumpVERTEX(QRxVERTEX(entity));
    if (VEK::ATTRIB_const_xs(xqrx::GetPointer(entity))) return DumpATTRIB(QRxATTRIB(entity));
    // Kinds without a dump of their own get type name and id, with the name in the case the kernel
    // gives it.
    auto line = line_stream();
    line << L"[" << widened(qrx::get_type_name(entity)) << L"], id=" << id_of(entity);
    return line.str();
}
std::wstring QRxDump::DumpENTITY(ENTITY* entity) { return DumpENTITY(xqrx::MakeCurrency(entity)); }

namespace {

const wchar_t* state_name(MPFLAGS::MassVolState state) {
    switch (state) {
        case MPFLAGS::Calculated:
            return L"Calculated";
        case MPFLAGS::Override:
            return L"Override";
        case MPFLAGS::CalcbasedOverride:
            return L"CalcbasedOverride";
        default:
            return L"???";
    }
}

}  // namespace

std::wstring QRxDump::DumpMassPropState(QRxMassPropState* state) {
    if (!state) return L"[Null]";
    auto line = line_stream();
    // Three significant digits for mass, volume and density: 1234.5 shows as 1.23e+03.
    line.precision(3);
    line << L"[QRxMassPropState]";
    if (state->IsMassAvailable()) line << L", mass=" << state->GetMass();
    if (state->IsVolumeAvailable()) line << L", vol=" << state->GetVolume();
    // The pair is left out when the mass state is Calculated and no volume is available, whatever
    // the volume state is.
    if (state->GetMassState() != MPFLAGS::Calculated || state->IsVolumeAvailable()) {
        line << L", M/V-state=" << state_name(state->GetMassState()) << L"/"
             << state_name(state->GetVolumeState());
    }
    line << L", dens=" << state->GetDensity();
    return line.str();
}

namespace {

// Gives fields such as ", Pnt=[1, 2.5]". The append overloads let the dumps pass points, vectors
// and numbers alike; vectors are turned into points to share this format.
void AppendPoint2d(std::wostringstream& line, const wchar_t* name, const GqGePoint2d& p) {
    line << L", " << name << L"=[" << QRxDump::FormatTrimmed(p.x) << L", " << QRxDump::FormatTrimmed(p.y)
         << L"]";
}
void append(std::wostringstream& line, const wchar_t* name, const GqGePoint2d& p) {
    AppendPoint2d(line, name, p);
}
void append(std::wostringstream& line, const wchar_t* name, const GqGeVector2d& v) {
    AppendPoint2d(line, name, GqGePoint2d(v.x, v.y));
}
void AppendPoint3d(std::wostringstream& line, const wchar_t* name, const GqGePoint3d& p) {
    line << L", " << name << L"=[" << QRxDump::FormatTrimmed(p.x) << L", " << QRxDump::FormatTrimmed(p.y)
         << L", " << QRxDump::FormatTrimmed(p.z) << L"]";
}
void append(std::wostringstream& line, const wchar_t* name, const GqGePoint3d& p) {
    AppendPoint3d(line, name, p);
}
void append(std::wostringstream& line, const wchar_t* name, const GqGeVector3d& v) {
    AppendPoint3d(line, name, GqGePoint3d(v.x, v.y, v.z));
}
void append(std::wostringstream& line, const wchar_t* name, double value) {
    line << L", " << name << L"=[" << QRxDump::FormatTrimmed(value) << L"]";
}

// A closed curve has no ends worth showing, so its angles are left out. Otherwise they are printed
// as the curve gives them, without conversion.
template <class Curve>
void append_angles(std::wostringstream& line, const Curve& curve) {
    if (curve.isClosed()) return;
    append(line, L"SAng", curve.startAng());
    append(line, L"EAng", curve.endAng());
}

// Falls back to the raw type name when demangling fails. The demangler allocates its result with
// malloc, so it is released with std::free, and only after the text has been copied into the
// result; freeing null does nothing.
std::wstring demangled(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::wstring result =
        widened(status == 0 && name ? std::string_view(name) : std::string_view(type.name()));
    std::free(name);
    return result;
}

}  // namespace

std::wstring QRxDump::DumpGqGe(GqGeEntity2d* entity) {
    if (!entity) return L"[Null]";
    auto line = line_stream();
    line << L"[";
    // isKindOf also accepts derived classes, so a line segment, for example, is shown under the
    // name of the linear base class. Each test must match the static_cast in its branch, and each
    // branch closes the bracket opened above.
    if (entity->isKindOf(GqGe::kLinearEnt2d)) {
        const auto& linear = static_cast<const GqGeLinearEnt2d&>(*entity);
        line << L"GqGeLinearEnt2d]";
        append(line, L"Pnt", linear.pointOnLine());
        append(line, L"Dir", linear.direction());
    } else if (entity->isKindOf(GqGe::kCircArc2d)) {
        const auto& arc = static_cast<const GqGeCircArc2d&>(*entity);
        line << L"GqGeCircArc2d]";
        append(line, L"Pnt", arc.center());
        append(line, L"R", arc.radius());
        append_angles(line, arc);
    } else if (entity->isKindOf(GqGe::kEllipArc2d)) {
        const auto& arc = static_cast<const GqGeEllipArc2d&>(*entity);
        line << L"GqGeEllipArc2d]";
        append(line, L"Pnt", arc.center());
        append(line, L"MajR", arc.majorRadius());
        append(line, L"MinR", arc.minorRadius());
        append(line, L"MajAxis", arc.majorAxis());
        append(line, L"MinAxis", arc.minorAxis());
        append_angles(line, arc);
    } else {
        line << L"GqGeEntity2d]";
    }
    return line.str();
}

std::wstring QRxDump::DumpGqGe(GqGeEntity3d* entity) {
    if (!entity) return L"[Null]";
    auto line = line_stream();
    line << L"[";
    if (entity->isKindOf(GqGe::kPlanarEnt)) {
        const auto& plane = static_cast<const GqGePlanarEnt&>(*entity);
        GqGePoint3d origin;
        GqGeVector3d u;
        GqGeVector3d v;
        // Fills origin, u and v; the axes are printed, while the point shown comes from
        // pointOnPlane.
        plane.getCoordSystem(origin, u, v);
        line << L"GqGePlanarEnt]";
        append(line, L"Pnt", plane.pointOnPlane());
        append(line, L"Norm", plane.normal());
        append(line, L"U", u);
        append(line, L"V", v);
    } else if (entity->isKindOf(GqGe::kLinearEnt3d)) {
        const auto& linear = static_cast<const GqGeLinearEnt3d&>(*entity);
        line << L"GqGeLinearEnt3d]";
        append(line, L"Pnt", linear.pointOnLine());
        append(line, L"Dir", linear.direction());
    } else if (entity->isKindOf(GqGe::kCircArc3d)) {
        const auto& arc = static_cast<const GqGeCircArc3d&>(*entity);
        line << L"GqGeCircArc3d]";
        append(line, L"Pnt", arc.center());
        append(line, L"R", arc.radius());
        append(line, L"Norm", arc.normal());
        append_angles(line, arc);
    } else if (entity->isKindOf(GqGe::kEllipArc3d)) {
        const auto& arc = static_cast<const GqGeEllipArc3d&>(*entity);
        line << L"GqGeEllipArc3d]";
        append(line, L"Pnt", arc.center());
        append(line, L"MajR", arc.majorRadius());
        append(line, L"MinR", arc.minorRadius());
        append(line, L"MajAxis", arc.majorAxis());
        append(line, L"MinAxis", arc.minorAxis());
        append(line, L"Norm", arc.normal());
        append_angles(line, arc);
    } else {
        // The null test above matters here as well, because typeid on a dereferenced null pointer
        // of a polymorphic class throws.
        line << demangled(typeid(*entity)) << L"]";
    }
    return line.str();
}

std::wstring QRxDump::FormatTrimmed(double value) {
    // Fixed notation with three decimals, whatever the process's locale.
    std::array<char, 400> buffer{};
    // The largest double has 309 digits before the point, so with sign, point and three decimals
    // it needs at most 314 characters. The 400 in the buffer are therefore enough, and the error
    // code need not be looked at.
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
    // The buffer is not null-terminated, so the length comes from the end pointer. Trimming stops
    // at the point, which protects the zeros of whole numbers: "100.000" becomes "100." and then
    // "100", and "12.500" becomes "12.5". Infinities and NaN contain neither a zero nor a point
    // and pass unchanged.
    std::string text(buffer.data(), written.ptr);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // Small negative values round to this: -0.0004 is written as "-0.000" and trimmed to "-0".
    if (text == "-0") text = "0";
    return widened(text);
}
