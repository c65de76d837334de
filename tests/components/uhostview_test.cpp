/*
 * Drives a host view and an offscreen drawing surface through their plug-in interfaces and checks
 * the answers, reference counts and pixels. Two recording clients stand in for a plug-in: one
 * offers only the basic client calls, the other also answers for the embedded view interface, and
 * that difference decides whether wheel and key input gets through. The offscreen tests create a
 * bitmap first, then draw through the context queried from the same object, then read the bytes
 * back. Interface calls answer 0 for success and 1 for refusal, while the view's own mouse and key
 * handlers answer with a bool.
 */
#include "components/uhostview.h"

#include "base/classfactory.h"
#include "base/converter.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "components/hostdrawcontext.h"
#include "ui/graphics/udibitmap.h"
#include "ui/shell/iembeddedview.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A client with the two operations every client has, drawing a red box.
class PlainClient : public FObject, public IHostViewClient
{
public:
    // The three base calls arrive through both FObject and IHostViewClient; forwarding them to
    // FObject keeps a single reference count whichever pointer the caller holds.
    std::int32_t queryInterface(const FUID& iid, void** obj) override { return FObject::queryInterface(iid, obj); }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t draw(IHostDrawContext* context, const Rect&) override
    {
        ++draws;
        context->setBrush(0xFF0000, 1.0f);
        return context->drawRect(Rect(0, 0, 4, 4), 1);
    }
    std::int32_t onMouseDown(std::int32_t x, std::int32_t y, std::int32_t) override
    {
        presses.push_back(Point(x, y));
        return 0;
    }
    int draws = 0;
    std::vector<Point> presses;
};

// A client that also is an embedded view: it takes the wheel and keys.
class EmbeddedClient : public PlainClient, public IEmbeddedView
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        // The cast selects the IEmbeddedView part of the object, whose address can differ from the
        // other bases, so a caller may use the untyped result as that interface. The reference
        // added here belongs to the caller.
        if (iid == IEmbeddedView::iid)
        {
            addRef();
            *obj = static_cast<IEmbeddedView*>(this);
            return 0;
        }
        return PlainClient::queryInterface(iid, obj);
    }
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }
    std::int32_t supportsPlatformType(const char*) override { return 0; }
    std::int32_t attachToParent(HWND, const char*) override { return 0; }
    std::int32_t detachFromParent() override { return 0; }
    std::int32_t onMouseWheel(float distance) override
    {
        wheel = distance;
        return 0;
    }
    std::int32_t onKeyDown(char16_t character, std::int16_t, std::int16_t) override
    {
        keys.push_back(character);
        return 0;
    }
    // Answers 1 where onKeyDown answers 0, so the test can see the view report a key release as
    // not handled and a key press as handled.
    std::int32_t onKeyUp(char16_t, std::int16_t, std::int16_t) override { return 1; }
    // A size unlike any other number in the tests, so a view measuring 120 by 80 after setClient
    // must have asked the client for it.
    std::int32_t getViewSize(Rect* size) override
    {
        *size = Rect(0, 0, 120, 80);
        return 0;
    }
    std::int32_t setViewSize(Rect*) override { return 0; }
    std::int32_t setFocused(bool) override { return 0; }
    std::int32_t setHostFrame(IEmbeddedViewFrame*) override { return 0; }
    std::int32_t isResizable() override { return 1; }
    std::int32_t constrainViewSize(Rect*) override { return 0; }

    float wheel = 0;
    std::u16string keys;
};

// Sends the wheel the way the view receives it, as a message with an integer "Distance"; an
// embedded client gets it as a float, so -3 arrives as -3.0f. The result is the view's answer to
// the message.
std::int32_t wheel(UHostView& view, std::int64_t distance)
{
    SharedRef<FMessage> message(new FMessage("Wheel"));
    message->setInt("Distance", distance);
    return view.receiveMessage(message);
}

