/*
 * Checks how description elements turn attributes into fields and how those fields survive being
 * written out, both as attributes and as binary records. Elements come from the type factory, by
 * tag through a small helper or directly by type number, and two further helpers flatten an
 * element into a byte string or a text so that two elements can be compared whole. One table pairs
 * attributes with expected field values; a second, shared table of attribute sets feeds both
 * round-trip tests. The remaining tests cover initial values, child lookup, the generic control
 * element and what a binary record drops.
 */
#include "files/fmemorystream.h"
#include "files/fxmlattribute.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uiviewelements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Attributes = std::vector<std::pair<const char*, const char*>>;

// An element of the tag's kind that has read the attributes.
std::unique_ptr<UIElement> readElement(const char* tag, const Attributes& attributes)
{
    // The tag has to be one the factory can build, because the pointer is dereferenced below
    // without a null check.
    std::unique_ptr<UIElement> element(createElementByType(findElementType(tag)));
    UIAttributeList list;
    for (const auto& [name, value] : attributes)
        list.set(name, value);
    // Called even when no attributes are given: reading an empty list still changes fields. A
    // slider is created with style 0x8 but has style 0 after this call.
    element->readAttributes(list);
    return element;
}

// The cast is unchecked, so Kind must match the tag the element was made from. The reference is
// good only as long as the unique_ptr holds the element.
template <class Kind> Kind& as(const std::unique_ptr<UIElement>& element)
{
    return static_cast<Kind&>(*element);
}

// Gives the element's binary record as a string, so records can be compared with == and measured
// with size(). A failed write is reported with the tag name but does not stop the test; whatever
// reached the stream is still returned.
std::string binaryOf(const UIElement& element)
{
    FMemoryStream stream;
    EXPECT_TRUE(element.writeBinary(stream)) << elementTagName(element.getType());
    // The length is passed explicitly because a record may contain zero bytes, which would
    // otherwise end the string early. The bytes are copied out before the stream goes away.
    return std::string(reinterpret_cast<const char*>(stream.getData()),
                       static_cast<std::size_t>(stream.getSize()));
}

// Flattens the written attributes to "name=value " pairs in list order, for example
// "style=vertical colwidth=9 ". Order counts in a comparison, and attributes with an empty value
// are dropped, so an empty attribute and an absent one look alike.
std::string attributesOf(const UIElement& element)
{
    UIAttributeList list;
    element.writeAttributes(list);
    std::string text;
    for (std::int32_t i = 0; i < list.count(); ++i)
        if (!list.attributeAt(i)->value.isEmpty())
            text += std::string(list.attributeAt(i)->name.text8()) + "=" +
                    list.attributeAt(i)->value.text8() + " ";
    return text;
}

