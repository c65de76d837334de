/*
 * Gives a tree node its title, class IDs, automation switches, preset choice and the means to save
 * and restore them. Parameters are looked up through query, which answers 0 here, so this class by
 * itself has none. Edits of the node's own values come back to updateFrom, which tells them apart
 * by pointer or tag and passes them on to the preset bank or the automation client. Searches for a
 * client, group or device climb the parents, while switches, the freeze lock and snapshots go down
 * through the children. Attributes and the binary record hold the node's own state; parameter
 * values travel in snapshots.
 */
#include "uploader/pdevicenode.h"

#include "base/cmarray.h"
#include "base/cmstring.h"
#include "base/cmuid.h"
#include "base/fmessage.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/istring.h"
#include "files/fattributes.h"
#include "files/translator.h"
#include "base/mainthread.h"
#include "ui/description/uiviewelements.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvalue.h"
#include "uploader/applicationlink.h"
#include "uploader/iautomationclient.h"
#include "uploader/ppresetbank.h"
#include "uploader/ppresetchoice.h"
#include "uploader/ppresetchoicevalue.h"
#include "uploader/psnapshotfilter.h"

#include <cstring>

MetaClass PDeviceNode::metaClassRecord("PDeviceNode", nullptr, nullptr, &FNode::metaClassRecord);

namespace
{
// Every node lists these two class IDs from its start. They live for the
// whole run: the lists only add and drop references of their own.
CmUID& firstDefaultClassID()
{
    static CmUID* id = new CmUID(0xAB9705CD, 0x467B4D7A, 0x946C8860, 0xC504F492);
    return *id;
}

CmUID& secondDefaultClassID()
{
    static CmUID* id = new CmUID(0xCA1729D0, 0x88FC4857, 0x937F78CC, 0x37D45B48);
    return *id;
}

// Built before main, so that no node races to make them.
[[maybe_unused]] const CmUID& defaultIDsMade = (firstDefaultClassID(), secondDefaultClassID());

// It begins with "[" like a class ID segment does, so it has to be tested for before a "[" is
// taken as the start of a path.
constexpr const char* kTagPrefix = "[Tag:";

// Whether the value's switch is on: it differs from its minimum.
bool isSwitchOn(UValue* value)
{
    return value->getValue() != value->getMin();
}

// Copies a text answered by query into the string.
bool copyQueriedText(std::intptr_t answer, String& out)
{
    // The answer is an address carried in an integer. 0 means that there is no text, and out then
    // keeps what it held.
    if (!answer)
        return false;
    out.assign16(reinterpret_cast<const char16_t*>(answer));
    return true;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One segment of a class-ID path: "[" 32 hex digits "]", or with "," and
// one to four decimal digits before the "]". count is -1 without a count.
bool parseSegment(const char* text, FUID& id, std::int32_t& count, const char** next)
{
    if (text[0] != '[')
        return false;
    // A text that ends early stops the loop at its terminating zero, which is no hex digit, so
    // nothing behind the end is read and the copy below has its 32 characters.
    for (int i = 1; i <= 32; ++i)
        if (!isHexDigit(text[i]))
            return false;
    char digits[33];
    std::memcpy(digits, text + 1, 32);
    digits[32] = 0;
    if (!id.fromString(digits))
        return false;
    // 33 skips the "[" and the 32 digits.
    const char* p = text + 33;
    count = -1;
    if (*p == ',')
    {
        ++p;
        std::int32_t value = 0;
        int length = 0;
        // For ",12]" the loop ends with length 2 and value 12. A fifth digit fails the segment,
        // which keeps value at 9999 or less, so it cannot overflow.
        while (p[length] >= '0' && p[length] <= '9')
        {
            if (++length > 4)
                return false;
            value = value * 10 + (p[length - 1] - '0');
        }
        if (length == 0)
            return false;
        p += length;
        count = value;
    }
    if (*p != ']')
        return false;
    *next = p + 1;
    return true;
}

bool listsClassID(const PDeviceNode* node, const FUID& id)
{
    for (std::int32_t i = 0; i < node->countClassIDs(); ++i)
    {
        const CmUID* own = node->getClassID(i);
        if (own && own->uid == id)
            return true;
    }
    return false;
}
} // namespace

PDeviceNode::PDeviceNode() : title(new UStringValue), writeEnable(new UValue), readEnable(new UValue)
{
    // With a sharing list the node holds references of its own to the two common IDs, which many
    // nodes use at once.
    classIDs.setOwnership(CmContainer::kSharing);
    classIDs.append(&firstDefaultClassID());
    classIDs.append(&secondDefaultClassID());
}

PDeviceNode::PDeviceNode(const char* name, const char16_t* titleText, PDeviceNode* parent)
    : FNode(name ? FString(name).text16() : nullptr, parent), title(new UStringValue),
      nodeClassName(name ? name : ""), writeEnable(new UValue), readEnable(new UValue)
{
    classIDs.setOwnership(CmContainer::kSharing);
    classIDs.append(&firstDefaultClassID());
    classIDs.append(&secondDefaultClassID());
    // A title that is given wins, even an empty one. Otherwise a node with a name shows the
    // translation of its ID, which the base constructor has already set up; with neither, the
    // title stays as it was made.
    if (titleText)
        title->setString(ConstString(titleText));
    else if (name)
        title->setString(ConstString(Translator::translate(getID().text16())));
}

PDeviceNode::~PDeviceNode()
{
    // Announced first, while the title, the switches and the preset value still exist for whoever
    // is told.
    FObject::changed(UValue::kDestroyed);
    if (automationClient)
        automationClient->release();
    if (presetChoice)
        presetChoice->release();
    if (disableAutomation)
        disableAutomation->release();
    // Both constructors make these three, so they need no null test; the values released above are
    // made on demand or set from outside.
    title->release();
    writeEnable->release();
    readEnable->release();
}

std::int32_t PDeviceNode::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IController::iid)
    {
        addRef();
        *obj = &controllerFace;
        return S_OK;
    }
    // Both device interfaces are answered with the same face, and the reference is counted on the
    // node.
    if (iid == IDevice2::iid || iid == IDevice::iid)
    {
        addRef();
        *obj = &deviceFace;
        return S_OK;
    }
    return FNode::queryInterface(iid, obj);
}

