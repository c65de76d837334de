/*
 * Converts the concrete view kinds of a description between three forms: attribute lists, the
 * element's own fields and a binary record. Reading attributes lets UIViewElement take the common
 * ones first and then fills the kind's own fields; writing goes the other way through
 * writeViewAttributes. Style words become bits through the keyword tables and are turned back into
 * words by the helpers at the top. A binary record starts with the view record, followed by fields
 * that carry neither name nor tag, so each reader must take them in the order its writer puts
 * them. The chains of && stop at the first stream failure, which leaves the later fields as they
 * were.
 */
#include "ui/description/uiviewelements.h"

#include "base/fstreamer.h"
#include "files/fxmlattribute.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uistructuralelements.h"

#include <cstring>

namespace
{
// White, the background a scroll view's record stores when none was given.
constexpr DescriptionColor kStandardWhite = DescriptionColor::fromPacked(0xFFFFFF);

// The keywords of the tables whose bits the value holds whole, joined by
// "|", so that reading the text gives the value back.
void flagWords(String& out, std::uint64_t value, std::initializer_list<StyleTable> tables)
{
    // Words are appended, never cleared first, so several calls can build one text. A keyword of
    // several bits needs all of them: with value 5, an entry of 4 and one of 1 are written, one of
    // 6 is not. Entries with no bits are skipped because the mask test would hold for every value.
    // Bits that no keyword covers leave no trace in the text.
    for (StyleTable table : tables)
        for (const StyleKeyword& entry : table)
            if (entry.flags != 0 && (value & entry.flags) == entry.flags)
            {
                // The separator depends on the text so far, not on the position in the table, so
                // it also comes out right after a choice word or the words of an earlier call.
                if (!out.isEmpty())
                    out.append8("|");
                out.append8(entry.keyword);
            }
}

// A choice keyword of the table followed by the flag words.
void choiceAndFlagWords(String& out, std::uint64_t choice, StyleTable choiceTable, std::uint64_t flags,
                        std::initializer_list<StyleTable> flagTables)
{
    // The choice has to be in the text before flagWords runs, since that function appends and puts
    // "|" in front of its first word when something is already there.
    styleFlagsToText(out, choice, choiceTable);
    flagWords(out, flags, flagTables);
}

void setFlags(UIAttributeList& attributes, const char* name, std::uint64_t value,
              std::initializer_list<StyleTable> tables)
{
    // The attribute is set even when no keyword matched, with an empty text; callers that want to
    // leave out a default value test for it themselves.
    String text;
    flagWords(text, value, tables);
    attributes.set(name, text);
}

std::uint32_t readFlags(const UIAttributeList& attributes, const char* name, StyleTable table)
{
    // Keeps the low 32 bits of the parsed flags. A kind whose style is wider, such as the list
    // box, calls parseStyleFlags directly instead.
    return static_cast<std::uint32_t>(parseStyleFlags(attributes.get(name), table));
}

void setOptionalColor(UIAttributeList& attributes, const char* name,
                      const std::optional<DescriptionColor>& color)
{
    if (color)
        attributes.setColor(name, *color);
}

void readOptionalColor(const UIAttributeList& attributes, const char* name,
                       std::optional<DescriptionColor>& out)
{
    DescriptionColor color;
    // A colour that is missing or can't be read clears the field, so reading an element a second
    // time doesn't keep the colour of the first.
    if (attributes.getColor(name, color))
        out = color;
    else
        out.reset();
}

// "#XX" for a byte-sized number given, nothing for 0xFFFF.
void setHexNumber(UIAttributeList& attributes, const char* name, std::uint16_t value)
{
    // 0xFFFF is the mark for "not given", which a default of -1 turns into when it is narrowed to
    // 16 bits.
    if (value == 0xFFFF)
        return;
    String text;
    // At least two hex digits: 5 becomes "#05" and 128 becomes "#80". A larger number is not cut,
    // so 300 would give "#12C".
    text.printf8("#%02X", value);
    attributes.set(name, text);
}

[[nodiscard]] bool readOptionalColorBinary(FStreamer& streamer, std::optional<DescriptionColor>& out)
{
    // The record is a 32-bit marker, followed by a colour only when the marker is 1. If the marker
    // itself can't be read, out keeps its value; if the colour after it fails, out is left empty.
    std::int32_t given = 0;
    if (!streamer.readInt32(given))
        return false;
    out.reset();
    // Every marker other than 1 means no colour, and nothing more is taken from the stream;
    // reading a colour here would shift all the fields that follow.
    if (given != 1)
        return true;
    DescriptionColor color;
    if (!uibinary::readColor(streamer, color))
        return false;
    out = color;
    return true;
}

[[nodiscard]] bool writeOptionalColorBinary(FStreamer& streamer, const std::optional<DescriptionColor>& color)
{
    // Without a colour the marker 0 is the whole entry. This must stay in step with
    // readOptionalColorBinary, which expects a colour after a 1 and nothing after another value.
    if (!color)
        return streamer.writeInt32(0);
    return streamer.writeInt32(1) && uibinary::writeColor(streamer, *color);
}
} // namespace

// ---- separated ----

void UISeparatedElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    style = readFlags(attributes, "style", styletables::separator);
    attributes.getText("bitmap", bitmap);
    attributes.getInt("min-topleft", minTopLeft);
    attributes.getInt("min-bottomright", minBottomRight);
}

void UISeparatedElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::separator});
    attributes.set("bitmap", bitmap);
    attributes.setInt("min-topleft", minTopLeft);
    attributes.setInt("min-bottomright", minBottomRight);
}

bool UISeparatedElement::readBinary(FStreamer& streamer)
{
    // The two minimum values come before the bitmap name here, unlike in the attribute methods.
    // The order is that of writeBinary and can't be changed on one side alone.
    return readViewBinary(streamer) && streamer.readInt32(style) && streamer.readInt32(minTopLeft) &&
           streamer.readInt32(minBottomRight) && uibinary::readText8(streamer, bitmap);
}

bool UISeparatedElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && streamer.writeInt32(minTopLeft) &&
           streamer.writeInt32(minBottomRight) && uibinary::writeText(streamer, bitmap);
}

// ---- template ----

void UITemplateElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("background", background);
    attributes.getText("shape", shape);
    attributes.getText("scheme", scheme);
    attributes.getText("help", help);
    // The button flags are held in one byte, which is also their size in the record, so a keyword
    // with a bit above the eighth would be lost in this cast.
    buttons = static_cast<std::uint8_t>(readFlags(attributes, "buttons", styletables::templateButtons));
    const char* text = attributes.get("style");
    // One "style" text supplies two things: a single window kind and any number of flags. The kind
    // is also kept apart in windowKind, because once it is merged into style its bits can't be
    // told from the flags when writing.
    windowKind = static_cast<std::uint32_t>(parseStyleChoice(text, styletables::templateWindowKind));
    style = windowKind | static_cast<std::uint32_t>(parseStyleFlags(text, styletables::templateWindowFlags));
    backgroundStyle = readFlags(attributes, "background-style", styletables::image);
    viewStyle = readFlags(attributes, "view-style", styletables::templateViewStyle);
    // The result of getEdges is ignored, so the limit is cleared first; an element without the
    // attribute then ends with the default rectangle and not with limits from an earlier read.
    sizeLimit = Rect();
    attributes.getEdges("sizelimit", sizeLimit);
}

void UITemplateElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("background", background);
    attributes.set("shape", shape);
    attributes.set("scheme", scheme);
    attributes.set("help", help);
    setFlags(attributes, "buttons", buttons, {styletables::templateButtons});
    String text;
    // The kind's bits are taken out before the flags are turned into words, so no flag keyword is
    // written merely because the kind holds its bits. With a kind of 2 and a style of 0x12, the
    // flag words are made from 0x10.
    choiceAndFlagWords(text, windowKind, styletables::templateWindowKind, style & ~windowKind,
                       {styletables::templateWindowFlags});
    attributes.set("style", text);
    setFlags(attributes, "background-style", backgroundStyle, {styletables::image});
    setFlags(attributes, "view-style", viewStyle, {styletables::templateViewStyle});
    // A default rectangle stands for "no limit", so it is left out and the reader arrives at the
    // same value from the missing attribute.
    if (sizeLimit != Rect())
        attributes.setEdges("sizelimit", sizeLimit);
}

bool UITemplateElement::readBinary(FStreamer& streamer)
{
    // The help text stands last in the record, behind the style. The background style, the view
    // style and the size limit have no place in it, and this method leaves those fields untouched.
    return readViewBinary(streamer) && uibinary::readText8(streamer, background) &&
           uibinary::readText8(streamer, shape) && uibinary::readText8(streamer, scheme) &&
           streamer.readInt8(buttons) && streamer.readInt32(style) && uibinary::readText8(streamer, help);
}

bool UITemplateElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && uibinary::writeText(streamer, background) &&
           uibinary::writeText(streamer, shape) && uibinary::writeText(streamer, scheme) &&
           streamer.writeInt8(buttons) && streamer.writeInt32(style) && uibinary::writeText(streamer, help);
}

// ---- control ----

UIControlElement::UIControlElement() = default;
// Destroying kept needs the complete UIAttributeList type, which is known here through the include
// at the top.
UIControlElement::~UIControlElement() = default;

void UIControlElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The element takes ownership of the list that cloneList returns and frees the one it held
    // before. The getters below answer from this list, so attributes that have no field of their
    // own can still be queried after the caller's list is gone.
    kept.reset(attributes.cloneList());
}

void UIControlElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    // What is in the list by now was written from the current fields and wins: the loop below adds
    // a kept attribute only when its name is not there yet, so an old text can't replace a newer
    // value.
    if (!kept)
        return;
    // The kept attributes the view record does not write come after it.
    for (std::int32_t i = 0; i < kept->count(); ++i)
        if (FXmlAttribute* attribute = kept->attributeAt(i);
            attribute && !attributes.find(attribute->name.text8()))
            attributes.set(attribute->name.text8(), attribute->value.text8());
}

bool UIControlElement::readBinary(FStreamer& streamer)
{
    if (!readViewBinary(streamer))
        return false;
    // A new list is made before reading, so nothing of an earlier one survives. If reading fails,
    // kept is no longer null and holds whatever was read up to that point.
    kept = std::make_unique<UIAttributeList>();
    return kept->readBinary(streamer);
}

bool UIControlElement::writeBinary(FStreamer& streamer) const
{
    if (!writeViewBinary(streamer))
        return false;
    // readBinary asks the list to read itself in every case, so something must be written even
    // when nothing is kept. A 32-bit zero takes the place of the list's record then.
    return kept ? kept->writeBinary(streamer) : streamer.writeInt32(0);
}

const char* UIControlElement::getAttributeText(const char* attribute) const
{
    // The result is never null, which the getters below rely on when they test *text without a
    // check. The price is that a missing attribute and an empty one look the same.
    const char* text = kept ? kept->get(attribute) : nullptr;
    return text ? text : "";
}

bool UIControlElement::getAttribute(const char* attribute, String& out) const
{
    // out is overwritten even when the answer is false; it is empty in that case.
    out.assign8(getAttributeText(attribute));
    return !out.isEmpty();
}

bool UIControlElement::getIntAttribute(const char* attribute, std::int32_t& out) const
{
    // Without a kept list the && ends the test early, so out is not touched.
    return kept && kept->getInt(attribute, out);
}

bool UIControlElement::getJustification(std::int32_t& out) const
{
    // Returns false, with out unchanged, when there is no "just" text. Centred is the value 0, so
    // the return value is what tells an explicit "center" from a missing attribute. The comparison
    // is exact: "center" joined with another word goes through the keyword table instead.
    const char* text = getAttributeText("just");
    if (!*text)
        return false;
    out = std::strcmp(text, "center") == 0
              ? 0
              : static_cast<std::int32_t>(parseStyleFlags(text, styletables::justification));
    return true;
}

bool UIControlElement::getStyleWith(StyleTable table, std::int32_t& out) const
{
    // The answer says whether the control has a style text at all, not whether a word of it was
    // found in the table, so true together with an out of 0 is possible. out is assigned in both
    // cases, also when the result is false.
    const char* text = getAttributeText("style");
    out = static_cast<std::int32_t>(parseStyleFlags(text, table));
    return *text != 0;
}

bool UIControlElement::getStyleChoiceWith(StyleTable table, std::int32_t& out) const
{
    // Works like getStyleWith, but the table is one of alternatives, from which one value is
    // chosen, rather than of flags to be combined.
    const char* text = getAttributeText("style");
    out = static_cast<std::int32_t>(parseStyleChoice(text, table));
    return *text != 0;
}

bool UIControlElement::getStyle(std::int32_t& out) const
{
    return getStyleWith(styletables::textStyle, out);
}

bool UIControlElement::getViewStyle(std::int32_t& out) const
{
    const char* text = getAttributeText("style");
    // Words of the text table and the edit table may be mixed in one attribute; each pass picks
    // out its own and the bits are joined.
    out = static_cast<std::int32_t>(parseStyleFlags(text, styletables::textStyle) |
                                    parseStyleFlags(text, styletables::editStyle));
    return *text != 0;
}

