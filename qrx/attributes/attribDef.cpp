/*
 * Keeps attributes listed by class while the model changes, puts a library version at the start of
 * saved records, and prints definitions as an indented tree. Each class has a meta node that
 * points to its base's node, and `enlist` and `delist` follow that chain, so an attribute is
 * listed under its own class and every base. It is listed when attached, copied or brought back by
 * a roll, and taken off when it loses its owner or a roll removes it. `restore` leaves the version
 * in a global for `GetVersion`, so a derived `restore` must call the base before it asks.
 */
#include "qrx/attributes/attribDef.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdlib>

#include "platform/hux/text.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/quickTrack.h"
#include "qrx/attributes/saveRestoreDef.h"

namespace {

constexpr TalvernSDKAttribMetaType kRootMeta{nullptr};
constexpr TalvernSDKAttribMetaType kVersionedMeta{&kRootMeta};
constexpr TalvernSDKAttribMetaType kOrdinaryMeta{&kVersionedMeta};
// The longest chain here: an attribute with this node goes into four lists, quick-track, ordinary,
// versioned and root.
constexpr TalvernSDKAttribMetaType kQuickTrackMeta{&kOrdinaryMeta};

/// From these on, each record begins with its version.
constexpr int kFirstVersionedKernelFormat = 216;
// Records in files below this have no version of their own, and the file's number stands in for
// it.
constexpr std::int32_t kFirstVersionedFile = 37;

// Shared by all definitions and overwritten by each restore, so it is valid only while the record
// that set it is being read.
std::int32_t g_restoredVersion = 0;

// File version 36 gives 36 and reads nothing. From 37 on, kernel format 216 reads the stored
// number; format 215 reads it only if the controller's version is above 2, and otherwise takes the
// current version. A wrong choice would shift every field that follows in the record.
std::int32_t read_version(const KAPI_CUSTOM_ENTITY::restore_context& context) {
    using Controller = QRxOxbowNMAttributeVersionController;
    const std::int32_t fileVersion = ObeZoduEntityWrapper::GetStaticFileVersionNumber();
    if (fileVersion < kFirstVersionedFile) return fileVersion;
    int major = 0;
    int minor = 0;
    context.get_restore_format_version(major, minor);
    const bool isStored = major >= kFirstVersionedKernelFormat ||
                          Controller::GetVersion() > Controller::GetWatermarkVersionNumber();
    return isStored ? context.read_int() : ObeZoduEntityWrapper::GetCurrentVersionNumber();
}

// The demangler allocates its result with malloc, hence `free` as the deleter. If it fails it
// gives null, and the raw type name is used.
std::string class_name(const std::type_info& type) {
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), &std::free);
    return name ? name.get() : type.name();
}

void print_line(std::FILE* file, int depth, const std::wstring& name, const std::wstring& value) {
    std::string line(static_cast<std::size_t>(depth), '\t');
    // With both texts empty the line holds only its tabs; with just one empty the equals sign is
    // still printed.
    if (!name.empty() || !value.empty()) line += Hux::MakeNarrowString(name + L" = " + value);
    std::fprintf(file, "%s\n", line.c_str());
}

}  // namespace

// Starts below the watermark, so records in old kernel formats count as having no version until
// the host sets a higher number.
std::int32_t QRxOxbowNMAttributeVersionController::m_version = 0;

const TalvernSDKAttribMetaType* TalvernSDKAttribDef::GetMetaStatic() { return &kRootMeta; }
// `GetMetaStatic` answers for the class that is named, this one for the object's real class. A
// derived class without an override is listed as its base.
const TalvernSDKAttribMetaType* TalvernSDKAttribDef::GetMetaDynamic() const { return &kRootMeta; }
const TalvernSDKAttribMetaType* TalvernVersionedAttrib::GetMetaStatic() { return &kVersionedMeta; }
const TalvernSDKAttribMetaType* TalvernVersionedAttrib::GetMetaDynamic() const { return &kVersionedMeta; }
const TalvernSDKAttribMetaType* QRxAttribDef::GetMetaStatic() { return &kOrdinaryMeta; }
const TalvernSDKAttribMetaType* QRxAttribDef::GetMetaDynamic() const { return &kOrdinaryMeta; }
const TalvernSDKAttribMetaType* QRxQTAttribDef::GetMetaStatic() { return &kQuickTrackMeta; }
const TalvernSDKAttribMetaType* QRxQTAttribDef::GetMetaDynamic() const { return &kQuickTrackMeta; }

const char* TalvernSDKAttribDef::type_name() const { return get_save_restore_def().getName(); }

// Nothing is enlisted for a backup, in contrast to `copy`: the lists hold attributes, and no
// attribute is passed in here.
KAPI_CUSTOM_ENTITY::entity_def* TalvernSDKAttribDef::copy_for_backup() const { return createCopy(); }