PDeviceNode* PDeviceNode::cast(CmObject* object)
{
    return object && object->isTypeOf("PDeviceNode", true) ? static_cast<PDeviceNode*>(object) : nullptr;
}

FNode* PDeviceNode::findChild(const char16_t* text) const
{
    // The base search goes first, so a child whose title happens to equal another child's ID does
    // not hide that one. Titles are tried only among the direct children.
    if (FNode* found = FNode::findChild(text))
        return found;
    if (!text)
        return nullptr;
    const FString wanted(text);
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        PDeviceNode* child = cast(childAt(i));
        if (child && child->getTitle().equals8(wanted.text8()))
            return child;
    }
    return nullptr;
}

bool PDeviceNode::addChild(FNode* node)
{
    // The client hears of a child only once it is really in the tree. The search starts at this
    // node and climbs, so a client set on an ancestor is told too.
    if (!FNode::addChild(node))
        return false;
    PDeviceNode* child = cast(node);
    if (child)
        if (IAutomationClient* client = findAutomationClient())
            client->childAdded(child);
    return true;
}

bool PDeviceNode::removeChild(FNode* node)
{
    PDeviceNode* child = cast(node);
    // Told before the removal, while the child is alive and still in its place. The index test
    // keeps a node that is no child of this one from being announced as removed.
    if (child && indexOfChild(child) >= 0)
        if (IAutomationClient* client = findAutomationClient())
            client->childRemoved(child);
    return FNode::removeChild(node);
}

IAutomationClient* PDeviceNode::findAutomationClient()
{
    // The nearest client wins, this node's own first. The climb ends at the first parent that is
    // no device node.
    for (PDeviceNode* node = this; node; node = cast(node->getParent()))
        if (node->automationClient)
            return node->automationClient;
    return nullptr;
}

PDeviceNode* PDeviceNode::findAutomationGroup()
{
    for (PDeviceNode* node = this; node; node = cast(node->getParent()))
        if (node->hasNodeFlag(kAutomationGroup))
            return node;
    return nullptr;
}

CmObject* PDeviceNode::getRootOwner()
{
    PDeviceNode* parent = cast(getParent());
    return parent ? parent->getRootOwner() : nullptr;
}

PDeviceNode* PDeviceNode::getDevice()
{
    // PDevice answers with itself, which ends the climb; a node that is not below a device gets
    // null.
    PDeviceNode* parent = cast(getParent());
    return parent ? parent->getDevice() : nullptr;
}

void PDeviceNode::setTitle(const char16_t* text)
{
    // The constructors write the title without a target; the node becomes its target on the first
    // call here.
    if (!title->getTarget())
        title->setTarget(this, kTitleTag, false);
    title->setString(ConstString(text ? text : u""));
}

const String& PDeviceNode::getTitle() const
{
    return title->getTextString();
}

std::int32_t PDeviceNode::countClassIDs() const
{
    return classIDs.count();
}

CmUID* PDeviceNode::getClassID(std::int32_t index) const
{
    return static_cast<CmUID*>(classIDs.at(index));
}

void PDeviceNode::addClassID(CmUID* id)
{
    if (!id)
        return;
    // The list adds its own reference, so releasing the caller's completes the handover. A caller
    // that goes on using the ID needs a second reference.
    classIDs.append(id);
    id->release();
}

bool PDeviceNode::getParameterName(std::int32_t tag, String& out)
{
    return copyQueriedText(query(kParameterName, tag, nullptr), out);
}

bool PDeviceNode::getParameterNameAt(std::int32_t index, String& out)
{
    return getParameterName(deviceFace.getParameterTag(index), out);
}