TEST(UIViewElements, AttributesTakeTheirValuesAndDefaults)
{
    // One row: an element is built from the tag and attributes, then handed to the check. The
    // check gets the base type and casts it itself, so the cast in each row must agree with its
    // tag.
    struct Case
    {
        const char* tag;
        Attributes attributes;
        std::function<void(UIElement&)> check;
    };
    // Rows with an empty attribute list pin the defaults that reading applies. A given style
    // replaces such a default instead of adding to it: "align" without a style ends at 3, while
    // "hideclipped" gives 0x10 and not 0x13. The "rowcol" pair shows one field with two sources:
    // rowheight 7 is taken when the style is vertical, colwidth 9 otherwise.
    const Case cases[] = {
        {"align",
         {{"style", "hideclipped"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIAlignElement&>(e).style, 0x10u); }},
        {"align", {}, [](UIElement& e) { EXPECT_EQ(static_cast<UIAlignElement&>(e).style, 3u); }},
        {"optmenu",
         {{"style", "nopopdown"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIOptMenuElement&>(e).style, 0u); }},
        {"optmenu",
         {{"style", "rollover"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIOptMenuElement&>(e).style, 0x210000u); }},
        {"optmenu", {}, [](UIElement& e) { EXPECT_EQ(static_cast<UIOptMenuElement&>(e).just, 1u); }},
        {"rowcol",
         {{"style", "vertical"}, {"rowheight", "7"}, {"colwidth", "9"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIRowColElement&>(e).rowColSize, 7); }},
        {"rowcol",
         {{"rowheight", "7"}, {"colwidth", "9"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIRowColElement&>(e).rowColSize, 9); }},
        {"rack",
         {{"spacing", "1,2,3,4"}},
         [](UIElement& e)
         {
             // The four numbers fill two points in order: "1,2,3,4" becomes (1,2) and (3,4).
             auto& rack = static_cast<UIRowColElement&>(e);
             EXPECT_EQ(rack.spacingFirst, (Point{1, 2}));
             EXPECT_EQ(rack.spacingSecond, (Point{3, 4}));
         }},
        {"customview",
         {{"spacing", "scheme.margin,0,0,0"}},
         [](UIElement& e) {
             // Here the spacing is kept as its source text, since it may hold a name such as
             // scheme.margin and not just numbers.
             EXPECT_STREQ(static_cast<UICustomViewElement&>(e).spacingExpression.text8(),
                          "scheme.margin,0,0,0");
         }},
        {"slider", {}, [](UIElement& e) { EXPECT_EQ(static_cast<UISliderElement&>(e).style, 0u); }},
        {"slider",
         {{"style", "vertical jump"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UISliderElement&>(e).style, 0x81u); }},
        {"switch", {}, [](UIElement& e) { EXPECT_EQ(static_cast<UISwitchElement&>(e).style, 1u); }},
        {"switch",
         {{"style", "push toggle"}, {"just", "center"}, {"opacity", "#80"}},
         [](UIElement& e)
         {
             auto& s = static_cast<UISwitchElement&>(e);
             // The default style of a switch is 1; naming styles drops that bit, so only 0x20000
             // is left.
             EXPECT_EQ(s.style, 0x20000u);
             EXPECT_EQ(s.just, 0u);
             // The digits after "#" are hexadecimal, so "#80" is 128.
             EXPECT_EQ(s.opacity, 0x80);
             EXPECT_FALSE(s.hasEventHandlers());
         }},
        {"switch",
         {{"onSwitchon", "script:flash"}},
         [](UIElement& e) { EXPECT_TRUE(static_cast<UISwitchElement&>(e).hasEventHandlers()); }},
        {"knob",
         {{"bitmap", "strip"}, {"handle", "h"}, {"offset", "3,4"}, {"knobmode", "linear"}},
         [](UIElement& e)
         {
             auto& k = static_cast<UIKnobElement&>(e);
             // A bitmap wins over a handle: with both given, the handle stays empty and the offset
             // "3,4" is not taken. The next row gives the handle alone, and there it is kept.
             EXPECT_TRUE(k.handle.isEmpty());
             EXPECT_EQ(k.offset, Point());
             EXPECT_EQ(k.knobMode, 2);
         }},
        {"knob",
         {{"handle", "h"}},
         [](UIElement& e)
         {
             EXPECT_STREQ(static_cast<UIKnobElement&>(e).handle.text8(), "h");
             // The mode is optional, so a missing knobmode remains distinct from any mode value,
             // while "linear" reads as 2.
             EXPECT_FALSE(static_cast<UIKnobElement&>(e).knobMode.has_value());
         }},
        {"template",
         {{"style", "dialogstyle sizable"}, {"buttons", "ok cancel"}, {"sizelimit", "10,20,*,*"}},
         [](UIElement& e)
         {
             auto& t = static_cast<UITemplateElement&>(e);
             // The two fields differ by the lowest bit: windowKind is 0x400F0 and style is
             // 0x400F1.
             EXPECT_EQ(t.windowKind, 0x400F0u);
             EXPECT_EQ(t.style, 0x400F1u);
             EXPECT_EQ(t.buttons, 3);
             // A "*" stands for no limit and becomes 2147483647, the largest signed 32-bit value.
             EXPECT_EQ(t.sizeLimit, (Rect{10, 20, 2147483647, 2147483647}));
         }},
        {"textview",
         {{"just", "right"}, {"style", "edit"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UITextViewElement&>(e).style, 0x1002u); }},
        {"label", {}, [](UIElement& e) { EXPECT_EQ(static_cast<UILabelElement&>(e).just, 1); }},
        {"text", {}, [](UIElement& e) { EXPECT_EQ(static_cast<UITextElement&>(e).just, 0u); }},
        {"valuebox",
         {{"style", "border immediate no-updown"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIValueBoxElement&>(e).style, 0x108001u); }},
        {"bitmaptext",
         {{"style", "rotate-90 border"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIBitmapTextElement&>(e).style, 0x8001u); }},
        {"decor",
         {{"style", "solidrect"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIDecorElement&>(e).style, -1); }},
        {"scrolldisplay",
         {},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIScrollDisplayElement&>(e).rate, 0); }},
        {"listbox",
         {{"style", "vscroll extLastCol"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIListBoxElement&>(e).style, 0x400000002u); }},
        {"checkbox",
         {{"style", "cross radio"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UICheckBoxElement&>(e).style, 0x3u); }},
        {"texteditor",
         {{"bgcolor", "#102030"}},
         [](UIElement& e) {
             // The color is optional: the row after this one checks that no value is present when
             // bgcolor is missing.
             EXPECT_EQ(static_cast<UITextEditorElement&>(e).bgColor, DescriptionColor::fromPacked(0x102030));
         }},
        {"texteditor", {}, [](UIElement& e) { EXPECT_FALSE(static_cast<UITextEditorElement&>(e).bgColor); }},
        {"separated",
         {},
         [](UIElement& e) { EXPECT_EQ(static_cast<UISeparatedElement&>(e).minTopLeft, 35); }},
        {"button",
         {{"style", "default"}},
         [](UIElement& e) { EXPECT_EQ(static_cast<UIButtonElement&>(e).isDefault, 1); }},
        {"view",
         {{"focus", "nofocus"}},
         [](UIElement& e) { EXPECT_TRUE(static_cast<UIViewElement&>(e).noFocus); }},
        {"view",
         {{"focus", "yes"}},
         [](UIElement& e) { EXPECT_FALSE(static_cast<UIViewElement&>(e).noFocus); }},
    };
    for (const Case& c : cases)
    {
        // Adds the tag to any failure inside the loop. Several rows share a tag, so the failed
        // expectation is needed as well to find the row.
        SCOPED_TRACE(c.tag);
        auto element = readElement(c.tag, c.attributes);
        c.check(*element);
    }
}