KAPI_CUSTOM_ENTITY::entity_def* TalvernSDKAttribDef::copy(
    const KAPI_CUSTOM_ENTITY::copy_context& context) const {
    TalvernSDKAttribDef* copied = createCopy();
    // `createCopy` may give null, which is passed on to the kernel with nothing listed.
    if (copied) copied->enlist(VEK::entity_cast<ATTRIB_CUSTOM>(context.copied_entity()));
    return copied;
}

// Without this, the lists would keep attributes that a roll has taken out of the model and miss
// those it brings back. Other notifications change nothing.
bool TalvernSDKAttribDef::roll_notify(const KAPI_CUSTOM_ENTITY::roll_notify_context& context) const {
    auto* attrib = VEK::entity_cast<ATTRIB_CUSTOM>(context.entity());
    if (context.get_type() == KAPI_CUSTOM_ENTITY::ROLL_NOTIFY_TYPE::kLeaves) delist(attrib);
    if (context.get_type() == KAPI_CUSTOM_ENTITY::ROLL_NOTIFY_TYPE::kReturns) enlist(attrib);
    return true;
}

bool TalvernSDKAttribDef::lose_owner(const lose_owner_context& context) const {
    delist(context.get_attrib());
    return true;
}

// An override has to call this one, or the new attribute stays out of the lists.
bool TalvernSDKAttribDef::attached(ATTRIB_CUSTOM* attrib) {
    enlist(attrib);
    return true;
}

void TalvernSDKAttribDef::enlist(ATTRIB_CUSTOM* attrib) const {
    for (const auto* meta = GetMetaDynamic(); meta; meta = meta->parent)
        NMxQuickTrackMgr::enlist_attrib(meta, attrib);
}

// Must walk the same chain as `enlist`, or entries for some base class would be left behind.
void TalvernSDKAttribDef::delist(ATTRIB_CUSTOM* attrib) const {
    for (const auto* meta = GetMetaDynamic(); meta; meta = meta->parent)
        NMxQuickTrackMgr::delist_attrib(meta, attrib);
}

void TalvernSDKAttribDef::Dump_Name(std::vector<std::wstring>& names) {
    names.push_back(Hux::MakeWideString(class_name(typeid(*this))));
}

void TalvernSDKAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    attributes.AddAttr(L"TypeName", Hux::MakeWideString(type_name()));
    attributes.AddAttr(L"Address", Hux::MakeWideString(Hux::FormatString8(
                                       "0x%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(this))));
}

void TalvernSDKAttribDef::debug(std::FILE* file) const {
    std::fputs("\t\n", file);
    // Dumping changes nothing, though its interface is not const.
    debugAttr(const_cast<TalvernSDKAttribDef*>(this), file, 1);
}

void TalvernSDKAttribDef::debugAttr(IDumpObj* object, std::FILE* file, int depth) {
    if (!object) return;
    std::vector<std::wstring> names;
    object->Dump_Name(names);
    std::wstring name;
    // The loop variable has to be a reference: the address comparison finds the first word, which
    // gets no comma before it.
    for (const std::wstring& word : names) name += (&word == names.data() ? L"" : L", ") + word;
    print_line(file, depth, L"Name", name);

    ObeDumpAttrs attributes;
    object->Dump_Attributes(attributes);
    for (const ObeDumpAttrs::Entry& entry : attributes.Entries())
        print_line(file, depth, entry.name, entry.value);

    std::wstring title;
    std::vector<IDumpObj*> children;
    object->Dump_Children(IDumpObj::eOwnedChildren, title, children);
    for (IDumpObj* child : children) {
        // A temporary child belongs to this loop and is deleted once its whole subtree is printed.
        // For other children the pointer is null, and they stay with their owner.
        const std::unique_ptr<IDumpObj> temporary(child && child->Dump_IsTemporary() ? child : nullptr);
        debugAttr(child, file, depth + 1);
    }
}

bool TalvernVersionedAttrib::save(const KAPI_CUSTOM_ENTITY::save_context& context) {
    int major = 0;
    int minor = 0;
    context.get_save_format_version(major, minor);
    // Has to agree with the format test in `read_version`: older formats get no number, so their
    // records begin directly with the kind's own fields.
    if (major >= kFirstVersionedKernelFormat)
        context.write_int(ObeZoduEntityWrapper::GetCurrentVersionNumber());
    return true;
}

bool TalvernVersionedAttrib::restore(const KAPI_CUSTOM_ENTITY::restore_context& context) {
    g_restoredVersion = read_version(context);
    return true;
}

std::int32_t TalvernVersionedAttrib::GetVersion() const { return g_restoredVersion; }