bool PDeviceNode::getParameterText(std::int32_t tag, String& out, std::int32_t)
{
    return copyQueriedText(query(kParameterText, tag, nullptr), out);
}

bool PDeviceNode::hasParameter(std::int32_t tag)
{
    return query(kHasParameter, tag, nullptr) != 0;
}

bool PDeviceNode::hasParameterAt(std::int32_t index, std::int32_t& tag)
{
    // tag is written even when the answer is false, and -1 means that there is no parameter at
    // this index.
    tag = deviceFace.getParameterTag(index);
    return tag != -1 && hasParameter(tag);
}

UValue* PDeviceNode::getParameter(std::int32_t tag)
{
    // The value is borrowed from whoever answers the query: callers in this class use it without
    // releasing it.
    return reinterpret_cast<UValue*>(query(kParameterValue, tag, nullptr));
}

void PDeviceNode::setParameterValue(std::int32_t tag, std::int32_t value)
{
    if (UValue* parameter = getParameter(tag))
        parameter->editIntValue(value);
}

std::int32_t PDeviceNode::getParameterValue(std::int32_t tag)
{
    UValue* parameter = getParameter(tag);
    // 0 also stands for an unknown tag; hasParameter tells the two cases apart.
    return parameter ? parameter->getValue() : 0;
}

const char* PDeviceNode::getParameterKey(std::int32_t tag) const
{
    // Tags 1026 and 1032 share one key, so a key does not lead back to a single tag. Tag 1025 has
    // its key only on an automation group.
    switch (tag)
    {
    case 1025:
        return hasNodeFlag(kAutomationGroup) ? "volume" : nullptr;
    case 1026:
    case 1032:
        return "pan";
    case 1027:
        return "mute";
    default:
        return nullptr;
    }
}

bool PDeviceNode::isParameterKey(const char* text, std::int32_t tag) const
{
    const char* key = getParameterKey(tag);
    return text && key && std::strcmp(text, key) == 0;
}

bool PDeviceNode::automateValue(UValue* value, std::int32_t number)
{
    // Only a client set on this very node counts; one on a parent is not looked for. A value
    // without edit gestures is applied directly even when there is a client.
    if (value && value->hasEditGestures() && automationClient)
        return automationClient->automate(number, this, value);
    return applyValue(value, number);
}

bool PDeviceNode::applyValue(UValue*, std::int32_t)
{
    return true;
}

void PDeviceNode::setParameterNormalized(std::int32_t tag, float position)
{
    UValue* parameter = getParameter(tag);
    // A value that the user is holding, or that is disabled, keeps its position.
    if (!parameter || parameter->isEditing() || !parameter->isEnabled())
        return;
    // Listeners are told only when the displayed text changes. The value is set with immediate
    // notification off, and if it reads "50" both before and after, the new position is kept
    // without any notice.
    FString before;
    parameter->toString(before);
    parameter->setImmediateNotify(false);
    parameter->setNormalized(position);
    parameter->setImmediateNotify(true);
    FString after;
    parameter->toString(after);
    if (!before.equals(after))
        parameter->changed(UValue::kChanged);
}

bool PDeviceNode::setWriteEnable(bool on, bool skipGroups)
{
    // The switch goes to this node, its client and then the whole subtree. skipGroups spares child
    // nodes that are automation groups together with everything below them, but never the node on
    // which the call starts.
    writeEnable->setValue(on ? 1 : 0);
    if (automationClient)
        automationClient->writeEnableChanged(on);
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        PDeviceNode* child = cast(childAt(i));
        if (child && !(skipGroups && child->hasNodeFlag(kAutomationGroup)))
            child->setWriteEnable(on, skipGroups);
    }
    // Every node of the recursion reports to the same device, so the notice is deferred instead of
    // being sent at each step.
    if (PDeviceNode* device = getDevice())
        device->deferChanged(kEnableSwitchesChanged);
    return true;
}

bool PDeviceNode::isWriteEnabled() const
{
    return writeEnable->getValue() > 0;
}

UValue* PDeviceNode::getWriteEnableValue()
{
    // The target is attached when the value is handed out, so that an edit made through it comes
    // back to updateFrom under this tag.
    writeEnable->setTarget(this, kWriteEnableTag, false);
    return writeEnable;
}

bool PDeviceNode::setReadEnable(bool on, bool skipGroups)
{
    // Follows the same path as setWriteEnable, and the two must stay alike: own value, own client,
    // children, then the device.
    readEnable->setValue(on ? 1 : 0);
    if (automationClient)
        automationClient->readEnableChanged(on);
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        PDeviceNode* child = cast(childAt(i));
        if (child && !(skipGroups && child->hasNodeFlag(kAutomationGroup)))
            child->setReadEnable(on, skipGroups);
    }
    if (PDeviceNode* device = getDevice())
        device->deferChanged(kEnableSwitchesChanged);
    return true;
}

bool PDeviceNode::isReadEnabled() const
{
    return readEnable->getValue() > 0;
}

