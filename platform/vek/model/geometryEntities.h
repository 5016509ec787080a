#pragma once

#include <memory>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/entity.h"

namespace VEK {

struct SharedState : EntityState {
    int use_count = 0;
};

/// An entity that has users in place of an owner. It starts with none, and dies when the last lets go.
class SHARED_ENTITY : public Rolled<SharedState> {
public:
    int use_count() const { return state().use_count; }
    bool is_owned() const override { return use_count() > 0; }

    void add_use();
    void remove_use();

protected:
    using Rolled::Rolled;
};

/// A surface, curve, parameter curve or point as an entity. The setters of the topology count its uses.
class GEOMETRY : public SHARED_ENTITY {
public:
    /// This entity, or an equal one, in `target`: one that is in use stays where its users are.
    GEOMETRY* for_stream(HISTORY_STREAM* target);

protected:
    using SHARED_ENTITY::SHARED_ENTITY;

    /// An equal entity without users, in the default stream.
    virtual GEOMETRY* duplicate() const = 0;
};

template <class Equation>
struct EquationState : SharedState {
    std::shared_ptr<const Equation> equation;
};

/// Geometry that is an immutable equation, which copies and backups share.
template <class Self, class Equation>
class EquationEntity : public Rolled<EquationState<Equation>, GEOMETRY> {
public:
    explicit EquationEntity(std::shared_ptr<const Equation> equation = nullptr) {
        set_equation(std::move(equation));
    }

    const Equation& equation() const { return *this->state().equation; }
    std::shared_ptr<const Equation> shared_equation() const { return this->state().equation; }
    /// Changes the geometry of every user.
    void set_equation(std::shared_ptr<const Equation> equation) {
        this->set(&EquationState<Equation>::equation, std::move(equation));
    }

protected:
    GEOMETRY* duplicate() const override { return create<Self>(shared_equation()); }
};

class SURFACE final : public EquationEntity<SURFACE, surface> {
public:
    using EquationEntity::EquationEntity;
    EntityKind kind() const override { return EntityKind::kSurface; }
    const char* type_name() const override;
};

class CURVE final : public EquationEntity<CURVE, curve> {
public:
    using EquationEntity::EquationEntity;
    EntityKind kind() const override { return EntityKind::kCurve; }
    const char* type_name() const override;
};

class PCURVE final : public EquationEntity<PCURVE, pcurve> {
public:
    using EquationEntity::EquationEntity;
    EntityKind kind() const override { return EntityKind::kPcurve; }
    const char* type_name() const override;
};

struct PointState : SharedState {
    position coords;
};

class POINT final : public Rolled<PointState, GEOMETRY> {
public:
    explicit POINT(const position& coords = {}) { set_coords(coords); }
    EntityKind kind() const override { return EntityKind::kPoint; }
    const char* type_name() const override;

    position coords() const { return state().coords; }
    void set_coords(const position& coords) { set(&PointState::coords, coords); }

protected:
    GEOMETRY* duplicate() const override;
};

}  // namespace VEK
