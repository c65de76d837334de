/*
 * Counts uses per category and name, and carries the counts to and from an attribute set. record
 * changes a list in memory while it holds the usage lock; storeAttributes turns each entry into
 * one text, and restoreAttributes cuts such texts apart with takePart and appends new entries. The
 * list belongs to the caller, and each pointer in it stands for one reference, which clear gives
 * back.
 */
#include "editing/commands/usageprofile.h"

#include "base/flock.h"
#include "base/lockscope.h"
#include "files/fattributes.h"
#include "ui/shell/uapplication.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

MetaClass UsageProfile::metaClassRecord("UsageProfile", createObject<UsageProfile>, nullptr,
                                        &CmObject::metaClassRecord);
MetaClass UsageProfiler::metaClassRecord("UsageProfiler", createObject<UsageProfiler>, nullptr,
                                         &CmObject::metaClassRecord);

namespace
{
constexpr const char* kCategoryMark = "-//A//-";
constexpr const char* kNameMark = "-//B//-";
// The separator of older files, in both places.
constexpr const char* kOldMark = "///";

FLock& usageLock()
{
    // Created on the first call, so the lock exists however early in start-up record is called.
    static FLock lock("FLock");
    return lock;
}

// Cuts the text before the mark (or the old mark) into part; false when
// neither is there or the part would be empty.
bool takePart(std::string& rest, const char* mark, std::string& part)
{
    std::size_t at = rest.find(mark);
    std::size_t length = std::char_traits<char>::length(mark);
    if (at == std::string::npos)
    {
        at = rest.find(kOldMark);
        length = std::char_traits<char>::length(kOldMark);
    }
    if (at == std::string::npos || at == 0)
        return false;
    // For "Edit///Copy///12" the first call finds no new mark, takes "Edit" and leaves
    // "Copy///12"; the second takes "Copy" and leaves "12" for the count.
    part = rest.substr(0, at);
    rest.erase(0, at + length);
    return true;
}
} // namespace

UsageProfile::UsageProfile(const char* categoryText, const char* nameText, std::int32_t startCount)
    : name(nameText), category(categoryText), count(startCount)
{
}

bool UsageProfile::addCount(std::int32_t more)
{
    // The limit is lowered instead of adding first, since the sum itself would overflow: with 10
    // to add, a count above the maximum less 10 is refused.
    if (more > 0 && count > std::numeric_limits<std::int32_t>::max() - more)
        return false;
    count += more;
    return true;
}

bool UsageProfiler::storeAttributes(FAttributes* attributes)
{
    if (!attributes || !list)
        return false;
    if (UApplication* application = UApplication::get())
    {
        attributes->setWideText("Application Name", application->getName().c_str(), true);
        attributes->setWideText("Application Version", application->getVersionText().c_str(), true);
    }
    std::int64_t total = 0;
    for (UsageProfile* entry : *list)
    {
        const std::string text = std::string(entry->getCategory().text8()) + kCategoryMark +
                                 entry->getName().text8() + kNameMark + std::to_string(entry->getCount());
        attributes->appendString("Profiles", String(text.c_str()).text16(), true);
        total += entry->getCount();
    }
    attributes->setInt64("Total Actions", total);
    return true;
}

bool UsageProfiler::restoreAttributes(FAttributes* attributes)
{
    if (!attributes || !list)
        return false;
    const std::int32_t count = attributes->countList("Profiles");
    attributes->rewindList("Profiles");
    for (std::int32_t index = 0; index < count; ++index)
    {
        String item;
        if (!attributes->nextString("Profiles", item))
            continue;
        std::string rest(item.text8());
        std::string category;
        std::string name;
        if (!takePart(rest, kCategoryMark, category) || !takePart(rest, kNameMark, name))
            continue;
        // Anything before the first digit or minus sign is passed over. A text without digits
        // still gives an entry, with a count of 0.
        const std::size_t digits = rest.find_first_of("-0123456789");
        std::int32_t uses = 0;
        if (digits != std::string::npos)
            uses = static_cast<std::int32_t>(std::strtoll(rest.c_str() + digits, nullptr, 10));
        list->push_back(new UsageProfile(category.c_str(), name.c_str(), uses));
    }
    return true;
}

void UsageProfiler::record(UsageList& list, const char* category, const char* name, std::int32_t count)
{
    if (!category || !name || count < 1)
        return;
    // Held over both the search and the push_back, so two threads recording the same new pair
    // cannot both miss it and add it twice.
    LockScope<FLock> scope(usageLock());
    bool found = false;
    for (UsageProfile* entry : list)
    {
        if (entry->getName().equals8(name) && entry->getCategory().equals8(category))
        {
            // A refused addition still counts as found: the entry keeps its old count and no
            // second entry is made.
            entry->addCount(count);
            found = true;
            break;
        }
    }
    if (!found)
        list.push_back(new UsageProfile(category, name, count));
}

void UsageProfiler::clear(UsageList& list)
{
    // The vector holds plain pointers, so clearing it alone would leak the references.
    for (UsageProfile* entry : list)
        entry->release();
    list.clear();
}
