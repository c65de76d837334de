#pragma once

// AutoDelete: deletes one owned object, one that was never shared, when the
// scope ends.

template <class T> class AutoDelete
{
public:
    explicit AutoDelete(T* object = nullptr) : object(object) {}
    AutoDelete(const AutoDelete&) = delete;
    AutoDelete& operator=(const AutoDelete&) = delete;
    ~AutoDelete() { delete object; }

    T* get() const { return object; }
    T* operator->() const { return object; }
    operator T*() const { return object; }

private:
    T* object;
};
