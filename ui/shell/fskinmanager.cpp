/*
 * Collects skins into a list of packs and turns a menu choice into the loading of one. A scan
 * finds the skins folder, filters its entries by isSkinLocation and passes each to addSkin, which
 * lists a pack once validateSkin has read its header. The position in the list ties the parts
 * together: it is the index in the list value, the tag of the menu item and the "Tag" that
 * receiveMessage looks up. Packs are only appended while a manager lives, so the tags of a menu
 * already built stay right for that manager.
 */
#include "ui/shell/fskinmanager.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fstream.h"
#include "files/ffileiterator.h"
#include "files/fnfilesystem.h"
#include "files/fresourcearchive.h"
#include "files/standardfolders.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "files/xmlfiletype.h"
#include "ui/description/fskinpack.h"
#include "ui/description/skinfolder.h"
#include "ui/description/uidescription.h"
#include "ui/description/uidescriptionreader.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/values/ustringlistvalue.h"

#include <memory>
#include <utility>

namespace
{
FSkinManager* globalManager = nullptr;

const TranslatedText skinsTitle("Skins");
const TranslatedText invalidSkinText("'%s' is no valid skin file for this application!");

// Whether the header's "Application" value (when there is one) names this
// application.
bool isForThisApplication(UIDescription& description)
{
    // A header without the value, or an application without a name, is accepted. Otherwise the
    // header's text must contain the whole application name: "MyApp Pro" fits the application
    // "myapp", but "My" does not.
    String named;
    if (!description.lookupDefine("Application", named))
        return true;
    UApplication* application = UApplication::get();
    String name(application ? ConstString(application->getName().c_str()) : ConstString(u""));
    if (name.isEmpty())
        return true;
    named.toLower();
    name.toLower();
    return named.findFirst(0, name) >= 0;
}
} // namespace

FSkinManager::FSkinManager() = default;

FSkinManager::FSkinManager(const FSkinManager& other) : CmObject(other), preferredPath(other.preferredPath)
{
    // The current pack has to be found again among the copies. Copying the pointer itself would
    // leave this manager pointing into the other one's list, whose packs are released with it.
    for (FSkinPack* pack : other.packs)
    {
        auto* copy = new FSkinPack(*pack);
        packs.push_back(copy);
        if (pack == other.current)
            current = copy;
    }
}

FSkinManager::~FSkinManager()
{
    // A posted "loadSkin" must not reach a manager that is gone.
    FMessenger::instance()->cancel(this);
    for (FSkinPack* pack : packs)
        pack->release();
    // After setGlobal the pointer has already moved on, so this only matters when the published
    // manager ends by another release; get would otherwise return a dead object.
    if (globalManager == this)
        globalManager = nullptr;
}

FSkinManager* FSkinManager::get()
{
    return globalManager;
}

void FSkinManager::setGlobal(FSkinManager* manager)
{
    // Publishing the same manager again hands over a second reference: the
    // one held before goes.
    if (FSkinManager* previous = std::exchange(globalManager, manager))
        previous->release();
}

std::int32_t FSkinManager::scanSkins(const char16_t* preferredName)
{
    const FNPath* applicationFolder = getApplicationFolder();
    return applicationFolder ? scanSkinsFrom(*applicationFolder, preferredName) : 0;
}

bool FSkinManager::findSkinsFolder(const FNPath& applicationFolder, FNPath& out)
{
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    FNPath folder(applicationFolder);
    folder.descend(kSkinsFolder, FPath::kFolder);
    // Looks in at most four places. For an application folder A/B/C/D these are D/Skins, C/skins,
    // B/skins and A/skins; the fourth miss finds tries at 3 and gives up. The search also ends
    // when the climb reaches the root, so a skins folder directly in the root is not considered.
    for (std::int32_t tries = 0; !fileSystem.folderExists(&folder); ++tries)
    {
        // Out of the skins folder, then out of the folder that held it.
        if (tries == kParentTries || !folder.ascend() || !folder.ascend() || folder.isRoot())
            return false;
        folder.descend(kParentSkinsFolder, FPath::kFolder);
    }
    out = folder;
    return true;
}