bool UIControlElement::getSwitchStyle(std::int32_t& out) const
{
    const char* text = getAttributeText("style");
    // An empty style gives 0 here without asking the parser. UISwitchElement::readAttributes
    // differs on this point: there a missing style gives 1.
    out = *text ? parseTextAlignStyle(text) : 0;
    return *text != 0;
}

bool UIControlElement::hasDefaultStyle() const
{
    // Looks for the word itself and not for bits of a table, so the answer doesn't depend on which
    // style table suits the control.
    return containsStyleWord(getAttributeText("style"), "default");
}

// ---- align ----

void UIAlignElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("group", group);
    style = readFlags(attributes, "style", styletables::align);
    // A missing style, or one without any known word, becomes 3. The replaced value is what gets
    // stored and written, so the default appears as an explicit style in the binary record.
    if (style == 0)
        style = 3;
}

void UIAlignElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("group", group);
    setFlags(attributes, "style", style, {styletables::align});
}

bool UIAlignElement::readBinary(FStreamer& streamer)
{
    // The default of readAttributes is not applied here: a style stored as 0 stays 0.
    return readViewBinary(streamer) && uibinary::readText8(streamer, group) && streamer.readInt32(style);
}

bool UIAlignElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && uibinary::writeText(streamer, group) && streamer.writeInt32(style);
}

// ---- the kinds with a style of flags only ----

void UIStyledViewElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The keywords come from styleTable(), so the kinds that share this class can differ in their
    // words while the code and the record stay the same. writeAttributes has to use the same
    // table, or words read here would not be found again.
    style = readFlags(attributes, "style", styleTable());
}

void UIStyledViewElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styleTable()});
}

bool UIStyledViewElement::readBinary(FStreamer& streamer)
{
    return readViewBinary(streamer) && streamer.readInt32(style);
}

bool UIStyledViewElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style);
}

// ---- button, helpbutton ----

void UIButtonElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The style is reduced to a yes or no: any matching flag of the button table makes this the
    // default button, and the individual bits are not kept.
    isDefault = parseStyleFlags(attributes.get("style"), styletables::button) != 0;
}

void UIButtonElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    // An ordinary button gets no style attribute from this method, which reads back as not being
    // the default.
    if (isDefault)
        attributes.set("style", "default");
}

void UIHelpButtonElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("locator", locator);
}

void UIHelpButtonElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("locator", locator);
}

bool UIHelpButtonElement::readBinary(FStreamer& streamer)
{
    // The locator is the only field behind the view record.
    return readViewBinary(streamer) && uibinary::readText8(streamer, locator);
}

bool UIHelpButtonElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && uibinary::writeText(streamer, locator);
}

// ---- switch ----

const char* const UISwitchElement::kEventNames[kEventCount] = {"onMouseover", "onMouseout", "onMousedown",
                                                               "onMouseup",   "onSwitchon", "onSwitchoff"};

bool UISwitchElement::hasEventHandlers() const
{
    // One handler is enough for true. writeBinary uses the answer to decide between storing all
    // event texts and storing none of them.
    for (const String& event : events)
        if (!event.isEmpty())
            return true;
    return false;
}

void UISwitchElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    const char* text = attributes.get("style");
    // A missing style is not the same as a style with no known words: the first gives 1 directly,
    // the second is left to parseTextAlignStyle.
    style = text ? static_cast<std::uint32_t>(parseTextAlignStyle(text)) : 1;
    text = attributes.get("just");
    // A missing "just" and "center" both mean 0. The null test has to come first, since strcmp may
    // not be given a null pointer.
    just = !text || std::strcmp(text, "center") == 0
               ? 0
               : static_cast<std::uint32_t>(parseStyleFlags(text, styletables::justification));
    attributes.getText("bitmap", bitmap);
    attributes.getText("icon", icon);
    attributes.getText("blink", blink);
    // Name and text belong together by their index. The binary record stores the texts in this
    // same order without names, so reordering kEventNames would attach the handlers of existing
    // records to other events.
    for (std::int32_t i = 0; i < kEventCount; ++i)
        attributes.getText(kEventNames[i], events[i]);
    // Cleared first because the result of getPoint is ignored; an element without the attribute
    // gets no offset rather than an earlier one.
    offset = Point();
    attributes.getPoint("offset", offset);
    // Without the attribute, the default of -1 becomes 0xFFFF in 16 bits, the value that
    // setHexNumber leaves out when writing.
    opacity = static_cast<std::uint16_t>(attributes.getNumber("opacity", -1));
}

void UISwitchElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    // The mode is the low byte; a style is always written, since an absent
    // one reads as "onoff".
    String text;
    // Splits the field by a fixed mask: a style of 0x0102 gives the choice 0x02 and the flags
    // 0x0100. A new switch flag must therefore lie above the low byte, or it would be taken for
    // part of the mode.
    choiceAndFlagWords(text, style & 0xFF, styletables::switchMode, style & ~0xFFu,
                       {styletables::switchFlags});
    attributes.set("style", text);
    // A centred switch has no bits set and so yields no words, which fits the reader, for whom a
    // missing "just" is 0.
    setFlags(attributes, "just", just, {styletables::justification});
    attributes.set("bitmap", bitmap);
    attributes.set("icon", icon);
    attributes.set("blink", blink);
    for (std::int32_t i = 0; i < kEventCount; ++i)
        attributes.set(kEventNames[i], events[i]);
    if (offset.x || offset.y)
        attributes.setPoint("offset", offset);
    setHexNumber(attributes, "opacity", opacity);
}

bool UISwitchElement::readBinary(FStreamer& streamer)
{
    // This marker tells whether the event texts follow. The offset and the opacity are not part of
    // the record and keep the values they had.
    std::int32_t hasEvents = 0;
    if (!(readViewBinary(streamer) && streamer.readInt32(style) && streamer.readInt32(just) &&
          uibinary::readText8(streamer, bitmap) && uibinary::readText8(streamer, icon) &&
          uibinary::readText8(streamer, blink) && streamer.readInt32(hasEvents)))
        return false;
    // The handlers are cleared before the marker is looked at, so an element loaded from a record
    // without events doesn't keep those it had before.
    for (String& event : events)
        event.assign8("");
    if (hasEvents != 1)
        return true;
    for (String& event : events)
        if (!uibinary::readText8(streamer, event))
            return false;
    return true;
}

