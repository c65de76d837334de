/*
 * Holds an object known just by its interface and moves it in and out of storage as a class ID and
 * a saved state. Both writers go through saveStateOf, which fills a temporary attribute tree
 * before anything is written. Both readers take the ID, let replaceByInstanceOf swap in a new
 * instance and hand that instance the stored state. The wrapper keeps one reference to the object,
 * taken in a constructor or received with the new instance, and gives it up on destruction or at
 * the next replacement.
 */
#include "base/cmdelegatingunknown.h"

#include "base/attributeaccess.h"
#include "base/cmuid.h"
#include "base/componentservices.h"
#include "base/iattributes.h"
#include "base/ipersistentstate.h"
#include "base/sharedref.h"

MetaClass CmDelegatingUnknown::metaClassRecord("CmDelegatingUnknown", createObject<CmDelegatingUnknown>,
                                               nullptr, &CmObject::metaClassRecord);

namespace
{
// A new, empty attribute tree, made through the persistence layer's access;
// null in a program without that layer.
class AttributeTree
{
public:
    AttributeTree() : access(AttributeAccess::getInstance()), tree(access ? access->createTree() : nullptr) {}
    // A copy would release the same tree a second time.
    AttributeTree(const AttributeTree&) = delete;
    AttributeTree& operator=(const AttributeTree&) = delete;
    ~AttributeTree()
    {
        if (tree)
            access->asObject(tree)->release();
    }

    bool isValid() const { return tree != nullptr; }
    // This and attributes() use access unchecked, so isValid must have answered true first.
    CmObject* object() const { return access->asObject(tree); }
    IAttributes* attributes() const { return access->asInterface(tree); }

private:
    AttributeAccess* access;
    FAttributes* tree;
};

// The wrapped object's state in a new tree; false when the object has no
// persistent state or does not give it.
bool saveStateOf(FUnknown* object, AttributeTree& tree, FUID& classID)
{
    QueryPtr<IPersistentState> state(object);
    // The tests run left to right and stop at the first failure, so the object is not asked to
    // save without a tree to save into.
    return state && tree.isValid() && state->saveState(tree.attributes()) == S_OK &&
           state->getClassID(classID) == S_OK;
}
} // namespace

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* object, ComponentOwner* owner)
    : object(object), owner(owner)
{
    if (object)
        object->addRef();
    if (owner)
        owner->addUse(this);
}

// With owner left null, the copy's destructor calls no releaseUse for a wrapper that was not
// announced with addUse.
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
    // The type test must come before the cast. Two empty wrappers are equal, since both hold null.
    if (other && other->isTypeOf("CmDelegatingUnknown", true))
        return static_cast<const CmDelegatingUnknown*>(other)->object == object;
    return other == this;
}

bool CmDelegatingUnknown::writeBinary(FObjectArchive& archive)
{
    AttributeTree tree;
    FUID classID;
    // Nothing has gone to the archive yet, so a failure here leaves it untouched.
    if (!saveStateOf(object, tree, classID))
        return false;
    CmUID storedID(classID.getData());
    return storedID.writeBinary(archive) && tree.object()->writeBinary(archive);
}

bool CmDelegatingUnknown::readBinary(FObjectArchive& archive)
{
    CmUID storedID;
    if (!storedID.readBinary(archive))
        return false;
    QueryPtr<IPersistentState> state(replaceByInstanceOf(storedID.uid));
    if (!state)
        return false;
    AttributeTree tree;
    return tree.isValid() && tree.object()->readBinary(archive) &&
           state->restoreState(tree.attributes()) == S_OK;
}

bool CmDelegatingUnknown::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    AttributeTree tree;
    FUID classID;
    if (!access || !attributes || !saveStateOf(object, tree, classID))
        return false;
    CmUID storedID(classID.getData());
    return storedID.storeAttributes(attributes) && access->setObject(attributes, "ObjData", tree.object());
}

bool CmDelegatingUnknown::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    CmUID storedID;
    if (!access || !attributes || !storedID.restoreAttributes(attributes))
        return false;
    // From here on the old object is replaced, even if ObjData is missing and the answer is false.
    QueryPtr<IPersistentState> state(replaceByInstanceOf(storedID.uid));
    FAttributes* stored = access->getAttributes(attributes, "ObjData");
    return state && stored && state->restoreState(access->asInterface(stored)) == S_OK;
}

FUnknown* CmDelegatingUnknown::replaceByInstanceOf(const FUID& classID)
{
    if (object)
        object->release();
    ComponentLookup* registry = ComponentLookup::getRegistry();
    // There is no addRef here: the reference that comes with the new instance is the one the
    // destructor releases.
    object = registry ? registry->queryClassInfo(classID) : nullptr;
    return object;
}