UValue* PDeviceNode::getReadEnableValue()
{
    readEnable->setTarget(this, kReadEnableTag, false);
    return readEnable;
}

void PDeviceNode::setAutomationClient(IAutomationClient* client)
{
    // The new client gets its reference before the old one loses its own, so setting the same
    // client again cannot destroy it in between.
    if (client)
        client->addRef();
    if (automationClient)
        automationClient->release();
    automationClient = client;
    if (!client)
    {
        // Without a client nothing can be read or written, so switches that are on go off for the
        // subtree. Child groups are spared, since skipGroups is true.
        if (isReadEnabled())
            setReadEnable(false, true);
        if (isWriteEnabled())
            setWriteEnable(false, true);
    }
    else if (disableAutomation)
    {
        // The switch may have been made before this client came, so it takes over the client's
        // state.
        disableAutomation->setValue(client->isAutomationDisabled() ? 1 : 0);
    }
}

PPresetBank* PDeviceNode::getPresetBank(std::int32_t)
{
    return nullptr;
}

UValue* PDeviceNode::getPresetChoiceValue()
{
    // Made on the first request and only if there is a bank; without one the next call tries
    // again. findValue("preset") does not make it, so that name gives null until this method has
    // succeeded or a stored choice was restored.
    if (!presetChoice)
    {
        if (PPresetBank* bank = getPresetBank(0))
            makePresetChoice(bank, bank->getCurrentChoice(this));
    }
    return presetChoice;
}

void PDeviceNode::makePresetChoice(PPresetBank* bank, std::int32_t index)
{
    if (presetChoice)
        presetChoice->release();
    // The value is replaced, not altered: whoever kept the old pointer has to fetch the new one.
    // The node is made its target, and a choice then arrives in updateFrom.
    presetChoice = new PPresetChoiceValue(bank, this, index);
    presetChoice->setTarget(this, 0, false);
}

void PDeviceNode::applyChosenPreset()
{
    auto* choice = dynamic_cast<PPresetChoiceValue*>(presetChoice);
    if (!choice || !choice->getBank())
        return;
    std::int32_t inBank = 0;
    // The chosen number counts from the bank of the choice, but the preset may lie in another
    // bank. findPreset gives the bank that holds it and, in inBank, the index to use there.
    PPresetBank* holder = choice->getBank()->findPreset(choice->getValue(), inBank);
    if (!holder)
        return;
    if (FAttributes* preset = holder->getPresetAttributes(inBank))
    {
        (void)holder->applyPresetToNode(preset, this);
        // The attributes come with a reference for this method, given back once the preset is
        // applied.
        preset->release();
    }
}

CmObject* PDeviceNode::createView(std::int32_t kind)
{
    // The request climbs until a class answers it. A channel of a PDevice asked for the setup view
    // therefore gets the view of its device.
    PDeviceNode* parent = cast(getParent());
    return parent ? parent->createView(kind) : nullptr;
}

void PDeviceNode::setFreezeLock(bool on)
{
    // The flag and the notices depend on a real change, but the children below are told in either
    // case, since their own flags may differ from this one.
    if (on != isFreezeLocked())
    {
        setNodeFlag(kFreezeLock, on);
        deferChanged(kFreezeLockChanged);
        if (listener)
            listener->updateFrom(this, kFreezeLockChanged);
    }
    for (std::int32_t i = 0; i < countChildren(); ++i)
        if (PDeviceNode* child = cast(childAt(i)))
            child->setFreezeLock(on);
}

std::intptr_t PDeviceNode::query(std::int32_t, std::int32_t, const char*)
{
    return 0;
}

UValue* PDeviceNode::getDisableAutomationValue()
{
    if (!disableAutomation)
    {
        disableAutomation = new UValue;
        disableAutomation->setTarget(this, 0, false);
        // A switch made late starts from the client's present state.
        if (automationClient)
            disableAutomation->setValue(automationClient->isAutomationDisabled() ? 1 : 0);
    }
    return disableAutomation;
}

bool PDeviceNode::isAutomationDisabled()
{
    // The client decides when there is one. The switch counts only without a client, and a switch
    // that was never made reads as not disabled.
    if (automationClient)
        return automationClient->isAutomationDisabled();
    return disableAutomation && disableAutomation->getValue() > 0;
}