// Looks at elements straight from the factory, before any attributes are read. These values can
// differ from the defaults that reading an empty list leaves: a slider starts at 0x8 but reads to
// 0, and a scroll display starts at rate 150 but reads to 0. The numbers passed to the factory are
// type ids and must match the casts.
TEST(UIViewElements, CreatedElementsHoldTheirInitialValues)
{
    std::unique_ptr<UIElement> slider(createElementByType(57));
    EXPECT_EQ(static_cast<UISliderElement&>(*slider).style, 0x8u);
    std::unique_ptr<UIElement> pane(createElementByType(76));
    EXPECT_EQ(static_cast<UIMultiPaneElement&>(*pane).style, 0x2u);
    std::unique_ptr<UIElement> display(createElementByType(83));
    EXPECT_EQ(static_cast<UIScrollDisplayElement&>(*display).rate, 150);
    std::unique_ptr<UIElement> menu(createElementByType(64));
    EXPECT_EQ(static_cast<UIOptMenuElement&>(*menu).defaultJustification(), 1);
}

// The column list is appended last on purpose: returning simply the last child, or testing only
// for a type id above some bound, would pick it instead of the separated view. Comparing pointers
// also rules out the first view child.
TEST(UIViewElements, LastViewChildIsAViewKind)
{
    UIViewElement parent;
    parent.appendChild(new UIViewElement);
    auto* separated = new UISeparatedElement;
    parent.appendChild(separated);
    // A column list is no view, though its type id is above the views'.
    parent.appendChild(createElementByType(88));
    EXPECT_EQ(parent.getLastViewChild(), separated);
}

