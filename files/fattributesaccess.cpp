// The attribute tree's implementation of AttributeAccess, installed during
// static initialisation so that the classes of the base library can store
// their state as attributes.

#include "base/attributeaccess.h"
#include "base/conststring.h"
#include "base/fstring.h"
#include "files/fattributes.h"

namespace
{

// Gives the base library its way into attribute trees by forwarding calls on a tree pointer to the
// tree's own methods. It keeps no state, so one instance serves all trees. Texts, bytes and
// objects passed in are stored as copies or counted references, so a stored value never depends on
// the caller keeping its own alive. Apart from asInterface, the tree pointer must not be null.
class FAttributesAccess final : public AttributeAccess
{
public:
    FAttributes* createTree() override { return new FAttributes; }
    CmObject* asObject(FAttributes* tree) override { return tree; }
    IAttributes* asInterface(FAttributes* tree) override { return tree ? tree->asInterface() : nullptr; }

    bool setInt64(FAttributes* tree, const char* name, std::int64_t value) override
    {
        return tree->setInt64(name, value);
    }
    bool getInt64(FAttributes* tree, const char* name, std::int64_t& out) override
    {
        return tree->getInt64(name, out);
    }
    bool setDouble(FAttributes* tree, const char* name, double value) override
    {
        return tree->setDouble(name, value);
    }
    bool getDouble(FAttributes* tree, const char* name, double& out) override
    {
        return tree->getDouble(name, out);
    }
    bool setString(FAttributes* tree, const char* name, const ConstString& text) override
    {
        return tree->setString(name, text, true);
    }
    bool getString(FAttributes* tree, const char* name, String& out) override
    {
        return tree->getString(name, out);
    }
    bool setObject(FAttributes* tree, const char* name, CmObject* object) override
    {
        // The tree's own setObject answers true for a null object and changes nothing; here null
        // counts as a failure.
        if (!object)
            return false;
        // The tree takes over one reference, so this adds one for it and the caller keeps its own.
        object->addRef();
        return tree->setObject(name, object, true);
    }
    CmObject* getObject(FAttributes* tree, const char* name, const char* className) override
    {
        // The result carries an added reference that the caller must release, unlike the borrowed
        // set from getAttributes.
        return tree->getObjectOfClass(name, className);
    }
    FAttributes* getAttributes(FAttributes* tree, const char* name) override
    {
        return tree->getAttributes(name);
    }
    bool appendObject(FAttributes* tree, const char* name, CmObject* object) override
    {
        if (!object)
            return false;
        object->addRef();
        if (tree->appendObject(name, object, true))
            return true;
        object->release();
        return false;
    }
    std::int32_t countList(FAttributes* tree, const char* name) override { return tree->countList(name); }
    CmObject* nextObject(FAttributes* tree, const char* name) override
    {
        // With two items, calls give the first, the second, then null; that null resets the
        // cursor, so a fourth call gives the first again.
        return tree->nextObject(name, nullptr);
    }
    bool rewindList(FAttributes* tree, const char* name) override { return tree->rewindList(name); }
    bool setBinary(FAttributes* tree, const char* name, const void* data, std::uint32_t size) override
    {
        return tree->setBinary(name, data, size, true);
    }
    const void* getBinaryData(FAttributes* tree, const char* name) override
    {
        return tree->getBinaryData(name);
    }
    std::uint32_t getBinarySize(FAttributes* tree, const char* name) override
    {
        return tree->getBinarySize(name);
    }
};

FAttributesAccess treeAccess;
// Must stay below treeAccess: objects in one source file are initialised in order of definition,
// so the instance is constructed before install receives its address.
const bool treeAccessInstalled = (AttributeAccess::install(&treeAccess), true);

} // namespace
