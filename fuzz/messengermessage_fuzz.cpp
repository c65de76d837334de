// A message as a peer sends it to the network messenger. Besides running
// cleanly: a message that reads holds numbers and texts only, and its
// receiver's name is bounded.

#include "base/fattributevalue.h"
#include "base/fmessage.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "network/nmessenger.h"

#include <string>

void fuzzMessengerMessage(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const bool networkOrder = input.take<std::uint8_t>() & 1;
    const std::vector<std::uint8_t> bytes = input.takeRest();
    FMemoryStream stream;
    stream.byteSwap = networkOrder ? 1 : 0;
    if (!bytes.empty() && stream.writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
                              static_cast<std::int64_t>(bytes.size()))
        return;
    stream.rewind();
    std::string receiver;
    FMessage* message = NMessenger::readMessage(stream, receiver);
    if (!message)
        return;
    FUZZ_CHECK(receiver.size() <= 256);
    const FAttributeList& attributes = message->getAttributes();
    for (std::int32_t i = 0; i < attributes.count(); ++i)
    {
        FStringIDAttribute* value = attributes.at(i);
        const std::uint16_t type = value->getType();
        FUZZ_CHECK(type != FAttributeValue::kInterface && type != FAttributeValue::kPointer);
        if (type == FAttributeValue::kObject)
        {
            CmObject* object = value->getCmObject();
            FUZZ_CHECK(!object || object->isTypeOf("CmString", true));
        }
    }
    message->release();
}