TEST(UIViewElements, ControlKeepsEveryAttributeForItsClass)
{
    auto control = readElement(
        "control",
        {{"class", "combobox"}, {"just", "center"}, {"style", "border default"}, {"items", "12 more"}});
    // A reference into the element held by control, which must stay alive for all the checks
    // below.
    auto& c = as<UIControlElement>(control);
    String className;
    EXPECT_TRUE(c.getClassName(className));
    EXPECT_STREQ(className.text8(), "combobox");
    // Starts at -1 so that the expected 0 for "center" can only come from the call having stored
    // it.
    std::int32_t value = -1;
    EXPECT_TRUE(c.getJustification(value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(c.getStyle(value));
    // "border default" gives the style value 1; the word "default" is asked for separately through
    // hasDefaultStyle.
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(c.hasDefaultStyle());
    EXPECT_TRUE(c.getIntAttribute("items", value));
    // Only the leading number of "12 more" is used; the text after it does not make the call fail.
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(c.getIntAttribute("missing", value));
    // An unknown name gives an empty string here, whereas the integer accessor reports it by
    // returning false.
    EXPECT_STREQ(c.getAttributeText("missing"), "");

    // Without a kept list every accessor answers as for an empty attribute.
    std::unique_ptr<UIElement> fresh(createElementByType(47));
    EXPECT_FALSE(static_cast<UIControlElement&>(*fresh).getClassName(className));
    // className still held "combobox" from the earlier call, so this shows that a failed lookup
    // clears the output string.
    EXPECT_TRUE(className.isEmpty());
}

// Every view kind with its own attributes set to values other than its
// defaults: written attributes read back to the same attributes, and the
// binary record reads back to the same record.
const std::vector<std::pair<const char*, Attributes>>& richViews()
{
    // Built once on first use and shared by both round-trip tests. A new row must list only
    // attributes its element really keeps, because each name given is later searched for in the
    // written text. That is why the knob row has a handle but no bitmap, and why the vertical
    // "rowcol" gives rowheight while the horizontal "rack" gives colwidth. Rows without attributes
    // still send the element's defaults through both trips.
    static const std::vector<std::pair<const char*, Attributes>> views = {
        {"view",
         {{"name", "v"},
          {"size", "1,2,3,4"},
          {"attach", "left top"},
          {"title", "T"},
          {"tip", "tip"},
          {"command", "File|Open"},
          {"cursor", "hand"},
          {"focus", "no"}}},
        {"separated",
         {{"style", "vertical keep-tl"}, {"bitmap", "sep"}, {"min-topleft", "5"}, {"min-bottomright", "6"}}},
        {"template",
         {{"background", "bg"},
          {"shape", "sh"},
          {"scheme", "main"},
          {"help", "h"},
          {"buttons", "cancel"},
          {"style", "skinstyle closebutton"},
          {"background-style", "hrepeat"},
          {"view-style", "focusController"},
          {"sizelimit", "1,2,3,4"}}},
        {"control", {{"class", "combobox"}, {"items", "a|b"}}},
        {"align", {{"group", "g"}, {"style", "right bottom"}}},
        {"alternative", {{"style", "limitLast"}}},
        {"button", {{"style", "default"}}},
        {"helpbutton", {{"locator", "topic"}}},
        {"switch",
         {{"style", "multiple rollover"},
          {"just", "left"},
          {"bitmap", "b"},
          {"icon", "i"},
          {"blink", "bl"},
          {"onSwitchon", "script:on"},
          {"onMouseout", "anim"},
          {"offset", "2,3"},
          {"opacity", "#40"}}},
        {"checkbox", {{"style", "cross usefont"}, {"bitmap", "cb"}}},
        {"radiobutton", {}},
        {"radiogroup", {{"align", "horiz"}, {"style", "respectValue"}, {"bitmaps", "rb"}, {"spacing", "4"}}},
        {"scrollbar", {{"style", "vertical"}, {"bitmaps", "sb"}}},
        {"slider",
         {{"style", "vertical-small popup"},
          {"handle", "h"},
          {"background", "bg"},
          {"bitmap", "b"},
          {"rotary-multiplier", "3"},
          {"offset", "1,1"},
          {"stripcolor", "#FF0000"}}},
        {"knob",
         {{"knobmode", "linear"},
          {"handle", "h"},
          {"background", "bg"},
          {"offset", "4,5"},
          {"style", "showvalue"}}},
        {"text",
         {{"style", "border led"},
          {"just", "right"},
          {"bgcolor", "red"},
          {"displaywidth", "40"},
          {"units", "ms"}}},
        {"edit", {{"style", "immediate"}, {"just", "left"}}},
        {"valuebox", {{"style", "no-slider border"}}},
        {"rationalbox", {{"units", "Hz"}}},
        {"updownbox", {{"style", "leftright repeat"}}},
        {"optmenu", {{"style", "nopopdown hidefirst"}, {"popup-size", "1,2,30,40"}}},
        {"opttoggle", {{"just", "left"}}},
        {"bitmaptext", {{"style", "rotate-270"}, {"bitmapfont", "bf"}}},
        {"image",
         {{"bitmap", "b"}, {"collection", "c"}, {"style", "scale keepaspect"}, {"margins", "1,2,3,4"}}},
        {"label", {{"just", "right"}, {"style", "autowidth"}}},
        {"textview", {{"just", "center"}, {"style", "auto-size"}, {"maxwidth", "300"}}},
        {"expandable", {{"style", "title start-expand"}, {"expandtemplate", "et"}, {"id", "x"}}},
        {"rowcol", {{"style", "vertical equalsize"}, {"spacing", "1,2,3,4"}, {"rowheight", "20"}}},
        {"rack", {{"style", "horizontal"}, {"colwidth", "8"}}},
        {"bitmapscale",
         {{"maximum", "m"},
          {"bitmap", "b"},
          {"background", "bg"},
          {"style", "vertical manipulate"},
          {"segmentsize", "3"},
          {"offset", "1,2"}}},
        {"bitmapdisplay", {{"bitmap", "b"}, {"style", "inactive-nodraw"}}},
        {"decor", {{"style", "framerect"}, {"bgcolor", "gray"}}},
        {"multipane", {{"style", "tabsTop hideFrame"}, {"tabwidth", "80"}}},
        {"listbox", {{"style", "vscroll select"}}},
        {"progressbar", {{"style", "nodigits"}}},
        {"bitmapradiobutton", {}},
        {"graphics", {{"script", "draw()"}}},
        {"a", {{"href", "http://example.org/"}}},
        {"customview", {{"spacing", "5,6,7,8"}}},
        {"scrolldisplay",
         {{"bitmapfont", "f"}, {"modeval", "mode"}, {"step", "2"}, {"distance", "3"}, {"rate", "4"}}},
        {"texteditor", {{"style", "wordwrap"}, {"bgcolor", "#102030"}}},
        {"pathselector", {{"style", "dirs-only"}}},
        {"scrollview",
         {{"style", "hscroll border"},
          {"horizontal-value", "h"},
          {"vertical-value", "v"},
          {"child", "c"},
          {"bgcolor", "#010203"}}},
        {"matrix", {{"style", "hlines"}}},
        {"extensible", {{"style", "top inv"}, {"base", "b"}, {"extension", "e"}}},
        {"sizehandle", {}},
        {"hoverpad", {{"style", "modified"}}},
    };
    return views;
}

// Sends each view through attributes and back: read, write, drop the empty values, read into a new
// element, then compare. The comparison is made on both the written text and the binary record, so
// a field that shows up in only one of the two forms is still covered.
TEST(UIViewElements, WrittenAttributesReadBackTheSame)
{
    for (const auto& [tag, attributes] : richViews())
    {
        SCOPED_TRACE(tag);
        auto first = readElement(tag, attributes);
        UIAttributeList written;
        first->writeAttributes(written);
        // The description writer leaves empty values out.
        UIAttributeList text;
        for (std::int32_t i = 0; i < written.count(); ++i)
            if (!written.attributeAt(i)->value.isEmpty())
                text.set(written.attributeAt(i)->name.text8(), written.attributeAt(i)->value);
        // createNew supplies a separate element to read into, so nothing can be carried over from
        // the first one except through the attribute list.
        std::unique_ptr<UIElement> second(first->createNew());
        second->readAttributes(text);
        EXPECT_EQ(attributesOf(*second), attributesOf(*first));
        // Every attribute given is written (values other than defaults).
        for (const auto& attribute : attributes)
            EXPECT_NE(attributesOf(*first).find(std::string(attribute.first) + "="), std::string::npos)
                << attribute.first << " in " << attributesOf(*first);
        // The text comparison skips empty values; the record comparison also covers fields that
        // are stored whatever their value.
        EXPECT_EQ(binaryOf(*second), binaryOf(*first));
    }
}

// Sends each view through its binary record and back. Records are compared as bytes and not as
// attributes, since a record may hold less than the element did, as the next test shows.
TEST(UIViewElements, BinaryRecordsReadBackTheSame)
{
    for (const auto& [tag, attributes] : richViews())
    {
        SCOPED_TRACE(tag);
        auto first = readElement(tag, attributes);
        const std::string bytes = binaryOf(*first);
        // The constructor is given a non-const pointer, hence the cast; the stream is only read
        // from here.
        FMemoryStream stream(const_cast<char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
        std::unique_ptr<UIElement> second(first->createNew());
        // A failure here ends the whole test, including the views still to come, because the
        // checks that follow mean nothing on a half-read element.
        ASSERT_TRUE(second->readBinary(stream));
        // Reading must stop exactly at the end of the record. A reader that takes too few bytes
        // would still succeed, but would leave the stream in the wrong place for whatever follows.
        EXPECT_EQ(stream.tell(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(binaryOf(*second), bytes);
        // A record cut short fails instead of reading past its end.
        FMemoryStream cut(const_cast<char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()) - 1);
        std::unique_ptr<UIElement> third(first->createNew());
        EXPECT_FALSE(third->readBinary(cut));
    }
}

TEST(UIViewElements, BinaryRecordsKeepOnlyWhatTheCompiledFormHolds)
{
    // A scroll view without a background stores white and reads one back.
    auto scroll = readElement("scrollview", {});
    const std::string bytes = binaryOf(*scroll);
    FMemoryStream stream(const_cast<char*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    std::unique_ptr<UIElement> back(scroll->createNew());
    ASSERT_TRUE(back->readBinary(stream));
    // The element began with no bgcolor attribute, yet has an explicit white afterwards: the
    // record has no way to say that the color was absent.
    EXPECT_EQ(static_cast<UIScrollViewElement&>(*back).bgColor, DescriptionColor::fromPacked(0xFFFFFF));

    // A switch with only "onSwitchon" stores the flag 1 and six texts, one
    // of them not empty; without events it stores 0 after "blink".
    auto plain = readElement("switch", {});
    auto oneEvent = readElement("switch", {{"onSwitchon", "x"}});
    // The flag is present in both records and cancels out. The extra bytes are the six texts: five
    // empty ones at 4 bytes each make 20, and "x" takes 4 + 2 = 6, so the record grows by 26
    // bytes.
    EXPECT_EQ(binaryOf(*oneEvent).size(), binaryOf(*plain).size() + 5 * 4 + (4 + 2));

    // A list box's record holds the low 32 bits of its style.
    auto list = readElement("listbox", {{"style", "extLastCol hscroll"}});
    const std::string listBytes = binaryOf(*list);
    FMemoryStream listStream(const_cast<char*>(listBytes.data()),
                             static_cast<std::int64_t>(listBytes.size()));
    std::unique_ptr<UIElement> listBack(list->createNew());
    ASSERT_TRUE(listBack->readBinary(listStream));
    EXPECT_EQ(static_cast<UIListBoxElement&>(*listBack).style, 0x1u);
}
} // namespace
