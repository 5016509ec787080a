#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/vek/io/detail/engineShapes.h"
#include "platform/vek/io/detail/equations.h"
#include "platform/vek/io/modelFile.h"
#include "platform/vek/model/entity.h"

/// A block numbers its entities from 1 in a table of their classes. States follow, which point by those
/// numbers.
namespace VEK::io {

/// Whether files hold the entity, when it is in `state`: topology, geometry, cells, and attributes that have
/// a name to be saved under.
bool is_savable(const ENTITY& entity, const EntityState& state);

class EntityWriter {
public:
    struct Entry {
        const ENTITY* entity;
        const EntityState* state;
    };

    /// Writes the table.
    EntityWriter(Encoder& out, FormatVersion version, const std::vector<Entry>& entries);

    /// 0 for null and for what is not in the table. `entity` may dangle.
    std::size_t number_of(const ENTITY* entity) const;
    /// Writes a state of an entity of the table, without its links to those outside.
    void put_state(const ENTITY& entity, const EntityState& state);

private:
    class AttribContext;

    template <class T>
    std::size_t number_of_a(const T* entity) const;
    template <class T>
    void put_field(T* const& entity);
    template <class T>
    void put_field(const Children<T>& entities);
    template <class T>
    void put_field(const std::shared_ptr<const T>& shared);
    template <class T>
    void put_field(const T& value);

    Encoder& out_;
    FormatVersion version_;
    EngineGeometryWriter geometry_{out_};
    EngineShapeWriter shapes_{out_, geometry_};
    EquationWriter equations_{out_, geometry_};
    std::vector<const ENTITY*> entities_;
    std::unordered_map<const ENTITY*, std::size_t> numbers_;
};

class EntityReader {
public:
    /// Reads the table, and makes its entities, which are in no stream.
    EntityReader(Decoder& in, FormatVersion version);

    /// Null in place of each attribute of an unknown kind.
    const std::vector<std::shared_ptr<ENTITY>>& entities() const { return entities_; }
    /// Reads a number; null for 0 and for an unknown attribute.
    ENTITY* get_entity();
    /// Reads a number that is not 0, and gives its index in `entities()`.
    std::size_t get_index();

    /// Read a state of the entity at `index`: into the entity itself, or as a backup. That of an unknown
    /// attribute is skipped.
    void take_own_state(std::size_t index);
    std::unique_ptr<EntityState> get_backup(std::size_t index);

private:
    class AttribContext;

    void take_state(ENTITY* entity, EntityState* state);
    template <class T>
    void take_field(T*& entity);
    template <class T>
    void take_field(Children<T>& entities);
    template <class T>
    void take_field(std::shared_ptr<const T>& shared);
    template <class T>
    void take_field(T& value);

    Decoder& in_;
    FormatVersion version_;
    EngineGeometryReader geometry_{in_};
    EngineShapeReader shapes_{in_, geometry_};
    EquationReader equations_{in_, geometry_};
    std::vector<std::shared_ptr<ENTITY>> entities_;
};

}  // namespace VEK::io
