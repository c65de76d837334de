/*
 * Connects two views of the same preset lists: calls on a ListLink go to the FPresetList it wraps,
 * and the lists that come back are wrapped in turn by linkOf. The bridge's map owns the wrappers,
 * keyed by the list's address, so asking twice for one list gives the same pointer. getPresetList
 * is the entry by name; sub-lists are reached from there through the wrapper's reference back to
 * the bridge.
 */
#include "app/presetpoolbridge.h"

#include "base/fstring.h"
#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/upresetlistvalue.h"
#include "files/fattributes.h"

class PresetPoolBridge::ListLink final : public PresetList
{
public:
    ListLink(PresetPoolBridge& bridge, FPresetList& list) : bridge(bridge), list(list) {}
    ~ListLink() = default;

    const char16_t* getName() override { return list.getName().text16(); }
    std::int32_t countPresets() override { return list.countPresets(); }
    const char16_t* getPresetName(std::int32_t index) override { return list.getPresetName(index); }

    FAttributes* getPreset(std::int32_t index) override
    {
        // An object that is no FAttributes gives null. Otherwise the caller gets a reference of
        // its own and must release it.
        auto* preset = dynamic_cast<FAttributes*>(list.getPresetObject(index));
        if (preset)
            preset->addRef();
        return preset;
    }

    bool storePreset(CmObject* owner, IPresetStorage& storage, IPresetNameCallback* names) override
    {
        SharedRef<UPresetListValue> value(new UPresetListValue(owner, &list, &storage));
        value->setNameCallback(names);
        return value->storePreset(nullptr);
    }

    bool removePreset(std::int32_t index) override { return list.removePreset(index); }
    std::int32_t countSubLists() override { return list.countSubLists(); }
    PresetList* getSubList(std::int32_t index) override { return bridge.linkOf(list.getSubList(index)); }

    PresetList* newSubList(std::int32_t) override
    {
        // A free name among the sub-lists: "Bank", "Bank 2", ...
        String name(u"Bank");
        while (list.findSubList(name.text16()))
            name.incrementTrailingNumber(0, u' ', 2);
        return bridge.linkOf(list.addSubList(name.text16()));
    }

    // The pool keeps its lists for the run.
    void releaseList() override {}

private:
    PresetPoolBridge& bridge;
    FPresetList& list;
};

PresetPoolBridge::PresetPoolBridge() = default;

PresetPoolBridge::~PresetPoolBridge()
{
    // Only the installed bridge clears the link; destroying another one leaves the current one in
    // place.
    if (PresetPoolLink::get() == this)
        PresetPoolLink::set(nullptr);
}

PresetList* PresetPoolBridge::getPresetList(const ConstString& name)
{
    const FString wide(name);
    if (!wide.text16() || !*wide.text16())
        return nullptr;
    return linkOf(FPresetPool::instance().findOrCreateList(wide.text16(), true));
}

PresetList* PresetPoolBridge::linkOf(FPresetList* list)
{
    if (!list)
        return nullptr;
    // The lookup adds an empty slot for a new list, filled below. The wrapper sits behind a
    // unique_ptr, so its address holds.
    std::unique_ptr<ListLink>& link = links[list];
    if (!link)
        link = std::make_unique<ListLink>(*this, *list);
    return link.get();
}

void PresetPoolBridge::install()
{
    static PresetPoolBridge bridge;
    PresetPoolLink::set(&bridge);
}
