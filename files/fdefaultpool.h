#pragma once

// FDefaultPool: all groups of defaults (FDefaults) of the program, kept in
// memory, with the objects whose attribute state travels with them
// (auto-savers) and the functions that run right after loading and right
// before saving. One global pool (instance) serves the program; components
// reach it through IDefaults, made by its class IDs.
//
// A group is identified by its name (case-sensitive) and version: asking
// for a name with another version drops the stored group. New groups are
// kept in name order, ignoring case. The pool's attribute form holds the
// groups that have values in the object list "Entries" and, with
// auto-savers, a nested set "AutoSavers" of one set per auto-saver under
// its class name.
//
// The lifecycle is load, afterLoad (auto-savers restored, load hooks run),
// use, save (save hooks run, written only after a load), clear (closed:
// no group is found or made afterwards).
//
// Threads: the pool carries a lock, and every operation of the pool takes
// it, so any thread may call them. A group that getDefaults hands out is
// borrowed: a thread that reads or changes it holds lock() for as long as it
// uses the group (the main thread as well, since other threads may read the
// same group meanwhile). The load and save hooks and auto-savers belong to
// the main thread.

#include "base/cmlinkedlist.h"
#include "base/cmobject.h"
#include "base/tarray.h"
#include "files/idefaults.h"

#include <cstdint>
#include <mutex>

class FDefaults;

class FDefaultPool : public CmObject, public IDefaultsFile
{
public:
    DECLARE_CLASS_NAMES(FDefaultPool, CmObject)

    using Hook = void (*)();

    // withFile: the pool also answers IDefaultsFile.
    explicit FDefaultPool(bool withFile = false);
    FDefaultPool(const FDefaultPool& other);
    FDefaultPool& operator=(const FDefaultPool&) = delete;
    ~FDefaultPool() override;

    // The program's pool, alive from static initialisation to exit.
    static FDefaultPool& instance();

    // Holds the pool's lock while a borrowed group is used; the lock is
    // recursive, so the pool's own operations may be called meanwhile.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() const
    {
        return std::unique_lock<std::recursive_mutex>(mutex);
    }

    CmObject* clone() const override { return new FDefaultPool(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // The group of that name and version; made (in name order) when create
    // is set. Null when closed or for an empty name. Borrowed.
    FDefaults* getDefaults(const char* name, std::int32_t version, bool create);
    void remove(const char* name, std::int32_t version);
    // Through getDefaults with create on; the group takes over the object.
    bool setObject(const char* group, const char* key, CmObject* object, std::int32_t version);
    CmObject* getObjectOfClass(const char* group, const char* key, const char* className,
                               std::int32_t version);
    bool getInt(const char* group, const char* key, std::int32_t& value) override;
    bool setInt64(const char* group, const char* key, std::int64_t value);
    bool getInt64(const char* group, const char* key, std::int64_t& value);
    bool getFloat(const char* group, const char* key, double& value) override;

    // The object's attribute state travels with the pool's file. The pool
    // holds a reference.
    void addEntry(CmObject* autoSaver);
    static void addLoadHook(Hook hook);
    static void addSaveHook(Hook hook);

    // The pool from the settings file "Defaults" (root element "Defaults");
    // the result of reading it.
    bool load();
    // Restores the auto-savers from what the last restore read, runs the
    // load hooks and marks the pool loaded.
    void afterLoad();
    // Runs the save hooks when asked, then writes the settings file. False
    // before a load, and when the file could not be written (the previous
    // file is kept then).
    bool save(bool runSaveHooks);
    // Removes all groups and auto-savers; the pool is closed afterwards.
    void clear();
    bool isLoaded() const
    {
        const auto guard = lock();
        return loaded;
    }

    // IDefaults (group version 0, made when missing).
    bool setInt(const char* group, const char* key, std::int32_t value) override;
    bool setFloat(const char* group, const char* key, double value) override;
    bool setString(const char* group, const char* key, const char* text) override;
    const char* getString(const char* group, const char* key) override;
    bool setObject(const char* group, const char* key, FUnknown* object) override;
    FUnknown* getObject(const char* group, const char* key) override;
    bool setWideString(const char* group, const char* key, const char16_t* text) override;
    const char16_t* getWideString(const char* group, const char* key) override;
    bool setWideString2(const char* group, const char* key, const char16_t* text) override;
    const char16_t* getWideString2(const char* group, const char* key) override;

    // IDefaultsFile: the pool from or to the object file of that name.
    bool load(const char16_t* fileName, const char* rootName) override;
    bool save(const char16_t* fileName, const char* rootName) override;

private:
    // Guards every field below.
    mutable std::recursive_mutex mutex;
    CmLinkedList groups;
    CmLinkedList autoSavers;
    FAttributes* pendingAutoSavers = nullptr;
    bool loaded = false;
    bool closed = false;
    bool withFile;
};
