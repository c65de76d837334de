/*
 * Shows a text stream in a window and lets two button values load another file or copy the shown
 * text out. A press arrives in updateFrom, which resets the button and then runs openFile or
 * saveFile. A newly opened stream goes through setStream, which swaps the held reference, hands
 * the stream to the viewer and retitles the window. The viewer exists only once createView has met
 * "editView"; until then the stream is simply kept, and the title is left alone.
 */
#include "ui/controls/utexteditcontroller.h"

#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/translatedtext.h"
#include "ui/controls/utextstreamviewer.h"
#include "ui/description/uielement.h"
#include "ui/values/pathdialogservice.h"
#include "ui/values/urootview.h"
#include "ui/values/uscrollview.h"
#include "ui/values/uvalue.h"

namespace
{
// Horizontal and vertical bars, a border, transparent.
constexpr std::uint64_t kViewerScrollStyle = 147;
// Reading shared; reading and writing shared for reading.
constexpr std::int32_t kOpenMode = FFileStream::kRead | FFileStream::kShareRead;
constexpr std::int32_t kCreateMode = FFileStream::kRead | FFileStream::kWrite | FFileStream::kShareRead;
} // namespace

const FFileType& UTextEditController::textFileType()
{
    static const FFileType type(u"Text File", u"TXT", u"txt", u"txt");
    return type;
}

UTextEditController::UTextEditController(FStream* stream)
{
    // Being a dependent of both values is what brings their changes to updateFrom; the destructor
    // has to undo it for each.
    addIntValue(0, 1, nullptr, kOpenFileTag, "openFile")->addDependent(this);
    addIntValue(0, 1, nullptr, kSaveFileTag, "saveFile")->addDependent(this);
    // The list points at a function's static object, which outlives the controller, so the entry
    // is not owned and must not be deleted.
    fileTypes.push_back(const_cast<FFileType*>(&textFileType()));
    setStream(stream);
}

UTextEditController::~UTextEditController()
{
    // A value that outlived the controller would otherwise go on notifying a destroyed dependent.
    for (std::int32_t tag : {kOpenFileTag, kSaveFileTag})
        if (UValue* value = getValueByTag(tag))
            value->removeDependent(this);
    if (stream)
        stream->release();
}

UView* UTextEditController::createView(UIElement* element, UIWizard*)
{
    if (!element || std::string(element->getName8()) != "editView")
        return nullptr;
    const Rect rect = element->getRect();
    viewer = new UTextStreamViewer(Rect(0, 0, rect.width(), rect.height()), stream);
    return new UScrollView(rect, kViewerScrollStyle, viewer, 0);
}

void UTextEditController::setStream(FStream* newStream)
{
    // The new reference is taken before the old one is dropped, so that setting the same stream
    // again cannot destroy it in between.
    if (newStream)
        newStream->addRef();
    if (stream)
        stream->release();
    stream = newStream;
    if (viewer)
        viewer->setStream(stream);
    updateWindowTitle(nullptr);
}

void UTextEditController::updateWindowTitle(const char16_t* name)
{
    // There is no window to name before the viewer is made and attached, as during the
    // constructor's own call of setStream.
    URootView* window = viewer ? viewer->getRootView() : nullptr;
    if (!window)
        return;
    if (name)
    {
        window->setTitle(name);
        return;
    }
    // The cast gives null for a null stream as well as for one that is not a file, so both end at
    // "Untitled".
    auto* file = dynamic_cast<FFileStream*>(stream);
    if (file && file->getPath())
    {
        window->setTitle(String(file->getPath()->name()).text16());
        return;
    }
    static TranslatedText untitled("Untitled");
    window->setTitle(untitled.text());
}

void UTextEditController::openFile()
{
    PathDialogService* dialogs = PathDialogService::get();
    FNFileSystem* files = FNFileSystem::instance();
    if (!dialogs || !files)
        return;
    PathDialogService::Request request;
    request.mode = PathDialogService::kOpenFile;
    static const TranslatedText openTitle("Open File");
    request.title = openTitle.text();
    request.fileTypes = fileTypes.empty() ? nullptr : &fileTypes;
    request.window = viewer ? viewer->getRootView() : nullptr;
    // The stream keeps a reference on its path.
    SharedRef<FNPath> path(new FNPath);
    if (!dialogs->run(request, *path))
        return;
    // openFile would create the file anew: an existing one is opened as a
    // stream.
    FStream* opened = files->openStream(path.get(), kOpenMode, nullptr);
    if (!opened)
        return;
    // setStream takes a reference of its own, so the one that came with the opened stream is given
    // up afterwards, not before.
    setStream(opened);
    opened->release();
}

void UTextEditController::saveFile()
{
    PathDialogService* dialogs = PathDialogService::get();
    FNFileSystem* files = FNFileSystem::instance();
    if (!dialogs || !files || !stream)
        return;
    PathDialogService::Request request;
    request.mode = PathDialogService::kSaveFile;
    static const TranslatedText saveTitle("Save File");
    request.title = saveTitle.text();
    request.fileTypes = fileTypes.empty() ? nullptr : &fileTypes;
    request.window = viewer ? viewer->getRootView() : nullptr;
    SharedRef<FNPath> path(new FNPath);
    if (!dialogs->run(request, *path))
        return;
    // Here openFile is wanted because the target is to be created anew, whereas opening goes
    // through openStream to keep the file's content.
    FStream* created = files->openFile(path.get(), kCreateMode, nullptr);
    if (!created)
        return;
    // Reading for display may have moved the position, and the copy has to begin at the start of
    // the text.
    stream->seek(0, 0);
    const bool copied = stream->writeTo(created);
    // Closed whether or not the copy worked; only a complete copy changes the title.
    files->closeStream(created);
    if (copied)
        updateWindowTitle(String(path->name()).text16());
}

void UTextEditController::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = dynamic_cast<UValue*>(changed);
    if (!value || message != UValue::kChanged || indexOfValue(value) < 0)
    {
        UValueContainer::updateFrom(changed, message);
        return;
    }
    const std::int32_t tag = value->getTag();
    // A press gives 1 and passes. Should the reset to 0 below be reported as a change too, it
    // stops here and opens no second dialog.
    if ((tag != kOpenFileTag && tag != kSaveFileTag) || value->getValue() < 1)
        return;
    // The buttons spring back, so that the next press is a change too.
    value->setValue(0);
    if (tag == kOpenFileTag)
        openFile();
    else
        saveFile();
}

std::int32_t UTextEditController::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Before Open"))
    {
        updateWindowTitle(nullptr);
        return 1;
    }
    return 0;
}
