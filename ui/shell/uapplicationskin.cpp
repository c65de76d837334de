// UApplication: loading skins, at once or in the background during
// start-up, and the view builder's hook for the application's own views.

#include "ui/shell/uapplication.h"

#include "base/fthread.h"
#include "files/fdefaultpool.h"
#include "files/fnfilesystem.h"
#include "files/translatedtext.h"
#include "files/useralert.h"
#include "platform/win32.h"
#include "ui/description/customviewfactory.h"
#include "ui/description/fskinpack.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/shell/fskinmanager.h"

#include <memory>
#include <vector>

namespace
{
constexpr const char* kDefaultsGroup = "UApplication";
constexpr const char* kLastSkinKey = "LastSkinfile";
// A load that ends 30 ms after one look at the state is noticed about 70 ms later, at the next
// look.
constexpr DWORD kSkinLoadPollMs = 100;

const TranslatedText skinNotFoundText("Skin file '%s' not found!");
const TranslatedText notValidSkinText("'%s' is not a valid skin file for this application!");
const TranslatedText parsingFailedText("Skin parsing failed");
const TranslatedText contextText("Context:");

// Loads the application's last skin on its own thread and leaves the result
// in the application's state.
class SkinLoaderThread : public FThread
{
public:
    SkinLoaderThread(UApplication& application, std::atomic<std::int32_t>& state)
        : FThread("SkinLoader"), application(application), state(state)
    {
    }

protected:
    std::int32_t run() override
    {
        state = UApplication::kSkinLoading;
        // The load runs without messages, so loadSkin shows no alert from this thread; a failure
        // is visible only in the state.
        const bool loaded = application.loadLastSkin(false);
        // The result is written after loadLastSkin has returned, because finishSkinLoading stops
        // polling as soon as the state is no longer kSkinLoading.
        state = loaded ? UApplication::kSkinLoaded : UApplication::kSkinLoadFailed;
        return 0;
    }

private:
    // Both members are references, so the application and its state must outlive the thread;
    // finishSkinLoading waits for the end before it destroys the loader.
    UApplication& application;
    std::atomic<std::int32_t>& state;
};

UView* applicationCustomView(const char* className, UIDescription* description)
{
    // The factory hook is a plain function pointer without a context, so the application is looked
    // up at each call; before there is one, the answer is null.
    UApplication* application = UApplication::get();
    return application ? application->createCustomView(className, description) : nullptr;
}

// The initializer runs with the file's static objects, so the hook is set without a call from
// elsewhere; the constant itself is not read.
[[maybe_unused]] const bool customViewsInstalled = []
{
    setCustomViewFactory(&applicationCustomView);
    return true;
}();

void alertWithPath(const TranslatedText& format, const FNPath& path)
{
    String fullPath;
    path.getFullPath(fullPath);
    String text;
    text.printChecked(ConstString(format.text()), fullPath);
    showAlert(text);
}

// The remembered skin, a copy taken under the defaults' lock; null when
// none is remembered.
std::unique_ptr<FNPath> rememberedSkin()
{
    FDefaultPool& defaults = FDefaultPool::instance();
    const auto guard = defaults.lock();
    // An entry of another class fails the cast and counts as none remembered. The copy is complete
    // before the guard goes out of scope, so the caller can use it without the lock.
    auto* stored = dynamic_cast<FNPath*>(defaults.getObjectOfClass(kDefaultsGroup, kLastSkinKey, "FNPath", 0));
    return stored ? std::make_unique<FNPath>(*stored) : nullptr;
}
} // namespace

UView* UApplication::createCustomView(const char*, UIDescription*)
{
    return nullptr;
}

