#pragma once

// FSkinManager: the skins an application lets the user choose among. It
// lists the skins of the application's skins folder (FSkinPack each, with
// what its description's header says), knows the skin that is current and
// the skin the application prefers by name, validates skin files (a
// readable description whose header names this application), makes a menu
// of the skins and turns a choice from it into a request to load that skin
// at the next idle turn (UApplication::loadSkin).
//
// An application that offers skins makes one manager and publishes it
// (setGlobal); the application's skin loading consults the global manager
// when there is one. Quellflash makes none.
//
// Names read from a skin stay inside its folder (SkinFolder), and a
// validation reads only the description's header.
//
// Threads: main thread only; a loading chosen from the menu is posted to
// the manager and runs at idle on the main thread.

#include "base/cmobject.h"
#include "files/fnpath.h"

#include <cstdint>
#include <vector>

class FSkinPack;
class UIDescription;
class UMenu;
class UStringListValue;

class FSkinManager : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FSkinManager, CmObject)

    // The folder of the skins inside the application folder; the parents'
    // folders of skins are "skins".
    static constexpr const char16_t* kSkinsFolder = u"Skins";
    static constexpr const char16_t* kParentSkinsFolder = u"skins";
    // How many parents of the application folder are searched.
    static constexpr std::int32_t kParentTries = 3;

    FSkinManager();
    // A copy lists copies of the packs; its current pack is the copy of the
    // current one.
    FSkinManager(const FSkinManager& other);
    FSkinManager& operator=(const FSkinManager&) = delete;
    ~FSkinManager() override;

    CmObject* clone() const override { return new FSkinManager(*this); }

    // The application's manager, or null. setGlobal takes over the caller's
    // reference and releases the previous manager; null releases it only.
    [[nodiscard]] static FSkinManager* get();
    static void setGlobal(FSkinManager* manager);

    // Lists the skins of the skins folder of the application folder (see
    // scanSkinsFrom); the number of listed packs.
    std::int32_t scanSkins(const char16_t* preferredName);
    // The skins folder is "Skins" in the given folder, else "skins" in its
    // parent, grandparent or great-grandparent (not beyond the volume's
    // root). Every entry of it that is a skin location, in the order of the
    // listing, is added (quietly validated); the one whose base name is the
    // preferred name (case-sensitive) becomes the preferred path. Without a
    // skins folder nothing changes and the answer is 0.
    std::int32_t scanSkinsFrom(const FNPath& applicationFolder, const char16_t* preferredName);

    [[nodiscard]] std::int32_t countSkins() const { return static_cast<std::int32_t>(packs.size()); }
    // The listed pack, or null outside the list. Borrowed.
    [[nodiscard]] FSkinPack* getSkinPack(std::int32_t index) const;
    // The current pack, or null. Borrowed.
    [[nodiscard]] FSkinPack* getCurrentSkin() const { return current; }
    // The skin the application prefers: after a scan the "skin.xml" of the
    // skins folder's entry of the preferred name, else only that name.
    [[nodiscard]] const FNPath& getPreferredPath() const { return preferredPath; }
    // True when a scan found the preferred skin in the skins folder.
    [[nodiscard]] bool hasPreferredSkin() const;

    // An XML description file, a resource archive, or a folder holding
    // "skin.xml".
    [[nodiscard]] static bool isSkinLocation(const FNPath& path);
    // Reads the header of the pack's description (nothing else) into the
    // pack. Valid when it reads and its "Application" value, when it has
    // one, contains the application's name (ignoring case). With report,
    // a parse error and an invalid skin are each told in an alert.
    bool validateSkin(FSkinPack* pack, bool report);
    bool validateSkinFile(const FNPath& path, bool report);
    // Whether a pack of an equal path is listed.
    [[nodiscard]] bool containsSkin(const FNPath& path) const;
    // True when the path is listed or was valid and is now listed.
    bool addSkin(const FNPath& path);
    // The pack of the path, its information taken from the loaded
    // description, becomes current; listed first when it is not.
    void setCurrentSkin(const FNPath& path, UIDescription* description);
    // One entry per pack (its title), the current one chosen. A new value
    // with its creation reference.
    [[nodiscard]] UStringListValue* createSkinListValue() const;
    // The menu "Skins" of the global manager's packs: one item per pack,
    // tagged with its index and sent to the target, the current one
    // checked. A new menu with its creation reference; null without a
    // global manager.
    [[nodiscard]] static UMenu* createSkinMenu(CmObject* target);

    // "MenuSelect" with the "Tag" of a listed pack posts "loadSkin" with
    // the pack's path to the manager (1). "loadSkin" loads its "path" with
    // the application, reporting errors (0). Others: 0.
    std::int32_t receiveMessage(FMessage* message) override;

private:
    [[nodiscard]] std::int32_t indexOf(const FNPath& path) const;
    // The skins folder found from the application folder.
    [[nodiscard]] static bool findSkinsFolder(const FNPath& applicationFolder, FNPath& out);

    std::vector<FSkinPack*> packs; // owned
    FSkinPack* current = nullptr;  // one of packs
    FNPath preferredPath;
};