bool UISwitchElement::writeBinary(FStreamer& streamer) const
{
    if (!(writeViewBinary(streamer) && streamer.writeInt32(style) && streamer.writeInt32(just) &&
          uibinary::writeText(streamer, bitmap) && uibinary::writeText(streamer, icon) &&
          uibinary::writeText(streamer, blink)))
        return false;
    // A switch without handlers ends with a 0 in place of a row of empty texts.
    if (!hasEventHandlers())
        return streamer.writeInt32(0);
    if (!streamer.writeInt32(1))
        return false;
    // Once the marker 1 is written, every text must follow, the empty ones too, since the reader
    // expects one for each slot and has no other way of matching them.
    for (const String& event : events)
        if (!uibinary::writeText(streamer, event))
            return false;
    return true;
}

// ---- checkbox, radiogroup, scrollbar ----

void UICheckBoxElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    const char* text = attributes.get("style");
    // The kind and the flags are read from the same text into one field. Unlike the template, the
    // checkbox doesn't keep the kind apart.
    style = static_cast<std::uint32_t>(parseStyleChoice(text, styletables::checkBoxKind) |
                                       parseStyleFlags(text, styletables::checkBoxFlags));
    attributes.getText("bitmap", bitmap);
}

void UICheckBoxElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    // The kind is written like a flag here, from its bits alone. As flagWords skips entries
    // without bits, a kind whose value is 0 would get no word.
    setFlags(attributes, "style", style, {styletables::checkBoxKind, styletables::checkBoxFlags});
    attributes.set("bitmap", bitmap);
}

bool UICheckBoxElement::readBinary(FStreamer& streamer)
{
    return readViewBinary(streamer) && streamer.readInt32(style) && uibinary::readText8(streamer, bitmap);
}

bool UICheckBoxElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, bitmap);
}

void UIRadioGroupElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The alignment is one choice out of a table, while the style below is a set of flags; they
    // are separate attributes and separate fields.
    align =
        static_cast<std::uint32_t>(parseStyleChoice(attributes.get("align"), styletables::radioGroupAlign));
    style = readFlags(attributes, "style", styletables::radioGroupStyle);
    attributes.getText("bitmaps", bitmaps);
    attributes.getInt("spacing", spacing);
}

void UIRadioGroupElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    String text;
    styleFlagsToText(text, align, styletables::radioGroupAlign);
    attributes.set("align", text);
    setFlags(attributes, "style", style, {styletables::radioGroupStyle});
    attributes.set("bitmaps", bitmaps);
    attributes.setInt("spacing", spacing);
}

bool UIRadioGroupElement::readBinary(FStreamer& streamer)
{
    // The spacing stands between alignment and style in the record, which is not the order of the
    // attribute methods.
    return readViewBinary(streamer) && streamer.readInt32(align) && streamer.readInt32(spacing) &&
           streamer.readInt32(style) && uibinary::readText8(streamer, bitmaps);
}

bool UIRadioGroupElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(align) && streamer.writeInt32(spacing) &&
           streamer.writeInt32(style) && uibinary::writeText(streamer, bitmaps);
}

void UIScrollBarElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The whole style is a single choice, so it is written back with styleFlagsToText and not as a
    // list of flag words.
    style = static_cast<std::uint32_t>(parseStyleChoice(attributes.get("style"), styletables::scrollBar));
    attributes.getText("bitmaps", bitmaps);
}

void UIScrollBarElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    String text;
    styleFlagsToText(text, style, styletables::scrollBar);
    attributes.set("style", text);
    attributes.set("bitmaps", bitmaps);
}

bool UIScrollBarElement::readBinary(FStreamer& streamer)
{
    return readViewBinary(streamer) && streamer.readInt32(style) && uibinary::readText8(streamer, bitmaps);
}

bool UIScrollBarElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, bitmaps);
}

// ---- slider, knob ----

void UISliderElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    const char* text = attributes.get("style");
    // The orientation is parsed as flags and not as a choice, so several orientation words can be
    // combined in one style.
    style = static_cast<std::uint32_t>(parseStyleFlags(text, styletables::sliderOrientation) |
                                       parseStyleFlags(text, styletables::sliderFlags));
    attributes.getText("handle", handle);
    attributes.getText("background", background);
    attributes.getText("bitmap", bitmap);
    // 0 stands for a missing multiplier, and writeAttributes leaves it out again.
    rotaryMultiplier = attributes.getNumber("rotary-multiplier", 0);
    offset = Point();
    attributes.getPoint("offset", offset);
    // The default colour means "not given". A description that spells out exactly this colour
    // therefore loses the attribute when it is written, though it reads back to the same value.
    stripColor = DescriptionColor();
    attributes.getColor("stripcolor", stripColor);
}

void UISliderElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::sliderOrientation, styletables::sliderFlags});
    attributes.set("handle", handle);
    attributes.set("background", background);
    attributes.set("bitmap", bitmap);
    if (rotaryMultiplier)
        attributes.setInt("rotary-multiplier", rotaryMultiplier);
    if (offset.x || offset.y)
        attributes.setPoint("offset", offset);
    if (stripColor != DescriptionColor())
        attributes.setColor("stripcolor", stripColor);
}

bool UISliderElement::readBinary(FStreamer& streamer)
{
    // The bitmap and the rotary multiplier are not in the record; they keep their values when an
    // element is loaded this way.
    return readViewBinary(streamer) && streamer.readInt32(style) && uibinary::readText8(streamer, handle) &&
           uibinary::readText8(streamer, background) && uibinary::readPoint(streamer, offset) &&
           uibinary::readColor(streamer, stripColor);
}

bool UISliderElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, handle) &&
           uibinary::writeText(streamer, background) && uibinary::writePoint(streamer, offset) &&
           uibinary::writeColor(streamer, stripColor);
}

void UIKnobElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The mode is optional so that "no knobmode attribute" stays distinct from every mode the
    // table can give; writeAttributes produces the attribute only when one was read.
    knobMode.reset();
    if (const char* text = attributes.get("knobmode"))
        knobMode = static_cast<std::int32_t>(parseStyleChoice(text, styletables::knobMode));
    // The bitmap has to be read before the test below, which depends on it. The three fields after
    // it are cleared in any case, so that an element that now has a bitmap doesn't hold on to its
    // former handle, background or offset.
    attributes.getText("bitmap", bitmap);
    handle.assign8("");
    background.assign8("");
    offset = Point();
    // A film strip of the whole knob makes handle and background pointless.
    if (bitmap.isEmpty())
    {
        attributes.getText("handle", handle);
        attributes.getText("background", background);
        attributes.getPoint("offset", offset);
    }
    style = readFlags(attributes, "style", styletables::knobStyle);
}

void UIKnobElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    if (knobMode)
    {
        String text;
        styleFlagsToText(text, static_cast<std::uint32_t>(*knobMode), styletables::knobMode);
        attributes.set("knobmode", text);
    }
    attributes.set("bitmap", bitmap);
    attributes.set("handle", handle);
    attributes.set("background", background);
    if (offset.x || offset.y)
        attributes.setPoint("offset", offset);
    setFlags(attributes, "style", style, {styletables::knobStyle});
}

bool UIKnobElement::readBinary(FStreamer& streamer)
{
    // Handle, background and offset are read whether or not there is a bitmap; the rule of
    // readAttributes is not applied to records. The knob mode is not stored.
    return readViewBinary(streamer) && streamer.readInt32(style) && uibinary::readText8(streamer, handle) &&
           uibinary::readText8(streamer, background) && uibinary::readText8(streamer, bitmap) &&
           streamer.readInt32(offset.x) && streamer.readInt32(offset.y);
}

bool UIKnobElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, handle) &&
           uibinary::writeText(streamer, background) && uibinary::writeText(streamer, bitmap) &&
           streamer.writeInt32(offset.x) && streamer.writeInt32(offset.y);
}

// ---- text and its descendants ----

std::uint32_t UITextElement::parseStyle(const char* text) const
{
    // The hook that lets descendants add keywords: readTextAttributes calls it, and an override
    // joins the bits of its own table to those of its base class.
    return static_cast<std::uint32_t>(parseStyleFlags(text, styletables::textStyle));
}

std::vector<StyleTable> UITextElement::styleTables() const
{
    // The counterpart of parseStyle for writing. A descendant that parses a further table must
    // name it here as well, or its bits are read but no word is written for them.
    return {styletables::textStyle};
}

void UITextElement::readTextAttributes(const UIAttributeList& attributes)
{
    // This and the other three text helpers handle the part that all text kinds share, so a
    // descendant calls them first and then adds only its own fields.
    UIViewElement::readAttributes(attributes);
    style = parseStyle(attributes.get("style"));
    // Which justification a missing attribute stands for depends on the kind. The writer passes
    // the same defaultJustification() to justificationToText, so both directions agree on what the
    // default is.
    just = static_cast<std::uint32_t>(parseJustification(attributes.get("just"), defaultJustification()));
    attributes.getText("bgcolor", bgColor);
    attributes.getInt("displaywidth", displayWidth);
    attributes.getText("units", units);
}

void UITextElement::writeTextAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    String text;
    // The tables come as a vector, which flagWords can't take, so they are handed over one by one.
    // The text grows over the calls, with the words in the order of styleTables().
    for (StyleTable table : styleTables())
        flagWords(text, style, {table});
    attributes.set("style", text);
    justificationToText(text, static_cast<std::int32_t>(just), defaultJustification());
    attributes.set("just", text);
    attributes.set("bgcolor", bgColor);
    // A width of -1 means that none was set.
    if (displayWidth != -1)
        attributes.setInt("displaywidth", displayWidth);
    attributes.set("units", units);
}

bool UITextElement::readTextBinary(FStreamer& streamer)
{
    // The background colour is not part of the text record, so it stays as it was. A descendant
    // with further fields appends them behind the units.
    return readViewBinary(streamer) && streamer.readInt32(style) && streamer.readInt32(just) &&
           streamer.readInt32(displayWidth) && uibinary::readText8(streamer, units);
}

bool UITextElement::writeTextBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && streamer.writeInt32(just) &&
           streamer.writeInt32(displayWidth) && uibinary::writeText(streamer, units);
}

void UITextElement::readAttributes(const UIAttributeList& attributes)
{
    readTextAttributes(attributes);
}

void UITextElement::writeAttributes(UIAttributeList& attributes) const
{
    writeTextAttributes(attributes);
}

bool UITextElement::readBinary(FStreamer& streamer)
{
    return readTextBinary(streamer);
}

bool UITextElement::writeBinary(FStreamer& streamer) const
{
    return writeTextBinary(streamer);
}

std::uint32_t UIEditElement::parseStyle(const char* text) const
{
    // An edit field understands all text words as well, because the base class reads the same text
    // with its own table.
    return UITextElement::parseStyle(text) |
           static_cast<std::uint32_t>(parseStyleFlags(text, styletables::editStyle));
}

std::vector<StyleTable> UIEditElement::styleTables() const
{
    return {styletables::textStyle, styletables::editStyle};
}

std::uint32_t UIValueBoxElement::parseStyle(const char* text) const
{
    // Goes through UIEditElement, so three tables are applied to one text; styleTables below lists
    // the same three.
    return UIEditElement::parseStyle(text) |
           static_cast<std::uint32_t>(parseStyleFlags(text, styletables::valueBox));
}

std::vector<StyleTable> UIValueBoxElement::styleTables() const
{
    return {styletables::textStyle, styletables::editStyle, styletables::valueBox};
}

std::uint32_t UIOptMenuElement::parseStyle(const char* text) const
{
    // The bit added below affects only styles read from text. From a binary record the field is
    // taken as stored, so a cleared bit stays cleared there.
    std::uint32_t value = UITextElement::parseStyle(text) |
                          static_cast<std::uint32_t>(parseStyleFlags(text, styletables::optionMenu));
    // A menu drops down unless its style speaks of it at all ("nopopdown"
    // included).
    if (!text || !std::strstr(text, "popdown"))
        value |= kPopDown;
    return value;
}

std::vector<StyleTable> UIOptMenuElement::styleTables() const
{
    return {styletables::textStyle, styletables::optionMenu};
}

void UIOptMenuElement::readAttributes(const UIAttributeList& attributes)
{
    readTextAttributes(attributes);
    // These locals hide the view's own fields of the same names on purpose of the call below: with
    // the fields, reading the popup size would overwrite the position and size of the menu itself.
    Point origin;
    std::int32_t width = 0, height = 0;
    // The attribute gives position and size, while the field holds edges: x 10, y 20, width 100
    // and height 50 are stored as 10, 20, 110, 70. Without a readable attribute the field is
    // reset, which the writer takes as "not given".
    if (attributes.getSizeRect("popup-size", origin, width, height))
        popupSize = Rect(origin.x, origin.y, origin.x + width, origin.y + height);
    else
        popupSize = Rect();
}

void UIOptMenuElement::writeAttributes(UIAttributeList& attributes) const
{
    writeTextAttributes(attributes);
    // A missing word means "drops down", so the opposite must be spelled out or it would be lost
    // on the next read. It is appended after writeTextAttributes, which sets the style attribute
    // and would replace anything put there earlier.
    if (!(style & kPopDown))
        attributes.appendTo("style", "nopopdown", '|');
    if (popupSize != Rect())
        attributes.setSizeRect("popup-size", Point{popupSize.left, popupSize.top}, popupSize.width(),
                               popupSize.height());
}

