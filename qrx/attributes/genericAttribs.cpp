/*
 * Puts named values on entities through the kernel's generic attributes, and reads, lists and
 * strips them. Most functions that add go through `add`, which activates the entity's partition
 * and turns the outcome into a result. Readers either take the oldest attribute of a name through
 * `oldest`, or walk all of them through `all_on`, and `value_of` then tests the stored type. The
 * share mark stores only a number on the entity, and its text stays in a table of the process.
 */
#include "qrx/attributes/genericAttribs.h"

#include "platform/hux/text.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::NamedActions;

// Texts take the default actions of `NamedActions`, so a change to those defaults also changes
// what becomes of a text.
constexpr NamedActions kTextActions{};
constexpr NamedActions kIntegerActions{.split = VEK::ga_split_action::kCopy,
                                       .merge = VEK::ga_merge_action::kKeepAll};
// Differs from the integer actions in the merge only: an info mark found on both faces is kept
// once, where two integers both stay.
constexpr NamedActions kInfoActions{.split = VEK::ga_split_action::kCopy,
                                    .merge = VEK::ga_merge_action::kKeepOne};

constexpr char kShareName[] = "Body shared with Stellan";

/// The share mark's value is its text's place here, counted from 1.
std::vector<std::wstring> g_shareTexts;

// Relies on the enumerators running from 0 without gaps, with `last` the greatest of them.
// Negative numbers and those above `last` give `otherwise`.
template <class Action>
Action action_or(int number, Action last, Action otherwise) {
    return number >= 0 && number <= static_cast<int>(last) ? static_cast<Action>(number) : otherwise;
}

// For example, (0, 7, 2, -1) gives split 0 and transform 2 as asked, but merge 1, since 7 is above
// 4, and copy 2, since -1 is below 0.
NamedActions actions_of(int split, int merge, int transform, int copy) {
    constexpr NamedActions kDefault;
    return {action_or(split, VEK::ga_split_action::kCopy, kDefault.split),
            action_or(merge, VEK::ga_merge_action::kKeepAll, kDefault.merge),
            action_or(transform, VEK::ga_trans_action::kApply, kDefault.transform),
            action_or(copy, VEK::ga_copy_action::kCopy, kDefault.copy)};
}

HuxResult add(const QRxENTITY& entity, const char* name, VEK::NamedValue value, const NamedActions& actions) {
    const QRxSetActivePartition scope(entity);
    return result_from_outcome(
        KAPI_GENERIC_NAMED_ATTRIB::add(entity_of(entity), name, std::move(value), actions));
}

// Functions that promise "oldest first" rely on the order in which the kernel lists the
// attributes.
VEK::vek_array<ATTRIB_GEN_NAME*> all_on(const QRxENTITY& entity) {
    VEK::vek_array<ATTRIB_GEN_NAME*> attribs;
    KAPI_GENERIC_NAMED_ATTRIB::find(entity_of(entity), attribs);
    return attribs;
}

const ATTRIB_GEN_NAME* oldest(const QRxENTITY& entity, const char* name) {
    // Starts as null, so a name that is not found gives null, which `value_of` accepts.
    ATTRIB_GEN_NAME* attrib = nullptr;
    KAPI_GENERIC_NAMED_ATTRIB::find(entity_of(entity), name, attrib);
    return attrib;
}

// Gives null both for no attribute and for a value of another type; nothing is converted. The
// pointer leads into the attribute itself, so it lives no longer than the value there.
template <class Stored>
const Stored* value_of(const ATTRIB_GEN_NAME* attrib) {
    return attrib ? std::get_if<Stored>(&attrib->value()) : nullptr;
}

// Walks on past attributes of the name that hold another type. With a text and then the integer 5
// under one name it reads 5, while `get_generic_info_attrib` looks at the text alone and returns
// false. `value` is untouched when nothing fits.
template <class Stored, class Integer>
bool read_integer(const QRxENTITY& entity, const char* name, Integer& value) {
    for (const ATTRIB_GEN_NAME* attrib : all_on(entity)) {
        const Stored* stored = value_of<Stored>(attrib);
        if (!stored || !name || attrib->name() != name) continue;
        value = *stored;
        return true;
    }
    return false;
}