UValue* PDeviceNode::findValue(const char* name)
{
    if (!name)
        return nullptr;
    // This form comes before the test for "[", which it would pass as well. If the tag has no
    // parameter, the whole name still goes to query at the end.
    if (std::strncmp(name, kTagPrefix, std::strlen(kTagPrefix)) == 0)
    {
        std::int64_t tag = -1;
        // The range is checked while the number is 64 bits wide, so a tag beyond INT32_MAX is
        // refused and not cut down to some other tag.
        if (ConstString(name + std::strlen(kTagPrefix)).scanInt64(tag) && tag >= 0 && tag <= INT32_MAX)
            if (UValue* parameter = getParameter(static_cast<std::int32_t>(tag)))
                return parameter;
    }
    else if (name[0] == '[')
    {
        const char* rest = nullptr;
        // The node at the end of the path looks up what is left of the name. At least one segment
        // has been consumed by then, so the rest is shorter and the recursion ends.
        if (PDeviceNode* node = resolveClassIDPath(name, &rest))
            return node->findValue(rest);
    }
    else if (std::strcmp(name, "readEnable") == 0)
        return getReadEnableValue();
    else if (std::strcmp(name, "writeEnable") == 0)
        return getWriteEnableValue();
    else if (std::strcmp(name, "preset") == 0)
        return presetChoice;
    else if (std::strcmp(name, "deviceName") == 0)
        return title;
    else if (std::strcmp(name, "disableAutomation") == 0)
        return getDisableAutomationValue();
    // Reached by names not known above, and by tags and paths that led nowhere; query gets the
    // name unchanged, and its 0 becomes null.
    return reinterpret_cast<UValue*>(query(kValueByName, 0, name));
}

PDeviceNode* PDeviceNode::resolveClassIDPath(const char* path, const char** rest)
{
    *rest = path;
    // An empty path or one that starts with a tag names this node itself, and rest keeps the whole
    // text.
    if (!path || path[0] == 0 || std::strncmp(path, kTagPrefix, std::strlen(kTagPrefix)) == 0)
        return this;
    // The shortest segment has 34 characters: two brackets and 32 digits.
    if (path[0] != '[' || std::strlen(path) <= 33)
        return nullptr;
    PDeviceNode* node = this;
    const char* p = path;
    while (*p == '[')
    {
        FUID id;
        std::int32_t count = -1;
        const char* next = nullptr;
        // A first segment that cannot be read fails the path, while a later one ends it. After a
        // class ID segment, "[Tag:" fails on its "T", so the node reached so far is returned and
        // rest points at the tag.
        if (!parseSegment(p, id, count, &next))
            return p == path ? nullptr : (*rest = p, node);
        // Without a count the segment takes no step down: it only demands that the current node
        // lists the ID.
        if (count < 0)
        {
            if (!listsClassID(node, id))
                return nullptr;
        }
        else
        {
            PDeviceNode* found = nullptr;
            // The count runs from 0 over the matching children alone. With count 1 and matches at
            // positions 0 and 3, position 0 raises seen to 1 and the child at position 3 is taken.
            for (std::int32_t i = 0, seen = 0; i < node->countChildren() && !found; ++i)
            {
                PDeviceNode* child = cast(node->childAt(i));
                if (child && listsClassID(child, id) && seen++ == count)
                    found = child;
            }
            if (!found)
                return nullptr;
            node = found;
        }
        p = next;
    }
    *rest = p;
    return node;
}

void PDeviceNode::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (message != UValue::kChanged || !changedObject || !changedObject->isTypeOf("UValue", true))
        return;
    auto* value = static_cast<UValue*>(changedObject);
    // The preset choice and the disable switch both have this node as target with tag 0, so they
    // are recognised by pointer before tags are looked at.
    if (value == presetChoice)
    {
        applyChosenPreset();
        return;
    }
    if (value == disableAutomation)
    {
        if (!automationClient)
        {
            // Without a client there is nothing to disable, so the switch goes back to off.
            disableAutomation->setValue(0);
            return;
        }
        automationClient->setAutomationDisabled(this, disableAutomation->getValue() > 0);
        // Read back from the client and not assumed, so the switch shows what the client really
        // did with the request.
        disableAutomation->setValue(automationClient->isAutomationDisabled() ? 1 : 0);
        return;
    }
    if (value->getTag() == kWriteEnableTag)
        enableSwitchEdited(value, true);
    else if (value->getTag() == kReadEnableTag)
        enableSwitchEdited(value, false);
}

void PDeviceNode::enableSwitchEdited(UValue* value, bool writing)
{
    // While automation is disabled the edit is undone and reaches neither the group nor the
    // application.
    if (isAutomationDisabled())
    {
        value->setValue(0);
        return;
    }
    const bool on = isSwitchOn(value);
    // Switching on writing without a client asks the application to create the automation. Reading
    // does not ask, since there is nothing to read yet. The request goes out before the group is
    // switched, so a client set in the meantime hears of the change.
    if (writing && on && !automationClient)
        if (ApplicationLink* application = ApplicationLink::get())
        {
            auto* request = new FMessage("CreateAutomation");
            request->setObject("DeviceNode", this, false);
            application->receiveMessage(request);
            request->release();
        }
    // The edit applies to the nearest group at or above this node and to everything below it,
    // nested groups included. Outside a group only the edited value has changed.
    if (PDeviceNode* group = findAutomationGroup())
    {
        if (writing)
            group->setWriteEnable(on, false);
        else
            group->setReadEnable(on, false);
    }
}