std::uint32_t UIBitmapTextElement::parseStyle(const char* text) const
{
    // The rotation is a choice, one value from its table, joined to the text flags in the same
    // field. Its bits must not overlap with those of the text style.
    return UITextElement::parseStyle(text) |
           static_cast<std::uint32_t>(parseStyleChoice(text, styletables::rotation));
}

std::vector<StyleTable> UIBitmapTextElement::styleTables() const
{
    return {styletables::textStyle, styletables::rotation};
}

void UIBitmapTextElement::readAttributes(const UIAttributeList& attributes)
{
    readTextAttributes(attributes);
    attributes.getText("bitmapfont", bitmapFont);
}

void UIBitmapTextElement::writeAttributes(UIAttributeList& attributes) const
{
    writeTextAttributes(attributes);
    attributes.set("bitmapfont", bitmapFont);
}

bool UIBitmapTextElement::readBinary(FStreamer& streamer)
{
    // The font name follows the complete text record.
    return readTextBinary(streamer) && uibinary::readText8(streamer, bitmapFont);
}

bool UIBitmapTextElement::writeBinary(FStreamer& streamer) const
{
    return writeTextBinary(streamer) && uibinary::writeText(streamer, bitmapFont);
}

// ---- image, label, textview, expandable ----

void UIImageElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("bitmap", bitmap);
    attributes.getText("collection", collection);
    style = readFlags(attributes, "style", styletables::image);
    // Cleared because the result of getEdges is ignored; a missing attribute then means default
    // margins, which the writer leaves out.
    margins = Rect();
    attributes.getEdges("margins", margins);
}

void UIImageElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("bitmap", bitmap);
    attributes.set("collection", collection);
    setFlags(attributes, "style", style, {styletables::image});
    if (margins != Rect())
        attributes.setEdges("margins", margins);
}

bool UIImageElement::readBinary(FStreamer& streamer)
{
    // The margins come before the bitmap name. The collection is not stored, and its field is not
    // touched here.
    return readViewBinary(streamer) && streamer.readInt32(style) && uibinary::readRect(streamer, margins) &&
           uibinary::readText8(streamer, bitmap);
}

bool UIImageElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) &&
           uibinary::writeRect(streamer, margins) && uibinary::writeText(streamer, bitmap);
}

void UILabelElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The fallback of 1 appears again in writeAttributes, in the call of justificationToText; the
    // two have to be changed together, or a label without "just" would change its meaning by being
    // read and written.
    just = parseJustification(attributes.get("just"), 1);
    style = static_cast<std::int32_t>(readFlags(attributes, "style", styletables::label));
}

void UILabelElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    String text;
    justificationToText(text, just, 1);
    attributes.set("just", text);
    setFlags(attributes, "style", static_cast<std::uint32_t>(style), {styletables::label});
}

bool UILabelElement::readBinary(FStreamer& streamer)
{
    // The style is stored before the justification, the reverse of the order in which the
    // attributes are handled.
    return readViewBinary(streamer) && streamer.readInt32(style) && streamer.readInt32(just);
}

bool UILabelElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && streamer.writeInt32(just);
}

namespace
{
// The bits of a text view's field that are its own flags, not justification.
std::uint32_t textViewFlagBits()
{
    // The mask is built from the table itself, so a keyword added there is kept out of the
    // justification without a change here. Entries of 0x10 and 0x20, for example, give 0x30.
    std::uint32_t bits = 0;
    for (const StyleKeyword& entry : styletables::textView)
        bits |= static_cast<std::uint32_t>(entry.flags);
    return bits;
}
} // namespace

void UITextViewElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // Justification and flags share one field, so their bits may not overlap; writeAttributes
    // separates them again with textViewFlagBits.
    style = static_cast<std::uint32_t>(parseJustification(attributes.get("just"), 1)) |
            readFlags(attributes, "style", styletables::textView);
    attributes.getInt("maxwidth", maxWidth);
}

void UITextViewElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    String text;
    // Removing the flag bits leaves the justification alone: with a mask of 0x30, a style of 0x31
    // gives 1. Passing the whole field would hand justificationToText bits it is not meant to see.
    justificationToText(text, static_cast<std::int32_t>(style & ~textViewFlagBits()), 1);
    attributes.set("just", text);
    setFlags(attributes, "style", style, {styletables::textView});
    if (maxWidth != -1)
        attributes.setInt("maxwidth", maxWidth);
}

bool UITextViewElement::readBinary(FStreamer& streamer)
{
    // This one number carries the justification too. The maximum width is not in the record and
    // keeps its value.
    return readViewBinary(streamer) && streamer.readInt32(style);
}

bool UITextViewElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style);
}

void UIExpandableElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    style = readFlags(attributes, "style", styletables::expandable);
    attributes.getText("expandtemplate", expandTemplate);
    attributes.getText("id", id);
}

void UIExpandableElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::expandable});
    attributes.set("expandtemplate", expandTemplate);
    attributes.set("id", id);
}

bool UIExpandableElement::readBinary(FStreamer& streamer)
{
    // Both texts look alike in the stream, so swapping the two reads would not fail but exchange
    // template and id.
    return readViewBinary(streamer) && streamer.readInt32(style) &&
           uibinary::readText8(streamer, expandTemplate) && uibinary::readText8(streamer, id);
}

bool UIExpandableElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) &&
           uibinary::writeText(streamer, expandTemplate) && uibinary::writeText(streamer, id);
}

// ---- spacing: rowcol, rack, customview ----

void UISpacedViewElement::resolveChildren()
{
    // The element's own spacing is settled before the base class does its part. The expression is
    // gone afterwards even if it could not be evaluated, so a second call finds nothing pending.
    resolveSpacing(spacingExpression, spacingFirst, spacingSecond);
    UIViewElement::resolveChildren();
}

void UISpacedViewElement::readSpacing(const UIAttributeList& attributes)
{
    // Either the numbers or the expression is in use, never both. An old expression is dropped
    // first, since writeSpacing would prefer it to the numbers read here.
    spacingExpression.assign8("");
    Point first;
    std::int32_t third = 0, fourth = 0;
    if (attributes.getSizeRect("spacing", first, third, fourth))
    {
        // Four plain numbers form two points: 5, 0, 0, 7 gives (5, 0) and (0, 7).
        spacingFirst = first;
        spacingSecond = Point{third, fourth};
    }
    else
    {
        // The text is not four numbers, so it is kept as an expression for resolveChildren to
        // evaluate. Until then the spacing counts as zero.
        spacingFirst = Point();
        spacingSecond = Point();
        attributes.getText("spacing", spacingExpression);
    }
}

