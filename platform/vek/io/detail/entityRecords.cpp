/*
 * Turns entities and their states into numbered records and back. One constructor writes a table
 * of kinds and the other makes bare entities from it, so a state can point to an entity whose own
 * state comes later, or in a cycle. Each state then goes as owner, attributes, an attribute's own
 * record and the fields that `visit_fields` lists. Equations and shapes go through tables that
 * last across states, so states have to be read in the order they were written.
 */
#include "platform/vek/io/detail/entityRecords.h"

#include <bit>

#include "platform/vek/io/detail/entityFields.h"
#include "platform/vek/model/attribRecord.h"

namespace VEK::io {
namespace {

/// Leaves a count room to go up and down.
constexpr int kMaxUseCount = 1 << 30;

/// The fields of an attribute's record say what they are, so that any reader can skip the record.
enum class FieldType { kInteger, kDouble, kDoubleBits, kString, kEntity };

using Field = std::variant<std::int64_t, double, std::string, ENTITY*>;

// Returns the base pointer, so that the makers of all classes have one function type and fit in
// one array.
template <class T>
std::shared_ptr<ENTITY> make_bare() {
    return std::make_shared<T>();
}

/// By `EntityKind`.
constexpr std::array kMakers{make_bare<BODY>,   make_bare<LUMP>,    make_bare<SHELL>,  make_bare<WIRE>,
                             make_bare<FACE>,   make_bare<LOOP>,    make_bare<COEDGE>, make_bare<EDGE>,
                             make_bare<VERTEX>, make_bare<SURFACE>, make_bare<CURVE>,  make_bare<PCURVE>,
                             make_bare<POINT>};
// A kind below `kAttrib` is used directly as an index, so a new one needs a maker at the same
// position. This catches a wrong count, but not a wrong order.
static_assert(kMakers.size() == static_cast<std::size_t>(EntityKind::kAttrib));

template <class T>
bool is_a(const ENTITY& entity) {
    return entity_cast<T>(&entity) != nullptr;
}

// Keeps the test used for writing beside the maker used for reading, so that an index means the
// same class both ways.
struct OtherClass {
    bool (*matches)(const ENTITY&);
    std::shared_ptr<ENTITY> (*make)();
};

/// The classes of `EntityKind::kOther` that files hold, each under its index here.
constexpr OtherClass kOtherClasses[] = {{is_a<CELL3D>, make_bare<CELL3D>},
                                        {is_a<CELL2D>, make_bare<CELL2D>},
                                        {is_a<CSHELL>, make_bare<CSHELL>},
                                        {is_a<CFACE>, make_bare<CFACE>}};

// The result is stored in files, so reordering the table would change what existing files mean.
// Without a match it is the size of the table, 4, which `is_savable` takes as a refusal.
std::size_t other_class_of(const ENTITY& entity) {
    const auto matches = [&](const OtherClass& candidate) { return candidate.matches(entity); };
    return std::ranges::find_if(kOtherClasses, matches) - kOtherClasses;
}

template <class T>
constexpr bool kIsEquation =
    std::is_same_v<T, curve> || std::is_same_v<T, surface> || std::is_same_v<T, pcurve>;

// The cast is unchecked: callers must have seen `kAttrib` as the kind first.
const ATTRIB& as_attrib(const ENTITY& entity) { return static_cast<const ATTRIB&>(entity); }

}  // namespace

bool can_own(EntityKind owner, EntityKind child) {
    using enum EntityKind;
    // Attributes may hang on any kind and skip this list. Edges, vertices and geometry are no
    // one's child here, so their owner is written as 0 and any other is refused on reading.
    constexpr std::pair<EntityKind, EntityKind> kOwnership[] = {
        {kBody, kLump},   {kLump, kShell},  {kShell, kFace},   {kShell, kWire},  {kFace, kLoop},
        {kLoop, kCoedge}, {kWire, kCoedge}, {kAttrib, kOther}, {kOther, kOther},
    };
    return child == kAttrib || std::ranges::count(kOwnership, std::pair{owner, child}) > 0;
}

bool is_savable(const ENTITY& entity, const EntityState& state) {
    if (entity.kind() == EntityKind::kAttrib) return as_attrib(entity).save_name(state) != nullptr;
    return entity.kind() != EntityKind::kOther || other_class_of(entity) < std::size(kOtherClasses);
}

/// Gathers the fields of one record, since their count goes first.
class EntityWriter::AttribContext final : public save_context {
public:
    explicit AttribContext(EntityWriter& writer) : writer_(writer) {}