std::int32_t PDeviceNode::receiveMessage(FMessage* message)
{
    // 0 means that the message is not for this method, 1 that the name was written into the
    // sender's string, and -1 that the request was understood but has no answer.
    if (!message || !message->isNamed("Get Value Name"))
        return 0;
    CmObject* object = message->getObject("Value");
    auto* out = static_cast<String*>(message->getPointer("String"));
    if (object && out && object->isTypeOf("UValue", true))
        if (getParameterName(static_cast<UValue*>(object)->getTag(), *out))
            return 1;
    return -1;
}

UView* PDeviceNode::ControllerFace::createView(UIElement* element, UIWizard*)
{
    // A null element or one of another kind fails the cast and is declined with null, like a
    // control whose name or class does not match.
    auto* control = dynamic_cast<UIControlElement*>(element);
    String className;
    if (!control || !control->getName().equals8("Presets") || !control->getClassName(className) ||
        !className.equals8("PresetChoice"))
        return nullptr;
    return new PPresetChoice(control->getRect(), 0, &node);
}

bool PDeviceNode::ControllerFace::supports(const char* name)
{
    // Asking has an effect: it makes the preset value when the node has a bank, and that is what
    // decides the answer.
    return name && std::strcmp(name, "HasPresetValue") == 0 && node.getPresetChoiceValue();
}

const char16_t* PDeviceNode::DeviceFace::getTitle()
{
    return node.getTitle().text16();
}

std::int32_t PDeviceNode::DeviceFace::countParameters()
{
    return static_cast<std::int32_t>(node.query(kCountParameters, 0, nullptr));
}

std::int32_t PDeviceNode::DeviceFace::getParameterTag(std::int32_t index)
{
    return static_cast<std::int32_t>(node.query(kParameterTagAt, index, nullptr));
}

void PDeviceNode::DeviceFace::getParameterName(std::int32_t tag, IString* result)
{
    FString text;
    // An unknown tag leaves the text empty, so the result is overwritten with an empty text and
    // does not keep its old one.
    node.getParameterName(tag, text);
    if (result)
        result->setText16(text.text16());
}

IValue2* PDeviceNode::DeviceFace::findValue(const char* name)
{
    return retainFirstInterface<IValue2>(node.findValue(name));
}

IValue2* PDeviceNode::DeviceFace::getParameter(std::int32_t tag)
{
    return retainFirstInterface<IValue2>(node.getParameter(tag));
}

IDevice2* PDeviceNode::DeviceFace::getSubDevice(std::int32_t index)
{
    PDeviceNode* child = cast(node.childAt(index));
    if (!child)
        return nullptr;
    // The face is handed out, but the reference is taken on the child node behind it. Children
    // that are no device nodes give null.
    child->addRef();
    return child->asDevice();
}

void PDeviceNode::DeviceFace::getPath(IString* result)
{
    FString path;
    // The qualified call keeps to FNode's path, whatever a derived node defines under that name.
    node.FNode::getPath(path);
    if (result)
        result->setText8(path.text8());
}

void PDeviceNode::DeviceFace::getParameterText(std::int32_t tag, std::int32_t argument, IString* result)
{
    FString text;
    node.getParameterText(tag, text, argument);
    if (result)
        result->setText16(text.text16());
}

bool PDeviceNode::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Each write stands before "&& stored", so one failure makes the answer false without stopping
    // the writes that follow.
    bool stored = attributes->setString("DeviceNode Name", getTitle(), true);
    stored = attributes->setString("ClassName", nodeClassName, true) && stored;
    stored = FNode::storeAttributes(attributes) && stored;
    if (presetChoice)
        stored = attributes->setInt64("Selected Preset", presetChoice->getValue()) && stored;
    stored = attributes->setInt64("NodeFlags", nodeFlags) && stored;
    // restoreAttributes reads as many IDs as this count says, so the count and the list have to
    // agree.
    stored = attributes->setInt64("NumberClassIDs", classIDs.count()) && stored;
    for (std::int32_t i = 0; i < classIDs.count(); ++i)
    {
        FString text;
        getClassID(i)->toString(text);
        stored = attributes->appendString("ClassIDs", text.text16(), true) && stored;
    }
    return stored;
}

bool PDeviceNode::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    FString text;
    // "Name" is accepted when the first key is absent. With neither, the answer is false but the
    // rest is still restored.
    bool complete = attributes->getString("DeviceNode Name", text) || attributes->getString("Name", text);
    if (complete)
        setTitle(text.text16());
    if (attributes->getString("ClassName", text))
        nodeClassName.assign(text);
    FNode::restoreAttributes(attributes);
    // Has to follow both the title and the base's restore: only an ID that is still empty after
    // them is filled from the title.
    if (getID().isEmpty())
        setID(getTitle().text16());
    std::int64_t flags = 0;
    attributes->getInt64("NodeFlags", flags);
    // Without a stored entry flags stays 0, so all the node's flags are cleared.
    nodeFlags = static_cast<std::int32_t>(flags);
    std::int64_t count = 0;
    if (attributes->getInt64("NumberClassIDs", count))
    {
        // The stored list contains the default IDs too, so the present ones go first and are not
        // doubled. Without a stored count the defaults stay.
        classIDs.removeAll();
        attributes->rewindList("ClassIDs");
        for (std::int64_t i = 0; i < count; ++i)
        {
            if (!attributes->nextString("ClassIDs", text))
            {
                // A list shorter than its count keeps the IDs read so far and makes the answer
                // false; the preset choice below is still restored.
                complete = false;
                break;
            }
            auto* id = new CmUID;
            id->uid.fromString(text.text8());
            addClassID(id);
        }
    }
    // A stored choice needs the bank it counts in; without one it is dropped.
    std::int64_t selected = 0;
    if (attributes->getInt64("Selected Preset", selected))
    {
        if (PPresetBank* bank = getPresetBank(0))
            makePresetChoice(bank, static_cast<std::int32_t>(selected));
    }
    return complete;
}