void UISpacedViewElement::writeSpacing(UIAttributeList& attributes) const
{
    // A pending expression is written as its text, since the points don't hold its result yet.
    // Once resolved, it is gone and the numbers are written in its place.
    if (!spacingExpression.isEmpty())
        attributes.set("spacing", spacingExpression);
    else if (spacingFirst != Point() || spacingSecond != Point())
        attributes.setSizeRect("spacing", spacingFirst, spacingSecond.x, spacingSecond.y);
}

void UIRowColElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The style must be read before the last line of this method, where it decides which attribute
    // name applies.
    style = readFlags(attributes, "style", styletables::layout);
    readSpacing(attributes);
    // One field serves both directions: a vertical layout takes its size from "rowheight", any
    // other from "colwidth". The attribute of the other direction is ignored.
    attributes.getInt(style & kVertical ? "rowheight" : "colwidth", rowColSize);
}

void UIRowColElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::layout});
    writeSpacing(attributes);
    if (rowColSize != -1)
        attributes.setInt(style & kVertical ? "rowheight" : "colwidth", rowColSize);
}

bool UIRowColElement::readBinary(FStreamer& streamer)
{
    // The record has a 32-bit field ahead of the style whose value is discarded. It still has to
    // be read, or each of the later fields would be taken from the wrong place.
    std::int32_t reserved = 0;
    return readViewBinary(streamer) && streamer.readInt32(reserved) && streamer.readInt32(style) &&
           uibinary::readPoint(streamer, spacingFirst) && uibinary::readPoint(streamer, spacingSecond) &&
           streamer.readInt32(rowColSize);
}

bool UIRowColElement::writeBinary(FStreamer& streamer) const
{
    // The zero fills the field that readBinary discards. The spacing is stored as numbers only, so
    // an expression must have been resolved before this call if its result is to be in the record.
    return writeViewBinary(streamer) && streamer.writeInt32(0) && streamer.writeInt32(style) &&
           uibinary::writePoint(streamer, spacingFirst) && uibinary::writePoint(streamer, spacingSecond) &&
           streamer.writeInt32(rowColSize);
}

void UICustomViewElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    readSpacing(attributes);
}

void UICustomViewElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    writeSpacing(attributes);
}

// ---- bitmapscale, bitmapdisplay, decor, multipane, listbox, progressbar ----

void UIBitmapScaleElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("maximum", maximum);
    attributes.getText("bitmap", bitmap);
    attributes.getText("background", background);
    style = static_cast<std::int32_t>(readFlags(attributes, "style", styletables::bitmapScale));
    attributes.getInt("segmentsize", segmentSize);
    offset = Point();
    attributes.getPoint("offset", offset);
}

void UIBitmapScaleElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("maximum", maximum);
    attributes.set("bitmap", bitmap);
    attributes.set("background", background);
    setFlags(attributes, "style", static_cast<std::uint32_t>(style), {styletables::bitmapScale});
    // The segment size is written whatever its value, whereas an offset of (0, 0) is left out as
    // the reader's default.
    attributes.setInt("segmentsize", segmentSize);
    if (offset.x || offset.y)
        attributes.setPoint("offset", offset);
}

bool UIBitmapScaleElement::readBinary(FStreamer& streamer)
{
    // Both numbers come ahead of the three texts, and the offset closes the record.
    return readViewBinary(streamer) && streamer.readInt32(style) && streamer.readInt32(segmentSize) &&
           uibinary::readText8(streamer, maximum) && uibinary::readText8(streamer, bitmap) &&
           uibinary::readText8(streamer, background) && uibinary::readPoint(streamer, offset);
}

bool UIBitmapScaleElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && streamer.writeInt32(segmentSize) &&
           uibinary::writeText(streamer, maximum) && uibinary::writeText(streamer, bitmap) &&
           uibinary::writeText(streamer, background) && uibinary::writePoint(streamer, offset);
}

void UIBitmapDisplayElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("bitmap", bitmap);
    style = static_cast<std::int32_t>(readFlags(attributes, "style", styletables::bitmapDisplay));
}

void UIBitmapDisplayElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("bitmap", bitmap);
    setFlags(attributes, "style", static_cast<std::uint32_t>(style), {styletables::bitmapDisplay});
}

bool UIBitmapDisplayElement::readBinary(FStreamer& streamer)
{
    // The bitmap name precedes the style here, while most kinds with both store the style first.
    return readViewBinary(streamer) && uibinary::readText8(streamer, bitmap) && streamer.readInt32(style);
}

bool UIBitmapDisplayElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && uibinary::writeText(streamer, bitmap) && streamer.writeInt32(style);
}

void UIDecorElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // A choice is narrowed to a signed 32-bit number. A table value with all 64 bits set would be
    // held as -1.
    style = static_cast<std::int32_t>(parseStyleChoice(attributes.get("style"), styletables::decor));
    attributes.getText("bgcolor", bgColor);
}

void UIDecorElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    String text;
    // The cast by way of the signed 64-bit type repeats the sign, so -1 becomes a value with all
    // 64 bits set again. Going through an unsigned 32-bit type would leave the upper half zero,
    // and the table entry would not be found.
    styleFlagsToText(text, static_cast<std::uint64_t>(static_cast<std::int64_t>(style)), styletables::decor);
    attributes.set("style", text);
    attributes.set("bgcolor", bgColor);
}

bool UIDecorElement::readBinary(FStreamer& streamer)
{
    // The record ends with the style; the background colour is not read from it.
    return readViewBinary(streamer) && streamer.readInt32(style);
}

bool UIDecorElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style);
}

void UIMultiPaneElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    style = readFlags(attributes, "style", styletables::multiPane);
    attributes.getInt("tabwidth", tabWidth);
}

void UIMultiPaneElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::multiPane});
    // -1 stands for a tab width that was not given.
    if (tabWidth != -1)
        attributes.setInt("tabwidth", tabWidth);
}

bool UIMultiPaneElement::readBinary(FStreamer& streamer)
{
    return readViewBinary(streamer) && streamer.readInt32(style) && streamer.readInt32(tabWidth);
}

bool UIMultiPaneElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && streamer.writeInt32(tabWidth);
}

void UIListBoxElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    const char* text = attributes.get("style");
    // The result is not narrowed to 32 bits as in readFlags, because the words of the two tables
    // together may need the wider field.
    style = parseStyleFlags(text, styletables::scroll) | parseStyleFlags(text, styletables::list);
}

void UIListBoxElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::scroll, styletables::list});
}