void strip_all_on(ENTITY* entity) {
    // The cast singles out the generic attributes, so that marks of other kinds on the entity
    // stay.
    strip_vek_attribs_pred(
        entity, [](ATTRIB* attrib) { return VEK::entity_cast<ATTRIB_GEN_NAME>(attrib) != nullptr; });
}

}  // namespace

HuxResult CreateGenericCharAttribute(const QRxENTITY& entity, const char* name, const char* value) {
    // A `std::string` must not be built from a null pointer, so null is answered with an error
    // before that.
    if (!value) return result_from_outcome(outcome(VEK::error::kNullInput));
    return add(entity, name, std::string(value), kTextActions);
}

HuxResult CreateGenericIntAttribute(const QRxENTITY& entity, const char* name, int value) {
    return add(entity, name, value, kIntegerActions);
}

HuxResult CreateGenericIntAttribute(const QRxENTITY& entity, const char* name, long long value) {
    // The cast picks the 64-bit type of the stored value. The 32-bit getters will not find it,
    // just as the `long long` getter does not find a value added as `int`.
    return add(entity, name, static_cast<std::int64_t>(value), kIntegerActions);
}

HuxResult CreateGenericIntAttributeWithActions(const QRxENTITY& entity, const char* name, int value,
                                               int split, int merge, int transform, int copy,
                                               ObeRef<QRxPartition> partition) {
    // `add` activates the entity's partition inside this scope. The scopes end in reverse order,
    // so the given partition is active again before this one is undone.
    const QRxSetActivePartition scope(partition);
    return add(entity, name, value, actions_of(split, merge, transform, copy));
}

HuxResult CreateGenericIntAttributeOnEntities(const ObeVector<QRxENTITY>& entities, const char* name,
                                              int value, int split, int merge, int transform, int copy) {
    if (entities.empty() || !name) return {};
    // The first entity's partition stays active for the whole loop, whichever entity is being
    // marked.
    const QRxSetActivePartition scope(entities.front());
    outcome lastFailure;
    for (const QRxENTITY& entity : entities) {
        if (entity.IsNULL()) continue;
        const outcome added = KAPI_GENERIC_NAMED_ATTRIB::add(entity_of(entity), name, value,
                                                             actions_of(split, merge, transform, copy));
        if (!added.ok()) lastFailure = added;
    }
    // A later success does not clear an earlier failure. Entities marked before or after the
    // failure keep their attributes.
    return result_from_outcome(lastFailure);
}

bool GetGenericCharAttributeValue(const QRxENTITY& entity, const char* name, const char*& value) {
    // Only the oldest attribute is looked at: if it holds a number, the answer is false even when
    // a younger one holds a text.
    const auto* text = value_of<std::string>(oldest(entity, name));
    if (text) value = text->c_str();
    return text != nullptr;
}

bool GetGenericIntAttributeValue(const QRxENTITY& entity, const char* name, int& value) {
    return read_integer<std::int32_t>(entity, name, value);
}

bool GetGenericIntAttributeValue(const QRxENTITY& entity, const char* name, long long& value) {
    return read_integer<std::int64_t>(entity, name, value);
}

void GetGenericIntAttributeValues(const QRxENTITY& entity, const char* name, std::vector<int>& values) {
    for (const ATTRIB_GEN_NAME* attrib : all_on(entity)) {
        const std::int32_t* stored = value_of<std::int32_t>(attrib);
        if (stored && (!name || attrib->name() == name)) values.push_back(*stored);
    }
}

void findGenericAttributesOnEntity(const QRxENTITY& entity, ObeVector<QRxENTITY>& attribs) {
    for (ENTITY* attrib : all_on(entity)) attribs.push_back(xqrx::MakeCurrency(attrib));
}