bool PDeviceNode::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !getTitle().write(*stream))
        return false;
    // After the title come a format byte of 2, a byte that tells whether a preset follows and, if
    // so, its index in 32 bits. A choice of 5 gives 2, 1 and then 5; no choice gives 2 and 0.
    if (!stream->writeInt8(static_cast<std::uint8_t>(2)) ||
        !stream->writeInt8(static_cast<std::uint8_t>(presetChoice ? 1 : 0)))
        return false;
    if (presetChoice && !stream->writeInt32(presetChoice->getValue()))
        return false;
    return archive.status() == FObjectArchive::kOk;
}

bool PDeviceNode::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    FString text;
    if (!stream || !text.read(*stream))
        return false;
    setTitle(text.text16());
    std::uint8_t format = 0;
    // A record that ends after the title, or later before its preset byte, counts as complete and
    // leaves the present choice alone.
    if (!stream->readInt8(format))
        return true;
    if (format == 1)
    {
        // An older record: a node object that is read past and dropped. Only
        // device nodes are made from it.
        if (CmObject* dropped = archive.readObject("PDeviceNode", true))
            dropped->release();
        return true;
    }
    if (format == 0)
    {
        // Looks one byte ahead and returns to the same place. After format 0 the next byte must be
        // a preset flag, so 0 or 1 is read on like format 2, and a larger one fails the record.
        const std::int64_t position = stream->tell();
        std::uint8_t next = 0;
        if (!stream->readInt8(next))
            return true;
        stream->seek(position, 0);
        if (next > 1)
            return false;
    }
    std::uint8_t hasPreset = 0;
    if (!stream->readInt8(hasPreset))
        return true;
    if (hasPreset == 0)
    {
        // A record without a preset also removes a choice that the node already has.
        if (presetChoice)
            presetChoice->release();
        presetChoice = nullptr;
        return true;
    }
    // The index is read whole even when it cannot be used, so that what
    // follows the record is read from its place.
    std::int32_t index = 0;
    if (!stream->readInt32(index))
        return false;
    PPresetBank* bank = getPresetBank(0);
    if (!bank)
        return false;
    makePresetChoice(bank, index);
    return true;
}

namespace
{
bool appendPair(FAttributes* attributes, std::int32_t tag, float value)
{
    // The two lists belong together by position: the third tag goes with the third value. A
    // failure here may leave them uneven, so the callers give up at once.
    return attributes->appendInt("Parameter Tags", tag) &&
           attributes->appendFloat("Parameter Values", static_cast<double>(value));
}

// The integer at a position 0 to 1 of a range, truncated toward zero. The
// position went through a 32-bit float when it was stored, so a product that
// falls short of a whole number by less than that float's precision is that
// number: a value stored and restored comes back as it was.
std::int32_t valueAt(double position, double minimum, double range)
{
    // Example: with minimum 0 and range 127, position 100/127 as a float gives about 99.999998.
    // The slack of about 0.000015 lifts it over 100, where plain truncation would give 99. A true
    // 2.7 still becomes 2, and below zero the slack is subtracted, because the cast cuts toward
    // zero there too.
    const double exact = range * position + minimum;
    const double slack = (range < 0 ? -range : range) * 1.2e-7 + 1e-9;
    return static_cast<std::int32_t>(exact >= 0 ? exact + slack : exact - slack);
}
} // namespace

