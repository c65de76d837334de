/*
 * Runs the miniport and its streams against a fake USB target and a fake port. Events put into a
 * render stream leave as four-byte packets in transfers on OUT_EP, which the test completes;
 * packets completed on IN_EP come back as events at the fixture's allocator. Capture takes two
 * steps: completing the transfer notifies the port, and PutMessage(nullptr) then moves the waiting
 * bytes. The allocator's free count and received list show whether events were given back.
 */
#include "tests/driver/miniportfixture.h"

namespace
{
using MiniportTest = MiniportFixture;

TEST_F(MiniportTest, InitRegistersItsServiceGroupWithThePort)
{
    EXPECT_NE(nullptr, group);
    EXPECT_EQ(group, port.registered);

    // This miniport differs from the fixture's in two ways: setupMiniport was not called for it,
    // and Init gets no resource list.
    PUNKNOWN unknown = nullptr;
    CreateMiniportDMus(&unknown, GUID_NULL, nullptr, NonPagedPool);
    CMiniportDMus* other = CMiniportDMus::fromUnknown(unknown);
    PSERVICEGROUP none = nullptr;
    EXPECT_EQ(STATUS_DEVICE_CONFIGURATION_ERROR, other->Init(nullptr, nullptr, &port, &none));
    EXPECT_EQ(STATUS_NOT_IMPLEMENTED, other->DataRangeIntersection(0, nullptr, nullptr, 0, nullptr, nullptr));
    other->Release();
}

TEST_F(MiniportTest, AnswersTheMiniportInterfaces)
{
    for (const IID& iid : {IID_IUnknown, IID_IMiniport, IID_IMiniportDMus})
    {
        void* object = nullptr;
        EXPECT_EQ(STATUS_SUCCESS, miniport->QueryInterface(iid, &object));
        EXPECT_EQ(static_cast<IMiniportDMus*>(miniport), object);
        miniport->Release();
    }
    // Starts non-null so that the last check proves a refused query clears the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(STATUS_INVALID_PARAMETER, miniport->QueryInterface(IID_IMXF, &object));
    EXPECT_EQ(nullptr, object);
}

TEST_F(MiniportTest, RefusesTheSeventeenthRenderAndTheNinthCaptureStream)
{
    PMXF stream = nullptr;
    for (int i = 0; i < 16; i++)
        ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_RENDER, &stream));
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST, newStream(DMUS_STREAM_MIDI_RENDER, &stream));
    // The two limits are counted apart: with all 16 render streams open, eight capture streams
    // still fit.
    for (int i = 0; i < 8; i++)
        ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_CAPTURE, &stream));
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST, newStream(DMUS_STREAM_MIDI_CAPTURE, &stream));
    EXPECT_EQ(STATUS_INVALID_DEVICE_REQUEST, newStream(DMUS_STREAM_WAVE_SINK, &stream));

    // Closing one makes room again.
    close(streams.front());
    // front() is the oldest stream, a render one, so the count goes from 16 to 15.
    EXPECT_EQ(15, miniport->getRenderCount());
    EXPECT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_RENDER, &stream));
}

TEST_F(MiniportTest, CaptureStreamsGetTheMiniportsServiceGroupRenderStreamsNone)
{
    PMXF render = nullptr, capture = nullptr;
    PSERVICEGROUP renderGroup = nullptr, captureGroup = nullptr;
    ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_RENDER, &render, &renderGroup));
    ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_CAPTURE, &capture, &captureGroup));
    EXPECT_EQ(nullptr, renderGroup);
    EXPECT_EQ(group, captureGroup);
    captureGroup->Release();
}