    void get_save_format_version(int& major, int& minor) const override {
        major = writer_.version_.major;
        minor = writer_.version_.minor;
    }
    void write_int(std::int32_t value) const override { write_int64(value); }
    void write_int64(std::int64_t value) const override { fields_.emplace_back(value); }
    void write_double(double value) const override { fields_.emplace_back(value); }
    void write_string(std::string_view text) const override { fields_.emplace_back(std::string(text)); }
    void write_entity(const ENTITY* entity) const override {
        // The cast only makes the pointer fit `Field`; the entity is not changed through it.
        fields_.emplace_back(const_cast<ENTITY*>(entity));
    }

    void put_record() const {
        writer_.out_.put(fields_.size());
        for (const Field& field : fields_) std::visit([this](const auto& value) { put(value); }, field);
    }

private:
    void put(std::int64_t value) const { writer_.out_.put(FieldType::kInteger, value); }
    void put(const std::string& text) const { writer_.out_.put(FieldType::kString, text); }
    // A link to an entity outside the table becomes 0, and is read back as null.
    void put(const ENTITY* entity) const { writer_.out_.put(FieldType::kEntity, writer_.number_of(entity)); }
    /// An attribute may use any value as a marker.
    void put(double value) const {
        // A value that cannot go as a plain double goes as its 64 bits under a tag of its own, so
        // it comes back bit for bit.
        if (is_storable(value)) return writer_.out_.put(FieldType::kDouble, value);
        writer_.out_.put(FieldType::kDoubleBits, std::bit_cast<std::int64_t>(value));
    }