bool PDeviceNode::storeSnapshot(FAttributes* attributes, PSnapshotFilter* filter)
{
    if (!attributes)
        return false;
    bool storedAny = false;
    // There are three cases: a filter that leaves this node out, a filter that lists entries for
    // it, and all its parameters when there is no filter or the filter has no entries. The
    // children are visited in each case.
    if (filter && !filter->contains(this))
    {
        // The filter leaves this node's parameters out.
    }
    else if (filter && filter->count(this) > 0)
    {
        CmArray entries(0, 10);
        // The list owns its entries, so they are released on every way out, the early return
        // included.
        entries.setOwnership(CmContainer::kOwning);
        filter->fill(this, entries);
        for (std::int32_t i = 0; i < entries.count(); ++i)
        {
            CmObject* entry = static_cast<CmObject*>(entries.at(i));
            if (!entry->isTypeOf("ParameterTagState", true))
                continue;
            auto* state = static_cast<ParameterTagState*>(entry);
            float value = state->value;
            // An entry that carries no value takes the present one; a tag without a parameter is
            // then stored as 0.
            if (!state->valueSet)
            {
                UValue* parameter = getParameter(state->tag);
                value = parameter ? parameter->getNormalized() : 0.0f;
            }
            if (!appendPair(attributes, state->tag, value))
                return false;
            storedAny = true;
        }
    }
    else
    {
        const std::int32_t count = deviceFace.countParameters();
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::int32_t tag = deviceFace.getParameterTag(i);
            // A negative tag ends this node's snapshot with false, while a tag that has no value
            // is only passed over.
            if (tag < 0)
                return false;
            UValue* parameter = getParameter(tag);
            if (!parameter)
                continue;
            if (!appendPair(attributes, tag, parameter->getNormalized()))
                return false;
            storedAny = true;
        }
    }
    for (std::int32_t i = 0; i < countChildren(); ++i)
    {
        PDeviceNode* child = cast(childAt(i));
        if (!child)
            continue;
        auto* sub = new FAttributes;
        // Name, index and class are all stored because restoreSnapshot matches children by
        // different combinations of the three.
        if (!sub->setString("SubNodeName", child->getID(), true) || !sub->setInt64("SubNodeIndex", i) ||
            !sub->setString("SubNodeClass", child->getClassName(), true))
        {
            sub->release();
            return false;
        }
        // false means that the child had nothing to store or could not store it. Either way it is
        // left out and the other children go on.
        if (!child->storeSnapshot(sub, filter))
        {
            sub->release();
            continue;
        }
        if (!attributes->appendSubAttributes("SubSnapshots", sub))
            return false;
        storedAny = true;
    }
    return storedAny;
}

bool PDeviceNode::restoreSnapshot(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Rewound so that the same attributes can be restored more than once, each time from their
    // start.
    attributes->rewindList("Parameter Tags");
    attributes->rewindList("Parameter Values");
    attributes->rewindList("SubSnapshots");
    const bool mainThread = isMainThread();
    std::int64_t tag = 0;
    double value = 0;
    // Both lists advance together, and the shorter one ends the loop.
    while (attributes->nextInt("Parameter Tags", tag) && attributes->nextFloat("Parameter Values", value))
    {
        // Written as a negated range so that a NaN is refused as well. Returning here keeps the
        // parameters set so far and leaves the children untouched.
        if (tag < 0 || tag > INT32_MAX || !(value >= 0.0 && value <= 1.0))
            return false;
        UValue* parameter = getParameter(static_cast<std::int32_t>(tag));
        if (!parameter)
            return false;
        const double minimum = parameter->getMin();
        // Computed in double, so a range from a large negative minimum to a large maximum does not
        // overflow 32 bits.
        const double range = static_cast<double>(parameter->getMax()) - minimum;
        // Off the main thread the edit is made with immediate notification off, so that listeners
        // are not called from this thread at that moment.
        if (!mainThread)
            parameter->setImmediateNotify(false);
        parameter->editIntValue(valueAt(value, minimum, range));
        if (!mainThread)
            parameter->setImmediateNotify(true);
    }
    bool failed = false;
    bool lastLacked = false;
    while (FAttributes* item = attributes->nextSubAttributes("SubSnapshots"))
    {
        FString name;
        FString nodeClass;
        std::int64_t index = -1;
        if (!item->getString("SubNodeName", name) || !item->getInt64("SubNodeIndex", index) ||
            !item->getString("SubNodeClass", nodeClass))
        {
            // Skipped; it decides the answer only when it is the last item.
            lastLacked = true;
            item->release();
            continue;
        }
        lastLacked = false;
        PDeviceNode* atIndex =
            index >= 0 && index < countChildren() ? cast(childAt(static_cast<std::int32_t>(index))) : nullptr;
        PDeviceNode* chosen = nullptr;
        // The best match comes first: the same place, name and class. Next is a child of that name
        // and class at any place, which finds one that has moved, and last the child at the old
        // place with the same class, which finds one that was renamed.
        if (atIndex && atIndex->getID().equals(name) && atIndex->getClassName().equals(nodeClass))
            chosen = atIndex;
        if (!chosen)
        {
            // FNode's search is named on purpose: this class's own findChild would also accept a
            // child by its title.
            PDeviceNode* named = cast(FNode::findChild(name.text16()));
            if (named && named->getClassName().equals(nodeClass))
                chosen = named;
        }
        if (!chosen && atIndex && atIndex->getClassName().equals(nodeClass))
            chosen = atIndex;
        // A child that is not found or fails makes the final answer false, but the items after it
        // are still restored.
        if (!chosen || !chosen->restoreSnapshot(item))
            failed = true;
        item->release();
    }
    return !failed && !lastLacked;
}