TEST_F(MiniportTest, RenderStreamPacksEventsOntoTheOutputPipe)
{
    PMXF stream = runningStream(DMUS_STREAM_MIDI_RENDER);
    // Counted before either event is taken, so equality at the end means both came back.
    const size_t free = allocator.freeCount();
    PDMUS_KERNEL_EVENT note = allocator.makeEvent({0x90, 0x3C, 0x40});
    // The six SysEx bytes fill two packets: code 4 for the first three, code 7 for an end with
    // three bytes. With the note's packet that makes 12 bytes.
    note->pNextEvt = allocator.makeEvent({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7});
    stream->PutMessage(note);

    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    Bytes sent = target->complete(OUT_EP);
    // The packets may leave in one transfer or several. The loop ends at 12 bytes, or when a wait
    // runs out, and the comparison then shows what is missing.
    while (sent.size() < 12 && target->waitForQueued(OUT_EP, 1))
    {
        Bytes more = target->complete(OUT_EP);
        sent.insert(sent.end(), more.begin(), more.end());
    }
    EXPECT_EQ(bytesOf({packet(0x09, 0x90, 0x3C, 0x40), packet(0x04, 0xF0, 0x7E, 0x7F),
                       packet(0x07, 0x11, 0x00, 0xF7)}),
              sent);
    EXPECT_EQ(free, allocator.freeCount()) << "both events went back to the allocator";
}

// An event of up to the inline buffer's size carries its bytes inline; one
// byte more and they lie behind the pointer.
TEST_F(MiniportTest, RenderStreamReadsEachEventFromItsFormAtTheInlineBoundary)
{
    static_assert(sizeof(DMUS_KERNEL_EVENT::uData.abData) == 4);
    PMXF stream = runningStream(DMUS_STREAM_MIDI_RENDER);
    PDMUS_KERNEL_EVENT inlineEvent = allocator.makeEvent({0xC0, 0x05, 0xC1, 0x06});
    inlineEvent->pNextEvt = allocator.makeEvent({0x90, 0x3C, 0x40, 0xC2, 0x07});
    stream->PutMessage(inlineEvent);

    // Each event holds two messages, and each message gets a packet of its own, so 16 bytes are
    // expected.
    const Bytes expected = bytesOf({packet(0x0C, 0xC0, 0x05), packet(0x0C, 0xC1, 0x06),
                                    packet(0x09, 0x90, 0x3C, 0x40), packet(0x0C, 0xC2, 0x07)});
    Bytes sent;
    while (sent.size() < expected.size() && target->waitForQueued(OUT_EP, 1))
    {
        Bytes more = target->complete(OUT_EP);
        sent.insert(sent.end(), more.begin(), more.end());
    }
    EXPECT_EQ(expected, sent);
}

TEST_F(MiniportTest, EventsForAStoppedRenderStreamComeBackUnsent)
{
    PMXF stream = nullptr;
    ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_RENDER, &stream));
    // The stream was opened but not set to KSSTATE_RUN, so the event comes straight back instead
    // of waiting.
    stream->PutMessage(allocator.makeEvent({0x90, 0x3C, 0x40}));
    ASSERT_EQ(1u, allocator.received().size());
    EXPECT_EQ(0u, target->queued(OUT_EP));
}

TEST_F(MiniportTest, RunningAgainAfterAPauseRegistersTheStreamOnce)
{
    PMXF stream = runningStream(DMUS_STREAM_MIDI_RENDER);
    stream->SetState(KSSTATE_PAUSE);
    stream->SetState(KSSTATE_RUN);
    close(stream);
    // Had the ring been recorded twice, the device would still use it now.
    device->TriggerDevice(nt::IDevice::OUTPUT_PIPE);
    EXPECT_EQ(0u, target->queued(OUT_EP));

    PMXF next = runningStream(DMUS_STREAM_MIDI_RENDER);
    next->PutMessage(allocator.makeEvent({0xF8}));
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    EXPECT_EQ(bytesOf({packet(0x0F, 0xF8)}), target->complete(OUT_EP));
}