bool UIListBoxElement::readBinary(FStreamer& streamer)
{
    // The record has room for the low 32 bits only. The whole field is replaced, so upper bits
    // from before the call are cleared and don't mix with the loaded style.
    std::uint32_t low = 0;
    if (!readViewBinary(streamer) || !streamer.readInt32(low))
        return false;
    style = low;
    return true;
}

bool UIListBoxElement::writeBinary(FStreamer& streamer) const
{
    // The cast cuts the style to what the record can hold: 0x100000004 is stored as 4. The upper
    // bits travel only in the attribute form.
    return writeViewBinary(streamer) && streamer.writeInt32(static_cast<std::uint32_t>(style));
}

void UIProgressBarElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    style = readFlags(attributes, "style", styletables::progressBar);
}

void UIProgressBarElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::progressBar});
}

// ---- graphics, a, scrolldisplay ----

void UIGraphicsElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("script", script);
}

void UIGraphicsElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("script", script);
}

bool UIGraphicsElement::readBinary(FStreamer& streamer)
{
    return readViewBinary(streamer) && uibinary::readText8(streamer, script);
}

bool UIGraphicsElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && uibinary::writeText(streamer, script);
}

void UIAnchorElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // The field holds the result of translateDescriptionText and not the attribute as it was
    // spelled, so this result is also what the two writers pass on.
    translateDescriptionText(attributes.get("href"), href);
}

void UIAnchorElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("href", href);
}

bool UIAnchorElement::readBinary(FStreamer& streamer)
{
    // This text is stored as 16-bit characters, unlike the names in the other records. readText16
    // has to be used, or the length and content would be misread.
    return readViewBinary(streamer) && uibinary::readText16(streamer, href);
}

bool UIAnchorElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && uibinary::writeText(streamer, href);
}

void UIScrollDisplayElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    attributes.getText("bitmapfont", bitmapFont);
    attributes.getText("modeval", modeVal);
    // These three are assigned in every case, with 1, 0 and 0 for missing attributes, so nothing
    // is left over from an earlier read.
    step = attributes.getNumber("step", 1);
    distance = attributes.getNumber("distance", 0);
    rate = attributes.getNumber("rate", 0);
}

void UIScrollDisplayElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    attributes.set("bitmapfont", bitmapFont);
    attributes.set("modeval", modeVal);
    attributes.setInt("step", step);
    attributes.setInt("distance", distance);
    attributes.setInt("rate", rate);
}

bool UIScrollDisplayElement::readBinary(FStreamer& streamer)
{
    // The mode value follows the three numbers. The bitmap font is not in the record, so its field
    // keeps what it had.
    return readViewBinary(streamer) && streamer.readInt32(step) && streamer.readInt32(distance) &&
           streamer.readInt32(rate) && uibinary::readText8(streamer, modeVal);
}

bool UIScrollDisplayElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(step) && streamer.writeInt32(distance) &&
           streamer.writeInt32(rate) && uibinary::writeText(streamer, modeVal);
}

// ---- texteditor, pathselector, scrollview ----

void UIColoredViewElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    // As with the flags-only kinds, styleTable() supplies the keywords, and this class adds an
    // optional background colour.
    style = readFlags(attributes, "style", styleTable());
    readOptionalColor(attributes, "bgcolor", bgColor);
}

void UIColoredViewElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styleTable()});
    setOptionalColor(attributes, "bgcolor", bgColor);
}

bool UIColoredViewElement::readBinary(FStreamer& streamer)
{
    // The colour takes up a marker and, if given, its value, so the length of this record varies.
    return readViewBinary(streamer) && streamer.readInt32(style) &&
           readOptionalColorBinary(streamer, bgColor);
}

bool UIColoredViewElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) &&
           writeOptionalColorBinary(streamer, bgColor);
}

void UIScrollViewElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    style = static_cast<std::int32_t>(readFlags(attributes, "style", styletables::scroll));
    attributes.getText("horizontal-value", horizontalValue);
    attributes.getText("vertical-value", verticalValue);
    attributes.getText("child", child);
    readOptionalColor(attributes, "bgcolor", bgColor);
}

void UIScrollViewElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", static_cast<std::uint32_t>(style), {styletables::scroll});
    attributes.set("horizontal-value", horizontalValue);
    attributes.set("vertical-value", verticalValue);
    attributes.set("child", child);
    setOptionalColor(attributes, "bgcolor", bgColor);
}

bool UIScrollViewElement::readBinary(FStreamer& streamer)
{
    // The colour is read into a local and stored only once everything has succeeded, so a failed
    // read leaves the old background in place.
    DescriptionColor color;
    if (!(readViewBinary(streamer) && streamer.readInt32(style) &&
          uibinary::readText8(streamer, horizontalValue) && uibinary::readText8(streamer, verticalValue) &&
          uibinary::readText8(streamer, child) && uibinary::readColor(streamer, color)))
        return false;
    // There is no marker in this record, so a loaded scroll view has a background in every case.
    // One that was saved without a colour comes back with white, and writeAttributes then writes
    // it out.
    bgColor = color;
    return true;
}

bool UIScrollViewElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) &&
           uibinary::writeText(streamer, horizontalValue) && uibinary::writeText(streamer, verticalValue) &&
           uibinary::writeText(streamer, child) &&
           uibinary::writeColor(streamer, bgColor.value_or(kStandardWhite));
}

// ---- extensible ----

void UIExtensibleElement::readAttributes(const UIAttributeList& attributes)
{
    UIViewElement::readAttributes(attributes);
    const char* text = attributes.get("style");
    // One side is chosen from its table and the flags are added from the same text;
    // writeAttributes turns both back into words through their bits.
    style = static_cast<std::uint32_t>(parseStyleChoice(text, styletables::extensibleSide) |
                                       parseStyleFlags(text, styletables::extensibleFlags));
    attributes.getText("base", base);
    attributes.getText("extension", extension);
}

void UIExtensibleElement::writeAttributes(UIAttributeList& attributes) const
{
    writeViewAttributes(attributes);
    setFlags(attributes, "style", style, {styletables::extensibleSide, styletables::extensibleFlags});
    attributes.set("base", base);
    attributes.set("extension", extension);
}

bool UIExtensibleElement::readBinary(FStreamer& streamer)
{
    // Base and extension are two texts in a row, so only their order tells them apart.
    return readViewBinary(streamer) && streamer.readInt32(style) && uibinary::readText8(streamer, base) &&
           uibinary::readText8(streamer, extension);
}

bool UIExtensibleElement::writeBinary(FStreamer& streamer) const
{
    return writeViewBinary(streamer) && streamer.writeInt32(style) && uibinary::writeText(streamer, base) &&
           uibinary::writeText(streamer, extension);
}
