/*
 * Turns a description tree into a stream of 32-bit tags, ids and counts with the elements' own
 * records between them, and builds the tree again from such bytes. The header and scheme are
 * stored as whole nodes, the resources and templates as a tag, a count and their children. Writing
 * and reading must go through the four sections in the same order, because an empty one is a bare
 * 0 that only its place identifies. A failed step returns at once and leaves the streamer where it
 * stopped.
 */
#include "ui/description/uibinaryform.h"

#include "base/fstreamer.h"
#include "ui/description/uidescription.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uistructuralelements.h"

#include <memory>

namespace uibinaryform
{
namespace
{
// The least a node takes: tag, type id, name and data counts, child count.
constexpr std::int64_t kSmallestNode = 5 * 4;

// The bytes from the current position to the end; negative when the
// streamer cannot tell.
std::int64_t remainingBytes(FStreamer& streamer)
{
    const std::int64_t position = streamer.tell();
    const std::int64_t end = streamer.seek(0, 2);
    // Measuring has moved the streamer to the end, so the last test also puts it back; the next
    // read depends on that.
    if (position < 0 || end < position || streamer.seek(position, 0) != position)
        return -1;
    return end - position;
}

// A count read from the bytes is believed only when that many nodes fit.
bool plausibleCount(FStreamer& streamer, std::int32_t count)
{
    const std::int64_t remaining = remainingBytes(streamer);
    // Dividing the bytes instead of multiplying the count cannot overflow. With 50 bytes left, 50
    // / 20 gives room for 2 nodes, so a count of 3 is refused before its loop starts.
    return count >= 0 && remaining >= 0 && count <= remaining / kSmallestNode;
}

UIElement* readNodeAt(FStreamer& streamer, std::int32_t depth)
{
    std::uint32_t tag = 0;
    std::int32_t type = 0;
    // The depth test comes before the reads, so a deep tree ends the recursion early: depth 256
    // still passes, 257 fails.
    if (depth > kMaxNodeDepth || !streamer.readInt32(tag) || tag != kNodeTag || !streamer.readInt32(type))
        return nullptr;
    // The unique_ptr owns the half-built element, so the failure returns below drop it and what
    // was appended so far.
    std::unique_ptr<UIElement> element(createElementByType(type));
    std::int32_t count = 0;
    if (!element || !element->readBinary(streamer) || !streamer.readInt32(count) ||
        !plausibleCount(streamer, count))
        return nullptr;
    for (std::int32_t i = 0; i < count; ++i)
    {
        UIElement* child = readNodeAt(streamer, depth + 1);
        if (!child)
            return nullptr;
        element->appendChild(child);
    }
    return element.release();
}

bool writeSection(FStreamer& streamer, std::uint32_t tag, UIElement* section)
{
    // A missing and an empty section both become a lone 0 in place of the tag, with no count
    // behind it.
    if (!section || section->countChildren() == 0)
        return streamer.writeInt32(0);
    if (!streamer.writeInt32(tag) || !streamer.writeInt32(section->countChildren()))
        return false;
    for (std::int32_t i = 0; i < section->countChildren(); ++i)
        if (!writeNode(streamer, *section->childAt(i)))
            return false;
    return true;
}

// Reads a section written by writeSection into the section of the
// description; false for a damaged one. A 0 tag is an empty section.
bool readSection(FStreamer& streamer, std::uint32_t expectedTag, UIDescription& description,
                 std::int32_t type)
{
    std::uint32_t tag = 0;
    if (!streamer.readInt32(tag))
        return false;
    if (tag == 0)
        return true;
    std::int32_t count = 0;
    if (tag != expectedTag || !streamer.readInt32(count) || !plausibleCount(streamer, count))
        return false;
    UIElement* section = description.getSection(type);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Starts at 1 because the section itself counts as level 0, though it has no node in the
        // bytes.
        UIElement* child = readNodeAt(streamer, 1);
        if (!child)
            return false;
        // Kept in name order, as the lookups of these sections expect.
        section->addChild(child);
    }
    return true;
}

// A whole section node (header, scheme) in place of the description's.
bool readWholeSection(FStreamer& streamer, std::uint32_t expectedTag, UIDescription& description,
                      std::int32_t type)
{
    std::uint32_t tag = 0;
    if (!streamer.readInt32(tag))
        return false;
    if (tag == 0)
        return true;
    if (tag != expectedTag)
        return false;
    std::unique_ptr<UIElement> section(readNodeAt(streamer, 0));
    // A well-formed node of another kind fails too, so a header cannot land in the scheme's place
    // or the other way round.
    if (!section || section->getType() != type)
        return false;
    description.getRoot().replaceSection(section.release());
    return true;
}
} // namespace

bool writeNode(FStreamer& streamer, const UIElement& element)
{
    if (!streamer.writeInt32(kNodeTag) || !streamer.writeInt32(element.getType()) ||
        !element.writeBinary(streamer) || !streamer.writeInt32(element.countChildren()))
        return false;
    for (std::int32_t i = 0; i < element.countChildren(); ++i)
        if (!writeNode(streamer, *element.childAt(i)))
            return false;
    return true;
}

UIElement* readNode(FStreamer& streamer)
{
    return readNodeAt(streamer, 0);
}

bool writeDescription(FStreamer& streamer, UIDescription& description)
{
    UIElement* header = description.findSection(UIHeaderElement::kType);
    if (header && header->countChildren() > 0)
    {
        if (!streamer.writeInt32(kHeaderTag) || !writeNode(streamer, *header))
            return false;
    }
    else if (!streamer.writeInt32(0))
        return false;
    if (!writeSection(streamer, kResourcesTag, description.findSection(UIResourcesElement::kType)))
        return false;
    // hasSchemeEntries is true only when the scheme section exists, so findSection cannot return
    // null in this branch.
    if (description.hasSchemeEntries())
    {
        if (!streamer.writeInt32(kSchemeTag) ||
            !writeNode(streamer, *description.findSection(UISchemeElement::kType)))
            return false;
    }
    else if (!streamer.writeInt32(0))
        return false;
    return writeSection(streamer, kTemplatesTag, description.findSection(UITemplatesElement::kType));
}

bool readHeaderSection(FStreamer& streamer, UIDescription& description)
{
    return readWholeSection(streamer, kHeaderTag, description, UIHeaderElement::kType);
}

bool readBodySections(FStreamer& streamer, UIDescription& description)
{
    return readSection(streamer, kResourcesTag, description, UIResourcesElement::kType) &&
           readWholeSection(streamer, kSchemeTag, description, UISchemeElement::kType) &&
           readSection(streamer, kTemplatesTag, description, UITemplatesElement::kType);
}

UIDescription* readDescription(FStreamer& streamer, bool headerOnly)
{
    auto* description = new UIDescription;
    // The body stays unread after a damaged header. With headerOnly the streamer stops right
    // behind the header, where readBodySections can go on later.
    const bool ok = readHeaderSection(streamer, *description) && (headerOnly || readBodySections(streamer, *description));
    if (!ok)
    {
        description->release();
        return nullptr;
    }
    return description;
}
} // namespace uibinaryform
