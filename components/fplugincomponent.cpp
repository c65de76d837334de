/*
 * Describes one class of a plug-in module and makes objects of it. Describing copies texts from
 * the class and factory information and loads nothing; the library is loaded when an object is
 * first asked for. Both ways of making an object start from makeRaw: createInstance offers the
 * wrapped object to the registered FPluginWrapper records, while getObject returns it plainly
 * wrapped or raw. A raw object has no wrapper to hold its module use, so it is counted and
 * remembered by hand until forgetHandedOut.
 */
#include "components/fplugincomponent.h"

#include "base/cmdelegatingunknown.h"
#include "base/sharedref.h"
#include "components/fmodule.h"
#include "components/fpluginwrapper.h"
#include "components/imodulefactory.h"
#include "files/fnpath.h"

#include <algorithm>

MetaClass FPluginComponent::metaClassRecord("FPluginComponent", nullptr, nullptr,
                                            &FComponentDescription::metaClassRecord);

namespace
{
std::u16string widened(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}
} // namespace

FPluginComponent::FPluginComponent(FModule* module, const ModuleClassInfoWide& info, const char16_t* filePath)
    : FComponentDescription(fieldText8(info.category).c_str(), nullptr, nullptr,
                            info.cardinality == 1 ? kSingleInstance : kManyInstances, nullptr),
      module(module)
{
    setName16(fieldText16(info.name).c_str());
    classID = classIDOf(info);
    classFlags = info.classFlags;
    subCategories = fieldText8(info.subCategories);
    vendor = fieldText16(info.vendor);
    version = fieldText16(info.version);
    sdkVersion = fieldText16(info.sdkVersion);
    // The module's factory information must be set before this constructor runs, because it is
    // copied here. The class's own vendor takes precedence over the factory's.
    if (module && vendor.empty())
        vendor = widened(fieldText8(module->getFactoryInfo().vendor));
    if (module && !vendor.empty())
    {
        website = widened(fieldText8(module->getFactoryInfo().url));
        contact = widened(fieldText8(module->getFactoryInfo().email));
    }
    if (filePath && *filePath)
        path = new FNPath(ConstString(filePath), FPath::kFile);
}

FPluginComponent::FPluginComponent(const FPluginComponent& other)
    : FComponentDescription(other), module(other.module), path(other.path), vendor(other.vendor),
      website(other.website), contact(other.contact)
{
    // The copy shares the path object, so it needs its own reference for the release in the
    // destructor.
    if (path)
        path->addRef();
}

FPluginComponent::~FPluginComponent()
{
    if (path)
        path->release();
}

std::u16string FPluginComponent::getFileName() const
{
    FNPath file;
    getFilePath(file);
    return file.name().text16();
}

void FPluginComponent::getFilePath(FNPath& out) const
{
    if (path)
        out.assign(*path);
    else if (module && module->getPath())
        out.assign(*module->getPath());
}

FUnknown* FPluginComponent::makeRaw()
{
    // Loads the library if necessary; a failed load gives a null factory and so a null object.
    IModuleFactory* factory = module ? module->getFactory(true) : nullptr;
    void* object = nullptr;
    if (!factory || factory->createInstance(classID.getData(), FUnknown::iid.getData(), &object) != 0)
        return nullptr;
    return static_cast<FUnknown*>(object);
}

FUnknown* FPluginComponent::createInstance(FUnknown*)
{
    FUnknown* object = makeRaw();
    if (!object)
        return nullptr;
    auto* wrapper = new CmDelegatingUnknown(object, module);
    // Gives back makeRaw's reference only after the wrapper has been built around the object.
    object->release();

    bool applied = false;
    for (const FPluginWrapper* record : FPluginWrapper::all())
    {
        // The empty-name test keeps a record without a name from matching a component without a
        // category. The interface is queried only when the name did not match.
        bool applies = !record->getName().empty() && record->getName() == category;
        if (!applies && record->getInterfaceID().isValid())
            applies = QueryPtr<FUnknown>(wrapper, record->getInterfaceID()).get() != nullptr;
        if (!applies)
            continue;
        applied = true;
        // The first record that yields an object wins, so the order of the records matters; a null
        // answer moves on to the next one.
        if (FUnknown* adapted = record->wrap(wrapper, this))
        {
            active = true;
            wrapper->release();
            return adapted;
        }
    }
    // Some record applied but none could adapt the object, so creation fails instead of returning
    // the plain wrapper.
    if (applied)
    {
        wrapper->release();
        return nullptr;
    }
    active = true;
    return wrapper;
}

FUnknown* FPluginComponent::getObject(bool wrapped)
{
    FUnknown* object = makeRaw();
    if (!object)
        return nullptr;
    if (wrapped)
    {
        auto* wrapper = new CmDelegatingUnknown(object, module);
        object->release();
        return wrapper;
    }
    // module cannot be null here, since makeRaw gives an object only through a module's factory.
    module->addUse(object);
    QueryPtr<FUnknown> identity(object);
    // Stores the pointer the object answers for FUnknown, because an object may have several
    // interface pointers and forgetHandedOut compares plain addresses. No reference is kept in the
    // list.
    handedOut.push_back(identity ? identity.get() : object);
    return object;
}

bool FPluginComponent::forgetHandedOut(FUnknown* identity)
{
    auto found = std::find(handedOut.begin(), handedOut.end(), identity);
    if (found == handedOut.end())
        return false;
    // Removes a single entry, so an object handed out twice has to be forgotten twice. The
    // module's use count is not changed here.
    handedOut.erase(found);
    return true;
}