    EntityWriter& writer_;
    // Mutable because the interface declares its writing methods const.
    mutable std::vector<Field> fields_;
};

EntityWriter::EntityWriter(Encoder& out, FormatVersion version, const std::vector<Entry>& entries)
    : out_(out), version_(version) {
    out_.put(entries.size());
    numbers_.reserve(entries.size());
    // Each entry must have passed `is_savable`, since the save name is used without a null test.
    // Numbers are taken after the push, so the first two entities get 1 and 2, and 0 stays free
    // for null.
    for (const auto& [entity, state] : entries) {
        entities_.push_back(entity);
        numbers_.emplace(entity, entities_.size());
        out_.put(entity->kind());
        if (entity->kind() == EntityKind::kAttrib)
            out_.put(std::string_view(as_attrib(*entity).save_name(*state)));
        if (entity->kind() == EntityKind::kOther) out_.put(other_class_of(*entity));
    }
    out_.end_record();
}

std::size_t EntityWriter::number_of(const ENTITY* entity) const {
    const auto found = numbers_.find(entity);
    return found == numbers_.end() ? 0 : found->second;
}

/// A dead entity may still point into a stream that has ended, at an address that another class has since
/// taken.
template <class T>
std::size_t EntityWriter::number_of_a(const T* entity) const {
    // The pointer is only compared, never followed, which needs `ENTITY` to sit at the start of
    // `T`. The class test runs on the table's own entity: if a dead face's address now belongs to
    // an edge with number 5, the cast fails and the link is written as 0.
    const std::size_t number = number_of(reinterpret_cast<const ENTITY*>(entity));
    return number != 0 && entity_cast<T>(entities_[number - 1]) ? number : 0;
}

template <class T>
void EntityWriter::put_field(T* const& entity) {
    out_.put(number_of_a(entity));
}

template <class T>
void EntityWriter::put_field(const Children<T>& entities) {
    for (const T* entity : entities) {
        // Entities outside the table are left out, because a 0 ends the list: 3, 0, 7 would be
        // read as just 3.
        if (const std::size_t number = number_of_a(entity)) out_.put(number);
    }
    out_.put(0);
}

template <class T>
void EntityWriter::put_field(const std::shared_ptr<const T>& shared) {
    if constexpr (kIsEquation<T>) {
        require(shared != nullptr, error::kNullInput);
        equations_.put(shared.get());
    } else {
        shapes_.put(shared.get());
    }
}

template <class T>
void EntityWriter::put_field(const T& value) {
    out_.put(value);
}

void EntityWriter::put_state(const ENTITY& entity, const EntityState& state) {
    const std::size_t owner = number_of(state.owner);
    // The owner's kind is asked only after its address was found in the table, as the pointer may
    // dangle. A pair that `can_own` refuses is written as 0, since `take_state` would reject it.
    out_.put(owner != 0 && can_own(state.owner->kind(), entity.kind()) ? owner : 0);
    put_field(state.attribs);
    if (entity.kind() == EntityKind::kAttrib) {
        const AttribContext context(*this);
        // The attribute fills the context first, so the count is known before the record is put.
        expect(as_attrib(entity).save(state, context));
        context.put_record();
    }
    visit_fields(entity.kind(), state, [this](const auto& field) { put_field(field); });
    out_.end_record();
}

/// Reads a whole record at once, so that an attribute can neither leave it nor lose its end.
class EntityReader::AttribContext final : public restore_context {
public:
    AttribContext(EntityReader& reader, ENTITY* attrib) : version_(reader.version_), attrib_(attrib) {
        for (std::size_t left = reader.in_.get_count(); left > 0; --left)
            fields_.push_back(get_field(reader));
    }

    void get_restore_format_version(int& major, int& minor) const override {
        major = version_.major;
        minor = version_.minor;
    }
    ENTITY* entity() const override { return attrib_; }
    std::size_t remaining() const override { return fields_.size() - next_; }
    std::int32_t read_int() const override {
        const std::int64_t value = read_int64();
        // Both widths are stored alike, so an integer too large for 32 bits is refused here and
        // not cut.
        expect(std::in_range<std::int32_t>(value));
        return static_cast<std::int32_t>(value);
    }
    std::int64_t read_int64() const override { return next<std::int64_t>(); }
    double read_double() const override { return next<double>(); }
    std::string read_string() const override { return next<std::string>(); }
    ENTITY* read_entity() const override { return next<ENTITY*>(); }

private:
    static Field get_field(EntityReader& reader) {
        Decoder& in = reader.in_;
        // The bound must stay the last enumerator, and a type added after it needs a case below.
        switch (in.get_up_to(FieldType::kEntity)) {
            case FieldType::kInteger:
                return in.get_between(INT64_MIN, INT64_MAX);
            case FieldType::kDouble:
                return in.get<double>();
            case FieldType::kDoubleBits:
                return std::bit_cast<double>(in.get_between(INT64_MIN, INT64_MAX));
            case FieldType::kString:
                return in.get<std::string>();
            case FieldType::kEntity:
                return reader.get_entity();
        }
        fail(error::kFile);
    }

    template <class T>
    const T& next() const {
        // Types are not converted: a field written as the integer 7 fails when read as a double,
        // as does a read past the end.
        expect(remaining() > 0 && std::holds_alternative<T>(fields_[next_]));
        return std::get<T>(fields_[next_++]);
    }

