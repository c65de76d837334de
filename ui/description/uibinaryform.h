#pragma once

// The binary form of whole description trees, the body of a compiled skin:
// every element as a node (the tag "NODE", its type id, the kind's own
// record, its child count and its children), and a description as its
// header, resources, scheme and templates sections, each behind its tag.
//
// Reading takes the bytes as outside input: type ids outside the element
// table, counts larger than the remaining bytes could hold and trees deeper
// than kMaxNodeDepth fail the read instead of being trusted. Main thread only.

#include <cstdint>

class FStreamer;
class UIDescription;
class UIElement;

namespace uibinaryform
{
inline constexpr std::uint32_t kNodeTag = 0x45444F4E;      // "NODE"
inline constexpr std::uint32_t kHeaderTag = 0x52444853;    // "SHDR"
inline constexpr std::uint32_t kResourcesTag = 0x43525352; // "RSRC"
inline constexpr std::uint32_t kSchemeTag = 0x4D484353;    // "SCHM"
inline constexpr std::uint32_t kTemplatesTag = 0x4C504D54; // "TMPL"
// Deeper trees are refused: as deep as the XML reader lets elements nest.
inline constexpr std::int32_t kMaxNodeDepth = 256;

// False as soon as one write fails.
[[nodiscard]] bool writeNode(FStreamer& streamer, const UIElement& element);
// A new element with its subtree (the caller deletes it); null when the
// bytes are damaged or cut short.
[[nodiscard]] UIElement* readNode(FStreamer& streamer);

[[nodiscard]] bool writeDescription(FStreamer& streamer, UIDescription& description);
// The two halves of readDescription into a description being read: the
// header section, then the resources, scheme and templates sections.
[[nodiscard]] bool readHeaderSection(FStreamer& streamer, UIDescription& description);
[[nodiscard]] bool readBodySections(FStreamer& streamer, UIDescription& description);
// A new description (one reference for the caller), or null. With
// headerOnly only the header section is read.
[[nodiscard]] UIDescription* readDescription(FStreamer& streamer, bool headerOnly = false);
} // namespace uibinaryform
