/*
 * Keeps settings as an XML tree of key nodes that hold value nodes. A read parses the file afresh
 * without a lock. A change takes the folder lock, loads the tree, edits it in memory, saves it to
 * a draft and renames the draft over the file, so a reader meets either the old file or the new
 * one. The lock must span load and rename, or two writers could lose each other's changes.
 */
#include "platform/os/settingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include <pugixml.hpp>

#include "platform/os/paths.h"

namespace {

constexpr const char* kFileName = "/settings.xml";

/// Keeps other writers, of any process, waiting.
class FolderLock {
public:
    // The folder is locked rather than the settings file, because each change replaces that file
    // and a lock on the replaced one would no longer keep others out. Closing the descriptor
    // releases the lock.
    explicit FolderLock(const std::string& folder)
        : descriptor_(open(folder.c_str(), O_RDONLY | O_CLOEXEC)) {}
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (descriptor_ >= 0) close(descriptor_);
    }

    bool acquire() const { return descriptor_ >= 0 && flock(descriptor_, LOCK_EX) == 0; }

private:
    int descriptor_;
};

// The returned node points into the document, which must outlive it. The reset drops whatever a
// failed parse left behind, so there is a root to search or fill in each case.
pugi::xml_node load(pugi::xml_document& document, const std::string& folder) {
    if (folder.empty() || !document.load_file((folder + kFileName).c_str())) document.reset();
    const pugi::xml_node root = document.child("settings");
    return root ? root : document.append_child("settings");
}

pugi::xml_node find(pugi::xml_node parent, const char* kind, const std::string& name) {
    return parent.find_child_by_attribute(kind, "name", name.c_str());
}

// Reusing a node of the same name keeps names unique among its siblings; creating an existing key
// therefore adds nothing, though the file is still rewritten.
pugi::xml_node find_or_add(pugi::xml_node parent, const char* kind, const std::string& name) {
    pugi::xml_node node = find(parent, kind, name);
    if (!node) {
        node = parent.append_child(kind);
        node.append_attribute("name") = name.c_str();
    }
    return node;
}

template <class Change>
bool update(Change change) {
    const std::string folder = os::config_folder();
    const FolderLock lock(folder);
    // An empty config folder ends here too, since it cannot be opened.
    if (!lock.acquire()) return false;

    pugi::xml_document document;
    change(load(document, folder));
    const std::string file = folder + kFileName;
    // The draft lies in the same folder because a rename is atomic only within one file system.
    // One fixed name is enough, as the lock admits one writer at a time.
    const std::string draft = file + ".new";
    return document.save_file(draft.c_str()) && std::rename(draft.c_str(), file.c_str()) == 0;
}

}  // namespace

std::optional<os::settings::Values> os::settings::read_key(const std::string& key) {
    pugi::xml_document document;
    const pugi::xml_node node = find(load(document, config_folder()), "key", key);
    if (!node) return std::nullopt;

    Values values;
    // If a file holds two values of one name, emplace keeps the first, the same one that find
    // would pick.
    for (const pugi::xml_node value : node.children("value"))
        values.emplace(value.attribute("name").value(), value.text().get());
    return values;
}

bool os::settings::create_key(const std::string& key) {
    return update([&](pugi::xml_node root) { find_or_add(root, "key", key); });
}

bool os::settings::write_value(const std::string& key, const std::string& name, const std::string& text) {
    return update([&](pugi::xml_node root) {
        find_or_add(find_or_add(root, "key", key), "value", name).text() = text.c_str();
    });
}