std::int32_t FSkinManager::scanSkinsFrom(const FNPath& applicationFolder, const char16_t* preferredName)
{
    const String preferred(preferredName ? ConstString(preferredName) : ConstString(u""));
    // Reset before the folder is looked for, so a scan that finds none leaves just the preferred
    // name and hasPreferredSkin answers false. The packs are not cleared: another scan adds to the
    // list, and the returned count covers the packs listed earlier too.
    preferredPath = FNPath();
    preferredPath.setName(preferred);
    FNPath folder;
    if (!findSkinsFolder(applicationFolder, folder))
        return 0;
    std::unique_ptr<FFileIterator> listing(FNFileSystem::instance()->newIterator(&folder, 0));
    while (FPath* entry = listing ? listing->next() : nullptr)
    {
        auto* native = dynamic_cast<FNPath*>(entry);
        if (!native || !isSkinLocation(*native))
            continue;
        FNPath path(*native);
        // The name to compare is taken before the path goes down to the description file;
        // afterwards each folder skin would have the same file name. A folder is compared by its
        // full name, a file by its base name.
        String baseName(path.name());
        if (path.isFolder())
            path.descend(ConstString(UIWizard::kArchiveDescription), FPath::kFile);
        else
            path.getBaseName(baseName, true);
        // Recorded before addSkin validates the path, so the preferred path may name a skin that
        // does not get into the list.
        if (!preferred.isEmpty() && baseName.equals(preferred))
            preferredPath = path;
        addSkin(path);
    }
    return countSkins();
}

FSkinPack* FSkinManager::getSkinPack(std::int32_t index) const
{
    return index >= 0 && index < countSkins() ? packs[static_cast<std::size_t>(index)] : nullptr;
}

bool FSkinManager::hasPreferredSkin() const
{
    // A path that holds only the preferred name has no directory; one taken from the listing has.
    return !preferredPath.directory().isEmpty();
}

bool FSkinManager::isSkinLocation(const FNPath& path)
{
    FNPath probe(path);
    if (!probe.isFolder())
    {
        const FFileType& type = probe.getFileType();
        return type.isEqual(xmlFileType()) || type.isEqual(FResourceArchive::fileType());
    }
    probe.descend(ConstString(UIWizard::kArchiveDescription), FPath::kFile);
    return FNFileSystem::instance()->exists(&probe);
}

// Opens the skin's folder, reads the header into a description and lets the pack take its
// information from that. The pack is filled even when the header names another application, so a
// false answer does not mean an untouched pack. A skin whose folder or stream cannot be opened
// gives false without an alert from this method, even with report.
bool FSkinManager::validateSkin(FSkinPack* pack, bool report)
{
    if (!pack)
        return false;
    String fullPath;
    pack->getPath().getFullPath(fullPath);
    String name;
    SkinFolder* folder = UIWizard::openSkinFileSystem(fullPath, name);
    if (!folder)
        return false;
    FStream* stream = folder->open(name);
    if (!stream)
    {
        folder->release();
        return false;
    }
    // Stays null when the parse fails. The block below ends the reader before the stream it was
    // given is closed.
    UIDescription* description = nullptr;
    {
        // Only the header is read; every other section is skipped.
        UIDescriptionReader reader(stream);
        reader.sectionMask = UIDescriptionReader::kHeader;
        if (reader.parse(nullptr))
            description = reader.takeDescription(false);
        else if (report)
        {
            String position;
            reader.errorLine(position);
            UIWizard::showValidationFailure(reader.errorText(), position);
        }
    }
    folder->close(stream);
    if (!description)
    {
        folder->release();
        return false;
    }
    // The preview bitmap opens from the skin's own folder.
    description->setSource(folder, name);
    folder->release();
    const bool valid = isForThisApplication(*description);
    pack->readInfo(description);
    description->release();
    if (!valid && report)
    {
        String text;
        text.printChecked(ConstString(invalidSkinText.text()), pack->getPath().name());
        showAlert(text);
    }
    return valid;
}