TEST_F(MiniportTest, EventWaitsUntilTheOutputRingHasRoomForIt)
{
    PMXF stream = nullptr;
    ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_RENDER, &stream));
    auto* render = CMiniportDMusStream::fromUnknown(stream);
    const std::vector<BYTE> thirty(30, 0x01);
    PDMUS_KERNEL_EVENT event = allocator.makeEvent(thirty);
    // A 30-byte event asks for 11 free packets: the room check is byteCount / 3 < free.
    EXPECT_EQ(0, render->SendMidiOutData(event, 3 * CMiniportDMusStream::RING_SIZE));
    // One byte less rounds down to RING_SIZE - 1 packets, which is below the free count of the
    // empty ring; 3 * RING_SIZE bytes come to RING_SIZE, which is not. The length argument decides
    // here, not the event's 30 bytes.
    EXPECT_EQ(1, render->SendMidiOutData(event, 3 * CMiniportDMusStream::RING_SIZE - 1));
    EXPECT_EQ(0, render->SendMidiOutData(nullptr, 3));
    // The direct calls did not return the event, so the test hands it back itself.
    allocator.PutMessage(event);
}

TEST_F(MiniportTest, PackageEventIsConsumedWithoutOutput)
{
    PMXF stream = runningStream(DMUS_STREAM_MIDI_RENDER);
    // These bytes would make a note packet in a plain event; the flag alone keeps them off the
    // pipe.
    stream->PutMessage(allocator.makeEvent({0x90, 0x3C, 0x40}, DMUS_KEF_PACKAGE_EVENT));
    ASSERT_EQ(1u, allocator.received().size());
    EXPECT_EQ(0u, target->queued(OUT_EP));
}

TEST_F(MiniportTest, CaptureStreamHandsIncomingBytesToItsSink)
{
    FixedClock clock(123456);
    PMXF stream = nullptr;
    ASSERT_EQ(STATUS_SUCCESS, newStream(DMUS_STREAM_MIDI_CAPTURE, &stream, nullptr, &clock));
    stream->SetState(KSSTATE_RUN);
    EXPECT_EQ(&clock, miniport->getMasterClock());
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));

    // Code 9 carries three bytes, code F one. The high nibble 2 of the second packet is its cable
    // number, and both events still arrive in channel group 1.
    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x09, 0x90, 0x3C, 0x40), packet(0x2F, 0xF8)}));
    EXPECT_EQ(2u, port.notifications()) << "the port is asked to collect, once per packet";
    stream->PutMessage(nullptr); // the port collects

    const auto received = allocator.received();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ((Bytes{0x90, 0x3C, 0x40}), received[0].bytes);
    EXPECT_EQ((Bytes{0xF8}), received[1].bytes);
    for (const auto& event : received)
    {
        EXPECT_EQ(1, event.channelGroup);
        EXPECT_EQ(DMUS_KEF_EVENT_INCOMPLETE, event.flags);
        EXPECT_EQ(123456, event.time);
    }
}

TEST_F(MiniportTest, InputWaitsInTheRingWhileTheAllocatorHasNoEvent)
{
    PMXF stream = runningStream(DMUS_STREAM_MIDI_CAPTURE);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x0F, 0xF8), packet(0x0F, 0xFA)}));

    // One free event takes 0xF8; with none left, 0xFA stays in the ring instead of being dropped,
    // and arrives once the allocator has events again.
    allocator.keepFree(1);
    stream->PutMessage(nullptr);
    ASSERT_EQ(1u, allocator.received().size());
    allocator.keepFree(0);
    stream->PutMessage(nullptr);
    EXPECT_EQ(1u, allocator.received().size());
    allocator.giveBackHeld();
    stream->PutMessage(nullptr);
    const auto received = allocator.received();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ((Bytes{0xFA}), received[1].bytes);
}

