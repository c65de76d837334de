#include "base/cmdelegatingunknown.h"

#include "base/classfactory.h"
#include "base/cmuid.h"
#include "base/componentservices.h"
#include "base/iattributes.h"
#include "base/ipersistentstate.h"
#include "base/sharedref.h"

MetaClass CmDelegatingUnknown::metaClassRecord("CmDelegatingUnknown", createObject<CmDelegatingUnknown>,
                                               nullptr, &CmObject::metaClassRecord);

namespace
{
// A new, empty attribute tree with its IAttributes interface. The tree class
// belongs to the file and persistence layer above this library, so it is
// made by its class name; both stay null in a program without it.
struct AttributeTree
{
    AttributeTree()
        : created(ClassFactory::instance() ? ClassFactory::instance()->createByName("FAttributes") : nullptr),
          object(unknownToCmObject(created)), attributes(created)
    {
    }

    bool isValid() const { return object && attributes; }

    SharedRef<FUnknown> created;
    CmObject* object;
    QueryPtr<IAttributes> attributes;
};
} // namespace

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* object, ComponentOwner* owner)
    : object(object), owner(owner)
{
    if (object)
        object->addRef();
    if (owner)
        owner->addUse(this);
}

CmDelegatingUnknown::CmDelegatingUnknown(const CmDelegatingUnknown& other)
    : CmObject(other), object(other.object), owner(nullptr)
{
    if (object)
        object->addRef();
}

CmDelegatingUnknown::~CmDelegatingUnknown()
{
    if (object)
        object->release();
    if (owner)
        owner->releaseUse(this);
}

std::int32_t CmDelegatingUnknown::queryInterface(const FUID& iid, void** obj)
{
    if (object)
        return object->queryInterface(iid, obj);
    *obj = nullptr;
    return E_NOINTERFACE;
}

bool CmDelegatingUnknown::isEqual(const CmObject* other) const
{
    if (other && other->isTypeOf("CmDelegatingUnknown", true))
        return static_cast<const CmDelegatingUnknown*>(other)->object == object;
    return other == this;
}

bool CmDelegatingUnknown::writeBinary(FObjectArchive& archive)
{
    QueryPtr<IPersistentState> state(object);
    if (!state)
        return false;
    AttributeTree tree;
    if (!tree.isValid() || state->saveState(tree.attributes) != S_OK)
        return false;
    FUID classID;
    if (state->getClassID(classID) != S_OK)
        return false;
    CmUID storedID(classID.getData());
    return storedID.writeBinary(archive) && tree.object->writeBinary(archive);
}

bool CmDelegatingUnknown::readBinary(FObjectArchive& archive)
{
    CmUID storedID;
    if (!storedID.readBinary(archive))
        return false;
    if (object)
        object->release();
    ComponentLookup* registry = ComponentLookup::getRegistry();
    object = registry ? registry->queryClassInfo(storedID.uid) : nullptr;
    QueryPtr<IPersistentState> state(object);
    if (!state)
        return false;
    AttributeTree tree;
    return tree.isValid() && tree.object->readBinary(archive) && state->restoreState(tree.attributes) == S_OK;
}
