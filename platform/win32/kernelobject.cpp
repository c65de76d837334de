#include "platform/win32/kernelobject.h"

#include "platform/win32/kernel32.h"
#include "platform/win32/threadobject.h"

#include <mutex>
#include <unordered_map>

namespace win32
{
namespace
{
// Handle values are multiples of four, as the system's are, and count up
// from there; at four billion handles a second they would last longer than
// any process, so they are never reused.
constexpr std::uintptr_t handleStep = 4;

struct HandleTable
{
    std::mutex lock;
    std::unordered_map<std::uintptr_t, KernelObject*> objects;
    std::uintptr_t lastValue = 0;
};

HandleTable& handleTable()
{
    // Never destroyed: threads may still close handles while the process exits.
    static HandleTable* table = new HandleTable;
    return *table;
}
} // namespace

void setInvalidHandleError()
{
    SetLastError(ERROR_INVALID_HANDLE);
}

HANDLE openHandle(KernelObject* object)
{
    object->addRef();
    HandleTable& table = handleTable();
    std::lock_guard guard(table.lock);
    table.lastValue += handleStep;
    table.objects.emplace(table.lastValue, object);
    return reinterpret_cast<HANDLE>(table.lastValue);
}

KernelRef<KernelObject> objectFromHandle(HANDLE handle)
{
    if (handle == currentThreadPseudoHandle)
    {
        KernelRef<ThreadObject> self = ThreadObject::current();
        return KernelRef<KernelObject>::adopt(self.detach());
    }
    HandleTable& table = handleTable();
    std::lock_guard guard(table.lock);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end())
    {
        setInvalidHandleError();
        return {};
    }
    found->second->addRef();
    return KernelRef<KernelObject>::adopt(found->second);
}

bool closeHandle(HANDLE handle)
{
    if (handle == currentThreadPseudoHandle)
        return true; // closing the pseudo-handle is harmless, as on the system
    KernelObject* object = nullptr;
    {
        HandleTable& table = handleTable();
        std::lock_guard guard(table.lock);
        auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (found == table.objects.end())
        {
            setInvalidHandleError();
            return false;
        }
        object = found->second;
        table.objects.erase(found);
    }
    object->release(); // outside the table's lock: a destructor may close handles itself
    return true;
}

} // namespace win32