// The checks go from cheap to costly: the file exists, the manager accepts and lists it, the
// wizard parses it. A failure up to there returns before the theme, the listeners or the
// remembered path are touched.
bool UApplication::loadSkin(const FNPath& path, bool showMessages)
{
    UIWizard* wizard = UIWizard::instance();
    FNPath file(path);
    if (!FNFileSystem::instance()->exists(&file))
    {
        if (showMessages)
            alertWithPath(skinNotFoundText, path);
        return false;
    }
    FSkinManager* manager = FSkinManager::get();
    if (manager)
    {
        // The manager tells its own reasons.
        if (!manager->validateSkinFile(path, showMessages))
            return false;
        if (!manager->containsSkin(path))
        {
            if (showMessages)
                alertWithPath(notValidSkinText, path);
            return false;
        }
    }
    String fullPath;
    path.getFullPath(fullPath);
    if (!wizard->loadDescriptionFile(fullPath))
    {
        if (showMessages)
        {
            String text(parsingFailedText.text());
            // The alert grows with what the wizard reports: the bare text, then a colon and the
            // error, then a second line with the context. Empty parts leave out their separators
            // too.
            if (!wizard->getErrorText().isEmpty())
            {
                text.append8(": ");
                text.append(wizard->getErrorText());
            }
            if (!wizard->getErrorPosition().isEmpty())
            {
                text.append8("\n");
                text.append16(contextText.text());
                text.append8(" ");
                text.append(wizard->getErrorPosition());
            }
            showAlert(text);
        }
        return false;
    }
    UIDescription* description = wizard->getDescription();
    // Each skin keeps colours of its own: the theme named after it.
    String skinName;
    static_cast<void>(description->lookupDefine("Skin-Name", skinName));
    // The name is converted to the ANSI code page first, since setTheme is given its 8-bit text.
    static_cast<void>(skinName.toMultiByte(CP_ACP));
    UColorThemeManager::instance().setTheme(skinName.text8());
    description->releaseTemporaryBitmaps();
    // The listeners are told after the theme has been switched, so that what they rebuild finds
    // the new skin's colours.
    wizard->notifyListeners();
    if (!shouldRememberSkin())
        return false;
    if (manager)
        manager->setCurrentSkin(path, description);
    // This is the group and key that rememberedSkin reads, so the next loadLastSkin starts with
    // this path.
    FDefaultPool::instance().setObject(kDefaultsGroup, kLastSkinKey, new FNPath(path), 0);
    return true;
}

// Tries the remembered skin, then the manager's preferred one, then its first pack, and stops at
// the first that loads. If the remembered and the preferred path are equal and fail, the path is
// loaded once and the first pack comes next.
bool UApplication::loadLastSkin(bool showMessages)
{
    std::vector<FNPath> tried;
    // Each path once: false for one tried before, else it counts as tried.
    const auto firstTry = [&tried](const FNPath& path)
    {
        for (const FNPath& earlier : tried)
            if (earlier.isEqual(&path))
                return false;
        tried.push_back(path);
        return true;
    };
    FSkinManager* manager = FSkinManager::get();
    // The order of the tests matters: a path the manager does not list is not counted as tried,
    // and a vanished file is passed over before loadSkin could raise its alert.
    if (std::unique_ptr<FNPath> remembered = rememberedSkin();
        remembered && (!manager || manager->containsSkin(*remembered)) && firstTry(*remembered) &&
        FNFileSystem::instance()->exists(remembered.get()) && loadSkin(*remembered, showMessages))
        return true;
    if (!manager)
        return false;
    if (manager->hasPreferredSkin() && firstTry(manager->getPreferredPath()) &&
        loadSkin(manager->getPreferredPath(), showMessages))
        return true;
    const FSkinPack* first = manager->getSkinPack(0);
    return first && firstTry(first->getPath()) && loadSkin(first->getPath(), showMessages);
}

void UApplication::startSkinLoading()
{
    // A loader that is still held makes a second call do nothing, so two loads do not run side by
    // side.
    if (skinLoader)
        return;
    // Loading from the start, so that completeStartup waits even when it
    // comes before the thread's first step.
    skinLoadState = kSkinLoading;
    skinLoader = std::make_unique<SkinLoaderThread>(*this, skinLoadState);
    if (!skinLoader->start())
    {
        // Without a running thread nobody would change the state, and finishSkinLoading would poll
        // forever; so the loader goes and the load counts as failed.
        skinLoader.reset();
        skinLoadState = kSkinLoadFailed;
    }
}

std::int32_t UApplication::finishSkinLoading()
{
    if (skinLoader)
    {
        while (skinLoadState == kSkinLoading)
            Sleep(kSkinLoadPollMs);
        // The state changes shortly before run returns, so the thread may still be active here;
        // its object must not be destroyed until it has ended.
        skinLoader->waitForEnd(-1);
        skinLoader.reset();
    }
    // With no loader, the state is answered as it was last left, so a repeated call gives the same
    // result at once.
    return skinLoadState;
}
