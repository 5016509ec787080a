/*
 * Runs the geometry and equation codecs over a text encoder made for each call, so that a payload
 * stands alone with its own shared tables. The decoders mirror the encoders and accept a payload
 * only if it is used up to its end.
 */
#include "platform/vek/io/detail/geometryPayload.h"

#include "platform/vek/io/detail/codec.h"
#include "platform/vek/io/detail/engineGeometry.h"
#include "platform/vek/io/detail/equations.h"

namespace VEK::io {

std::string encode_surface(const Handle(Geom_Surface) & surface) {
    require(!surface.IsNull(), error::kNullInput);
    Encoder out(Encoding::kText);
    EngineGeometryWriter(out).put(surface);
    return out.payload();
}

Handle(Geom_Surface) decode_surface(std::string_view payload) {
    Decoder in(Encoding::kText, payload);
    const Handle(Geom_Surface) surface = EngineGeometryReader(in).get_surface();
    expect(in.at_end());
    return surface;
}

std::string encode_equation(const surface& equation) {
    Encoder out(Encoding::kText);
    EngineGeometryWriter geometry(out);
    EquationWriter(out, geometry).put(&equation);
    return out.payload();
}

std::shared_ptr<const surface> decode_equation(std::string_view payload) {
    Decoder in(Encoding::kText, payload);
    // Both readers advance the same decoder, since an equation's fields are mixed with engine
    // geometry.
    EngineGeometryReader geometry(in);
    std::shared_ptr<const surface> equation;
    EquationReader(in, geometry).take(equation);
    expect(in.at_end() && equation != nullptr);
    return equation;
}

}  // namespace VEK::io