    FormatVersion version_;
    ENTITY* attrib_;
    std::vector<Field> fields_;
    mutable std::size_t next_ = 0;
};

EntityReader::EntityReader(Decoder& in, FormatVersion version) : in_(in), version_(version) {
    for (std::size_t left = in_.get_count(); left > 0; --left) {
        const EntityKind kind = in_.get_up_to(EntityKind::kOther);
        if (kind == EntityKind::kAttrib) {
            // An unknown attribute leaves a null that still takes its place, so the numbers after
            // it stay right.
            entities_.push_back(make_saved_attrib(in_.get<std::string>()));
        } else if (kind == EntityKind::kOther) {
            entities_.push_back(kOtherClasses[in_.get_between(0, std::ssize(kOtherClasses) - 1)].make());
        } else {
            entities_.push_back(kMakers[static_cast<std::size_t>(kind)]());
        }
    }
}

ENTITY* EntityReader::get_entity() {
    const std::int64_t number = in_.get_between(0, std::ssize(entities_));
    return number == 0 ? nullptr : entities_[number - 1].get();
}

std::size_t EntityReader::get_index() { return in_.get_between(1, std::ssize(entities_)) - 1; }

template <class T>
void EntityReader::take_field(T*& entity) {
    ENTITY* found = get_entity();
    entity = entity_cast<T>(found);
    // Null is accepted for 0 and for an unknown attribute, but an entity of the wrong class is an
    // error.
    expect(entity || !found);
}

template <class T>
void EntityReader::take_field(Children<T>& entities) {
    std::vector<T*> listed;
    while (const std::int64_t number = in_.get_between(0, std::ssize(entities_))) {
        ENTITY* found = entities_[number - 1].get();
        // Unknown attributes drop out of the list, while an entity of the wrong class fails.
        if (found) expect(listed.emplace_back(entity_cast<T>(found)) != nullptr);
    }
    entities = Children<T>(std::move(listed));
}

template <class T>
void EntityReader::take_field(std::shared_ptr<const T>& shared) {
    if constexpr (kIsEquation<T>) {
        equations_.take(shared);
    } else {
        shapes_.take(shared);
    }
}

template <class T>
void EntityReader::take_field(T& value) {
    if constexpr (std::is_same_v<T, Sides>) {
        value = in_.get_up_to(Sides::kDoubleInside);
    } else if constexpr (std::is_same_v<T, int>) {
        // This covers any `int` that `visit_fields` hands over, so a new field of that type gets
        // the limits of a use count too.
        value = static_cast<int>(in_.get_between(-kMaxUseCount, kMaxUseCount));
    } else {
        value = in_.get<T>();
    }
}

void EntityReader::take_state(ENTITY* entity, EntityState* state) {
    // Without an entity the record is still read in full, to bring the stream to the next one. A
    // plain `EntityState` matches none of the casts that `visit_fields` tries for attributes, so
    // nothing beyond the attribute's record is read.
    EntityState skipped;
    if (!entity) state = &skipped;
    const EntityKind kind = entity ? entity->kind() : EntityKind::kAttrib;
    state->owner = get_entity();
    expect(!state->owner || can_own(state->owner->kind(), kind));
    take_field(state->attribs);
    if (kind == EntityKind::kAttrib) {
        const AttribContext context(*this, entity);
        // The context has already read the whole record, so the stream is in place even if
        // `restore` leaves fields unread.
        expect(!entity || as_attrib(*entity).restore(*state, context));
    }
    visit_fields(kind, *state, [this](auto& field) { take_field(field); });
}

void EntityReader::take_own_state(std::size_t index) {
    ENTITY* entity = entities_[index].get();
    take_state(entity, entity ? &const_cast<EntityState&>(entity->raw_state()) : nullptr);
}

std::unique_ptr<EntityState> EntityReader::get_backup(std::size_t index) {
    ENTITY* entity = entities_[index].get();
    // `state_of` casts without a check, so the backup must have the entity's own state class,
    // which a clone provides. The fields read then replace the cloned ones. An unknown attribute
    // gives null.
    std::unique_ptr<EntityState> backup = entity ? entity->clone_state() : nullptr;
    take_state(entity, backup.get());
    return backup;
}

}  // namespace VEK::io