TEST_F(MiniportTest, OnlyACaptureStreamConnectsAnOutput)
{
    PMXF render = nullptr, capture = nullptr;
    newStream(DMUS_STREAM_MIDI_RENDER, &render);
    newStream(DMUS_STREAM_MIDI_CAPTURE, &capture);
    FakeAllocator sink(4), other(4);

    EXPECT_EQ(STATUS_UNSUCCESSFUL, render->ConnectOutput(&sink));
    EXPECT_EQ(STATUS_UNSUCCESSFUL, capture->ConnectOutput(nullptr));
    // The stream was opened with an allocator, but that does not count as a connected output, so
    // the first connect succeeds.
    EXPECT_EQ(STATUS_SUCCESS, capture->ConnectOutput(&sink));
    EXPECT_EQ(STATUS_UNSUCCESSFUL, capture->ConnectOutput(&other)) << "already connected";
    EXPECT_EQ(STATUS_UNSUCCESSFUL, capture->DisconnectOutput(&other));
    EXPECT_EQ(STATUS_SUCCESS, capture->DisconnectOutput(&sink));
    EXPECT_EQ(STATUS_SUCCESS, capture->ConnectOutput(&other));
    // Null disconnects whatever is connected. The stream outlives sink and other, which end with
    // this function, so it must not be left connected to them.
    EXPECT_EQ(STATUS_SUCCESS, capture->DisconnectOutput(nullptr));
    EXPECT_EQ(STATUS_UNSUCCESSFUL, render->DisconnectOutput(nullptr));
}

TEST_F(MiniportTest, StreamTracesWriteEventBytesIntoTheStatusText)
{
    miniport->setStatusMode(DEVSTATUS_TRACE_OUT_EVENTS | DEVSTATUS_TRACE_IN_EVENTS);
    PMXF render = runningStream(DMUS_STREAM_MIDI_RENDER);
    render->PutMessage(allocator.makeEvent({0x90, 0x3C, 0x40}));
    // Reading takes the text out: the second check below sees only the capture trace.
    EXPECT_EQ("XX 90 3c 40 XX ", statusText());

    PMXF capture = runningStream(DMUS_STREAM_MIDI_CAPTURE);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    target->complete(IN_EP, STATUS_SUCCESS, bytesOf({packet(0x0C, 0xC1, 0x05)}));
    capture->PutMessage(nullptr);
    EXPECT_EQ("YY c1 05 YY ", statusText());
}

TEST_F(MiniportTest, DataPathAllocatesNothing)
{
    PMXF render = runningStream(DMUS_STREAM_MIDI_RENDER);
    PMXF capture = runningStream(DMUS_STREAM_MIDI_CAPTURE);
    ASSERT_TRUE(target->waitForQueued(IN_EP, 1));
    // Taken after the streams are open and the first IN transfer waits, as setting those up may
    // allocate.
    const std::uint64_t before = nt::poolAllocationCount();

    render->PutMessage(allocator.makeEvent({0xF0, 0x7E, 0x00, 0x7F, 0xF7}));
    ASSERT_TRUE(target->waitForQueued(OUT_EP, 1));
    target->complete(OUT_EP);
    // The five SysEx bytes arrive in two packets, three bytes and then two, and each packet
    // becomes an event.
    target->complete(IN_EP, STATUS_SUCCESS,
                     bytesOf({packet(0x04, 0xF0, 0x7E, 0x00), packet(0x06, 0x7F, 0xF7)}));
    capture->PutMessage(nullptr);

    EXPECT_EQ(before, nt::poolAllocationCount());
    EXPECT_EQ(3u, allocator.received().size()) << "the render event came back, two captured events arrived";
}

TEST_F(MiniportTest, StreamWithoutARingOpensAndGivesBackItsWaitingEventsWhenClosed)
{
    // Fails the ring's allocation while the stream still opens. The failure is cleared at once so
    // that nothing later is hit by it.
    nt::failPoolAllocation(POOLTAG_WDM);
    PMXF stream = runningStream(DMUS_STREAM_MIDI_RENDER);
    nt::clearPoolFailure();
    const size_t free = allocator.freeCount();
    stream->PutMessage(allocator.makeEvent({0xF8}));
    EXPECT_EQ(free - 1, allocator.freeCount()) << "the event waits: there is no ring to take it";
    close(stream);
    EXPECT_EQ(free, allocator.freeCount());
    EXPECT_EQ(0, miniport->getRenderCount());
    EXPECT_EQ(0u, target->queued(OUT_EP));
}
} // namespace