TEST(HostView, AClientIsHeldOnceAndAPlainOneGetsPressesButNoKeys)
{
    SharedRef<UHostView> view(new UHostView);
    SharedRef<PlainClient> client(new PlainClient);
    FUnknown* asClient = static_cast<IHostViewClient*>(client.get());
    view->setClient(asClient);
    // Setting the same client again must not take a second reference. The addRef below then gives
    // 1 for the test, 1 for the view and 1 for itself, which is 3; a double hold would give 4.
    view->setClient(asClient);
    // The test's reference and the view's one.
    EXPECT_EQ(client->addRef(), 3u);
    client->release();

    Point at(7, 9);
    EXPECT_TRUE(view->onMouseDown(at));
    ASSERT_EQ(client->presses.size(), 1u);
    EXPECT_EQ(client->presses[0], Point(7, 9));
    UKeyCode key(u'a', 0, 0);
    // This client does not offer IEmbeddedView, so the key is not handled and the wheel message is
    // answered with 0.
    EXPECT_FALSE(view->onKeyDown(key));
    EXPECT_EQ(wheel(*view, 2), 0);

    view->setClient(nullptr);
    // Clearing the client must drop the view's reference: the test's own plus this probing one
    // make 2.
    EXPECT_EQ(client->addRef(), 2u);
    client->release();
    EXPECT_FALSE(view->onMouseDown(at));
}

TEST(HostView, AnEmbeddedClientSetsTheSizeAndTakesWheelAndKeys)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(IHostView::iid);
    ASSERT_NE(made, nullptr);
    auto* hostView = static_cast<IHostView*>(made);
    SharedRef<EmbeddedClient> client(new EmbeddedClient);
    hostView->setClient(static_cast<IHostViewClient*>(client.get()));
    auto& view = *static_cast<UHostView*>(hostView);
    EXPECT_EQ(view.getWidth(), 120);
    EXPECT_EQ(view.getHeight(), 80);
    EXPECT_EQ(wheel(view, -3), 1);
    EXPECT_EQ(client->wheel, -3.0f);
    UKeyCode key(u'x', 0, 0);
    EXPECT_TRUE(view.onKeyDown(key));
    EXPECT_EQ(client->keys, u"x");
    EXPECT_FALSE(view.onKeyUp(key));

    // A starting value that shows a failed lookup leaves the output untouched.
    std::int32_t metric = 42;
    IHostViewScheme* scheme = nullptr;
    ASSERT_EQ(hostView->getScheme(&scheme), 0);
    EXPECT_EQ(scheme->getMetric("no such metric", &metric), 1);
    EXPECT_EQ(metric, 42);
    // Takes the client out while the view still exists; the reference from the factory is given
    // back last.
    hostView->setClient(nullptr);
    made->release();
}

TEST(HostOffscreen, DrawsIntoItsOneBitmap)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(IHostOffscreen::iid);
    ASSERT_NE(made, nullptr);
    auto* offscreen = static_cast<IHostOffscreen*>(made);
    FUnknown* bitmap = nullptr;
    // Before createBitmap there is nothing to hand out. The second createBitmap below is refused
    // as well, and the width of 8 checked later shows that the first bitmap stayed.
    EXPECT_EQ(offscreen->getBitmap(&bitmap, 255), 1);
    ASSERT_EQ(offscreen->createBitmap(8, 6), 0);
    EXPECT_EQ(offscreen->createBitmap(20, 20), 1);

    void* found = nullptr;
    ASSERT_EQ(made->queryInterface(IHostDrawContext::iid, &found), 0);
    auto* context = static_cast<IHostDrawContext*>(found);
    EXPECT_EQ(context->drawRect(Rect(0, 0, 8, 6), 3), 1) << "no such mode";
    SharedRef<CmObject> notAPolygon(new CmObject);
    EXPECT_EQ(context->drawPolygon(static_cast<FObject*>(notAPolygon.get()), 1), 1);
    context->setBrush(0x00FF00, 1.0f);
    EXPECT_EQ(context->drawRect(Rect(0, 0, 8, 6), 1), 0);
    context->release();

    ASSERT_EQ(offscreen->getBitmap(&bitmap, 255), 0);
    auto* dib = static_cast<UDIBitmap*>(Converter::objectOfClass(bitmap, "UDIBitmap"));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->getWidth(), 8);
    // Pixels are four bytes in the order blue, green, red, alpha, so column 3 of row 2 starts 12
    // bytes into the row.
    const std::uint8_t* pixel = dib->getRow(2) + 3 * 4;
    EXPECT_EQ(pixel[1], 0xFF) << "green";
    EXPECT_EQ(pixel[2], 0x00) << "red";
    EXPECT_EQ(pixel[3], 0xFF) << "opaque";
    made->release();
}