// The pack is temporary: the header's information is dropped and the list stays as it is.
bool FSkinManager::validateSkinFile(const FNPath& path, bool report)
{
    FSkinPack pack(path);
    return validateSkin(&pack, report);
}

std::int32_t FSkinManager::indexOf(const FNPath& path) const
{
    for (std::size_t i = 0; i < packs.size(); ++i)
        if (packs[i]->getPath().isEqual(&path))
            return static_cast<std::int32_t>(i);
    return -1;
}

bool FSkinManager::containsSkin(const FNPath& path) const
{
    return indexOf(path) >= 0;
}

bool FSkinManager::addSkin(const FNPath& path)
{
    // Tested first, so a listed skin is neither read again nor listed twice, and a second scan
    // costs no validation for it.
    if (containsSkin(path))
        return true;
    auto* pack = new FSkinPack(path);
    if (!validateSkin(pack, false))
    {
        pack->release();
        return false;
    }
    packs.push_back(pack);
    return true;
}

void FSkinManager::setCurrentSkin(const FNPath& path, UIDescription* description)
{
    // A listed pack keeps the information it already has; the description is read only for a new
    // pack, which is listed without going through validateSkin.
    if (const std::int32_t index = indexOf(path); index >= 0)
    {
        current = packs[static_cast<std::size_t>(index)];
        return;
    }
    auto* pack = new FSkinPack(path);
    pack->readInfo(description);
    packs.push_back(pack);
    current = pack;
}

UStringListValue* FSkinManager::createSkinListValue() const
{
    auto* value = new UStringListValue;
    for (const FSkinPack* pack : packs)
    {
        String title;
        pack->getTitle(title);
        value->addString(title.text16());
    }
    // With no current pack the value is left as created, and its number alone does not tell that
    // nothing is chosen. createSkinMenu therefore asks for the current pack before it uses the
    // number.
    for (std::size_t i = 0; i < packs.size(); ++i)
        if (packs[i] == current)
            value->setValue(static_cast<std::int32_t>(i));
    return value;
}

UMenu* FSkinManager::createSkinMenu(CmObject* target)
{
    FSkinManager* manager = get();
    if (!manager)
        return nullptr;
    UStringListValue* value = manager->createSkinListValue();
    auto* menu = new UMenu(skinsTitle.text(), 0, nullptr);
    // No index equals -1, so without a current pack no item is checked.
    const std::int32_t chosen = manager->current ? value->getValue() : -1;
    for (std::int32_t index = 0; index < value->countStrings(); ++index)
    {
        UCommandMenuItem* item = menu->addItem(value->getStringAt(index), index, target);
        if (item && index == chosen)
            item->setChecked(true);
    }
    value->release();
    return menu;
}

std::int32_t FSkinManager::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("MenuSelect"))
    {
        const std::int64_t tag = message->getInt("Tag");
        FSkinManager* manager = get();
        // The tag is compared as a 64-bit number before it is narrowed. Narrowed first, 4294967296
        // would become 0 and choose the first skin. A tag outside the list posts nothing, yet the
        // message still counts as handled.
        FSkinPack* pack =
            manager && tag >= 0 && tag < manager->countSkins() ? manager->getSkinPack(static_cast<std::int32_t>(tag))
                                                               : nullptr;
        if (pack)
        {
            // Loaded at idle, outside the menu's handling. The message owns
            // its copy of the path: the pack may go before it is delivered.
            auto* request = new FMessage("loadSkin");
            request->setObject("path", new FNPath(pack->getPath()), true);
            FMessenger::instance()->post(this, request);
        }
        return 1;
    }
    if (message->isNamed("loadSkin"))
    {
        auto* path = dynamic_cast<FNPath*>(message->getObject("path"));
        // The request is dropped when the path is missing or the application has gone by the time
        // it is delivered.
        if (UApplication* application = UApplication::get(); path && application)
            static_cast<void>(application->loadSkin(*path, true));
        return 0;
    }
    return 0;
}