void stripGenericAttributesOnEnt(const QRxENTITY& entity) { strip_all_on(entity_of(entity)); }

void stripGenericAttributesOnEntByName(const QRxENTITY& entity, const char* name) {
    // The name becomes a `std::string` in this call, which a null pointer does not allow.
    if (name) remove_generic_info_attrib(entity, name);
}

void stripGenericAttributes(const QRxBODY& body) {
    std::ranges::for_each(VEK::faces_of(entity_of(body)), strip_all_on);
    std::ranges::for_each(VEK::edges_of(entity_of(body)), strip_all_on);
    std::ranges::for_each(VEK::vertices_of(entity_of(body)), strip_all_on);
}

void add_int_valued_generic_named_attribute(const QRxENTITY& entity, const char* name, int value) {
    // Sets no scope, so it works in whichever partition the caller has active.
    KAPI_GENERIC_NAMED_ATTRIB::add(entity_of(entity), name, value, kIntegerActions);
}

void set_generic_info_attrib(const QRxENTITY& entity, const std::string& name) {
    if (get_generic_info_attrib(entity, name)) return;
    const QRxSetActivePartition scope(entity);
    KAPI_GENERIC_NAMED_ATTRIB::add(entity_of(entity), name.c_str(), kInfoActions);
}

void set_generic_info_attrib(const QRxENTITY& entity, const std::string& name, int value) {
    // An existing mark wins, whatever it holds: setting 3 and then 5 leaves 3. To change the
    // value, remove the mark first.
    if (get_generic_info_attrib(entity, name)) return;
    const QRxSetActivePartition scope(entity);
    KAPI_GENERIC_NAMED_ATTRIB::add(entity_of(entity), name.c_str(), value, kInfoActions);
}

bool get_generic_info_attrib(const QRxENTITY& entity, const std::string& name) {
    return oldest(entity, name.c_str());
}

bool get_generic_info_attrib(const QRxENTITY& entity, const std::string& name, int& value) {
    const auto* stored = value_of<std::int32_t>(oldest(entity, name.c_str()));
    if (stored) value = *stored;
    return stored != nullptr;
}

bool remove_generic_info_attrib(const QRxENTITY& entity, const std::string& name) {
    const QRxSetActivePartition scope(entity);
    return KAPI_GENERIC_NAMED_ATTRIB::remove(entity_of(entity), name.c_str()).ok();
}

void get_named_string_attribs(const QRxENTITY& entity, std::vector<std::wstring>& names,
                              std::vector<std::wstring>& values) {
    for (const ATTRIB_GEN_NAME* attrib : all_on(entity)) {
        const auto* text = value_of<std::string>(attrib);
        // Skipping here, before either list grows, keeps each name at the same place as its text.
        if (!text) continue;
        names.push_back(Hux::MakeWideString(attrib->name()));
        values.push_back(Hux::MakeWideString(*text));
    }
}

HuxResult AddStellanShareAttribute(const QRxENTITY& entity, const std::wstring& text) {
    g_shareTexts.push_back(text);
    // The text is added first, so the size is its place: the first text gets key 1 and is read
    // back from element 0.
    return CreateGenericIntAttribute(entity, kShareName, static_cast<int>(g_shareTexts.size()));
}

bool HasStellanShareAttribute(const QRxENTITY& entity, std::wstring& text) {
    int key = 0;
    // The key can come from a document while the table belongs to the process, so it is checked
    // against the table: key 3 with two texts gives false, and `text` stays as it was.
    if (!GetGenericIntAttributeValue(entity, kShareName, key) || key < 1 || key > std::ssize(g_shareTexts))
        return false;
    text = g_shareTexts[key - 1];
    return true;
}

void StripStellanShareAttribute(const QRxENTITY& entity) {
    stripGenericAttributesOnEntByName(entity, kShareName);
}

}  // namespace qrx