// A bitmap drawn tiled keeps its borders along the sides and repeats its
// middle across; as a frame it leaves the middle alone.
TEST(HostOffscreen, TilesABitmapBetweenItsBorders)
{
    // The source: red borders two pixels wide around a green middle of two by two.
    FUnknown* source = ClassFactory::instance()->createByClassID(IHostOffscreen::iid);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(static_cast<IHostOffscreen*>(source)->createBitmap(6, 6), 0);
    void* found = nullptr;
    ASSERT_EQ(source->queryInterface(IHostDrawContext::iid, &found), 0);
    auto* painter = static_cast<IHostDrawContext*>(found);
    painter->setBrush(0xFF0000, 1.0f);
    painter->drawRect(Rect(0, 0, 6, 6), 1);
    painter->setBrush(0x00FF00, 1.0f);
    // The rectangle gives left, top, right and bottom with the last two excluded, so columns and
    // rows 2 and 3 turn green.
    painter->drawRect(Rect(2, 2, 4, 4), 1);
    painter->release();
    FUnknown* tile = nullptr;
    ASSERT_EQ(static_cast<IHostOffscreen*>(source)->getBitmap(&tile, 255), 0);

    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t answer;
        bool middleGreen;
    };
    // Kind 0 draws borders and middle, kind 1 the borders alone, and kind 2 is refused and must
    // leave the bitmap without red or green.
    const Case cases[] = {{"filled", 0, 0, true}, {"frame", 1, 0, false}, {"unknown kind", 2, 1, false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        FUnknown* made = ClassFactory::instance()->createByClassID(IHostOffscreen::iid);
        ASSERT_NE(made, nullptr);
        auto* offscreen = static_cast<IHostOffscreen*>(made);
        ASSERT_EQ(offscreen->createBitmap(20, 14), 0);
        ASSERT_EQ(made->queryInterface(IHostDrawContext::iid, &found), 0);
        auto* context = static_cast<IHostDrawContext*>(found);
        // The second rectangle holds four border widths, not a position: 2 on each side of the 6
        // by 6 source leaves its 2 by 2 middle. In the 20 by 14 target the middle spans columns 2
        // to 17 and rows 2 to 11, which is 8 by 5 repeats.
        EXPECT_EQ(context->drawBitmapTiled(tile, Rect(0, 0, 20, 14), Rect(2, 2, 2, 2), test.kind), test.answer);
        SharedRef<CmObject> notABitmap(new CmObject);
        // Made after the real drawing, so the pixel checks below also show that this refused call
        // changed nothing there.
        EXPECT_EQ(context->drawBitmapTiled(static_cast<FObject*>(notABitmap.get()), Rect(0, 0, 20, 14),
                                           Rect(2, 2, 2, 2), 0),
                  1);
        context->release();

        FUnknown* drawn = nullptr;
        ASSERT_EQ(offscreen->getBitmap(&drawn, 255), 0);
        auto* dib = static_cast<UDIBitmap*>(Converter::objectOfClass(drawn, "UDIBitmap"));
        ASSERT_NE(dib, nullptr);
        auto red = [&](int x, int y) { return dib->getRow(y)[x * 4 + 2] == 0xFF; };
        auto green = [&](int x, int y) { return dib->getRow(y)[x * 4 + 1] == 0xFF; };
        const bool drew = test.answer == 0;
        // Corners and edges, repeated along the whole side.
        for (const Point p : {Point(1, 1), Point(10, 0), Point(19, 7), Point(9, 13), Point(0, 12)})
            EXPECT_EQ(red(p.x, p.y), drew) << p.x << "," << p.y;
        // The middle, repeated across: at the first tile and further on.
        for (const Point p : {Point(2, 2), Point(9, 6), Point(17, 11)})
            EXPECT_EQ(green(p.x, p.y), test.middleGreen) << p.x << "," << p.y;
        made->release();
    }
    // Released only after the loop, because every case draws from the tile obtained from this
    // object.
    source->release();
}
} // namespace
