/*
 * Finds the program's strings, icons and accelerator tables by number in the current module, and
 * gives icons, accelerator tables and two system resources stable handles. setModule selects the
 * module that the lookups read and drops the handles made for the previous one, so icons and
 * tables loaded before it no longer resolve. iconResource and acceleratorTable turn a handle back
 * into the resource behind it. The lists are not copied: the module must outlive its use here.
 */
#include "platform/user/resources.h"

#include "platform/core/handles.h"
#include "platform/core/trace.h"
#include "platform/user/resource_handles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace platform::user {

namespace {

constexpr WORD systemApplicationIcon = 32512; // IDI_APPLICATION
constexpr WORD systemArrowCursor = 32512;     // IDC_ARROW

// Current while no module is set, so module() has an object to return and every lookup simply
// finds nothing.
const res::ModuleResources emptyModule;
const res::ModuleResources* currentModule = &emptyModule;

// The result points into the list itself, so it holds only while that list is unchanged. With
// duplicate ids the first entry wins.
template <class List> auto findById(const List& list, WORD id) -> decltype(&list.front()) {
    auto found =
        std::find_if(list.begin(), list.end(), [&](auto& entry) { return entry.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// One handle per loaded resource, the same on every load, as Win32 gives for shared resources.
template <class Resource> class HandleTable {
  public:
    // Known resources are matched by id alone, not by address. With entries left over from another
    // module, icon 5 of the new one would get the old icon's handle, which is why setModule clears
    // the tables.
    uintptr_t handleFor(const Resource* resource) {
        auto known = handles.find(resource->id);
        if (known != handles.end())
            return known->second;
        uintptr_t id = newHandleId();
        handles[resource->id] = id;
        resources[id] = resource;
        return id;
    }
    const Resource* resourceOf(uintptr_t id) const {
        auto found = resources.find(id);
        return found == resources.end() ? nullptr : found->second;
    }
    void clear() {
        handles.clear();
        resources.clear();
    }

  private:
    std::map<WORD, uintptr_t> handles;
    std::map<uintptr_t, const Resource*> resources;
};

HandleTable<res::Icon> icons;
HandleTable<res::AcceleratorTable> acceleratorTables;

// System resources outlive any module; made on first use.
uintptr_t applicationIcon = 0;
uintptr_t arrowCursor = 0;

// Zero means not made yet; the first call stores an id in the caller's variable and later calls
// return it.
uintptr_t sharedHandle(uintptr_t& handle) {
    if (handle == 0)
        handle = newHandleId();
    return handle;
}

// A numeric name is a pointer whose value fits 16 bits, as MAKEINTRESOURCE builds it. Null would
// pass that test as number 0, so it is turned away first; text names give nothing.
std::optional<WORD> resourceNumber(LPCSTR name) {
    if (name == nullptr || !IS_INTRESOURCE(name))
        return std::nullopt;
    return static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
}

} // namespace

const res::Icon* iconResource(HICON icon) {
    return icons.resourceOf(handleId(icon));
}

const res::AcceleratorTable* acceleratorTable(HACCEL table) {
    return acceleratorTables.resourceOf(handleId(table));
}

} // namespace platform::user

namespace platform::res {

const ModuleResources& module() {
    return *user::currentModule;
}

void setModule(const ModuleResources* resources) {
    user::currentModule = resources != nullptr ? resources : &user::emptyModule;
    // Handles of the previous module's resources would point into it.
    user::icons.clear();
    user::acceleratorTables.clear();
}

const Menu* findMenu(WORD id) {
    return user::findById(module().menus, id);
}
const Icon* findIcon(WORD id) {
    return user::findById(module().icons, id);
}
const Dialog* findDialog(WORD id) {
    return user::findById(module().dialogs, id);
}

} // namespace platform::res

using namespace platform;

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    trace::call("LoadStringA", instance, id, bufferMax);
    if (buffer == nullptr || bufferMax <= 0)
        return 0;
    // An id above 0xFFFF must not reach the cast: 0x10001 would shrink to 1 and fetch another
    // string.
    const res::StringEntry* entry =
        id <= 0xFFFF ? user::findById(res::module().strings, static_cast<WORD>(id)) : nullptr;
    if (entry == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    // Bytes, as the narrow call copies them: a double-byte character may be cut in two.
    size_t count = std::min(entry->text.size(), static_cast<size_t>(bufferMax - 1));
    // One byte is kept for the terminator: a 10-byte text in a 5-byte buffer gives 4 bytes, a null
    // and the return value 4.
    std::memcpy(buffer, entry->text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    trace::call("LoadIconA", instance, name);
    std::optional<WORD> number = user::resourceNumber(name);
    if (!number)
        return nullptr;
    // Without an instance the name is one of the system's icons.
    if (instance == nullptr)
        return *number == user::systemApplicationIcon
                   ? toHandle<HICON>(user::sharedHandle(user::applicationIcon))
                   : nullptr;
    const res::Icon* icon = res::findIcon(*number);
    return icon != nullptr ? toHandle<HICON>(user::icons.handleFor(icon)) : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    trace::call("LoadCursorA", instance, name);
    std::optional<WORD> number = user::resourceNumber(name);
    // The program has no cursors of its own; of the system's, the arrow is all it uses.
    if (instance != nullptr || !number || *number != user::systemArrowCursor)
        return nullptr;
    return toHandle<HCURSOR>(user::sharedHandle(user::arrowCursor));
}

HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    trace::call("LoadAcceleratorsA", instance, name);
    std::optional<WORD> number = user::resourceNumber(name);
    const res::AcceleratorTable* table =
        number ? user::findById(res::module().accelerators, *number) : nullptr;
    return table != nullptr ? toHandle<HACCEL>(user::acceleratorTables.handleFor(table)) : nullptr;
}
