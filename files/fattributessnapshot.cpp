// FAttributes::flattenObjects: the snapshot of an attribute tree.

#include "base/cmbuffer.h"
#include "files/fattributes.h"
#include "files/fattrlist.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace
{

// One flatten: the records made so far by the id of their object, so that
// an object met twice becomes one record and one mention.
class Snapshot
{
public:
    bool walk(FAttributes* set);

private:
    // A new record of the object, or a mention of its record; null when its
    // state cannot be stored.
    FXmlObject* recordOf(CmObject* object);
    bool flattenValue(FAttributeValue* value);
    bool flattenList(FAttributeValue* value, FAttrList* items);

    std::unordered_map<std::int64_t, FXmlInstance*> records;
    // Objects whose state is being recorded. An object reached again from
    // inside its own state (a list that points back at its tree) cannot be
    // recorded: its record would hold itself, so the snapshot fails instead
    // of descending without end.
    std::unordered_set<std::int64_t> inProgress;
};

bool Snapshot::walk(FAttributes* set)
{
    const FAttributeList& list = set->getList();
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (!flattenValue(list.at(i)))
            return false;
    return true;
}

bool Snapshot::flattenValue(FAttributeValue* value)
{
    if (value->getType() == FAttributeValue::kText)
    {
        if (value->getFlags() & FAttributeValue::kReferenced)
            value->makeOwned();
        return true;
    }
    if (value->getType() != FAttributeValue::kObject)
        return true;
    CmObject* object = value->getCmObject();
    if (!object)
        return true;
    if (auto* items = dynamic_cast<FAttrList*>(object))
        return items->count() == 0 || flattenList(value, items);
    if (auto* block = dynamic_cast<FAttrBuffer*>(object))
    {
        auto* copy = new FMemoryStream;
        if (block->getSize() > 0 && copy->writeRaw(block->getData(), block->getSize()) != block->getSize())
        {
            copy->release();
            return false;
        }
        copy->rewind();
        value->setObject(copy, FAttributeValue::kOwned);
        return true;
    }
    if (dynamic_cast<CmBuffer*>(object) || dynamic_cast<FMemoryStream*>(object))
    {
        // The value holds a counted reference whatever it held before.
        if (!(value->getFlags() & (FAttributeValue::kOwned | FAttributeValue::kShared)))
        {
            value->clear();
            value->setObject(object, FAttributeValue::kShared);
        }
        return true;
    }
    if (auto* nested = dynamic_cast<FAttributes*>(object))
        return walk(nested);
    if (dynamic_cast<FXmlObject*>(object))
        return true;
    FXmlObject* record = recordOf(object);
    if (!record)
        return false;
    value->setObject(record, FAttributeValue::kOwned);
    return true;
}

bool Snapshot::flattenList(FAttributeValue* value, FAttrList* items)
{
    items->rewind();
    if (auto* objects = dynamic_cast<FObjectList*>(items))
    {
        auto* recorded = new FObjectList(true);
        for (std::int32_t i = 0; i < objects->count(); ++i)
        {
            CmObject* item = objects->at(i);
            FXmlObject* record = dynamic_cast<FXmlObject*>(item);
            if (record)
                record->addRef();
            else if (item && !(record = recordOf(item)))
            {
                recorded->release();
                return false;
            }
            if (record)
                recorded->append(record);
        }
        value->setObject(recorded, FAttributeValue::kOwned);
        return true;
    }
    if (auto* sets = dynamic_cast<FSubList*>(items))
    {
        for (std::int32_t i = 0; i < sets->count(); ++i)
            if (!walk(sets->at(i)))
                return false;
        return true;
    }
    if (auto* texts = dynamic_cast<FStringList*>(items))
        return texts->makeOwning();
    return true;
}

FXmlObject* Snapshot::recordOf(CmObject* object)
{
    const std::int64_t id = FXmlObject::idOf(object);
    if (const auto found = records.find(id); found != records.end())
        return new FXmlReference(found->second);
    if (!inProgress.insert(id).second)
        return nullptr;
    auto* state = new FAttributes;
    const bool stored = object->storeAttributes(state) && walk(state);
    inProgress.erase(id);
    if (!stored)
    {
        state->release();
        return nullptr;
    }
    auto* record = new FXmlInstance(id, FXmlObject::storedClassNameOf(object), state);
    records.emplace(id, record);
    return record;
}

} // namespace

bool FAttributes::flattenObjects()
{
    Snapshot snapshot;
    return snapshot.walk(this);
}
